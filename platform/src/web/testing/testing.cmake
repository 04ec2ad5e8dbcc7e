# How the tests run in a browser's half. The pages' own tests (web/tests/) run in the site's
# build, which needs no DEMOS_TESTS. A build with DEMOS_TESTS is one of the shared rules' tables
# and the fuzz targets' seed inputs alone, which the site's build makes beside it
# (web/wasi_build.cmake): each program runs under node, on the machine's own files (NODERAWFS),
# with a terminal that writes to node's standard output (tests/node_terminal.js).
find_program(NODE_EXECUTABLE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_EXECUTABLE})
set(DEMO_FUZZ_REPLAYS ON)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
