"""Test support shared by the five programs' end-to-end tests.

Three ways to run a built program as a user would:

- run(): with piped (or empty, or closed) standard input, in a fresh folder, capturing standard
  output and standard error as bytes;
- TerminalSession: on a real pseudo-terminal that is the program's controlling terminal, to see
  what reaches the screen, to type keys, and to check the terminal's settings afterwards;
- PipeSession: with standard input and output on pipes, to see what reaches the reader before
  the program waits for its input (assert_waits_after()).

A healthy program answers a test in milliseconds, so the sessions wait ANSWER_TIMEOUT for a
prompt, a report or the key wait, and fail at once when the program ends first. A wait that an
earlier case of the same test run already made in vain, for the same program on the same kind
of output, fails at once too, so that a program that never gets to its prompt or its key wait
fails a file of cases in seconds instead of once per case.

The program under test is found through an environment variable that CTest sets, named after
the program in capitals (SCALEVEC=/path/to/scalevec).

The system the programs were built for, and what the tests need to know of it, is
system_facts.SYSTEM, as its half of the platform states it: the same transcripts expect its line
ends (text_out) and its own reasons (reason), and a test of what the system cannot show is
skipped with the system's reason (needs). Where the programs run under an emulator, CTest sets
DEMO_LAUNCHER to the command that starts one.
"""

import atexit
import contextlib
import errno
import fcntl
import os
import select
import shlex
import shutil
import signal
import subprocess
import tempfile
import termios
import time
import tty
import unittest
from dataclasses import dataclass

from system_facts import LAUNCHER, SYSTEM

DEFAULT_TIMEOUT = 10.0  # a whole run, megabytes of input included
# A prompt, a report, the key wait, the end after the key (an emulated console may take a few
# seconds to start when it is the first).
ANSWER_TIMEOUT = SYSTEM.answer_timeout


def reason(posix_words, case=None):
    """The reason a program gives for a failure that POSIX words so; case: the name of a case
    where the system may meet another failure ("closed standard input")."""
    return SYSTEM.reason(posix_words, case)


def text_out(data):
    """Text as a program writes it, with the system's line ends."""
    return data.replace(b"\n", SYSTEM.line_end)


def posix_only(why):
    """Skips a test that only POSIX can check, saying why."""
    return unittest.skipUnless(SYSTEM.posix, why)


def needs(what):
    """Skips a test of what the system cannot show (its facts' lacks), with its reason."""
    return unittest.skipIf(what in SYSTEM.lacks, SYSTEM.lacks.get(what))


_launchers = {}


def program(name):
    """The path of a built program, as CTest hands it over. With a launcher (wine), the path of
    a small script that starts the program through it, so that every way of running a path,
    subprocess calls and terminal sessions alike, runs the program the same way: the script
    execs, so the process is the program's."""
    path = os.environ.get(name.upper())
    if not path:
        raise RuntimeError(f"{name.upper()} is not set: run this test through ctest")
    return launchable(path)


def launchable(path):
    """A path that runs the built program path directly, through the launcher if any."""
    if not LAUNCHER:
        return path
    if path not in _launchers:
        folder = tempfile.mkdtemp(prefix="demo-launch-")
        atexit.register(shutil.rmtree, folder, True)
        script = os.path.join(folder, os.path.splitext(os.path.basename(path))[0])
        with open(script, "w") as file:
            file.write("#!/bin/sh\nexec " + shlex.join(LAUNCHER + [os.path.abspath(path)])
                       + ' "$@"\n')
        os.chmod(script, 0o755)
        _launchers[path] = script
    return _launchers[path]


@contextlib.contextmanager
def fresh_folder():
    """A new empty folder, removed afterwards."""
    folder = tempfile.mkdtemp(prefix="demo-test-")
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


@dataclass
class Result:
    stdout: bytes
    stderr: bytes
    returncode: int


CLOSED = object()  # for stdin or stdout: the descriptor is closed when the program starts


def run(path, stdin=b"", cwd=None, stdout=None, timeout=DEFAULT_TIMEOUT, env=None,
        arguments=()):
    """Runs a program to its end, with the given arguments.

    stdin: bytes to pipe in, None for /dev/null, or CLOSED.
    stdout: None to capture, a path to write to (such as /dev/full), or CLOSED.
    cwd: the folder to run in; a fresh one when None.
    """
    with contextlib.ExitStack() as stack:
        if cwd is None:
            cwd = stack.enter_context(fresh_folder())
        closed = []
        if stdin is CLOSED:
            closed.append(0)
        if stdout is CLOSED:
            closed.append(1)
        stdin_arg = subprocess.PIPE if isinstance(stdin, bytes) else subprocess.DEVNULL
        if stdout is None or stdout is CLOSED:
            stdout_arg = subprocess.PIPE
        else:
            stdout_arg = stack.enter_context(open(stdout, "wb"))
        process = subprocess.Popen(
            [path, *arguments], cwd=cwd, stdin=stdin_arg, stdout=stdout_arg, stderr=subprocess.PIPE,
            env=env, preexec_fn=(lambda: [os.close(fd) for fd in closed]) if closed else None)
        out, err = process.communicate(stdin if isinstance(stdin, bytes) else None,
                                       timeout=timeout)
        return Result(out or b"", err, process.returncode)


def settings_of(fd):
    return termios.tcgetattr(fd)


def skip_if_cannot_type(test, key):
    """Skips the test, or the subtest, when the system's console cannot deliver key as a key
    (the facts' cannot_type)."""
    if key in SYSTEM.cannot_type:
        test.skipTest(SYSTEM.cannot_type[key])


class _Session:
    """A running program (self.process) and what it has written so far (self.screen), read
    from the descriptor self.output."""

    # What earlier sessions in this process waited for in vain, with the reason.
    _waited_in_vain = {}

    def __init__(self, process, output, kind):
        self.process = process
        self.output = output
        self.kind = kind  # where the program writes, for messages: "a pipe", "a terminal ..."
        self.raw_screen = b""  # everything the program wrote so far

    @property
    def screen(self):
        """What the program wrote so far, as text (without the drawing of a console of the
        system's own: the facts' screen_text)."""
        return SYSTEM.screen_text(self.raw_screen)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read_available(self, timeout):
        ready, _, _ = select.select([self.output], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.output, 65536)
        except OSError as error:  # EIO: every slave descriptor of a terminal is closed
            if error.errno != errno.EIO:
                raise
            return False
        self.raw_screen += chunk
        return bool(chunk)

    def _wait_until(self, what, done, timeout):
        """Reads what the program writes until done() holds. Fails when it does not hold in
        time or the program ends first, and at once when an earlier session of the same
        program waited in vain for the same on the same kind of output."""
        key = (what, self.kind, tuple(self.process.args))
        if key in _Session._waited_in_vain:
            raise AssertionError(f"{what} on {self.kind}: not awaited again, an earlier case "
                                 f"waited in vain: {_Session._waited_in_vain[key]}")
        deadline = time.monotonic() + timeout
        while not done():
            ended = self.process.poll() is not None
            if ended:
                self.drain(0.05)
                if done():
                    break
            if ended or time.monotonic() > deadline:
                reason = (f"the program ended with status {self.process.returncode}" if ended
                          else f"not within {timeout:g} s")
                reason += f"; the screen holds {self.screen!r}"
                _Session._waited_in_vain[key] = reason
                raise AssertionError(f"{what} on {self.kind}: {reason}")
            self._read_available(0.02)

    def read_until(self, text, timeout=ANSWER_TIMEOUT):
        """Waits until the screen holds text."""
        self._wait_until(repr(text), lambda: text in self.screen, timeout)
        return self.screen

    def drain(self, quiet=0.2):
        """Reads what the program writes until it has been quiet for a while."""
        while self._read_available(quiet):
            pass
        return self.screen

    def is_running_after(self, seconds):
        time.sleep(seconds)
        return self.process.poll() is None

    def wait(self, timeout=ANSWER_TIMEOUT):
        """The program's exit status (negative: the signal that ended it)."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                raise AssertionError(f"the program did not end within {timeout:g} s; the "
                                     f"screen holds {self.screen!r}")
            self._read_available(0.05)
        self.drain(0.05)
        return self.process.returncode


def assert_waits_after(test, session, text, quiet=0.2):
    """The program has written text as the last thing before it waits for input: the screen
    ends with it, and a while later the program still runs and has written nothing more."""
    session.read_until(text)
    session.drain(quiet)
    test.assertTrue(session.screen.endswith(text),
                    f"more was written after {text!r}: the screen holds {session.screen!r}")
    test.assertIsNone(session.process.poll(), "the program must still wait for input")


class PipeSession(_Session):
    """A program with its standard input and output on pipes, in the folder cwd."""

    def __init__(self, path, cwd=None):
        process = subprocess.Popen([path], cwd=cwd, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE)
        super().__init__(process, process.stdout.fileno(), "a pipe")

    def close(self):
        super().close()
        for stream in (self.process.stdin, self.process.stdout):
            with contextlib.suppress(OSError):
                stream.close()

    def type(self, data):
        self.process.stdin.write(data)
        self.process.stdin.flush()

    def end_input(self):
        """Closes the program's standard input: the end of its input."""
        self.process.stdin.close()


class TerminalSession(_Session):
    """A program on a pseudo-terminal of its own, as its controlling terminal.

    Standard input, output and error of the program are the terminal, as in an interactive
    shell. The test keeps the terminal's slave side open too, to read its settings.
    """

    def __init__(self, path, cwd, term="xterm", stderr_to_terminal=True, arguments=(),
                 extra_env=None, ignored_signals=()):
        self.master, self.slave = os.openpty()
        termios.tcsetattr(self.slave, termios.TCSANOW, settings_of(self.slave))
        self.settings_before = settings_of(self.slave)
        env = {k: v for k, v in os.environ.items() if k != "TERM"}
        if term is not None:
            env["TERM"] = term
        env.update(extra_env or {})

        def become_the_terminals_program():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            for number in ignored_signals:
                signal.signal(number, signal.SIG_IGN)

        process = subprocess.Popen(
            [path, *arguments], cwd=cwd, env=env, stdin=self.slave, stdout=self.slave,
            stderr=self.slave if stderr_to_terminal else subprocess.DEVNULL,
            start_new_session=True, preexec_fn=become_the_terminals_program)
        super().__init__(process, self.master,
                         f"a terminal of type {term}" if term else "a terminal with no TERM")

    def close(self):
        super().close()
        for fd in (self.master, self.slave):
            with contextlib.suppress(OSError):
                os.close(fd)

    def type(self, keys):
        if SYSTEM.own_console:
            self.wait_for_own_console()
        os.write(self.master, keys)

    def wait_for_own_console(self, timeout=DEFAULT_TIMEOUT):
        """Waits until the system's own console has taken the terminal (made it raw), which it
        does when the program first reads from the console: keys typed before would meet the
        terminal's own line editing."""
        deadline = time.monotonic() + timeout
        while settings_of(self.slave)[3] & termios.ICANON:
            if time.monotonic() > deadline or self.process.poll() is not None:
                return
            self._read_available(0.02)

    def in_key_mode(self):
        if SYSTEM.own_console:
            raise unittest.SkipTest("the system's console keeps the terminal raw all along: "
                                    "its settings do not tell the program's console mode")
        lflag = settings_of(self.slave)[3]
        return not lflag & (termios.ICANON | termios.ECHO)

    def wait_for_key_mode(self, timeout=ANSWER_TIMEOUT):
        """Waits until the program has switched the terminal to take single keys. With a
        console of the system's own, which keeps the terminal raw all along, until the program
        has written nothing for half a second while it runs: a key typed before the switch
        waits in the console's input all the same."""
        if SYSTEM.own_console:
            self.drain(0.5)
            if self.process.poll() is not None:
                raise AssertionError("the program did not start waiting for a key; the screen "
                                     f"holds {self.screen!r}")
            return
        self._wait_until("the wait for a key", self.in_key_mode, timeout)

    def signal(self, number=signal.SIGTERM):
        self.process.send_signal(number)

    def unread_input(self):
        """Bytes typed but never read by the program, left behind for the shell."""
        saved = settings_of(self.slave)
        tty.setraw(self.slave)
        left = bytearray()
        os.set_blocking(self.slave, False)
        try:
            while True:
                left += os.read(self.slave, 4096)
        except BlockingIOError:
            pass
        finally:
            os.set_blocking(self.slave, True)
            termios.tcsetattr(self.slave, termios.TCSANOW, saved)
        return bytes(left)

    def settings_now(self):
        return settings_of(self.slave)


class WriteErrorTests:
    """Mixin for a program's tests: the program ends by the end-of-run check, so a full disk is
    reported on standard error in one line and ends the run with status 1. The check's other
    cases (a closed standard output, a write that takes nothing, how the message names the
    program) are the platform's end-of-run tests.

    A test class sets NAME (the program's name) and STDIN (what to type).
    """

    NAME = None
    STDIN = b""

    def test_a_full_disk_is_reported_with_status_1(self):
        result = run(program(self.NAME), self.STDIN, stdout="/dev/full")
        words = reason("No space left on device")
        self.assertEqual(result.stderr, text_out(f"{self.NAME}: write error: {words}\n".encode()))
        self.assertEqual(result.returncode, 1)


class UnreadInputTests:
    """Mixin for a program that never reads its standard input when it is not a terminal: the
    same REPORT whatever standard input holds, empty or closed included, and the input left
    where it was.

    A test class sets NAME (the program's name) and REPORT (its whole standard output).
    """

    NAME = None
    REPORT = b""

    def test_the_report_is_the_same_whatever_standard_input_holds(self):
        for name, stdin in [("typed text", b"5 6\n"), ("empty", None), ("closed", CLOSED)]:
            with self.subTest(stdin=name):
                result = run(program(self.NAME), stdin)
                self.assertEqual(result.stdout, text_out(self.REPORT))
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_standard_input_is_left_unread(self):
        with tempfile.TemporaryFile() as typed:
            typed.write(b"x\n")
            typed.seek(0)
            result = subprocess.run([program(self.NAME)], stdin=typed, capture_output=True,
                                    timeout=DEFAULT_TIMEOUT)
            self.assertEqual(result.stdout, text_out(self.REPORT))
            self.assertEqual(os.lseek(typed.fileno(), 0, os.SEEK_CUR), 0)
