# The browser build: Debian's emscripten, with the programs' JavaScript and WebAssembly laid out
# as a static site (web/).
#
# em++ runs its JavaScript optimiser with the machine's node, which finds Debian's own node
# modules (acorn) only through NODE_PATH when it is not Debian's node: set for the
# configuration's test builds here, and for every compile and link of the build through the
# launchers.
set(DEMOS_NODE_PATH /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    string(PREPEND DEMOS_NODE_PATH "$ENV{NODE_PATH}:")
endif()
set(ENV{NODE_PATH} "${DEMOS_NODE_PATH}")

find_file(DEMOS_EMSCRIPTEN_TOOLCHAIN Emscripten.cmake REQUIRED
          PATHS /usr/share/emscripten/cmake/Modules/Platform
                $ENV{EMSCRIPTEN}/cmake/Modules/Platform
          NO_DEFAULT_PATH)
include(${DEMOS_EMSCRIPTEN_TOOLCHAIN})

foreach(step IN ITEMS C_COMPILER CXX_COMPILER C_LINKER CXX_LINKER)
    set(CMAKE_${step}_LAUNCHER ${CMAKE_COMMAND} -E env "NODE_PATH=${DEMOS_NODE_PATH}")
endforeach()
