// The file streams' open modes against an absent, an empty and a full file; positions in text
// and binary mode; the text rules and binary; and the three classes' own modes.
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <platform/fstream.h>

#include "file_stream_fixture.h"

namespace platform::testing {
namespace {

// What a file is before a case: absent, or these bytes.
struct before {
    bool exists;
    std::string bytes;
};
const before absent{false, ""};
const before empty{true, ""};
const before full{true, "0123456789"};

struct mode_case {
    const char* what;
    ios::open_mode mode;
    before file;
    bool opens;
    std::string after;  // the file's bytes after "AB" is written, or "absent"
};

const mode_case mode_cases[] = {
    {"in, absent", ios::in, absent, false, "absent"},
    {"in, empty", ios::in, empty, true, ""},
    {"in, full", ios::in, full, true, "0123456789"},
    {"out, absent: created", ios::out, absent, true, "AB"},
    {"out, full: emptied", ios::out, full, true, "AB"},
    {"out | trunc, full", ios::out | ios::trunc, full, true, "AB"},
    {"out | app, absent", ios::out | ios::app, absent, true, "AB"},
    {"out | app, full: at the end", ios::out | ios::app, full, true, "0123456789AB"},
    {"app alone writes", ios::app, full, true, "0123456789AB"},
    {"out | ate, full: kept, at the end", ios::out | ios::ate, full, true, "0123456789AB"},
    {"in | out, absent: created", ios::in | ios::out, absent, true, "AB"},
    {"in | out, empty", ios::in | ios::out, empty, true, "AB"},
    {"in | out, full: kept, over the start", ios::in | ios::out, full, true, "AB23456789"},
    {"in | out | trunc, full", ios::in | ios::out | ios::trunc, full, true, "AB"},
    {"in | out | ate, full", ios::in | ios::out | ios::ate, full, true, "0123456789AB"},
    {"out | nocreate, absent: fails", ios::out | ios::nocreate, absent, false, "absent"},
    {"out | nocreate, full", ios::out | ios::nocreate, full, true, "AB"},
    {"out | noreplace, absent", ios::out | ios::noreplace, absent, true, "AB"},
    {"out | noreplace, empty: fails", ios::out | ios::noreplace, empty, false, ""},
    {"out | noreplace, full: fails", ios::out | ios::noreplace, full, false, "0123456789"},
    {"in | out | binary, full", ios::in | ios::out | ios::binary, full, true, "AB23456789"},
};

TEST_F(FileStream, EachModeOpensKeepsAndWritesAsTheClassicConsoleDid) {
    for (const mode_case& c : mode_cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path());
        if (c.file.exists) {
            make_file(c.file.bytes);
        }
        {
            fstream file(path().c_str(), c.mode);
            EXPECT_EQ(file.is_open(), c.opens);
            EXPECT_EQ(static_cast<bool>(file), c.opens) << "a failed open is a failed stream";
            if ((c.mode & (ios::out | ios::app)) != 0) {
                file << "AB";
            } else if (c.opens) {
                EXPECT_EQ(read_all(file), c.file.bytes);
            }
        }
        EXPECT_EQ(std::filesystem::exists(path()) ? file_bytes() : "absent", c.after);
    }
}

TEST_F(FileStream, AppendingWritesAtTheEndWhereverThePositionIs) {
    make_file("0123");
    fstream file(path().c_str(), ios::in | ios::out | ios::app);
    file.seekp(0);
    file << "x";
    file.seekg(0);
    EXPECT_EQ(read_all(file), "0123x");
}

TEST_F(FileStream, EachClassOpensInItsOwnDirection) {
    {
        ofstream out(path().c_str());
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
    EXPECT_EQ(state_of(in), "good");
    in >> word;
    EXPECT_EQ(state_of(in), "eof fail");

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

std::string told(long position) {
    return std::to_string(position);
}
std::string next_of(fstream& file) {
    const int c = file.get();
    return c == '\r' ? "CR" : c == '\n' ? "LF" : std::string(1, static_cast<char>(c));
}

const position_case position_cases[] = {
    {"text: the dropped CR counts", ios::in,
     [](fstream& f) {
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
         f.ignore(3);
         const long mark = f.tellg();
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
         f << "xyz";
         const std::string s = told(f.tellp());
         return s + next_of(f);
     },
     "3LF"},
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
#ifdef _WIN32
    EXPECT_EQ(file_bytes(), "1\r\n");
#else
    EXPECT_EQ(file_bytes(), "1\n");
#endif
}

}  // namespace
}  // namespace platform::testing
