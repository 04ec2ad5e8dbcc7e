#include "terminfo.h"

#include <curses.h>
#include <term.h>

#include <cstring>

namespace platform::terminfo {

namespace {

// Copies a capability without its padding delays ("$<50>"). They let slow serial terminals
// keep up; a terminal emulator would only receive them as NUL bytes.
void copy_without_padding(const char* capability, std::string& sequence) {
    for (const char* c = capability; *c != '\0'; ++c) {
        if (c[0] == '$' && c[1] == '<') {
            const char* close = std::strchr(c, '>');
            if (close != nullptr) {
                c = close;
                continue;
            }
        }
        sequence += *c;
    }
}

}  // namespace

bool clear_sequence(int fd, std::string& sequence) {
    sequence.clear();
    int status = 0;
    // With a status pointer the library neither prints nor exits on an unknown terminal type.
    if (setupterm(nullptr, fd, &status) != OK) {
        return false;
    }
    const char* clear = tigetstr("clear");
    if (clear != nullptr && clear != reinterpret_cast<char*>(-1)) {
        copy_without_padding(clear, sequence);
    }
    del_curterm(cur_term);
    return true;
}

}  // namespace platform::terminfo
