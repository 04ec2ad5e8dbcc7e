# The native test suites run the programs on a system's own descriptors, terminals and files;
# the WASI build is tested from the web build, which runs its programs under node's WASI beside
# the POSIX build's (platform/src/wasi/tests/).
message(FATAL_ERROR "The WASI build has no native test suite: configure it with "
                    "DEMOS_TESTS=OFF; the web build runs its tests.")
