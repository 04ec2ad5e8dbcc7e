// The string streams: the platform's rules for numbers, words and lines on a std::string,
// none of a text file's rules, and the reading and writing places of standard C++'s.
#include "platform/sstream.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <platform/int16.h>
#include <platform/iomanip.h>

#include "text_input.h"  // state_of

namespace platform::testing {
namespace {

// Each row reads its text and tells what it read, then the stream's state.
TEST(StringStream, ReadsByThePlatformsRulesAndNoTextFilesRule) {
    // The loop below makes the stream and only lends it to read, so the state can still be
    // examined after read returns.
    struct row {
        const char* text;
        std::function<std::string(istringstream&)> read;
        std::string expected;
        std::string state;
    };
    const row rows[] = {
        {"70000",
         [](istringstream& in) {
             // The value wraps to sixteen bits instead of failing: 70000 - 65536 = 4464. The
             // digits run to the end of the text, hence eof without fail.
             int16 n = 0;
             in >> n;
             return std::to_string(n);
         },
         "4464", "eof"},
        {"0x1F 010 9",
         [](istringstream& in) {
             // The prefix picks the base with no manipulator set: 0x1F is 31, 010 is octal and
             // gives 8, and 9 is decimal.
             int a = 0, b = 0, c = 0;
             in >> a >> b >> c;
             return std::to_string(a) + ' ' + std::to_string(b) + ' ' + std::to_string(c);
         },
         "31 8 9", "eof"},
        {"x",
         [](istringstream& in) {
             // Starting at 5 shows that a failed read leaves the variable alone. The x is still
             // there to be read, so eof is not set.
             int n = 5;
             in >> n;
             return std::to_string(n);
         },
         "5", "fail"},
        {"",
         [](istringstream& in) {
             double d = 2.5;
             in >> d;
             return std::to_string(d);
         },
         "2.500000", "eof fail"},
        {"a\r\nb",
         [](istringstream& in) {
             // The carriage return stays in the line, since only the line feed ends it; b is still
             // unread, so the state is good.
             std::string line;
             getline(in, line);
             return line;
         },
         "a\r", "good"},
        {"ab\x1a"
         "cd ef",
         [](istringstream& in) {
             // Here 0x1A is an ordinary character of the word, which ends at the space. The
             // literal is split so that the c after it is not taken as another hex digit.
             char word[8] = {};
             in >> word;
             return std::string(word);
         },
         "ab\x1a"
         "cd",
         "good"},
        {"Oslo",
         [](istringstream& in) {
             // Four characters and the terminator fill the array exactly. That counts as success,
             // and the end of the text is not noticed yet.
             char city[5] = {};
             in.getline(city, sizeof city);
             return std::string(city) + '|' + std::to_string(in.gcount());
         },
         "Oslo|4", "good"},
        {"one two",
         [](istringstream& in) {
             // Reading "two" already meets the end, so the third read fails and c keeps its text.
             std::string a, b, c = "kept";
             in >> a >> b >> c;
             return a + ',' + b + ',' + c;
         },
         "one,two,kept", "eof fail"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        istringstream in(r.text);
        EXPECT_EQ(r.read(in), r.expected);
        EXPECT_EQ(state_of(in), r.state);
    }
}

TEST(StringStream, WritesByTheStreamsFormatWithLineFeedsAsTheyAre) {
    struct row {
        std::function<void(ostringstream&)> write;
        std::string expected;
    };
    // An int16 of -1 shows four hex digits, its own width, not those of a wider int.
    const row rows[] = {
        {[](ostringstream& out) { out << "a\nb" << '\n'; }, "a\nb\n"},
        {[](ostringstream& out) { out << hex << 255 << ' ' << int16(-1); }, "ff ffff"},
        {[](ostringstream& out) { out << setw(5) << setfill('.') << 42; }, "...42"},
        {[](ostringstream& out) { out << fixed << setprecision(2) << 3.14159; }, "3.14"},
        {[](ostringstream& out) { out << std::string(1000, 'x').c_str() << "!"; },
         std::string(1000, 'x') + "!"},
    };
    for (const row& r : rows) {
        // A new stream for each row keeps hex, fill or precision from carrying over into the next.
        ostringstream out;
        r.write(out);
        EXPECT_EQ(out.str(), r.expected);
        EXPECT_TRUE(out.good());
    }
}

// Standard C++'s places: writing starts at the start over the text (at its end with ate, every
// write at the end with app), and reading goes on from where it stopped, apart from writing.
TEST(StringStream, ReadingAndWritingKeepPlacesOfTheirOwn) {
    struct row {
        const char* what;
        std::function<std::string()> run;
        std::string expected;
    };
    const row rows[] = {
        {"over the text",
         [] {
             ostringstream out("abc");
             out << 'X';
             return out.str();
         },
         "Xbc"},
        {"ate",
         [] {
             ostringstream out("abc", ios::ate);
             out << 'X';
             return out.str();
         },
         "abcX"},
        {"app",
         [] {
             // With app, Z lands after b although only a has been read; the next read still gives
             // b, so the result is "abZ" plus "b".
             stringstream both("ab", ios::in | ios::out | ios::app);
             char c = 0;
             both >> c;
             both << 'Z';
             both >> c;
             return both.str() + c;
         },
         "abZb"},
        {"written, then read",
         [] {
             stringstream both;
             both << 12 << ' ' << 34;
             int a = 0, b = 0;
             both >> a >> b;
             return std::to_string(a + b);
         },
         "46"},
        {"read, then written, then read",
         [] {
             // Reading stops after the 1, at place 1, while writing is still at place 0: the 9
             // replaces the 1, and the next read gives 2.
             stringstream both("1 2 3");
             int n = 0;
             both >> n;
             both << "9";
             both >> n;
             return both.str() + ' ' + std::to_string(n);
         },
         "9 2 3 2"},
        {"str(s) starts over",
         [] {
             istringstream in("5 6");
             int n = 0;
             in >> n >> n >> n;
             in.str("7");
             // The third read above failed, and str(text) replaces the text but not the state, so
             // without clear the next read would fail too.
             in.clear();
             in >> n;
             return std::to_string(n) + ' ' + in.str();
         },
         "7 7"},
        {"a stream that only reads writes nothing",
         [] {
             // Without ios::out the write sets bad and leaves the text unchanged.
             stringstream in("abc", ios::in);
             in << 'X';
             return in.str() + (in.bad() ? " bad" : " not bad");
         },
         "abc bad"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.run(), r.expected);
    }
}

}  // namespace
}  // namespace platform::testing
