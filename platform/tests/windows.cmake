# The platform's own tests on Windows.
target_link_libraries(fstream_test PRIVATE advapi32)  # the access list of a created file
# The console read of the Windows half, judged on simulated results.
target_include_directories(textbuf_test PRIVATE ${PLATFORM_HALF_DIR})

# The key wait on a Windows console, where a terminal can run one (wine on a pseudo-terminal):
# the probe tells the console's mode and input after the wait.
if(DEMO_RUNS_PROGRAMS)
    add_executable(console_probe console_probe_windows.cpp)
    target_link_libraries(console_probe PRIVATE platform::platform demos_warnings)
    add_test(NAME platform.test_console_windows
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/test_console_windows.py
                     $<TARGET_FILE:console_probe> -v)
    set_tests_properties(platform.test_console_windows PROPERTIES
        ENVIRONMENT "PYTHONPATH=${DEMO_TESTING_DIR};${DEMO_TEST_ENVIRONMENT}"
        TIMEOUT 300 ${DEMO_TERMINAL_TEST_PROPERTIES})
    demo_tests(platform TARGETS console_probe TESTS platform.test_console_windows)
endif()

# A system message in the user's language, on a console and to a pipe.
if(DEMO_RUNS_PROGRAMS)
    add_executable(message_probe message_probe.cpp)
    target_link_libraries(message_probe PRIVATE platform::platform demos_warnings)
    add_test(NAME platform.test_messages_windows
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/test_messages_windows.py
                     $<TARGET_FILE:message_probe> -v)
    set_tests_properties(platform.test_messages_windows PROPERTIES
        ENVIRONMENT "PYTHONPATH=${DEMO_TESTING_DIR};${DEMO_TEST_ENVIRONMENT}"
        TIMEOUT 300 ${DEMO_TERMINAL_TEST_PROPERTIES})
    demo_tests(platform TARGETS message_probe TESTS platform.test_messages_windows)
endif()
