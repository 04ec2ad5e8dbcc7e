// Reading one integer by the console platform's rules: the base comes from the prefix, at most
// one sign, no limit on the number of digits, and a value beyond 16 bits wraps instead of
// failing.
#include <cstdint>

#include "platform/istream.h"

namespace platform {

namespace {

constexpr int end_of_input = textbuf::end_of_input;

// The value of c as a digit of base, or -1 when it is none.
int digit_value(int c, unsigned base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

bool is_octal_digit(int c) {
    return c >= '0' && c <= '7';
}

}  // namespace

istream& istream::operator>>(int16& value) {
    if (fail()) {
        return *this;
    }
    buffer_->flush_tie();
    if (!skip_white_space()) {
        return *this;
    }

    bool negative = false;
    int c = buffer_->peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        buffer_->take();
        c = buffer_->peek();
    }

    unsigned base = 10;
    if (c == '0') {
        buffer_->take();
        c = buffer_->peek();
        if (c == 'x' || c == 'X') {
            base = 16;
            buffer_->take();
            c = buffer_->peek();
        } else if (is_octal_digit(c)) {
            base = 8;
        } else {
            // A lone zero: the character after it belongs to whatever is read next.
            value = 0;
            if (c == end_of_input) {
                setstate(eofbit);
            }
            return *this;
        }
    }

    int digit = digit_value(c, base);
    if (digit < 0) {
        setstate(c == end_of_input ? eofbit | failbit : failbit);
        return *this;
    }
    // Only the low 16 bits of the number matter, so the sum is folded as it grows.
    std::uint32_t folded = 0;
    do {
        folded = (folded * base + static_cast<std::uint32_t>(digit)) & 0xFFFFu;
        buffer_->take();
        c = buffer_->peek();
        digit = digit_value(c, base);
    } while (digit >= 0);
    if (c == end_of_input) {
        setstate(eofbit);
    }
    value = negative ? int16(0u - folded) : int16(folded);
    return *this;
}

}  // namespace platform
