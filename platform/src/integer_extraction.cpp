// Reading one integer by the console platform's rules: the base comes from the prefix unless
// the base field names one, at most one sign, no limit on the number of digits, and a value
// beyond the type's width wraps instead of failing.
#include <cstdint>

#include "platform/istream.h"
#include "textbuf_control.h"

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

// Folds the digits at the start of [next, end) into folded; returns where they stop. Only the
// low bits of the number matter, so the value is folded as it grows, in an unsigned
// accumulator of the target's width that wraps; the base is a constant so that the
// multiplication is cheap. A function of its own, called once a block: no call inside keeps
// the accumulator in a register that the loop pays extra for.
template <unsigned base, class Folded>
[[gnu::noinline]] const textbuf::cell* fold_block(const textbuf::cell* next,
                                                  const textbuf::cell* const end, Folded& folded) {
    Folded value = folded;
    int digit = 0;
    while (next < end && (digit = digit_value(*next, base)) >= 0) {
        value = static_cast<Folded>(value * base + static_cast<unsigned>(digit));
        ++next;
    }
    folded = value;
    return next;
}

// Takes the digits of a number, the first of which is c, and leaves c at the first character
// after them. The digits are scanned straight from the buffer, a block at a time, which keeps
// the position out of memory on this per-character path.
template <unsigned base, class Folded>
Folded fold_digits(detail::textbuf_control& buffer, int& c) {
    Folded folded = 0;
    for (;;) {
        const textbuf::cell* const end = buffer.unread_end();
        const textbuf::cell* const next = fold_block<base>(buffer.unread(), end, folded);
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

// The sign, the prefix and the digits of one integer, after the white space, into value; gives
// back the state the read leaves, failbit when it failed and value is as it was. The caller
// stores the value before it sets that state, which may throw: a number at the end of input is
// there when exceptions(eofbit) throws. A lone zero is the number 0, the character after it
// left unread.
template <class Folded>
ios::iostate scan(detail::textbuf_control buffer, ios::fmtflags base_field, Folded& value) {
    bool negative = false;
    int c = buffer.peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = buffer.next();
    }

    unsigned base = base_field == ios::oct ? 8 : base_field == ios::hex ? 16 : 10;
    if (c == '0' && base_field != ios::dec) {
        c = buffer.next();
        if ((c == 'x' || c == 'X') && base != 8) {
            base = 16;
            c = buffer.next();
        } else if (is_octal_digit(c) && base != 16) {
            base = 8;
        } else if (digit_value(c, base) < 0 || base == 10) {
            value = 0;
            return c == end_of_input ? ios::eofbit : ios::goodbit;
        }
    }

    if (digit_value(c, base) < 0) {
        return c == end_of_input ? ios::eofbit | ios::failbit : ios::failbit;
    }
    const Folded folded = base == 10   ? fold_digits<10, Folded>(buffer, c)
                          : base == 16 ? fold_digits<16, Folded>(buffer, c)
                                       : fold_digits<8, Folded>(buffer, c);
    value = negative ? static_cast<Folded>(0u - folded) : folded;
    return c == end_of_input ? ios::eofbit : ios::goodbit;
}

// A number's value held at 2 once it passes 1, as an accumulator that never wraps back to 0 or
// 1: what >> bool needs to tell those two from every other number, however long.
class saturated {
public:
    constexpr saturated(unsigned long long value = 0) noexcept  // NOLINT: as the accumulator
        : value_(value > 2 ? 2 : static_cast<unsigned>(value)) {}
    constexpr operator unsigned long long() const noexcept { return value_; }

private:
    unsigned value_;
};

// The word of a bool, "true" or "false", into value, as standard C++ reads it with boolalpha:
// each character taken while it matches, the first that does not left unread, failing the read;
// no character after the word is asked for.
ios::iostate scan_name(detail::textbuf_control buffer, bool& value) {
    const int first = buffer.peek();
    const char* const name = first == 't' ? "true" : "false";
    for (const char* expected = name; *expected != '\0'; ++expected) {
        const int c = buffer.peek();
        if (c != *expected) {
            return c == end_of_input ? ios::eofbit | ios::failbit : ios::failbit;
        }
        buffer.take();
    }
    value = name[0] == 't';
    return ios::goodbit;
}

}  // namespace

template <class Folded>
ios::iostate istream::scan_integer(Folded& value) {
    if (!start_extraction()) {
        return failbit;  // which start_extraction has set already
    }
    return scan(detail::textbuf_control(*buffer_, this), flags() & basefield, value);
}

// The one the header's read_integer uses, for every built-in integer type.
template ios::iostate istream::scan_integer(unsigned long long& value);

// Each read below stores what it read, then sets the state, as standard C++ does.
istream& istream::operator>>(int16& value) {
    PLATFORM_STEP(">>", *this);
    std::uint16_t folded = 0;
    const iostate state = scan_integer(folded);
    if ((state & failbit) == 0) {
        value = int16(folded);
    }
    setstate(state);
    return *this;
}

istream& istream::operator>>(bool& value) {
    PLATFORM_STEP(">>", *this);
    if ((flags() & boolalpha) != 0) {
        bool named = false;
        const iostate state = start_extraction()
                                  ? scan_name(detail::textbuf_control(*buffer_, this), named)
                                  : failbit;
        if ((state & failbit) == 0) {
            value = named;
        }
        setstate(state);
        return *this;
    }
    saturated folded = 0;
    iostate state = scan_integer(folded);
    if ((state & failbit) == 0) {
        if (folded <= 1) {
            value = folded == 1;
        } else {
            state = state | failbit;  // neither 0 nor 1: the variable kept
        }
    }
    setstate(state);
    return *this;
}

}  // namespace platform
