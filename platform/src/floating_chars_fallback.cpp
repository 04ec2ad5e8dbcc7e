// The C library's floating-point conversions, for a standard library that lacks some of
// <charconv>'s (floating_chars.h): printf and strtod, in the C locale for the time of one call,
// so that a program that has set a locale with a decimal comma still writes and reads a point.
#include "floating_chars.h"

#if !PLATFORM_LIBRARY_DOUBLE_TO_CHARS || !PLATFORM_LIBRARY_LONG_DOUBLE_TO_CHARS || \
    !PLATFORM_LIBRARY_FROM_CHARS

#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace platform::detail {

namespace {

// The C locale on this thread while it lives; the program's own afterwards.
class c_locale_scope {
public:
    c_locale_scope() : previous_(uselocale(c_locale())) {}
    ~c_locale_scope() { uselocale(previous_); }
    c_locale_scope(const c_locale_scope&) = delete;
    c_locale_scope& operator=(const c_locale_scope&) = delete;

private:
    // Made once and kept for the run. Should it fail, uselocale(0) changes nothing.
    static locale_t c_locale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return c;
    }
    locale_t previous_;
};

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
    const c_locale_scope c_numbers;
    const int needed = print(nullptr, 0, value, form, precision);
    if (needed < 0) {
        return {last, std::errc::value_too_large};
    }
    // printf ends its text with a zero byte, which to_chars does not write.
    const auto length = static_cast<std::size_t>(needed);
    const std::unique_ptr<char[]> text(new char[length + 1]);
    print(text.get(), length + 1, value, form, precision);
    const char* digits = text.get();
    std::size_t size = length;
    // to_chars writes hexadecimal digits without printf's "0x" (an infinity and NaN have none).
    const std::size_t sign = digits[0] == '-' ? 1 : 0;
    if (form == std::chars_format::hex && digits[sign] == '0' && digits[sign + 1] == 'x') {
        std::memmove(text.get() + sign, text.get() + sign + 2, length - sign - 2);
        size -= 2;
    }
    if (size > static_cast<std::size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, digits, size);
    return {first + size, std::errc{}};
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

template <class T>
std::from_chars_result from_chars_by_strtod(const char* first, const char* last, T& value) {
    const std::string text(first, last);  // strtod reads up to a zero byte
    const c_locale_scope c_numbers;
    char* end = nullptr;
    const T converted = convert<T>(text.c_str(), &end);
    const char* const stop = first + (end - text.c_str());
    if (stop == first) {
        return {first, std::errc::invalid_argument};
    }
    if (std::isinf(converted)) {
        return {stop, std::errc::result_out_of_range};
    }
    value = converted;
    return {stop, std::errc{}};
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

#endif
