"""scalevec's key wait on a real pseudo-terminal, ended or stopped by a signal from outside:
whatever the signal, the terminal's settings are the user's again afterwards, and after a
suspend and `fg` one unechoed key still ends the wait."""

import os
import shutil
import signal
import termios
import time
import unittest

from demo_testing import TerminalSession, fresh_folder, posix_only, program

POSIX_ONLY = posix_only("signals and job control are POSIX's; the console's control events on "
                        "Windows are the console tests' part")

SCALEVEC = program("scalevec")
PROMPT = b"Enter elements of vector m \r\n"

# One of each kind of signal whose default action ends the program: those that come from
# outside, the real-time ones, and those that a fault raises.
ENDING = [signal.SIGTERM, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGPIPE,
          signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU, signal.SIGXFSZ, signal.SIGPOLL,
          signal.SIGPWR, signal.SIGSYS, signal.SIGRTMIN, signal.SIGRTMIN + 5, signal.SIGRTMAX,
          signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL, signal.SIGABRT,
          signal.SIGTRAP]


# A build with AddressSanitizer handles the fault signals itself; here they must reach the
# program's own handling, as in an ordinary build.
SANITIZER_LEAVES_FAULTS = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") +
                           ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0"}


def name_of(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"SIGRTMIN+{number - signal.SIGRTMIN}"


@POSIX_ONLY
class EndingSignals(unittest.TestCase):
    def test_the_terminal_is_restored_whatever_signal_ends_the_wait(self):
        for number in ENDING:
            with self.subTest(signal=name_of(number)):
                with fresh_folder() as folder, TerminalSession(
                        SCALEVEC, folder, extra_env=SANITIZER_LEAVES_FAULTS) as session:
                    session.read_until(PROMPT)
                    session.type(b"1 2 3\r")
                    session.wait_for_key_mode()
                    session.signal(number)
                    self.assertEqual(session.wait(), -number)
                    self.assertEqual(session.settings_now(), session.settings_before)

    def test_a_signal_ignored_at_start_stays_ignored(self):
        with fresh_folder() as folder:
            with TerminalSession(SCALEVEC, folder, ignored_signals=[signal.SIGUSR1]) as session:
                session.read_until(PROMPT)
                session.type(b"1 2 3\r")
                session.wait_for_key_mode()
                session.signal(signal.SIGUSR1)
                self.assertTrue(session.is_running_after(0.2))
                session.type(b"k")
                self.assertEqual(session.wait(), 0)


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


@POSIX_ONLY
@unittest.skipIf(shutil.which("dash") is None, "needs dash for job control")
class Suspend(unittest.TestCase):
    """The program as a job of an interactive shell: stopped from outside during the wait,
    then brought back with fg. dash leaves the terminal's settings to its jobs, so what it
    finds at its prompt is what the program left."""

    def start_shell(self, folder):
        session = self.enterContext(TerminalSession(
            shutil.which("dash"), folder, arguments=["-i"],
            extra_env={"PS1": "$ ", "ENV": "",
                       "PATH": os.path.dirname(SCALEVEC) + ":" + os.environ["PATH"]}))
        session.read_until(b"$ ")
        return session

    def program_pid(self, shell):
        def child():
            for entry in os.listdir("/proc"):
                if entry.isdigit():
                    try:
                        with open(f"/proc/{entry}/stat") as stat:
                            fields = stat.read().rsplit(")", 1)[1].split()
                    except OSError:
                        continue
                    if int(fields[1]) == shell.process.pid:
                        return int(entry)
            return None
        self.assertTrue(wait_for(lambda: child() is not None), "the program did not start")
        return child()

    def test_after_a_suspend_and_fg_one_unechoed_key_ends_the_wait(self):
        for stop in (signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(signal=stop.name), fresh_folder() as folder:
                shell = self.start_shell(folder)
                shell.type(b"scalevec\r")
                shell.read_until(PROMPT)
                shell.type(b"1 2 3\r")
                pid = self.program_pid(shell)
                shell.wait_for_key_mode()
                os.kill(pid, stop)
                self.assertTrue(wait_for(lambda: process_state(pid) == "T"), "not stopped")
                shell.read_until(b"Stopped")
                shell.read_until(b"$ ")
                lflag = shell.settings_now()[3]
                self.assertTrue(lflag & termios.ECHO and lflag & termios.ICANON,
                                "the shell's prompt runs with the user's settings")
                shell.type(b"fg\r")
                shell.read_until(b"scalevec\r\n")
                shell.wait_for_key_mode()
                shown = len(shell.screen)
                shell.type(b"k")
                shell.read_until(b"$ ")
                shell.type(b"echo status $?\r")
                shell.read_until(b"status 0")
                self.assertNotIn(b"k", shell.screen[shown:].split(b"echo")[0],
                                 "the key is not echoed")


if __name__ == "__main__":
    unittest.main()
