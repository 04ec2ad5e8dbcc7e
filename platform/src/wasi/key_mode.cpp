// Keys from the host's terminal. WASI has no terminal modes: the host gives the key wait
// itself, as one import of its own (console.take_key), which returns once a whole key was
// pressed (a cursor or function key with all its bytes), taken unechoed; so no part of a key is
// left to wait for.
#include <cstdint>

#include "system_console.h"

// 0 once a key was taken, else the system's error (a terminal that cannot give one).
extern "C" __attribute__((import_module("console"), import_name("take_key"))) std::int32_t
console_take_key();

namespace platform::system_console {

bool enter_key_mode(int) noexcept {
    return true;
}

void leave_key_mode(int) noexcept {}

bool take_key_press(int, int& error) noexcept {
    error = console_take_key();
    return false;
}

bool take_more_of_key(int, int) noexcept {
    return false;
}

}  // namespace platform::system_console
