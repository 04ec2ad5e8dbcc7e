// Reading and writing a descriptor on POSIX: the calls themselves (descriptor_calls.h), retried
// where a signal or a descriptor left non-blocking interrupts them.
#include <poll.h>

#include <cerrno>

#include "defaults/descriptor_calls.h"
#include "system_io.h"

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

bool is_try_again(long error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Whether a call that failed with error is made again: after a signal, and once a descriptor
// left non-blocking is ready for the events.
bool again(long error, int fd, short events) {
    return error == EINTR || (is_try_again(error) && wait_until_ready(fd, events));
}

}  // namespace

long write_some(int fd, const void* bytes, std::size_t length) noexcept {
    long written = 0;
    do {
        written = descriptor_calls::write(fd, bytes, length);
    } while (written < 0 && again(-written, fd, POLLOUT));
    return written;
}

long write_message(int fd, const void* bytes, std::size_t length) noexcept {
    return write_some(fd, bytes, length);  // the terminal takes the bytes as they are
}

long read_some(int fd, void* buffer, std::size_t capacity) noexcept {
    long count = 0;
    do {
        count = descriptor_calls::read(fd, buffer, capacity);
    } while (count < 0 && again(-count, fd, POLLIN));
    return count;
}

int close(int fd) noexcept {
    // POSIX leaves the descriptor's state unspecified after an interrupted close, and on the
    // common systems it is closed already: retrying could close another file.
    const int error = descriptor_calls::close(fd);
    return error == EINTR ? 0 : error;
}

}  // namespace platform::system_io
