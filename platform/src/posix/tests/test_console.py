"""The key wait on a POSIX terminal, through the probe program: one key of every kind ends the
wait, unechoed, and nothing of it is left for the program's next read, which has the user's
settings again, also on a terminal left non-blocking; after an Escape alone the wait ends by
itself, leaving what comes next; a signal of any kind that ends or stops the program meanwhile
finds the terminal given back, also one that comes while the wait's handlers go in or out, also
as a job of a shell, and also when the terminal is not the program's controlling terminal; a
signal ignored at the start stays ignored."""

import os
import re
import shutil
import signal
import subprocess
import sys
import termios
import time
import unittest

from demo_testing import TerminalSession, fresh_folder, launchable

PROBE = launchable(sys.argv.pop(1))


def probe_session(folder, command=(PROBE,), key_mode_timeout=3.0, **options):
    session = TerminalSession(command[0], folder, arguments=command[1:], **options)
    session.read_until(b"waiting\r\n")
    session.wait_for_key_mode(key_mode_timeout)
    return session


def child_of(pid, timeout=5.0):
    """The process that pid started the probe in (under strace or setsid), not any other child
    it has for a moment (strace tries out the system with one)."""
    probe = os.path.realpath(PROBE)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for entry in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                if parent == pid and os.path.realpath(f"/proc/{entry}/exe") == probe:
                    return int(entry)
            except (OSError, ValueError):
                continue
        time.sleep(0.02)
    raise AssertionError(f"process {pid} started no probe")


def wait_for_line(path, pattern, after=0, timeout=15.0):
    """Waits until the file at path holds a line matching pattern beyond offset after; returns
    the offset of that line's end."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(path) as file:
            file.seek(after)
            text = file.read()
        match = re.search(pattern + ".*\n", text)
        if match:
            return after + match.end()
        time.sleep(0.005)
    raise AssertionError(f"no line {pattern!r} in {path}")


class OneKey(unittest.TestCase):
    def test_every_key_ends_the_wait_whole_and_unechoed(self):
        keys = {"letter": b"k", "space": b" ", "enter": b"\r", "escape": b"\x1b",
                "ctrl-c": b"\x03", "ctrl-backslash": b"\x1c", "ctrl-z": b"\x1a",
                "ctrl-s": b"\x13", "ctrl-v": b"\x16", "cursor up": b"\x1b[A",
                "F5": b"\x1b[15~", "e acute": "é".encode()}
        for name, key in keys.items():
            with self.subTest(key=name), fresh_folder() as folder:
                with probe_session(folder) as session:
                    session.type(key)
                    session.read_until(b"done\r\n")
                    self.assertEqual(session.settings_now(), session.settings_before)
                    session.type(b"x\r")
                    self.assertEqual(session.wait(), 0)
                    self.assertEqual(session.drain(), b"waiting\r\ndone\r\nx\r\nthen: x\r\n")

    def test_on_a_non_blocking_terminal_the_rest_of_a_key_is_awaited_briefly(self):
        # Another program may leave the shared terminal non-blocking; the read that takes the
        # rest of a key then returns at once, so the wait for it must not hang on the read.
        for name, key in {"escape": b"\x1b", "cursor up": b"\x1b[A", "e acute": "é".encode()}.items():
            with self.subTest(key=name), fresh_folder() as folder:
                with probe_session(folder) as session:
                    os.set_blocking(session.slave, False)
                    session.type(key)
                    session.read_until(b"done\r\n")
                    session.type(b"x\r")
                    self.assertEqual(session.wait(), 0)
                    self.assertTrue(session.drain().endswith(b"then: x\r\n"), session.screen)

    def test_an_escape_alone_ends_the_wait_and_leaves_what_comes_next(self):
        # Its sequence would follow at once; what comes later is the next read's.
        with fresh_folder() as folder, probe_session(folder) as session:
            session.type(b"\x1b")
            session.read_until(b"done\r\n")
            session.type(b"[A\r")
            self.assertEqual(session.wait(), 0)
            self.assertTrue(session.drain().endswith(b"then: [A\r\n"), session.screen)


# Every kind of signal whose default action ends the program: those a terminal or its user
# sends, those that come from elsewhere, the real-time ones, and those that a fault raises.
ENDING = [signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1,
          signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE, signal.SIGVTALRM, signal.SIGPROF,
          signal.SIGXCPU, signal.SIGXFSZ, signal.SIGPOLL, signal.SIGPWR, signal.SIGSYS,
          signal.SIGRTMIN, signal.SIGRTMIN + 5, signal.SIGRTMAX, signal.SIGSEGV, signal.SIGBUS,
          signal.SIGFPE, signal.SIGILL, signal.SIGABRT, signal.SIGTRAP]

# A build with AddressSanitizer handles the fault signals itself; here they must reach the
# platform's own handling, as in an ordinary build.
SANITIZER_LEAVES_FAULTS = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") +
                           ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"}


def name_of(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"SIGRTMIN+{number - signal.SIGRTMIN}"


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def wait_for(condition, timeout=5.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True


class Signals(unittest.TestCase):
    def test_an_ending_signal_gives_the_terminal_back_first(self):
        for number in ENDING:
            with self.subTest(signal=name_of(number)), fresh_folder() as folder:
                with probe_session(folder, extra_env=SANITIZER_LEAVES_FAULTS) as session:
                    session.signal(number)
                    self.assertEqual(session.wait(), -number)
                    self.assertEqual(session.settings_now(), session.settings_before)

    def test_a_signal_ignored_at_start_stays_ignored(self):
        with fresh_folder() as folder:
            with probe_session(folder, ignored_signals=[signal.SIGUSR1]) as session:
                session.signal(signal.SIGUSR1)
                self.assertTrue(session.is_running_after(0.2))
                session.type(b"k")
                session.read_until(b"done\r\n")
                session.type(b"x\r")
                self.assertEqual(session.wait(), 0)

    def test_after_a_stop_and_a_continue_the_wait_goes_on_in_key_mode(self):
        # SIGSTOP cannot be caught: meanwhile a shell may set the terminal back to its own
        # settings, and the continue finds key mode again.
        with fresh_folder() as folder, probe_session(folder) as session:
            session.signal(signal.SIGSTOP)
            termios.tcsetattr(session.slave, termios.TCSANOW, session.settings_before)
            session.signal(signal.SIGCONT)
            session.wait_for_key_mode()
            self.assertTrue(session.is_running_after(0.2))
            session.type(b"k")
            session.read_until(b"done\r\n")
            self.assertEqual(session.settings_now(), session.settings_before)

    def test_without_a_controlling_terminal_a_continue_gives_key_mode_back(self):
        # In a session of its own the terminal is not the program's controlling terminal, so
        # it has no foreground: after a stop and a continue the wait is in key mode again.
        with fresh_folder() as folder:
            with probe_session(folder, ("setsid", "-w", PROBE)) as session:
                probe = child_of(session.process.pid)
                os.kill(probe, signal.SIGTSTP)
                time.sleep(0.1)
                os.kill(probe, signal.SIGCONT)
                session.wait_for_key_mode()
                session.type(b"k")
                session.read_until(b"done\r\n")
                self.assertEqual(session.settings_now(), session.settings_before)
                self.assertEqual(session.screen, b"waiting\r\ndone\r\n", "the key is not echoed")


@unittest.skipIf(shutil.which("dash") is None, "needs dash for job control")
class Suspend(unittest.TestCase):
    """The probe as a job of an interactive shell: stopped from outside during the wait, then
    brought back with fg. dash leaves the terminal's settings to its jobs, so what it finds at
    its prompt is what the wait left."""

    def start_shell(self, folder):
        session = self.enterContext(TerminalSession(
            shutil.which("dash"), folder, arguments=["-i"],
            extra_env={"PS1": "$ ", "ENV": "",
                       "PATH": os.path.dirname(PROBE) + ":" + os.environ["PATH"]}))
        session.read_until(b"$ ")
        return session

    def test_after_a_suspend_and_fg_one_unechoed_key_ends_the_wait(self):
        for stop in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(signal=stop.name), fresh_folder() as folder:
                shell = self.start_shell(folder)
                shell.type(os.path.basename(PROBE).encode() + b"\r")
                shell.read_until(b"waiting\r\n")
                pid = child_of(shell.process.pid)
                shell.wait_for_key_mode()
                os.kill(pid, stop)
                self.assertTrue(wait_for(lambda: process_state(pid) == "T"), "not stopped")
                shell.read_until(b"Stopped")
                shell.read_until(b"$ ")
                lflag = shell.settings_now()[3]
                self.assertTrue(lflag & termios.ECHO and lflag & termios.ICANON,
                                "the shell's prompt runs with the user's settings")
                shell.type(b"fg\r")
                shell.read_until(b"\r\n", timeout=3.0)
                shell.wait_for_key_mode()
                shown = len(shell.screen)
                shell.type(b"k")
                shell.read_until(b"done\r\n")
                self.assertNotIn(b"k", shell.screen[shown:], "the key is not echoed")
                shell.type(b"x\r")
                shell.read_until(b"then: x\r\n")
                shell.read_until(b"$ ")
                shell.type(b"echo status $?\r")
                shell.read_until(b"status 0")


def strace_can_trace():
    if shutil.which("strace") is None:
        return False
    return subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"],
                          capture_output=True).returncode == 0


@unittest.skipUnless(strace_can_trace(), "strace is missing or may not trace here: the signals "
                     "at the edges of the wait are left untested")
class SignalsAtTheEdges(unittest.TestCase):
    """Every change of a signal's action slowed by 20 ms (strace's delay injection), so that a
    signal lands for certain while the wait's handlers go in or go out."""

    def slowed_session(self, folder):
        log = os.path.join(folder, "trace")
        session = self.enterContext(TerminalSession(
            shutil.which("strace"), folder,
            arguments=["-qq", "-o", log, "-e", "trace=rt_sigaction,read",
                       "-e", "inject=rt_sigaction:delay_exit=20000", PROBE],
            # LeakSanitizer, in a build that has it, cannot work under strace.
            extra_env={"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}))
        return session, log, child_of(session.process.pid)

    def test_a_signal_while_the_handlers_go_in_leaves_the_settings_as_they_were(self):
        folder = self.enterContext(fresh_folder())
        session, log, probe = self.slowed_session(folder)
        session.read_until(b"waiting\r\n")
        wait_for_line(log, r"rt_sigaction\(SIGTERM, \{sa_handler=0x")
        os.kill(probe, signal.SIGTERM)
        self.assertEqual(session.wait(timeout=15), -signal.SIGTERM)
        self.assertEqual(session.settings_now(), session.settings_before)

    def test_a_continue_while_the_handlers_go_out_leaves_the_user_settings(self):
        folder = self.enterContext(fresh_folder())
        session, log, probe = self.slowed_session(folder)
        session.read_until(b"waiting\r\n")
        session.wait_for_key_mode(timeout=15)
        session.type(b"k")
        key_read = wait_for_line(log, r'read\(0, "k"')
        wait_for_line(log, r"rt_sigaction\(", after=key_read)
        os.kill(probe, signal.SIGCONT)
        session.read_until(b"done\r\n", timeout=15)
        self.assertEqual(session.settings_now(), session.settings_before)
        session.type(b"x\r")
        self.assertEqual(session.wait(), 0)
        self.assertTrue(session.drain().endswith(b"x\r\nthen: x\r\n"), session.screen)


if __name__ == "__main__":
    unittest.main()
