// The output stream: every arithmetic type a program may print, the manipulators, and the
// line-end rule of systems that store a line end as a carriage return and a line feed.
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <platform/iomanip.h>
#include <platform/ostream.h>

#include "output_file.h"
#include "scratch_io.h"

namespace platform::testing {
namespace {

TEST(OutputStream, EveryArithmeticTypeInItsClassicForm) {
    // Floating point is written with six significant digits, so 1234567.0 comes out as
    // 1.23457e+06; 0.0001 keeps its plain form and 0.00001 turns to 1e-05.
    const written_case cases[] = {
        {"int16", [](ostream& o) { o << int16(-32768) << ' ' << int16(200) * int16(200); },
         "-32768 -25536"},
        {"int", [](ostream& o) { o << 40000 << ' ' << -7; }, "40000 -7"},
        {"long", [](ostream& o) { o << -2147483647L; }, "-2147483647"},
        {"long long", [](ostream& o) { o << LLONG_MIN; }, "-9223372036854775808"},
        {"unsigned", [](ostream& o) { o << 4000000000u << ' ' << 0u; }, "4000000000 0"},
        {"unsigned long", [](ostream& o) { o << 4294967295UL; }, "4294967295"},
        {"unsigned long long", [](ostream& o) { o << ULLONG_MAX; }, "18446744073709551615"},
        {"short", [](ostream& o) { o << static_cast<short>(-12); }, "-12"},
        {"size_t", [](ostream& o) { o << sizeof(int16[3]); }, "6"},
        {"bool", [](ostream& o) { o << true << false; }, "10"},
        {"char types",
         [](ostream& o) {
             // The signed and unsigned character types must print as characters too, not as the
             // numbers 98 and 99.
             o << 'a' << static_cast<signed char>('b') << static_cast<unsigned char>('c');
         },
         "abc"},
        {"double", [](ostream& o) { o << 3.14159265 << ' ' << 0.5 << ' ' << -2.0; },
         "3.14159 0.5 -2"},
        {"exponent form", [](ostream& o) { o << 1e10 << ' ' << 0.0001 << ' ' << 0.00001; },
         "1e+10 0.0001 1e-05"},
        {"six digits", [](ostream& o) { o << 123456.0 << ' ' << 1234567.0 << ' ' << 100.0; },
         "123456 1.23457e+06 100"},
        {"float", [](ostream& o) { o << 2.5f; }, "2.5"},
        {"text", [](ostream& o) { o << "m = " << int16(10); }, "m = 10"},
        {"string views: their characters, none beyond, padded to the width",
         [](ostream& o) {
             // A view has no terminating null, so writing has to stop at its length: after "a" the
             // storage goes on with " word". A width of 4 pads "wo" on the left, and after left a
             // width of 3 pads "s" on the right.
             const std::string_view word = "a word";
             o << word.substr(2) << '|' << word.substr(0, 1) << '|' << setw(4) << word.substr(2, 2)
               << '|' << left << setw(3) << std::string("s");
         },
         "word|a|  wo|s  "},
        {"unscoped enumerations as their numbers",
         [](ostream& o) {
             enum colour { red, green };
             o << green << ' ' << ios::eofbit << ' ' << (ios::skipws | ios::left);
         },
         "1 1 3"},
    };
    expect_each_written(cases);
}

TEST(OutputStream, EndlWritesALineFeedThenTheBuffer) {
    output_file file;
    file.out() << "line";
    // Nothing has reached the file yet, which shows that the text waits in the buffer until endl
    // or flush.
    EXPECT_EQ(file.written(), "");
    file.out() << endl;
    EXPECT_EQ(file.written(), "line\n");
    file.out() << "more" << flush;
    EXPECT_EQ(file.written(), "line\nmore");
}

TEST(OutputStream, APointerIsAnAddressNotABool) {
    output_file file;
    int x = 0;
    file.out() << static_cast<const void*>(&x) << flush;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with 0x.
    EXPECT_EQ(file.written().rfind("0x", 0), 0u) << file.written();
    EXPECT_GT(file.written().size(), 3u);
}

TEST(OutputStream, ANullTextMakesTheStreamBadWritingNothingAndKeepsTheTextBeforeIt) {
    output_file file;
    file.out() << "before";
    // The width is set so that any padding written for the null text would show up in the file.
    file.out().width(8);
    file.out() << static_cast<const char*>(nullptr);
    EXPECT_TRUE(file.out().bad());
    // The stream is already bad, yet a flush must still deliver what was buffered before the
    // failure.
    file.out().flush();
    EXPECT_EQ(file.written(), "before");
}

TEST(OutputStream, ControlTextIsWrittenRaw) {
    output_file file;
    file.control().set_crlf_line_ends(true);
    file.out() << "a\n";
    // The four bytes are escape, [, H and a line feed. This line feed stays single, while the one
    // after "a" gains a carriage return.
    file.control().write_direct("\x1b[H\n", 4);
    EXPECT_EQ(file.written(), "a\r\n\x1b[H\n") << "the program's text first, then the raw bytes";
}

// Two streams on one buffer, as a program may make one on cout's rdbuf() to keep cout's format:
// each character pads by its own stream's width, whichever stream wrote last.
TEST(OutputStream, TwoStreamsOnOneBufferEachPadByTheirOwnWidth) {
    output_file file;
    ostream other(file.buffer());
    // This width must survive the other stream's output: 1 is written unpadded, x takes the width
    // of 3, y takes the other stream's 2, and z has none left, as a width serves one item.
    file.out() << setw(3);
    other << 1 << setw(2);
    file.out() << 'x';
    other << 'y';
    file.out() << 'z';
    // Flushing one stream delivers the text of both, since they share the buffer.
    file.out().flush();
    EXPECT_EQ(file.written(), "1  x yz");
}

}  // namespace
}  // namespace platform::testing
