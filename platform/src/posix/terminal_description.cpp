// A POSIX terminal's own description: terminfo tells its clear sequence.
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

}  // namespace platform::system_console
