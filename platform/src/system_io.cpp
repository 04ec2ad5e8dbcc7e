/*
 * Reads and writes on descriptors, repeating a call that a signal interrupted and returning other
 * errors as values.
 */
#include "system_io.h"

#include <unistd.h>

#include <cerrno>

namespace platform::system_io {

int write_all(int fd, const void* data, std::size_t length) noexcept {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        // A write may be partial: after 300 of 1000 bytes, 700 remain.
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}

long read_some(int fd, void* buffer, std::size_t capacity) noexcept {
    for (;;) {
        const ssize_t count = ::read(fd, buffer, capacity);
        if (count >= 0) {
            return count;
        }
        if (errno != EINTR) {
            // Negative, so an error cannot pass for a count or for the end of input, 0.
            return -errno;
        }
    }
}

}  // namespace platform::system_io
