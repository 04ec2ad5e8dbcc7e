// Writing every byte of a block, over the system's partial writes.
#pragma once

#include <cstddef>

namespace platform {

// One write of some bytes, as system_io::write_some and system_io::write_message make it.
using write_function = long (*)(int fd, const void* bytes, std::size_t length) noexcept;

// Writes all bytes to fd by one write after another; returns 0 or the error. A write that takes
// nothing counts as a full device, so that such a device cannot make the loop spin for ever.
int write_all(int fd, const void* bytes, std::size_t length, write_function write) noexcept;

}  // namespace platform
