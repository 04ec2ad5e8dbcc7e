"""scalevec on a real pseudo-terminal: the cleared screen, the prompt, the report and the key
wait that ends the run, and the terminal's settings afterwards. The key wait's own rules (every
kind of key, every signal that ends or stops it) are the platform's console tests'."""

import os
import shutil
import subprocess
import unittest

from demo_testing import SYSTEM, TerminalSession, assert_waits_after, fresh_folder, needs, program

SCALEVEC = program("scalevec")
PROMPT = b"Enter elements of vector m \r\n"
# The terminal turns each line feed into a carriage return and a line feed; "1 2 3" is the
# terminal's echo of the typing, not the program's.
# With a console of the system's own, the screen is read without its drawing (screen_text).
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

    @needs("a clear chosen by TERM")
    def test_the_screen_is_cleared_before_the_prompt(self):
        # The terminal description's clear, without its padding delays: vt100's is
        # "\E[H\E[J$<50>". A terminal of no known type gets cursor home and erase display.
        for term, clear in [("xterm", b"\x1b[H\x1b[2J"), ("vt100", b"\x1b[H\x1b[J"),
                            ("dumb", b""), (None, b"\x1b[H\x1b[2J"),
                            ("no-such-terminal", b"\x1b[H\x1b[2J")]:
            with self.subTest(term=term):
                session = self.start(term)
                session.read_until(PROMPT)
                self.assertEqual(session.screen, clear + PROMPT)
                self.assertTrue(clear or term == "dumb")

    @needs("a clear chosen by TERM")
    @unittest.skipIf(shutil.which("tic") is None, "needs tic to describe a terminal")
    def test_a_long_clear_is_sent_whole(self):
        # A terminal whose clear is 308 bytes long: all of them come before the prompt.
        clear = b"\x1b[0m" * 75 + b"\x1b[H\x1b[2J"
        with fresh_folder() as descriptions:
            source = os.path.join(descriptions, "longclear.src")
            with open(source, "w") as file:
                file.write("longclear|a terminal with a long clear,\n\tclear=" +
                           clear.decode().replace("\x1b", "\\E") + ",\n")
            subprocess.run(["tic", "-o", descriptions, source], check=True,
                           capture_output=True)
            folder = self.enterContext(fresh_folder())
            session = self.enterContext(TerminalSession(
                SCALEVEC, folder, term="longclear", extra_env={"TERMINFO": descriptions}))
            session.read_until(PROMPT)
            self.assertEqual(session.screen, clear + PROMPT)

    @needs("the terminal's descriptor flags")
    def test_a_non_blocking_terminal_still_waits_for_one_key(self):
        # Another program may leave the shared terminal non-blocking.
        session = self.start()
        os.set_blocking(session.slave, False)
        self.run_to_the_key_wait(session)
        self.assertTrue(session.is_running_after(0.3), "the wait must not end by itself")
        session.type(b"k")
        self.assertEqual(session.wait(), 0)
        os.set_blocking(session.slave, True)
        self.assertEqual(session.settings_now(), session.settings_before)

    def test_the_prompt_is_shown_before_the_program_waits(self):
        session = self.start()
        assert_waits_after(self, session, PROMPT)
        if not SYSTEM.own_console:  # which keeps the terminal raw all along
            self.assertFalse(session.in_key_mode())

    def test_the_whole_report_is_on_the_screen_during_the_key_wait(self):
        session = self.start()
        self.run_to_the_key_wait(session)
        self.assertTrue(session.screen.endswith(PROMPT + REPORT))
        self.assertTrue(session.is_running_after(0.3))
        session.type(b"k")
        self.assertEqual(session.wait(), 0)
        self.assertTrue(session.screen.endswith(REPORT), "the key is not echoed")

    @needs("Ctrl-D as an end")
    def test_the_second_ctrl_d_ends_the_input_at_once(self):
        # The first Ctrl-D hands over "1 2", the second ends the input; a third is never needed.
        session = self.start()
        session.read_until(PROMPT)
        session.type(b"1 2\x04")
        session.type(b"\x04")
        session.wait_for_key_mode()
        session.drain()
        self.assertTrue(session.screen.endswith(
            b"1 2\r\nm = (1, 2, 0)\r\n\r\np = (2, 4, 0)\r\nq = (4, 8, 12)\r\n"), session.screen)
        session.type(b"k")
        self.assertEqual(session.wait(), 0)

    def test_input_left_over_does_not_end_the_key_wait(self):
        session = self.start()
        self.run_to_the_key_wait(session, b"1 2 3 4 5\r")
        self.assertTrue(session.is_running_after(0.3))
        session.type(b" ")
        self.assertEqual(session.wait(), 0)


if __name__ == "__main__":
    unittest.main()
