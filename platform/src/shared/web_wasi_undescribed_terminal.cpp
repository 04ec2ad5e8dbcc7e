// The terminals of the browser's page and of a WASI host have no description the program can
// read, so the shared clear for an undescribed terminal is the one they get.
#include "system_console.h"

namespace platform::system_console {

bool described_clear(int, std::string&) noexcept {
    return false;
}

}  // namespace platform::system_console
