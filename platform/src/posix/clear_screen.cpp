#include <cstring>
#include <string>

#include "console_system.h"
#include "terminfo.h"

namespace platform::console_system {

namespace {
// For a terminal whose type is unset or unknown: ECMA-48 cursor home, then erase the display.
constexpr char fallback_clear[] = "\x1b[H\x1b[2J";
}  // namespace

void clear(textbuf& screen) {
    std::string clear;
    if (terminfo::clear_sequence(screen.fd(), clear)) {
        screen.write_direct(clear.data(), clear.size());
    } else {
        screen.write_direct(fallback_clear, std::strlen(fallback_clear));
    }
}

}  // namespace platform::console_system
