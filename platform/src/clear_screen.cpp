#include <unistd.h>

#include <cstring>

#include "platform/console.h"
#include "platform/iostream.h"
#include "terminfo.h"

namespace platform {

namespace {
// For a terminal whose type is unset or unknown: ECMA-48 cursor home, then erase the display.
constexpr char fallback_clear[] = "\x1b[H\x1b[2J";
}  // namespace

void clear_screen() {
    textbuf& screen = *cout.rdbuf();
    screen.sync();
    if (::isatty(screen.fd()) != 1) {
        return;
    }
    terminfo::control_sequence clear;
    if (terminfo::clear_sequence(screen.fd(), clear)) {
        screen.write_direct(clear.bytes, clear.length);
    } else {
        screen.write_direct(fallback_clear, std::strlen(fallback_clear));
    }
}

}  // namespace platform
