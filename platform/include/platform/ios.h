// What every console and file stream has: its state (good, end of input, failed, bad), its
// format (the flags, the width, the precision and the fill character), and the modes and
// directions of a file stream.
//
// The stream owns them, not its buffer: istream and ostream each derive virtually from ios, so
// that a stream with both directions (fstream) has one ios, one state and one format, and
// every member of ios names that one.
//
// The flags, the open modes and the seek directions are types of their own, combined with |,
// so that a standard library's std::ios::hex or std::ios::in given by mistake does not
// compile instead of meaning something else.
#pragma once

#include <cstddef>
// std::exception, for ios::failure, through the smallest standard header that defines it: its
// std::bad_cast derives from it. In libstdc++ that is 130 lines, where <exception> brings
// exception_ptr and the rest with it, 2,900.
#include <typeinfo>

#include "platform/stream_steps.h"
#include "platform/textbuf.h"

namespace platform {

// Standard C++'s type of a count of characters (streamsize n = cin.gcount()), so that a
// program with both namespaces in names one type.
using streamsize = std::ptrdiff_t;

namespace detail {
// False, but only once a template is instantiated: for a static_assert that names a mistake.
template <class>
inline constexpr bool never = false;

// Whether a class is defined at this point, not only declared: standard C++'s streams are, once
// a program includes <istream> or <ostream>.
template <class T>
concept complete = requires {
    sizeof(T);
};

// The first error of a standard library's flag manipulator given to a platform stream, which
// would not act on it: it names every platform one, so that the one to use is among them
// (every standard flag manipulator has its platform one).
template <class Std>
constexpr void refuse_std_flag_manipulator() {
    static_assert(never<Std>,
                  "a std:: manipulator does not act on a platform stream: use the "
                  "platform's one of the same name, one of platform::dec, platform::oct, "
                  "platform::hex, platform::fixed, platform::scientific, "
                  "platform::hexfloat, platform::defaultfloat, platform::left, "
                  "platform::right, platform::internal, platform::showpos, "
                  "platform::noshowpos, platform::showbase, platform::noshowbase, "
                  "platform::showpoint, platform::noshowpoint, platform::uppercase, "
                  "platform::nouppercase, platform::boolalpha, platform::noboolalpha, "
                  "platform::skipws, platform::noskipws, platform::unitbuf, "
                  "platform::nounitbuf");
}
}  // namespace detail

class ostream;

class ios {
public:
    enum iostate : unsigned char { goodbit = 0, eofbit = 1, failbit = 2, badbit = 4 };

    // The format flags. The base field starts empty: numbers are written in decimal, and a
    // number read takes its base from its prefix ("0x" hexadecimal, "0" octal).
    enum fmtflags : unsigned {
        skipws = 1u << 0,       // >> skips white space first
        left = 1u << 1,         // padding after the text
        right = 1u << 2,        // padding before it
        internal = 1u << 3,     // padding after the sign or base
        dec = 1u << 4,          // numbers in decimal
        oct = 1u << 5,          //   in octal
        hex = 1u << 6,          //   in hexadecimal
        showbase = 1u << 7,     // "0x" before hexadecimal, "0" before octal
        showpoint = 1u << 8,    // a decimal point and trailing zeros always
        uppercase = 1u << 9,    // "0X", "A" to "F", "E"
        showpos = 1u << 10,     // "+" before a positive decimal number
        scientific = 1u << 11,  // floating point as d.ddde+dd
        fixed = 1u << 12,       // floating point as ddd.ddd
        unitbuf = 1u << 13,     // the text is written out after every output operation
        boolalpha = 1u << 14,   // a bool as "true" and "false", written and read
        basefield = dec | oct | hex,
        adjustfield = left | right | internal,
        floatfield = scientific | fixed,
    };

    // How a file stream opens its file, combined with |.
    enum open_mode : unsigned {
        in = 1u << 0,         // for reading
        out = 1u << 1,        // for writing
        ate = 1u << 2,        // at the end of the file
        app = 1u << 3,        // every write at the end of the file
        trunc = 1u << 4,      // emptied
        nocreate = 1u << 5,   // fails when the file is absent
        noreplace = 1u << 6,  // fails when the file exists
        binary = 1u << 7,     // without the text rules
    };
    using openmode = open_mode;

    // Where a relative position counts from.
    enum seek_dir : unsigned char { beg, cur, end };
    using seekdir = seek_dir;

    friend constexpr fmtflags operator|(fmtflags a, fmtflags b) noexcept {
        return static_cast<fmtflags>(static_cast<unsigned>(a) | b);
    }
    friend constexpr fmtflags operator&(fmtflags a, fmtflags b) noexcept {
        return static_cast<fmtflags>(static_cast<unsigned>(a) & b);
    }
    friend constexpr fmtflags operator^(fmtflags a, fmtflags b) noexcept {
        return static_cast<fmtflags>(static_cast<unsigned>(a) ^ b);
    }
    friend constexpr fmtflags operator~(fmtflags a) noexcept {
        return static_cast<fmtflags>(~static_cast<unsigned>(a));
    }
    friend constexpr fmtflags& operator|=(fmtflags& a, fmtflags b) noexcept { return a = a | b; }
    friend constexpr fmtflags& operator&=(fmtflags& a, fmtflags b) noexcept { return a = a & b; }
    friend constexpr fmtflags& operator^=(fmtflags& a, fmtflags b) noexcept { return a = a ^ b; }
    // The state's bits combine into a state, so that clear(rdstate() & ~failbit) and
    // clear(eofbit | failbit) compile as the classic code wrote them.
    friend constexpr iostate operator|(iostate a, iostate b) noexcept {
        return static_cast<iostate>(static_cast<unsigned>(a) | b);
    }
    friend constexpr iostate operator&(iostate a, iostate b) noexcept {
        return static_cast<iostate>(static_cast<unsigned>(a) & b);
    }
    friend constexpr iostate operator~(iostate a) noexcept {
        return static_cast<iostate>(~static_cast<unsigned>(a) & (eofbit | failbit | badbit));
    }
    friend constexpr open_mode operator|(open_mode a, open_mode b) noexcept {
        return static_cast<open_mode>(static_cast<unsigned>(a) | b);
    }
    friend constexpr open_mode operator&(open_mode a, open_mode b) noexcept {
        return static_cast<open_mode>(static_cast<unsigned>(a) & b);
    }
    friend constexpr open_mode& operator|=(open_mode& a, open_mode b) noexcept { return a = a | b; }

    // --- State -----------------------------------------------------------------------------

    bool good() const noexcept { return state_ == goodbit; }
    bool eof() const noexcept { return (state_ & eofbit) != 0; }
    bool fail() const noexcept { return (state_ & (failbit | badbit)) != 0; }
    bool bad() const noexcept { return (state_ & badbit) != 0; }

    // The truth test: true while the stream is neither failed nor bad. End of input alone keeps
    // it true.
    explicit operator bool() const noexcept { return !fail(); }
    bool operator!() const noexcept { return fail(); }

    iostate rdstate() const noexcept { return state_; }
    void setstate(unsigned state) {
        PLATFORM_STEP("setstate", *this);
        clear(static_cast<iostate>(state_ | state));
    }
    // Each change of state throws ios::failure when the new state has a bit of exceptions().
    void clear(iostate state = goodbit) {
        PLATFORM_STEP("clear", *this);
        set_state(state);
        if ((state_ & exceptions_) != 0) [[unlikely]] {
            throw_failure();
        }
    }

    // What a stream throws when it enters a state of exceptions(), as standard C++'s do:
    // ios::failure, also ios_base::failure, a std::exception.
    class failure : public std::exception {
    public:
        explicit failure(const char* message) noexcept : message_(message) {}
        const char* what() const noexcept override { return message_; }

    private:
        const char* message_;
    };

    // The states that throw: none unless set, so that a program that sets none never sees an
    // exception. Setting a state the stream is in already throws at once.
    iostate exceptions() const noexcept { return exceptions_; }
    void exceptions(iostate states) {
        PLATFORM_STEP("exceptions", *this);
        exceptions_ = states;
        clear(state_);
    }

    // --- Format ----------------------------------------------------------------------------

    fmtflags flags() const noexcept { return flags_; }
    // Each of these returns the flags as they were.
    fmtflags flags(fmtflags f) noexcept {
        PLATFORM_STEP("flags", *this);
        const fmtflags before = flags_;
        flags_ = f;
        update_output_window();
        return before;
    }
    fmtflags setf(fmtflags f) noexcept {
        PLATFORM_STEP("setf", *this);
        return flags(flags_ | f);
    }
    fmtflags setf(fmtflags f, fmtflags mask) noexcept {
        PLATFORM_STEP("setf", *this);
        return flags((flags_ & ~mask) | (f & mask));
    }
    fmtflags unsetf(fmtflags mask) noexcept {
        PLATFORM_STEP("unsetf", *this);
        return flags(flags_ & ~mask);
    }

    // The least number of characters the next formatted operation writes, or, for reading a
    // word into a character buffer, its size; 0 for none. Only the next operation uses it.
    streamsize width() const noexcept { return width_; }
    streamsize width(streamsize w) noexcept {
        PLATFORM_STEP("width", *this);
        const streamsize before = width_;
        set_width(w);
        return before;
    }

    // The digits of a floating-point number: significant ones, or after the point with fixed
    // and scientific. 6 unless set.
    streamsize precision() const noexcept { return precision_; }
    streamsize precision(streamsize p) noexcept {
        PLATFORM_STEP("precision", *this);
        return exchange(precision_, p);
    }

    // The character that pads to the width; a space unless set.
    char fill() const noexcept { return fill_; }
    char fill(char c) noexcept {
        PLATFORM_STEP("fill", *this);
        return exchange(fill_, c);
    }

    // The buffer the stream reads or writes through.
    textbuf* rdbuf() const noexcept { return buffer_; }

    // The stream whose pending output is written out before this one reads (before every >>,
    // and before any read that has to wait for input) and before this one writes out its own;
    // null for none. cin, cerr and clog are tied to cout; a file stream to none. tie(s) ties
    // this stream to s, or unties it (nullptr), and gives the one before. The tie is this
    // stream's alone: another stream on the same buffer keeps its own, and the buffer holds
    // none of it (its slow paths are given the stream that reads or writes).
    ostream* tie() const noexcept { return tie_; }
    ostream* tie(ostream* stream) noexcept {
        PLATFORM_STEP("tie", *this);
        return exchange(tie_, stream);
    }

    // Accepted, as standard C++ has it, and changes nothing: the platform's streams never share
    // a buffer with C's stdio, so they are as fast either way (and are never in step with
    // printf). The setting as it was, true at first.
    static bool sync_with_stdio(bool synchronised = true) noexcept {
        static bool setting = true;
        const bool before = setting;
        setting = synchronised;
        return before;
    }

protected:
    // A stream without a buffer until init gives it one. istream, ostream and iostream call
    // init in their constructors' bodies, as standard C++'s streams do: the initialiser of a
    // virtual base is ignored unless the class is the most derived one, so that a program's
    // own class derived from a stream would otherwise leave ios without its buffer.
    ios() noexcept = default;
    explicit ios(textbuf& buffer) noexcept { init(buffer); }

    // Puts the stream on buffer, with the format every stream starts with: skipws, and unitbuf
    // when the buffer's streams start with it (cerr's).
    void init(textbuf& buffer) noexcept {
        buffer_ = &buffer;
        buffer_input_ = &buffer.input_;
        buffer_output_ = &buffer.output_;
        flags_ = buffer.unit_buffered_ ? skipws | unitbuf : skipws;
        update_windows();
    }

    ios(const ios&) = delete;
    ios& operator=(const ios&) = delete;
    // Nothing of the stream is in its buffer, so the buffer is not touched: a stream may end
    // before or after the buffer it shares with another, and a console stream's buffer still
    // serves the destructors that run after the stream's.
    ~ios() = default;

    // For istream and ostream: the window through which each takes or stores a character at
    // once (textbuf::window). ios keeps it on its buffer's window while the stream may take
    // one (it is good) or store one (no width to pad to, no unitbuf), and on the closed
    // window otherwise, so that the per-character paths look at nothing else.
    void keep_input_window(textbuf::window*& window) noexcept {
        input_window_ = &window;
        update_windows();
    }
    void keep_output_window(textbuf::window*& window) noexcept {
        output_window_ = &window;
        update_windows();
    }

    // Width 0 from now on: what every formatted operation does once it has used the width.
    streamsize take_width() noexcept { return width(0); }

    // For a stream that moves (a file stream), its state, exceptions() and format without its
    // buffer: take those of other, or exchange them with other's. Each stream's windows then
    // follow its state, width and unitbuf again.
    void take_state(ios& other) noexcept {
        state_ = other.state_;
        exceptions_ = other.exceptions_;
        flags_ = other.flags_;
        width_ = other.width_;
        precision_ = other.precision_;
        fill_ = other.fill_;
        tie_ = exchange<ostream*>(other.tie_, nullptr);
        update_windows();
        other.update_windows();
    }
    void swap_state(ios& other) noexcept {
        state_ = exchange(other.state_, state_);
        exceptions_ = exchange(other.exceptions_, exceptions_);
        flags_ = exchange(other.flags_, flags_);
        width_ = exchange(other.width_, width_);
        precision_ = exchange(other.precision_, precision_);
        fill_ = exchange(other.fill_, fill_);
        tie_ = exchange(other.tie_, tie_);
        update_windows();
        other.update_windows();
    }

    textbuf* buffer_ = nullptr;

private:
    [[noreturn]] void throw_failure() const;

    template <class T>
    static T exchange(T& place, T value) noexcept {
        const T before = place;
        place = value;
        return before;
    }

    void set_state(iostate state) noexcept {
        state_ = state;
        update_input_window();
    }
    void set_width(streamsize w) noexcept {
        width_ = w;
        update_output_window();
    }
    void update_windows() noexcept {
        update_input_window();
        update_output_window();
    }
    void update_input_window() noexcept {
        *input_window_ = state_ == goodbit ? buffer_input_ : &textbuf::closed_;
    }
    void update_output_window() noexcept {
        *output_window_ =
            width_ == 0 && (flags_ & unitbuf) == 0 ? buffer_output_ : &textbuf::closed_;
    }

    iostate state_ = goodbit;
    iostate exceptions_ = goodbit;
    fmtflags flags_ = skipws;
    streamsize width_ = 0;
    streamsize precision_ = 6;
    char fill_ = ' ';
    ostream* tie_ = nullptr;
    // The buffer's windows, once the stream has a buffer, and where istream and ostream hold
    // the window each uses (a spare place of ios's own until they are made), so that keeping
    // them up to date after every change of state has nothing to test.
    textbuf::window* buffer_input_ = &textbuf::closed_;
    textbuf::window* buffer_output_ = &textbuf::closed_;
    textbuf::window* spare_window_ = nullptr;
    textbuf::window** input_window_ = &spare_window_;
    textbuf::window** output_window_ = &spare_window_;
};

// Standard C++'s name for the same, which newer books use: ios_base::fixed.
using ios_base = ios;

// The manipulators of the flags: cout << hex, cin >> noskipws. Not noexcept, as standard C++'s are
// not: a noexcept function would lose the overload to standard C++'s of the same name, so that a
// program with using namespace std and using namespace platform would have cout << hex refused
// as std::hex.
inline ios& dec(ios& s) {
    PLATFORM_STEP("dec", s);
    s.setf(ios::dec, ios::basefield);
    return s;
}
inline ios& oct(ios& s) {
    PLATFORM_STEP("oct", s);
    s.setf(ios::oct, ios::basefield);
    return s;
}
inline ios& hex(ios& s) {
    PLATFORM_STEP("hex", s);
    s.setf(ios::hex, ios::basefield);
    return s;
}
inline ios& fixed(ios& s) {
    PLATFORM_STEP("fixed", s);
    s.setf(ios::fixed, ios::floatfield);
    return s;
}
inline ios& scientific(ios& s) {
    PLATFORM_STEP("scientific", s);
    s.setf(ios::scientific, ios::floatfield);
    return s;
}
// Floating point in the exact hexadecimal form, 0x1.8p+0: fixed and scientific together.
inline ios& hexfloat(ios& s) {
    PLATFORM_STEP("hexfloat", s);
    s.setf(ios::fixed | ios::scientific, ios::floatfield);
    return s;
}
// Floating point in the general form again: neither fixed nor scientific.
inline ios& defaultfloat(ios& s) {
    PLATFORM_STEP("defaultfloat", s);
    s.unsetf(ios::floatfield);
    return s;
}
inline ios& left(ios& s) {
    PLATFORM_STEP("left", s);
    s.setf(ios::left, ios::adjustfield);
    return s;
}
inline ios& right(ios& s) {
    PLATFORM_STEP("right", s);
    s.setf(ios::right, ios::adjustfield);
    return s;
}
inline ios& internal(ios& s) {
    PLATFORM_STEP("internal", s);
    s.setf(ios::internal, ios::adjustfield);
    return s;
}
inline ios& showpos(ios& s) {
    PLATFORM_STEP("showpos", s);
    s.setf(ios::showpos);
    return s;
}
inline ios& noshowpos(ios& s) {
    PLATFORM_STEP("noshowpos", s);
    s.unsetf(ios::showpos);
    return s;
}
inline ios& showbase(ios& s) {
    PLATFORM_STEP("showbase", s);
    s.setf(ios::showbase);
    return s;
}
inline ios& noshowbase(ios& s) {
    PLATFORM_STEP("noshowbase", s);
    s.unsetf(ios::showbase);
    return s;
}
inline ios& showpoint(ios& s) {
    PLATFORM_STEP("showpoint", s);
    s.setf(ios::showpoint);
    return s;
}
inline ios& noshowpoint(ios& s) {
    PLATFORM_STEP("noshowpoint", s);
    s.unsetf(ios::showpoint);
    return s;
}
inline ios& uppercase(ios& s) {
    PLATFORM_STEP("uppercase", s);
    s.setf(ios::uppercase);
    return s;
}
inline ios& nouppercase(ios& s) {
    PLATFORM_STEP("nouppercase", s);
    s.unsetf(ios::uppercase);
    return s;
}
inline ios& boolalpha(ios& s) {
    PLATFORM_STEP("boolalpha", s);
    s.setf(ios::boolalpha);
    return s;
}
inline ios& noboolalpha(ios& s) {
    PLATFORM_STEP("noboolalpha", s);
    s.unsetf(ios::boolalpha);
    return s;
}
inline ios& skipws(ios& s) {
    PLATFORM_STEP("skipws", s);
    s.setf(ios::skipws);
    return s;
}
inline ios& noskipws(ios& s) {
    PLATFORM_STEP("noskipws", s);
    s.unsetf(ios::skipws);
    return s;
}
inline ios& unitbuf(ios& s) {
    PLATFORM_STEP("unitbuf", s);
    s.setf(ios::unitbuf);
    return s;
}
inline ios& nounitbuf(ios& s) {
    PLATFORM_STEP("nounitbuf", s);
    s.unsetf(ios::unitbuf);
    return s;
}

}  // namespace platform
