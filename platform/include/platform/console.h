// The text console's services: clearing the screen and waiting for one key press.
//
// Both act on a terminal only. When standard output is not a terminal, clearing writes
// nothing, so a redirected transcript holds exactly the program's text; when standard input is
// not a terminal, the wait returns at once, so scripted runs never hang.
#pragma once

#include "platform/language.h"  // first: a build in an older C++ or another library stops there

namespace platform {

// Blanks the screen and puts the cursor at the top-left corner, using the terminal's own
// description; pending output of cout is written out first.
void clear_screen();

// Takes one key press straight from the terminal, without echo, past cin and whatever it has
// buffered. Every key counts, Ctrl-C included; a function or cursor key is one key too, and
// none of its bytes is left behind. The terminal's settings are restored afterwards, also when
// a signal ends the program during the wait.
void wait_for_key();

}  // namespace platform
