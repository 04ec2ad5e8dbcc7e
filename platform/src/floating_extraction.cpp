// Reading a floating-point number: the decimal forms (a sign, digits with at most one point,
// an exponent), taken from the input character by character and converted by from_chars, so
// that a locale with a decimal comma that the program sets changes nothing.
#include <algorithm>
#include <string>
#include <system_error>

#include "floating_chars.h"
#include "platform/istream.h"
#include "textbuf_control.h"

namespace platform {

namespace {

bool is_digit(int c) {
    return c >= '0' && c <= '9';
}

// Takes the digits at c into text; returns how many there were.
std::size_t take_digits(detail::textbuf_control& buffer, int& c, std::string& text) {
    std::size_t count = 0;
    while (is_digit(c)) {
        text += static_cast<char>(c);
        ++count;
        c = buffer.next();
    }
    return count;
}

// The number's text, or false when what was taken is no number: no digit before or after the
// point, or an exponent without digits. What was taken stays taken.
bool scan_decimal(detail::textbuf_control buffer, std::string& text, int& c) {
    c = buffer.peek();
    if (c == '+' || c == '-') {
        // from_chars takes a minus and no plus: a plus is taken and left out of the text.
        if (c == '-') {
            text += '-';
        }
        c = buffer.next();
    }
    std::size_t digits = take_digits(buffer, c, text);
    if (c == '.') {
        text += '.';
        c = buffer.next();
        digits += take_digits(buffer, c, text);
    }
    if (digits == 0) {
        return false;
    }
    if (c == 'e' || c == 'E') {
        text += 'e';
        c = buffer.next();
        if (c == '+' || c == '-') {
            text += static_cast<char>(c);
            c = buffer.next();
        }
        return take_digits(buffer, c, text) > 0;
    }
    return true;
}

// Whether a number's text that from_chars finds out of range is so by its size rather than by
// its smallness: whether its first significant digit, after the exponent, stands at 1 or above.
bool beyond_range(const std::string& text) {
    std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
    long long place = 0;  // where the first significant digit stands, before the exponent
    bool significant = false;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        significant = significant || text[i] != '0';
        place += significant ? 1 : 0;
    }
    place = significant ? place - 1 : 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && is_digit(text[i]); ++i) {
            if (!significant) {
                --place;
                significant = text[i] != '0';
            }
        }
    }
    long long exponent = 0;
    if (i < text.size() && text[i] == 'e') {
        const bool negative = text[i + 1] == '-';
        for (i += text[i + 1] == '+' || negative ? 2u : 1u; i < text.size(); ++i) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000'000LL);
        }
        exponent = negative ? -exponent : exponent;
    }
    return place + exponent >= 0;
}

}  // namespace

template <class T>
istream& istream::read_floating(T& value) {
    PLATFORM_STEP(">>", *this);
    if (!start_extraction()) {
        return *this;
    }
    std::string text;
    int c = 0;
    const bool number = scan_decimal(detail::textbuf_control(*buffer_, this), text, c);
    const iostate at_end = c == textbuf::end_of_input ? eofbit : goodbit;
    if (!number) {
        setstate(at_end | failbit);
        return *this;
    }
    T converted{};
    const char* const first = text.data();
    const auto read = detail::floating_from_chars(first, first + text.size(), converted);
    if (read.ec == std::errc::result_out_of_range) {
        if (beyond_range(text)) {
            setstate(at_end | failbit);
            return *this;
        }
        converted = text[0] == '-' ? -T{0} : T{0};  // below the smallest value: 0
    }
    value = converted;
    setstate(at_end);  // once the value is stored, as in standard C++: it may throw
    return *this;
}

istream& istream::operator>>(float& value) {
    return read_floating(value);
}
istream& istream::operator>>(double& value) {
    return read_floating(value);
}
istream& istream::operator>>(long double& value) {
    return read_floating(value);
}

}  // namespace platform
