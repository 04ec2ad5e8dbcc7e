"""cityread run as a user would, with piped input in a fresh folder: the three report lines for
each input, and each prompt on the pipe before the program waits for its read."""

import unittest

from demo_testing import PipeSession, WriteErrorTests, assert_waits_after, program, run, text_out

CITYREAD = program("cityread")
FIRST_PROMPT = text_out(b"Enter city name : \n")


def transcript(word, first_line, second_line):
    return FIRST_PROMPT + text_out(b"City Name : " + word + b"\n\n"
                                   + b"Enter city name again : \n" + b"City name now : "
                                   + first_line + b"\n\n" + b"Enter another city name : \n"
                                   + b"New City name : " + second_line + b"\n\n")


# typed input, then what the word read and the two line reads leave in the five-byte buffer.
# How a word and a line are read, one after the other, cut at the buffer, at the end of the
# input and in text mode, is the line read's table (platform/tests/line_read_test.cpp); here,
# that cityread reads by those rules: a line of one word, and a line of two.
CASES = [
    (b"Oslo\nBerlin\n", b"Oslo", b"", b"Berl"),
    (b"New York\n", b"New", b" Yor", b"k"),
]


class TypedInput(unittest.TestCase):
    def test_every_row_of_the_table(self):
        for typed, word, first_line, second_line in CASES:
            with self.subTest(typed=typed):
                result = run(CITYREAD, typed)
                self.assertEqual(result.stdout, transcript(word, first_line, second_line))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_empty_standard_input_reads_as_the_end_of_input(self):
        result = run(CITYREAD, None)
        self.assertEqual(result.stdout, transcript(b"", b"", b""))
        self.assertEqual(result.returncode, 0)


class Pipes(unittest.TestCase):
    def test_each_prompt_reaches_the_reader_before_the_program_waits(self):
        session = self.enterContext(PipeSession(CITYREAD))
        whole = transcript(b"Oslo", b"", b"Lima")
        assert_waits_after(self, session, FIRST_PROMPT)
        # The word read stops at the line feed; the first line read takes it without waiting,
        # and the second one waits for the next line.
        session.type(b"Oslo\n")
        assert_waits_after(self, session, whole[:whole.index(b"New City")])
        session.type(b"Lima\n")
        session.end_input()
        self.assertEqual(session.wait(), 0)
        self.assertEqual(session.screen, whole)


class WriteErrors(WriteErrorTests, unittest.TestCase):
    NAME = "cityread"
    STDIN = b"Oslo\nBerlin\n"


if __name__ == "__main__":
    unittest.main()
