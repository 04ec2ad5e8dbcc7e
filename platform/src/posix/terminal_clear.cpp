// Clearing a POSIX terminal: its description tells the sequence; every terminal takes escape
// sequences as they come, so there is nothing to switch and no other way to blank it.
#include "system_console.h"
#include "terminfo.h"

namespace platform::system_console {

bool described_clear(int fd, std::string& sequence) noexcept {
    try {
        return terminfo::clear_sequence(fd, sequence);
    } catch (...) {  // no memory for the sequence: clear as an undescribed terminal
        return false;
    }
}

bool begin_escape_sequences(int, unsigned long&) noexcept {
    return true;
}

void end_escape_sequences(int, unsigned long) noexcept {}

void blank_screen(int) noexcept {}

}  // namespace platform::system_console
