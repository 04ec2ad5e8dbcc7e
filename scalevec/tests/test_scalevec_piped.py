"""scalevec run as a user would with redirected input: its table of typed input, its prompt
before it waits, and its system errors."""

import os
import re
import subprocess
import time
import unittest

import guide_sessions
from demo_testing import (CLOSED, PipeSession, WriteErrorTests, assert_waits_after, posix_only,
                          program, reason, run, text_out)

SCALEVEC = program("scalevec")
PROMPT = text_out(b"Enter elements of vector m \n")


def report(m, p):
    return PROMPT + text_out(b"\nm = " + m + b"\n\np = " + p + b"\nq = (4, 8, 12)\n")


# typed input, m, p. How a number is read (prefixes, signs, wrapping, what stops it, text mode)
# is the integer extraction's table (platform/tests/integer_extraction_test.cpp); here, what
# scalevec makes of it: three numbers read by those rules, p doubling m in 16 bits, the
# elements a failed read leaves at 0, and input beyond three numbers left unread. The guide's
# sample sessions are rows of this table too (guide_rows).
CASES = [
    (b"1 2 3\n", b"(1, 2, 3)", b"(2, 4, 6)"),
    (b"0x1A 017 -5\n", b"(26, 15, -5)", b"(52, 30, -10)"),
    (b"16384 -16385 -32768\n", b"(16384, -16385, -32768)", b"(-32768, 32766, 0)"),
    (b"1 2", b"(1, 2, 0)", b"(2, 4, 0)"),
    (b"1 2 3 4 5\n", b"(1, 2, 3)", b"(2, 4, 6)"),
]

GUIDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "README.md")
PIPED_SESSION = re.compile(r"^\$ printf '([^'\\]*(?:\\n)?)' \| scalevec\n(.*?)(?=^\$ |\Z)",
                           re.MULTILINE | re.DOTALL)


def guide_rows():
    """The piped runs of the guide's sample sessions, as typed input and the whole output: the
    sessions are their one home, run here on every system as well as through a shell where the
    guide's own test runs them (scalevec.guide)."""
    with open(GUIDE, encoding="utf-8") as f:
        blocks = guide_sessions.sessions(f.read())
    return [(typed.replace("\\n", "\n").encode(), text_out(output.encode()))
            for block in blocks for typed, output in PIPED_SESSION.findall(block)]


class TypedInput(unittest.TestCase):
    def test_every_row_of_the_table(self):
        rows = [(typed, report(m, p)) for typed, m, p in CASES] + guide_rows()
        self.assertGreater(len(rows), len(CASES), "the guide's sessions are rows too")
        for typed, output in rows:
            with self.subTest(typed=typed):
                result = run(SCALEVEC, typed)
                self.assertEqual(result.stdout, output)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_empty_standard_input_reads_as_the_end_of_input(self):
        result = run(SCALEVEC, None)
        self.assertEqual(result.stdout, report(b"(0, 0, 0)", b"(0, 0, 0)"))
        self.assertEqual(result.returncode, 0)


class Pipes(unittest.TestCase):
    def test_the_prompt_reaches_the_reader_before_the_program_waits(self):
        session = self.enterContext(PipeSession(SCALEVEC))
        assert_waits_after(self, session, PROMPT)
        session.type(b"1 2 3\n")
        session.end_input()
        self.assertEqual(session.wait(), 0)
        self.assertEqual(session.screen, report(b"(1, 2, 3)", b"(2, 4, 6)"))


@posix_only("a non-blocking pipe is a POSIX descriptor's state")
class NonBlockingInput(unittest.TestCase):
    def test_a_non_blocking_standard_input_is_waited_for(self):
        # Another program may leave a shared pipe non-blocking: the numbers still arrive.
        read_end, write_end = os.pipe()
        os.set_blocking(read_end, False)
        process = subprocess.Popen([SCALEVEC], stdin=read_end, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        os.close(read_end)
        time.sleep(0.2)
        os.write(write_end, b"1 2 3\n")
        os.close(write_end)
        out, err = process.communicate(timeout=10)
        self.assertEqual(out, report(b"(1, 2, 3)", b"(2, 4, 6)"))
        self.assertEqual(err, b"")
        self.assertEqual(process.returncode, 0)


class SystemErrors(WriteErrorTests, unittest.TestCase):
    NAME = "scalevec"
    STDIN = b"1 2 3\n"

    def test_a_closed_standard_input_is_reported_with_status_1(self):
        result = run(SCALEVEC, CLOSED)
        self.assertEqual(result.stdout, report(b"(0, 0, 0)", b"(0, 0, 0)"))
        words = reason("Bad file descriptor", case="closed standard input").encode()
        self.assertEqual(result.stderr, text_out(b"scalevec: read error: " + words + b"\n"))
        self.assertEqual(result.returncode, 1)

    @posix_only("wine reads a folder as standard input as the system's \"Invalid function\"")
    def test_an_unreadable_standard_input_is_reported_with_status_1(self):
        directory = os.open("/", os.O_RDONLY)
        try:
            process = subprocess.run([SCALEVEC], stdin=directory, capture_output=True)
        finally:
            os.close(directory)
        self.assertEqual(process.stdout, report(b"(0, 0, 0)", b"(0, 0, 0)"))
        self.assertEqual(process.stderr, b"scalevec: read error: Is a directory\n")
        self.assertEqual(process.returncode, 1)


if __name__ == "__main__":
    unittest.main()
