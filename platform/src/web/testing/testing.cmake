# The native test suites run the programs on a system's own descriptors, terminals and files;
# in a browser the tests are the pages' own (web/tests/), which need no DEMOS_TESTS.
message(FATAL_ERROR "The browser build has no native test suite: configure it with "
                    "DEMOS_TESTS=OFF, as the web preset does; ctest runs its browser tests.")
