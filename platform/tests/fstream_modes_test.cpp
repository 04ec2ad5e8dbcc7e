// The file streams' open modes against an absent, an empty and a full file; positions in text
// and binary mode; the text rules and binary; and the three classes' own modes.
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <platform/fstream.h>
#include <platform/iomanip.h>
#include <platform/reason.h>

#include "file_stream_fixture.h"
#include "test_system.h"

namespace platform::testing {
namespace {

// What each mode does to an absent, an empty and a full file ("0123456789") when "AB" is
// written through it, or, for a mode that only reads, what the file then holds: its bytes
// afterwards, "absent" when there is still no file, or "fails" when the open fails ("refused"
// when it fails for modes that exclude each other; the file then stays as it was).
struct mode_case {
    const char* what;
    ios::open_mode mode;
    std::string absent, empty, full;
};

// out alone empties a full file; with in, ate or app beside it, and no trunc, the content stays.
// app writes without out being named. Unlike standard C++, in | out creates an absent file, where
// the standard's open fails, and out | ate keeps the old bytes, where the standard's empties the
// file.
const mode_case mode_cases[] = {
    {"in", ios::in, "fails", "", "0123456789"},
    {"out", ios::out, "AB", "AB", "AB"},
    {"out | trunc", ios::out | ios::trunc, "AB", "AB", "AB"},
    {"out | app", ios::out | ios::app, "AB", "AB", "0123456789AB"},
    {"app", ios::app, "AB", "AB", "0123456789AB"},
    {"out | ate", ios::out | ios::ate, "AB", "AB", "0123456789AB"},
    {"in | out", ios::in | ios::out, "AB", "AB", "AB23456789"},
    {"in | out | trunc", ios::in | ios::out | ios::trunc, "AB", "AB", "AB"},
    {"in | out | app", ios::in | ios::out | ios::app, "AB", "AB", "0123456789AB"},
    {"in | out | ate", ios::in | ios::out | ios::ate, "AB", "AB", "0123456789AB"},
    {"out | nocreate", ios::out | ios::nocreate, "fails", "AB", "AB"},
    {"in | nocreate", ios::in | ios::nocreate, "fails", "", "0123456789"},
    {"out | noreplace", ios::out | ios::noreplace, "AB", "fails", "fails"},
    {"in | out | binary", ios::in | ios::out | ios::binary, "AB", "AB", "AB23456789"},
    // Modes that exclude each other open nothing, and empty and create nothing.
    {"app | trunc", ios::app | ios::trunc, "refused", "refused", "refused"},
    {"out | app | trunc", ios::out | ios::app | ios::trunc, "refused", "refused", "refused"},
    {"in | app | trunc", ios::in | ios::app | ios::trunc, "refused", "refused", "refused"},
    {"in | out | app | trunc", ios::in | ios::out | ios::app | ios::trunc, "refused", "refused",
     "refused"},
    {"in | trunc", ios::in | ios::trunc, "refused", "refused", "refused"},
    {"out | nocreate | noreplace", ios::out | ios::nocreate | ios::noreplace, "refused", "refused",
     "refused"},
    {"in | out | nocreate | noreplace", ios::in | ios::out | ios::nocreate | ios::noreplace,
     "refused", "refused", "refused"},
};

TEST_F(FileStream, EachModeOpensKeepsAndWritesAsTheClassicConsoleDid) {
    struct start {
        const char* what;
        bool exists;
        std::string bytes;
        std::string mode_case::*expected;
    };
    // Each start names, through a pointer to member, the column of mode_case that holds its
    // expected result, so one loop body serves all three.
    const start starts[] = {
        {"absent", false, "", &mode_case::absent},
        {"empty", true, "", &mode_case::empty},
        {"full", true, "0123456789", &mode_case::full},
    };
    for (const mode_case& c : mode_cases) {
        for (const start& s : starts) {
            SCOPED_TRACE(std::string(c.what) + ", " + s.what);
            // The file of the previous round goes first; the absent start depends on it.
            std::filesystem::remove(path());
            if (s.exists) {
                make_file(s.bytes);
            }
            const std::string& expected = c.*s.expected;
            // Both words mean that the open must fail, and the checks below treat them alike.
            const bool opens = expected != "fails" && expected != "refused";
            const bool writes = (c.mode & (ios::out | ios::app)) != 0;
            {
                // The end of this block ends the stream's life, which writes out and closes the
                // file before its bytes are read below.
                fstream file(path().c_str(), c.mode);
                EXPECT_EQ(file.is_open(), opens);
                EXPECT_EQ(static_cast<bool>(file), file.is_open())
                    << "a failed open is a failed stream";
                if (!opens) {
                    EXPECT_EQ(file.rdstate(), ios::failbit | ios::badbit);
                }
                if (writes) {
                    // This runs after a failed open as well: the write must then leave the disk as
                    // it was, which the last check of the round sees.
                    file << "AB";
                } else if (file.is_open()) {
                    file << "AB";
                    EXPECT_TRUE(file.bad()) << "a stream that only reads takes no writing";
                    // Reading on a bad stream would fail at once, so the state is cleared first.
                    // The refused write must not have moved the position: the whole content is
                    // still to come.
                    file.clear();
                    EXPECT_EQ(read_all(file), s.bytes);
                }
            }
            const std::string after = std::filesystem::exists(path()) ? file_bytes() : "absent";
            // A failed open must leave things as they were: after out | noreplace over the full
            // file it must still hold 0123456789, and with no file at the start there must be
            // none.
            EXPECT_EQ(after, opens ? expected : s.exists ? s.bytes : "absent");
        }
    }
}

TEST_F(FileStream, AppendingWritesAtTheEndWhereverThePositionIs) {
    make_file("0123");
    fstream file(path().c_str(), ios::in | ios::out | ios::app);
    // The move to 0 has no say in where x goes: appended text lands after the 3. The seekg(0)
    // further down is needed, as the write leaves the position at the end.
    file.seekp(0);
    file << "x";
    file.seekg(0);
    EXPECT_EQ(read_all(file), "0123x");
}

TEST_F(FileStream, EachClassOpensInItsOwnDirection) {
    {
        ofstream out(path());  // a std::string names the file as a C string does
        out << "first " << 1 << '\n';
    }
    {
        ofstream out(path().c_str(), ios::app);
        out << "second " << 2.5 << '\n';
    }
    ifstream in(path().c_str());
    std::string word;
    int number = 0;
    double fraction = 0;
    in >> word >> number >> word >> fraction;
    EXPECT_EQ(number, 1);
    EXPECT_EQ(fraction, 2.5);
    // The line feed after 2.5 ends the number, so reading stops before the end of the file and eof
    // is not yet set.
    EXPECT_EQ(state_of(in), "good");
    in >> word;
    EXPECT_EQ(state_of(in), "eof fail");
    in.close();
    // The stream had eof and fail set, and no clear() is called: closing and opening again must
    // reset them.
    in.open(path());
    EXPECT_EQ(state_of(in), "good") << "a file opened again is read from the start";
    EXPECT_TRUE(in >> word);
    EXPECT_EQ(word, "first");
    in.close();
    EXPECT_EQ(state_of(in), "good");
    in.close();
    EXPECT_EQ(state_of(in), "fail") << "a closed stream has nothing to close";

    ifstream missing(path("MISSING").c_str());
    EXPECT_FALSE(missing.is_open());
    EXPECT_TRUE(!missing);
    EXPECT_NE(missing.error(), 0) << "error() tells why, for a program that asks";
}

// Reads and moves by the row's steps, and tells what each step gave.
struct position_case {
    const char* what;
    ios::open_mode mode;
    std::function<std::string(fstream&)> steps;
    std::string result;
};

std::string told(streampos position) {
    return std::to_string(position);
}
std::string next_of(fstream& file) {
    // The end of the file has no name here: get's -1 would be cast to a character. The row that
    // reads past the end turns the number into text itself.
    const int c = file.get();
    return c == '\r' ? "CR" : c == '\n' ? "LF" : std::string(1, static_cast<char>(c));
}

// A line feed written in text mode takes two bytes where the system ends a line with CR LF.
constexpr const char* after_x_lf_y = crlf_line_ends ? "4" : "3";

// The rows work on ten bytes, "ab\r\ncd\r\nef": a at 0, the first CR at 2 and its LF at 3, c at 4,
// the second CR at 6, e at 8, f at 9. Each lambda returns a string of what it read and the
// positions it was told.
const position_case position_cases[] = {
    {"text: the dropped CR counts", ios::in,
     [](fstream& f) {
         // In text mode the third read passes over the CR at 2 and delivers the LF at 3, so the
         // position goes from 2 to 4 for one character.
         std::string s = next_of(f);
         s += next_of(f);
         s += told(f.tellg());
         s += next_of(f);
         return s + told(f.tellg());
     },
     "ab2LF4"},
    {"binary: the CR is a byte", ios::in | ios::binary,
     [](fstream& f) {
         std::string s = next_of(f);
         s += next_of(f);
         s += next_of(f);
         s += told(f.tellg());
         return s + next_of(f);
     },
     "abCR3LF"},
    {"text: a told position brings the stream back", ios::in,
     [](fstream& f) {
         // ignore(3) takes a, b and the line end, one character in text mode but two bytes, so the
         // mark is 4.
         f.ignore(3);
         const streampos mark = f.tellg();
         std::string s = next_of(f);
         s += next_of(f);
         f.seekg(mark);
         s += told(mark);
         return s + next_of(f);
     },
     "cd4c"},
    {"from the end", ios::in,
     [](fstream& f) {
         const std::string s = next_of(f.seekg(-2, ios::end));
         return s + told(f.tellg());
     },
     "e9"},
    {"from here", ios::in,
     [](fstream& f) {
         f.get();
         return next_of(f.seekg(3, ios::cur));
     },
     "c"},
    {"before the start fails", ios::in,
     [](fstream& f) {
         const std::string s = std::to_string(f.seekg(-1).fail());
         return s + told(f.tellg());
     },
     "1-1"},
    {"past the end reads nothing", ios::in,
     [](fstream& f) { return std::to_string(f.seekg(100).get()); }, "-1"},
    {"written text counts before it is out", ios::in | ios::out,
     [](fstream& f) {
         // xyz covers a, b and the CR; reading then goes on at 3 with the LF, without a seek.
         f << "xyz";
         const std::string s = told(f.tellp());
         return s + next_of(f);
     },
     "3LF"},
    {"a written line feed counts as the file will hold it", ios::in | ios::out,
     [](fstream& f) {
         f << "x\ny";
         return told(f.tellp());
     },
     after_x_lf_y},
    {"binary: a CR ends a word as white space", ios::in | ios::binary,
     [](fstream& f) {
         // ab ends at the CR; that CR and its LF are then skipped, and cd ends at the next CR, at
         // 6, which is not taken.
         std::string first, second;
         f >> first >> second;
         return first + second + told(f.tellg());
     },
     "abcd6"},
    {"appending starts at the end", ios::out | ios::app,
     [](fstream& f) {
         const std::string s = told(f.tellp());
         f << "xy";
         return s + "," + told(f.tellp());
     },
     "10,12"},
    {"appending and reading starts at the start", ios::in | ios::app,
     [](fstream& f) {
         const std::string s = told(f.tellg());
         return s + next_of(f);
     },
     "0a"},
    {"appending and reading tells where pending text goes", ios::in | ios::app,
     [](fstream& f) {
         // Reading one byte leaves the position at 1, but appended text goes after the ten bytes,
         // so tellp gives 12. Three back from there is 9, where f stands.
         std::string s = next_of(f);
         f << "xy";
         s += told(f.tellp());
         return s + next_of(f.seekg(-3, ios::cur));
     },
     "a12f"},
    {"a move beyond the last position fails, from anywhere", ios::in,
     [](fstream& f) {
         constexpr streamoff farthest = std::numeric_limits<streamoff>::max();
         // The position has to be above 0: the largest offset added to 1 passes the limit of
         // streamoff, but added to 0 it would not.
         f.get();
         std::string s = std::to_string(f.seekg(farthest, ios::end).fail());
         // Without each clear() the next fail() would report the earlier failure. None of the
         // three moves may change the position, so 1 is told and b read.
         f.clear();
         s += std::to_string(f.seekg(farthest, ios::cur).fail());
         f.clear();
         s += std::to_string(f.seekg(std::numeric_limits<streamoff>::min(), ios::cur).fail());
         f.clear();
         s += told(f.tellg());
         return s + next_of(f);
     },
     "1111b"},
    {"binary writes a line feed as one byte", ios::in | ios::out | ios::binary,
     [](fstream& f) {
         f << "x\ny";
         return told(f.tellp());
     },
     "3"},
};

TEST_F(FileStream, PositionsAreByteOffsetsInTextAndBinaryMode) {
    for (const position_case& c : position_cases) {
        SCOPED_TRACE(c.what);
        make_file("ab\r\ncd\r\nef");
        fstream file(path().c_str(), c.mode);
        EXPECT_EQ(c.steps(file), c.result);
    }
}

TEST_F(FileStream, BinaryKeepsEveryByteTextKeepsTheRules) {
    // The literal is in two pieces because c is a hexadecimal digit: \x1ac would be one escape.
    // Text reading ends at the \x1a, so neither it nor the c comes out.
    const std::string bytes =
        "a\r\nb\x1a"
        "c";
    make_file(bytes);
    {
        fstream text(path().c_str(), ios::in);
        EXPECT_EQ(read_all(text), "a\nb");
        fstream binary(path().c_str(), ios::in | ios::binary);
        EXPECT_EQ(read_all(binary), bytes);
    }
    {
        ofstream binary(path().c_str(), ios::binary);
        binary << "1\n2\n";
    }
    EXPECT_EQ(file_bytes(), "1\n2\n") << "a line feed stays a line feed";
    {
        ofstream text(path().c_str());
        text << "1\n";
    }
    EXPECT_EQ(file_bytes(), crlf_line_ends ? "1\r\n" : "1\n");
}

// The textbook idiom: with exceptions(failbit) set, a failed open throws, as in standard C++;
// an open that succeeds throws nothing, and neither does one that fails without it.
TEST_F(FileStream, AFailedOpenThrowsWithExceptionsOfFailbit) {
    if (!catches_exceptions) {
        GTEST_SKIP() << "no exception is caught on this system";
    }
    ifstream in;
    in.exceptions(ios::failbit);
    // An open that fails sets failbit and badbit together, so a mask with either one throws:
    // failbit here, badbit for the ofstream below.
    EXPECT_THROW(in.open(path("absent").c_str()), ios::failure);
    EXPECT_TRUE(in.bad()) << "and bad, so that it does not move";
    make_file("here");
    ifstream present;
    present.exceptions(ios::failbit);
    EXPECT_NO_THROW(present.open(path().c_str()));
    ofstream refused;
    refused.exceptions(ios::badbit);
    EXPECT_THROW(refused.open(path().c_str(), ios::out | ios::app | ios::trunc), ios::failure);
    ifstream quiet;
    EXPECT_NO_THROW(quiet.open(path("absent").c_str()));
    EXPECT_EQ(quiet.rdstate(), ios::failbit | ios::badbit);
}

// A width no file could take, on a stream that cannot write: the write fails at once, and the
// stream is bad, rather than trying each of the padding's characters.
TEST_F(FileStream, AWidthBeyondWhatCanBeWrittenEndsAtOnce) {
    make_file("old");
    fstream file(path().c_str(), ios::in);
    ASSERT_TRUE(file.is_open());
    file.width(std::numeric_limits<streamsize>::max());
    file << 'x';
    EXPECT_TRUE(file.bad());
    file.clear();
    // The second width takes another route: the zeros belong between the minus and the 5, instead
    // of before a lone character.
    file << setw(std::numeric_limits<int>::max()) << setfill('0') << internal << -5;
    EXPECT_TRUE(file.bad());
    EXPECT_EQ(file_bytes(), "old");
}

}  // namespace
}  // namespace platform::testing
