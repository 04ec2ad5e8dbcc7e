# The WASI half's tests, registered by the web build, which makes the WASI build, a POSIX build
# of the programs beside it and a WASI build of the tables (web/wasi_build.cmake): every
# program under node's WASI writes the POSIX build's transcripts, and every table passes.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME platform.wasi_transcripts
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_transcripts.py
                 ${NATIVE_BUILD} ${WASI_BUILD} ${NODE_EXECUTABLE} -v)
set_tests_properties(platform.wasi_transcripts PROPERTIES LABELS "platform;wasi" TIMEOUT 300)

# The shared rules' tables and the fuzz targets' seed inputs, built for WASI (WASI_TABLES), each
# case under node's WASI.
add_test(NAME platform.wasi_tables
         COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WASI_TABLES} -R "^platform\\.([A-Z]|fuzz\\.)"
                 --fixture-exclude-any ".*" --output-on-failure --no-tests=error -j 2)
set_tests_properties(platform.wasi_tables PROPERTIES LABELS "platform;wasi" TIMEOUT 600)

# The step variant: snippets compiled as the page's step mode compiles a program and linked with
# the installed step library, on the page's WASI host under node, which records each report.
add_test(NAME platform.wasi_stream_steps
         COMMAND ${NODE_EXECUTABLE} --test ${CMAKE_CURRENT_LIST_DIR}/stream_steps.test.mjs)
set(stream_steps_environment
    "DEMO_CLANG=${CLANG_22}"
    "DEMO_WASI_SYSROOT=${WASI_SYSROOT}"
    "DEMO_WASI_PLATFORM=${WASI_PLATFORM_PREFIX}"
    "DEMO_NODE_MODULES=${CMAKE_BINARY_DIR}/npm/node_modules")
set_tests_properties(platform.wasi_stream_steps PROPERTIES LABELS "platform;wasi"
                     ENVIRONMENT "${stream_steps_environment}")
