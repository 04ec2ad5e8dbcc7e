# The C++ runtime of the page's programs, one that unwinds: libunwind, libc++abi and libc++ for
# wasm32-wasip1 with WebAssembly exceptions (-fwasm-exceptions), built by Debian's clang 22
# against the page compiler's sysroot (cmake/wasi.cmake) from Debian's llvm-toolchain-22 source
# package. The source is fetched and unpacked once into the build folder (fetch_llvm_source.sh)
# and kept for later builds; only the three static libraries are built. The page compiler's own
# libc++ has no exceptions; its headers stay, and the libraries built here are configured to
# match them (install_runtime.cmake checks that).
#
# WASI_RUNTIME names the result: lib/ with libc++.a, libc++abi.a and libunwind.a, the last also
# holding the tag that every C++ throw and catch names (__cpp_exception, compiler-rt's).
set(LLVM_SOURCE ${CMAKE_BINARY_DIR}/llvm-source)
set(WASI_RUNTIME ${CMAKE_BINARY_DIR}/wasi-runtime)
set(wasi_runtime_build ${CMAKE_BINARY_DIR}/wasi-runtime-build)

# A WebAssembly exception is the standard C++ one: one pass, no foreign exceptions.
set(runtime_flags "-fwasm-exceptions")
# WASI has no copy_file_range; libc++'s file system library calls it with musl.
set(runtime_cxx_flags
    "${runtime_flags} -include ${CMAKE_CURRENT_LIST_DIR}/no_copy_file_range.h")

ExternalProject_Add(wasi_runtime
    SOURCE_DIR ${LLVM_SOURCE}
    SOURCE_SUBDIR runtimes
    BINARY_DIR ${wasi_runtime_build}
    DOWNLOAD_COMMAND ${CMAKE_CURRENT_LIST_DIR}/fetch_llvm_source.sh ${LLVM_SOURCE}
                     ${WASI_SYSROOT}/include/c++/v1/__config
    UPDATE_COMMAND ""
    CMAKE_GENERATOR Ninja
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/wasi.cmake
        -DWASI_SYSROOT=${WASI_SYSROOT}
        -DCMAKE_BUILD_TYPE=MinSizeRel
        -DCMAKE_C_FLAGS=${runtime_flags}
        -DCMAKE_CXX_FLAGS=${runtime_cxx_flags}
        # No program can run during the configuration: the libraries are not there yet.
        -DCMAKE_C_COMPILER_WORKS=ON
        -DCMAKE_CXX_COMPILER_WORKS=ON
        -DLLVM_COMPILER_CHECKED=ON
        -DLLVM_ENABLE_RUNTIMES=libunwind$<SEMICOLON>libcxxabi$<SEMICOLON>libcxx
        -DLLVM_INCLUDE_TESTS=OFF
        -DLLVM_INCLUDE_DOCS=OFF
        -DUNIX=ON
        -DLIBUNWIND_ENABLE_SHARED=OFF
        -DLIBUNWIND_ENABLE_THREADS=ON
        -DLIBUNWIND_ENABLE_ASSERTIONS=OFF
        -DLIBUNWIND_HIDE_SYMBOLS=ON
        -DLIBUNWIND_USE_COMPILER_RT=ON
        -DLIBUNWIND_INCLUDE_TESTS=OFF
        -DLIBCXXABI_ENABLE_SHARED=OFF
        -DLIBCXXABI_ENABLE_EXCEPTIONS=ON
        -DLIBCXXABI_ENABLE_THREADS=ON
        -DLIBCXXABI_HAS_PTHREAD_API=OFF
        -DLIBCXXABI_USE_LLVM_UNWINDER=ON
        -DLIBCXXABI_ENABLE_STATIC_UNWINDER=OFF
        -DLIBCXXABI_USE_COMPILER_RT=ON
        -DLIBCXXABI_INCLUDE_TESTS=OFF
        -DLIBCXX_ENABLE_SHARED=OFF
        -DLIBCXX_ENABLE_EXCEPTIONS=ON
        -DLIBCXX_CXX_ABI=libcxxabi
        -DLIBCXX_ENABLE_STATIC_ABI_LIBRARY=OFF
        -DLIBCXX_HAS_MUSL_LIBC=ON
        -DLIBCXX_ABI_VERSION=2
        -DLIBCXX_ENABLE_THREADS=ON
        -DLIBCXX_HAS_PTHREAD_API=OFF
        -DLIBCXX_ENABLE_ABI_LINKER_SCRIPT=OFF
        -DLIBCXX_USE_COMPILER_RT=ON
        -DLIBCXX_ENABLE_TIME_ZONE_DATABASE=OFF
        -DLIBCXX_INCLUDE_BENCHMARKS=OFF
        -DLIBCXX_INCLUDE_TESTS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${wasi_runtime_build} --target cxx cxxabi unwind
    INSTALL_COMMAND
        ${CMAKE_COMMAND} -DBUILD=${wasi_runtime_build} -DSOURCE=${LLVM_SOURCE}
                         -DSYSROOT=${WASI_SYSROOT} -DRUNTIME=${WASI_RUNTIME}
                         -DCLANG=${CLANG_22} -DAR=${LLVM_AR_22}
                         -P ${CMAKE_CURRENT_LIST_DIR}/install_runtime.cmake
    BUILD_BYPRODUCTS ${WASI_RUNTIME}/lib/libc++.a ${WASI_RUNTIME}/lib/libc++abi.a
                     ${WASI_RUNTIME}/lib/libunwind.a
    USES_TERMINAL_DOWNLOAD ON
    USES_TERMINAL_BUILD ON
    DEPENDS wasi_sysroot)
