// Writing text and numbers in the stream's format: one place pads every formatted value to
// the width; the number itself comes from to_chars, or from snprintf for the floating-point
// forms that to_chars lacks.
#include "platform/ostream.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {

ostream& ostream::operator<<(const char* text) {
    if (shared().width != 0) {
        return write_padded(text, 0);
    }
    return emit(text, std::strlen(text));
}

ostream& ostream::write_text(std::string_view text) {
    if (shared().width != 0) {
        return write_padded(text, 0);
    }
    return emit(text.data(), text.size());
}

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
    const ios::fmtflags f = flags();
    const ios::fmtflags base = f & basefield;
    char text[2 + 24];  // a base or a sign, then up to 22 octal digits
    char* next = text;
    if (base == oct || base == hex) {
        // Octal and hexadecimal show the bits of the type: no sign.
        if ((f & showbase) != 0 && value.bits != 0) {
            *next++ = '0';
            if (base == hex) {
                *next++ = (f & uppercase) != 0 ? 'X' : 'x';
            }
        }
        const std::size_t prefix = static_cast<std::size_t>(next - text);
        char* const digits = next;
        next = std::to_chars(next, text + sizeof text, value.bits, base == hex ? 16 : 8).ptr;
        if ((f & uppercase) != 0) {
            to_upper(digits, next);
        }
        return write_padded({text, static_cast<std::size_t>(next - text)}, prefix);
    }
    if (value.negative) {
        *next++ = '-';
    } else if ((f & showpos) != 0 && value.is_signed) {
        *next++ = '+';
    }
    const std::size_t prefix = static_cast<std::size_t>(next - text);
    next = std::to_chars(next, text + sizeof text, value.magnitude).ptr;
    return write_padded({text, static_cast<std::size_t>(next - text)}, prefix);
}

ostream& ostream::operator<<(double value) {
    const ios::fmtflags f = flags();
    char text[512];  // fixed with a large precision: 309 digits, the point and more
    if (shared().width == 0 && (f & (floatfield | showpoint | showpos | uppercase)) == 0 &&
        precision() == 6) {
        // The common case: the shortest form that %g gives with six digits.
        constexpr int default_precision = 6;
        const auto written = std::to_chars(text, text + sizeof text, value,
                                           std::chars_format::general, default_precision);
        return emit(text, static_cast<std::size_t>(written.ptr - text));
    }
    char format[8] = {'%'};
    char* next = format + 1;
    if ((f & showpos) != 0) {
        *next++ = '+';
    }
    if ((f & showpoint) != 0) {
        *next++ = '#';
    }
    *next++ = '.';
    *next++ = '*';
    const ios::fmtflags field = f & floatfield;
    const char conversion = field == fixed ? 'f' : field == scientific ? 'e' : 'g';
    *next =
        (f & uppercase) != 0 && conversion != 'f' ? static_cast<char>(conversion - 32) : conversion;
    // Past 150 digits a double has nothing more to show; the cap keeps any value in the text.
    const int digits = precision() < 0 ? 6 : precision() > 150 ? 150 : precision();
    const int length = std::snprintf(text, sizeof text, format, digits, value);
    const auto size = static_cast<std::size_t>(length < 0 ? 0 : length) < sizeof text
                          ? static_cast<std::size_t>(length < 0 ? 0 : length)
                          : sizeof text - 1;
    const std::size_t prefix = size > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    return write_padded({text, size}, prefix);
}

ostream& ostream::operator<<(const void* address) {
    char text[2 + 2 * sizeof(std::uintptr_t)] = {'0', 'x'};
    const auto written =
        std::to_chars(text + 2, text + sizeof text, reinterpret_cast<std::uintptr_t>(address), 16);
    return write_padded({text, static_cast<std::size_t>(written.ptr - text)}, 2);
}

ostream& ostream::write_padded(std::string_view text, std::size_t prefix) {
    const int width = take_width();
    const std::size_t padding = width > 0 && static_cast<std::size_t>(width) > text.size()
                                    ? static_cast<std::size_t>(width) - text.size()
                                    : 0;
    const ios::fmtflags adjust = flags() & adjustfield;
    const std::size_t before = adjust == left ? text.size() : adjust == internal ? prefix : 0;
    bool delivered = buffer_->write(text.data(), before);
    for (std::size_t i = 0; i < padding; ++i) {
        delivered = buffer_->put(fill()) && delivered;
    }
    delivered = buffer_->write(text.data() + before, text.size() - before) && delivered;
    if (!delivered) {
        setstate(badbit);
    }
    buffer_->operation_done();
    return *this;
}

ostream& ostream::write_padded(char c) {
    return write_padded(std::string_view(&c, 1), 0);
}

ostream& ostream::flush() {
    if (!buffer_->sync()) {
        setstate(badbit);
    }
    return *this;
}

ostream& operator<<(ostream& stream, detail::unprintable) {
    return stream;
}

ostream& endl(ostream& stream) {
    return stream.put('\n').flush();
}

ostream& ends(ostream& stream) {
    return stream.put('\0');
}

ostream& flush(ostream& stream) {
    return stream.flush();
}

}  // namespace platform
