// The system interface on WASI: the host's descriptors, through the C library's thin calls over
// fd_read, fd_write, fd_seek and fd_close. The host blocks in a read until it has bytes (the
// page suspends the program meanwhile); there are no signals, so each call is made once.
// Moving, telling a terminal and naming an error are POSIX's (shared/posix_wasi_system_io.cpp).
#include "system_io.h"

#include <unistd.h>

#include <cerrno>

namespace platform::system_io {

const bool crlf_line_ends = false;
const int device_full = ENOSPC;
const int access_denied = EACCES;

long write_some(int fd, const void* bytes, std::size_t length) noexcept {
    const ssize_t written = ::write(fd, bytes, length);
    return written >= 0 ? written : -errno;
}

long write_message(int fd, const void* bytes, std::size_t length) noexcept {
    return write_some(fd, bytes, length);  // the host's terminal takes UTF-8 as it is
}

long read_some(int fd, void* buffer, std::size_t capacity) noexcept {
    const ssize_t count = ::read(fd, buffer, capacity);
    return count >= 0 ? count : -errno;
}

long read_at(int fd, void* buffer, std::size_t capacity, long long offset) noexcept {
    const ssize_t count = ::pread(fd, buffer, capacity, static_cast<off_t>(offset));
    return count >= 0 ? count : -errno;
}

int close(int fd) noexcept {
    return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace platform::system_io
