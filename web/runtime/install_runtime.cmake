# Installs the page's C++ runtime (runtime.cmake) into RUNTIME/lib once its build matches the
# page compiler's libc++ headers: the same configuration (__config_site), or the build stops
# with one line naming both versions. libunwind.a gets the exception tag (compiler-rt's
# __cpp_exception), assembled here, and loses the register save and restore of other
# processors, which WebAssembly has no use for.
#
# cmake -DBUILD=... -DSOURCE=... -DSYSROOT=... -DRUNTIME=... -DCLANG=... -DAR=... -P this
function(configuration file result)
    file(STRINGS ${file} lines REGEX "^#(define|undef)|^/\\* #undef")
    set(${result} "${lines}" PARENT_SCOPE)
endfunction()

function(libcxx_version config result)
    file(STRINGS ${config} line REGEX "^# *define _LIBCPP_VERSION [0-9]+$")
    string(REGEX MATCH "[0-9]+$" number "${line}")
    math(EXPR major "${number} / 10000")
    math(EXPR minor "${number} / 100 % 100")
    math(EXPR patch "${number} % 100")
    set(${result} "${major}.${minor}.${patch}" PARENT_SCOPE)
endfunction()

configuration(${BUILD}/include/c++/v1/__config_site built)
configuration(${SYSROOT}/include/c++/v1/__config_site page)
if(NOT built STREQUAL page)
    libcxx_version(${SYSROOT}/include/c++/v1/__config page_version)
    file(READ ${SOURCE}/.version source_version)
    string(STRIP "${source_version}" source_version)
    message(FATAL_ERROR "the page compiler's libc++ ${page_version} and the runtime built from "
                        "Debian's llvm-toolchain-22 ${source_version} are configured differently "
                        "(${BUILD}/include/c++/v1/__config_site)")
endif()

set(lib ${RUNTIME}/lib)
file(MAKE_DIRECTORY ${lib})
file(COPY ${BUILD}/lib/libc++.a ${BUILD}/lib/libc++abi.a ${BUILD}/lib/libunwind.a
     DESTINATION ${lib})

set(tag ${BUILD}/cpp_exception.o)
execute_process(
    COMMAND ${CLANG} --target=wasm32-wasip1 -fwasm-exceptions -c
            ${SOURCE}/compiler-rt/lib/builtins/wasm/__cpp_exception.S -o ${tag}
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND ${AR} d ${lib}/libunwind.a UnwindRegistersRestore.S.o UnwindRegistersSave.S.o
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${AR} rs ${lib}/libunwind.a ${tag} COMMAND_ERROR_IS_FATAL ANY)
