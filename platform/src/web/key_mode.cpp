// Keys from the page's terminal: its line discipline has a key mode of its own for the wait,
// and hands over a key whole (a cursor or function key with all its bytes), so no part of a
// key is left to wait for.
#include "system_console.h"
#include "terminal_imports.h"

namespace platform::system_console {

bool enter_key_mode(int) noexcept {
    return true;
}

void leave_key_mode(int) noexcept {}

bool take_key_press(int, int& error) noexcept {
    web_terminal_take_key();
    error = 0;
    return false;
}

bool take_more_of_key(int, int) noexcept {
    return false;
}

}  // namespace platform::system_console
