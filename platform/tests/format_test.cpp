// The output format: flags, width, fill and precision, set as members, as manipulators and
// through iomanip.h, and the one-operation life of the width.
#include <climits>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <platform/iomanip.h>
#include <platform/ostream.h>

#include "output_file.h"
#include "scratch_io.h"
#include "textbuf_control.h"

namespace platform::testing {
namespace {

// The rows set flags and fills and leave them set, yet each expected text assumes the format a new
// stream starts with: "width member" wants blanks although an earlier row filled with stars. A row
// that needs a setting makes it itself.
TEST(Format, EveryFlagAndManipulator) {
    const written_case cases[] = {
        // Bases: a negative int16 shows its 16 bits, every other type its own width.
        {"hex", [](ostream& o) { o << hex << 255 << ' ' << int16(-1); }, "ff ffff"},
        {"hex of wider types",
         [](ostream& o) { o << hex << -1 << ' ' << static_cast<short>(-1) << ' ' << -1LL; },
         "ffffffff ffff ffffffffffffffff"},
        {"oct", [](ostream& o) { o << oct << 8 << ' ' << int16(-1); }, "10 177777"},
        {"dec again", [](ostream& o) { o << hex << 255 << dec << ' ' << 255; }, "ff 255"},
        {"showbase", [](ostream& o) { o << showbase << hex << 255 << ' ' << oct << 8 << ' ' << 0; },
         "0xff 010 0"},
        {"uppercase", [](ostream& o) { o << uppercase << showbase << hex << 255; }, "0XFF"},
        {"showpos", [](ostream& o) { o << showpos << 5 << ' ' << 0 << ' ' << -5 << ' ' << 5u; },
         "+5 +0 -5 5"},
        {"noshow",
         [](ostream& o) { o << showpos << noshowpos << 5 << showbase << noshowbase << hex << 255; },
         "5ff"},
        {"setbase",
         [](ostream& o) {
             // 255 in base 16 is ff and 8 in base 8 is 10. setbase(0) empties the base field, and
             // 10 then comes out in decimal; had base 8 stayed, it would read 12.
             o << setbase(16) << 255 << setbase(8) << ' ' << 8 << setbase(0) << ' ' << 10;
         },
         "ff 10 10"},
        // Width, fill and adjustment.
        {"setw pads on the left", [](ostream& o) { o << setw(5) << 42 << '|'; }, "   42|"},
        {"the width lasts one operation", [](ostream& o) { o << setw(4) << 1 << 2; }, "   12"},
        {"left", [](ostream& o) { o << left << setw(4) << 7 << '|'; }, "7   |"},
        {"internal after the sign", [](ostream& o) { o << internal << setw(5) << -7; }, "-   7"},
        {"internal after the base",
         [](ostream& o) { o << internal << showbase << hex << setfill('0') << setw(6) << 255; },
         "0x00ff"},
        {"setfill", [](ostream& o) { o << setfill('*') << setw(4) << 9; }, "***9"},
        {"text and characters", [](ostream& o) { o << setw(4) << "ab" << setw(3) << 'c'; },
         "  ab  c"},
        {"std::string", [](ostream& o) { o << left << setw(5) << std::string("ab") << '|'; },
         "ab   |"},
        {"a narrow width cuts nothing", [](ostream& o) { o << setw(2) << 12345; }, "12345"},
        {"put takes no width; the next formatted write does",
         [](ostream& o) {
             // put writes its x bare and leaves the width of 3 pending. The formatted 'y' then
             // takes it, as two blanks and the letter, and sets it back to 0, so 'z' follows with
             // no padding.
             o.width(3);
             o.put('x') << 'y' << 'z';
         },
         "x  yz"},
        {"width member",
         [](ostream& o) {
             o.width(3);
             o << 1;
         },
         "  1"},
        // Floating point.
        {"precision", [](ostream& o) { o << setprecision(3) << 3.14159 << ' ' << 1234.5; },
         "3.14 1.23e+03"},
        {"fixed", [](ostream& o) { o << fixed << 3.14159 << ' ' << setprecision(2) << 2.0; },
         "3.141590 2.00"},
        {"scientific", [](ostream& o) { o << scientific << setprecision(2) << 1234.5; },
         "1.23e+03"},
        {"uppercase exponent", [](ostream& o) { o << uppercase << 1e10; }, "1E+10"},
        {"showpoint", [](ostream& o) { o << showpoint << 2.0 << ' ' << setprecision(3) << 0.5; },
         "2.00000 0.500"},
        {"showpos float", [](ostream& o) { o << showpos << 1.5; }, "+1.5"},
        {"padded float", [](ostream& o) { o << setw(8) << fixed << setprecision(2) << -3.5; },
         "   -3.50"},
        {"internal float", [](ostream& o) { o << internal << setw(6) << -1.5; }, "-  1.5"},
        {"internal pads after 0x, not after an octal 0",
         [](ostream& o) { o << internal << showbase << oct << setw(5) << 8; }, "  010"},
        {"exact beyond 17 digits", [](ostream& o) { o << fixed << setprecision(60) << 0.1; },
         "0.100000000000000005551115123125782702118158340454101562500000"},
        {"exact beyond 150 digits", [](ostream& o) { o << fixed << setprecision(200) << 1e-160; },
         "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000999999"
         "9999999999886366475601857224634851"},
        {"showpoint keeps the significant digits",
         [](ostream& o) {
             // The precision counts significant digits, trailing zeros included. 0.000123 to four
             // digits is 0.0001230, as the zeros before the 1 don't count; 1.0 to one digit leaves
             // a bare point; 1e10 has an exponent above the precision of 3 and goes to scientific;
             // 0.0 counts the zero before its point as one of three.
             o << showpoint << setprecision(4) << 0.000123 << ' ' << setprecision(1) << 1.0 << ' '
               << setprecision(3) << 1e10 << ' ' << 0.0;
         },
         "0.0001230 1. 1.00e+10 0.00"},
        {"showpoint with no digits after the point",
         [](ostream& o) {
             // Precision 0 leaves no digits after the point, and showpoint still writes the point.
             // The scientific manipulator has to replace fixed, not join it: the two bits together
             // select hexadecimal.
             o << showpoint << setprecision(0) << fixed << 3.0 << ' ' << scientific << 3.0;
         },
         "3. 3.e+00"},
        {"fixed and scientific together: hexadecimal, without the precision",
         [](ostream& o) {
             // 0.75 is 1.5 times 2 to the power -1, hence 0X1.8P-1. If the precision of 2 counted,
             // 1.5 would come out as 0x1.80p+0. showpoint adds the point after the only digit of
             // 1.0.
             o.setf(ios::fixed | ios::scientific, ios::floatfield);
             o << setprecision(2) << 1.5 << ' ' << -1.0 << ' ' << uppercase << 0.75 << ' '
               << showpoint << nouppercase << 1.0;
         },
         "0x1.8p+0 -0x1p+0 0X1.8P-1 0x1.p+0"},
        {"hexfloat and defaultfloat",
         [](ostream& o) {
             // hexfloat takes over from fixed, and defaultfloat clears both bits. 1e20 shows that
             // scientific is gone too: with it, six digits would follow the point, 1.000000e+20.
             o << fixed << hexfloat << 1.5 << ' ' << defaultfloat << 1.5 << ' ' << scientific
               << defaultfloat << 1e20;
         },
         "0x1.8p+0 1.5 1e+20"},
        {"boolalpha and noboolalpha",
         [](ostream& o) {
             o << boolalpha << true << ' ' << false << ' ' << noboolalpha << true << false;
         },
         "true false 10"},
        {"boolalpha pads as a text",
         [](ostream& o) {
             // The width is set again for false, because writing true used it up. true gets two
             // blanks on its left to fill 6; false, five letters, gets two dots on its right to
             // fill 7.
             o << boolalpha << setw(6) << true << '|' << left << setfill('.') << setw(7) << false
               << '|';
         },
         "  true|false..|"},
        {"internal hexadecimal floating point after the sign or 0x",
         [](ostream& o) {
             // The padding goes in one place, and a sign comes before the base: -0x1p+0 has 7
             // characters, so two blanks follow the minus and 0x stays joined to its digits.
             // 0x1p+0 has no sign, so its two blanks follow 0x.
             o.setf(ios::fixed | ios::scientific, ios::floatfield);
             o << internal << setw(9) << -1.0 << ' ' << setw(8) << 1.0;
         },
         "-  0x1p+0 0x  1p+0"},
        {"uppercase leaves fixed as it is",
         [](ostream& o) { o << uppercase << fixed << 1.5 << ' ' << scientific << 1.5; },
         "1.500000 1.500000E+00"},
        // 0.1 to 21 digits is the long double's own: the x87's 64-bit mantissa (glibc, mingw-w64)
        // holds it as 0.100000000000000000001, a quad's 113 bits (WebAssembly) as 0.1.
        {"a long double in its own range",
         [](ostream& o) { o << 1e4000L << ' ' << setprecision(21) << 0.1L; },
         std::numeric_limits<long double>::digits == 64 ? "1e+4000 0.100000000000000000001"
                                                        : "1e+4000 0.1"},
        // The flags as members and through iomanip.h.
        {"setiosflags", [](ostream& o) { o << setiosflags(ios::hex | ios::showbase) << 16; },
         "0x10"},
        {"resetiosflags", [](ostream& o) { o << hex << resetiosflags(ios::basefield) << 16; },
         "16"},
        {"setf with a mask",
         [](ostream& o) {
             o.setf(ios::oct, ios::basefield);
             o << 8;
         },
         "10"},
        {"standard C++'s ios_base",
         [](ostream& o) {
             o.setf(ios_base::fixed, ios_base::floatfield);
             const streamsize digits = 2;
             o.precision(digits);
             o << 3.14159;
         },
         "3.14"},
        {"unsetf",
         [](ostream& o) {
             o.setf(ios::showpos);
             o.unsetf(ios::showpos);
             o << 1;
         },
         "1"},
        {"bool", [](ostream& o) { o << setw(3) << true << false; }, "  10"},
    };
    expect_each_written(cases);
}

TEST(Format, APrecisionBeyondEveryDigitWritesZeros) {
    output_file file;
    // In scientific form 2.0 takes 2 characters for "2.", 30,000 digits and 4 for the exponent:
    // 30,006. The width of 30,008 thus leaves two stars. Its setw comes after 0.5 and the blank,
    // either of which would have used it up.
    file.out() << fixed << setprecision(30000) << 0.5 << ' ' << scientific << setw(30008)
               << setfill('*') << 2.0 << flush;
    const std::string zeros(29999, '0');
    EXPECT_EQ(file.written(), "0.5" + zeros + " **2.0" + zeros + "e+00");
}

TEST(Format, TheStateStartsClassicAndTheSettersGiveTheOldValue) {
    output_file file;
    ostream& o = file.out();
    // Standard C++ starts with dec set as well; here only skipws is on.
    EXPECT_EQ(o.flags(), ios::skipws) << "the base field starts empty";
    EXPECT_EQ(o.width(), 0);
    EXPECT_EQ(o.precision(), 6);
    EXPECT_EQ(o.fill(), ' ');

    // setf returns all the old flags, not just the masked field, hence skipws.
    EXPECT_EQ(o.setf(ios::hex, ios::basefield), ios::skipws);
    EXPECT_EQ(o.flags() & ios::basefield, ios::hex);
    // flags with an argument replaces the whole set, so skipws goes together with hex, as the next
    // line confirms.
    EXPECT_EQ(o.flags(ios::dec), ios::skipws | ios::hex);
    EXPECT_EQ(o.flags(), ios::dec);
    EXPECT_EQ(o.width(7), 0);
    EXPECT_EQ(o.precision(2), 6);
    EXPECT_EQ(o.fill('.'), ' ');
    EXPECT_EQ(o.width(), 7);
    EXPECT_EQ(o.precision(), 2);
    EXPECT_EQ(o.fill(), '.');
}

TEST(Format, UnitbufWritesOutEveryOperation) {
    output_file file;
    // No flush and no close follows: unitbuf alone must bring the text to the file.
    file.out() << unitbuf << "now";
    EXPECT_EQ(content_of(detail::textbuf_facts(*file.out().rdbuf()).fd()), "now");
    // With unitbuf off, "later" stays in the buffer, and the file must still hold just the first
    // word.
    file.out() << nounitbuf << "later";
    EXPECT_EQ(content_of(detail::textbuf_facts(*file.out().rdbuf()).fd()), "now");
}

}  // namespace
}  // namespace platform::testing
