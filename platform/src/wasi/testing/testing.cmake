# How the tests run on WASI: the shared rules' tables and the fuzz targets' seed inputs, each
# test program under node's WASI (run_table.mjs). The end-to-end tests drive pipes and
# pseudo-terminals, which a WASI host does not give: the web build compares the programs'
# transcripts under node with the POSIX build's instead (../tests/tests.cmake), and it makes this
# build of the tables too (web/wasi_build.cmake).
find_program(NODE_EXECUTABLE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_table.mjs)
set(DEMO_FUZZ_REPLAYS ON)

# GoogleTest built from its source for WASI: without exceptions, so that it builds whether or not
# the half's C++ runtime unwinds (the tables' own throws are the half's); without threads, which
# a WASI program does not start; and without redirecting its standard streams, which needs dup.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(DEMO_GTEST_FLAGS -fno-exceptions)
set(DEMO_GTEST_DEFINITIONS GTEST_HAS_EXCEPTIONS=0 GTEST_HAS_STREAM_REDIRECTION=0)
# A WASI program's main(argc, argv) is the symbol __main_argc_argv, which the C library's call of
# main refers to only weakly: named here, so that the linker takes it from GoogleTest's archive.
set(DEMO_GTEST_MAIN_LINK_OPTIONS -Wl,--undefined=__main_argc_argv)

# formatted_output takes standard C++'s text as the one to match, and the WASI C library writes
# a subnormal's %a normalized (0x1p-1074) where glibc and the platform write
# 0x0.0000000000001p-1022, both exact.
set(DEMO_FUZZ_REPLAYS_LEFT_OUT formatted_output)
