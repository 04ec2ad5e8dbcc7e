"""A guide's sample session that fails is reported command by command: each command whose
output differs with the output the guide shows for it and the output it wrote, and every
command after it still checked on its own.

Usage: test_guide_sessions.py [-v]
"""

import contextlib
import io
import os
import tempfile
import unittest

import guide_sessions

GUIDE = """\
```console
$ echo one
one
$ printf 'tw0'
two$ echo three
four
$ echo five
five
```
"""


class FailedSessionTest(unittest.TestCase):
    def test_each_differing_command_is_reported_alone(self):
        with tempfile.TemporaryDirectory() as folder:
            guide = os.path.join(folder, "README.md")
            with open(guide, "w", encoding="utf-8") as f:
                f.write(GUIDE)
            report = io.StringIO()
            with contextlib.redirect_stdout(report):
                status = guide_sessions.main([guide])
        self.assertEqual(status, 1)
        self.assertEqual(report.getvalue(),
                         "session 1: FAILED\n"
                         "  $ printf 'tw0'\n"
                         "    the guide shows    'two'\n"
                         "    the command writes 'tw0'\n"
                         "  $ echo three\n"
                         "    the guide shows    'four\\n'\n"
                         "    the command writes 'three\\n'\n"
                         "0 passed, 1 failed\n")


if __name__ == "__main__":
    unittest.main()
