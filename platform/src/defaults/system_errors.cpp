// The system's errors, by default: the C library's error numbers and its words for them.
#include <cerrno>
#include <cstring>

#include "system_io.h"

namespace platform::system_io {

const int device_full = ENOSPC;
const int access_denied = EACCES;

const char* describe(int error) noexcept {
    return std::strerror(error);
}

}  // namespace platform::system_io
