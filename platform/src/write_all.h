// Writing every byte of a block, over the system's partial writes.
#pragma once

#include <cstddef>

namespace platform {

// Writes all bytes to fd; returns 0 or the error. A write that takes nothing counts as a full
// device, so that such a device cannot make the loop spin for ever.
int write_all(int fd, const void* bytes, std::size_t length) noexcept;

}  // namespace platform
