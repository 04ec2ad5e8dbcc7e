# The platform's own tests on POSIX.

# An end of input that is followed by more input, as a terminal gives it: a socket pair.
add_platform_test(end_of_input_test end_of_input_test.cpp)

# The end-of-run check comes after every destructor of a program's own, however it is linked;
# and a write that takes nothing ends it as a full device.
add_executable(global_linked_first lifetime/global.cpp lifetime/main.cpp)
add_executable(global_linked_last lifetime/main.cpp lifetime/global.cpp)
foreach(program global_linked_first global_linked_last)
    target_link_libraries(${program} PRIVATE platform::platform demos_warnings)
endforeach()
add_test(NAME platform.end_of_run
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/test_end_of_run.py -v)
set(end_of_run_environment
    "PYTHONPATH=${DEMO_TESTING_DIR}"
    "GLOBAL_LINKED_FIRST=$<TARGET_FILE:global_linked_first>"
    "GLOBAL_LINKED_LAST=$<TARGET_FILE:global_linked_last>")
if(NOT APPLE)  # a preloaded library, as the dynamic linkers of Linux and the BSDs take it
    add_library(zero_write MODULE lifetime/zero_write.c)
    target_link_libraries(zero_write PRIVATE ${CMAKE_DL_LIBS})
    list(APPEND end_of_run_environment "ZERO_WRITE=$<TARGET_FILE:zero_write>")
    demo_build_targets(platform zero_write)
endif()
set_tests_properties(platform.end_of_run PROPERTIES ENVIRONMENT "${end_of_run_environment}")
demo_tests(platform TARGETS global_linked_first global_linked_last TESTS platform.end_of_run)

# The key wait on a pseudo-terminal: the probe says when the wait begins and ends.
add_probe_test(test_console_posix console_probe console_probe_posix.cpp)
