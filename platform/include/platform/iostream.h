// The console streams, ready before main starts and usable until the program ends, and the
// manipulators (endl, hex, setw is in iomanip.h).
//
// cin reads standard input and cout writes standard output, both as text; cerr and clog write
// standard error. cerr writes its text out after every output operation; clog collects it
// like a redirected cout. Before either writes anything out, what cout holds is written out,
// so that on a shared pipe or terminal the text keeps its order. cin is tied to cout:
// pending output is written out before every >>, and before any read that has to wait for
// input, so every prompt is visible before the program waits. When standard output is a
// terminal, cout writes its text out at the end of every output operation; otherwise it
// collects text in a 512-byte buffer, written out when full, before reads, and at the end.
//
// At the very end of the run, after the destructors of the program's own static objects, what
// cout and clog still hold is written out; when standard output could not be written, or standard
// input could not be read, the program says so on standard error and exits with status 1.
#pragma once

#include "platform/int16.h"
#include "platform/istream.h"
#include "platform/ostream.h"

namespace platform {

extern istream cin;
extern ostream cout;
extern ostream cerr;
extern ostream clog;

namespace detail {

// Every file that includes this header holds one of these, made before that file's own static
// objects and so destroyed after them. The last one destroyed, after every static object that
// can print, does the end-of-run check above, whatever order the files were linked in.
class end_of_run {
public:
    end_of_run() noexcept;
    end_of_run(const end_of_run&) = delete;
    end_of_run& operator=(const end_of_run&) = delete;
    ~end_of_run();
};

static end_of_run end_of_run_counter;

}  // namespace detail

}  // namespace platform
