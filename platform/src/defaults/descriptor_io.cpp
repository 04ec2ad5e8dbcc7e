// Reading and writing a descriptor, by default: each POSIX call made once, as on a system where
// no signal interrupts a call and no other process leaves a descriptor non-blocking (a WASI
// host, which blocks in a read until it has bytes).
#include "defaults/descriptor_calls.h"
#include "system_io.h"

namespace platform::system_io {

long write_some(int fd, const void* bytes, std::size_t length) noexcept {
    return descriptor_calls::write(fd, bytes, length);
}

long write_message(int fd, const void* bytes, std::size_t length) noexcept {
    return write_some(fd, bytes, length);  // the terminal takes UTF-8 as it is
}

long read_some(int fd, void* buffer, std::size_t capacity) noexcept {
    return descriptor_calls::read(fd, buffer, capacity);
}

int close(int fd) noexcept {
    return descriptor_calls::close(fd);
}

}  // namespace platform::system_io
