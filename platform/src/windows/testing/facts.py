"""The facts of Windows for the end-to-end tests (testing/system_facts.py), which run only
under wine (a launcher): as the programs show them there."""

import os
import re

from system_facts import System

# Wine's console draws the program's text on the terminal in its own way: the cursor hidden
# and shown around every write, a line feed as CR CR LF, and a run of blanks at the end of
# what it drew as "erase the line, move right". Turned back into the text, so that a screen
# under wine compares with what a terminal shows of the same program.
_CURSOR = re.compile(rb"\x1b\[\?25[lh]")
_BLANKS = re.compile(rb"\x1b\[K\x1b\[(\d*)C")


def wine_screen(raw):
    text = _CURSOR.sub(b"", raw)
    text = _BLANKS.sub(lambda m: b" " * int(m.group(1) or 1), text)
    return text.replace(b"\r\r\n", b"\r\n")


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


# Wine's server creates a file with the umask of the test run that started it (the one this
# process starts with), whatever umask a test sets for the program.
_STARTING_UMASK = _umask()

def facts(launcher):
    # Wine's words for the Windows error codes (ERROR_DISK_FULL, ERROR_INVALID_HANDLE, ...),
    # shorter than those of Windows itself, both from FormatMessage; a closed standard input is
    # a handle that wine cannot read. A created file's access list as wine turns it into Unix
    # bits (an entry for the current user read as one for the owner and the group), less the
    # server's umask. Wine's
    # console on a terminal makes Ctrl-C a control event, ends the program on Ctrl-\ and drops
    # Ctrl-Z; it draws its own screen, whatever TERM says.
    return System(
        "windows", line_end=b"\r\n", program_suffix=".exe", posix=False,
        reasons={"No space left on device": "Disk full", "Bad file descriptor": "Invalid handle",
                 "Permission denied": "Access denied"},
        case_reasons={"closed standard input": "Invalid function"},
        created_file_bits=0o660 & ~_STARTING_UMASK,
        cannot_type={
            b"\x03": "wine's console turns Ctrl-C from a terminal into a control event, never "
                     "a key",
            b"\x1c": "wine's console ends the program on Ctrl-\\ from a terminal, never a key",
            b"\x1a": "wine's console on a terminal delivers no key event for Ctrl-Z",
        },
        lacks={
            "a clear chosen by TERM": "TERM chooses the clear on POSIX only; wine's console "
                                      "draws its own",
            "the terminal's descriptor flags": "wine's console reads the terminal itself, "
                                               "whatever its descriptor's flags",
            "Ctrl-D as an end": "wine's console gives Ctrl-D to the program as a character, "
                                "not as an end",
            "a run as another user": "the wine prefix serves only the user who made it",
        },
        own_console=bool(launcher),
        screen_text=wine_screen if launcher else (lambda raw: raw),
        answer_timeout=10.0 if launcher else 3.0)
