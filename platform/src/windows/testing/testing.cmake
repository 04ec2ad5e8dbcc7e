# How the tests run on Windows. Built on Windows itself, the table tests run; the end-to-end
# tests drive POSIX pipes and pseudo-terminals, so they run only in a build made on Linux,
# under wine, in a prefix of the build's own (wine-run.sh), with one wine server kept for
# the whole test run (the fixture wine).
if(NOT CMAKE_CROSSCOMPILING)
    return()
endif()
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --prefix
                                      ${CMAKE_BINARY_DIR}/wine)
endif()
set(DEMO_RUNS_PROGRAMS ON)
demo_shell_words(launcher ${CMAKE_CROSSCOMPILING_EMULATOR})
list(APPEND DEMO_TEST_ENVIRONMENT "DEMO_LAUNCHER=${launcher}")
set(DEMO_TEST_FIXTURES wine)
# Two wine consoles on terminals at once now and then lose a typed key: one at a time.
set(DEMO_TERMINAL_TEST_PROPERTIES RESOURCE_LOCK wine_console)

# The prefix is made by the build, before anything runs a test program.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/wine/system.reg
                   COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --init
                   COMMENT "Making the wine prefix for the tests")
add_custom_target(wine_prefix ALL DEPENDS ${CMAKE_BINARY_DIR}/wine/system.reg)
add_test(NAME wine.start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start)
add_test(NAME wine.stop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120
                     FIXTURES_REQUIRED wine.build)
demo_build_targets(wine wine_prefix)
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
