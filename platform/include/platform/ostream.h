// The output stream: text, single characters and numbers, written through a textbuf.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>

#include "platform/int16.h"
#include "platform/ios.h"
#include "platform/textbuf.h"

namespace platform {

namespace detail {

// The character types that have no written form here (wide and Unicode code units).
template <class T>
concept wide_character = std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;

// The integers written as numbers: every integer type but bool and the character types.
template <class T>
concept plain_integer =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
    !std::same_as<T, signed char> && !std::same_as<T, unsigned char> && !wide_character<T>;

// One character into a stream's buffer; the stream turns bad when it cannot be delivered.
inline void put_into(ios& stream, textbuf& buffer, char c) {
    if (!buffer.put(c)) {
        stream.setstate(ios::badbit);
    }
}

}  // namespace detail

class ostream : public ios {
public:
    constexpr explicit ostream(textbuf& buffer) noexcept : buffer_(&buffer) {}

    // A character string, up to its terminating zero byte.
    ostream& operator<<(const char* text);

    // One character, as that one byte; so are signed and unsigned char.
    ostream& operator<<(char c) { return emit(&c, 1); }
    ostream& operator<<(signed char c) { return *this << static_cast<char>(c); }
    ostream& operator<<(unsigned char c) { return *this << static_cast<char>(c); }

    // Integers in decimal, with a leading "-" when negative, without leading spaces or zeros:
    // the platform's 16-bit integer, and any other integer type a program may print.
    ostream& operator<<(int16 value) { return write_signed(value); }
    template <detail::plain_integer T>
    ostream& operator<<(T value) {
        if constexpr (std::is_signed_v<T>) {
            return write_signed(value);
        } else {
            return write_unsigned(value);
        }
    }

    // 1 or 0.
    ostream& operator<<(bool value) { return *this << (value ? '1' : '0'); }

    // Six significant digits without trailing zeros, in exponent form when the exponent is
    // below -4 or at least 6: 3.14159, 0.5, 1e+10, -2.
    ostream& operator<<(double value);
    ostream& operator<<(float value) { return *this << static_cast<double>(value); }
    ostream& operator<<(long double value) { return *this << static_cast<double>(value); }

    // An address in hexadecimal ("0x7ffd..."), so that a pointer is not taken for a bool.
    ostream& operator<<(const void* address);

    template <detail::wide_character T>
    ostream& operator<<(T) = delete;

    // A manipulator: cout << endl, cout << flush.
    ostream& operator<<(ostream& (*manipulator)(ostream&)) { return manipulator(*this); }

    ostream& put(char c) {
        detail::put_into(*this, *buffer_, c);
        return *this;
    }

    // Writes out the buffered text now.
    ostream& flush();

    textbuf* rdbuf() const noexcept { return buffer_; }

private:
    // The one path of every output operation: the text into the buffer, the stream bad when
    // it cannot be delivered, and a terminal receiving it at once. Inline, since a program
    // that echoes a file writes one character at a time.
    ostream& emit(const char* text, std::size_t length) {
        if (!buffer_->write(text, length)) {
            setstate(badbit);
        }
        buffer_->operation_done();
        return *this;
    }

    ostream& write_signed(long long value);
    ostream& write_unsigned(unsigned long long value);

    textbuf* buffer_;
};

// Writes a line feed, then writes out the buffered text.
ostream& endl(ostream& stream);

// Writes out the buffered text.
ostream& flush(ostream& stream);

}  // namespace platform
