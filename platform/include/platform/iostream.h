// The console streams, ready before main starts.
//
// cin reads standard input and cout writes standard output, both as text. cin is tied to cout:
// pending output is written out before every >>, and before any read that has to wait for
// input, so every prompt is visible before the program waits. When standard output is a
// terminal, cout writes its text out at the end of every output operation; otherwise it
// collects text in a 512-byte buffer, written out when full, before reads, and at the end.
//
// At the end of the run, when standard output could not be written, or standard input could
// not be read, the program says so on standard error and exits with status 1.
#pragma once

#include "platform/int16.h"
#include "platform/istream.h"
#include "platform/ostream.h"

namespace platform {

extern istream cin;
extern ostream cout;

}  // namespace platform
