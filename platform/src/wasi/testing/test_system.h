// What the tests need of a WASI host: its descriptor calls under one set of names, a file that
// no name leads to, and the facts of its text files. WASI has no pipes and no dup: the tests
// that need them say so and skip.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "../../defaults/testing/descriptor_calls.h"

namespace platform::testing {

inline constexpr bool crlf_line_ends = false;
inline constexpr bool messages_in_utf8 = true;
inline constexpr const char* null_device = "";  // none: a host's devices are its own
inline constexpr int access_denied = EACCES;
// What the tests may use here: no copies of a descriptor and no pipes (WASI has no dup, dup2 or
// pipe) and no permission bits; files beyond 4 GiB, and exceptions that are caught (the half's
// C++ runtime unwinds).
inline constexpr bool has_descriptor_copies = false;
inline constexpr bool has_permission_bits = false;
inline constexpr bool has_large_files = true;
inline constexpr bool catches_exceptions = true;

inline int dup_fd(int) {
    errno = ENOTSUP;
    return -1;
}
inline int dup2_fd(int, int) {
    errno = ENOTSUP;
    return -1;
}
inline int make_pipe(int[2]) {
    errno = ENOTSUP;
    return -1;
}

// A new empty file that no name leads to, open for reading and writing, or -1: made under a
// fresh name in the host's temporary folder (TMPDIR) and unlinked at once, as the host lets an
// open file outlive its name.
inline int nameless_file() {
    static std::atomic<unsigned> made{0};
    const char* const folder = std::getenv("TMPDIR");
    const std::string prefix = std::string(folder != nullptr ? folder : "/tmp") + "/scratch-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = prefix + std::to_string(made++);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::unlink(name.c_str());
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

}  // namespace platform::testing
