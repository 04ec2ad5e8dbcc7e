"""strjoin run as a user would with redirected standard input and output: the fixed report,
byte for byte, whatever standard input holds, and the write errors of a full or closed output."""

import os
import subprocess
import tempfile
import unittest

from demo_testing import CLOSED, WriteErrorTests, program, run

STRJOIN = program("strjoin")
# 94 characters, 7 of them line feeds; the texts keep their trailing spaces.
REPORT = (b"\nt1 = Mirvex "
          b"\nt2 = BCA "
          b"\nt3 = Mirvex BCA College"
          b"\n\n\n"
          b"\"Mirvex \" smaller than \"Mirvex BCA College\"\n")


class Report(unittest.TestCase):
    def test_the_report_is_94_characters(self):
        self.assertEqual(len(REPORT), 94)
        self.assertEqual(REPORT.count(b"\n"), 7)

    def test_the_report_is_the_same_whatever_standard_input_holds(self):
        for name, stdin in [("typed text", b"some keys\n"), ("empty", None), ("closed", CLOSED)]:
            with self.subTest(stdin=name):
                result = run(STRJOIN, stdin)
                self.assertEqual(result.stdout, REPORT)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_standard_input_is_left_unread(self):
        with tempfile.TemporaryFile() as typed:
            typed.write(b"x\n")
            typed.seek(0)
            result = subprocess.run([STRJOIN], stdin=typed, capture_output=True, timeout=10)
            self.assertEqual(result.stdout, REPORT)
            self.assertEqual(os.lseek(typed.fileno(), 0, os.SEEK_CUR), 0)


class WriteErrors(WriteErrorTests, unittest.TestCase):
    NAME = "strjoin"


if __name__ == "__main__":
    unittest.main()
