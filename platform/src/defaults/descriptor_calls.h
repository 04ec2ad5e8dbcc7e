// The POSIX descriptor calls, each made once, with a failure's error number as a negative
// result (or the error itself where nothing else is returned), as the seams take them. The
// defaults answer with them (descriptor_io.cpp), and so do the halves that answer around the
// same calls: retrying them (POSIX) or sending some descriptors elsewhere (the browser's
// terminal).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform::descriptor_calls {

inline long write(int fd, const void* bytes, std::size_t length) noexcept {
    const ssize_t written = ::write(fd, bytes, length);
    return written >= 0 ? static_cast<long>(written) : -errno;
}

inline long read(int fd, void* buffer, std::size_t capacity) noexcept {
    const ssize_t count = ::read(fd, buffer, capacity);
    return count >= 0 ? static_cast<long>(count) : -errno;
}

inline int close(int fd) noexcept {
    return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace platform::descriptor_calls
