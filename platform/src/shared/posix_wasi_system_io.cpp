// What the POSIX and WASI halves do with a descriptor through the same calls: move it, tell a
// terminal, and name an error. On WASI a terminal is a character device that cannot seek: what
// a host reports for its terminal (node for a TTY, the page for its own terminal), never for a
// pipe or a file.
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system_io.h"

namespace platform::system_io {

long long position(int fd) noexcept {
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    return offset >= 0 ? static_cast<long long>(offset) : -errno;
}

int move_to(int fd, long long offset) noexcept {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 ? 0 : errno;
}

bool is_terminal(int fd) noexcept {
    return ::isatty(fd) == 1;
}

const char* describe(int error) noexcept {
    return std::strerror(error);
}

}  // namespace platform::system_io
