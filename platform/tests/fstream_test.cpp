// The file stream on every system: a word stored over the start of a file and the whole text
// read back by the text rules, one position for both directions, and the one position a
// text stream can name.
#include <string>

#include <gtest/gtest.h>
#include <platform/fstream.h>

#include "file_stream_fixture.h"

namespace platform::testing {
namespace {

TEST_F(FileStream, StoresOverTheStartEchoesTheWhole) {
    struct row {
        std::string before, word, after, echo;
    };
    const row rows[] = {
        {"elephant", "cat", "catphant", "catphant"},
        {"cat", "elephant", "elephant", "elephant"},
        {"abc", "", "abc", "abc"},
        {"", "", "", ""},
        {"abc\r\ndef\r\n", "xy", "xyc\r\ndef\r\n", "xyc\ndef\n"},
        {"ab\x1a tail", "x", "xb\x1a tail", "xb"},
        {"old", "\x1a\xff",
         "\x1a\xff"
         "d",
         ""},
        {std::string(100000, 'o') + "\r\n", "new", "new" + std::string(99997, 'o') + "\r\n",
         "new" + std::string(99997, 'o') + "\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("before \"" + r.before.substr(0, 20) + "\", word \"" + r.word + "\"");
        make_file(r.before);
        fstream file;
        file.open(path().c_str(), ios::in | ios::out);
        put_all(file, r.word);
        EXPECT_TRUE(file.seekg(0));
        EXPECT_EQ(read_all(file), r.echo);
        EXPECT_EQ(state_of(file), "eof fail");
        EXPECT_EQ(file.error(), 0);
        file.close();
        EXPECT_EQ(file_bytes(), r.after);
    }
}

// One position serves both directions: a write lands where reading stopped, and a read goes on
// where writing stopped, with no seek in between.
TEST_F(FileStream, ReadingAndWritingShareOnePosition) {
    make_file("abcdef");
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    char ch = 0;
    file.get(ch).get(ch);
    EXPECT_EQ(ch, 'b');
    file.put('X');
    file.get(ch);
    EXPECT_EQ(ch, 'd');
    file.put('Y');
    file.close();
    EXPECT_EQ(file_bytes(), "abXdYf");
}

TEST_F(FileStream, SeeksOnlyToTheStart) {
    make_file("abc");
    fstream file;
    file.open(path().c_str(), ios::in | ios::out);
    EXPECT_FALSE(file.seekg(1));
}

}  // namespace
}  // namespace platform::testing
