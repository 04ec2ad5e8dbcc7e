// The manipulators that take a value: cout << setw(6) << x, cin >> setw(5) >> word.
#pragma once

#include "platform/ios.h"
#include "platform/istream.h"
#include "platform/ostream.h"

namespace platform {

namespace detail {
// A change of a stream's format, applied by << or >>.
struct format_change {
    void (*apply)(ios& stream, int value) noexcept;
    int value;
};

inline ostream& operator<<(ostream& stream, format_change change) noexcept {
    PLATFORM_STEP("<<", stream);
    change.apply(stream, change.value);
    return stream;
}
inline istream& operator>>(istream& stream, format_change change) noexcept {
    PLATFORM_STEP(">>", stream);
    change.apply(stream, change.value);
    return stream;
}
}  // namespace detail

// The width of the next formatted operation.
inline detail::format_change setw(int width) noexcept {
    return {[](ios& s, int w) noexcept { s.width(w); }, width};
}

// The character that pads to the width.
inline detail::format_change setfill(char fill) noexcept {
    return {[](ios& s, int c) noexcept { s.fill(static_cast<char>(c)); }, fill};
}

// The digits of floating-point numbers.
inline detail::format_change setprecision(int precision) noexcept {
    return {[](ios& s, int p) noexcept { s.precision(p); }, precision};
}

// The base of integers: 8, 10 or 16; any other value empties the base field, so that
// integers are written in decimal and read by their prefix.
inline detail::format_change setbase(int base) noexcept {
    return {[](ios& s, int b) noexcept {
                const ios::fmtflags field = b == 8    ? ios::oct
                                            : b == 10 ? ios::dec
                                            : b == 16 ? ios::hex
                                                      : ios::fmtflags{};
                s.setf(field, ios::basefield);
            },
            base};
}

// Sets or clears the given flags.
inline detail::format_change setiosflags(ios::fmtflags flags) noexcept {
    return {[](ios& s, int f) noexcept { s.setf(static_cast<ios::fmtflags>(f)); },
            static_cast<int>(flags)};
}
inline detail::format_change resetiosflags(ios::fmtflags flags) noexcept {
    return {[](ios& s, int f) noexcept { s.unsetf(static_cast<ios::fmtflags>(f)); },
            static_cast<int>(flags)};
}

}  // namespace platform
