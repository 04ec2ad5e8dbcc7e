// Reading one integer by the console platform's rules: the base comes from the prefix, at most
// one sign, no limit on the number of digits, and a value beyond 16 bits wraps instead of
// failing.
#include <cstdint>

#include "platform/istream.h"

namespace platform {

namespace {

constexpr int end_of_input = textbuf::end_of_input;

// The value of c as a digit of base, or -1 when it is none. Decimal digits, the common case,
// cost one comparison.
int digit_value(int c, unsigned base) {
    auto value = static_cast<unsigned>(c - '0');
    if (value >= 10) {
        const auto letter = static_cast<unsigned>((c | 0x20) - 'a');  // either case
        value = letter < 6 ? letter + 10 : base;
    }
    return value < base ? static_cast<int>(value) : -1;
}

// Takes the digits of a number, the first of which is c, and leaves c at the first character
// after them. Only the low 16 bits of the number matter, so the value is folded as it grows,
// in a 16-bit accumulator that wraps; the base is a constant so that the multiplication is
// cheap. The digits are scanned straight from the buffer, a block at a time, which keeps the
// position out of memory on this per-character path.
template <unsigned base>
std::uint16_t fold_digits(textbuf& buffer, int& c) {
    std::uint16_t folded = 0;
    for (;;) {
        const textbuf::cell* next = buffer.unread();
        const textbuf::cell* const end = buffer.unread_end();
        int digit = 0;
        while (next < end && (digit = digit_value(*next, base)) >= 0) {
            folded = static_cast<std::uint16_t>(folded * base + static_cast<unsigned>(digit));
            ++next;
        }
        buffer.take_up_to(next);
        c = buffer.peek();  // the next block, when this one ended in digits
        if (next < end || digit_value(c, base) < 0) {
            return folded;
        }
    }
}

bool is_octal_digit(int c) {
    return c >= '0' && c <= '7';
}

}  // namespace

istream& istream::operator>>(int16& value) {
    if (!may_read(read_kind::extraction) || !skip_white_space()) {
        return *this;
    }

    bool negative = false;
    int c = buffer_->peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = buffer_->next();
    }

    unsigned base = 10;
    if (c == '0') {
        c = buffer_->next();
        if (c == 'x' || c == 'X') {
            base = 16;
            c = buffer_->next();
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

    if (digit_value(c, base) < 0) {
        setstate(c == end_of_input ? eofbit | failbit : failbit);
        return *this;
    }
    const std::uint16_t folded = base == 10   ? fold_digits<10>(*buffer_, c)
                                 : base == 16 ? fold_digits<16>(*buffer_, c)
                                              : fold_digits<8>(*buffer_, c);
    if (c == end_of_input) {
        setstate(eofbit);
    }
    value = negative ? int16(0u - folded) : int16(folded);
    return *this;
}

}  // namespace platform
