"""fileecho run as a user would, with piped input in a fresh folder: what it echoes, what
"TEXT" holds before and after, the bits of a "TEXT" it creates, and every way the file can
fail."""

import contextlib
import fcntl
import os
import pwd
import resource
import shutil
import signal
import stat
import subprocess
import time
import unittest
from dataclasses import dataclass

from demo_testing import (CLOSED, SYSTEM, PipeSession, assert_waits_after, fresh_folder,
                          posix_only, program, run, text_out)
from demo_testing import reason as system_reason

FILEECHO = program("fileecho")
PROMPT = text_out(b"Enter a string\n")
LONG = bytes(range(ord("a"), ord("z") + 1)) * 4  # 104 characters, no two neighbours alike

# "TEXT" before (None: absent), typed input, "TEXT" after, and the echo written out. How the
# word is read is the word extraction's table, how it is stored over the start and read back
# the file stream's, and the text rules the text buffer's (platform/tests/); here, what
# fileecho makes of them: a TEXT it creates, the word over an older one, a TEXT made when
# nothing is typed, the word cut at its buffer of 80 bytes, and older bytes that the echo reads
# as text: carriage returns dropped, the echo ending at a 0x1A.
CASES = [
    (None, b"hello\n", b"hello", b"hello"),
    (b"elephant", b"cat\n", b"catphant", b"catphant"),
    (None, b"", b"", b""),
    (b"x" * 90, LONG[:80] + b"\n", LONG[:79] + b"x" * 11, LONG[:79] + b"x" * 11),
    (b"one\r\ntwo\r\n", b"ONE\n", b"ONE\r\ntwo\r\n", b"ONE\ntwo\n"),
    (b"abcdef\x1aghi", b"x\n", b"xbcdef\x1aghi", b"xbcdef"),
]


# The bits of a TEXT the program creates (where the system keeps an access list, that list as
# the Unix bits a test sees).
CREATED_BITS = SYSTEM.created_file_bits


class Echo(unittest.TestCase):
    def run_in_folder(self, before, typed, umask=0o022):
        folder = self.enterContext(fresh_folder())
        text = os.path.join(folder, "TEXT")
        if before is not None:
            with open(text, "wb") as file:
                file.write(before)
            os.chmod(text, 0o640)
        inode = os.stat(text).st_ino if before is not None else None
        saved = os.umask(umask)
        try:
            result = run(FILEECHO, typed, cwd=folder)
        finally:
            os.umask(saved)
        with open(text, "rb") as file:
            after = file.read()
        return result, after, os.stat(text), inode

    def test_every_row_of_the_table(self):
        for before, typed, after, echo in CASES:
            with self.subTest(before=before, typed=typed):
                result, content, status, inode = self.run_in_folder(before, typed)
                self.assertEqual(result.stdout, PROMPT + text_out(echo))
                self.assertEqual(content, after)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)
                if before is None:
                    self.assertEqual(stat.S_IMODE(status.st_mode), CREATED_BITS)
                else:
                    self.assertEqual(status.st_ino, inode, "TEXT is the same file, not a new one")
                    self.assertEqual(stat.S_IMODE(status.st_mode), 0o640)

    def test_a_created_file_is_read_and_write_for_the_owner_whatever_the_umask(self):
        for umask in (0o000, 0o022, 0o077, 0o277, 0o777):
            with self.subTest(umask=oct(umask)):
                result, content, status, _ = self.run_in_folder(None, b"word\n", umask)
                self.assertEqual(result.stdout, PROMPT + b"word")
                self.assertEqual(stat.S_IMODE(status.st_mode), CREATED_BITS)
                self.assertTrue(stat.S_ISREG(status.st_mode))

    def test_runs_one_after_another_keep_the_older_bytes(self):
        with fresh_folder() as folder:
            for typed, echo in [(b"elephant\n", b"elephant"), (b"cat\n", b"catphant"),
                                (b"\n", b"catphant"), (b"ox\n", b"oxtphant")]:
                result = run(FILEECHO, typed, cwd=folder)
                self.assertEqual(result.stdout, PROMPT + text_out(echo))

    def test_a_large_file_is_echoed_whole(self):
        before = b"line of text\r\n" * 100000
        result, content, _, _ = self.run_in_folder(before, b"LINE\n")
        self.assertEqual(content, b"LINE" + before[4:])
        self.assertEqual(result.stdout,
                         PROMPT + text_out(b"LINE of text\n" + b"line of text\n" * 99999))


class Pipes(unittest.TestCase):
    def test_the_prompt_reaches_the_reader_before_the_program_waits(self):
        folder = self.enterContext(fresh_folder())
        session = self.enterContext(PipeSession(FILEECHO, folder))
        assert_waits_after(self, session, PROMPT)
        session.type(b"\n  \n")
        assert_waits_after(self, session, PROMPT)  # blank lines do not end the wait for a word
        self.assertFalse(os.path.exists(os.path.join(folder, "TEXT")))
        session.type(b"word\n")
        session.end_input()
        self.assertEqual(session.wait(), 0)
        self.assertEqual(session.screen, PROMPT + text_out(b"word"))


@dataclass
class Runner:
    """A user to run the program as: the test's own, or another one that root switches to."""
    name: str
    uid: int
    gid: int
    switch: object = None  # run in the child before the program starts

    def own(self, path):
        """Gives path (without following a link) to this user."""
        if (self.uid, self.gid) != (os.geteuid(), os.getegid()):
            os.lchown(path, self.uid, self.gid)


def runners():
    """The test's own user, and, when the test runs as root, an ordinary user besides."""
    found = [Runner("its own user", os.geteuid(), os.getegid())]
    if os.geteuid() == 0 and "a run as another user" not in SYSTEM.lacks:
        with contextlib.suppress(KeyError):
            nobody = pwd.getpwnam("nobody")

            def switch():
                os.setgroups([])
                os.setgid(nobody.pw_gid)
                os.setuid(nobody.pw_uid)
            found.append(Runner("an ordinary user", nobody.pw_uid, nobody.pw_gid, switch))
    return found


# How a refused TEXT is reported: what the file stream refuses (what is not an ordinary file,
# every link, a file without a right to write or with a second name, another user's file in a
# folder open to all) is the file stream's tables (platform/tests/fstream_test.cpp and the
# halves' own); here, what fileecho makes of a refusal, as its own user and as another.
def state_of(path):
    """What a path is and holds, without following a symbolic link."""
    status = os.lstat(path)
    if stat.S_ISLNK(status.st_mode):
        held = os.readlink(path)
    elif stat.S_ISDIR(status.st_mode):
        held = sorted(os.listdir(path))
    elif stat.S_ISREG(status.st_mode):
        with open(path, "rb") as file:
            held = file.read()
    else:
        held = None
    return status.st_ino, status.st_mode, held


class FileFaults(unittest.TestCase):
    """Each fault ends with the transcript up to that point, one line naming the file and the
    system's reason, status 1, and "TEXT" exactly as it was."""

    def test_a_refused_text_is_reported_and_left_as_it_was(self):
        for runner in runners():
            with self.subTest(run_as=runner.name), fresh_folder() as folder:
                runner.own(folder)
                text = os.path.join(folder, "TEXT")
                os.mkdir(text)
                runner.own(text)
                before = {name: state_of(os.path.join(folder, name))
                          for name in os.listdir(folder)}
                try:
                    result = subprocess.run([FILEECHO], cwd=folder, input=b"word\n",
                                            capture_output=True, preexec_fn=runner.switch,
                                            timeout=10)
                except (PermissionError, subprocess.SubprocessError) as error:
                    self.skipTest(f"cannot run the program as another user: {error}")
                self.assert_reported(result, system_reason("Is a directory").encode())
                after = {name: state_of(os.path.join(folder, name))
                         for name in os.listdir(folder)}
                self.assertEqual(after, before)

    def assert_reported(self, result, reason):
        self.assertEqual(result.stdout, PROMPT)
        self.assertEqual(result.stderr, text_out(b"fileecho: TEXT: " + reason + b"\n"))
        self.assertEqual(result.returncode, 1)

    @posix_only("a file size limit (RLIMIT_FSIZE) is POSIX's")
    def test_a_full_disk(self):
        # A limit on the size of files stands in for a full disk; with the signal that would
        # end the program ignored, the write fails with EFBIG.
        def two_bytes_at_most():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (2, resource.RLIM_INFINITY))
        with fresh_folder() as folder:
            process = subprocess.run([FILEECHO], cwd=folder, input=b"word\n",
                                     capture_output=True, preexec_fn=two_bytes_at_most,
                                     timeout=10)
            self.assert_reported(process, b"File too large")

    def test_standard_output_into_text_itself_is_refused(self):
        with fresh_folder() as folder:
            text = os.path.join(folder, "TEXT")
            with open(text, "wb") as file:
                file.write(b"old")
            with open(text, "ab") as output:
                process = subprocess.run([FILEECHO], cwd=folder, input=b"word\n",
                                         stdout=output, stderr=subprocess.PIPE, timeout=10)
            self.assertEqual(process.stderr,
                             text_out(b"fileecho: TEXT: input file is output file\n"))
            self.assertEqual(process.returncode, 1)
            with open(text, "rb") as file:
                self.assertEqual(file.read(), b"old" + PROMPT)


# LeakSanitizer, in a build that has it, cannot work under strace.
LEAK_CHECK_OFF = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"


@posix_only("strace makes a POSIX system call fail")
@unittest.skipIf(shutil.which("strace") is None, "needs strace to make the system fail")
class InjectedFaults(unittest.TestCase):
    """Failures that only a file system that misbehaves shows (a network file system that
    reports at close, a disk that fails a read), made by strace on TEXT's own calls."""

    def run_failing(self, call, typed, before=b"elephant", error="EIO"):
        with fresh_folder() as folder:
            text = os.path.join(folder, "TEXT")
            if before is not None:
                with open(text, "wb") as file:
                    file.write(before)
            # A call on a descriptor is matched by the file's whole path, an open by the name
            # that the program gives; strace notes on standard error how it reads that name.
            result = subprocess.run(
                ["strace", "-qq", "-o", "/dev/null", "-P", text, "-P", "TEXT",
                 "-e", f"trace={call}", "-e", f"inject={call}:error={error}", FILEECHO],
                cwd=folder, input=typed, capture_output=True, timeout=10,
                env=dict(os.environ, ASAN_OPTIONS=LEAK_CHECK_OFF))
            result.stderr = b"".join(line for line in result.stderr.splitlines(keepends=True)
                                     if not line.startswith(b"strace: "))
            if not os.path.exists(text):
                return result, None
            with open(text, "rb") as file:
                return result, file.read()

    def test_a_file_system_that_keeps_no_bits_still_gets_its_text(self):
        # A FAT-formatted stick refuses to change a new file's bits, some network file systems
        # do not implement it or do not support it: TEXT is kept as the file system makes it.
        for error in ["EPERM", "ENOSYS", "EOPNOTSUPP"]:
            with self.subTest(error=error):
                result, after = self.run_failing("fchmod", b"cat\n", before=None, error=error)
                self.assertEqual(result.stdout, PROMPT + b"cat")
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.returncode, 0)
                self.assertEqual(after, b"cat")

    def test_any_other_failure_to_set_the_bits_leaves_no_text(self):
        result, after = self.run_failing("fchmod", b"cat\n", before=None)
        self.assertEqual(result.stdout, PROMPT)
        self.assertEqual(result.stderr, b"fileecho: TEXT: Input/output error\n")
        self.assertEqual(result.returncode, 1)
        self.assertIsNone(after)

    def test_a_failed_close_is_reported_like_a_failed_write(self):
        result, after = self.run_failing("close", b"cat\n")
        self.assertEqual(result.stdout, PROMPT + b"catphant")
        self.assertEqual(result.stderr, b"fileecho: TEXT: Input/output error\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(after, b"catphant")

    def test_a_link_that_the_open_met_is_refused_as_one(self):
        # As when a link is put in TEXT's place for the open and taken away again at once.
        result, after = self.run_failing("openat", b"cat\n", error="ELOOP")
        self.assertEqual(result.stdout, PROMPT)
        self.assertEqual(result.stderr, b"fileecho: TEXT: Is a symbolic link\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(after, b"elephant")

    def test_a_failed_read_ends_the_echo_and_is_reported(self):
        result, after = self.run_failing("read", b"cat\n")
        self.assertEqual(result.stdout, PROMPT)
        self.assertEqual(result.stderr, b"fileecho: TEXT: Input/output error\n")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(after, b"catphant")


@posix_only("descriptor limits and leases are POSIX's")
class SharedResources(unittest.TestCase):
    def test_with_no_descriptor_to_spare_the_reason_is_that_and_no_text_is_left(self):
        # Three descriptors at most and standard output closed: TEXT could only take the place
        # of standard output, which it never does.
        if "ASAN_OPTIONS" in os.environ:
            self.skipTest("AddressSanitizer needs descriptors of its own")

        def three_descriptors_and_no_output():
            os.close(1)
            resource.setrlimit(resource.RLIMIT_NOFILE, (3, 3))
        with fresh_folder() as folder:
            result = subprocess.run([FILEECHO], cwd=folder, input=b"word\n",
                                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                    preexec_fn=three_descriptors_and_no_output, timeout=10)
            self.assertIn(b"fileecho: TEXT: Too many open files\n", result.stderr)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(os.listdir(folder), [])

    def test_a_lease_on_text_is_waited_for_until_its_holder_lets_go(self):
        # A file server holds a lease; the program's open waits as an ordinary open does.
        breaks = []
        previous = signal.signal(signal.SIGIO, lambda number, frame: breaks.append(number))
        self.addCleanup(signal.signal, signal.SIGIO, previous)
        with fresh_folder() as folder:
            text = os.path.join(folder, "TEXT")
            with open(text, "wb") as file:
                file.write(b"elephant")
            held = os.open(text, os.O_RDONLY)
            try:
                fcntl.fcntl(held, fcntl.F_SETLEASE, fcntl.F_RDLCK)
            except OSError as error:
                os.close(held)
                self.skipTest(f"no lease can be taken here: {error}")
            process = subprocess.Popen([FILEECHO], cwd=folder, stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            process.stdin.write(b"cat\n")
            process.stdin.close()
            process.stdin = None
            deadline = time.monotonic() + 5
            while not breaks and time.monotonic() < deadline:
                time.sleep(0.01)
            self.assertTrue(breaks, "the holder was not asked to let go")
            self.assertIsNone(process.poll(), "the program must wait for the lease")
            fcntl.fcntl(held, fcntl.F_SETLEASE, fcntl.F_UNLCK)
            os.close(held)
            out, err = process.communicate(timeout=10)
            self.assertEqual((out, err, process.returncode), (PROMPT + b"catphant", b"", 0))


@posix_only("a non-blocking pipe is a POSIX descriptor's state")
class NonBlockingOutput(unittest.TestCase):
    def test_a_non_blocking_standard_output_gets_the_whole_echo(self):
        # Another program may leave a shared pipe non-blocking; a reader slower than the echo
        # then fills it, and the program waits for room instead of failing.
        before = b"x" * (1 << 20)
        with fresh_folder() as folder:
            with open(os.path.join(folder, "TEXT"), "wb") as file:
                file.write(before)
            read_end, write_end = os.pipe()
            os.set_blocking(write_end, False)
            process = subprocess.Popen([FILEECHO], cwd=folder, stdin=subprocess.PIPE,
                                       stdout=write_end, stderr=subprocess.PIPE)
            os.close(write_end)
            process.stdin.write(b"y\n")
            process.stdin.close()
            time.sleep(0.3)
            with os.fdopen(read_end, "rb") as output:
                echoed = output.read()
            self.assertEqual(process.wait(timeout=10), 0)
            self.assertEqual(process.stderr.read(), b"")
            self.assertEqual(echoed, PROMPT + b"y" + before[1:])


class OutputFaults(unittest.TestCase):
    def test_with_standard_output_closed_the_file_gets_only_the_word(self):
        with fresh_folder() as folder:
            text = os.path.join(folder, "TEXT")
            with open(text, "wb") as file:
                file.write(b"elephant")
            result = run(FILEECHO, b"cat\n", cwd=folder, stdout=CLOSED)
            words = system_reason("Bad file descriptor").encode()
            self.assertEqual(result.stderr, text_out(b"fileecho: write error: " + words + b"\n"))
            self.assertEqual(result.returncode, 1)
            with open(text, "rb") as file:
                self.assertEqual(file.read(), b"catphant")

    def test_a_full_standard_output_is_reported_and_the_file_still_written(self):
        with fresh_folder() as folder:
            result = run(FILEECHO, b"cat\n", cwd=folder, stdout="/dev/full")
            words = system_reason("No space left on device").encode()
            self.assertEqual(result.stderr, text_out(b"fileecho: write error: " + words + b"\n"))
            self.assertEqual(result.returncode, 1)
            with open(os.path.join(folder, "TEXT"), "rb") as file:
                self.assertEqual(file.read(), b"cat")


if __name__ == "__main__":
    unittest.main()
