"""twobase run as a user would with redirected standard input and output: its three lines,
byte for byte, whatever standard input holds, and the write errors of a full or closed output."""

import os
import subprocess
import tempfile
import unittest

from demo_testing import CLOSED, WriteErrorTests, program, run

TWOBASE = program("twobase")
REPORT = b"m = 10\nn = 20\nm * n = 200\n"


class Report(unittest.TestCase):
    def test_the_three_lines_whatever_standard_input_holds(self):
        for name, stdin in [("typed text", b"5 6\n"), ("empty", None), ("closed", CLOSED)]:
            with self.subTest(stdin=name):
                result = run(TWOBASE, stdin)
                self.assertEqual(result.stdout, REPORT)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_standard_input_is_left_unread(self):
        with tempfile.TemporaryFile() as typed:
            typed.write(b"5 6\n")
            typed.seek(0)
            result = subprocess.run([TWOBASE], stdin=typed, capture_output=True, timeout=10)
            self.assertEqual(result.stdout, REPORT)
            self.assertEqual(os.lseek(typed.fileno(), 0, os.SEEK_CUR), 0)


class WriteErrors(WriteErrorTests, unittest.TestCase):
    NAME = "twobase"


if __name__ == "__main__":
    unittest.main()
