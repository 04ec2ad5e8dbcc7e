// What the tests need of the browser's half, run under node on the machine's own files: the
// POSIX descriptor calls of emscripten under one set of names, a file that no name leads to, and
// the facts of its text files. The standard descriptors are the page's terminal whatever is
// copied onto them, so the tests that point one at a file skip.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "../../defaults/testing/descriptor_calls.h"
#include "../../defaults/testing/descriptor_copies.h"

namespace platform::testing {

inline constexpr bool crlf_line_ends = false;
inline constexpr bool messages_in_utf8 = true;
inline constexpr const char* null_device = "/dev/null";
inline constexpr int access_denied = EACCES;
// What the tests may use here: no standard descriptor pointed elsewhere; no permission bits or
// second names that bind (the page's files keep none); no file beyond 4 GiB (emscripten's file
// system tells a size in 32 bits); and no exception caught (the pages' programs are built
// without, as nothing in them throws).
inline constexpr bool has_descriptor_copies = false;
inline constexpr bool has_permission_bits = false;
inline constexpr bool has_large_files = false;
inline constexpr bool catches_exceptions = false;

// A new empty file that no name leads to, open for reading and writing, or -1: made in the
// machine's temporary folder and unlinked at once.
inline int nameless_file() {
    char pattern[] = "/tmp/scratch-XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd >= 0) {
        ::unlink(pattern);
    }
    return fd;
}

}  // namespace platform::testing
