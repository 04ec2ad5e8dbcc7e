"""twobase on a real pseudo-terminal: its three lines, no cleared screen, no key wait."""

import unittest

from demo_testing import TerminalSession, fresh_folder, program

TWOBASE = program("twobase")


class OnATerminal(unittest.TestCase):
    def test_the_three_lines_and_the_end_without_a_key(self):
        folder = self.enterContext(fresh_folder())
        session = self.enterContext(TerminalSession(TWOBASE, folder, term="xterm"))
        self.assertEqual(session.wait(), 0)
        self.assertEqual(session.screen, b"m = 10\r\nn = 20\r\nm * n = 200\r\n")
        self.assertEqual(session.settings_now(), session.settings_before)


if __name__ == "__main__":
    unittest.main()
