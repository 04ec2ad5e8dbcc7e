#include <cstdlib>

#include "platform/iostream.h"
#include "platform/system_error.h"
#include "textbuf_control.h"

namespace platform::detail {

namespace {

// How many end_of_run objects are alive: one for each file that includes iostream.h.
constinit int alive = 0;

// Writes out what clog and cout still hold and turns a failed write of standard output, or a failed
// read of standard input, into one message each and exit status 1, the way coreutils'
// close_stdout does for output.
void check_the_standard_streams() {
    // Each after its stream's tie, as its writes went out during the run: cout's text before
    // clog's. A failure on standard error has nowhere to be told.
    textbuf_control(*clog.rdbuf(), &clog).sync();
    textbuf_control(*cerr.rdbuf(), &cerr).sync();
    const bool written = textbuf_control(*cout.rdbuf(), &cout).sync();
    const int write_error = textbuf_facts(*cout.rdbuf()).write_error();
    const int read_error = textbuf_facts(*cin.rdbuf()).read_error();
    if (!written) {
        report_system_error("write error", write_error);
    }
    if (read_error != 0) {
        report_system_error("read error", read_error);
    }
    if (!written || read_error != 0) {
        std::_Exit(1);
    }
}

}  // namespace

end_of_run::end_of_run() noexcept {
    ++alive;
}

end_of_run::~end_of_run() {
    if (--alive == 0) {
        check_the_standard_streams();
    }
}

}  // namespace platform::detail
