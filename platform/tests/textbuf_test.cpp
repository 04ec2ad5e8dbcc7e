#include "platform/textbuf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "block_device.h"
#include "platform/iostream.h"
#include "platform/ostream.h"
#include "platform/system_error.h"
#include "scratch_io.h"
#include "textbuf_control.h"

namespace platform {
namespace {

using testing::close_fd;

// An anonymous file to read from and write to, with its content inspected directly.
class scratch_file {
public:
    explicit scratch_file(const std::string& content = "")
        : fd_(testing::anonymous_file(content)) {}
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;
    ~scratch_file() { close_fd(fd_); }

    int fd() const { return fd_; }
    std::string content() const { return testing::content_of(fd_); }

private:
    int fd_;
};

std::string read_all(textbuf& buffer) {
    std::string text;
    for (int c = buffer.take(); c != textbuf::end_of_input; c = buffer.take()) {
        text += static_cast<char>(c);
    }
    return text;
}

// What the reads take of a text: every carriage return dropped, wherever it stands, and nothing
// from the first 0x1A on. Every read (a word, a line, a number, a character) takes its text
// from here.
TEST(TextMode, CarriageReturnsAreDroppedAndA0x1AEndsTheText) {
    struct row {
        std::string bytes;
        std::string text;
    };
    const row rows[] = {
        {"a\r\nb\r\r\nc\r", "a\nb\nc"},
        {"\r\nOslo\r\nBerlin\r\n", "\nOslo\nBerlin\n"},
        {"ab\rcd e", "abcd e"},
        {"1\r2", "12"},
        {"\r\n-\r7", "\n-7"},
        {"a\rb\r\r\n", "ab\n"},
        {"abc\x1a def", "abc"},
        {"1\x1a"
         "2",
         "1"},
        {"\x1a word", ""},
        {"ab\x1a\ncd\n", "ab"},
        {"a\rb\x1a"
         "cd\n",
         "ab"},
    };
    for (const row& r : rows) {
        for (std::size_t capacity : {1UL, 2UL, 5UL, 512UL}) {
            scratch_file file(r.bytes);
            std::vector<textbuf::cell> storage(capacity);
            detail::descriptor_device device(file.fd());
            textbuf buffer(device, storage.data(), storage.size());
            EXPECT_EQ(read_all(buffer), r.text) << "capacity " << capacity;
        }
    }
}

// The text rules hold wherever the device splits its input, and the buffer asks the device
// once per block: never again once a 0x1A has ended the input.
TEST(TextMode, BlockEdgesChangeNothingAndEachBlockIsOneRead) {
    struct row {
        std::string bytes;
        std::vector<std::size_t> blocks;
        std::string text;
        std::size_t reads;  // the last one finds the end, unless a 0x1A came first
    };
    const row rows[] = {
        {"a\r\nb", {2}, "a\nb", 3},
        {"\r\r\rx", {2, 1}, "x", 4},
        {"ab\r", {2, 1}, "ab", 3},
        {"ab\x1a"
         "cd",
         {2},
         "ab",
         2},
        {"ab\x1a"
         "cd",
         {3},
         "ab",
         1},
        {"abc", {1}, "abc", 4},
        {"", {}, "", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.bytes);
        testing::block_device device(r.bytes, r.blocks);
        textbuf::cell storage[64];
        textbuf buffer(device, storage, sizeof storage);
        EXPECT_EQ(read_all(buffer), r.text);
        EXPECT_EQ(buffer.take(), textbuf::end_of_input);
        EXPECT_EQ(device.reads(), r.reads);
    }
}

// Output reaches the device a full buffer at a time, or, on a terminal, one write for each
// output operation, however many characters it has.
TEST(Output, EachWriteOfTheDeviceIsABlock) {
    testing::block_device file;
    textbuf::cell storage[512];
    textbuf buffer(file, storage, sizeof storage);
    detail::textbuf_control(buffer).set_crlf_line_ends(false);
    const std::string text(1000, 'x');
    buffer.write(text.data(), text.size());
    EXPECT_TRUE(buffer.sync());
    EXPECT_EQ(file.writes(), (std::vector<std::size_t>{512, 488}));

    testing::block_device terminal;
    terminal.act_as_terminal();
    textbuf screen(terminal, storage, sizeof storage);
    ostream out(screen);
    out << "ab" << 'c' << 42;
    EXPECT_EQ(terminal.output(), "abc42");
    EXPECT_EQ(terminal.writes(), (std::vector<std::size_t>{2, 1, 2}));
}

TEST(TextMode, AByte0x1AEndsTheInputForGood) {
    if (!testing::has_descriptor_copies) {
        GTEST_SKIP() << "no pipes on this system";
    }
    int ends[2];
    ASSERT_EQ(testing::make_pipe(ends), 0);
    textbuf::cell storage[64];
    detail::descriptor_device device(ends[0]);
    textbuf buffer(device, storage, sizeof storage);
    ASSERT_EQ(testing::write_fd(ends[1],
                                "ab\x1a"
                                "cd",
                                5),
              5);
    EXPECT_EQ(read_all(buffer), "ab");
    ASSERT_EQ(testing::write_fd(ends[1], "more", 4), 4);
    EXPECT_EQ(buffer.take(), textbuf::end_of_input);  // never read again
    close_fd(ends[0]);
    close_fd(ends[1]);
}

TEST(Output, IsCollectedUntilTheBufferIsFull) {
    scratch_file file;
    textbuf::cell storage[512];
    detail::descriptor_device device(file.fd());
    textbuf buffer(device, storage, sizeof storage);
    for (int i = 0; i < 512; ++i) {
        buffer.put('x');
        buffer.operation_done();
    }
    EXPECT_EQ(file.content(), "");
    buffer.put('y');
    EXPECT_EQ(file.content(), std::string(512, 'x'));
    EXPECT_TRUE(buffer.sync());
    EXPECT_EQ(file.content(), std::string(512, 'x') + "y");
}

// Where a line ends in a carriage return and a line feed, the buffer still holds and counts
// the characters as the program wrote them: the expansion happens as a block goes out.
TEST(Output, LineFeedsGoOutAsCrLf) {
    struct row {
        std::string written, stored;
    };
    const row rows[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"no line end", "no line end"},
        {"already\r\n", "already\r\r\n"},
        {std::string(700, '\n'),
         [] {
             std::string lines;
             for (int i = 0; i < 700; ++i) {
                 lines += "\r\n";
             }
             return lines;
         }()},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.written.substr(0, 12));
        scratch_file file;
        textbuf::cell storage[512];
        detail::descriptor_device device(file.fd());
        textbuf buffer(device, storage, sizeof storage);
        detail::textbuf_control(buffer).set_crlf_line_ends(true);
        buffer.write(r.written.data(), r.written.size());
        EXPECT_TRUE(buffer.sync());
        EXPECT_EQ(file.content(), r.stored);
    }
}

TEST(Output, TheBufferCountsALineFeedAsOneCharacter) {
    scratch_file file;
    textbuf::cell storage[512];
    detail::descriptor_device device(file.fd());
    textbuf buffer(device, storage, sizeof storage);
    detail::textbuf_control(buffer).set_crlf_line_ends(true);
    const std::string lines(512, '\n');
    buffer.write(lines.data(), lines.size());
    EXPECT_EQ(file.content(), "") << "512 line feeds fill the buffer, no more";
    buffer.put('x');
    EXPECT_EQ(file.content().size(), 1024U);
}

TEST(SharedPosition, WritingThenReadingFromTheStart) {
    scratch_file file("abcdef");
    textbuf::cell storage[512];
    detail::descriptor_device device(file.fd());
    textbuf buffer(device, storage, sizeof storage);
    buffer.write("xy", 2);
    EXPECT_EQ(file.content(), "abcdef");  // still in the buffer
    EXPECT_TRUE(detail::textbuf_control(buffer).seek_to(0));
    EXPECT_EQ(file.content(), "xycdef");
    EXPECT_EQ(read_all(buffer), "xycdef");
}

TEST(SharedPosition, WritingGoesOnWhereReadingStopped) {
    struct switch_case {
        std::string before;
        int taken;  // characters taken before the put
        int next;   // the character read after it
        std::string after;
    };
    // The position counts the file's bytes, carriage returns included, although the reading
    // never delivers them.
    const switch_case cases[] = {
        {"abcdef", 2, 'd', "abZdef"},
        {"a\r\nb\r\ncdef", 3, '\n', "a\r\nbZ\ncdef"},
        {"\r\r\rxy", 1, textbuf::end_of_input, "\r\r\rxZ"},
    };
    for (const auto& c : cases) {
        for (std::size_t capacity : {2UL, 512UL}) {
            SCOPED_TRACE("file \"" + c.before + "\", capacity " + std::to_string(capacity));
            scratch_file file(c.before);
            std::vector<textbuf::cell> storage(capacity);
            detail::descriptor_device device(file.fd());
            textbuf buffer(device, storage.data(), storage.size());
            for (int i = 0; i < c.taken; ++i) {
                buffer.take();
            }
            buffer.put('Z');
            EXPECT_EQ(buffer.take(), c.next);  // switching back writes the Z out first
            EXPECT_EQ(file.content(), c.after);
        }
    }
}

TEST(Tie, PendingOutputIsWrittenBeforeInputIsRead) {
    scratch_file prompt_file;
    scratch_file input_file("1");
    textbuf::cell out_storage[512];
    textbuf::cell in_storage[512];
    detail::descriptor_device output_device(prompt_file.fd());
    textbuf output(output_device, out_storage, sizeof out_storage);
    detail::descriptor_device input_device(input_file.fd());
    textbuf input(input_device, in_storage, sizeof in_storage, &output);
    output.write("prompt", 6);
    EXPECT_EQ(prompt_file.content(), "");
    EXPECT_EQ(input.take(), '1');
    EXPECT_EQ(prompt_file.content(), "prompt");
}

// A stream's tie, as standard C++ has it: the tied stream's text goes out before a read, until
// tie(nullptr) unties it; each tie(s) gives the one before.
TEST(Tie, AStreamIsTiedAndUntied) {
    testing::block_device prompt;
    testing::block_device typed("1 2 3", {1});  // a character per read: each >> asks for one
    textbuf::cell out_storage[512];
    textbuf::cell in_storage[512];
    textbuf output(prompt, out_storage, sizeof out_storage);
    textbuf input(typed, in_storage, sizeof in_storage);
    ostream out(output);
    istream in(input);
    int n = 0;
    EXPECT_EQ(in.tie(), nullptr);
    EXPECT_EQ(in.tie(&out), nullptr);
    EXPECT_EQ(in.tie(), &out);
    out << "first";
    in >> n;
    EXPECT_EQ(prompt.output(), "first") << "tied: written out before the read";
    EXPECT_EQ(in.tie(nullptr), &out);
    out << " second";
    in >> n;
    EXPECT_EQ(prompt.output(), "first") << "untied: the read leaves it pending";
    in.tie(&out);
    in >> n;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(prompt.output(), "first second");
}

TEST(Tie, TheConsoleStreamsAreTiedToCout) {
    EXPECT_EQ(cin.tie(), &cout);
    EXPECT_EQ(cerr.tie(), &cout);
    EXPECT_EQ(clog.tie(), &cout);
    EXPECT_EQ(cout.tie(), nullptr);
}

}  // namespace
}  // namespace platform
