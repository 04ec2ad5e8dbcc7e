"""What each release package holds, as unpacked (cmake/packaging/unpack.cmake): the Debian
package's files under /usr and its fields; the tarball's one top folder with fully static,
stripped programs; the zip's one top folder with stripped, self-contained programs.

Usage: test_packages.py [-v] PACKAGES UNPACKED DEB TARBALL_FOLDER ZIP_FOLDER PROGRAM...
"""

import os
import subprocess
import sys
import unittest

PACKAGES = UNPACKED = DEB = TARBALL = ZIP = None
PROGRAMS = []
GUIDE_FILES = {"scalevec": ["vector.h"], "strjoin": ["string.h"], "twobase": ["classes.h"]}


def files_below(root):
    found = set()
    for folder, _, names in os.walk(root):
        found.update(os.path.relpath(os.path.join(folder, name), root) for name in names)
    return found


def guides(folder):
    return {os.path.join(folder, program, name) for program in PROGRAMS
            for name in ["README.md", "main.cpp"] + GUIDE_FILES.get(program, [])}


def tool(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


class DebianPackage(unittest.TestCase):
    def test_the_programs_manual_pages_and_guides_under_usr(self):
        doc = "usr/share/doc/console-demos"
        expected = ({f"usr/bin/{p}" for p in PROGRAMS}
                    | {f"usr/share/man/man1/{p}.1.gz" for p in PROGRAMS}
                    | {f"{doc}/copyright", f"{doc}/changelog.gz"} | guides(doc))
        self.assertEqual(files_below(os.path.join(UNPACKED, "deb")), expected)

    def test_its_fields(self):
        package = os.path.join(PACKAGES, DEB)
        fields = dict(line.split(": ", 1) for line in tool(
            "dpkg-deb", "-f", package, "Package", "Section", "Depends").splitlines())
        self.assertEqual(fields["Package"], "console-demos")
        self.assertEqual(fields["Section"], "education")
        self.assertRegex(fields["Depends"], r"^libc6 \(>= [\d.]+\), libtinfo6 \(>= [\d.]+\)$")


class Tarball(unittest.TestCase):
    def test_one_top_folder_with_programs_manual_pages_guides_and_license(self):
        self.assertEqual(os.listdir(os.path.join(UNPACKED, "tarball")), [TARBALL])
        expected = ({f"bin/{p}" for p in PROGRAMS} | {f"share/man/man1/{p}.1" for p in PROGRAMS}
                    | {"LICENSE"} | guides("share/doc/console-demos"))
        self.assertEqual(files_below(os.path.join(UNPACKED, "tarball", TARBALL)), expected)

    def test_the_programs_are_static_and_stripped(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                path = os.path.join(UNPACKED, "tarball", TARBALL, "bin", program)
                self.assertNotIn("INTERP", tool("readelf", "-l", path))  # no dynamic loader
                self.assertNotIn(".symtab", tool("readelf", "-S", path))


class WindowsZip(unittest.TestCase):
    def test_one_top_folder_with_programs_guides_license_and_readme(self):
        self.assertEqual(os.listdir(os.path.join(UNPACKED, "zip")), [ZIP])
        expected = ({f"{p}.exe" for p in PROGRAMS} | {"LICENSE.txt", "README.txt"}
                    | guides(""))
        self.assertEqual(files_below(os.path.join(UNPACKED, "zip", ZIP)), expected)

    def test_the_text_files_have_windows_line_ends(self):
        for name in ["LICENSE.txt", "README.txt"]:
            with self.subTest(file=name), open(os.path.join(UNPACKED, "zip", ZIP, name), "rb") as f:
                text = f.read()
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"))

    def test_the_programs_are_stripped_and_need_only_system_libraries(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                path = os.path.join(UNPACKED, "zip", ZIP, program + ".exe")
                headers = tool("objdump", "-p", "-h", path)
                self.assertNotIn(".debug", headers)
                self.assertIn("symbols stripped", headers)
                libraries = {line.split()[-1].lower() for line in headers.splitlines()
                             if "DLL Name:" in line}
                # Windows' own libraries only; mingw-w64's runtime (libstdc++-6.dll,
                # libwinpthread-1.dll, ...) is linked in.
                self.assertIn("kernel32.dll", libraries)
                self.assertEqual([name for name in libraries if name.startswith("lib")], [])


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if not a.startswith("-")]
    PACKAGES, UNPACKED, DEB, TARBALL, ZIP, *PROGRAMS = arguments
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[1:] if a.startswith("-")])
