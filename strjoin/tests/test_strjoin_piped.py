"""strjoin run as a user would with redirected standard input and output: the fixed report,
byte for byte, whatever standard input holds, and the write error of a full output."""

import unittest

from demo_testing import UnreadInputTests, WriteErrorTests

# Seven lines, three of them empty; the texts keep their trailing spaces.
REPORT = (b"\nt1 = Mirvex "
          b"\nt2 = BCA "
          b"\nt3 = Mirvex BCA College"
          b"\n\n\n"
          b"\"Mirvex \" smaller than \"Mirvex BCA College\"\n")


class Report(UnreadInputTests, unittest.TestCase):
    NAME = "strjoin"
    REPORT = REPORT


class WriteErrors(WriteErrorTests, unittest.TestCase):
    NAME = "strjoin"


if __name__ == "__main__":
    unittest.main()
