// The output stream: text, characters and numbers of every arithmetic type, written through a
// textbuf in the format that the stream's flags, width, precision and fill give.
//
// While the width is 0 and no flag asks for another form, every value takes the short path:
// its decimal text straight into the buffer.
//
// The write of a std::string is declared here with <iosfwd> and defined in the library, so
// that a program pays for <string> only when it includes it to have a string.
#pragma once

#include <concepts>
#include <cstddef>
#include <iosfwd>
#include <type_traits>

#include "platform/int16.h"
#include "platform/ios.h"
#include "platform/textbuf.h"

namespace platform {

class ostream;

namespace detail {

// The character types that have no written form here (wide and Unicode code units).
template <class T>
concept wide_character = std::same_as<T, wchar_t> || std::same_as<T, char8_t> ||
    std::same_as<T, char16_t> || std::same_as<T, char32_t>;

template <class T>
constexpr void refuse_wide_text() {
    static_assert(never<T>,
                  "a wide or Unicode text or character (L\"\", u8\"\", u\"\", U\"\", L'x') "
                  "cannot be written to a platform stream, which writes bytes: write a plain "
                  "\"text\" or 'x', whose UTF-8 is written as it is");
}

// The integers written as numbers: every integer type but bool and the character types.
template <class T>
concept plain_integer =
    std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
    !std::same_as<T, signed char> && !std::same_as<T, unsigned char> && !wide_character<T>;

// A view of characters that standard C++ writes as a text, a std::string_view: its characters
// and their count, no zero byte needed. Named by what it has, so that this header needs no
// <string_view>.
template <class T>
concept has_chars_and_count = requires(const T& text) {
    typename T::traits_type;
    { text.data() } -> std::same_as<const char*>;
    { text.size() } -> std::convertible_to<std::size_t>;
};
template <class T>
concept text_view = has_chars_and_count<T> && std::same_as<typename T::value_type, char> &&
    !std::is_convertible_v<const T&, const char*>;

// An enumeration whose values convert to integers by themselves.
template <class T>
concept unscoped_enumeration =
    std::is_enum_v<T> && std::is_convertible_v<T, std::underlying_type_t<T>>;

// One character into a stream's buffer; the stream turns bad when it cannot be delivered. The
// stream's tie goes out before the buffer writes out.
inline void put_into(ios& stream, textbuf& buffer, char c) {
    if (!buffer.put(c, &stream)) {
        stream.setstate(ios::badbit);
    }
}

// The end of every output operation: a stream with unitbuf, and any stream on a terminal,
// writes its text out, after its tie's.
inline void operation_done(const ios& stream, textbuf& buffer) {
    if ((stream.flags() & ios::unitbuf) != 0) {
        buffer.sync(&stream);
    } else {
        buffer.operation_done(&stream);
    }
}

// What << falls back on for a type it cannot write, so that the first error says so.
struct unprintable {
    template <class T>
    unprintable(const T&) {  // NOLINT: converts anything, as the last choice
        static_assert(never<T>,
                      "this type cannot be written with << to a platform stream: give it an "
                      "operator<<(platform::ostream&, const T&) (one for std::ostream& takes "
                      "standard C++'s streams only: write platform::ostream& there); for a "
                      "manipulator of <iomanip>, use the platform's one: platform::setw, "
                      "platform::setfill, platform::setprecision, platform::setbase, "
                      "platform::setiosflags, platform::resetiosflags (quoted, get_money, "
                      "put_money, get_time and put_time have none)");
    }
};

// One integer as the flags would have it: its magnitude, its sign, and the bits of its type
// (a negative number in octal or hexadecimal shows them all).
struct integer_form {
    unsigned long long magnitude;
    bool negative;
    unsigned long long bits;  // the value as its type's unsigned form
    bool is_signed;           // so that showpos gives it a "+"
};

}  // namespace detail

class ostream : public virtual ios {
public:
    // A stream on buffer: one of its own, or another stream's rdbuf(), to write with a format
    // of its own. Two streams on one buffer share its text, each with its own state and format.
    explicit ostream(textbuf& buffer) noexcept {
        keep_output_window(output_);
        init(buffer);
    }

    // A character string, up to its terminating zero byte; a std::string; a std::string_view.
    ostream& operator<<(const char* text);
    ostream& operator<<(const std::string& text);
    template <detail::text_view View>
    ostream& operator<<(const View& text) {
        PLATFORM_STEP("<<", *this);
        return write_text(text.data(), text.size());
    }

    // One character, as that one byte; so are signed and unsigned char.
    ostream& operator<<(char c) {
        PLATFORM_STEP("<<", *this);
        if (put_plain(c)) [[likely]] {
            return *this;
        }
        return write_char(c);
    }
    ostream& operator<<(signed char c) { return *this << static_cast<char>(c); }
    ostream& operator<<(unsigned char c) { return *this << static_cast<char>(c); }

    // Integers: in decimal, with a leading "-" when negative, without leading spaces or zeros,
    // unless the flags and the width say otherwise. The platform's 16-bit integer shows its 16
    // bits in octal and hexadecimal (-1 is ffff); every other type its own width.
    ostream& operator<<(int16 value) {
        PLATFORM_STEP("<<", *this);
        if (plain_decimal()) {
            return write_signed(value);
        }
        const std::int16_t v = value;
        return write_integer({magnitude_of(v), v < 0, static_cast<std::uint16_t>(v), true});
    }
    template <detail::plain_integer T>
    ostream& operator<<(T value) {
        PLATFORM_STEP("<<", *this);
        if constexpr (std::is_signed_v<T>) {
            if (plain_decimal()) {
                return write_signed(value);
            }
            return write_integer({magnitude_of(value), value < 0,
                                  static_cast<std::make_unsigned_t<T>>(value), true});
        } else {
            if (plain_decimal()) {
                return write_unsigned(value);
            }
            return write_integer({value, false, value, false});
        }
    }

    // An unscoped enumeration's value, as the integer it promotes to (cout << red,
    // cout << cout.flags()); a scoped one has no written form unless given one.
    template <detail::unscoped_enumeration E>
    ostream& operator<<(E value) {
        PLATFORM_STEP("<<", *this);
        return *this << +value;
    }

    // 1 or 0; with boolalpha "true" or "false", padded to the width as a text is.
    ostream& operator<<(bool value) {
        PLATFORM_STEP("<<", *this);
        if ((flags() & boolalpha) != 0) {
            return value ? write_text("true", 4) : write_text("false", 5);
        }
        return *this << static_cast<int16>(value);
    }

    // Floating point as %g with the precision (six significant digits without trailing
    // zeros, the exponent form when the exponent is below -4 or at least the precision:
    // 3.14159, 0.5, 1e+10); with fixed as %f, with scientific as %e, with both as %a (the
    // exact hexadecimal form, 0x1.8p+0). Exact to any precision, a long double in its own
    // range, and never in a locale's form.
    ostream& operator<<(double value);
    ostream& operator<<(float value) {
        PLATFORM_STEP("<<", *this);
        return *this << static_cast<double>(value);
    }
    ostream& operator<<(long double value);

    // An address in hexadecimal ("0x7ffd..."), so that a pointer is not taken for a bool.
    ostream& operator<<(const void* address);

    // A text or a character of a wide or Unicode type (L"", u8"", u"", U"", L'x') would be
    // written as an address or a number: refused, as standard C++20 refuses it on a stream of
    // bytes.
    template <detail::wide_character T>
    ostream& operator<<(const T*) {
        detail::refuse_wide_text<T>();
        return *this;
    }
    template <detail::wide_character T>
    ostream& operator<<(T) {
        detail::refuse_wide_text<T>();
        return *this;
    }

    // A manipulator: cout << endl, cout << hex.
    ostream& operator<<(ostream& (*manipulator)(ostream&)) {
        PLATFORM_STEP("<<", *this);
        return manipulator(*this);
    }
    ostream& operator<<(ios& (*manipulator)(ios&)) {
        PLATFORM_STEP("<<", *this);
        manipulator(*this);
        return *this;
    }

    // A standard library's manipulator would not act on this stream (std::hex would even be
    // written as the bool 1): the platform's own of the same name does.
    template <class Std = void>
    ostream& operator<<(std::ios_base& (*)(std::ios_base&)) {
        detail::refuse_std_flag_manipulator<Std>();
        return *this;
    }
    template <class Std = void>
    ostream& operator<<(std::ostream& (*)(std::ostream&)) {
        static_assert(detail::never<Std>,
                      "std::endl, std::ends and std::flush do not act on a platform stream: "
                      "use platform::endl, platform::ends, platform::flush");
        return *this;
    }

    // One character, written out at once at a terminal like every output operation.
    ostream& put(char c) {
        PLATFORM_STEP("put", *this);
        if (put_plain(c)) [[likely]] {
            return *this;
        }
        return put_checked(c);
    }

    // count bytes as they are.
    ostream& write(const char* bytes, streamsize count) {
        PLATFORM_STEP("write", *this);
        return emit(bytes, count > 0 ? static_cast<std::size_t>(count) : 0);
    }

    // Writes out the buffered text now.
    ostream& flush();

protected:
    // For a stream that gives ios its buffer itself (a file stream, iostream).
    ostream() noexcept { keep_output_window(output_); }

private:
    // put(c) and << c when the buffer's window takes no character at once: a width to pad to,
    // a terminal or unitbuf to write through, or a full buffer.
    ostream& put_checked(char c);
    ostream& write_char(char c);

    // The window the per-character paths store into (ios keeps it): held here, not in the
    // virtual base, so that they reach it without the base's offset, which the compiler would
    // load again for every character.
    textbuf::window* output_ = &textbuf::closed_;

    // A character stored at once, or false, leaving it to the full path.
    bool put_plain(char c) noexcept {
        textbuf::window& output = *output_;
        if (output.next < output.end) [[likely]] {
            *output.next++ = static_cast<textbuf::cell>(c);
            return true;
        }
        return false;
    }

    // The one path of every output operation: the text into the buffer, the stream bad when
    // it cannot be delivered, and a terminal receiving it at once. Inline, since a program
    // that echoes a file writes one character at a time.
    ostream& emit(const char* text, std::size_t length) {
        if (!buffer_->write(text, length, this)) {
            setstate(badbit);
        }
        detail::operation_done(*this, *buffer_);
        return *this;
    }

    // No width, and no flag that changes how an integer is written.
    bool plain_decimal() const noexcept {
        return width() == 0 && (flags() & (oct | hex | showpos)) == 0;
    }

    template <class T>
    static unsigned long long magnitude_of(T value) noexcept {
        const auto bits = static_cast<unsigned long long>(value);
        return value < 0 ? 0ull - bits : bits;
    }

    ostream& write_signed(long long value);
    ostream& write_unsigned(unsigned long long value);
    ostream& write_integer(detail::integer_form value);
    ostream& write_text(const char* text, std::size_t length);

    // The character padded to the width with the fill character. The width is then 0.
    ostream& write_padded(char c);
};

// What << falls back on: a type that cannot be written stops the build with a message.
ostream& operator<<(ostream& stream, detail::unprintable);

// Writes a line feed, then writes out the buffered text.
ostream& endl(ostream& stream);

// Writes a zero byte.
ostream& ends(ostream& stream);

// Writes out the buffered text.
ostream& flush(ostream& stream);

}  // namespace platform

// A learner's operator<< written for standard C++'s streams, std::ostream& operator<<(
// std::ostream&, const T&), in a program that does not include <ostream>: what its body writes
// finds this one, whose first error says what to write instead. Standard C++'s stream is then
// only declared (<iosfwd>), so nothing else could be written to it; once <ostream> is included
// this one is no candidate, and the standard stream's own operators serve.
template <class T, class Stream = std::ostream>
requires(!platform::detail::complete<Stream>) std::ostream& operator<<(std::ostream& stream,
                                                                       const T&) {
    static_assert(platform::detail::never<T>,
                  "std::ostream is standard C++'s stream, not the platform's: write "
                  "platform::ostream& for the stream and the result of this operator<<, as "
                  "platform::ostream& operator<<(platform::ostream& out, const T& value)");
    return stream;
}
