// Where a descriptor is, moving it, and whether it is a console, on Windows: through the system
// handle behind the C runtime descriptor.
#include "system_io.h"
#include "windows_handles.h"

namespace platform::system_io {

namespace {

using windows::handle_of;

int last_error() {
    const DWORD error = ::GetLastError();
    return error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE;
}

}  // namespace

long long position(int fd) noexcept {
    LARGE_INTEGER now{};
    if (::SetFilePointerEx(handle_of(fd), LARGE_INTEGER{}, &now, FILE_CURRENT) == 0) {
        return -last_error();
    }
    return now.QuadPart;
}

int move_to(int fd, long long offset) noexcept {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return ::SetFilePointerEx(handle_of(fd), to, nullptr, FILE_BEGIN) != 0 ? 0 : last_error();
}

bool is_terminal(int fd) noexcept {
    return windows::is_console(handle_of(fd));
}

}  // namespace platform::system_io
