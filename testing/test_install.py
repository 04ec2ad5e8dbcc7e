"""cmake --install --strip puts every program, without debug sections, and its manual page under
the prefix, also below DESTDIR, and every manual page renders without a warning; beside them
the platform for a learner's own programs, on which such a program builds with nothing but
find_package(console_platform), or with the one pkg-config command of the platform's reference,
and runs, the compiler's usual warnings on unless turned off as the reference says; every
relative link of every installed document, and of the source tree's, leads to a file. The
programs and the platform are components of their own: programs and development.

Usage: test_install.py [-v] [--objdump=PATH] [--cmake-arg=ARGUMENT]... BUILD_FOLDER PROGRAM...
(the arguments that configure a learner's project as this build was configured).
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

import demo_testing
from markdown_links import broken_links, markdown_files

BUILD = None
PROGRAMS = []
OBJDUMP = None
CMAKE_ARGUMENTS = []
OWN_PROGRAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), "own_program")
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Two slips -Wall warns of: an unused variable, and an int16 handed to printf's %d (g++ says so
# only with -Wall, clang++ always).
WARNED = """#include <cstdio>
#include <platform/iostream.h>

int main() {
    int unused = 0;
    std::printf("%d\\n", platform::int16(-7));
    return 0;
}
"""
# A program that its learner compiles in a later C++ than the platform needs.
LATER_STANDARD = """#include <platform/iostream.h>
static_assert(__cplusplus > 202002L, "compiled as C++20, not in the standard asked for");
int main() {}
"""
# The macro by which each C++ standard library makes itself known.
LIBRARY_MACROS = {"libstdc++": "__GLIBCXX__", "libc++": "_LIBCPP_VERSION"}


def warned_of(output):
    return "-Wunused-variable" in output, "-Wformat" in output


def cmake_argument(name):
    """The value of -D<name>=... among the arguments this build was configured with."""
    for argument in CMAKE_ARGUMENTS:
        if argument.startswith(f"-D{name}="):
            return argument.split("=", 1)[1]
    return ""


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

    def test_the_reference_shows_the_project_that_builds_here(self):
        with open(os.path.join(SOURCE, "platform", "README.md"), encoding="utf-8") as f:
            section = f.read().split("## A program of your own", 1)[1].split("\n## ", 1)[0]
        blocks = dict(re.findall(r"^```(cmake|cpp)\n(.*?)^```$", section,
                                 re.MULTILINE | re.DOTALL))
        with open(os.path.join(OWN_PROGRAM, "CMakeLists.txt"), encoding="utf-8") as f:
            self.assertEqual(blocks["cmake"], f.read())
        with open(os.path.join(OWN_PROGRAM, "main.cpp"), encoding="utf-8") as f:
            source = f.read()
        # The file opens with a comment that says what it is for, which the reference's text says.
        self.assertEqual(blocks["cpp"], source[source.index("#include"):])

    def test_every_relative_link_of_every_document_leads_to_a_file(self):
        with tempfile.TemporaryDirectory() as prefix:
            install(prefix)
            self.assertTrue(markdown_files(prefix))
            self.assertEqual(broken_links(prefix), [])
        self.assertEqual(broken_links(SOURCE), [])

    def own_project(self, folder, source, lines_after=""):
        with open(os.path.join(OWN_PROGRAM, "CMakeLists.txt")) as f:
            listing = f.read()
        with open(os.path.join(folder, "CMakeLists.txt"), "w") as f:
            f.write(listing + lines_after)
        with open(os.path.join(folder, "main.cpp"), "w") as f:
            f.write(source)

    def assert_warnings(self, output, on):
        """On: both slips warned of. Off: the unused variable not (clang++ warns of the printf
        whatever the flags)."""
        if on:
            self.assertEqual(warned_of(output), (True, True), output)
        else:
            self.assertFalse(warned_of(output)[0], output)

    def test_the_targets_warnings_are_on_unless_the_program_turns_them_off(self):
        with tempfile.TemporaryDirectory() as prefix:
            install(prefix, component="development")
            for lines_after, warned in [("", True), (
                    "set_target_properties(mine PROPERTIES CONSOLE_PLATFORM_WARNINGS OFF)\n",
                    False)]:
                with self.subTest(warnings=warned), tempfile.TemporaryDirectory() as folder:
                    self.own_project(folder, WARNED, lines_after)
                    build = os.path.join(folder, "build")
                    subprocess.run(["cmake", "-S", folder, "-B", build,
                                    f"-DCMAKE_PREFIX_PATH={prefix}", *CMAKE_ARGUMENTS],
                                   check=True, capture_output=True)
                    built = subprocess.run(["cmake", "--build", build], capture_output=True,
                                           text=True)
                    self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
                    self.assert_warnings(built.stdout + built.stderr, warned)

    @demo_testing.posix_only("the cross build's pkg-config run is the zip's test")
    def test_the_references_one_command_builds_a_program_that_runs(self):
        with open(os.path.join(SOURCE, "platform", "README.md"), encoding="utf-8") as f:
            command = re.search(r"^c\+\+ -std=c\+\+20 main\.cpp .*-o main$", f.read(),
                                re.MULTILINE).group(0)
        # With this build's compiler and flags (clang++ with libc++, say) in place of c++.
        command = command.replace("c++", " ".join(shlex.quote(word) for word in [
            cmake_argument("CMAKE_CXX_COMPILER") or "c++",
            *shlex.split(cmake_argument("CMAKE_CXX_FLAGS"))]), 1)
        command += " " + cmake_argument("CMAKE_EXE_LINKER_FLAGS")
        with tempfile.TemporaryDirectory() as prefix, tempfile.TemporaryDirectory() as folder:
            install(prefix, component="development")
            (pc_file,) = [p for p in files_under(prefix) if p.endswith("console_platform.pc")]
            env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, os.path.dirname(pc_file)))
            shutil.copy(os.path.join(OWN_PROGRAM, "main.cpp"), folder)
            built = subprocess.run(command, shell=True, cwd=folder, env=env, capture_output=True,
                                   text=True)
            self.assertEqual((built.returncode, built.stderr), (0, ""))
            ran = demo_testing.run(os.path.join(folder, "main"), b"30000 30000\n")
            self.assertEqual(ran.stdout, b"Enter two integers: 30000 + 30000 = -5536\n")

            self.own_project(folder, WARNED)
            for extra, warned in [("", True), (" -Wno-all", False)]:
                with self.subTest(flags=extra):
                    syntax_only = command.replace(" -o main", extra + " -fsyntax-only -o main")
                    checked = subprocess.run(syntax_only, shell=True, cwd=folder, env=env,
                                             capture_output=True, text=True)
                    self.assertEqual(checked.returncode, 0, checked.stderr)
                    self.assert_warnings(checked.stderr, warned)

            # The standard the learner asks for wins over the platform's flags, which ask for
            # none: C++20 is the least the headers take (c++2b: C++23 to every compiler here).
            with open(os.path.join(folder, "main.cpp"), "w") as f:
                f.write(LATER_STANDARD)
            later = command.replace("-std=c++20", "-std=c++2b").replace(" -o main",
                                                                        " -fsyntax-only -o main")
            checked = subprocess.run(later, shell=True, cwd=folder, env=env, capture_output=True,
                                     text=True)
            self.assertEqual(checked.returncode, 0, checked.stderr)

    @demo_testing.posix_only("the cross build's compiler has one standard library")
    def test_another_standard_library_stops_at_a_first_error_that_names_the_platforms(self):
        compiler = [cmake_argument("CMAKE_CXX_COMPILER") or "c++",
                    *shlex.split(cmake_argument("CMAKE_CXX_FLAGS"))]
        if "-stdlib=libc++" in compiler:
            built_with, other = "libc++", [word for word in compiler if word != "-stdlib=libc++"]
        else:
            built_with, other = "libstdc++", ["clang++", "-stdlib=libc++"]
        other_library, = set(LIBRARY_MACROS) - {built_with}
        probe = subprocess.run(
            [*other, "-std=c++20", "-fsyntax-only", "-x", "c++", "-"], capture_output=True,
            input=f"#include <version>\n#ifndef {LIBRARY_MACROS[other_library]}\n#error\n#endif\n",
            text=True)
        if probe.returncode != 0:
            self.skipTest(f"no compiler with {other_library} here")
        with tempfile.TemporaryDirectory() as prefix:
            install(prefix, component="development")
            compiled = subprocess.run(
                [*other, "-std=c++20", "-I", os.path.join(prefix, "include"), "-fsyntax-only",
                 os.path.join(OWN_PROGRAM, "main.cpp")], capture_output=True, text=True)
        self.assertNotEqual(compiled.returncode, 0)
        first_error = next(line for line in compiled.stderr.splitlines() if "error" in line)
        self.assertIn(f"The console platform was built with {built_with},", first_error)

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
