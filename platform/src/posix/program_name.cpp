// The program's name for its messages, as the C library keeps it: glibc and musl as the short
// name of the program, the BSDs and macOS through getprogname. A program started without any
// arguments at all (not even its name) has none there: then the name the system gave the
// running program, from its file's name (Linux), or "program".
#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "system_io.h"

namespace platform::system_io {

namespace {

#if defined(__linux__)
// The kernel keeps only the first 15 bytes of the file's name, which may end inside a UTF-8
// character: a character begun there and not finished is dropped.
void drop_unfinished_character(char* name) {
    const std::size_t end = std::strlen(name);
    std::size_t lead = end;
    while (lead > 0 && (static_cast<unsigned char>(name[lead - 1]) & 0xC0) == 0x80) {
        --lead;
    }
    if (lead == 0) {
        return;  // no character begins here: nothing to judge
    }
    --lead;
    const auto first = static_cast<unsigned char>(name[lead]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (end - lead < length) {
        name[lead] = '\0';
    }
}
#endif

const char* name_from_the_system() noexcept {
#if defined(__linux__)
    static char name[17] = {};  // the kernel keeps 16 bytes, the last one zero
    if (name[0] != '\0' || (::prctl(PR_GET_NAME, name, 0, 0, 0) == 0 && name[0] != '\0')) {
        drop_unfinished_character(name);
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
