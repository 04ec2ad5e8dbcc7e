"""A system message on Windows, under wine: the system's words in the user's language reach a
console as the characters they are, and a file or a pipe in the console's code page; the
platform's own reasons stay English."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from demo_testing import TerminalSession, fresh_folder, launchable, run

PROBE_FILE = sys.argv.pop(1)
PROBE = launchable(PROBE_FILE)

# The locale, the error value, and the words for it as wine gives them in that locale's
# language; with the code page of the locale's console (its OEM code page).
CASES = [
    ("de_DE.UTF-8", 112, "Datenträger voll", "cp850"),  # ERROR_DISK_FULL
    ("fr_FR.UTF-8", 5, "Accès refusé", "cp850"),  # ERROR_ACCESS_DENIED
    ("de_DE.UTF-8", 2, "Datei nicht gefunden", "cp850"),  # ERROR_FILE_NOT_FOUND
    ("de_DE.UTF-8", -2, "Not a regular file", "cp850"),  # the platform's own
    ("C.UTF-8", 112, "Disk full", "cp437"),
]


# Wine takes the user's language and the terminal's characters from the locale, which glibc
# must have: the locales are made for the test (localedef, from Debian's package locales).
LOCALES = tempfile.mkdtemp(prefix="demo-locales-")


def setUpModule():
    for locale in {case[0] for case in CASES} - {"C.UTF-8"}:
        name, charset = locale.split(".")
        try:
            subprocess.run(["localedef", "-i", name, "-f", charset,
                            os.path.join(LOCALES, locale)], check=True, capture_output=True)
        except (OSError, subprocess.CalledProcessError) as error:
            raise unittest.SkipTest(f"cannot make the locale {locale} (package locales): "
                                    f"{error}")


def tearDownModule():
    shutil.rmtree(LOCALES, ignore_errors=True)


def in_locale(locale):
    return dict(os.environ, LOCPATH=LOCALES, LANG=locale, LC_ALL=locale)


class Messages(unittest.TestCase):
    def test_on_a_console_the_characters_themselves(self):
        for locale, error, words, _ in CASES:
            with self.subTest(locale=locale, error=error), fresh_folder() as folder:
                with TerminalSession(PROBE, folder, arguments=[str(error)],
                                     extra_env=in_locale(locale)) as session:
                    self.assertEqual(session.wait(), 1)
                    line = f"message_probe: probe: {words}\r\n".encode()
                    self.assertTrue(session.drain().endswith(line), session.screen)

    def test_on_a_console_the_programs_name_in_any_characters(self):
        # Omega is in no console code page of a Western locale: only the wide characters bring
        # it to the console.
        with fresh_folder() as folder:
            named = os.path.join(folder, "probe-ω.exe")
            shutil.copy(PROBE_FILE, named)
            with TerminalSession(launchable(named), folder, arguments=["112"],
                                 extra_env=in_locale("C.UTF-8")) as session:
                self.assertEqual(session.wait(), 1)
                self.assertTrue(session.drain().endswith("probe-ω: probe: Disk full\r\n".encode()),
                                session.screen)

    def test_to_a_pipe_in_the_consoles_code_page(self):
        for locale, error, words, code_page in CASES:
            with self.subTest(locale=locale, error=error):
                result = run(PROBE, arguments=[str(error)], env=in_locale(locale))
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr,
                                 f"message_probe: probe: {words}\r\n".encode(code_page))


if __name__ == "__main__":
    unittest.main()
