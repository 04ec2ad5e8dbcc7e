"""The facts of POSIX for the end-to-end tests (testing/system_facts.py): POSIX's own, every
one the default."""

from system_facts import System


def facts(launcher):
    return System("posix")
