"""strjoin on a real pseudo-terminal: the cleared screen, the whole report during the key wait,
the key that ends it, and a key wait that cannot read its terminal, which fails as a read does.
Which keys end the wait, and the terminal's settings after it, are the platform's console
tests'."""

import os
import signal
import unittest

from demo_testing import TerminalSession, fresh_folder, posix_only, program

STRJOIN = program("strjoin")
CLEAR = b"\x1b[H\x1b[2J"  # xterm's clear: cursor home, erase the display
# The terminal turns each line feed into a carriage return and a line feed.
SCREEN = (b"\r\nt1 = Mirvex "
          b"\r\nt2 = BCA "
          b"\r\nt3 = Mirvex BCA College"
          b"\r\n\r\n\r\n"
          b"\"Mirvex \" smaller than \"Mirvex BCA College\"\r\n")


class OnATerminal(unittest.TestCase):
    def start_and_wait_for_key_mode(self):
        folder = self.enterContext(fresh_folder())
        session = self.enterContext(TerminalSession(STRJOIN, folder, term="xterm"))
        session.wait_for_key_mode()
        session.drain()
        return session

    def test_the_cleared_screen_then_the_whole_report_during_the_key_wait(self):
        session = self.start_and_wait_for_key_mode()
        self.assertEqual(session.screen, CLEAR + SCREEN)
        self.assertTrue(session.is_running_after(0.3), "the program must wait for a key")
        session.type(b"k")
        self.assertEqual(session.wait(), 0)
        self.assertEqual(session.screen, CLEAR + SCREEN, "the key is not echoed")


@posix_only("a terminal opened write-only and a hang-up are POSIX's")
class CannotRead(unittest.TestCase):
    """The wait ends with the usual message for a failed read and status 1."""

    def test_standard_input_on_the_terminal_opened_for_writing_only(self):
        folder = self.enterContext(fresh_folder())
        session = self.enterContext(TerminalSession(
            "/bin/sh", folder, arguments=["-c", 'exec "$0" 0>/dev/tty', STRJOIN]))
        self.assertEqual(session.wait(), 1)
        self.assertTrue(session.screen.endswith(
            SCREEN + b"strjoin: read error: Bad file descriptor\r\n"), session.screen)
        self.assertEqual(session.settings_now(), session.settings_before)

    def test_a_hang_up_while_the_hang_up_signal_is_ignored(self):
        folder = self.enterContext(fresh_folder())
        errors = os.path.join(folder, "errors")
        session = self.enterContext(TerminalSession(
            "/bin/sh", folder, arguments=["-c", 'exec "$0" 2>"$1"', STRJOIN, errors],
            ignored_signals=[signal.SIGHUP]))
        session.wait_for_key_mode()
        os.close(session.master)  # the terminal hangs up
        session.master = os.open(os.devnull, os.O_RDONLY)  # for the session's own close
        self.assertEqual(session.process.wait(timeout=5), 1)
        with open(errors, "rb") as file:
            self.assertEqual(file.read(), b"strjoin: read error: Input/output error\n")


if __name__ == "__main__":
    unittest.main()
