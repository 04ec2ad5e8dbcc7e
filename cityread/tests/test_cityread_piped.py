"""cityread run as a user would, with piped input in a fresh folder: the three report lines for
each input, and each prompt on the pipe before the program waits for its read."""

import subprocess
import time
import unittest

from demo_testing import WriteErrorTests, program, run, text_out

CITYREAD = program("cityread")
FIRST_PROMPT = text_out(b"Enter city name : \n")


def transcript(word, first_line, second_line):
    return FIRST_PROMPT + text_out(b"City Name : " + word + b"\n\n"
                                   + b"Enter city name again : \n" + b"City name now : "
                                   + first_line + b"\n\n" + b"Enter another city name : \n"
                                   + b"New City name : " + second_line + b"\n\n")


# typed input, then what the word read and the two line reads leave in the five-byte buffer
CASES = [
    (b"Oslo\nBerlin\n", b"Oslo", b"", b"Berl"),
    (b"New York\n", b"New", b" Yor", b"k"),
    (b"Rome\nLima\n", b"Rome", b"", b"Lima"),
    (b"Oslo abc\n", b"Oslo", b" abc", b""),
    (b"Oslo abc\nxy\n", b"Oslo", b" abc", b""),
    (b"Oslo\nabc\n", b"Oslo", b"", b"abc"),
    (b"Oslo\n\nBerlin\n", b"Oslo", b"", b""),
    (b"Oslo", b"Oslo", b"", b""),
    (b"Oslo\nab", b"Oslo", b"", b"ab"),
    (b"", b"", b"", b""),
    (b"\n\n \t \n\tOslo\nBerlin\n", b"Oslo", b"", b"Berl"),
    (b"Berlin\nRome\n", b"Berl", b"in", b"Rome"),
    (b"Oslo\t\tab\n", b"Oslo", b"\t\tab", b""),
    (b"Oslo\r\nBerlin\r\n", b"Oslo", b"", b"Berl"),
    (b"New York\r\n", b"New", b" Yor", b"k"),
    (b"Oslo\nBe\x1arlin\n", b"Oslo", b"", b"Be"),
    (b"\xff\xfe\nab\n", b"\xff\xfe", b"", b"ab"),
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
    def read_exactly(self, process, expected):
        self.assertEqual(process.stdout.read(len(expected)), expected)
        time.sleep(0.1)
        self.assertIsNone(process.poll(), "the program must still wait for input")

    def test_each_prompt_reaches_the_reader_before_the_program_waits(self):
        process = subprocess.Popen([CITYREAD], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            whole = transcript(b"Oslo", b"", b"Lima")
            self.read_exactly(process, FIRST_PROMPT)
            # The word read stops at the line feed; the first line read takes it without
            # waiting, and the second one waits for the next line.
            process.stdin.write(b"Oslo\n")
            process.stdin.flush()
            shown = whole[:whole.index(b"New City")]
            self.read_exactly(process, shown[len(FIRST_PROMPT):])
            out, _ = process.communicate(b"Lima\n", timeout=10)
            self.assertEqual(shown + out, whole)
            self.assertEqual(process.returncode, 0)
        finally:
            process.kill()
            process.wait()


class WriteErrors(WriteErrorTests, unittest.TestCase):
    NAME = "cityread"
    STDIN = b"Oslo\nBerlin\n"


if __name__ == "__main__":
    unittest.main()
