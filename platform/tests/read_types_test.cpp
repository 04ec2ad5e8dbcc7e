// Reading every arithmetic type and std::string with >>, the base field and skipws on input,
// and the width that bounds a word.
#include <climits>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <platform/iomanip.h>
#include <platform/istream.h>

#include "text_input.h"

namespace platform::testing {
namespace {

// One read of a T that starts out as before, in words: its value after the read.
template <class T>
std::function<std::string(istream&)> read_as(T before, std::function<void(istream&)> setup = {}) {
    // The closure holds copies of before and setup, since it sits in the table and runs long after
    // read_as has returned.
    return [before, setup](istream& in) {
        // A row without a setup holds an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (setup) {
            setup(in);
        }
        // A fresh variable on each call: the captured copy is const here, and the same row runs
        // once for each read size, so one run must not see the value another left.
        T value = before;
        in >> value;
        // The value is written by the standard library's stream, not the platform's, so a fault in
        // the platform's own output cannot hide or imitate one in its input.
        std::ostringstream words;
        // The default precision of 6 would turn 16777216 into 1.67772e+07 and lose the digit that
        // the float rounding row checks.
        words.precision(LDBL_DIG);
        // One-byte types are shown by their number: a char 'x' becomes "120", an unsigned char
        // 0xff "255" and a bool "0" or "1". Written directly, a character type would give the
        // character itself.
        if constexpr (sizeof(T) == 1) {
            words << static_cast<int>(value);
        } else {
            words << value;
        }
        return words.str();
    };
}

// A value's shortest exact decimal text, as standard C++ writes it.
template <class T>
std::string text_of(T value) {
    std::ostringstream words;
    // With max_digits10 significant digits, different values of T get different texts, so a reader
    // that rounds to the nearest value must return exactly the one written here.
    words.precision(std::numeric_limits<T>::max_digits10);
    words << value;
    return words.str();
}

// The text of a tenth of the number that text writes in the exponent form.
std::string tenth_of(const std::string& text) {
    // The text must contain an 'e'. Only the exponent changes, the digits before it stay:
    // "1.4e-45" splits into "1.4e" and -45 and comes back as "1.4e-46".
    const std::size_t e = text.find('e');
    return text.substr(0, e + 1) + std::to_string(std::stoi(text.substr(e + 1)) - 1);
}

// The std::function hides the type being read, so rows for int, bool, std::string and long double
// fit in one table and are compared as text.
struct read_case {
    const char* what;
    std::string input;
    std::function<std::string(istream&)> read;
    // In the form read_as gives: a number for one-byte types, and the value before the read where
    // the read fails without storing.
    std::string value;  // the target after the read
    std::string state;
    std::string rest;  // what stays unread
};

// Wrapped values are remainders: 4294967297 is 2^32 + 1 and gives 1 in an int, 70000 - 65536 gives
// 4464 in a short. A number that runs to the end of input leaves eof, because the reader must look
// past its last digit; a character or a boolalpha word is complete without that look, so "false"
// leaves good. Among the range rows, 0.001e42 is 1e39, above a float's largest value of about
// 3.4e38, while -0.001e-400 is too small for a double and becomes zero with its sign kept.
const read_case cases[] = {
    // Every integer type by the same rules, each wrapping at its own width.
    {"int", "70000", read_as(0), "70000", "eof", ""},
    {"int wraps", "4294967297", read_as(0), "1", "eof", ""},
    {"short", "70000 ", read_as<short>(0), "4464", "good", " "},
    {"long", "-2147483647", read_as(0L), "-2147483647", "eof", ""},
    {"long long", " 0x7fffffffffffffff", read_as(0LL), "9223372036854775807", "eof", ""},
    {"unsigned", "4000000000", read_as(0u), "4000000000", "eof", ""},
    {"negative unsigned wraps", "-1", read_as(0u), "4294967295", "eof", ""},
    {"unsigned short", "65537", read_as<unsigned short>(0), "1", "eof", ""},
    {"unsigned long long", "18446744073709551617", read_as(0ULL), "1", "eof", ""},
    {"octal prefix", "017", read_as(0L), "15", "eof", ""},
    {"a failed read keeps the value", "x", read_as(99L), "99", "fail", "x"},
    {"end of input", "  ", read_as(99u), "99", "eof fail", ""},
    // The base field, once set, is the only base.
    {"dec reads 0x as 0", "0x1A", read_as(99, [](istream& in) { in >> dec; }), "0", "good", "x1A"},
    {"dec reads 017 as 17", "017", read_as(99, [](istream& in) { in >> dec; }), "17", "eof", ""},
    {"hex without prefix", "ff", read_as(99, [](istream& in) { in >> hex; }), "255", "eof", ""},
    {"hex with prefix", "0x1f", read_as(99, [](istream& in) { in >> hex; }), "31", "eof", ""},
    {"hex int16", "ffff", read_as(int16(99), [](istream& in) { in >> hex; }), "-1", "eof", ""},
    {"oct", "17 ", read_as(99, [](istream& in) { in >> oct; }), "15", "good", " "},
    {"oct stops at 8", "78", read_as(99, [](istream& in) { in >> oct; }), "7", "good", "8"},
    {"setbase(0) detects again", "0x10", read_as(99, [](istream& in) { in >> hex >> setbase(0); }),
     "16", "eof", ""},
    // bool as a number, 0 or 1.
    {"bool 1", "1", read_as(false), "1", "eof", ""},
    {"bool 0", "0 ", read_as(true), "0", "good", " "},
    {"bool 2 fails", "2 ", read_as(true), "1", "fail", " "},
    {"bool -1 fails", "-1", read_as(false), "0", "eof fail", ""},
    {"bool -0 is 0", "-0", read_as(true), "0", "eof", ""},
    {"bool does not wrap: 2 to the 64 plus 1 fails", "18446744073709551617", read_as(false), "0",
     "eof fail", ""},
    {"bool does not wrap: 2 to the 64 fails", "18446744073709551616", read_as(true), "1",
     "eof fail", ""},
    {"bool 0x1 from its prefix", "0x1", read_as(false), "1", "eof", ""},
    // With boolalpha, the words true and false, taken while they match.
    {"boolalpha true", " true ", read_as(false, [](istream& in) { in >> boolalpha; }), "1", "good",
     " "},
    {"boolalpha false", "false", read_as(true, [](istream& in) { in >> boolalpha; }), "0", "good",
     ""},
    {"boolalpha looks at nothing after the word", "truex",
     read_as(false, [](istream& in) { in >> boolalpha; }), "1", "good", "x"},
    {"boolalpha stops at the first character that does not match", "trux",
     read_as(false, [](istream& in) { in >> boolalpha; }), "0", "fail", "x"},
    {"boolalpha cut by the end", "fals", read_as(true, [](istream& in) { in >> boolalpha; }), "1",
     "eof fail", ""},
    {"boolalpha takes no number", "1", read_as(false, [](istream& in) { in >> boolalpha; }), "0",
     "fail", "1"},
    {"boolalpha takes no capitals", "TRUE", read_as(false, [](istream& in) { in >> boolalpha; }),
     "0", "fail", "TRUE"},
    {"noboolalpha reads numbers again", "1",
     read_as(false, [](istream& in) { in >> boolalpha >> noboolalpha; }), "1", "eof", ""},
    // Characters: one, after white space unless skipws is off.
    {"char", "  xy", read_as('?'), "120", "good", "y"},
    {"char without skipws", " x", read_as('?', [](istream& in) { in >> noskipws; }), "32", "good",
     "x"},
    {"signed char", "\n-", read_as<signed char>('?'), "45", "good", ""},
    {"unsigned char", "\xff", read_as<unsigned char>('?'), "255", "good", ""},
    {"char at the end", " ", read_as('?'), "63", "eof fail", ""},
    {"a string without skipws meets a space", " x",
     read_as<std::string>("old", [](istream& in) { in >> noskipws; }), "", "fail", " x"},
    {"int without skipws meets a space", " 5", read_as(99, [](istream& in) { in >> noskipws; }),
     "99", "fail", " 5"},
    // Floating point in the decimal forms.
    {"double", "3.25 ", read_as(0.0), "3.25", "good", " "},
    {"double with an exponent", "-1.5e3x", read_as(0.0), "-1500", "good", "x"},
    {"double from an integer", "42", read_as(0.0), "42", "eof", ""},
    {"a point first", ".5", read_as(0.0), "0.5", "eof", ""},
    {"a point last", "7.", read_as(0.0), "7", "eof", ""},
    {"capital E and a plus", "2E+2", read_as(0.0), "200", "eof", ""},
    {"float rounds to its 24 bits", "16777217", read_as(0.0f), "16777216", "eof", ""},
    {"long double", "1e4000", read_as(0.0L), "1e+4000", "eof", ""},
    {"no digits fails", "-.e", read_as(9.0), "9", "fail", "e"},
    {"an exponent without digits fails", "1e+x", read_as(9.0), "9", "fail", "x"},
    {"beyond the range fails", "1e400", read_as(9.0), "9", "eof fail", ""},
    {"beyond a float's range fails", "0.001e42", read_as(9.0f), "9", "eof fail", ""},
    {"below the smallest value is 0", "-0.001e-400 ", read_as(9.0), "-0", "good", " "},
    {"no words for numbers", "inf", read_as(9.0), "9", "fail", "inf"},
    {"a carriage return vanishes", "1\r5", read_as(0.0), "15", "eof", ""},
    // A sign before the number, as in standard C++: a plus as well as a minus.
    {"double with a plus", "+7 ", read_as(0.0), "7", "good", " "},
    {"double with a plus and a point", "+2.5", read_as(0.0), "2.5", "eof", ""},
    {"float with a plus and an exponent", "+1e3", read_as(0.0f), "1000", "eof", ""},
    {"long double with a plus", "+0.25", read_as(0.0L), "0.25", "eof", ""},
    {"a plus and a point first", "+.5", read_as(0.0), "0.5", "eof", ""},
    {"a plus alone fails", "+x", read_as(9.0), "9", "fail", "x"},
    {"two signs fail", "+-1", read_as(9.0), "9", "fail", "-1"},
};

TEST(ReadTypes, EveryTypeByTheConsoleRules) {
    for (const read_case& c : cases) {
        // What a read gives must not depend on where the buffer is refilled, so the expected
        // results are the same for each size.
        for (std::size_t read_size : storage_sizes) {
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(read_size));
            text_input input(c.input, read_size);
            // The read has to run before the two checks that follow, which look at the state and
            // the input it left behind.
            EXPECT_EQ(c.read(input.in()), c.value);
            EXPECT_EQ(state_of(input.in()), c.state);
            EXPECT_EQ(input.rest(), c.rest);
        }
    }
}

TEST(ReadTypes, StringWordsGrowAndStopAtWhiteSpace) {
    const std::string long_word(100000, 'w');
    // Reads of 3 bytes are shorter than any of the words, so each word has to be put together
    // across refills.
    text_input input("  first\tsecond\n" + long_word, 3);
    // The targets a and d start with text: a must lose it when a word is read, d must keep it when
    // none is left.
    std::string a = "old", b, c, d = "old";
    input.in() >> a >> b >> c;
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "second");
    EXPECT_EQ(c, long_word);
    // The third word ends only where the input does: that sets eof, but the read succeeded, so
    // there is no fail yet.
    EXPECT_EQ(state_of(input.in()), "eof");
    input.in() >> d;
    EXPECT_EQ(d, "old") << "a read that reads nothing leaves the string as it was";
    EXPECT_EQ(state_of(input.in()), "eof fail");
}

TEST(ReadTypes, TheWidthBoundsOneWordRead) {
    text_input input("abcdefgh ijklmnop", 64 * 1024);
    char small[10];
    std::string word;
    // The width of 4 is tighter than the array's 10 bytes, so it decides where the word is cut.
    input.in() >> setw(4) >> small;
    EXPECT_STREQ(small, "abc") << "width - 1 characters and the zero byte";
    // With the width used up, the array's size is the bound again, and the rest of the word, five
    // characters and a zero byte, fits.
    input.in() >> small;
    EXPECT_STREQ(small, "defgh") << "the width lasts one read";
    // A std::string needs no room for a zero byte, so a width of 3 gives three characters, where
    // the array got one fewer than its width.
    input.in() >> setw(3) >> word;
    EXPECT_EQ(word, "ijk");
    EXPECT_EQ(input.rest(), "lmnop");
}

// Each floating type reads down to its smallest subnormal, rounded to the nearest value, and
// below half of it to 0: in every standard library, whether its from_chars reads subnormals
// or not.
template <class T>
void reads_subnormals() {
    const T smallest = std::numeric_limits<T>::denorm_min();
    // Three times the smallest value and half the smallest normal one are exact in T, so the
    // expected values carry no rounding of their own. A tenth of the smallest lies below half of
    // it, so the nearest value is 0.
    const struct {
        std::string text;
        T value;
    } reads[] = {
        {text_of(smallest), smallest},
        {text_of(smallest * 3), smallest * 3},
        {text_of(std::numeric_limits<T>::min() / 2), std::numeric_limits<T>::min() / 2},
        {text_of(-smallest), -smallest},
        {tenth_of(text_of(smallest)), T{0}},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.text);
        text_input input(read.text, 64);
        // No row expects 9, so a read that fails and leaves its target alone cannot pass for a
        // good one.
        T value = 9;
        input.in() >> value;
        // An exact comparison on purpose: near the bottom of the range, neighbouring values are
        // one smallest subnormal apart, and a tolerance could hide a wrong one.
        EXPECT_EQ(value, read.value);
        // Only eof, as the text ends with the number: a result that is subnormal or rounds to 0
        // counts as a successful read.
        EXPECT_EQ(state_of(input.in()), "eof");
    }
}

TEST(ReadTypes, DownToTheSmallestSubnormal) {
    reads_subnormals<float>();
    reads_subnormals<double>();
    reads_subnormals<long double>();
}

}  // namespace
}  // namespace platform::testing
