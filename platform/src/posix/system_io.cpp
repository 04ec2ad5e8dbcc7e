// The system interface on POSIX: the calls themselves, retried where a signal or a descriptor
// left non-blocking interrupts them. Moving, telling a terminal and naming an error, which
// WASI's half does alike, are in shared/posix_wasi_system_io.cpp.
#include "system_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform::system_io {

namespace {

// A descriptor that another process left non-blocking answers "try again" while it has
// nothing to give or no room; waiting until it is ready keeps the reads and writes blocking
// as the program expects, without changing flags that other processes share.
bool wait_until_ready(int fd, short events) {
    pollfd watched{fd, events, 0};
    for (;;) {
        if (::poll(&watched, 1, -1) >= 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

bool is_try_again(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

const bool crlf_line_ends = false;
const int device_full = ENOSPC;
const int access_denied = EACCES;

long write_some(int fd, const void* bytes, std::size_t length) noexcept {
    for (;;) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written >= 0) {
            return written;
        }
        if (errno != EINTR && !(is_try_again(errno) && wait_until_ready(fd, POLLOUT))) {
            return -errno;
        }
    }
}

long write_message(int fd, const void* bytes, std::size_t length) noexcept {
    return write_some(fd, bytes, length);  // the terminal takes the bytes as they are
}

long read_some(int fd, void* buffer, std::size_t capacity) noexcept {
    for (;;) {
        const ssize_t count = ::read(fd, buffer, capacity);
        if (count >= 0) {
            return count;
        }
        if (errno != EINTR && !(is_try_again(errno) && wait_until_ready(fd, POLLIN))) {
            return -errno;
        }
    }
}

long read_at(int fd, void* buffer, std::size_t capacity, long long offset) noexcept {
    for (;;) {
        const ssize_t count = ::pread(fd, buffer, capacity, static_cast<off_t>(offset));
        if (count >= 0) {
            return count;
        }
        if (errno != EINTR) {
            return -errno;
        }
    }
}

int close(int fd) noexcept {
    // POSIX leaves the descriptor's state unspecified after an interrupted close, and on the
    // common systems it is closed already: retrying could close another file.
    if (::close(fd) == 0 || errno == EINTR) {
        return 0;
    }
    return errno;
}

}  // namespace platform::system_io
