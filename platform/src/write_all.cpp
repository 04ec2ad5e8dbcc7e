/*
 * Calls the given write function again and again, moving the pointer and the remaining length on
 * by each count it returns, until nothing is left or a write fails.
 */
#include "write_all.h"

#include "system_io.h"

namespace platform {

int write_all(int fd, const void* bytes, std::size_t length, write_function write) noexcept {
    const auto* next = static_cast<const unsigned char*>(bytes);
    while (length > 0) {
        const long written = write(fd, next, length);
        if (written < 0) {
            // Errors arrive negated: -5 is returned as 5.
            return static_cast<int>(-written);
        }
        if (written == 0) {
            return system_io::device_full;
        }
        next += written;
        length -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace platform
