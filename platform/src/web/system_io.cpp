// The system interface in a browser: the standard descriptors are the page's terminal
// (terminal_imports.h); every other descriptor is a file of emscripten's POSIX file system,
// whose working folder the page keeps in the browser's storage. Nothing here is interrupted by
// a signal or left non-blocking by another process: each call is made once.
#include "system_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "terminal_imports.h"

namespace platform::system_io {

namespace {

bool is_standard(int fd) {
    return fd == standard_input || fd == standard_output || fd == standard_error;
}

}  // namespace

const bool crlf_line_ends = false;
const int device_full = ENOSPC;
const int access_denied = EACCES;

long write_some(int fd, const void* bytes, std::size_t length) noexcept {
    if (is_standard(fd)) {
        web_terminal_write(bytes, length);  // the terminal takes every byte
        return static_cast<long>(length);
    }
    const ssize_t written = ::write(fd, bytes, length);
    return written >= 0 ? written : -errno;
}

long write_message(int fd, const void* bytes, std::size_t length) noexcept {
    return write_some(fd, bytes, length);  // the page's terminal shows UTF-8 as it is
}

long read_some(int fd, void* buffer, std::size_t capacity) noexcept {
    if (fd == standard_input) {
        return static_cast<long>(web_terminal_read(buffer, capacity));
    }
    if (is_standard(fd)) {
        return -EBADF;  // the terminal's output side is not for reading
    }
    const ssize_t count = ::read(fd, buffer, capacity);
    return count >= 0 ? count : -errno;
}

long read_at(int fd, void* buffer, std::size_t capacity, long long offset) noexcept {
    if (is_standard(fd)) {
        return -ESPIPE;
    }
    const ssize_t count = ::pread(fd, buffer, capacity, static_cast<off_t>(offset));
    return count >= 0 ? count : -errno;
}

long long position(int fd) noexcept {
    if (is_standard(fd)) {
        return -ESPIPE;
    }
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    return offset >= 0 ? static_cast<long long>(offset) : -errno;
}

int move_to(int fd, long long offset) noexcept {
    if (is_standard(fd)) {
        return ESPIPE;
    }
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 ? 0 : errno;
}

// The page has no pipes and no redirection: the standard descriptors are always its terminal.
bool is_terminal(int fd) noexcept {
    return is_standard(fd);
}

int close(int fd) noexcept {
    return ::close(fd) == 0 ? 0 : errno;
}

const char* describe(int error) noexcept {
    return std::strerror(error);
}

}  // namespace platform::system_io
