"""cmake --install --strip puts every program, without debug sections, and its manual page under
the prefix, also below DESTDIR, and every manual page renders without a warning; beside them
the platform for a learner's own programs, on which such a program builds with nothing but
find_package(console_platform) and runs. The programs and the platform are components of their
own: programs and development.

Usage: test_install.py [-v] [--objdump=PATH] [--cmake-arg=ARGUMENT]... BUILD_FOLDER PROGRAM...
(the arguments that configure a learner's project as this build was configured).
"""

import os
import subprocess
import sys
import tempfile
import unittest

import demo_testing

BUILD = None
PROGRAMS = []
OBJDUMP = None
CMAKE_ARGUMENTS = []
OWN_PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "own_program")


def install(prefix, destdir=None, component=None):
    env = dict(os.environ)
    if destdir is not None:
        env["DESTDIR"] = destdir
    command = ["cmake", "--install", BUILD, "--prefix", prefix, "--strip"]
    if component:
        command += ["--component", component]
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL)


def files_under(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, _, names in os.walk(root) for name in names)


def debug_sections(binary):
    headers = subprocess.run([OBJDUMP, "-h", binary], capture_output=True, text=True, check=True)
    return [line.split()[1] for line in headers.stdout.splitlines()
            if len(line.split()) > 1 and line.split()[1].startswith(".debug")]


class Install(unittest.TestCase):
    def check_tree(self, root):
        for name in PROGRAMS:
            with self.subTest(program=name):
                binary = os.path.join(root, "bin", name + demo_testing.SYSTEM.program_suffix)
                page = os.path.join(root, "share", "man", "man1", name + ".1")
                self.assertTrue(os.access(binary, os.X_OK), binary)
                self.assertTrue(os.path.isfile(page), page)
                if OBJDUMP:
                    self.assertEqual(debug_sections(binary), [], "stripped")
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

    def test_the_components_part_the_programs_from_the_platform(self):
        with tempfile.TemporaryDirectory() as programs, \
                tempfile.TemporaryDirectory() as development:
            install(programs, component="programs")
            install(development, component="development")
            self.assertEqual({path.split(os.sep)[0] for path in files_under(programs)}, {"bin"})
            installed = files_under(development)
            self.assertEqual({path.split(os.sep)[0] for path in installed}, {"include", "lib"})
            self.assertIn(os.path.join("include", "platform", "iostream.h"), installed)
            self.assertTrue(any(path.endswith("console_platform-config.cmake")
                                for path in installed), installed)

    def test_a_learners_own_program_builds_on_the_installed_platform_and_runs(self):
        with tempfile.TemporaryDirectory() as prefix, tempfile.TemporaryDirectory() as build:
            install(prefix, component="development")
            subprocess.run(["cmake", "-S", OWN_PROGRAM, "-B", build, f"-DCMAKE_PREFIX_PATH={prefix}",
                            *CMAKE_ARGUMENTS], check=True, capture_output=True)
            built = subprocess.run(["cmake", "--build", build], capture_output=True, text=True)
            self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
            mine = os.path.join(build, "mine" + demo_testing.SYSTEM.program_suffix)
            ran = demo_testing.run(demo_testing.launchable(mine), b"30000 30000\n")
            self.assertEqual((ran.stdout, ran.stderr, ran.returncode),
                             (demo_testing.text_out(b"Enter two integers: 30000 + 30000 = -5536\n"),
                              b"", 0))

    def test_destdir_is_honoured(self):
        with tempfile.TemporaryDirectory() as destdir:
            install("/opt/console-demos", destdir)
            self.check_tree(os.path.join(destdir, "opt", "console-demos"))
            self.assertFalse(os.path.exists("/opt/console-demos"))


if __name__ == "__main__":
    options = [a for a in sys.argv[1:] if a.startswith("-")]
    arguments = [a for a in sys.argv[1:] if not a.startswith("-")]
    BUILD, PROGRAMS = arguments[0], arguments[1:]
    for option in options:
        if option.startswith("--objdump="):
            OBJDUMP = option.split("=", 1)[1]
        elif option.startswith("--cmake-arg="):
            CMAKE_ARGUMENTS.append(option.split("=", 1)[1])
    unittest.main(argv=[sys.argv[0]] + [a for a in options if not a.startswith("--")])
