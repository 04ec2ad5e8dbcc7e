// Where a descriptor is, moving it, and whether it is a terminal, by default: lseek and isatty.
// A terminal is what the system's isatty says: on WASI a character device that cannot seek, what
// a host reports for its terminal (node for a TTY, the page for its own), never for a pipe or a
// file; in the browser emscripten's standard descriptors, which are the page's terminal.
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace platform::system_io
