// Clearing the host's terminal: it has no description the program can read, and takes ECMA-48
// escape sequences as they come, so the shared clear for an undescribed terminal is the one it
// gets.
#include "system_console.h"

namespace platform::system_console {

bool described_clear(int, std::string&) noexcept {
    return false;
}

bool begin_escape_sequences(int, unsigned long&) noexcept {
    return true;
}

void end_escape_sequences(int, unsigned long) noexcept {}

void blank_screen(int) noexcept {}

}  // namespace platform::system_console
