// The descriptor device, every system's: each call goes through the half's seam once per block.
#include "device.h"
#include "system_file.h"
#include "system_io.h"
#include "write_all.h"

namespace platform::detail {

long descriptor_device::read(cell* bytes, std::size_t capacity) noexcept {
    return system_io::read_some(fd_, bytes, capacity);
}

int descriptor_device::write(const cell* bytes, std::size_t length) noexcept {
    return write_all(fd_, bytes, length,
                     kind_ == message ? system_io::write_message : system_io::write_some);
}

long long descriptor_device::tell() noexcept {
    return system_io::position(fd_);
}

int descriptor_device::seek(long long offset) noexcept {
    return system_io::move_to(fd_, offset);
}

long long descriptor_device::size() noexcept {
    return system_file::size(fd_);
}

bool descriptor_device::is_terminal() noexcept {
    return system_io::is_terminal(fd_);
}

}  // namespace platform::detail
