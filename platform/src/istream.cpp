#include "platform/istream.h"

#include "white_space.h"

namespace platform {

bool istream::skip_white_space() {
    int c = buffer_->peek();
    while (is_white_space(c)) {
        buffer_->take();
        c = buffer_->peek();
    }
    if (c == textbuf::end_of_input) {
        setstate(eofbit | failbit);
        return false;
    }
    return true;
}

}  // namespace platform
