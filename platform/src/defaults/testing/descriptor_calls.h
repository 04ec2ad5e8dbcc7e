// The POSIX descriptor calls the platform's tests make, under the names they use on every
// system, for the halves whose tests run on those calls (POSIX, the browser's, WASI). The copies
// of a descriptor and pipes are apart, for the halves that have them.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace platform::testing {

inline long read_fd(int fd, void* buffer, std::size_t length) {
    return static_cast<long>(::read(fd, buffer, length));
}
inline long write_fd(int fd, const void* bytes, std::size_t length) {
    return static_cast<long>(::write(fd, bytes, length));
}
inline long long seek_fd(int fd, long long offset, int whence) {
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}
inline long read_at_fd(int fd, void* buffer, std::size_t length, long long offset) {
    return static_cast<long>(::pread(fd, buffer, length, static_cast<off_t>(offset)));
}
inline int close_fd(int fd) {
    return ::close(fd);
}

}  // namespace platform::testing
