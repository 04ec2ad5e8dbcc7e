// The unformatted reads: get in its three forms, ignore, peek, putback and unget, read,
// gcount, ws, and getline into a std::string.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <platform/istream.h>

#include "text_input.h"

namespace platform::testing {
namespace {

struct member_case {
    const char* what;
    std::string input;
    // The reads, and what they gave in words.
    std::function<std::string(istream&)> read;
    std::string result;
    std::string state;
    std::string rest;
};

std::string counted(const std::string& text, istream& in) {
    return text + "/" + std::to_string(in.gcount());
}

const member_case cases[] = {
    {"get", "ab",
     [](istream& in) {
         const int c = in.get();
         return counted(std::to_string(c), in);
     },
     "97/1", "good", "b"},
    {"get a byte above 127", "\xe9", [](istream& in) { return std::to_string(in.get()); }, "233",
     "good", ""},
    {"get at the end", "", [](istream& in) { return std::to_string(in.get()); }, "-1", "eof fail",
     ""},
    {"get into a buffer leaves the delimiter", "one\ntwo",
     [](istream& in) {
         char line[10];
         in.get(line, 10);
         return counted(line, in);
     },
     "one/3", "good", "\ntwo"},
    {"get into a buffer stops at count - 1", "abcdef",
     [](istream& in) {
         char line[4];
         in.get(line, 4);
         return counted(line, in);
     },
     "abc/3", "good", "def"},
    {"get with a delimiter of its own", "a,b",
     [](istream& in) {
         char line[10];
         in.get(line, 10, ',');
         return std::string(line);
     },
     "a", "good", ",b"},
    {"get storing nothing fails", "\nx",
     [](istream& in) {
         char line[10] = "old";
         in.get(line, 10);
         return std::string(line);
     },
     "", "fail", "\nx"},
    {"getline counts the delimiter", "ab\ncd",
     [](istream& in) {
         char line[10];
         in.getline(line, 10);
         return counted(line, in);
     },
     "ab/3", "good", "cd"},
    {"ignore one", "abc", [](istream& in) { return counted("", in.ignore()); }, "/1", "good", "bc"},
    {"ignore to the delimiter", "skip this\nkeep",
     [](istream& in) { return counted("", in.ignore(100, '\n')); }, "/10", "good", "keep"},
    {"ignore to the end", "abc", [](istream& in) { return counted("", in.ignore(100)); }, "/3",
     "eof", ""},
    {"peek takes nothing", "xy", [](istream& in) { return std::string(1, char(in.peek())); }, "x",
     "good", "xy"},
    {"peek at the end", "", [](istream& in) { return std::to_string(in.peek()); }, "-1", "eof", ""},
    {"peek at the end twice fails, as a read of a stream at the end does", "",
     [](istream& in) {
         in.peek();
         return std::to_string(in.peek());
     },
     "-1", "eof fail", ""},
    {"putback", "abc",
     [](istream& in) {
         in.get();
         in.putback('z');
         return std::string();
     },
     "", "good", "zbc"},
    {"unget", "abc",
     [](istream& in) {
         in.get();
         in.get();
         in.unget();
         return std::string();
     },
     "", "good", "bc"},
    {"unget at the end forgets it and gives the last character back", "ab",
     [](istream& in) {
         in.get();
         in.get();
         in.peek();
         return counted("", in.unget());
     },
     "/0", "good", "b"},
    {"putback at the end", "a",
     [](istream& in) {
         in.get();
         in.peek();
         return counted("", in.putback('z'));
     },
     "/0", "good", "z"},
    {"unget of a failed stream fails, the end forgotten", "a",
     [](istream& in) {
         in.get();
         in.get();
         return counted("", in.unget());
     },
     "/0", "fail", ""},
    {"unget before any read", "abc", [](istream& in) { return counted("", in.unget()); }, "/0",
     "bad", "abc"},
    {"get(c) of a failed stream counts nothing", "a",
     [](istream& in) {
         char bytes[2];
         char c = '?';
         in.read(bytes, 2);
         in.get(c);
         return counted(std::string(1, c), in);
     },
     "?/0", "eof fail", ""},
    {"read", "abcdef",
     [](istream& in) {
         char bytes[4] = {};
         in.read(bytes, 3);
         return counted(bytes, in);
     },
     "abc/3", "good", "def"},
    {"read past the end", "ab",
     [](istream& in) {
         char bytes[4] = {};
         in.read(bytes, 3);
         return counted(bytes, in);
     },
     "ab/2", "eof fail", ""},
    {"ws", " \n\tx", [](istream& in) { return counted("", in >> ws); }, "/0", "good", "x"},
    {"ws to the end", "  ", [](istream& in) { return counted("", in >> ws); }, "/0", "eof", ""},
    {"a line into a string", "first line\nsecond",
     [](istream& in) {
         std::string line;
         getline(in, line);
         return counted(line, in);
     },
     "first line/0", "good", "second"},
    {"a line into a string leaves the count of the last unformatted read", "ab\ncd",
     [](istream& in) {
         std::string line;
         in.get();
         getline(in, line);
         return counted(line, in);
     },
     "b/1", "good", "cd"},
    {"an empty line is a line", "\nx",
     [](istream& in) {
         std::string line = "old";
         getline(in, line);
         return line;
     },
     "", "good", "x"},
    {"the last line without its line feed", "last",
     [](istream& in) {
         std::string line;
         getline(in, line);
         return line;
     },
     "last", "eof", ""},
    {"a line after the last one fails, so that a loop of getline ends", "last",
     [](istream& in) {
         std::string line;
         getline(in, line);
         getline(in, line);
         return line;
     },
     "last", "eof fail", ""},
    {"a line at the end of input", "",
     [](istream& in) {
         std::string line = "old";
         getline(in, line);
         return line;
     },
     "", "eof fail", ""},
    {"a line with a delimiter of its own", "a;b",
     [](istream& in) {
         std::string line;
         getline(in, line, ';');
         return line;
     },
     "a", "good", "b"},
};

TEST(InputMembers, EachReadByItsRules) {
    for (const member_case& c : cases) {
        for (std::size_t read_size : storage_sizes) {
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(read_size));
            text_input input(c.input, read_size);
            EXPECT_EQ(c.read(input.in()), c.result);
            EXPECT_EQ(state_of(input.in()), c.state);
            EXPECT_EQ(input.rest(), c.rest);
        }
    }
}

// The state's bits combine as classic code combined them: a failure taken back, the end kept.
TEST(InputMembers, TheStateBitsCombine) {
    text_input input("", 3);
    int number = 0;
    input.in() >> number;
    ASSERT_EQ(state_of(input.in()), "eof fail");
    input.in().clear(input.in().rdstate() & ~ios::failbit);
    EXPECT_EQ(state_of(input.in()), "eof");
    input.in().clear(ios::eofbit | ios::badbit);
    EXPECT_EQ(state_of(input.in()), "eof bad");
}

TEST(InputMembers, AfterAFailureNothingIsTaken) {
    const std::function<void(istream&)> reads[] = {
        [](istream& in) { EXPECT_EQ(in.get(), -1); },
        [](istream& in) { EXPECT_EQ(in.peek(), -1); },
        [](istream& in) { in.ignore(5); },
        [](istream& in) {
            char bytes[2];
            in.read(bytes, 2);
        },
        [](istream& in) {
            std::string line = "old";
            getline(in, line);
            EXPECT_EQ(line, "old");
        },
    };
    for (const auto& read : reads) {
        text_input input("abc", 3);
        input.in().setstate(ios::failbit);
        read(input.in());
        EXPECT_TRUE(input.in().fail());
        EXPECT_EQ(input.rest(), "abc");
    }
}

}  // namespace
}  // namespace platform::testing
