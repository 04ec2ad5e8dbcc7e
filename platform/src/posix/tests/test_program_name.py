"""The program's name in its messages on POSIX, from the command line: a long name shortened
where a character ends, never the reason; and, started without any argument at all, the name
the system keeps of its file. Told by the end-of-run report of a failed write."""

import os
import subprocess
import sys
import unittest

from demo_testing import DEFAULT_TIMEOUT, fresh_folder

PROGRAM = os.environ["GLOBAL_LINKED_FIRST"]

# Runs the program named by its one argument with an empty argument list (argc 0), through the
# C library, which Python's own exec functions refuse.
WITHOUT_ARGUMENTS = """
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
path = sys.argv[1].encode()
no_arguments = (ctypes.c_char_p * 1)(None)
environment = [f"{k}={v}".encode() for k, v in os.environ.items()] + [None]
libc.execve(path, no_arguments, (ctypes.c_char_p * len(environment))(*environment))
sys.exit(f"cannot start {path}: {os.strerror(ctypes.get_errno())}")
"""

TAIL = ": write error: No space left on device\n"


class ProgramName(unittest.TestCase):
    """The name in the report of a failed write at the end of a run."""

    def test_a_long_program_name_is_shortened_never_the_reason(self):
        # Shortened where a character ends, so that the message stays text in any encoding
        # that the name was text in.
        for name in ("n" * 3000, "é" * 1500, "x" + "é" * 1500):  # a cut at either byte of é
            with self.subTest(name=name[:2]), open("/dev/full", "wb") as full, \
                    fresh_folder() as folder:
                result = subprocess.run([name], executable=PROGRAM, cwd=folder,
                                        stdout=full, stderr=subprocess.PIPE,
                                        timeout=DEFAULT_TIMEOUT)
                message = result.stderr.decode("utf-8")  # fails on a character cut in two
                self.assertTrue(message.endswith(TAIL), message)
                self.assertTrue(name.startswith(message[:-len(TAIL)]), message)
                self.assertGreater(len(result.stderr), 1000)  # shortened no more than needed
                self.assertEqual(result.returncode, 1)

    def test_started_without_any_argument_the_message_still_names_the_program(self):
        # Not even the program's name as argv[0]: the message names it as the system does,
        # by the name of the file it was started from, which the system may keep only the
        # start of (Linux: 15 bytes, "global_linked_f", and inside the eighth é of the link).
        for link in (None, "é" * 10):
            with self.subTest(link=link), open("/dev/full", "wb") as full, \
                    fresh_folder() as folder:
                path = PROGRAM
                if link is not None:
                    path = os.path.join(folder, link)
                    os.symlink(PROGRAM, path)
                result = subprocess.run(
                    [sys.executable, "-c", WITHOUT_ARGUMENTS, path], cwd=folder,
                    stdout=full, stderr=subprocess.PIPE, timeout=DEFAULT_TIMEOUT)
                message = result.stderr.decode("utf-8")  # fails on a character cut in two
                self.assertTrue(message.endswith(TAIL), message)
                name = message[:-len(TAIL)]
                if link is None:
                    self.assertEqual(name, os.path.basename(PROGRAM)[:15])
                else:
                    self.assertTrue(name and link.startswith(name), message)
                self.assertEqual(result.returncode, 1)


if __name__ == "__main__":
    unittest.main()
