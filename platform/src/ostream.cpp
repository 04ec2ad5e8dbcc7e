#include "platform/ostream.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace platform {

ostream& ostream::operator<<(const char* text) {
    return emit(text, std::strlen(text));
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

ostream& ostream::operator<<(double value) {
    // The shortest form that %g gives with its default precision of six digits.
    constexpr int precision = 6;
    char text[32];  // "-1.79769e+308"
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    return emit(text, static_cast<std::size_t>(written.ptr - text));
}

ostream& ostream::operator<<(const void* address) {
    char text[2 + 2 * sizeof(std::uintptr_t)] = {'0', 'x'};
    const auto written =
        std::to_chars(text + 2, text + sizeof text, reinterpret_cast<std::uintptr_t>(address), 16);
    return emit(text, static_cast<std::size_t>(written.ptr - text));
}

ostream& ostream::flush() {
    if (!buffer_->sync()) {
        setstate(badbit);
    }
    return *this;
}

ostream& endl(ostream& stream) {
    return stream.put('\n').flush();
}

ostream& flush(ostream& stream) {
    return stream.flush();
}

}  // namespace platform
