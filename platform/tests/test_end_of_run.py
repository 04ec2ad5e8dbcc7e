"""The ends of a run: text that a static object's constructor prints before main, and text that
destructors print after it, reaches standard output in order, whatever order the program's files
were linked in; a failed write of it, to a full device or a closed standard output, is reported in
one line that names the program and the system's reason, with status 1, also when the device takes
nothing at all."""

import os
import unittest

from demo_testing import CLOSED, SYSTEM, launchable, reason, run, text_out

BUILT = [os.environ["GLOBAL_LINKED_FIRST"], os.environ["GLOBAL_LINKED_LAST"]]
PROGRAMS = [launchable(path) for path in BUILT]


def name_of(path):
    """The program's name, as its messages give it."""
    name = os.path.basename(path)
    if SYSTEM.program_suffix and name.endswith(SYSTEM.program_suffix):
        name = name[:-len(SYSTEM.program_suffix)]
    return name.encode()


class DestructorOutput(unittest.TestCase):
    def test_piped_output_holds_the_text_of_every_static_object_in_order(self):
        for built, path in zip(BUILT, PROGRAMS):
            with self.subTest(program=name_of(built)):
                result = run(path)
                self.assertEqual(result.stdout, text_out(b"global made\nmain returns\n"
                                                         b"local static destroyed\n"
                                                         b"global destroyed\n"))
                self.assertEqual(result.returncode, 0)

    def test_a_failed_write_of_that_text_is_reported(self):
        for output, words in [("/dev/full", "No space left on device"),
                              (CLOSED, "Bad file descriptor")]:
            for built, path in zip(BUILT, PROGRAMS):
                with self.subTest(output=str(output), program=name_of(built)):
                    result = run(path, stdout=output)
                    self.assertEqual(result.stderr, text_out(
                        name_of(built) + b": write error: " + reason(words).encode() + b"\n"))
                    self.assertEqual(result.returncode, 1)


@unittest.skipUnless(os.environ.get("ZERO_WRITE"), "needs a preloadable library")
class WriteThatTakesNothing(unittest.TestCase):
    def test_a_write_that_takes_nothing_is_a_full_device_not_an_endless_loop(self):
        # LD_PRELOAD splits its list at spaces as well as colons: the library is named, and
        # found in its folder, whatever that folder's path holds.
        folder, name = os.path.split(os.environ["ZERO_WRITE"])
        env = dict(os.environ, LD_PRELOAD=name, LD_LIBRARY_PATH=folder,
                   ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
        result = run(PROGRAMS[0], env=env, timeout=5)
        name = name_of(BUILT[0])
        self.assertEqual(result.stderr, name + b": write error: No space left on device\n")
        self.assertEqual(result.returncode, 1)


if __name__ == "__main__":
    unittest.main()
