# The platform's own tests on Windows.
target_link_libraries(fstream_test PRIVATE advapi32)  # the access list of a created file
# The console read of the Windows half, judged on simulated results.
target_include_directories(textbuf_test PRIVATE ${PLATFORM_HALF_DIR})

# The key wait on a Windows console, where a terminal can run one (wine on a pseudo-terminal):
# the probe tells the console's mode and input after the wait.
if(DEMO_RUNS_PROGRAMS)
    add_probe_test(test_console_windows console_probe console_probe_windows.cpp)
endif()

# A system message in the user's language, on a console and to a pipe.
if(DEMO_RUNS_PROGRAMS)
    add_probe_test(test_messages_windows message_probe message_probe.cpp)
endif()
