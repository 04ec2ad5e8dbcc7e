// Key mode on a Windows console: the input mode without line editing, echo and the system's
// handling of Ctrl-C, with a control handler that restores it when an event ends the program
// during the wait; then console input events until one key is pressed, and those that belong
// to it.
#include "system_console.h"
#include "windows_handles.h"

namespace platform::system_console {

namespace {

// The mode to restore, readable from the control handler, which runs on a thread of its own.
HANDLE saved_console = INVALID_HANDLE_VALUE;
DWORD saved_mode = 0;

// Ctrl-C (where the console makes it an event after all, as wine's does), Ctrl-Break, closing
// the console, logging off and shutting down end the program during the wait: the console gets
// its mode back first, then the system goes on to end the program.
BOOL WINAPI restore_on_ending(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            ::SetConsoleMode(saved_console, saved_mode);
            break;
        default:
            break;
    }
    return FALSE;  // not handled here: the next handler, or the default, ends the program
}

// A key that is pressed together with others and does nothing alone.
bool is_modifier(WORD key) {
    switch (key) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
        case VK_CAPITAL:
        case VK_NUMLOCK:
        case VK_SCROLL:
            return true;
        default:
            return false;
    }
}

bool is_key_press(const INPUT_RECORD& event) {
    return event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown != 0 &&
           !is_modifier(event.Event.KeyEvent.wVirtualKeyCode);
}

// Whether the key just pressed is Escape, whose key may be the start of a sequence that the
// console did not make into one key.
bool pressed_escape = false;

}  // namespace

// Without line input a key is delivered without Enter, without echo it is not shown, and
// without processed input Ctrl-C is a key like any other.
bool enter_key_mode(int fd) noexcept {
    const HANDLE console = windows::handle_of(fd);
    DWORD mode = 0;
    if (::GetConsoleMode(console, &mode) == 0) {
        return false;
    }
    saved_console = console;
    saved_mode = mode;
    ::SetConsoleCtrlHandler(restore_on_ending, TRUE);
    ::SetConsoleMode(console, mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                         ENABLE_PROCESSED_INPUT));
    return true;
}

void leave_key_mode(int) noexcept {
    ::SetConsoleMode(saved_console, saved_mode);
    ::SetConsoleCtrlHandler(restore_on_ending, FALSE);
}

bool take_key_press(int fd, int& error) noexcept {
    const HANDLE console = windows::handle_of(fd);
    INPUT_RECORD event{};
    DWORD count = 0;
    while (::ReadConsoleInputW(console, &event, 1, &count) != 0) {
        if (count == 1 && is_key_press(event)) {
            pressed_escape = event.Event.KeyEvent.uChar.UnicodeChar == 0x1b;
            error = 0;
            return true;  // its release follows
        }
    }
    error = static_cast<int>(::GetLastError());
    return false;
}

// The events that belong to the pressed key: its releases, the releases of the modifiers held
// with it, and after an Escape the rest of its sequence. The next key pressed stays for the
// program's next read.
bool take_more_of_key(int fd, int window_ms) noexcept {
    const HANDLE console = windows::handle_of(fd);
    if (::WaitForSingleObject(console, static_cast<DWORD>(window_ms)) != WAIT_OBJECT_0) {
        return false;
    }
    INPUT_RECORD next{};
    DWORD count = 0;
    if (::PeekConsoleInputW(console, &next, 1, &count) == 0 || count == 0) {
        return false;
    }
    if (is_key_press(next) && !pressed_escape) {
        return false;
    }
    return ::ReadConsoleInputW(console, &next, 1, &count) != 0;
}

}  // namespace platform::system_console
