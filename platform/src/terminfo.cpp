#include "terminfo.h"

#include <curses.h>
#include <term.h>

namespace platform::terminfo {

namespace {

// tputs hands over the expanded capability one byte at a time, to a plain function.
control_sequence* collecting = nullptr;

int collect_byte(int c) {
    if (collecting->length < sizeof collecting->bytes) {
        collecting->bytes[collecting->length++] = static_cast<char>(c);
    }
    return c;
}

}  // namespace

bool clear_sequence(int fd, control_sequence& sequence) {
    sequence.length = 0;
    int status = 0;
    // With a status pointer the library neither prints nor exits on an unknown terminal type.
    if (setupterm(nullptr, fd, &status) != OK) {
        return false;
    }
    char* clear = tigetstr("clear");
    if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) {
        collecting = &sequence;
        tputs(clear, lines > 0 ? lines : 1, collect_byte);
        collecting = nullptr;
    }
    del_curterm(cur_term);
    return true;
}

}  // namespace platform::terminfo
