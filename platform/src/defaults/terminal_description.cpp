// A terminal's own description, by default: none the program can read (the page's terminal, a
// WASI host's, a Windows console), so the shared clear for an undescribed terminal is the one it
// gets.
#include "system_console.h"

namespace platform::system_console {

bool described_clear(int, std::string&) noexcept {
    return false;
}

}  // namespace platform::system_console
