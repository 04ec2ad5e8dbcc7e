// emscripten's libc++ (3.1.6) declares no std::to_chars for floating-point values. This
// fallback, included ahead of every source of the platform in the browser's build, gives the
// forms with a precision through the C library's printf, which writes the same digits, for
// texts of up to 511 characters.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    const char* conversion = "%.*g";
    if (format == chars_format::fixed) {
        conversion = "%.*f";
    } else if (format == chars_format::scientific) {
        conversion = "%.*e";
    } else if (format == chars_format::hex) {
        conversion = "%.*a";
    }
    // printf also writes a terminating zero byte, which to_chars does not: a text that fills
    // the room exactly goes through a buffer of its own.
    char text[512];
    const int written = std::snprintf(text, sizeof text, conversion, precision, value);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof text) {
        return {last, errc::value_too_large};
    }
    auto length = static_cast<std::size_t>(written);
    // to_chars writes hexadecimal digits without printf's "0x" (infinity and NaN have none).
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    if (format == chars_format::hex && text[sign] == '0' && text[sign + 1] == 'x') {
        std::memmove(text + sign, text + sign + 2, length - sign - 2);
        length -= 2;
    }
    if (length > static_cast<std::size_t>(last - first)) {
        return {last, errc::value_too_large};
    }
    std::memcpy(first, text, length);
    return {first + length, errc{}};
}

inline to_chars_result to_chars(char* first, char* last, float value, chars_format format,
                                int precision) {
    return to_chars(first, last, static_cast<double>(value), format, precision);
}

}  // namespace std
