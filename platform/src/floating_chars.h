// The floating-point conversions of <charconv> that the streams use: a value's text with a
// precision in the fixed, scientific and general forms, its exact hexadecimal text, and a
// decimal text's value; never in a locale's form.
//
// They come from the standard library where it has them (libstdc++). libc++ 14 has every form
// for float and double but writes a long double as a double, and reads none; emscripten's libc++
// has none; libstdc++ on Windows reads a long double as a double. There, the C library's printf
// and strtod do the rest, with the locale's decimal point turned into a point and back: both
// are exact to any precision in glibc, musl and mingw-w64.
#pragma once

#include <cfloat>
#include <charconv>

#if defined(__cpp_lib_to_chars)
#define PLATFORM_LIBRARY_DOUBLE_TO_CHARS 1
#define PLATFORM_LIBRARY_LONG_DOUBLE_TO_CHARS 1
#define PLATFORM_LIBRARY_FROM_CHARS 1
// Without uselocale, libstdc++ reads a long double through a double.
#if defined(_GLIBCXX_HAVE_USELOCALE) || LDBL_MANT_DIG == DBL_MANT_DIG
#define PLATFORM_LIBRARY_LONG_DOUBLE_FROM_CHARS 1
#else
#define PLATFORM_LIBRARY_LONG_DOUBLE_FROM_CHARS 0
#endif
#elif defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000
#define PLATFORM_LIBRARY_DOUBLE_TO_CHARS 1
#define PLATFORM_LIBRARY_LONG_DOUBLE_TO_CHARS (LDBL_MANT_DIG == DBL_MANT_DIG)
#define PLATFORM_LIBRARY_FROM_CHARS 0
#define PLATFORM_LIBRARY_LONG_DOUBLE_FROM_CHARS 0
#else
#define PLATFORM_LIBRARY_DOUBLE_TO_CHARS 0
#define PLATFORM_LIBRARY_LONG_DOUBLE_TO_CHARS 0
#define PLATFORM_LIBRARY_FROM_CHARS 0
#define PLATFORM_LIBRARY_LONG_DOUBLE_FROM_CHARS 0
#endif

namespace platform::detail {

// The C library's conversions, with a point whatever the locale (floating_chars_fallback.cpp),
// where the standard library lacks one. A negative precision gives the exact hexadecimal form.
std::to_chars_result c_library_to_chars(char* first, char* last, double value,
                                        std::chars_format form, int precision);
std::to_chars_result c_library_to_chars(char* first, char* last, long double value,
                                        std::chars_format form, int precision);
std::from_chars_result c_library_from_chars(const char* first, const char* last, float& value);
std::from_chars_result c_library_from_chars(const char* first, const char* last, double& value);
std::from_chars_result c_library_from_chars(const char* first, const char* last,
                                            long double& value);

// The text of value in form with precision digits (after the point, or significant ones for
// general), as printf writes it in the C locale, without a terminating zero byte.
template <class T>
std::to_chars_result floating_to_chars(char* first, char* last, T value, std::chars_format form,
                                       int precision) {
    if constexpr (sizeof(T) == sizeof(double) ? PLATFORM_LIBRARY_DOUBLE_TO_CHARS
                                              : PLATFORM_LIBRARY_LONG_DOUBLE_TO_CHARS) {
        return std::to_chars(first, last, value, form, precision);
    } else {
        return c_library_to_chars(first, last, value, form, precision);
    }
}

// The exact hexadecimal text of value, without "0x": printf's %a without a precision.
template <class T>
std::to_chars_result hex_to_chars(char* first, char* last, T value) {
    if constexpr (sizeof(T) == sizeof(double) ? PLATFORM_LIBRARY_DOUBLE_TO_CHARS
                                              : PLATFORM_LIBRARY_LONG_DOUBLE_TO_CHARS) {
        return std::to_chars(first, last, value, std::chars_format::hex);
    } else {
        return c_library_to_chars(first, last, value, std::chars_format::hex, -1);
    }
}

// The value of a decimal text, rounded to the nearest; result_out_of_range, the value left as
// it was, when it is beyond the type's range (or, from the standard library, below its
// smallest subnormal).
template <class T>
std::from_chars_result floating_from_chars(const char* first, const char* last, T& value) {
    if constexpr (sizeof(T) <= sizeof(double) ? PLATFORM_LIBRARY_FROM_CHARS
                                              : PLATFORM_LIBRARY_LONG_DOUBLE_FROM_CHARS) {
        const std::from_chars_result read =
            std::from_chars(first, last, value, std::chars_format::general);
        if constexpr (sizeof(T) > sizeof(double)) {
            // libstdc++ finds every long double subnormal out of range, which strtold reads.
            if (read.ec == std::errc::result_out_of_range) {
                return c_library_from_chars(first, last, value);
            }
        }
        return read;
    } else {
        return c_library_from_chars(first, last, value);
    }
}

}  // namespace platform::detail
