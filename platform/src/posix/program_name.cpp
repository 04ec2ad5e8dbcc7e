// The program's name for its messages, as the C library keeps it: glibc and musl as the short
// name of the program, the BSDs and macOS through getprogname. A program started without any
// arguments at all (not even its name) has none there: then the name the system gave the
// running program, from its file's name (Linux), or "program".
#include <cerrno>
#include <cstdlib>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "system_io.h"

namespace platform::system_io {

namespace {

const char* name_from_the_system() noexcept {
#if defined(__linux__)
    static char name[17] = {};  // the kernel keeps 16 bytes, the last one zero
    if (name[0] != '\0' || (::prctl(PR_GET_NAME, name, 0, 0, 0) == 0 && name[0] != '\0')) {
        return name;
    }
#endif
    return "program";
}

}  // namespace

const char* program_name() noexcept {
#if defined(__GLIBC__) || defined(__linux__)
    const char* name = program_invocation_short_name;
#else
    const char* name = ::getprogname();
#endif
    return name != nullptr && name[0] != '\0' ? name : name_from_the_system();
}

}  // namespace platform::system_io
