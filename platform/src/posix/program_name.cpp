// The program's name for its messages, as the C library keeps it: glibc and musl as the short
// name of the program, the BSDs and macOS through getprogname.
#include <cerrno>
#include <cstdlib>

#include "system_io.h"

namespace platform::system_io {

const char* program_name() noexcept {
#if defined(__GLIBC__) || defined(__linux__)
    return program_invocation_short_name;
#else
    return ::getprogname();
#endif
}

}  // namespace platform::system_io
