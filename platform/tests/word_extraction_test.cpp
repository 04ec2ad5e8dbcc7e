// Reading a word into a character buffer: white space skipped, the word cut to fit, the white
// space after it left unread, and the end-of-input and fail states.
#include <string>

#include <gtest/gtest.h>
#include <platform/istream.h>
#include <platform/textbuf.h>

#include "text_input.h"

namespace platform::testing {
namespace {

struct word_case {
    std::string input;
    std::size_t capacity;
    std::string word;
    std::string state;
    std::string rest;
};

const word_case word_cases[] = {
    {"Oslo\nBerlin\n", 5, "Oslo", "good", "\nBerlin\n"},
    {"New York\n", 5, "New", "good", " York\n"},
    {"Oslo abc\n", 5, "Oslo", "good", " abc\n"},
    {"  two words\n", 80, "two", "good", " words\n"},
    {"\n\n \t\t\v\fword\n", 80, "word", "good", "\n"},
    {"Oslo", 5, "Oslo", "eof", ""},
    {"", 5, "", "eof fail", ""},
    {" \n\t\n ", 5, "", "eof fail", ""},
    // Too long for the buffer: cut, the rest of the word stays for the next read.
    {"Berlin\n", 5, "Berl", "good", "in\n"},
    {"Berl", 5, "Berl", "eof", ""},
    {std::string(79, 'w') + "\n", 80, std::string(79, 'w'), "good", "\n"},
    {std::string(80, 'w') + "\n", 80, std::string(79, 'w'), "good", "w\n"},
    {"a", 1, "", "fail", "a"},
    // Every byte that is not white space belongs to a word.
    {std::string("a\xff\x01\0b c", 7), 80, std::string("a\xff\x01\0b", 5), "good", " c"},
};

constexpr char untouched = '#';

TEST(WordExtraction, EveryRowWithEveryBufferSize) {
    for (const std::size_t storage : storage_sizes) {
        for (const word_case& row : word_cases) {
            SCOPED_TRACE("input \"" + row.input + "\", storage " + std::to_string(storage));
            text_input text(row.input, storage);
            // Bytes past the capacity show any write beyond the buffer.
            std::string word(row.capacity + 8, untouched);
            text.in().read_word(word.data(), row.capacity);
            EXPECT_EQ(std::string(word.data(), row.word.size()), row.word);
            EXPECT_EQ(word[row.word.size()], '\0');
            EXPECT_EQ(word.substr(row.capacity), std::string(8, untouched));
            EXPECT_EQ(state_of(text.in()), row.state);
            EXPECT_EQ(text.rest(), row.rest);
        }
    }
}

TEST(WordExtraction, TheArraySizeIsTheCapacity) {
    text_input text("Berlin\n", 64);
    char city[5];
    text.in() >> city;
    EXPECT_STREQ(city, "Berl");
    text.in() >> city;
    EXPECT_STREQ(city, "in");
}

// Pending output of the tied stream is written out before the word is read, even when the
// input is already in the buffer and no read from the system is needed.
TEST(WordExtraction, WritesOutTheTiedOutputFirst) {
    textbuf::cell output_storage[512];
    block_device screen;
    textbuf output(screen, output_storage, sizeof output_storage);
    text_input text("one two", 64, &output);
    char word[80];
    text.in() >> word;  // reads all the input into the buffer
    output.write("prompt", 6);
    text.in() >> word;
    EXPECT_STREQ(word, "two");
    EXPECT_EQ(screen.output(), "prompt");
}

}  // namespace
}  // namespace platform::testing
