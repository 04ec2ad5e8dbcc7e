// The unformatted reads: get in its three forms, ignore, peek, putback and unget, read,
// gcount, ws, and getline into a std::string.
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <platform/istream.h>

#include "test_system.h"
#include "text_input.h"

namespace platform::testing {
namespace {

// One row of the table below: a stream over input is handed to read, then the text it returns, the
// stream's state and what is left of the input are each compared. EachReadByItsRules runs a row
// once for every size in storage_sizes, so the three expected values must hold however the input
// is split into blocks.
struct member_case {
    const char* what;
    std::string input;
    // The reads, and what they gave in words.
    std::function<std::string(istream&)> read;
    std::string result;
    // The state bits in words, as state_of gives them: "good", or the set bits in the order eof,
    // fail, bad.
    std::string state;
    std::string rest;
};

// Puts the text and gcount() into one string, so that a row checks both at once. A read written as
// the second argument, as in counted("", in.ignore()), has finished before the body asks for the
// count.
std::string counted(const std::string& text, istream& in) {
    return text + "/" + std::to_string(in.gcount());
}

const member_case cases[] = {
    {"get", "ab",
     [](istream& in) {
         // 'a' is 97 and one character is taken, hence "97/1".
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
         // Four bytes hold three characters and the closing null, so "abc" is stored and "def"
         // stays in the stream.
         in.get(line, 4);
         return counted(line, in);
     },
     "abc/3", "good", "def"},
    {"get up to the end of input", "abc",
     [](istream& in) {
         char line[10];
         in.get(line, 10);
         return counted(line, in);
     },
     "abc/3", "eof", ""},
    {"get that fills its buffer right at the end of input sees the end", "abc",
     [](istream& in) {
         char line[4];
         // The buffer is as full after "abc" as in the "abcdef" row, but here nothing follows the
         // third character. The expected eof means that get has to look at what comes next even
         // when it has no room to store it.
         in.get(line, 4);
         return counted(line, in);
     },
     "abc/3", "eof", ""},
    {"get with a delimiter of its own", "a,b",
     [](istream& in) {
         char line[10];
         in.get(line, 10, ',');
         return std::string(line);
     },
     "a", "good", ",b"},
    {"get storing nothing fails", "\nx",
     [](istream& in) {
         // The old text shows that a get which stores nothing still writes the closing null. The
         // line feed stays where it was, so the same get repeated would meet it again.
         char line[10] = "old";
         in.get(line, 10);
         return std::string(line);
     },
     "", "fail", "\nx"},
    {"getline counts the delimiter", "ab\ncd",
     [](istream& in) {
         char line[10];
         // Unlike get, getline takes the delimiter: two characters are stored, three are counted,
         // and "cd" follows directly.
         in.getline(line, 10);
         return counted(line, in);
     },
     "ab/3", "good", "cd"},
    // Counts of any size: a buffer of 40000, 65536 or 70000 bytes holds a line that long.
    {"a line into a buffer of 70000 bytes", std::string(40000, 'a') + "\nx",
     [](istream& in) {
         std::vector<char> line(70000);
         // The line's 40000 characters plus its line feed give the count 40001, while strlen sees
         // only the 40000 stored. A count kept in 16 bits could hold neither 70000 nor 40001 as a
         // positive signed number.
         in.getline(line.data(), static_cast<streamsize>(line.size()));
         return counted(std::to_string(std::strlen(line.data())), in);
     },
     "40000/40001", "good", "x"},
    {"get into a buffer of 65536 bytes", std::string(65540, 'b'),
     [](istream& in) {
         std::vector<char> line(65536);
         // 65536 is the first size that becomes 0 in 16 bits. One byte goes to the closing null,
         // so 65535 of the 65540 characters are stored and five are left.
         in.get(line.data(), static_cast<streamsize>(line.size()));
         return counted(std::to_string(std::strlen(line.data())), in);
     },
     "65535/65535", "good", "bbbbb"},
    {"read and ignore beyond 32767", std::string(40000, 'c') + "\n" + std::string(70000, 'd'),
     [](istream& in) {
         std::vector<char> bytes(40000);
         in.read(bytes.data(), 40000);
         // The count has to be saved here, since ignore replaces it with its own.
         const std::string read = counted("", in);
         // No 'x' occurs, so ignore runs to the end of input: the line feed and 70000 'd' make
         // 70001. Reaching the end sets eof but not fail, as ignore may take fewer characters than
         // it was allowed.
         in.ignore(100000, 'x');
         return read + counted("", in);
     },
     "/40000/70001", "eof", ""},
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
         // The first peek finds the end and sets eof alone. The second then starts on a stream
         // that is no longer good, which adds fail.
         in.peek();
         return std::to_string(in.peek());
     },
     "-1", "eof fail", ""},
    {"putback", "abc",
     [](istream& in) {
         in.get();
         // 'z' is not the character that was read, so the buffer must accept a changed character
         // in the place of 'a' and not merely step back.
         in.putback('z');
         return std::string();
     },
     "", "good", "zbc"},
    {"unget", "abc",
     [](istream& in) {
         in.get();
         in.get();
         // 'a' and 'b' were taken; one step back makes 'b' the next character again.
         in.unget();
         return std::string();
     },
     "", "good", "bc"},
    {"unget at the end forgets it and gives the last character back", "ab",
     [](istream& in) {
         in.get();
         in.get();
         // Sets eof without taking anything, so 'b' is still the last character read. unget drops
         // eof before it looks at the state, finds the stream good and steps back to 'b'.
         in.peek();
         return counted("", in.unget());
     },
     "/0", "good", "b"},
    {"putback at the end", "a",
     [](istream& in) {
         in.get();
         // The same as with unget, but the character given back replaces the 'a' that was read.
         in.peek();
         return counted("", in.putback('z'));
     },
     "/0", "good", "z"},
    {"unget of a failed stream fails, the end forgotten", "a",
     [](istream& in) {
         in.get();
         // This get finds no character and sets both eof and fail. The unget after it drops only
         // eof; the fail that remains stops it, so 'a' is not given back.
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
         // Asks for two characters where there is one: the count becomes 1 and the stream ends up
         // with eof and fail. The get(c) that follows is refused, yet it sets the count to 0 and
         // leaves the '?' in c.
         in.read(bytes, 2);
         in.get(c);
         return counted(std::string(1, c), in);
     },
     "?/0", "eof fail", ""},
    {"read", "abcdef",
     [](istream& in) {
         // read adds no closing null, so the zeroed fourth byte is what ends the text for counted.
         char bytes[4] = {};
         in.read(bytes, 3);
         return counted(bytes, in);
     },
     "abc/3", "good", "def"},
    {"read past the end", "ab",
     [](istream& in) {
         char bytes[4] = {};
         // Two of three characters arrive. They are stored and counted, but a read that falls
         // short sets fail as well as eof.
         in.read(bytes, 3);
         return counted(bytes, in);
     },
     "ab/2", "eof fail", ""},
    {"ws", " \n\tx", [](istream& in) { return counted("", in >> ws); }, "/0", "good", "x"},
    {"ws to the end", "  ", [](istream& in) { return counted("", in >> ws); }, "/0", "eof", ""},
    {"ws at the end fails, as a read of a stream at the end does", "  ",
     [](istream& in) { return counted("", in >> ws >> ws); }, "/0", "eof fail", ""},
    {"a line into a string", "first line\nsecond",
     [](istream& in) {
         std::string line;
         // This getline is a free function, not a member, and leaves gcount() alone; it is still 0
         // because no unformatted read came before.
         getline(in, line);
         return counted(line, in);
     },
     "first line/0", "good", "second"},
    {"a line into a string leaves the count of the last unformatted read", "ab\ncd",
     [](istream& in) {
         std::string line;
         // Takes 'a' and sets the count to 1, which the getline after it does not touch: "b/1" and
         // not "b/2".
         in.get();
         getline(in, line);
         return counted(line, in);
     },
     "b/1", "good", "cd"},
    {"an empty line is a line", "\nx",
     [](istream& in) {
         // The old text must go: taking the line feed alone is a successful read of an empty line.
         std::string line = "old";
         getline(in, line);
         return line;
     },
     "", "good", "x"},
    {"the last line without its line feed", "last",
     [](istream& in) {
         std::string line;
         // The end of input closes the line just as a line feed would. Characters were stored, so
         // only eof is set and a loop on getline still handles this line.
         getline(in, line);
         return line;
     },
     "last", "eof", ""},
    {"a line after the last one fails, so that a loop of getline ends", "last",
     [](istream& in) {
         std::string line;
         getline(in, line);
         // The stream is already at its end, so this call fails before it empties the string, and
         // line keeps "last".
         getline(in, line);
         return line;
     },
     "last", "eof fail", ""},
    {"a line at the end of input", "",
     [](istream& in) {
         std::string line = "old";
         // The stream is still good when this call starts, so the string is emptied before the end
         // is found. That is why "old" is gone here, while a second getline after the last line
         // keeps its text.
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

// Every pairing of a row and a block size gets a stream of its own, so no state or count carries
// over from one to the next.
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

// readsome takes what the buffer holds and never waits: here a block is four bytes.
TEST(InputMembers, ReadsomeTakesOnlyWhatTheBufferHolds) {
    text_input input("abcdef", 4);
    istream& in = input.in();
    char bytes[10] = {};
    // 0 means that nothing is held yet and more may come; the -1 further down means that the end
    // is known.
    EXPECT_EQ(in.rdbuf()->in_avail(), 0);
    EXPECT_EQ(in.readsome(bytes, 10), 0) << "nothing read yet";
    // Makes the buffer fetch its first block, "abcd", without taking a character from it.
    in.peek();
    EXPECT_EQ(in.rdbuf()->in_avail(), 4);
    EXPECT_EQ(in.readsome(bytes, 3), 3);
    EXPECT_EQ(in.gcount(), 3);
    // Three of the four characters are gone, so a request for ten gets only 'd' and no new block
    // is fetched for the rest.
    EXPECT_EQ(in.readsome(bytes + 3, 10), 1);
    EXPECT_STREQ(bytes, "abcd");
    EXPECT_EQ(in.readsome(bytes, 10), 0) << "the buffer is empty; the input has not ended";
    EXPECT_EQ(state_of(in), "good");
    // Takes "ef" and runs into the end, which sets eof. The clear after it is needed so that the
    // next readsome gets as far as asking the buffer instead of being refused for the state.
    in.ignore(10);
    in.clear();
    EXPECT_EQ(in.rdbuf()->in_avail(), -1);
    // in_avail() is -1 here, which readsome turns into eof alone; the call after it starts on a
    // stream that is not good and so adds fail.
    EXPECT_EQ(in.readsome(bytes, 10), 0);
    EXPECT_EQ(state_of(in), "eof") << "the end of input, found without a read";
    EXPECT_EQ(in.readsome(bytes, 10), 0);
    EXPECT_EQ(state_of(in), "eof fail") << "as every read of a stream at the end";
}

TEST(InputMembers, SyncKeepsTheInputAndFailsOnAFailedStream) {
    text_input input("xy", 1);
    istream& in = input.in();
    EXPECT_EQ(in.peek(), 'x');
    EXPECT_EQ(in.sync(), 0);
    EXPECT_EQ(in.get(), 'x') << "what was read stays";
    in.setstate(ios::failbit);
    // A failed stream is refused with -1, and its state stays at fail with nothing added.
    EXPECT_EQ(in.sync(), -1);
    EXPECT_EQ(state_of(in), "fail");
    // At the end of input, not failed: sync fails as every read does then, as in standard C++.
    text_input ended("7", 1);
    int n = 0;
    // The digit is followed by nothing, so looking for another one sets eof, while the number
    // itself is read without fail.
    ended.in() >> n;
    EXPECT_EQ(state_of(ended.in()), "eof");
    EXPECT_EQ(ended.in().sync(), -1);
    EXPECT_EQ(state_of(ended.in()), "eof fail");
}

// Each call returns the setting that was in force before it. The first gives the initial true and
// stores false, the second gives that false and puts true back, so the setting ends as it began.
// The first check relies on no earlier call in the same process having changed it.
TEST(InputMembers, SyncWithStdioIsAcceptedAndChangesNothing) {
    EXPECT_TRUE(ios::sync_with_stdio(false)) << "synchronised, as it was at first";
    EXPECT_FALSE(ios_base::sync_with_stdio(true)) << "the setting kept";
    text_input input("7 8", 3);
    int a = 0;
    int b = 0;
    input.in() >> a >> b;
    // Both numbers in one comparison: 7 * 10 + 8 is 78.
    EXPECT_EQ(a * 10 + b, 78);
}

// Reads into value, which starts as initial, and expects it to be expected after the read,
// whether the read throws or not: a read stores its value before the state that may throw.
template <class T>
void read_expecting(istream& in, T initial, T expected) {
    // Rows whose read stores a value pass an initial that differs from the expected one, so a
    // missing store shows. Rows whose read fails pass the same value twice, so a changed variable
    // shows.
    T value = initial;
    try {
        in >> value;
    } catch (...) {
        EXPECT_EQ(value, expected);
        // Thrown on, so that the loop over the table still sees the exception and can check its
        // type.
        throw;
    }
    EXPECT_EQ(value, expected);
}

// exceptions(): a state of the mask throws ios::failure at the change that enters it.
TEST(InputMembers, ExceptionsThrowAFailureAtTheStateTheyName) {
    if (!catches_exceptions) {
        GTEST_SKIP() << "no exception is caught on this system";
    }
    // The wrapped rows keep the low 16 bits of the number: 70000 - 65536 is 4464 for the unsigned
    // short, and 40000 - 65536 is -25536 for the int16.
    const struct {
        const char* what;
        std::string input;
        // Set on the stream before read runs; goodbit has no bits, so with it no state throws.
        ios::iostate mask;
        std::function<void(istream&)> read;
        bool throws;
        std::string state;
        std::string rest;
    } throwing[] = {
        {"none by default", "x", ios::goodbit,
         [](istream& in) {
             int n = 0;
             in >> n;
         },
         false, "fail", "x"},
        {"a failed read", "x", ios::failbit,
         [](istream& in) {
             int n = 0;
             in >> n;
         },
         true, "fail", "x"},
        {"the end of input, after the count", "abc", ios::eofbit,
         [](istream& in) {
             in.ignore(10);
             // Reached only if ignore returned normally, so it shows that the throw comes from
             // inside the call.
             ADD_FAILURE() << "not thrown";
         },
         true, "eof", ""},
        {"a line read at the end", "", ios::failbit,
         [](istream& in) {
             char line[4];
             // Finding no character sets eof and fail together. The mask names only fail, yet the
             // state after the throw holds both.
             in.getline(line, 4);
         },
         true, "eof fail", ""},
        {"a good read", "12 x", ios::failbit | ios::eofbit | ios::badbit,
         [](istream& in) {
             int n = 0;
             in >> n;
             // The space ends the number before the end of input is met, so none of the three
             // masked bits is set.
             EXPECT_EQ(n, 12);
         },
         false, "good", " x"},
        {"a mask of the state the stream is in", "", ios::goodbit,
         [](istream& in) {
             in.get();
             // get has already set eof and fail under an empty mask. Setting a mask that covers a
             // bit already present throws at once, with no further read.
             in.exceptions(ios::eofbit);
         },
         true, "eof fail", ""},
        // A value read at the very end of input is stored, then the end of input throws.
        {"an int at the end", "42", ios::eofbit, [](istream& in) { read_expecting(in, 1, 42); },
         true, "eof", ""},
        {"a negative long", "-42", ios::eofbit, [](istream& in) { read_expecting(in, 1L, -42L); },
         true, "eof", ""},
        {"an unsigned short, wrapped", "70000", ios::eofbit,
         [](istream& in) { read_expecting<unsigned short>(in, 1, 4464); }, true, "eof", ""},
        {"an int16, wrapped", "40000", ios::eofbit,
         [](istream& in) { read_expecting<int16>(in, 1, -25536); }, true, "eof", ""},
        {"a lone zero", "0", ios::eofbit, [](istream& in) { read_expecting(in, 5LL, 0LL); }, true,
         "eof", ""},
        {"a hexadecimal int", "0x1A", ios::eofbit, [](istream& in) { read_expecting(in, 1, 26); },
         true, "eof", ""},
        {"a bool", "1", ios::eofbit, [](istream& in) { read_expecting(in, false, true); }, true,
         "eof", ""},
        {"a double", "2.5", ios::eofbit, [](istream& in) { read_expecting(in, 1.0, 2.5); }, true,
         "eof", ""},
        {"a float below the smallest, 0", "1e-60", ios::eofbit,
         [](istream& in) { read_expecting(in, 1.0F, 0.0F); }, true, "eof", ""},
        {"a long double", "-1.5", ios::eofbit, [](istream& in) { read_expecting(in, 1.0L, -1.5L); },
         true, "eof", ""},
        {"a word into a string", "word", ios::eofbit,
         [](istream& in) { read_expecting<std::string>(in, "?", "word"); }, true, "eof", ""},
        {"a word into a buffer", "word", ios::eofbit,
         [](istream& in) {
             // An array cannot be passed or copied by value as read_expecting does, so its steps
             // are written out here for a char buffer.
             char word[8] = "?";
             try {
                 in >> word;
             } catch (...) {
                 EXPECT_STREQ(word, "word");
                 throw;
             }
         },
         true, "eof", ""},
        // A read that fails at the end keeps its variable, throw or not.
        {"a sign alone", "-", ios::eofbit, [](istream& in) { read_expecting(in, 9, 9); }, true,
         "eof fail", ""},
        {"a bool neither 0 nor 1", "2", ios::eofbit,
         [](istream& in) { read_expecting(in, true, true); }, true, "eof fail", ""},
        {"a float beyond the largest", "1e999", ios::eofbit,
         [](istream& in) { read_expecting(in, 1.0F, 1.0F); }, true, "eof fail", ""},
    };
    for (const auto& c : throwing) {
        SCOPED_TRACE(c.what);
        text_input input(c.input, 3);
        // The stream is still good at this point, so setting the mask cannot throw outside the
        // try.
        input.in().exceptions(c.mask);
        bool thrown = false;
        try {
            c.read(input.in());
        } catch (const std::exception& failure) {  // ios::failure is one
            // Any other standard exception leaves thrown false, so a row that expects a throw
            // accepts ios::failure and nothing else.
            thrown = dynamic_cast<const ios::failure*>(&failure) != nullptr;
        }
        EXPECT_EQ(thrown, c.throws);
        EXPECT_EQ(state_of(input.in()), c.state);
        EXPECT_EQ(input.rest(), c.rest);
    }
    text_input counted("abc", 3);
    counted.in().exceptions(ios::eofbit);
    EXPECT_THROW(counted.in().ignore(10), ios_base::failure);
    EXPECT_EQ(counted.in().gcount(), 3) << "the count is set before the state that throws";
}

// The state's bits combine as classic code combined them: a failure taken back, the end kept.
TEST(InputMembers, TheStateBitsCombine) {
    text_input input("", 3);
    int number = 0;
    input.in() >> number;
    ASSERT_EQ(state_of(input.in()), "eof fail");
    // clear replaces the whole state instead of clearing single bits, so the bits to keep have to
    // be passed in: eof and fail without fail leaves eof.
    input.in().clear(input.in().rdstate() & ~ios::failbit);
    EXPECT_EQ(state_of(input.in()), "eof");
    // Replaces the state again. bad is set without failbit, and state_of names it alone beside
    // eof.
    input.in().clear(ios::eofbit | ios::badbit);
    EXPECT_EQ(state_of(input.in()), "eof bad");
}

// The one guard of every read: once the stream is at the end of its input or failed, a read
// takes nothing, and every read but a line read fails; a char buffer receives an empty text, a
// number and a std::string keep their values.
struct guard_case {
    const char* what;
    std::string input;
    void (*before)(istream&);  // how the stream comes to its end or fails
    std::function<std::string(istream&)> read;
    std::string result;
    std::string state;
    std::string rest;
};

// Takes no character, so the rows that use it expect the whole input to be left over.
void set_failed(istream& in) {
    in.setstate(ios::failbit);
}

// Fails with the rest of the input read ahead in the buffer, where get(c) finds a character at
// once while the stream is good.
void take_one_then_fail(istream& in) {
    char c = 0;
    in.get(c);
    in.setstate(ios::failbit);
}

// "-" in a result means that get(c) stored nothing.
std::string got(istream& in) {
    char c = '-';
    in.get(c);
    return std::string(1, c);
}
// Only the state it leaves behind matters; the word is dropped. "Oslo" runs up to the end and
// leaves eof alone, while an empty input leaves eof and fail.
void read_a_word(istream& in) {
    char word[80];
    in >> word;
}
// With "12" the number is read and the end reached. With "x 1 2" the read fails at once and takes
// nothing, so the 'x' is still there for the next number to refuse.
void read_a_number(istream& in) {
    int16 number;
    in >> number;
}
void read_two_numbers(istream& in) {
    int16 first;
    int16 second;
    in >> first >> second;
}

// A refused read must still cut the buffer down to an empty text, so "stale" in a result would
// mean that the buffer was not touched.
std::string word_read(istream& in) {
    char word[80] = "stale";
    in >> word;
    return word;
}
// Unlike a char buffer, a number is left alone by a refused read, so 99 comes back.
std::string number_read(istream& in) {
    int16 number = 99;
    in >> number;
    return std::to_string(number);
}
// A getline into a char buffer that starts when eof is already set empties the buffer but adds no
// fail. This differs from a getline on an empty input whose stream is still good: that one finds
// the end itself and sets both bits.
std::string line_read(istream& in) {
    char line[5] = "old";
    in.getline(line, 5, '\n');
    return line;
}

const guard_case guard_cases[] = {
    {"a word after the end of a word", "Oslo", read_a_word, word_read, "", "eof fail", ""},
    {"a word after the end of nothing", "", read_a_word, word_read, "", "eof fail", ""},
    {"a word after the end of a number", "12", read_a_number, word_read, "", "eof fail", ""},
    {"a number after the end of two", "1 2", read_two_numbers, number_read, "99", "eof fail", ""},
    {"a line after the end of a word", "Oslo", read_a_word, line_read, "", "eof", ""},
    {"get after the end of a word", "Oslo", read_a_word,
     [](istream& in) { return std::to_string(in.get()); }, "-1", "eof fail", ""},
    {"a word when failed", "abc def", set_failed, word_read, "", "fail", "abc def"},
    {"a number after a failed number", "x 1 2", read_a_number, number_read, "99", "fail", "x 1 2"},
    {"a line when failed", "abc\n", set_failed, line_read, "", "fail", "abc\n"},
    {"get when failed", "abc", set_failed, [](istream& in) { return std::to_string(in.get()); },
     "-1", "fail", "abc"},
    {"get(c) when failed, the rest read ahead", "abc", take_one_then_fail, got, "-", "fail", "bc"},
    {"get(c) once cleared", "abc", take_one_then_fail,
     [](istream& in) {
         // With the failure gone, reading goes on right behind the 'a' that was taken: 'b' comes
         // next and "c" is left.
         in.clear();
         return got(in);
     },
     "b", "good", "c"},
    {"peek when failed", "abc", set_failed, [](istream& in) { return std::to_string(in.peek()); },
     "-1", "fail", "abc"},
    {"ignore when failed", "abc", set_failed,
     [](istream& in) {
         in.ignore(5);
         return std::string();
     },
     "", "fail", "abc"},
    {"read when failed", "abc", set_failed,
     [](istream& in) {
         // Left unset because nothing looks at it; the state and the rest of the input tell
         // whether read took anything.
         char bytes[2];
         in.read(bytes, 2);
         return std::string();
     },
     "", "fail", "abc"},
    {"getline into a std::string when failed", "abc", set_failed,
     [](istream& in) {
         // The string keeps "old", where line_read returns an empty text for the same failed
         // state.
         std::string line = "old";
         getline(in, line);
         return line;
     },
     "old", "fail", "abc"},
};

TEST(InputMembers, AtTheEndOrFailedEveryReadTakesNothing) {
    for (const guard_case& c : guard_cases) {
        for (std::size_t read_size : storage_sizes) {
            SCOPED_TRACE(std::string(c.what) + ", reads of " + std::to_string(read_size));
            text_input input(c.input, read_size);
            // Brings the stream to its end or makes it fail; the read under test must then find
            // that state and take nothing.
            c.before(input.in());
            EXPECT_EQ(c.read(input.in()), c.result);
            EXPECT_EQ(state_of(input.in()), c.state);
            EXPECT_EQ(input.rest(), c.rest);
        }
    }
}

// Two streams on one buffer, as a program may make on another stream's rdbuf(): each read looks
// at its own stream's state, whichever stream changed its state last.
TEST(InputMembers, TwoStreamsOnOneBufferEachKeepTheirOwnState) {
    for (std::size_t read_size : storage_sizes) {
        SCOPED_TRACE("reads of " + std::to_string(read_size));
        text_input input("abcd", read_size);
        // Shares the buffer, and with it the position, but has a state and a mask of its own.
        istream other(input.buffer());
        char c = 0;
        EXPECT_TRUE(other.get(c));  // the block is read
        input.in().setstate(ios::failbit);
        // Comes after the setstate on purpose: a state kept in the shared buffer would now be
        // good, and the failed stream would wrongly read on.
        other.clear();
        // Wipes the 'a' from the first get, so that a 0 afterwards shows the refused get stored
        // nothing.
        c = 0;
        EXPECT_FALSE(input.in().get(c));
        EXPECT_EQ(c, 0) << "the failed stream takes nothing";
        EXPECT_TRUE(other.get(c));
        EXPECT_EQ(c, 'b');
        input.in().clear();
        // 'b' was taken through the other stream, so this one goes on with 'c'.
        EXPECT_TRUE(input.in().get(c));
        EXPECT_EQ(c, 'c') << "one buffer, one position";
        // eof alone is enough to refuse the next get, although 'd' is still waiting; the rest then
        // shows that it was not taken.
        other.setstate(ios::eofbit);
        EXPECT_FALSE(other.get(c));
        EXPECT_EQ(input.rest(), "d");
    }
}

}  // namespace
}  // namespace platform::testing
