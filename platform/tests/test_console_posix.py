"""The key wait on a POSIX terminal, through the probe program: one key of every kind ends the
wait, unechoed, and nothing of it is left for the program's next read, which has the user's
settings again; after an Escape alone the wait ends by itself, leaving what comes next; and a
signal that ends or stops the program meanwhile finds the terminal given back."""

import signal
import sys
import termios
import unittest

from demo_testing import TerminalSession, fresh_folder, launchable

PROBE = launchable(sys.argv.pop(1))


def probe_session(folder, **options):
    session = TerminalSession(PROBE, folder, **options)
    session.read_until(b"waiting\r\n")
    session.wait_for_key_mode()
    return session


class OneKey(unittest.TestCase):
    def test_every_key_ends_the_wait_whole_and_unechoed(self):
        keys = {"letter": b"k", "space": b" ", "enter": b"\r", "escape": b"\x1b",
                "ctrl-c": b"\x03", "ctrl-backslash": b"\x1c", "ctrl-z": b"\x1a",
                "ctrl-s": b"\x13", "ctrl-v": b"\x16", "cursor up": b"\x1b[A",
                "F5": b"\x1b[15~", "e acute": "é".encode()}
        for name, key in keys.items():
            with self.subTest(key=name), fresh_folder() as folder:
                with probe_session(folder) as session:
                    session.type(key)
                    session.read_until(b"done\r\n")
                    self.assertEqual(session.settings_now(), session.settings_before)
                    session.type(b"x\r")
                    self.assertEqual(session.wait(), 0)
                    self.assertEqual(session.drain(), b"waiting\r\ndone\r\nx\r\nthen: x\r\n")

    def test_an_escape_alone_ends_the_wait_and_leaves_what_comes_next(self):
        # Its sequence would follow at once; what comes later is the next read's.
        with fresh_folder() as folder, probe_session(folder) as session:
            session.type(b"\x1b")
            session.read_until(b"done\r\n")
            session.type(b"[A\r")
            self.assertEqual(session.wait(), 0)
            self.assertTrue(session.drain().endswith(b"then: [A\r\n"), session.screen)


class Signals(unittest.TestCase):
    def test_an_ending_signal_gives_the_terminal_back_first(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal=number.name), fresh_folder() as folder:
                with probe_session(folder) as session:
                    session.signal(number)
                    self.assertEqual(session.wait(), -number)
                    self.assertEqual(session.settings_now(), session.settings_before)

    def test_after_a_stop_and_a_continue_the_wait_goes_on_in_key_mode(self):
        # SIGSTOP cannot be caught: meanwhile a shell may set the terminal back to its own
        # settings, and the continue finds key mode again.
        with fresh_folder() as folder, probe_session(folder) as session:
            session.signal(signal.SIGSTOP)
            termios.tcsetattr(session.slave, termios.TCSANOW, session.settings_before)
            session.signal(signal.SIGCONT)
            session.wait_for_key_mode()
            self.assertTrue(session.is_running_after(0.2))
            session.type(b"k")
            session.read_until(b"done\r\n")
            self.assertEqual(session.settings_now(), session.settings_before)


if __name__ == "__main__":
    unittest.main()
