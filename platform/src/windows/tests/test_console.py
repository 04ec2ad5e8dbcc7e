"""The key wait on a Windows console, under wine on a pseudo-terminal: what the terminal cannot
show from outside, told by the probe program itself: the console's input mode after the wait,
also when a control event ends it, and that nothing of the key is left in the console's
input; and the terminal as it was when a signal ends the wait."""

import signal
import sys
import unittest

from demo_testing import TerminalSession, fresh_folder, launchable, skip_if_cannot_type

PROBE = launchable(sys.argv.pop(1))


class KeyWait(unittest.TestCase):
    def test_one_key_ends_the_wait_leaves_nothing_and_the_mode_is_restored(self):
        keys = {"letter": b"k", "space": b" ", "enter": b"\r", "escape": b"\x1b",
                "ctrl-c": b"\x03", "ctrl-backslash": b"\x1c", "ctrl-z": b"\x1a",
                "cursor up": b"\x1b[A", "F5": b"\x1b[15~", "e acute": "é".encode()}
        for name, key in keys.items():
            with self.subTest(key=name), fresh_folder() as folder:
                skip_if_cannot_type(self, key)
                with TerminalSession(PROBE, folder) as session:
                    session.read_until(b"waiting\r\n")
                    session.type(key)
                    self.assertEqual(session.wait(), 0)
                    self.assertTrue(session.screen.endswith(b"mode restored, 0 events left\r\n"),
                                    session.screen)
                    self.assertEqual(session.unread_input(), b"")

    def test_a_control_event_that_ends_the_wait_finds_the_mode_restored(self):
        # Wine's console makes a Ctrl-C typed on the terminal, and SIGINT, into a control
        # event (on Windows Ctrl-C would be a key here; Ctrl-Break, closing the console, logging
        # off and shutting down are the events there). The probe's handler runs after the
        # platform's. The probe reads the console first in the key wait, so wine's console has
        # the terminal only once the wait has begun.
        for name, end in [("ctrl-c typed", lambda s: s.type(b"\x03")),
                          ("SIGINT", lambda s: (s.wait_for_own_console(),
                                                s.signal(signal.SIGINT)))]:
            with self.subTest(by=name), fresh_folder() as folder:
                with TerminalSession(PROBE, folder) as session:
                    session.read_until(b"waiting\r\n")
                    end(session)
                    session.wait()
                    self.assertEqual(session.screen,
                                     b"waiting\r\ncontrol event 0: mode restored\r\n")

    def test_an_ending_signal_leaves_the_terminal_as_it_was(self):
        # SIGINT and SIGQUIT are no ending signals here: wine's console makes the one a control
        # event (above) and ends the program on the other by itself.
        for number in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name), fresh_folder() as folder:
                with TerminalSession(PROBE, folder) as session:
                    session.read_until(b"waiting\r\n")
                    session.wait_for_key_mode()
                    session.signal(number)
                    self.assertEqual(session.wait(), -number)
                    self.assertEqual(session.settings_now(), session.settings_before)


if __name__ == "__main__":
    unittest.main()
