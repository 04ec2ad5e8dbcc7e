#!/usr/bin/env python3
"""The five programs built on the WASI half, run under node's WASI, write what the same
programs built on the POSIX half write: the same bytes on standard output and standard error,
the same exit status, and the same file TEXT afterwards, case by case, from the same input and
the same TEXT beforehand, each run in a fresh folder.

Usage: test_transcripts.py NATIVE_BUILD WASI_BUILD NODE [-v]
(the folders of a POSIX build and of a WASI build, each with <program>/<program>)
"""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
NATIVE, WASI, NODE = sys.argv[1:4]
del sys.argv[1:4]

FOLDER = "a folder"
LINK = "a link"

# (program, standard input, TEXT beforehand: None for none, bytes, FOLDER or LINK)
CASES = [
    ("scalevec", b"1 2 3\n", None),
    ("scalevec", b"32767 -32768 7\n", None),
    ("scalevec", b"70000 1 2\n", None),
    ("scalevec", b"1 x 3\n", None),
    ("scalevec", b"", None),
    ("strjoin", b"", None),
    ("twobase", b"", None),
    ("fileecho", b"elephant\n", None),
    ("fileecho", b"cat\n", b"elephant"),
    ("fileecho", b"xy\n", b"abc\r\ndef\r\n\x1ahidden"),
    ("fileecho", b"two words\n", None),
    ("fileecho", b"", b"old"),
    ("fileecho", b"hello\n", FOLDER),
    ("fileecho", b"hello\n", LINK),
    ("cityread", b"Oslo\nBerlin\n", None),
    ("cityread", b"New York\n", None),
    ("cityread", b"Amsterdam\nRome\n", None),
    ("cityread", b"", None),
]


def lay_text(folder, before):
    path = os.path.join(folder, "TEXT")
    if before is FOLDER:
        os.mkdir(path)
    elif before is LINK:
        os.symlink("elsewhere", path)
    elif before is not None:
        with open(path, "wb") as f:
            f.write(before)


def text_after(folder):
    path = os.path.join(folder, "TEXT")
    if os.path.islink(path):
        return LINK
    if os.path.isdir(path):
        return FOLDER
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def transcript(command, stdin, before):
    """What a run leaves: standard output, standard error, status, TEXT."""
    with tempfile.TemporaryDirectory(prefix="wasi-transcript-") as folder:
        lay_text(folder, before)
        result = subprocess.run(command, cwd=folder, input=stdin, capture_output=True,
                                timeout=60)
        return result.stdout, result.stderr, result.returncode, text_after(folder)


class TranscriptTest(unittest.TestCase):
    def test_every_program_writes_what_the_posix_build_writes(self):
        for program, stdin, before in CASES:
            with self.subTest(program=program, stdin=stdin, text=before):
                native = transcript([os.path.join(NATIVE, program, program)], stdin, before)
                wasi = transcript([NODE, "--no-warnings", os.path.join(HERE, "run_wasi.mjs"),
                                   os.path.join(WASI, program, program), program],
                                  stdin, before)
                self.assertEqual(wasi, native)


if __name__ == "__main__":
    unittest.main()
