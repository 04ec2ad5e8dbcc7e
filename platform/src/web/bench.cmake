# The browser build's benchmarks (bench/): the target bench checks each page's size and the time
# to its first output (bench/web_pages.mjs), the edit page's budgets (bench/web_edit.mjs), and
# the edited program's files (bench/web_files.mjs).
set(bench_environment "DEMO_NODE_MODULES=${CMAKE_BINARY_DIR}/npm/node_modules"
                      "DEMO_SITE=${DEMO_SITE}")
add_custom_target(bench
    COMMAND ${CMAKE_COMMAND} -E env ${bench_environment} ${NODE_EXECUTABLE}
            ${CMAKE_SOURCE_DIR}/bench/web_pages.mjs
    COMMAND ${CMAKE_COMMAND} -E env ${bench_environment} ${NODE_EXECUTABLE}
            ${CMAKE_SOURCE_DIR}/bench/web_edit.mjs
    COMMAND ${CMAKE_COMMAND} -E env ${bench_environment} ${NODE_EXECUTABLE}
            ${CMAKE_SOURCE_DIR}/bench/web_files.mjs
    DEPENDS site
    USES_TERMINAL)
