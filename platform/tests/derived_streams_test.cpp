// A program's own stream classes derived from the platform's, as a course writes them on
// standard C++'s: each gets its buffer and the starting format however deep it derives, with
// the base's constructor alone naming the buffer.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <platform/fstream.h>
#include <platform/iomanip.h>

#include "block_device.h"
#include "file_stream_fixture.h"

namespace platform::testing {
namespace {

class hex_out : public ostream {
public:
    explicit hex_out(textbuf& buffer) : ostream(buffer) { setf(hex, basefield); }
};

// Two levels down, its base the one that names the buffer.
class shouting_hex_out : public hex_out {
public:
    explicit shouting_hex_out(textbuf& buffer) : hex_out(buffer) { setf(uppercase); }
};

class number_in : public istream {
public:
    explicit number_in(textbuf& buffer) : istream(buffer) {}
};

class scratchpad : public iostream {
public:
    explicit scratchpad(textbuf& buffer) : iostream(buffer) {}
};

class log_file : public ofstream {
public:
    explicit log_file(const std::string& name) : ofstream(name, ios::app | ios::binary) {}
};

class settings : public ifstream {
public:
    explicit settings(const std::string& name) : ifstream(name) {}
};

class journal : public fstream {
public:
    explicit journal(const std::string& name) : fstream(name, in | out | trunc) {}
};

// Each row uses its stream on a buffer over the test device that holds input; what it
// gives back is what it wrote, then what it read.
TEST(DerivedStreams, GetTheirBufferFromTheBaseTheyName) {
    struct row {
        const char* what;
        std::string input;
        std::function<std::string(textbuf&)> use;
        std::string expected;
    };
    const row rows[] = {
        {"ostream", "",
         [](textbuf& buffer) {
             hex_out out(buffer);
             out << 255 << ' ' << setw(4) << 10;
             return std::string(out.good() ? "good" : "failed");
         },
         "ff    a|good"},
        {"a class derived from one derived from ostream", "",
         [](textbuf& buffer) {
             shouting_hex_out out(buffer);
             out << 255;
             return std::string();
         },
         "FF|"},
        {"istream", " 42 x",
         [](textbuf& buffer) {
             number_in in(buffer);
             int n = 0;
             char c = 0;
             in >> n >> c;
             return std::to_string(n) + c + (in.good() ? " good" : " failed");
         },
         "|42x good"},
        {"iostream", "7",
         [](textbuf& buffer) {
             scratchpad pad(buffer);
             pad << "in:";
             int n = 0;
             pad >> n;
             pad << n + 1;
             return std::to_string(n);
         },
         "in:8|7"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        block_device device(r.input);
        textbuf::cell storage[64];
        textbuf buffer(device, storage, sizeof storage);
        const std::string result = r.use(buffer);
        buffer.sync();
        EXPECT_EQ(device.output() + "|" + result, r.expected);
    }
}

// A stream made on cerr's buffer starts with unitbuf, as cerr does, derived or not.
TEST(DerivedStreams, StartWithTheFormatOfTheirBuffersStreams) {
    block_device device;
    textbuf::cell storage[16];
    textbuf buffer(device, storage, sizeof storage, nullptr, textbuf::unit_buffered);
    hex_out out(buffer);
    EXPECT_NE(out.flags() & ios::unitbuf, 0U);
    out << 10;
    EXPECT_EQ(device.output(), "a") << "written out at the end of the operation";
}

TEST_F(FileStream, DerivedFileStreamsOpenWhatTheirBaseOpens) {
    {
        log_file log(path());
        log << "one\n";
    }
    log_file(path()) << "two\n";
    EXPECT_EQ(file_bytes(), "one\ntwo\n");

    settings read(path());
    char word[8] = {};
    read >> word;
    EXPECT_STREQ(word, "one");

    journal notes(path("NOTES"));
    notes << 12 << ' ';
    notes.seekg(0);
    int n = 0;
    notes >> n;
    EXPECT_EQ(n, 12);
    EXPECT_TRUE(notes.good());
}

}  // namespace
}  // namespace platform::testing
