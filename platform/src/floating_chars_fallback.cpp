// The C library's floating-point conversions, for a standard library that lacks some of
// <charconv>'s (floating_chars.h): printf and strtod, which write and read the decimal point of
// the locale that the program has set. The point is turned into that locale's and back, so
// that a program in a locale with a decimal comma still writes and reads a point. strtold also
// reads the long double subnormals that libstdc++'s from_chars refuses, so the long double
// reading is here with every library.
#include "floating_chars.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::detail {

namespace {

// The decimal point of the C library's current locale: "." in the C locale, "," in a German
// one, and in a few locales more than one byte.
std::string_view locale_point() {
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] != '\0' ? point : ".";
}

char conversion_letter(std::chars_format form) {
    switch (form) {
        case std::chars_format::fixed:
            return 'f';
        case std::chars_format::scientific:
            return 'e';
        case std::chars_format::hex:
            return 'a';
        default:
            return 'g';
    }
}

template <class T>
int print(char* text, std::size_t room, T value, std::chars_format form, int precision) {
    char conversion[8] = {'%'};
    char* next = conversion + 1;
    if (precision >= 0) {
        *next++ = '.';
        *next++ = '*';
    }
    if constexpr (sizeof(T) != sizeof(double)) {
        *next++ = 'L';
    }
    *next = conversion_letter(form);
    return precision >= 0 ? std::snprintf(text, room, conversion, precision, value)
                          : std::snprintf(text, room, conversion, value);
}

template <class T>
std::to_chars_result to_chars_by_printf(char* first, char* last, T value, std::chars_format form,
                                        int precision) {
    const int needed = print(nullptr, 0, value, form, precision);
    if (needed < 0) {
        return {last, std::errc::value_too_large};
    }
    // printf ends its text with a zero byte, which to_chars does not write.
    const auto length = static_cast<std::size_t>(needed);
    const std::unique_ptr<char[]> printed(new char[length + 1]);
    print(printed.get(), length + 1, value, form, precision);
    std::string text(printed.get(), length);
    const std::string_view point = locale_point();
    if (point != ".") {
        const std::size_t at = text.find(point);
        if (at != std::string::npos) {
            text.replace(at, point.size(), ".");
        }
    }
    // to_chars writes hexadecimal digits without printf's "0x" (an infinity and NaN have none).
    const std::size_t sign = text[0] == '-' ? 1 : 0;
    if (form == std::chars_format::hex && text.compare(sign, 2, "0x") == 0) {
        text.erase(sign, 2);
    }
    if (text.size() > static_cast<std::size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

template <class T>
T convert(const char* text, char** end);
template <>
float convert<float>(const char* text, char** end) {
    return std::strtof(text, end);
}
template <>
double convert<double>(const char* text, char** end) {
    return std::strtod(text, end);
}
template <>
long double convert<long double>(const char* text, char** end) {
    return std::strtold(text, end);
}

// The text is a decimal number's (a sign, digits, one point, an exponent), so its one point is
// the only character that the locale may read otherwise.
template <class T>
std::from_chars_result from_chars_by_strtod(const char* first, const char* last, T& value) {
    std::string text(first, last);  // strtod reads up to a zero byte
    const std::string_view point = locale_point();
    const std::size_t at = text.find('.');
    if (at != std::string::npos && point != ".") {
        text.replace(at, 1, point);
    }
    char* end = nullptr;
    const T converted = convert<T>(text.c_str(), &end);
    auto used = static_cast<std::size_t>(end - text.c_str());
    if (at != std::string::npos && used > at) {
        used -= point.size() - 1;
    }
    if (used == 0) {
        return {first, std::errc::invalid_argument};
    }
    if (std::isinf(converted)) {
        return {first + used, std::errc::result_out_of_range};
    }
    value = converted;
    return {first + used, std::errc{}};
}

}  // namespace

std::to_chars_result c_library_to_chars(char* first, char* last, double value,
                                        std::chars_format form, int precision) {
    return to_chars_by_printf(first, last, value, form, precision);
}
std::to_chars_result c_library_to_chars(char* first, char* last, long double value,
                                        std::chars_format form, int precision) {
    return to_chars_by_printf(first, last, value, form, precision);
}
std::from_chars_result c_library_from_chars(const char* first, const char* last, float& value) {
    return from_chars_by_strtod(first, last, value);
}
std::from_chars_result c_library_from_chars(const char* first, const char* last, double& value) {
    return from_chars_by_strtod(first, last, value);
}
std::from_chars_result c_library_from_chars(const char* first, const char* last,
                                            long double& value) {
    return from_chars_by_strtod(first, last, value);
}

}  // namespace platform::detail
