// Writing floating point: the decoded format's form and precision through to_chars, exact to
// any precision as printf writes it in the C locale, then padded by the one writer.
//
// Forms: general (%g: the precision in significant digits, trailing zeros dropped), fixed (%f),
// scientific (%e), and for fixed and scientific together the exact hexadecimal form (%a, which
// takes no precision). A precision beyond the digits a value can have gives zeros, which are
// counted, not stored, so any precision fits.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "decoded_format.h"
#include "floating_chars.h"
#include "platform/ostream.h"

namespace platform {

namespace {

using form = detail::decoded_format::floating_form;

// The digits after the point that make any value of T exact in the fixed form (those of the
// smallest subnormal number), and the significant digits that do in the other forms.
template <class T>
constexpr int exact_fixed_digits =
    std::numeric_limits<T>::digits - std::numeric_limits<T>::min_exponent;
template <class T>
constexpr int exact_digits = exact_fixed_digits<T> + std::numeric_limits<T>::max_exponent10 + 2;

// Room for the text of a value with up to precision digits: a sign, "0x", the integer digits,
// a point, the digits, an exponent.
template <class T>
constexpr std::size_t room_for(int precision) {
    return 16 + static_cast<std::size_t>(std::numeric_limits<T>::max_exponent10) +
           static_cast<std::size_t>(precision);
}

std::chars_format chars_format_of(form f) {
    return f == form::fixed        ? std::chars_format::fixed
           : f == form::scientific ? std::chars_format::scientific
                                   : std::chars_format::general;
}

// The first c in [begin, end), or nullptr.
const char* find(const char* begin, const char* end, char c) {
    return static_cast<const char*>(std::memchr(begin, c, static_cast<std::size_t>(end - begin)));
}

std::size_t digits_after_point(const char* begin, const char* end) {
    const char* point = find(begin, end, '.');
    return point == nullptr ? 0 : static_cast<std::size_t>(end - point - 1);
}

// The digits after the point that %#g keeps: precision significant ones in all, where the
// zeros that start a number below 1 are not significant. digits is a %g text after its sign.
std::size_t general_digits_after_point(int precision, const char* digits, const char* exponent,
                                       bool exponent_form) {
    const std::size_t significant = precision == 0 ? 1 : static_cast<std::size_t>(precision);
    if (exponent_form) {
        return significant - 1;
    }
    if (digits[0] != '0') {
        const char* point = find(digits, exponent, '.');
        return significant -
               static_cast<std::size_t>((point != nullptr ? point : exponent) - digits);
    }
    std::size_t leading = 0;  // the zeros after "0."
    while (digits + 2 + leading < exponent && digits[2 + leading] == '0') {
        ++leading;
    }
    const bool zero = digits + 2 + leading >= exponent;
    return zero ? significant - 1 : leading + significant;
}

// Completes a finite value's text as the precision and showpoint ask, where to_chars wrote
// less: the zeros beyond the digits it stored (or that %g dropped), and a point that the form
// leaves out. digits is the text after its sign; exponent where its exponent starts, or its end.
void complete_digits(const detail::decoded_format& format, const char* digits, const char* exponent,
                     detail::field& text) {
    const std::size_t after_point = digits_after_point(digits, exponent);
    std::size_t wanted = after_point;
    if (format.form == form::fixed || format.form == form::scientific) {
        wanted = static_cast<std::size_t>(format.precision);
    } else if (format.form == form::general && format.show_point) {
        const bool exponent_form = exponent != text.text + text.length;
        wanted = general_digits_after_point(format.precision, digits, exponent, exponent_form);
    }
    text.insert_at = static_cast<std::size_t>(exponent - text.text);
    text.zeros = wanted > after_point ? wanted - after_point : 0;
    const bool has_point = find(digits, exponent, '.') != nullptr;
    text.point = !has_point && (text.zeros > 0 || format.show_point);
}

void to_upper(char* begin, char* end) {
    for (char* c = begin; c < end; ++c) {
        if (*c >= 'a' && *c <= 'z') {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
}

template <class T>
ostream& write_floating(ostream& stream, T value) {
    const detail::decoded_format format = detail::decode_format(stream);
    const int stored = format.form == form::hex ? 0
                       : format.form == form::fixed
                           ? std::min(format.precision, exact_fixed_digits<T>)
                           : std::min(format.precision, exact_digits<T>);
    char small[512];
    const std::size_t room = room_for<T>(format.form == form::hex ? 40 : stored);
    std::unique_ptr<char[]> large;
    char* const buffer = room <= sizeof small ? small : (large.reset(new char[room]), large.get());
    // The text goes in after room for a sign and "0x" in front of it.
    char* const start = buffer + 3;
    char* const end = format.form == form::hex
                          ? detail::hex_to_chars(start, buffer + room, value).ptr
                          : detail::floating_to_chars(start, buffer + room, value,
                                                      chars_format_of(format.form), stored)
                                .ptr;
    const bool negative = *start == '-';
    char* digits = start + (negative ? 1 : 0);
    char* first = digits;
    const bool finite = std::isfinite(value);
    if (format.form == form::hex && finite) {
        *--first = 'x';
        *--first = '0';
    }
    if (negative || format.show_sign) {
        *--first = negative ? '-' : '+';
    }
    // Standard C++ writes fixed as %f, never %F: uppercase leaves it as it is.
    const bool upper = format.upper && format.form != form::fixed;
    if (upper) {
        to_upper(first, end);
    }
    detail::field text{first, static_cast<std::size_t>(end - first)};
    text.prefix = negative || format.show_sign ? 1 : format.form == form::hex && finite ? 2 : 0;
    // %g without showpoint is whole as to_chars writes it: its zeros are dropped.
    if (finite && (format.form != form::general || format.show_point)) {
        const char exponent_mark = format.form == form::hex ? 'p' : 'e';
        const char* exponent =
            find(digits, end, upper ? static_cast<char>(exponent_mark - 32) : exponent_mark);
        complete_digits(format, digits, exponent != nullptr ? exponent : end, text);
    }
    return detail::write_field(stream, format, text);
}

}  // namespace

ostream& ostream::operator<<(double value) {
    PLATFORM_STEP("<<", *this);
    return write_floating(*this, value);
}

ostream& ostream::operator<<(long double value) {
    PLATFORM_STEP("<<", *this);
    return write_floating(*this, value);
}

}  // namespace platform
