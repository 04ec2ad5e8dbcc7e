// A terminal's escape sequences, by default: it takes ECMA-48 escape sequences as they come, so
// there is nothing to switch on or back, and no other way to blank the screen.
#include "system_console.h"

namespace platform::system_console {

bool begin_escape_sequences(int, unsigned long&) noexcept {
    return true;
}

void end_escape_sequences(int, unsigned long) noexcept {}

void blank_screen(int) noexcept {}

}  // namespace platform::system_console
