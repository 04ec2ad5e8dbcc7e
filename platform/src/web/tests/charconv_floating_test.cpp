// The floating-point to_chars of the browser's build (charconv_floating.h), against the texts
// that the native builds' standard library writes, one row per case. Runs under node.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

namespace {

struct row {
    double value;
    std::chars_format format;
    int precision;
    std::string_view text;  // empty: the room of room bytes is too small
    int room = 32;
};

constexpr row rows[] = {
    {0.5, std::chars_format::general, 6, "0.5"},
    {3.14159265358979, std::chars_format::general, 6, "3.14159"},
    {1e10, std::chars_format::general, 6, "1e+10"},
    {-1.79769e+308, std::chars_format::general, 6, "-1.79769e+308"},
    {100000.0, std::chars_format::general, 6, "100000"},
    {1000000.0, std::chars_format::general, 6, "1e+06"},
    {0.0001, std::chars_format::general, 6, "0.0001"},
    {0.00001, std::chars_format::general, 6, "1e-05"},
    {2.5, std::chars_format::general, 0, "2"},
    {-0.0, std::chars_format::general, 6, "-0"},
    {1.0 / 3, std::chars_format::fixed, 3, "0.333"},
    {1234.5, std::chars_format::scientific, 2, "1.23e+03"},
    {1.0, std::chars_format::hex, 2, "1.00p+0"},
    {-1.0, std::chars_format::hex, 0, "-1p+0"},
    {-HUGE_VAL, std::chars_format::hex, 2, "-inf"},
    {123.0, std::chars_format::general, 6, "123", 3},  // exactly fills the room
    {1234.0, std::chars_format::general, 6, "", 3},
};

}  // namespace

int main() {
    int failed = 0;
    for (const row& r : rows) {
        char text[64];
        std::memset(text, '#', sizeof text);
        const auto [end, error] =
            std::to_chars(text, text + r.room, r.value, r.format, r.precision);
        const bool fits = !r.text.empty();
        const bool ok =
            fits ? error == std::errc{} &&
                       std::string_view(text, static_cast<std::size_t>(end - text)) == r.text
                 : error == std::errc::value_too_large && end == text + r.room;
        if (!ok || text[r.room] != '#') {
            std::printf("FAILED: %g (precision %d): got \"%.*s\", expected \"%.*s\"\n", r.value,
                        r.precision, static_cast<int>(end - text), text,
                        static_cast<int>(r.text.size()), r.text.data());
            ++failed;
        }
    }
    const int count = static_cast<int>(sizeof rows / sizeof rows[0]);
    std::printf("%d passed, %d failed\n", count - failed, failed);
    return failed == 0 ? 0 : 1;
}
