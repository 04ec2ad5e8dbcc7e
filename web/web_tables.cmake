# The shared rules' tables and the fuzz targets' seed inputs on the browser's half, beside the
# site: a build of them alone with this build's emscripten and GoogleTest built from its source,
# each program run under node (platform/src/web/testing/), from the test platform.web_tables
# (platform/src/web/tests/tests.cmake).
include(ExternalProject)
set(WEB_TABLES ${CMAKE_BINARY_DIR}/web-tables)
ExternalProject_Add(web_tables
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${WEB_TABLES}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DPLATFORM_SYSTEM=web
               -DCMAKE_BUILD_TYPE=Release -DDEMOS_TESTS=ON -DDEMOS_GTEST_SOURCE=/usr/src/googletest
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${WEB_TABLES} --target platform_tables
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
