"""Learner's programs built on the platform's streams, run as a user would: piped input in a
fresh folder, standard output and error as they arrive."""

import os
import shutil
import subprocess
import tempfile
import unittest

from demo_testing import TerminalSession, fresh_folder, posix_only, program, run, text_out


class Table(unittest.TestCase):
    def test_numbers_until_the_end_of_input_in_a_table(self):
        result = run(program("learner_table"), b"3.5 -2\n10\n")
        self.assertEqual(result.stdout, text_out(
            b"Numbers, then the end of input:\n"
            b"  1     3.50\n"
            b"  2    -2.00\n"
            b"  3    10.00\n"
            b"mean 3.83\n"
            b"area 40000 = 0x9c40, as int16 -25536\n"))
        self.assertEqual((result.stderr, result.returncode), (b"", 0))

    def test_a_failed_read_ends_the_loop_and_cerr_tells_of_nothing_read(self):
        result = run(program("learner_table"), b"none\n")
        self.assertEqual(result.stdout, text_out(b"Numbers, then the end of input:\n"))
        self.assertEqual((result.stderr, result.returncode), (text_out(b"no numbers\n"), 1))


class Words(unittest.TestCase):
    def test_a_line_words_and_characters(self):
        result = run(program("learner_words"), b"Ada Lovelace\nthe analytical engine end abc\n")
        self.assertEqual(result.stdout, text_out(
            b"Your name: Hello, Ada Lovelace!\n"
            b"3 words, the longest analytical\n"
            b"3 small letters after end\n"))


class Notes(unittest.TestCase):
    def test_a_file_of_its_own_written_appended_read_back_and_jumped_in(self):
        with fresh_folder() as folder:
            first = run(program("learner_notes"), b"3 4\n", cwd=folder)
            self.assertEqual(first.stdout, text_out(
                b"no notes yet\n2 notes, total 7\nthe second is 4\n"))
            self.assertEqual((first.stderr, first.returncode), (b"", 0))
            second = run(program("learner_notes"), b"10\n", cwd=folder)
            self.assertEqual(second.stdout, text_out(b"3 notes, total 17\nthe second is 4\n"))
            with open(os.path.join(folder, "notes.txt"), "rb") as notes:
                self.assertEqual(notes.read(), text_out(b"3\n4\n10\n"))

    def test_a_file_that_cannot_be_opened_fails_in_silence(self):
        with fresh_folder() as folder:
            os.mkdir(os.path.join(folder, "notes.txt"))
            result = run(program("learner_notes"), b"5\n", cwd=folder)
        self.assertEqual(result.stdout, text_out(b"no notes yet\n0 notes, total 0\n"))
        self.assertEqual((result.stderr, result.returncode), (b"", 0))


class Order(unittest.TestCase):
    ORDER = b"one\ntwo\nthree\nfive\nfour\n6\nseven\neight\nnine\n"

    def test_cout_and_then_clog_come_before_each_cerr_message(self):
        with fresh_folder() as folder:
            shared = subprocess.run([program("learner_order")], cwd=folder, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        self.assertEqual(shared.stdout, text_out(self.ORDER))

    @posix_only("the terminal's text is read back from a pseudo-terminal")
    def test_at_a_terminal_each_text_goes_out_as_it_is_written(self):
        # clog too writes at once at a terminal, so its line comes before cout's next one.
        with fresh_folder() as folder, TerminalSession(program("learner_order"), folder) as session:
            session.drain()
            self.assertEqual(session.wait(), 0)
        self.assertEqual(session.screen.replace(b"\r\n", b"\n"),
                         b"one\ntwo\nthree\nfour\nfive\n6\nseven\neight\nnine\n")


class Prices(unittest.TestCase):
    """A program that sets a locale with a decimal comma still reads and writes a point. The
    locale is made with glibc's localedef, which wine too takes the user's locale from."""

    def setUp(self):
        self.locales = tempfile.mkdtemp(prefix="demo-locales-")
        self.addCleanup(shutil.rmtree, self.locales, ignore_errors=True)
        try:
            subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                            os.path.join(self.locales, "de_DE.UTF-8")],
                           check=True, capture_output=True)
        except (OSError, subprocess.CalledProcessError) as error:
            self.skipTest(f"cannot make the locale de_DE.UTF-8 (package locales): {error}")

    def test_a_comma_locale_changes_no_number(self):
        german = dict(os.environ, LOCPATH=self.locales, LANG="de_DE.UTF-8",
                      LC_ALL="de_DE.UTF-8")
        result = run(program("learner_prices"), b"1.5 2,5\n", env=german)
        # printf's comma shows that the locale took effect; "2,5" is 2, then no number.
        self.assertEqual(result.stdout, text_out(
            b"1.5 1.50 (printf: 1,50)\n"
            b"2 2.00 (printf: 2,00)\n"))
        self.assertEqual((result.stderr, result.returncode), (b"", 0))


class Tally(unittest.TestCase):
    """Both namespaces in, int16 in an unordered_map, numeric_limits, <cmath> and std::gcd."""

    def test_numbers_counted_with_their_least_greatest_spread_and_divisor(self):
        result = run(program("learner_tally"), b"12\n18\nnot a number\n30\n12\n-6\n")
        self.assertEqual(result.stdout, text_out(
            b"    12 x2\n"
            b"    18 x1\n"
            b"    30 x1\n"
            b"    -6 x1\n"
            b"from -6 to 30, mean 13.20, spread 11.63\n"
            b"common divisor 6 = 0x6\n"
            b"square root of 30: 5.48; one more: 31\n"))
        self.assertEqual((result.stderr, result.returncode), (b"", 0))

    def test_the_greatest_int16_and_one_more_wrapping(self):
        result = run(program("learner_tally"), b"32767")
        self.assertEqual(result.stdout, text_out(
            b" 32767 x1\n"
            b"from 32767 to 32767, mean 32767.00, spread 0.00\n"
            b"common divisor 32767 = 0x7fff\n"
            b"square root of 32767: 181.02; one more: -32768\n"))

    def test_no_number_is_told_on_cerr(self):
        result = run(program("learner_tally"), b"none at all")
        self.assertEqual((result.stdout, result.stderr, result.returncode),
                         (b"", text_out(b"no numbers\n"), 1))

class Scores(unittest.TestCase):
    """Each line parsed by a string stream over it, each report made in one first."""

    def test_lines_of_scores_parsed_and_reported(self):
        result = run(program("learner_scores"),
                     b"ada 30000 2767\nbob 7 x 9\n\ncy\nbo\t1 2\r\n")
        self.assertEqual(result.stdout, text_out(
            b"ada      32767 (16383.5 each), 29 characters\n"
            b"bob: not a score after 1\n"
            b"cy           0, 14 characters\n"
            b"bo           3 (1.5 each), 25 characters\n"
            b"best: ada 32767\n"))
        self.assertEqual((result.stderr, result.returncode), (b"", 0))

    def test_a_total_past_the_greatest_int16_wraps(self):
        result = run(program("learner_scores"), b"eve 32767 1\n")
        self.assertEqual(result.stdout, text_out(
            b"eve     -32768 (-16384.0 each), 30 characters\nbest: eve -32768\n"))


if __name__ == "__main__":
    unittest.main()
