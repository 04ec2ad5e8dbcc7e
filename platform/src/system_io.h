// Descriptor reads and writes that retry when a signal interrupts them.
#pragma once

#include <cstddef>

namespace platform::system_io {

// Writes all bytes; returns 0, or the errno value of the write that failed.
int write_all(int fd, const void* bytes, std::size_t length) noexcept;

// Reads at most capacity bytes; returns the count (0 at the end of the input), or -errno.
long read_some(int fd, void* buffer, std::size_t capacity) noexcept;

}  // namespace platform::system_io
