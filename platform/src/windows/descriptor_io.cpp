// Reading and writing a descriptor on Windows: through the system handle behind each C runtime
// descriptor, so that an error is the system's own code (GetLastError); its words are in
// system_errors.cpp, where a descriptor is in descriptor_facts.cpp.
#include "system_io.h"

#include <fcntl.h>
#include <io.h>

#include "console_read.h"
#include "windows_handles.h"

namespace platform::windows {

HANDLE handle_of(int fd) noexcept {
    if (fd < 0) {
        return INVALID_HANDLE_VALUE;
    }
    if (fd >= 3) {
        return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    }
    // The standard handles come from the system itself: asking the runtime about a standard
    // descriptor that was closed before the program started would end the program through the
    // runtime's invalid-parameter handler instead of failing.
    constexpr DWORD standard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    const HANDLE handle = ::GetStdHandle(standard[fd]);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return INVALID_HANDLE_VALUE;
    }
    static bool binary[3] = {};
    if (!binary[fd]) {
        binary[fd] = true;
        ::_setmode(fd, _O_BINARY);
    }
    return handle;
}

bool is_console(HANDLE handle) noexcept {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace platform::windows

namespace platform::system_io {

namespace {

using windows::handle_of;

// One call moves at most this much, so that a count always fits the system's DWORD.
constexpr std::size_t largest_transfer = 1U << 30;

DWORD transfer_size(std::size_t length) {
    return static_cast<DWORD>(length < largest_transfer ? length : largest_transfer);
}

int last_error() {
    const DWORD error = ::GetLastError();
    return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

// A read that meets the writer's closed end of a pipe is the end of the input, not a failure.
bool is_end_of_pipe(DWORD error) {
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF;
}

}  // namespace

long write_some(int fd, const void* bytes, std::size_t length) noexcept {
    const HANDLE handle = handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        return -ERROR_INVALID_HANDLE;
    }
    DWORD written = 0;
    if (::WriteFile(handle, bytes, transfer_size(length), &written, nullptr) == 0) {
        return -last_error();
    }
    return static_cast<long>(written);
}

long read_some(int fd, void* buffer, std::size_t capacity) noexcept {
    const HANDLE handle = handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        return -ERROR_INVALID_HANDLE;
    }
    if (windows::is_console(handle)) {
        return windows::read_console(handle, buffer, transfer_size(capacity));
    }
    DWORD count = 0;
    if (::ReadFile(handle, buffer, transfer_size(capacity), &count, nullptr) == 0) {
        const DWORD error = ::GetLastError();
        return is_end_of_pipe(error) ? 0 : -last_error();
    }
    return static_cast<long>(count);
}

int close(int fd) noexcept {
    ::SetLastError(0);
    if (::_close(fd) == 0) {
        return 0;
    }
    return last_error();
}

}  // namespace platform::system_io
