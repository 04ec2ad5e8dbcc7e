"""What the end-to-end tests need to know of the system the programs were built for, one entry
per half of the platform. CTest names the system in DEMO_SYSTEM (the build's PLATFORM_SYSTEM),
and where the programs run under an emulator, the command that starts one in DEMO_LAUNCHER.

A system that runs its end-to-end tests only under an emulator (Windows under wine) states the
facts as the programs show them there.
"""

import os
import shlex
from dataclasses import dataclass, field


@dataclass(frozen=True)
class System:
    name: str
    # How a line of text ends in what the programs write.
    line_end: bytes = b"\n"
    # What the name of a built program ends in.
    program_suffix: str = ""
    # Whether the programs live on POSIX descriptors, signals and job control.
    posix: bool = True
    # The system's words for the failures the tests provoke, by their POSIX words; None where
    # the words are POSIX's own.
    reasons: dict = None
    # The permission bits a test sees on a file that a program created for its owner alone.
    created_file_bits: int = 0o600
    # The keys a terminal cannot deliver to the program as keys, with the reason.
    cannot_type: dict = field(default_factory=dict)

    def reason(self, posix_words, own=None):
        """The system's words for a failure that POSIX words so; own: the words where this
        system meets another failure than POSIX does."""
        if self.reasons is None:
            return posix_words
        return own or self.reasons.get(posix_words, posix_words)


SYSTEMS = {
    "posix": System("posix"),
    # Under wine: wine's words for the Windows error codes (ERROR_DISK_FULL,
    # ERROR_INVALID_HANDLE, ...), shorter than those of Windows itself, both from FormatMessage;
    # a created file's access list as wine turns it into Unix bits (an entry for the current
    # user read as one for the owner and the group); and wine's console on a terminal makes
    # Ctrl-C a control event, ends the program on Ctrl-\ and drops Ctrl-Z.
    "windows": System(
        "windows", line_end=b"\r\n", program_suffix=".exe", posix=False,
        reasons={"No space left on device": "Disk full", "Bad file descriptor": "Invalid handle",
                 "Permission denied": "Access denied"},
        created_file_bits=0o640,
        cannot_type={
            b"\x03": "wine's console turns Ctrl-C from a terminal into a control event, never "
                     "a key",
            b"\x1c": "wine's console ends the program on Ctrl-\\ from a terminal, never a key",
            b"\x1a": "wine's console on a terminal delivers no key event for Ctrl-Z",
        }),
}

SYSTEM = SYSTEMS[os.environ.get("DEMO_SYSTEM", "posix")]
LAUNCHER = shlex.split(os.environ.get("DEMO_LAUNCHER", ""))
