// Writing integers and addresses: the decimal short path straight into the buffer, and every
// other form (a base, a sign, a width) as a field of the decoded format.
#include <charconv>
#include <cstdint>

#include "decoded_format.h"
#include "platform/ostream.h"

namespace platform {

ostream& ostream::write_signed(long long value) {
    char digits[24];  // "-9223372036854775808"
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return emit(digits, static_cast<std::size_t>(written.ptr - digits));
}

ostream& ostream::write_unsigned(unsigned long long value) {
    char digits[24];  // "18446744073709551615"
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    return emit(digits, static_cast<std::size_t>(written.ptr - digits));
}

namespace {

void to_upper(char* begin, char* end) {
    for (char* c = begin; c < end; ++c) {
        if (*c >= 'a' && *c <= 'z') {
            *c = static_cast<char>(*c - 'a' + 'A');
        }
    }
}

}  // namespace

ostream& ostream::write_integer(detail::integer_form value) {
    const detail::decoded_format format = detail::decode_format(*this);
    char text[2 + 24];  // a base or a sign, then up to 22 octal digits
    char* next = text;
    std::size_t prefix = 0;
    if (format.base != 10) {
        // Octal and hexadecimal show the bits of the type: no sign. Internal adjustment pads
        // after "0x", as after a sign; an octal "0" is one of the digits.
        if (format.show_base && value.bits != 0) {
            *next++ = '0';
            if (format.base == 16) {
                *next++ = format.upper ? 'X' : 'x';
                prefix = 2;
            }
        }
        char* const digits = next;
        next = std::to_chars(next, text + sizeof text, value.bits, format.base).ptr;
        if (format.upper) {
            to_upper(digits, next);
        }
    } else {
        if (value.negative) {
            *next++ = '-';
        } else if (format.show_sign && value.is_signed) {
            *next++ = '+';
        }
        prefix = static_cast<std::size_t>(next - text);
        next = std::to_chars(next, text + sizeof text, value.magnitude).ptr;
    }
    return detail::write_field(*this, format,
                               {text, static_cast<std::size_t>(next - text), prefix});
}

ostream& ostream::operator<<(const void* address) {
    PLATFORM_STEP("<<", *this);
    const detail::decoded_format format = detail::decode_format(*this);
    char text[2 + 2 * sizeof(std::uintptr_t)] = {'0', 'x'};
    const auto written =
        std::to_chars(text + 2, text + sizeof text, reinterpret_cast<std::uintptr_t>(address), 16);
    return detail::write_field(*this, format,
                               {text, static_cast<std::size_t>(written.ptr - text), 2});
}

}  // namespace platform
