# The browser build's benchmarks (bench/): the target bench checks each page's size and the time
# to its first output (bench/web_pages.mjs), the edit page's budgets (bench/web_edit.mjs), the
# edited program's files (bench/web_files.mjs), the step variant's cost a character
# (bench/wasi_steps.mjs, on the WASI platform that web/wasi_build.cmake installs), and what the
# streams beside the terminal cost a run (bench/web_streams.mjs).
set(bench_environment "DEMO_NODE_MODULES=${CMAKE_BINARY_DIR}/npm/node_modules"
                      "DEMO_SITE=${DEMO_SITE}" "DEMO_CLANG=${CLANG_22}"
                      "DEMO_WASI_SYSROOT=${WASI_SYSROOT}"
                      "DEMO_WASI_PLATFORM=${WASI_PLATFORM_PREFIX}")
add_custom_target(bench
    COMMAND ${CMAKE_COMMAND} -E env ${bench_environment} ${NODE_EXECUTABLE}
            ${CMAKE_SOURCE_DIR}/bench/web_pages.mjs
    COMMAND ${CMAKE_COMMAND} -E env ${bench_environment} ${NODE_EXECUTABLE}
            ${CMAKE_SOURCE_DIR}/bench/web_edit.mjs
    COMMAND ${CMAKE_COMMAND} -E env ${bench_environment} ${NODE_EXECUTABLE}
            ${CMAKE_SOURCE_DIR}/bench/web_files.mjs
    COMMAND ${CMAKE_COMMAND} -E env ${bench_environment} ${NODE_EXECUTABLE}
            ${CMAKE_SOURCE_DIR}/bench/wasi_steps.mjs
    COMMAND ${CMAKE_COMMAND} -E env ${bench_environment} ${NODE_EXECUTABLE}
            ${CMAKE_SOURCE_DIR}/bench/web_streams.mjs
    DEPENDS site
    USES_TERMINAL)
