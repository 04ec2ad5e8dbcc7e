# How the tests are registered: what they need, their labels, and the build fixtures that keep
# every executable they run up to date.

# demo_test_tools_missing(<names> <packages>): what the tests need and this machine lacks, as
# names for a message and the Debian packages that bring them; both empty when nothing lacks.
function(demo_test_tools_missing names_variable packages_variable)
    set(names "")
    set(packages "")
    if(DEMOS_GTEST_SOURCE)
        if(NOT EXISTS ${DEMOS_GTEST_SOURCE}/CMakeLists.txt)
            list(APPEND names "GoogleTest's source")
            list(APPEND packages googletest)
        endif()
    else()
        find_package(GTest QUIET)
        if(NOT GTest_FOUND)
            list(APPEND names GoogleTest)
            list(APPEND packages libgtest-dev)
        endif()
    endif()
    find_package(Python3 QUIET COMPONENTS Interpreter)
    if(NOT Python3_FOUND)
        list(APPEND names "Python 3")
        list(APPEND packages python3)
    endif()
    list(JOIN names " and " names)
    list(JOIN packages " " packages)
    set(${names_variable} "${names}" PARENT_SCOPE)
    set(${packages_variable} "${packages}" PARENT_SCOPE)
endfunction()

# demo_shell_words(<variable> <word>...): the words as one command line, each quoted as a shell
# quotes it, so that a path with spaces stays one word where the tests split the line (shlex).
function(demo_shell_words variable)
    set(words "")
    foreach(word IN LISTS ARGN)
        string(REPLACE "'" "'\\''" word "${word}")
        list(APPEND words "'${word}'")
    endforeach()
    list(JOIN words " " line)
    set(${variable} "${line}" PARENT_SCOPE)
endfunction()

# Every test carries a label: a program's tests the program's name, so that `ctest -L <program>`
# runs them all; the platform's own tests the label platform; the install check install.
#
# A test never runs a stale or missing executable: each label has a build fixture, the test
# <label>.build, which brings every executable of that label's tests up to date before the
# first of them starts. So `ctest -L strjoin` after a change to string.h rebuilds string_test
# too, and builds it in a tree where it was never built. A fixture rather than a build at the
# start of every ctest run: only the selected labels are built, and a failed build is reported
# as that label's failed test, its compiler messages with it, while the label's other tests are
# not run. One build runs at a time: two in one build folder would race for the same files.

# demo_build_targets(<label> <target>...): the tests of <label> run these targets.
function(demo_build_targets label)
    set_property(GLOBAL APPEND PROPERTY DEMO_TEST_LABELS ${label})
    set_property(GLOBAL APPEND PROPERTY DEMO_BUILD_TARGETS_${label} ${ARGN})
endfunction()

# demo_tests(<label> TARGETS <target>... TESTS <test>...): labels the tests and has them run
# after their label's build fixture, which builds the targets, and after the fixtures that the
# half's testing.cmake names (DEMO_TEST_FIXTURES: an emulator's server started once).
function(demo_tests label)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "TARGETS;TESTS")
    demo_build_targets(${label} ${arg_TARGETS})
    set_property(TEST ${arg_TESTS} APPEND PROPERTY LABELS ${label})
    set_property(TEST ${arg_TESTS} APPEND PROPERTY FIXTURES_REQUIRED ${label}.build
                                                                       ${DEMO_TEST_FIXTURES})
endfunction()

# add_build_fixtures(): the test <label>.build of every label, once all tests are known.
function(add_build_fixtures)
    get_property(labels GLOBAL PROPERTY DEMO_TEST_LABELS)
    list(REMOVE_DUPLICATES labels)
    foreach(label IN LISTS labels)
        get_property(targets GLOBAL PROPERTY DEMO_BUILD_TARGETS_${label})
        list(REMOVE_DUPLICATES targets)
        add_test(NAME ${label}.build
                 COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --config $<CONFIG>
                         --target ${targets})
        set_tests_properties(${label}.build PROPERTIES LABELS ${label}
                             FIXTURES_SETUP ${label}.build RESOURCE_LOCK build)
    endforeach()
endfunction()

# add_gtest_cases(<label> <target> <prefix>): one test for each test case of the GoogleTest
# program <target>, named <prefix><Suite>.<Case>, by CMake's GoogleTest module. The cases are
# read from its sources when the build is configured (gtest_add_tests), not listed by running
# the program (gtest_discover_tests): so they are known before the program is built, and its
# label's build fixture builds it before any of them runs; a change to those sources configures
# the build again at its next run. A case that the program does not have (a name the reading got
# wrong, a TEST in a comment) fails: it would run nothing.
include(GoogleTest)
function(add_gtest_cases label target prefix)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)  # where the relative ones are
    list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
    gtest_add_tests(TARGET ${target} SOURCES ${sources} TEST_PREFIX ${prefix} TEST_LIST tests)
    if(NOT tests)
        message(FATAL_ERROR "${target}: no test case found in its sources")
    endif()
    set_tests_properties(${tests} PROPERTIES FAIL_REGULAR_EXPRESSION "\\] 0 tests from 0 test")
    demo_tests(${label} TARGETS ${target} TESTS ${tests})
endfunction()
