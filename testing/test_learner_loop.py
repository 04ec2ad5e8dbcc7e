"""The learner's loop, run as the guides and the README tell it, in scratch copies of the project.

- Change, rebuild, test: a change to a program that the guide's two commands of "Changing the
  program" must catch, a change to a class that the program's output does not show among
  them, fails that program's tests in a tree where only the README's first program was built;
  put back, the same tests pass in the now built tree, from a test run alone, which must first
  rebuild everything the change touched.
- The first program: the README's build-and-run command works without GoogleTest and Python,
  leaving the tests out with one line that says how to get them, and a build that asks for the
  tests (as tools/check does) fails without them.

Usage: test_learner_loop.py [-v] SOURCE_FOLDER
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass

SOURCE = None


@dataclass
class Change:
    program: str
    file: str  # in the program's folder
    old: str
    new: str
    # The tests that must fail, when the program's output does not show the change; else None,
    # and the sample sessions of the program's guide fail among others.
    failing: set | None


CHANGES = [
    # Ordered alphabetically instead of by length: the program's two texts compare the same.
    Change("strjoin", "string.h",
           "    const int16 m = int16(std::strlen(string_storage::text_of(s)));\n"
           "    const int16 n = int16(std::strlen(string_storage::text_of(t)));\n"
           "    return m <= n ? 1 : 0;\n",
           "    return std::strcmp(string_storage::text_of(s), string_storage::text_of(t)) <= 0"
           " ? 1 : 0;\n",
           {"strjoin.StringTest.LessOrEqualComparesLengthsOnly"}),
    # The product in int: 10 * 20 is 200 either way, 200 * 200 no longer wraps.
    Change("twobase", "classes.h", "<< m * n <<", "<< int(m) * int(n) <<",
           {"twobase.P.DisplaysBothValuesAndTheir16BitProduct"}),
    Change("scalevec", "vector.h", 'dout << ", " << b.v[i];', 'dout << "," << b.v[i];', None),
    Change("fileecho", "main.cpp", '"Enter a string"', '"Enter a word"', None),
    Change("cityread", "main.cpp", '"City Name : "', '"City name : "', None),
]


def section_commands(markdown, heading):
    """The commands of the first `sh` block below the heading, one per line."""
    section = markdown[markdown.index(heading):]
    block = re.search(r"^```sh\n(.*?)^```$", section, re.MULTILINE | re.DOTALL).group(1)
    return block.replace("\\\n", "").splitlines()


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def scratch_copy(folder):
    """The project's sources, without any build or repository, copied into folder."""
    tree = os.path.join(folder, "project")
    shutil.copytree(SOURCE, tree, symlinks=True,
                    ignore=shutil.ignore_patterns("build*", ".git", "__pycache__"))
    return tree


def run(command, tree, stdin_text=""):
    # The builds share this machine with the test run around them.
    env = dict(os.environ)
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "4")
    return subprocess.run(command, shell=True, cwd=tree, env=env, input=stdin_text, text=True,
                          capture_output=True, timeout=600)


def failed_tests(ctest_output):
    return set(re.findall(r"^\s*\d+ - (\S+) \(", ctest_output, re.MULTILINE))


class ChangeRebuildTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="learner-loop-")
        cls.tree = scratch_copy(cls.scratch.name)
        first = " && ".join(section_commands(read(os.path.join(cls.tree, "README.md")),
                                             "## Build and run"))
        ran = run(first, cls.tree, "1 2 3\n")
        assert ran.returncode == 0, ran.stdout + ran.stderr

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def guide_commands(self, program):
        return section_commands(read(os.path.join(self.tree, program, "README.md")),
                                "## Changing the program")

    def run_commands(self, commands):
        output = ""
        for command in commands:
            ran = run(command, self.tree)
            output += ran.stdout + ran.stderr
            if ran.returncode != 0:
                return False, output
        return True, output

    def test_every_guide_catches_a_change_and_passes_without(self):
        for change in CHANGES:
            with self.subTest(program=change.program):
                path = os.path.join(self.tree, change.program, change.file)
                original = read(path)
                self.assertIn(change.old, original, "the change no longer applies")
                commands = self.guide_commands(change.program)
                self.assertEqual(len(commands), 2)
                self.assertIn(f"-L {change.program}", commands[1])

                with open(path, "w", encoding="utf-8") as f:
                    f.write(original.replace(change.old, change.new))
                passed, output = self.run_commands(commands)
                self.assertFalse(passed, output)
                failed = failed_tests(output)
                if change.failing is None:
                    self.assertIn(f"{change.program}.guide", failed, output)
                else:
                    self.assertEqual(failed, change.failing, output)

                with open(path, "w", encoding="utf-8") as f:
                    f.write(original)
                passed, output = self.run_commands(commands[1:])
                self.assertTrue(passed, output)


class FirstProgramTest(unittest.TestCase):
    # As on a machine without GoogleTest and Python: CMake is told not to look for them.
    WITHOUT = " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON"

    def test_builds_and_runs_without_the_test_tools(self):
        with tempfile.TemporaryDirectory(prefix="learner-first-") as folder:
            tree = scratch_copy(folder)
            commands = section_commands(read(os.path.join(tree, "README.md")), "## Build and run")
            self.assertEqual(len(commands), 1)
            configure, build, start = commands[0].split(" && ")
            self.assertEqual(configure, "cmake --preset release")

            configured = run(configure + self.WITHOUT, tree)
            self.assertEqual(configured.returncode, 0, configured.stderr)
            self.assertEqual(configured.stderr,
                             "Tests left out: GoogleTest and Python 3 not found. To build them, "
                             "install libgtest-dev python3 and configure again.\n")
            built = run(build, tree)
            self.assertEqual(built.returncode, 0, built.stdout)
            ran = run(start, tree, "1 2 3\n")
            self.assertEqual(ran.returncode, 0, ran.stderr)
            self.assertTrue(ran.stdout.endswith("q = (4, 8, 12)\n"), ran.stdout)

            required = run("cmake --preset release -DDEMOS_TESTS=ON" + self.WITHOUT, tree)
            self.assertNotEqual(required.returncode, 0)
            self.assertIn("GTest", required.stderr)


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if not a.startswith("-")]
    SOURCE = arguments[0]
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[1:] if a.startswith("-")])
