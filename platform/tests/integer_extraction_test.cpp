#include <gtest/gtest.h>

#include <string>

#include "platform/istream.h"
#include "text_input.h"

namespace platform {
namespace {

using testing::storage_sizes;
using testing::text_input;

constexpr int unchanged = 99;  // the value each target holds before its extraction
constexpr unsigned good = ios::goodbit;
constexpr unsigned eof = ios::eofbit;
constexpr unsigned failed = ios::failbit;

struct extraction_case {
    std::string input;
    int value;         // the target after one extraction
    unsigned state;    // the stream's state after it
    std::string rest;  // what stays unread
};

const extraction_case cases[] = {
    // Decimal, and white space before the number.
    {"42", 42, eof, ""},
    {"42 7", 42, good, " 7"},
    {" \t\n\v\f\r17x", 17, good, "x"},
    {"12abc", 12, good, "abc"},
    {"3.7", 3, good, ".7"},
    {"1,2", 1, good, ",2"},
    // One sign, and the number right after it.
    {"+5", 5, eof, ""},
    {"-5,", -5, good, ","},
    {"- 5", unchanged, failed, " 5"},
    {"+-5", unchanged, failed, "-5"},
    {"-", unchanged, eof | failed, ""},
    {"-0", 0, eof, ""},
    // Hexadecimal.
    {"0x1A", 26, eof, ""},
    {"0X1f ", 31, good, " "},
    {"-0x10", -16, eof, ""},
    {"0xg", unchanged, failed, "g"},
    {"0x 5", unchanged, failed, " 5"},
    {"0x", unchanged, eof | failed, ""},
    {"0xFFFF", -1, eof, ""},
    {"0x10000", 0, eof, ""},
    // Octal.
    {"017", 15, eof, ""},
    {"0178", 15, good, "8"},
    {"00", 0, eof, ""},
    {"0177777", -1, eof, ""},
    // A zero followed by anything else is the number 0; the next character stays unread.
    {"0", 0, eof, ""},
    {"08", 0, good, "8"},
    {"09 1", 0, good, "9 1"},
    {"0 1", 0, good, " 1"},
    {"0-1", 0, good, "-1"},
    {"0a", 0, good, "a"},
    // Values beyond 16 bits wrap modulo 65536 without an error.
    {"70000", 4464, eof, ""},
    {"-70000", -4464, eof, ""},
    {"99999", -31073, eof, ""},
    {"32768", -32768, eof, ""},
    {"65535", -1, eof, ""},
    {"65536", 0, eof, ""},
    {"-32769", 32767, eof, ""},
    {std::string(5000, '9'), -1, eof, ""},  // 10^5000 - 1 is -1 modulo 65536
    // Nothing that begins a number.
    {"abc", unchanged, failed, "abc"},
    {"", unchanged, eof | failed, ""},
    {"  \n\n ", unchanged, eof | failed, ""},
    {std::string("\0"
                 "5",
                 2),
     unchanged, failed,
     std::string("\0"
                 "5",
                 2)},
    {"\xff"
     "5",
     unchanged, failed,
     "\xff"
     "5"},
};

TEST(IntegerExtraction, ReadsANumberByTheConsoleRules) {
    for (const auto& c : cases) {
        for (std::size_t read_size : storage_sizes) {
            SCOPED_TRACE("input \"" + c.input.substr(0, 20) + "\", reads of " +
                         std::to_string(read_size));
            text_input input(c.input, read_size);
            int16 target = unchanged;
            input.in() >> target;
            EXPECT_EQ(target, c.value);
            EXPECT_EQ(input.in().rdstate(), c.state);
            EXPECT_EQ(input.rest(), c.rest);
        }
    }
}

TEST(IntegerExtraction, ManyDigitsFoldAsTheyCome) {
    // A megabyte of digits, in a buffer much smaller than the number: 2^20 sevens are
    // 7 * (10^(2^20) - 1) / 9, which is 7281 modulo 65536.
    const std::string digits(1 << 20, '7');
    text_input input(digits + " 3", 4096);
    int16 first = unchanged;
    int16 second = unchanged;
    input.in() >> first >> second;
    EXPECT_EQ(first, 7281);
    EXPECT_EQ(second, 3);
}

}  // namespace
}  // namespace platform
