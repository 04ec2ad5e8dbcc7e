// The input stream: numbers of every arithmetic type, characters, words and lines, read
// through a textbuf by the classic console's rules.
//
// Once the stream is at end of input or failed, every later read reads nothing: a number or a
// std::string keeps its value and a character buffer receives an empty text. A line read into
// a buffer leaves the state as it was; every other read, peek and ws among them, leaves the
// stream failed, as in standard C++. A read that fails leaves its number as it was too.
//
// The reads into a std::string are declared here with <iosfwd> and defined in the library, so
// that a program pays for <string> only when it includes it to have a string.
#pragma once

#include <cstddef>
#include <cstdio>  // EOF, what get() and peek() give at the end
#include <iosfwd>

#include "platform/int16.h"
#include "platform/ios.h"
#include "platform/textbuf.h"

namespace platform {

class istream;

namespace detail {

// What >> falls back on for a type it cannot read, so that the first error says so.
struct unreadable {
    template <class T>
    unreadable(T&&) {  // NOLINT: converts anything, as the last choice
        static_assert(never<T>,
                      "this type cannot be read with >> from a platform stream: give it an "
                      "operator>>(platform::istream&, T&) (one for std::istream& takes standard "
                      "C++'s streams only: write platform::istream& there); for a manipulator "
                      "of <iomanip>, use the platform's one: platform::setw, platform::setfill, "
                      "platform::setprecision, platform::setbase, platform::setiosflags, "
                      "platform::resetiosflags (quoted, get_money, put_money, get_time and "
                      "put_time have none)");
    }
};

}  // namespace detail

class istream : public virtual ios {
public:
    static constexpr int eof_value =
        textbuf::end_of_input;  // what get() and peek() give at the end

    // A stream on buffer: one of its own, or another stream's rdbuf(). Two streams on one buffer
    // share its text and position, each with its own state and format.
    explicit istream(textbuf& buffer) noexcept {
        keep_input_window(input_);
        init(buffer);
    }

    // --- Formatted reads ---------------------------------------------------------------------
    //
    // Each skips white space first (unless skipws is off) and writes out the tied stream's
    // pending output.

    // An integer. The base is the base field's, or, while that is empty, comes from the prefix
    // ("0x" or "0X" hexadecimal, "0" and an octal digit octal, otherwise decimal); one sign;
    // any number of digits. The value wraps modulo the type's width without error, so 70000
    // read into an int16 is 4464 and -1 read into an unsigned is its largest value.
    istream& operator>>(int16& value);
    istream& operator>>(short& value) { return read_integer(value); }
    istream& operator>>(int& value) { return read_integer(value); }
    istream& operator>>(long& value) { return read_integer(value); }
    istream& operator>>(long long& value) { return read_integer(value); }
    istream& operator>>(unsigned short& value) { return read_integer(value); }
    istream& operator>>(unsigned& value) { return read_integer(value); }
    istream& operator>>(unsigned long& value) { return read_integer(value); }
    istream& operator>>(unsigned long long& value) { return read_integer(value); }

    // An integer, 0 or 1; any other number fails. With boolalpha, the word "true" or "false":
    // the characters are taken while they match, and the first that does not fails the read
    // and stays unread; nothing after the word is looked at.
    istream& operator>>(bool& value);

    // A decimal number: a sign, digits with at most one point, then an exponent ("e" or "E",
    // a sign, digits). A value beyond the type's range fails.
    istream& operator>>(float& value);
    istream& operator>>(double& value);
    istream& operator>>(long double& value);

    // One character, not white space unless skipws is off.
    istream& operator>>(char& c);
    istream& operator>>(signed char& c) { return read_one(reinterpret_cast<char&>(c)); }
    istream& operator>>(unsigned char& c) { return read_one(reinterpret_cast<char&>(c)); }

    // One word: characters up to the next white space or the end of input; that white space
    // stays unread. The word is cut at N - 1 characters (or at width() - 1 when a smaller
    // width is set), the rest of it staying unread for the next read, so the buffer is never
    // overrun. The buffer always ends with a zero byte. When the input ends before any
    // character, the buffer is empty and the stream is at end of input and failed; when it
    // ends right after the word, the stream is at end of input only.
    template <std::size_t N>
    istream& operator>>(char (&word)[N]) {
        PLATFORM_STEP(">>", *this);
        return read_word(word, N);
    }
    istream& read_word(char* word, std::size_t capacity);

    // One word into a string, of any length (at most width() characters when set); without
    // skipws, white space first is no word and fails. When the input ends before a word, or
    // the stream is already at end of input or failed, the string keeps its text.
    istream& operator>>(std::string& word);

    // A manipulator: cin >> ws, cin >> hex.
    istream& operator>>(istream& (*manipulator)(istream&)) {
        PLATFORM_STEP(">>", *this);
        return manipulator(*this);
    }
    istream& operator>>(ios& (*manipulator)(ios&)) {
        PLATFORM_STEP(">>", *this);
        manipulator(*this);
        return *this;
    }

    // A standard library's manipulator would not act on this stream: the platform's own of
    // the same name does.
    template <class Std = void>
    istream& operator>>(std::ios_base& (*)(std::ios_base&)) {
        detail::refuse_std_flag_manipulator<Std>();
        return *this;
    }
    template <class Std = void>
    istream& operator>>(std::istream& (*)(std::istream&)) {
        static_assert(detail::never<Std>,
                      "std::ws does not act on a platform stream: use platform::ws");
        return *this;
    }

    // --- Unformatted reads -------------------------------------------------------------------
    //
    // None skips white space, and none writes out the tied stream unless it has to wait for
    // input. gcount() tells how many characters the last one took.

    // The next character as an unsigned char's value, or eof_value at the end of input, which
    // leaves the stream at end of input and failed.
    int get();

    // One character, white space included; at the end of input the stream is at end of input
    // and failed, and c is unchanged.
    istream& get(char& c) {
        PLATFORM_STEP("get", *this);
        textbuf::window& input = *input_;
        if (input.next < input.end) [[likely]] {
            c = static_cast<char>(*input.next++);
            count_ = 1;
            // The window is open only while this stream is good: the truth test of
            // while (file.get(c)) then costs nothing.
            detail::assume(good());
            return *this;
        }
        return get_checked(c);
    }

    // Characters up to the delimiter, which stays unread, or count - 1 of them; the buffer
    // always ends with a zero byte. Storing nothing fails.
    istream& get(char* buffer, streamsize count, char delimiter = '\n');

    // One line, or its first count - 1 characters. No white space is skipped; characters are
    // stored until count - 1 are stored, the delimiter is taken (it is not stored), or the
    // input ends. The character after count - 1 stored ones stays unread, even a delimiter, and
    // the stream stays good. At the end of input the stream is at end of input, and failed too
    // when nothing was stored. The buffer always ends with a zero byte; when the stream is
    // already at end of input or failed, it receives an empty text and the state is kept.
    istream& getline(char* buffer, streamsize count, char delimiter = '\n');

    // Takes count characters, or fewer up to and with the delimiter (eof_value: none).
    istream& ignore(streamsize count = 1, int delimiter = eof_value);

    // The next character without taking it, or eof_value; at the end of input the stream is at
    // end of input, and not failed.
    int peek();

    // Gives the character taken last back to the input, as c. The end of input is forgotten
    // first; a stream failed or bad fails. It fails, making the stream bad, when that character
    // came with an earlier block of input than the next one, or when nothing was taken.
    istream& putback(char c);
    istream& unget();

    // Up to count of the characters the buffer already holds (rdbuf()->in_avail()), without
    // waiting for input; how many were taken. Once the input has ended and none is left, none,
    // and the stream is at end of input.
    streamsize readsome(char* buffer, streamsize count);

    // Writes out what the buffer holds for writing; 0, or -1 when that failed (the stream turns
    // bad). Input already read stays in the buffer. Once the stream is at the end of input or
    // failed, it does nothing and fails, as every read does: -1, and failbit set.
    int sync();

    // Exactly count characters; fewer at the end of input, which fails.
    istream& read(char* buffer, streamsize count);

    streamsize gcount() const noexcept { return count_; }

    // Skips white space: what the formatted reads do first.
    friend istream& ws(istream& stream);

protected:
    // For a stream that gives ios its buffer itself (a file stream, iostream).
    istream() noexcept { keep_input_window(input_); }

    // For a stream that moves (a file stream): the count of the last read goes with the
    // stream, as its state does, and the stream moved from has counted none.
    void take_count(istream& other) noexcept {
        count_ = other.count_;
        other.count_ = 0;
    }
    void swap_count(istream& other) noexcept {
        const streamsize mine = count_;
        count_ = other.count_;
        other.count_ = mine;
    }

private:
    enum class read_kind : unsigned char { extraction, character, line };

    // get(c) when the buffer's window has nothing to give at once: the guard, then a character
    // from the system or the end of input.
    istream& get_checked(char& c);

    // The window get(c) takes from (ios keeps it): held here, not in the virtual base, so that
    // the per-character path reaches it without the base's offset, which the compiler would
    // load again for every character.
    textbuf::window* input_ = &textbuf::closed_;
    // The characters taken by the last unformatted read, gcount(): the input's own, as in
    // standard C++, at a place the per-character read reaches without the virtual base.
    streamsize count_ = 0;

    // The one guard of every read: once the stream is at end of input or failed, a read takes
    // nothing, and every read but a line read fails.
    bool may_read(read_kind kind) {
        if (!good()) {
            if (kind != read_kind::line) {
                setstate(failbit);
            }
            return false;
        }
        return true;
    }

    // The start of every extraction: the guard; then the tied stream's output written out,
    // whenever the extraction may read (the other reads leave that to the buffer, which writes
    // it out only when it has to wait for input); then white space skipped unless skipws is
    // off. False when there is nothing to read.
    bool start_extraction();
    bool may_give_back();
    bool skip_white_space();

    // Reads an integer's sign and digits by the rules above into value, and gives back the
    // state the read leaves, with failbit when it failed and value is as it was. The state is
    // set only once the value is stored, as in standard C++, since setting it may throw. Only
    // the low bits matter, so the value is folded in an unsigned type, which wraps.
    template <class Folded>
    iostate scan_integer(Folded& value);
    template <class T>
    istream& read_integer(T& value) {
        PLATFORM_STEP(">>", *this);
        unsigned long long folded = 0;
        const iostate state = scan_integer(folded);
        if ((state & failbit) == 0) {
            value = static_cast<T>(folded);  // modulo the type's width
        }
        setstate(state);
        return *this;
    }
    template <class T>
    istream& read_floating(T& value);
    istream& read_one(char& c);

    friend istream& getline(istream& stream, std::string& line, char delimiter);
};

// Skips white space, as the formatted reads do first: cin >> ws.
istream& ws(istream& stream);

// One line into a string: characters up to the delimiter, which is taken and not stored, or
// to the end of input. At the end of input the stream is at end of input, and failed too when
// nothing was taken; once it is at end of input or failed, the read fails and the string keeps
// its text, as in standard C++ and unlike the line read into a buffer. gcount() is left as it
// was.
istream& getline(istream& stream, std::string& line, char delimiter = '\n');

// What >> falls back on: a type that cannot be read stops the build with a message.
istream& operator>>(istream& stream, detail::unreadable);

}  // namespace platform

// The same for a learner's std::istream& operator>>(std::istream&, T&) in a program that does not
// include <istream> (ostream.h has the reasons).
template <class T, class Stream = std::istream>
requires(!platform::detail::complete<Stream>) std::istream& operator>>(std::istream& stream, T&&) {
    static_assert(platform::detail::never<T>,
                  "std::istream is standard C++'s stream, not the platform's: write "
                  "platform::istream& for the stream and the result of this operator>>, as "
                  "platform::istream& operator>>(platform::istream& in, T& value)");
    return stream;
}
