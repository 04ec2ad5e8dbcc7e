#include "platform/ostream.h"

#include <cstring>

namespace platform {

ostream& ostream::operator<<(const char* text) {
    if (!buffer_->write(text, std::strlen(text))) {
        setstate(badbit);
    }
    buffer_->operation_done();
    return *this;
}

ostream& ostream::operator<<(int16 value) {
    // Built from the last digit backwards; six characters hold "-32768".
    char digits[6];
    char* first = digits + sizeof digits;
    const bool negative = value < 0;
    int magnitude = negative ? -static_cast<int>(value) : static_cast<int>(value);
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        *--first = '-';
    }
    if (!buffer_->write(first, static_cast<std::size_t>(digits + sizeof digits - first))) {
        setstate(badbit);
    }
    buffer_->operation_done();
    return *this;
}

ostream& ostream::flush() {
    if (!buffer_->sync()) {
        setstate(badbit);
    }
    return *this;
}

}  // namespace platform
