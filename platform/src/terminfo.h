// The terminal's own description, kept apart because term.h defines a macro for every
// capability name (clear_screen among them).
#pragma once

#include <cstddef>

namespace platform::terminfo {

struct control_sequence {
    char bytes[256];
    std::size_t length = 0;
};

// The terminal's clear capability, expanded; false when the terminal type is unset or has no
// description. A known terminal without the capability gives an empty sequence.
bool clear_sequence(int fd, control_sequence& sequence);

}  // namespace platform::terminfo
