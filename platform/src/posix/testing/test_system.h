// What the tests need of a POSIX system: its descriptor calls under one set of names, a file
// that no name leads to, and the facts of its text files.
#pragma once

#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cerrno>
#include <cstddef>

#include "../../defaults/testing/descriptor_calls.h"
#include "../../defaults/testing/descriptor_copies.h"

namespace platform::testing {

inline constexpr bool crlf_line_ends = false;
// A report on standard error goes out in UTF-8, byte for byte.
inline constexpr bool messages_in_utf8 = true;
inline constexpr const char* null_device = "/dev/null";
// What the tests may use here: copies of a descriptor and pipes (dup, dup2, pipe), a file's
// permission bits, files beyond 4 GiB, and exceptions that are caught.
inline constexpr bool has_descriptor_copies = true;
inline constexpr bool has_permission_bits = true;
inline constexpr bool has_large_files = true;
inline constexpr bool catches_exceptions = true;
// The system's error for an access that the file's rights refuse.
inline constexpr int access_denied = EACCES;

// A new empty file that no name leads to, open for reading and writing, or -1; it vanishes
// when closed. On Linux it lives in memory.
inline int nameless_file() {
#ifdef __linux__
    return ::memfd_create("scratch", 0);
#else
    char pattern[] = "/tmp/scratch-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0) {
        ::unlink(pattern);
    }
    return fd;
#endif
}

}  // namespace platform::testing
