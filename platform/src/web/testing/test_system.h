// What the tests need of the browser's half, run under node on the machine's own files: the
// POSIX descriptor calls of emscripten under one set of names, a file that no name leads to, and
// the facts of its text files. The standard descriptors are the page's terminal whatever is
// copied onto them, so the tests that point one at a file skip.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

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

inline long read_fd(int fd, void* buffer, std::size_t length) {
    return static_cast<long>(::read(fd, buffer, length));
}
inline long write_fd(int fd, const void* bytes, std::size_t length) {
    return static_cast<long>(::write(fd, bytes, length));
}
inline long long seek_fd(int fd, long long offset, int whence) {
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}
inline long read_at_fd(int fd, void* buffer, std::size_t length, long long offset) {
    return static_cast<long>(::pread(fd, buffer, length, static_cast<off_t>(offset)));
}
inline int close_fd(int fd) {
    return ::close(fd);
}
inline int dup_fd(int fd) {
    return ::dup(fd);
}
inline int dup2_fd(int fd, int to) {
    return ::dup2(fd, to);
}
inline int make_pipe(int ends[2]) {
    return ::pipe(ends);
}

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
