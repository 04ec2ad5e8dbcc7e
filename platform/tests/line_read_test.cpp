// Reading a line into a character buffer of count bytes: at most count - 1 characters, the
// delimiter taken but not stored, a full buffer no failure, and the character after a full
// buffer left unread, even when it is the delimiter.
#include <string>

#include <gtest/gtest.h>
#include <platform/istream.h>

#include "text_input.h"

namespace platform::testing {
namespace {

struct line_case {
    std::string input;
    int count;
    std::string line;
    std::string state;
    std::string rest;
    char delimiter = '\n';
};

const line_case line_cases[] = {
    {"\nBerlin\n", 5, "", "good", "Berlin\n"},
    {"Berlin\n", 5, "Berl", "good", "in\n"},
    {" York\n", 5, " Yor", "good", "k\n"},
    {"k\n", 5, "k", "good", ""},
    {" abc\n", 5, " abc", "good", "\n"},
    {"Lima\n", 5, "Lima", "good", "\n"},
    {"abc\nxyz", 5, "abc", "good", "xyz"},
    {"\t a\n", 5, "\t a", "good", ""},
    {"ab", 5, "ab", "eof", ""},
    {"Lima", 5, "Lima", "good", ""},
    {"", 5, "", "eof fail", ""},
    {"abc", 1, "", "good", "abc"},
    {"a\nb;c;d", 80, "a\nb", "good", "c;d", ';'},
    {std::string("\0\xff\n", 3), 5, std::string("\0\xff", 2), "good", ""},
};

TEST(LineRead, EveryRowWithEveryBufferSize) {
    for (const std::size_t storage : storage_sizes) {
        for (const line_case& row : line_cases) {
            SCOPED_TRACE("input \"" + row.input + "\", storage " + std::to_string(storage));
            text_input text(row.input, storage);
            std::string line(static_cast<std::size_t>(row.count) + 8, '#');
            text.in().getline(line.data(), row.count, row.delimiter);
            EXPECT_EQ(line.substr(0, row.line.size() + 1), row.line + '\0');
            EXPECT_EQ(line.substr(static_cast<std::size_t>(row.count)), std::string(8, '#'));
            EXPECT_EQ(state_of(text.in()), row.state);
            EXPECT_EQ(text.rest(), row.rest);
        }
    }
}

// A word read, then two line reads into the same four bytes: the word read leaves the end of
// its line, which the first line read takes as an empty line; a full buffer leaves the rest of
// the line, its delimiter too, to the next line read; and the input cut off at every point of
// "ab\ncdef" leaves each read what it reached and the end-of-input state to the reads after it.
struct sequence_case {
    std::string input;
    std::string word, first_line, second_line;
    std::string state;
    std::string rest;
};

const sequence_case sequence_cases[] = {
    {"ab\ncdef\n", "ab", "", "cde", "good", "f\n"},
    {"ab cdef\n", "ab", " cd", "ef", "good", ""},
    {"ab cd\nxy\n", "ab", " cd", "", "good", "xy\n"},
    {"abcdef\nxy\n", "abc", "def", "", "good", "xy\n"},
    {"abcde\nxy\n", "abc", "de", "xy", "good", ""},
    {"ab\n\ncd\n", "ab", "", "", "good", "cd\n"},
    {"\n \t ab\ncd\n", "ab", "", "cd", "good", ""},
    // "ab\ncdef" cut off after each of its characters
    {"", "", "", "", "eof fail", ""},
    {"a", "a", "", "", "eof", ""},
    {"ab", "ab", "", "", "eof", ""},
    {"ab\n", "ab", "", "", "eof fail", ""},
    {"ab\nc", "ab", "", "c", "eof", ""},
    {"ab\ncd", "ab", "", "cd", "eof", ""},
    {"ab\ncde", "ab", "", "cde", "good", ""},
    {"ab\ncdef", "ab", "", "cde", "good", "f"},
};

TEST(LineRead, AWordReadThenTwoLineReads) {
    for (const std::size_t storage : storage_sizes) {
        for (const sequence_case& row : sequence_cases) {
            SCOPED_TRACE("input \"" + row.input + "\", storage " + std::to_string(storage));
            text_input text(row.input, storage);
            char buffer[4];
            text.in() >> buffer;
            EXPECT_STREQ(buffer, row.word.c_str());
            text.in().getline(buffer, 4, '\n');
            EXPECT_STREQ(buffer, row.first_line.c_str());
            text.in().getline(buffer, 4, '\n');
            EXPECT_STREQ(buffer, row.second_line.c_str());
            EXPECT_EQ(state_of(text.in()), row.state);
            EXPECT_EQ(text.rest(), row.rest);
        }
    }
}

}  // namespace
}  // namespace platform::testing
