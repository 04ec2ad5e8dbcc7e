// File streams as values: small, since the buffer's storage is allocated only while a file is
// open, and movable as standard C++'s are: kept in a vector, returned from a function, assigned
// and swapped, each file's text and position going where its stream goes.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <platform/fstream.h>

#include "file_stream_fixture.h"

namespace platform::testing {
namespace {

TEST(FileStreamObject, HoldsNoStorageOfItsOwn) {
    EXPECT_LT(sizeof(fstream), 1024u);
    EXPECT_LT(sizeof(ifstream), 1024u);
    EXPECT_LT(sizeof(ofstream), 1024u);
}

// Each stream starts its text before the vector grows and moves it, and ends it after.
TEST_F(FileStream, StreamsInAVectorKeepTheirFilesAsItGrows) {
    const char* const names[] = {"a", "b", "c", "d", "e"};
    std::vector<ofstream> files;
    for (const char* name : names) {
        files.emplace_back(path(name));
        files.back() << name << " begins,";
    }
    for (ofstream& file : files) {
        file << " ends";
        file.close();
        EXPECT_TRUE(file.good());
    }
    for (const char* name : names) {
        EXPECT_EQ(file_bytes(name), std::string(name) + " begins, ends");
    }
}

// Two named streams, so that the one returned is moved, not built in place: it goes on where
// the function left it, the word read ahead in its buffer included.
ifstream after_first_word(const std::string& first, const std::string& second, bool take_second) {
    ifstream one(first);
    ifstream other(second);
    std::string word;
    one >> word;
    other >> word;
    if (take_second) {
        return other;
    }
    return one;
}

TEST_F(FileStream, AReturnedStreamGoesOnWhereItWas) {
    make_file("first second\n", "one");
    make_file("alpha beta\n", "other");
    for (const bool take_second : {false, true}) {
        ifstream in = after_first_word(path("one"), path("other"), take_second);
        std::string word;
        EXPECT_TRUE(in >> word);
        EXPECT_EQ(word, take_second ? "beta" : "second");
        EXPECT_FALSE(in >> word);
        EXPECT_TRUE(in.eof());
    }
}

TEST_F(FileStream, AStreamMovedFromHasNoFileAndOpensAnother) {
    make_file("kept", "one");
    ifstream original(path("one"));
    original >> hex;
    original.exceptions(ios::badbit);
    ifstream moved(std::move(original));
    EXPECT_EQ(moved.exceptions(), ios::badbit);
    EXPECT_TRUE(moved.is_open());
    EXPECT_FALSE(original.is_open());  // valid after the move, without a file
    EXPECT_NE(original.flags() & ios::hex, 0u) << "the format stays";
    std::string word;
    moved >> word;
    EXPECT_EQ(word, "kept");
    original.open(path("one"));
    EXPECT_TRUE(original >> word);
    EXPECT_EQ(word, "kept");
}

// The stream assigned to writes out and closes its own file first, then writes to the other's;
// the two exchange their formats, as standard C++'s streams do.
TEST_F(FileStream, AssignmentClosesTheTargetsFileAndTakesTheOther) {
    ofstream target(path("one"));
    target << "pending" << hex;
    ofstream source(path("other"));
    source << "begun";
    target = std::move(source);
    EXPECT_EQ(file_bytes("one"), "pending");
    EXPECT_FALSE(source.is_open());  // valid after the move, without a file
    EXPECT_NE(source.flags() & ios::hex, 0u);
    target << ", ended " << 255;
    target.close();
    EXPECT_EQ(file_bytes("other"), "begun, ended 255");
}

TEST_F(FileStream, SwapExchangesFilesPositionsAndFormats) {
    make_file("x1 x2", "one");
    make_file("y1 y2", "other");
    fstream x(path("one"));
    fstream y(path("other"));
    std::string word;
    x >> word;
    x.width(7);
    x.exceptions(ios::badbit);
    swap(x, y);
    EXPECT_EQ(y.width(), 7);
    EXPECT_EQ(x.width(), 0);
    EXPECT_EQ(y.exceptions(), ios::badbit) << "the exceptions() mask goes with the format";
    EXPECT_EQ(x.exceptions(), ios::goodbit);
    y >> word;
    EXPECT_EQ(word, "x2");
    x >> word;
    EXPECT_EQ(word, "y1");
    x.swap(y);
    x.seekp(0);
    x << "X";
    x.close();
    EXPECT_EQ(file_bytes("one"), "X1 x2");
}

// gcount() tells of the last read of the stream that made it, wherever that stream moves.
template <class Stream>
void counts_follow_their_streams(const std::string& one, const std::string& other) {
    char line[16];
    Stream first(one);
    first.getline(line, sizeof line);  // "abc" and its line end
    Stream moved(std::move(first));
    EXPECT_EQ(moved.gcount(), 4);
    EXPECT_EQ(first.gcount(), 0) << "the stream moved from has read nothing";

    Stream second(other);
    char c = 0;
    second.get(c);
    moved.swap(second);
    EXPECT_EQ(moved.gcount(), 1);
    EXPECT_EQ(second.gcount(), 4);

    moved = std::move(second);
    EXPECT_EQ(moved.gcount(), 4);
    EXPECT_EQ(second.gcount(), 1) << "assignment exchanges the two, as standard C++'s does";
}

TEST_F(FileStream, TheCountOfTheLastReadGoesWithTheStream) {
    make_file("abc\n", "one");
    make_file("xyz\n", "other");
    counts_follow_their_streams<ifstream>(path("one"), path("other"));
    counts_follow_their_streams<fstream>(path("one"), path("other"));
}

}  // namespace
}  // namespace platform::testing
