// The C library's floating-point conversions that the browser's build uses where its libc++
// has none (floating_chars.h), against the texts and values that the native builds' standard
// library gives, one row per case. Runs under node.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "floating_chars.h"

namespace {

using platform::detail::floating_from_chars;
using platform::detail::floating_to_chars;
using platform::detail::hex_to_chars;

struct row {
    double value;
    std::chars_format format;
    int precision;          // negative: the hexadecimal form without one
    std::string_view text;  // empty: the room of room bytes is too small
    int room = 32;
};

constexpr row rows[] = {
    {0.5, std::chars_format::general, 6, "0.5"},
    {3.14159265358979, std::chars_format::general, 6, "3.14159"},
    {1e10, std::chars_format::general, 6, "1e+10"},
    {-1.79769e+308, std::chars_format::general, 6, "-1.79769e+308"},
    {0.00001, std::chars_format::general, 6, "1e-05"},
    {2.5, std::chars_format::general, 0, "2"},
    {-0.0, std::chars_format::general, 6, "-0"},
    {1.0 / 3, std::chars_format::fixed, 3, "0.333"},
    {0.1, std::chars_format::fixed, 30, "0.100000000000000005551115123126"},
    {1234.5, std::chars_format::scientific, 2, "1.23e+03"},
    {1.5, std::chars_format::hex, -1, "1.8p+0"},
    {-1.0, std::chars_format::hex, -1, "-1p+0"},
    {-HUGE_VAL, std::chars_format::hex, -1, "-inf"},
    {123.0, std::chars_format::general, 6, "123", 3},  // exactly fills the room
    {1234.0, std::chars_format::general, 6, "", 3},
};

int failed = 0;

void expect(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what.c_str());
        ++failed;
    }
}

void check_texts() {
    for (const row& r : rows) {
        char text[64];
        std::memset(text, '#', sizeof text);
        const auto [end, error] = r.precision < 0 ? hex_to_chars(text, text + r.room, r.value)
                                                  : floating_to_chars(text, text + r.room, r.value,
                                                                      r.format, r.precision);
        const bool fits = !r.text.empty();
        const std::string_view got(text, static_cast<std::size_t>(end - text));
        const bool ok = fits ? error == std::errc{} && got == r.text
                             : error == std::errc::value_too_large && end == text + r.room;
        expect(ok && text[r.room] == '#',
               "\"" + std::string(got) + "\" for \"" + std::string(r.text) + "\"");
    }
}

// Beyond a few hundred characters, where printf's text is longer than any buffer of its own.
void check_a_long_text() {
    static char text[2000];
    const auto [end, error] =
        floating_to_chars(text, text + sizeof text, 1e300, std::chars_format::fixed, 1000);
    const std::string got(text, end);
    expect(
        error == std::errc{} && got.size() == 301 + 1 + 1000 && got.rfind("1000000000000", 0) == 0,
        "a fixed text of 1302 characters: " + got.substr(0, 40));
}

void check_value(const char* text, double expected, std::errc expected_error) {
    double value = 7;
    const std::size_t length = std::strlen(text);
    const auto read = floating_from_chars(text, text + length, value);
    expect(read.ec == expected_error && value == expected &&
               (read.ec != std::errc{} || read.ptr == text + length),
           std::string("the value of ") + text);
}

// A long double in its own range, beyond a double's.
void check_a_long_double() {
    char text[64];
    const auto [end, error] =
        floating_to_chars(text, text + sizeof text, 1e4000L, std::chars_format::scientific, 3);
    const std::string got(text, end);
    expect(error == std::errc{} && got == "1.000e+4000", "1e4000L: " + got);
    long double value = 7;
    const char* big = "1e4000";
    floating_from_chars(big, big + 6, value);
    expect(value > 1e300L * 1e300L, "1e4000 read as a long double");
}

void check_values() {
    check_value("1.5", 1.5, std::errc{});
    check_value("-2.5e3", -2500, std::errc{});
    check_value("1e400", 7, std::errc::result_out_of_range);  // left as it was
    float single = 7;
    const char* text = "16777217";
    floating_from_chars(text, text + 8, single);
    expect(single == 16777216.0f, "16777217 as a float");
}

}  // namespace

int main() {
    check_texts();
    check_a_long_text();
    check_a_long_double();
    check_values();
    std::printf("%d failed\n", failed);
    return failed == 0 ? 0 : 1;
}
