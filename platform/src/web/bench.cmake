# The browser build's benchmarks (bench/): the target bench checks each page's size and the time
# to its first output (bench/web_pages.mjs).
add_custom_target(bench
    COMMAND ${CMAKE_COMMAND} -E env "DEMO_NODE_MODULES=${CMAKE_BINARY_DIR}/npm/node_modules"
            "DEMO_SITE=${DEMO_SITE}" ${NODE_EXECUTABLE} ${CMAKE_SOURCE_DIR}/bench/web_pages.mjs
    DEPENDS site
    USES_TERMINAL)
