# How the tests run on POSIX: every kind of test runs the built programs directly.
set(DEMO_RUNS_PROGRAMS ON)
set(DEMO_GUIDE_SESSIONS ON)
set(DEMO_FUZZ_REPLAYS ON)
