"""Test support shared by the five programs' end-to-end tests.

Two ways to run a built program as a user would:

- run(): with piped (or empty, or closed) standard input, in a fresh folder, capturing standard
  output and standard error as bytes;
- TerminalSession: on a real pseudo-terminal that is the program's controlling terminal, to see
  what reaches the screen, to type keys, and to check the terminal's settings afterwards.

The program under test is found through an environment variable that CTest sets, named after
the program in capitals (SCALEVEC=/path/to/scalevec).
"""

import contextlib
import errno
import fcntl
import os
import select
import shutil
import signal
import subprocess
import tempfile
import termios
import time
import tty
from dataclasses import dataclass

DEFAULT_TIMEOUT = 10.0


def program(name):
    """The path of a built program, as CTest hands it over."""
    path = os.environ.get(name.upper())
    if not path:
        raise RuntimeError(f"{name.upper()} is not set: run this test through ctest")
    return path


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


def run(path, stdin=b"", cwd=None, stdout=None, timeout=DEFAULT_TIMEOUT, env=None):
    """Runs a program to its end.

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
            [path], cwd=cwd, stdin=stdin_arg, stdout=stdout_arg, stderr=subprocess.PIPE,
            env=env, preexec_fn=(lambda: [os.close(fd) for fd in closed]) if closed else None)
        out, err = process.communicate(stdin if isinstance(stdin, bytes) else None,
                                       timeout=timeout)
        return Result(out or b"", err, process.returncode)


def settings_of(fd):
    return termios.tcgetattr(fd)


class TerminalSession:
    """A program on a pseudo-terminal of its own, as its controlling terminal.

    Standard input, output and error of the program are the terminal, as in an interactive
    shell. The test keeps the terminal's slave side open too, to read its settings.
    """

    def __init__(self, path, cwd, term="xterm", stderr_to_terminal=True):
        self.master, self.slave = os.openpty()
        termios.tcsetattr(self.slave, termios.TCSANOW, settings_of(self.slave))
        self.settings_before = settings_of(self.slave)
        env = {k: v for k, v in os.environ.items() if k != "TERM"}
        if term is not None:
            env["TERM"] = term
        self.process = subprocess.Popen(
            [path], cwd=cwd, env=env, stdin=self.slave, stdout=self.slave,
            stderr=self.slave if stderr_to_terminal else subprocess.DEVNULL,
            start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        self.screen = b""  # everything the program wrote to the terminal so far

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave):
            with contextlib.suppress(OSError):
                os.close(fd)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read_available(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            chunk = os.read(self.master, 65536)
        except OSError as error:  # EIO: every slave descriptor is closed
            if error.errno != errno.EIO:
                raise
            return False
        self.screen += chunk
        return bool(chunk)

    def read_until(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits until the screen holds text; fails when it does not appear in time."""
        deadline = time.monotonic() + timeout
        while text not in self.screen:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError(f"{text!r} did not appear; the screen holds {self.screen!r}")
            self._read_available(min(remaining, 0.1))
        return self.screen

    def drain(self, quiet=0.2):
        """Reads what the program writes until it has been quiet for a while."""
        while self._read_available(quiet):
            pass
        return self.screen

    def type(self, keys):
        os.write(self.master, keys)

    def in_key_mode(self):
        lflag = settings_of(self.slave)[3]
        return not lflag & (termios.ICANON | termios.ECHO)

    def wait_for_key_mode(self, timeout=DEFAULT_TIMEOUT):
        """Waits until the program has switched the terminal to take single keys."""
        deadline = time.monotonic() + timeout
        while not self.in_key_mode():
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise AssertionError("the program did not start waiting for a key")
            self._read_available(0.02)

    def is_running_after(self, seconds):
        time.sleep(seconds)
        return self.process.poll() is None

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """The program's exit status (negative: the signal that ended it)."""
        deadline = time.monotonic() + timeout
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end")
            self._read_available(0.05)
        self.drain(0.05)
        return self.process.returncode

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
    """Mixin for a program's tests: a full disk or a closed standard output is reported on
    standard error in one line and ends the run with status 1.

    A test class sets NAME (the program's name) and STDIN (what to type).
    """

    NAME = None
    STDIN = b""

    def test_a_full_disk_is_reported_with_status_1(self):
        result = run(program(self.NAME), self.STDIN, stdout="/dev/full")
        self.assertEqual(result.stderr,
                         f"{self.NAME}: write error: No space left on device\n".encode())
        self.assertEqual(result.returncode, 1)

    def test_a_closed_standard_output_is_reported_with_status_1(self):
        result = run(program(self.NAME), self.STDIN, stdout=CLOSED)
        self.assertEqual(result.stderr, f"{self.NAME}: write error: Bad file descriptor\n".encode())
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
                self.assertEqual(result.stdout, self.REPORT)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)

    def test_standard_input_is_left_unread(self):
        with tempfile.TemporaryFile() as typed:
            typed.write(b"x\n")
            typed.seek(0)
            result = subprocess.run([program(self.NAME)], stdin=typed, capture_output=True,
                                    timeout=DEFAULT_TIMEOUT)
            self.assertEqual(result.stdout, self.REPORT)
            self.assertEqual(os.lseek(typed.fileno(), 0, os.SEEK_CUR), 0)
