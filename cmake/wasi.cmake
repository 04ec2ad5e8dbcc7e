# The WASI build (wasm32-wasip1): Debian's clang 22 against the WASI sysroot that the page's
# own compiler package (@yowasp/clang) ships, so that the platform's library is built with the
# headers and the C and C++ libraries that the page later compiles a learner's program with.
# WASI_SYSROOT names that sysroot: the package's resources unpacked (web/ does so); WASI_RUNTIME
# the C++ runtime with WebAssembly exceptions (web/runtime/) that the platform's programs link.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WASI_SYSROOT WASI_RUNTIME)
if(NOT WASI_SYSROOT)
    message(FATAL_ERROR "WASI_SYSROOT: the WASI sysroot to build against (@yowasp/clang's)")
endif()

set(wasi_triple wasm32-wasip1)
set(CMAKE_C_COMPILER clang-22)
set(CMAKE_CXX_COMPILER clang++-22)
set(CMAKE_C_COMPILER_TARGET ${wasi_triple})
set(CMAKE_CXX_COMPILER_TARGET ${wasi_triple})
set(CMAKE_ASM_COMPILER_TARGET ${wasi_triple})
set(CMAKE_SYSROOT ${WASI_SYSROOT})
find_program(CMAKE_AR NAMES llvm-ar-22 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-22 REQUIRED)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
