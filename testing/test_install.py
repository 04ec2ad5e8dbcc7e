"""cmake --install puts every program and its manual page under the prefix, also below DESTDIR,
and every manual page renders without a warning.

Usage: test_install.py [-v] BUILD_FOLDER PROGRAM...
"""

import os
import subprocess
import sys
import tempfile
import unittest

import demo_testing

BUILD = None
PROGRAMS = []


def install(prefix, destdir=None):
    env = dict(os.environ)
    if destdir is not None:
        env["DESTDIR"] = destdir
    subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], env=env, check=True,
                   stdout=subprocess.DEVNULL)


class Install(unittest.TestCase):
    def check_tree(self, root):
        for name in PROGRAMS:
            with self.subTest(program=name):
                binary = os.path.join(root, "bin", name + demo_testing.SYSTEM.program_suffix)
                page = os.path.join(root, "share", "man", "man1", name + ".1")
                self.assertTrue(os.access(binary, os.X_OK), binary)
                self.assertTrue(os.path.isfile(page), page)
                with tempfile.TemporaryDirectory() as folder:
                    ran = subprocess.run([demo_testing.launchable(binary)], cwd=folder, stdin=subprocess.DEVNULL,
                                         capture_output=True, timeout=10)
                self.assertEqual(ran.returncode, 0, ran.stderr)
                rendered = subprocess.run(["man", "--warnings", "-l", page], capture_output=True,
                                          env=dict(os.environ, MANWIDTH="80", MAN_KEEP_STDERR="1"))
                self.assertEqual(rendered.returncode, 0)
                self.assertEqual(rendered.stderr, b"", "the manual page renders with warnings")
                self.assertIn(b"EXIT STATUS", rendered.stdout)

    def test_a_fresh_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            install(prefix)
            self.check_tree(prefix)

    def test_destdir_is_honoured(self):
        with tempfile.TemporaryDirectory() as destdir:
            install("/opt/console-demos", destdir)
            self.check_tree(os.path.join(destdir, "opt", "console-demos"))
            self.assertFalse(os.path.exists("/opt/console-demos"))


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if not a.startswith("-")]
    BUILD, PROGRAMS = arguments[0], arguments[1:]
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[1:] if a.startswith("-")])
