// Taking one key from a Windows console: the input mode without line editing, echo and the
// system's handling of Ctrl-C, then console input events until one key is pressed.
#include "console_system.h"
#include "system_io.h"
#include "windows_handles.h"

namespace platform::console_system {

namespace {

// The mode to restore, readable from the control handler, which runs on a thread of its own.
HANDLE saved_console = INVALID_HANDLE_VALUE;
DWORD saved_mode = 0;

// Ctrl-Break, closing the console, logging off and shutting down end the program during the
// wait: the console gets its mode back first, then the system goes on to end the program.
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

// Puts the console into key mode for its lifetime and restores it on every way out.
class key_mode {
public:
    key_mode(HANDLE console, DWORD mode) {
        saved_console = console;
        saved_mode = mode;
        ::SetConsoleCtrlHandler(restore_on_ending, TRUE);
        // Without line input a key is delivered without Enter, without echo it is not shown,
        // and without processed input Ctrl-C is a key like any other.
        ::SetConsoleMode(console, mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                             ENABLE_PROCESSED_INPUT));
    }
    key_mode(const key_mode&) = delete;
    key_mode& operator=(const key_mode&) = delete;
    ~key_mode() {
        ::SetConsoleMode(saved_console, saved_mode);
        ::SetConsoleCtrlHandler(restore_on_ending, FALSE);
    }
};

// How long the events that belong to the key just pressed may take to arrive after it.
constexpr DWORD rest_of_key_ms = 100;

// The events that belong to the pressed key: its releases, the releases of the modifiers held
// with it, and, for an Escape whose key is the start of a sequence that the console did not
// make into one key, the rest of that sequence. The next key pressed later stays for the
// program's next read.
void take_rest_of_key(HANDLE console, const INPUT_RECORD& pressed) {
    const bool escape = pressed.Event.KeyEvent.uChar.UnicodeChar == 0x1b;
    for (int taken = 0; taken < 64; ++taken) {
        if (::WaitForSingleObject(console, rest_of_key_ms) != WAIT_OBJECT_0) {
            return;
        }
        INPUT_RECORD next{};
        DWORD count = 0;
        if (::PeekConsoleInputW(console, &next, 1, &count) == 0 || count == 0) {
            return;
        }
        if (is_key_press(next) && !escape) {
            return;
        }
        ::ReadConsoleInputW(console, &next, 1, &count);
    }
}

}  // namespace

void take_one_key() {
    const HANDLE console = windows::handle_of(system_io::standard_input);
    DWORD mode = 0;
    if (::GetConsoleMode(console, &mode) == 0) {
        return;
    }
    key_mode keys(console, mode);
    INPUT_RECORD event{};
    DWORD count = 0;
    while (::ReadConsoleInputW(console, &event, 1, &count) != 0) {
        if (count == 1 && is_key_press(event)) {
            take_rest_of_key(console, event);
            return;
        }
    }
}

}  // namespace platform::console_system
