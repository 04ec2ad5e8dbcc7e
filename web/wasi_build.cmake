# The WASI build beside the browser build: the platform on its WASI half and the five programs,
# made with Debian's clang against the sysroot of the page's compiler package (cmake/wasi.cmake),
# and, to test it against, the programs on the POSIX half, made with the machine's compiler.
# The page that compiles a learner's change takes the WASI platform's headers and library from
# WASI_PLATFORM_PREFIX (its development component, installed).
include(ExternalProject)

find_program(CLANG_22 clang++-22)
find_program(WASM_LD_22 wasm-ld-22)
find_program(LLVM_AR_22 llvm-ar-22)
if(NOT CLANG_22 OR NOT WASM_LD_22 OR NOT LLVM_AR_22)
    message(FATAL_ERROR "The WASI build needs Debian's clang-22, lld-22 and llvm-22 "
                        "(apt-get install clang-22 lld-22 llvm-22 libclang-rt-22-dev-wasm32)")
endif()

# The compiler package's resources: the clang headers it compiles with and its WASI sysroot
# (wasi-libc, libc++, libc++abi), as one tar. Its C++ libraries have no exceptions: the programs
# link the runtime built beside it (runtime/runtime.cmake).
set(WASI_RESOURCES ${node_modules}/@yowasp/clang/gen/llvm-resources.tar)
set(WASI_SYSROOT ${CMAKE_BINARY_DIR}/wasi-sysroot CACHE INTERNAL "")
add_custom_command(
    OUTPUT ${WASI_SYSROOT}/.unpacked
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${WASI_SYSROOT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WASI_SYSROOT}
    COMMAND ${CMAKE_COMMAND} -E chdir ${WASI_SYSROOT} ${CMAKE_COMMAND} -E tar xf ${WASI_RESOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch ${WASI_SYSROOT}/.unpacked
    DEPENDS ${node_modules}/.package-lock.json
    COMMENT "Unpacking the WASI sysroot of the page's compiler")
add_custom_target(wasi_sysroot DEPENDS ${WASI_SYSROOT}/.unpacked)

include(runtime/runtime.cmake)

# What every build for WASI beside this one is configured with: the toolchain, the compiler
# package's sysroot and the runtime with exceptions.
set(WASI_TOOLCHAIN_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/wasi.cmake
                        -DWASI_SYSROOT=${WASI_SYSROOT} -DWASI_RUNTIME=${WASI_RUNTIME})
set(WASI_BUILD ${CMAKE_BINARY_DIR}/wasi)
set(WASI_PLATFORM_PREFIX ${CMAKE_BINARY_DIR}/wasi-platform CACHE INTERNAL "")
# The platform's library and the C++ runtime installed beside it, which the page links.
set(WASI_PLATFORM_LIBRARIES ${WASI_PLATFORM_PREFIX}/lib/libconsole_platform.a
                            ${WASI_PLATFORM_PREFIX}/lib/libconsole_platform_steps.a
                            ${WASI_PLATFORM_PREFIX}/lib/libc++.a
                            ${WASI_PLATFORM_PREFIX}/lib/libc++abi.a
                            ${WASI_PLATFORM_PREFIX}/lib/libunwind.a)
ExternalProject_Add(wasi_build
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${WASI_BUILD}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS ${WASI_TOOLCHAIN_ARGS}
               -DCMAKE_BUILD_TYPE=MinSizeRel -DDEMOS_TESTS=OFF
               -DCMAKE_INSTALL_PREFIX=${WASI_PLATFORM_PREFIX}
    # Installed by the build step itself, which names the library as what it makes: a library
    # installed by a later step leaves the site behind it until the next build.
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${WASI_BUILD}
    COMMAND ${CMAKE_COMMAND} --install ${WASI_BUILD} --component development
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${WASI_PLATFORM_LIBRARIES}
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON
    DEPENDS wasi_sysroot wasi_runtime)

# The shared rules' tables and the fuzz targets' seed inputs on the WASI half, with GoogleTest
# built from its source for WASI; their tests run each program under node's WASI
# (platform/src/wasi/testing/), from the test platform.wasi_tables (platform/src/wasi/tests/).
set(WASI_TABLES ${CMAKE_BINARY_DIR}/wasi-tables)
ExternalProject_Add(wasi_tables
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${WASI_TABLES}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS ${WASI_TOOLCHAIN_ARGS}
               -DCMAKE_BUILD_TYPE=Release -DDEMOS_TESTS=ON -DDEMOS_GTEST_SOURCE=/usr/src/googletest
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${WASI_TABLES} --target platform_tables
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON
    DEPENDS wasi_sysroot wasi_runtime)

set(NATIVE_BUILD ${CMAKE_BINARY_DIR}/native)
ExternalProject_Add(native_build
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${NATIVE_BUILD}
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DDEMOS_TESTS=OFF
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON)
