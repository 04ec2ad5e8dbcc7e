// The program's name for its messages, the one function of the POSIX half that differs between
// C libraries: glibc and musl keep the short name for the program, the BSDs and macOS have
// getprogname.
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
