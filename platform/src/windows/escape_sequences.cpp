// Clearing a Windows console: it takes escape sequences once switched to them, and otherwise its
// screen buffer is filled with blanks in the current colours. A console has no terminal
// description, as the default says (defaults/terminal_description.cpp).
#include "system_console.h"
#include "windows_handles.h"

namespace platform::system_console {

bool begin_escape_sequences(int fd, unsigned long& saved) noexcept {
    const HANDLE console = windows::handle_of(fd);
    DWORD mode = 0;
    if (::GetConsoleMode(console, &mode) == 0) {
        return false;
    }
    saved = mode;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void end_escape_sequences(int fd, unsigned long saved) noexcept {
    ::SetConsoleMode(windows::handle_of(fd), static_cast<DWORD>(saved));
}

void blank_screen(int fd) noexcept {
    const HANDLE console = windows::handle_of(fd);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(console, &info) == 0) {
        return;
    }
    const COORD origin{0, 0};
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(console, L' ', cells, origin, &done);
    ::FillConsoleOutputAttribute(console, info.wAttributes, cells, origin, &done);
    ::SetConsoleCursorPosition(console, origin);
}

}  // namespace platform::system_console
