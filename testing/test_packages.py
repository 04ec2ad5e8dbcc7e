"""What each release package holds, as unpacked (cmake/packaging/unpack.cmake): the Debian
packages' files under /usr and their fields; the tarball's one top folder with fully static,
stripped programs; the zip's one top folder with stripped, self-contained programs; the
platform in each, in an installed prefix's layout; every member's mode, whatever the umask of
the machine that made them; every relative link of every document leading to a file there.

Usage: test_packages.py [-v] PACKAGES UNPACKED DEB DEVELOPMENT_DEB TARBALL_FOLDER ZIP_FOLDER
                        HEADERS PROGRAM...   (HEADERS: the platform's public headers' folder)
"""

import io
import os
import stat
import subprocess
import sys
import tarfile
import unittest
import zipfile

from markdown_links import broken_links, markdown_files

PACKAGES = UNPACKED = DEB = DEVELOPMENT_DEB = TARBALL = ZIP = HEADERS = None
PROGRAMS = []
GUIDE_FILES = {"scalevec": ["vector.h"], "strjoin": ["string.h"], "twobase": ["classes.h"]}
CMAKE_PACKAGE = ["console_platform-config.cmake", "console_platform-config-version.cmake",
                 "console_platform-targets.cmake", "console_platform-targets-release.cmake"]


def files_below(root):
    found = set()
    for folder, _, names in os.walk(root):
        found.update(os.path.relpath(os.path.join(folder, name), root) for name in names)
    return found


def guides(folder):
    """The guides with their sources, and the platform's reference beside them."""
    return ({os.path.join(folder, program, name) for program in PROGRAMS
             for name in ["README.md", "main.cpp"] + GUIDE_FILES.get(program, [])}
            | {os.path.join(folder, "platform", "README.md")})


def platform(prefix, libdir):
    """The platform for a learner's programs: headers, library, CMake package, pkg-config."""
    return ({os.path.join(prefix, "include", "platform", name)
             for name in os.listdir(HEADERS) + ["standard_library.h"]}
            | {os.path.join(prefix, libdir, name) for name in
               ["libconsole_platform.a", "pkgconfig/console_platform.pc"]}
            | {os.path.join(prefix, libdir, "cmake", "console_platform", name)
               for name in CMAKE_PACKAGE})


def members(package):
    """(name, mode, is a folder) of every member of a package, a .deb's files included."""
    if package.endswith(".deb"):
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], check=True,
                              capture_output=True).stdout
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            return [(m.name, m.mode, m.isdir()) for m in archive.getmembers() if not m.issym()]
    if package.endswith(".zip"):
        with zipfile.ZipFile(package) as archive:
            return [(i.filename, stat.S_IMODE(i.external_attr >> 16), i.is_dir())
                    for i in archive.infolist()]
    with tarfile.open(package) as archive:
        return [(m.name, m.mode, m.isdir()) for m in archive.getmembers() if not m.issym()]


def tool(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


class EveryPackage(unittest.TestCase):
    def test_folders_are_rwxr_xr_x_and_files_rw_r__r___or_rwxr_xr_x(self):
        for name in [DEB, DEVELOPMENT_DEB, TARBALL + ".tar.gz", ZIP + ".zip"]:
            with self.subTest(package=name):
                found = members(os.path.join(PACKAGES, name))
                self.assertTrue(found)
                wrong = [(member, oct(mode)) for member, mode, folder in found
                         if mode not in ((0o755,) if folder else (0o644, 0o755))]
                self.assertEqual(wrong, [])

    def test_every_relative_link_of_every_document_leads_to_a_file_there(self):
        for kind in ["deb", "development-deb", "tarball", "zip"]:
            with self.subTest(package=kind):
                root = os.path.join(UNPACKED, kind)
                self.assertTrue(markdown_files(root))
                self.assertEqual(broken_links(root), [])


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


class DebianDevelopmentPackage(unittest.TestCase):
    def test_the_platform_under_usr_with_the_reference_as_its_documentation(self):
        doc = "usr/share/doc/libconsole-platform-dev"
        expected = (platform("usr", "lib/x86_64-linux-gnu")
                    | {f"{doc}/copyright", f"{doc}/changelog.gz", f"{doc}/README.md",
                       "usr/share/lintian/overrides/libconsole-platform-dev"})
        self.assertEqual(files_below(os.path.join(UNPACKED, "development-deb")), expected)

    def test_its_fields(self):
        package = os.path.join(PACKAGES, DEVELOPMENT_DEB)
        fields = dict(line.split(": ", 1) for line in tool(
            "dpkg-deb", "-f", package, "Package", "Source", "Section", "Depends").splitlines())
        self.assertEqual(fields, {"Package": "libconsole-platform-dev", "Source": "console-demos",
                                  "Section": "libdevel", "Depends": "libncurses-dev"})


class Tarball(unittest.TestCase):
    def test_one_top_folder_with_programs_manual_pages_guides_and_license(self):
        self.assertEqual(os.listdir(os.path.join(UNPACKED, "tarball")), [TARBALL])
        expected = ({f"bin/{p}" for p in PROGRAMS} | {f"share/man/man1/{p}.1" for p in PROGRAMS}
                    | {"LICENSE"} | guides("share/doc/console-demos") | platform("", "lib"))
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
                    | guides("") | platform("", "lib"))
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
    PACKAGES, UNPACKED, DEB, DEVELOPMENT_DEB, TARBALL, ZIP, HEADERS, *PROGRAMS = arguments
    unittest.main(argv=[sys.argv[0]] + [a for a in sys.argv[1:] if a.startswith("-")])
