// The console services as each system provides them (posix/, windows/). The shared rules
// around them (what is written out first, and that they act on a terminal only) live in
// console.cpp.
#pragma once

#include "platform/textbuf.h"

namespace platform::console_system {

// Blanks the screen of the terminal that screen writes to and puts the cursor at the top-left
// corner; screen holds no pending output.
void clear(textbuf& screen);

// Takes one key press from the terminal on standard input, without echo, and returns when it
// is taken; the terminal's settings are as before on every way out.
void take_one_key();

}  // namespace platform::console_system
