#include "platform/istream.h"

#include "white_space.h"

namespace platform {

bool istream::skip_white_space() {
    int c = buffer_->peek();
    while (is_white_space(c)) {
        c = buffer_->next();
    }
    if (c == textbuf::end_of_input) {
        setstate(eofbit | failbit);
        return false;
    }
    return true;
}

}  // namespace platform
