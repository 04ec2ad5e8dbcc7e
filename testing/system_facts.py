"""What the end-to-end tests need to know of the system the programs were built for. Each half
of the platform states its own, in its folder: platform/src/<system>/testing/facts.py, whose
function facts(launcher) returns a System. CTest names the system in DEMO_SYSTEM (the build's
PLATFORM_SYSTEM), and where the programs run under an emulator, the command that starts one in
DEMO_LAUNCHER.

A system that runs its end-to-end tests only under an emulator (Windows under wine) states the
facts as the programs show them there.
"""

import os
import runpy
import shlex
import sys
from dataclasses import dataclass, field


def _as_typed(raw):
    return raw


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
    # The words for a failure that is another one on this system, by the case's name (as the
    # tests name it in reason()).
    case_reasons: dict = field(default_factory=dict)
    # The permission bits a test sees on a file that a program created for its owner alone.
    created_file_bits: int = 0o600
    # The keys a terminal cannot deliver to the program as keys, with the reason.
    cannot_type: dict = field(default_factory=dict)
    # What the tests check that this system cannot show, by the name the tests give it
    # (needs()), with the reason.
    lacks: dict = field(default_factory=dict)
    # A console of the system's own between the program and the terminal (wine's): it keeps the
    # terminal raw all along, so that the terminal's settings do not tell the program's mode,
    # and takes the typed keys only once the program first reads.
    own_console: bool = False
    # What a terminal shows of a program's output, turned back into the program's text.
    screen_text: object = _as_typed
    # How long a prompt, a report or the key wait may take to appear, in seconds.
    answer_timeout: float = 3.0

    def reason(self, posix_words, case=None):
        """The system's words for a failure that POSIX words so; case: the name of a case where
        this system may meet another failure than POSIX does."""
        if case in self.case_reasons:
            return self.case_reasons[case]
        if self.reasons is None:
            return posix_words
        return self.reasons.get(posix_words, posix_words)


HALVES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "platform", "src")


def facts_of(name, launcher=()):
    """The facts that the half name states; stops the test run with one line when there is no
    such half, or it states none."""
    path = os.path.normpath(os.path.join(HALVES, name, "testing", "facts.py"))
    if not os.path.isfile(path):
        sys.exit(f"DEMO_SYSTEM is {name!r}, and no half of the platform states facts for it: "
                 f"{path} is missing")
    return runpy.run_path(path)["facts"](list(launcher))


def _named_system():
    name = os.environ.get("DEMO_SYSTEM")
    if not name:
        sys.exit("DEMO_SYSTEM is not set: it names the half of the platform the programs were "
                 "built on, as ctest sets it")
    return name


LAUNCHER = shlex.split(os.environ.get("DEMO_LAUNCHER", ""))
SYSTEM = facts_of(_named_system(), LAUNCHER)
