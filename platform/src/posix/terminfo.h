// The terminal's own description, kept apart because term.h defines a macro for every
// capability name (clear_screen among them).
#pragma once

#include <string>

namespace platform::terminfo {

// The terminal's clear capability, whole, without its padding delays; false when the terminal
// type is unset or has no description. A known terminal without the capability gives an empty
// sequence.
bool clear_sequence(int fd, std::string& sequence);

}  // namespace platform::terminfo
