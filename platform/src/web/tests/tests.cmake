# The browser's half's tables, registered by the web build, which makes a build of them beside
# the site (web/web_tables.cmake): every case of the shared rules' tables and every fuzz target's
# seed input, under node.
add_test(NAME platform.web_tables
         COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WEB_TABLES} -R "^platform\\.([A-Z]|fuzz\\.)"
                 --fixture-exclude-any ".*" --output-on-failure --no-tests=error -j 2)
set_tests_properties(platform.web_tables PROPERTIES LABELS "platform;web" TIMEOUT 600)
