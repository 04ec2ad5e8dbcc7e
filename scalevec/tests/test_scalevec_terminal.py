"""scalevec on a real pseudo-terminal: the cleared screen, the prompt, the report and the key
wait, and the terminal's settings after every way of ending."""

import signal
import unittest

from demo_testing import (UNDER_WINE, TerminalSession, clear_sequence, fresh_folder, program,
                          skip_if_wine_cannot_type, wine_cannot)

SCALEVEC = program("scalevec")
PROMPT = b"Enter elements of vector m \r\n"
# The terminal turns each line feed into a carriage return and a line feed; "1 2 3" is the
# terminal's echo of the typing, not the program's.
# Under wine the screen is read without its console's own drawing (demo_testing.wine_screen).
REPORT = b"1 2 3\r\n\r\nm = (1, 2, 3)\r\n\r\np = (2, 4, 6)\r\nq = (4, 8, 12)\r\n"


class OnATerminal(unittest.TestCase):
    def start(self, term="xterm"):
        folder = self.enterContext(fresh_folder())
        return self.enterContext(TerminalSession(SCALEVEC, folder, term=term))

    def run_to_the_key_wait(self, session, typed=b"1 2 3\r"):
        session.read_until(PROMPT)
        session.type(typed)
        session.wait_for_key_mode()
        session.drain()

    @wine_cannot("TERM chooses the clear on POSIX only; wine's console draws its own")
    def test_the_screen_is_cleared_before_the_prompt(self):
        for term, clear in [("xterm", clear_sequence("xterm")), ("vt100", clear_sequence("vt100")),
                            ("dumb", b""), (None, b"\x1b[H\x1b[2J"),
                            ("no-such-terminal", b"\x1b[H\x1b[2J")]:
            with self.subTest(term=term):
                session = self.start(term)
                session.read_until(PROMPT)
                self.assertEqual(session.screen, clear + PROMPT)
                self.assertTrue(clear or term == "dumb")

    def test_the_prompt_is_shown_before_the_program_waits(self):
        session = self.start()
        session.read_until(PROMPT)
        self.assertTrue(session.is_running_after(0.2))
        if not UNDER_WINE:  # wine's console keeps the terminal raw all along
            self.assertFalse(session.in_key_mode())

    def test_the_whole_report_is_on_the_screen_during_the_key_wait(self):
        session = self.start()
        self.run_to_the_key_wait(session)
        self.assertTrue(session.screen.endswith(PROMPT + REPORT))
        self.assertTrue(session.is_running_after(0.3))
        session.type(b"k")
        self.assertEqual(session.wait(), 0)
        self.assertTrue(session.screen.endswith(REPORT), "the key is not echoed")

    def test_input_left_over_does_not_end_the_key_wait(self):
        session = self.start()
        self.run_to_the_key_wait(session, b"1 2 3 4 5\r")
        self.assertTrue(session.is_running_after(0.3))
        session.type(b" ")
        self.assertEqual(session.wait(), 0)

    def test_any_key_ends_the_wait_and_leaves_nothing_behind(self):
        keys = {"ctrl-c": b"\x03", "ctrl-backslash": b"\x1c", "ctrl-z": b"\x1a",
                "cursor up": b"\x1b[A", "F5": b"\x1b[15~", "escape": b"\x1b", "e acute": "é".encode()}
        for name, key in keys.items():
            with self.subTest(key=name):
                skip_if_wine_cannot_type(self, key)
                session = self.start()
                self.run_to_the_key_wait(session)
                session.type(key)
                self.assertEqual(session.wait(), 0)
                self.assertEqual(session.unread_input(), b"")
                self.assertEqual(session.settings_now(), session.settings_before)

    def test_the_terminal_is_restored_when_a_signal_ends_the_wait(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT):
            with self.subTest(signal=number.name):
                if UNDER_WINE and number in (signal.SIGINT, signal.SIGQUIT):
                    self.skipTest("wine turns SIGINT into a console control event and ends the "
                                  "program on SIGQUIT, with status 0, not by the signal")
                session = self.start()
                self.run_to_the_key_wait(session)
                session.signal(number)
                self.assertEqual(session.wait(), -number)
                self.assertEqual(session.settings_now(), session.settings_before)


if __name__ == "__main__":
    unittest.main()
