// The format of one formatted write, decoded once from the stream's state (its flags, width,
// precision and fill), and the one writer that pads every formatted value to it.
//
// Each writer of a value asks the state once, through ios's public members, builds the value's
// text from the decoded format alone, and hands it to write_field, which alone knows the width,
// the fill and the adjustment.
#pragma once

#include <climits>
#include <cstddef>

#include "platform/ios.h"

namespace platform {

class ostream;

namespace detail {

struct decoded_format {
    enum class adjustment : unsigned char { right, left, internal };
    enum class floating_form : unsigned char { general, fixed, scientific, hex };

    std::size_t width = 0;  // 0: no padding
    char fill = ' ';
    adjustment adjust = adjustment::right;
    int base = 10;  // 8, 10 or 16; an empty base field writes decimal
    floating_form form = floating_form::general;
    int precision = 6;  // never negative: a negative precision is the default, 6
    bool show_sign = false;
    bool show_base = false;
    bool show_point = false;
    bool upper = false;
};

// Reads the stream's format once; the width, which lasts one operation, is then 0.
inline decoded_format decode_format(ios& stream) noexcept {
    const ios::fmtflags f = stream.flags();
    decoded_format format;
    const streamsize width = stream.width(0);
    format.width = width > 0 ? static_cast<std::size_t>(width) : 0;
    format.fill = stream.fill();
    const ios::fmtflags adjust = f & ios::adjustfield;
    format.adjust = adjust == ios::left       ? decoded_format::adjustment::left
                    : adjust == ios::internal ? decoded_format::adjustment::internal
                                              : decoded_format::adjustment::right;
    const ios::fmtflags base = f & ios::basefield;
    format.base = base == ios::oct ? 8 : base == ios::hex ? 16 : 10;
    const ios::fmtflags field = f & ios::floatfield;
    format.form = field == ios::fixed        ? decoded_format::floating_form::fixed
                  : field == ios::scientific ? decoded_format::floating_form::scientific
                  : field == (ios::fixed | ios::scientific)
                      ? decoded_format::floating_form::hex
                      : decoded_format::floating_form::general;
    // A precision beyond an int's range asks for more digits than any output can hold anyway.
    const streamsize precision = stream.precision();
    format.precision = precision < 0         ? 6
                       : precision > INT_MAX ? INT_MAX
                                             : static_cast<int>(precision);
    format.show_sign = (f & ios::showpos) != 0;
    format.show_base = (f & ios::showbase) != 0;
    format.show_point = (f & ios::showpoint) != 0;
    format.upper = (f & ios::uppercase) != 0;
    return format;
}

// A value's text as one writer sends it: text[0, length), where prefix characters (a sign, or
// a base) come before the padding of internal adjustment. At insert_at, a point (when point is
// set) and zeros '0' characters go in: the digits that a precision asks for beyond those that
// the value has, which are all zeros, are never stored.
struct field {
    const char* text;
    std::size_t length;
    std::size_t prefix = 0;
    std::size_t insert_at = 0;
    bool point = false;
    std::size_t zeros = 0;
};

// Writes the field padded to the width with the fill character: before it, after it, or after
// its prefix for internal; the stream turns bad when the text cannot be delivered.
ostream& write_field(ostream& stream, const decoded_format& format, const field& value);

}  // namespace detail
}  // namespace platform
