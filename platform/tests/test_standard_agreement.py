"""The platform held to standard C++ where its reference promises standard behaviour: one program,
built on the platform and on <iostream>, run case by case on the same input, must write the same
bytes on standard output and standard error. (A null text, whose write standard C++ leaves
undefined, is held to libstdc++'s failing stream by the output tests.)"""

import unittest

from demo_testing import program, run

# The case, and its input.
CASES = [
    ("peek", b""),
    ("get", b"ab"),
    ("ws", b" \n "),
    ("unget", b"xy"),
    ("putback", b"x"),
    ("bool", b"2\n"),  # with a line feed: libc++ sets no end of input for a number at the end
    ("bool", b"18446744073709551617\n"),
    ("bool", b"1\n"),
    ("internal", b""),
    ("line", b"a" * 40000 + b"\nrest"),
    ("ignore", b"1 and the rest\n42\n"),
    ("stderr", b""),
    ("exceptions", b"5 x"),
    ("int at the end", b"-42"),  # no line feed: the end of input throws once -42 is stored
    ("double at the end", b"2.5"),
    ("string stream places", b""),
]


class AgreesWithStandardCxx(unittest.TestCase):
    def test_each_case_writes_what_standard_cxx_writes(self):
        for case, stdin in CASES:
            with self.subTest(case=case, stdin=stdin[:24]):
                platform = run(program("agreement_platform"), stdin, arguments=[case])
                standard = run(program("agreement_standard"), stdin, arguments=[case])
                self.assertEqual(platform.returncode, 0)
                self.assertEqual((platform.stdout, platform.stderr, platform.returncode),
                                 (standard.stdout, standard.stderr, standard.returncode))


if __name__ == "__main__":
    unittest.main()
