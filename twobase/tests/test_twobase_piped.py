"""twobase run as a user would with redirected standard input and output: its three lines,
byte for byte, whatever standard input holds, and the write error of a full output."""

import unittest

from demo_testing import UnreadInputTests, WriteErrorTests

REPORT = b"m = 10\nn = 20\nm * n = 200\n"


class Report(UnreadInputTests, unittest.TestCase):
    NAME = "twobase"
    REPORT = REPORT


class WriteErrors(WriteErrorTests, unittest.TestCase):
    NAME = "twobase"


if __name__ == "__main__":
    unittest.main()
