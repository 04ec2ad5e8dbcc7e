"""A learner's own program on the platform, from the release files alone, each kind in a fresh
folder: the two Debian packages installed into a root of their own (dpkg --root, never the
machine's own database), the tarball unpacked, the zip unpacked and its programs built with
mingw-w64 and run under wine. In each, the one command of the platform's reference
(pkg-config) and a CMake project (find_package) build a program that runs, both with the
compiler's usual warnings on; each guide's command builds its program from the guide's own
folder, and on Linux that program passes the guide's sample sessions. CMake's way serves from
a folder whose path has a space and letters outside ASCII too, which pkg-config's output
escapes for a shell's eval, not for $(...).

Usage: test_learner_packages.py [-v] deb PROGRAMS_DEB DEVELOPMENT_DEB
       test_learner_packages.py [-v] tarball TARBALL
       test_learner_packages.py [-v] zip ZIP TOOLCHAIN_FILE   (DEMO_SYSTEM=windows, under wine)
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

import demo_testing

HERE = os.path.dirname(os.path.abspath(__file__))
OWN_PROGRAM = os.path.join(HERE, "own_program")
GUIDE_SESSIONS = os.path.join(HERE, "guide_sessions.py")
PROGRAMS = ["scalevec", "strjoin", "twobase", "fileecho", "cityread"]
KIND = None
FILES = []

ONE_COMMAND = re.compile(
    r"^ *(c\+\+ -std=c\+\+20 (\S+) \$\(pkg-config --cflags --libs console_platform\) -o (\S+))\r?$",
    re.MULTILINE)
# An int16 handed to printf's %d: -Wall (-Wformat) says so.
PRINTF_OF_INT16 = """#include <cstdio>
#include <platform/iostream.h>

int main() {
    std::printf("%d\\n", platform::int16(-7));
    return 0;
}
"""


def run(command, cwd, env=None, shell=False):
    return subprocess.run(command, cwd=cwd, env=env, shell=shell, capture_output=True, text=True,
                          timeout=300)


def dpkg(root, *arguments):
    """dpkg on the root's own database, as any user: nothing of the machine's is touched."""
    return subprocess.run(["dpkg", f"--root={root}", f"--log={root}/var/log/dpkg.log",
                           "--force-not-root", "--force-depends", *arguments],
                          check=True, capture_output=True, text=True)


def make_root(folder):
    root = os.path.join(folder, "root")
    for name in ["var/lib/dpkg/info", "var/lib/dpkg/updates", "var/log"]:
        os.makedirs(os.path.join(root, name))
    open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
    return root


def unpack_tarball(folder):
    os.makedirs(folder)
    subprocess.run(["tar", "-xzf", FILES[0], "-C", folder], check=True)
    (top,) = os.listdir(folder)
    return os.path.join(folder, top)


class Layout:
    """Where a kind of package puts the platform and the guides, once installed or unpacked."""

    def __init__(self, folder):
        if KIND == "deb":
            self.root = make_root(folder)
            dpkg(self.root, "--install", *FILES)
            self.prefix = os.path.join(self.root, "usr")
            self.reference = os.path.join(self.prefix, "share/doc/libconsole-platform-dev/README.md")
            self.guides = os.path.join(self.prefix, "share/doc/console-demos")
        elif KIND == "tarball":
            self.prefix = unpack_tarball(os.path.join(folder, "unpacked"))
            self.reference = os.path.join(self.prefix, "share/doc/console-demos/platform/README.md")
            self.guides = os.path.join(self.prefix, "share/doc/console-demos")
        else:
            unpacked = os.path.join(folder, "unpacked")
            with zipfile.ZipFile(FILES[0]) as archive:
                archive.extractall(unpacked)
            (top,) = os.listdir(unpacked)
            self.prefix = os.path.join(unpacked, top)
            self.reference = os.path.join(self.prefix, "platform", "README.md")
            self.guides = self.prefix
        (pc_file,) = glob.glob(os.path.join(self.prefix, "lib", "**", "console_platform.pc"),
                               recursive=True)
        self.pkgconfig_dir = os.path.dirname(pc_file)


class LearnersProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory(prefix="learner-")
        cls.layout = Layout(cls.scratch.name)
        cls.windows = KIND == "zip"
        cls.compiler = "x86_64-w64-mingw32-g++-posix" if cls.windows else "c++"
        # The cross compiler looks in the zip alone; on Linux the folder comes first.
        variable = "PKG_CONFIG_LIBDIR" if cls.windows else "PKG_CONFIG_PATH"
        cls.env = dict(os.environ, **{variable: cls.layout.pkgconfig_dir})

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def fresh_folder(self):
        return self.enterContext(tempfile.TemporaryDirectory(prefix="mine-"))

    def one_command(self, document):
        with open(document, encoding="utf-8") as f:
            found = ONE_COMMAND.search(f.read())
        self.assertIsNotNone(found, f"{document} shows no pkg-config command")
        return found.group(1).replace("c++", self.compiler, 1), found.group(3)

    def program(self, folder, name):
        suffix = ".exe" if self.windows else ""
        return demo_testing.launchable(os.path.join(folder, name + suffix))

    def assert_runtime_linked_in(self, program):
        """The C++ runtime is in the program, as the target links it: no libstdc++ or libgcc
        to find beside it (nor, on Windows, mingw-w64's threads library)."""
        if self.windows:
            headers = run(["objdump", "-p", program], ".").stdout
            needed = [line.split()[-1] for line in headers.splitlines() if "DLL Name:" in line]
        else:
            dynamic = run(["readelf", "-d", program], ".").stdout
            needed = re.findall(r"\(NEEDED\).*\[(.*)\]", dynamic)
        self.assertTrue(needed, program)
        self.assertEqual([name for name in needed if name.lower().startswith(
            ("libstdc++", "libgcc", "libwinpthread"))], [])

    def assert_adds(self, program):
        ran = demo_testing.run(program, b"30000 30000\n")
        self.assertEqual((ran.stdout, ran.stderr, ran.returncode),
                         (demo_testing.text_out(b"Enter two integers: 30000 + 30000 = -5536\n"),
                          b"", 0))

    def test_the_references_one_command_builds_a_program_that_runs(self):
        command, output = self.one_command(self.layout.reference)
        folder = self.fresh_folder()
        shutil.copy(os.path.join(OWN_PROGRAM, "main.cpp"), folder)
        built = run(command, folder, self.env, shell=True)
        self.assertEqual(built.returncode, 0, built.stderr)
        self.assertEqual(built.stderr, "", "a learner's clean program builds without a warning")
        self.assert_adds(self.program(folder, output))
        self.assert_runtime_linked_in(os.path.join(folder, output + (".exe" if self.windows else "")))
        if self.windows:  # what a Windows learner reads first says the same
            self.assertEqual(self.one_command(os.path.join(self.layout.prefix, "README.txt")),
                             (command, output))

        with open(os.path.join(folder, "main.cpp"), "w") as f:
            f.write(PRINTF_OF_INT16)
        warned = run(command.replace(" -o ", " -fsyntax-only -o "), folder, self.env, shell=True)
        self.assertIn("-Wformat", warned.stderr)

    def cmake_project(self, source, prefix=None):
        folder = self.fresh_folder()
        shutil.copy(os.path.join(OWN_PROGRAM, "CMakeLists.txt"), folder)
        with open(os.path.join(folder, "main.cpp"), "w") as f:
            f.write(source)
        arguments = [f"-DCMAKE_PREFIX_PATH={prefix or self.layout.prefix}"]
        if self.windows:
            arguments.append(f"-DCMAKE_TOOLCHAIN_FILE={FILES[1]}")
        configured = run(["cmake", "-S", folder, "-B", os.path.join(folder, "build"), *arguments],
                         folder)
        self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
        return folder, run(["cmake", "--build", os.path.join(folder, "build")], folder)

    def test_find_package_builds_a_program_that_runs(self):
        with open(os.path.join(OWN_PROGRAM, "main.cpp")) as f:
            folder, built = self.cmake_project(f.read())
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        self.assertNotIn("warning", built.stdout + built.stderr)
        self.assert_adds(self.program(os.path.join(folder, "build"), "mine"))
        self.assert_runtime_linked_in(
            os.path.join(folder, "build", "mine" + (".exe" if self.windows else "")))

        _, warned = self.cmake_project(PRINTF_OF_INT16)
        self.assertIn("-Wformat", warned.stdout + warned.stderr)

    def test_find_package_serves_from_a_folder_with_a_space_and_letters_outside_ascii(self):
        if KIND != "tarball":
            self.skipTest("the tarball's")
        prefix = unpack_tarball(os.path.join(self.fresh_folder(), "my downloads, für Lernende"))
        with open(os.path.join(OWN_PROGRAM, "main.cpp")) as f:
            folder, built = self.cmake_project(f.read(), prefix)
        self.assertEqual(built.returncode, 0, built.stdout + built.stderr)
        self.assert_adds(self.program(os.path.join(folder, "build"), "mine"))

    def test_every_guides_command_builds_its_program_from_the_guides_folder(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                folder = self.fresh_folder()
                guide_folder = os.path.join(folder, name)
                shutil.copytree(os.path.join(self.layout.guides, name), guide_folder)
                guide = os.path.join(guide_folder, "README.md")
                command, output = self.one_command(guide)
                self.assertEqual(output, name)
                built = run(command, guide_folder, self.env, shell=True)
                self.assertEqual(built.returncode, 0, built.stderr)
                if self.windows:
                    self.assertTrue(os.path.isfile(os.path.join(guide_folder, name + ".exe")))
                    continue  # the sessions show Linux; the zip's programs have tests of their own
                sessions = run([sys.executable, GUIDE_SESSIONS, guide,
                                f"{name}={os.path.join(guide_folder, name)}"], guide_folder)
                self.assertEqual(sessions.returncode, 0, sessions.stdout + sessions.stderr)


class DebianRoundTrip(unittest.TestCase):
    def test_installed_the_programs_and_pages_work_and_removed_nothing_is_left(self):
        if KIND != "deb":
            self.skipTest("the Debian packages only")
        with tempfile.TemporaryDirectory(prefix="root-") as folder:
            root = make_root(folder)
            dpkg(root, "--install", *FILES)
            ran = demo_testing.run(os.path.join(root, "usr/bin/scalevec"), b"1 2 3\n")
            self.assertIn(b"m = (1, 2, 3)\n", ran.stdout)
            page = os.path.join(root, "usr/share/man/man1/scalevec.1.gz")
            shown = run(["man", "-l", page], folder, dict(os.environ, MANPAGER="cat",
                                                          MANWIDTH="80"))
            self.assertIn("EXIT STATUS", shown.stdout)
            brought = dpkg(root, "--listfiles", "console-demos", "libconsole-platform-dev").stdout
            dpkg(root, "--remove", "console-demos", "libconsole-platform-dev")
            left = [path for path in brought.splitlines()
                    if path.startswith("/") and path != "/." and os.path.lexists(root + path)]
            self.assertEqual(left, [], "left behind after dpkg --remove")


if __name__ == "__main__":
    options = [a for a in sys.argv[1:] if a.startswith("-")]
    KIND, *FILES = [a for a in sys.argv[1:] if not a.startswith("-")]
    unittest.main(argv=[sys.argv[0]] + options)
