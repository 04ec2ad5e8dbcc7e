// Clearing a Windows console: by the console's own escape sequences where it takes them,
// otherwise by filling the screen buffer with blanks in the current colours.
#include <cstring>

#include "console_system.h"
#include "windows_handles.h"

namespace platform::console_system {

namespace {

// ECMA-48 cursor home, then erase the display.
constexpr char clear_sequence[] = "\x1b[H\x1b[2J";

void fill_with_blanks(HANDLE console) {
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

}  // namespace

void clear(textbuf& screen) {
    const HANDLE console = windows::handle_of(screen.fd());
    DWORD mode = 0;
    if (::GetConsoleMode(console, &mode) == 0) {
        return;
    }
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
        ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) {
        screen.write_direct(clear_sequence, std::strlen(clear_sequence));
        ::SetConsoleMode(console, mode);
    } else {
        fill_with_blanks(console);
    }
}

}  // namespace platform::console_system
