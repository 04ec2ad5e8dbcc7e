// Reading and writing a descriptor in a browser: the standard descriptors are the page's
// terminal (terminal_imports.h); every other one is a file of emscripten's POSIX file system,
// whose working folder the page keeps in the browser's storage, read and written by the POSIX
// calls as the default does (descriptor_calls.h). Where a descriptor is and whether it is a
// terminal, the defaults tell: emscripten's standard descriptors are terminals that cannot seek.
#include <cerrno>

#include "defaults/descriptor_calls.h"
#include "system_io.h"
#include "terminal_imports.h"

namespace platform::system_io {

namespace {

bool is_standard(int fd) {
    return fd == standard_input || fd == standard_output || fd == standard_error;
}

}  // namespace

long write_some(int fd, const void* bytes, std::size_t length) noexcept {
    if (is_standard(fd)) {
        web_terminal_write(bytes, length);  // the terminal takes every byte
        return static_cast<long>(length);
    }
    return descriptor_calls::write(fd, bytes, length);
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
    return descriptor_calls::read(fd, buffer, capacity);
}

int close(int fd) noexcept {
    return descriptor_calls::close(fd);
}

}  // namespace platform::system_io
