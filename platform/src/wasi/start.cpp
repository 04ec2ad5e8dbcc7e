// The program's start on WASI, in place of the C library's: the static objects' constructors,
// main, the destructors and the exit, as the C library's start runs them, inside one catch of
// everything. WebAssembly unwinds in one pass, so a throw that no catch takes would leave the
// program without std::terminate, as a foreign exception for the host; caught here, it ends the
// program as an uncaught exception ends it elsewhere: terminate's message on standard error
// (its type, and what() for a std::exception), then abort, which the host sees as a trap.
#include <cstdlib>
#include <exception>

extern "C" {
void __wasm_call_ctors();
void __wasm_call_dtors();
int __main_void();  // main, or the C library's call of main(argc, argv)
}

extern "C" __attribute__((export_name("_start"))) void _start() {
    try {
        __wasm_call_ctors();
        const int status = __main_void();
        __wasm_call_dtors();
        if (status != 0) {
            std::exit(status);
        }
    } catch (...) {
        std::terminate();
    }
}
