#include "platform/textbuf.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

// An anonymous file to read from and write to, with its content inspected directly.
class scratch_file {
public:
    explicit scratch_file(const std::string& content = "") : fd_(::memfd_create("scratch", 0)) {
        EXPECT_EQ(::write(fd_, content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        ::lseek(fd_, 0, SEEK_SET);
    }
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;
    ~scratch_file() { ::close(fd_); }

    int fd() const { return fd_; }
    std::string content() const {
        std::string bytes(4096, '\0');
        const ssize_t count = ::pread(fd_, bytes.data(), bytes.size(), 0);
        bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
        return bytes;
    }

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

TEST(TextMode, CarriageReturnsAreDroppedAnywhere) {
    for (std::size_t capacity : {1UL, 2UL, 5UL, 512UL}) {
        scratch_file file("a\r\nb\r\r\nc\r");
        std::vector<textbuf::cell> storage(capacity);
        textbuf buffer(file.fd(), storage.data(), storage.size());
        EXPECT_EQ(read_all(buffer), "a\nb\nc") << "capacity " << capacity;
    }
}

TEST(TextMode, AByte0x1AEndsTheInputForGood) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    textbuf::cell storage[64];
    textbuf buffer(ends[0], storage, sizeof storage);
    ASSERT_EQ(::write(ends[1],
                      "ab\x1a"
                      "cd",
                      5),
              5);
    EXPECT_EQ(read_all(buffer), "ab");
    ASSERT_EQ(::write(ends[1], "more", 4), 4);
    EXPECT_EQ(buffer.take(), textbuf::end_of_input);  // never read again
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST(Output, IsCollectedUntilTheBufferIsFull) {
    scratch_file file;
    textbuf::cell storage[512];
    textbuf buffer(file.fd(), storage, sizeof storage);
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

TEST(Output, ATerminalGetsTextAtTheEndOfEachOperation) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    textbuf::cell storage[512];
    textbuf buffer(slave, storage, sizeof storage);
    buffer.write("hi", 2);
    buffer.operation_done();
    char received[8] = {};
    EXPECT_EQ(::read(master, received, sizeof received), 2);
    EXPECT_STREQ(received, "hi");
    ::close(slave);
    ::close(master);
}

TEST(SharedPosition, WritingThenReadingFromTheStart) {
    scratch_file file("abcdef");
    textbuf::cell storage[512];
    textbuf buffer(file.fd(), storage, sizeof storage);
    buffer.write("xy", 2);
    EXPECT_EQ(file.content(), "abcdef");  // still in the buffer
    EXPECT_TRUE(buffer.seek_to_start());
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
            textbuf buffer(file.fd(), storage.data(), storage.size());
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
    textbuf output(prompt_file.fd(), out_storage, sizeof out_storage);
    textbuf input(input_file.fd(), in_storage, sizeof in_storage, &output);
    output.write("prompt", 6);
    EXPECT_EQ(prompt_file.content(), "");
    EXPECT_EQ(input.take(), '1');
    EXPECT_EQ(prompt_file.content(), "prompt");
}

TEST(Failures, AFailedWriteIsKeptAndTheRestDropped) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    textbuf::cell storage[4];
    textbuf buffer(full, storage, sizeof storage);
    buffer.write("abc", 3);
    EXPECT_FALSE(buffer.sync());
    EXPECT_EQ(buffer.write_error(), ENOSPC);
    EXPECT_FALSE(buffer.write_direct("d", 1));
    EXPECT_FALSE(buffer.sync());
    ::close(full);
}

TEST(Failures, AFailedReadIsTheEndAndIsRemembered) {
    const int directory = ::open("/", O_RDONLY);
    ASSERT_GE(directory, 0);
    textbuf::cell storage[16];
    textbuf buffer(directory, storage, sizeof storage);
    EXPECT_EQ(buffer.take(), textbuf::end_of_input);
    EXPECT_EQ(buffer.read_error(), EISDIR);
    ::close(directory);
}

}  // namespace
}  // namespace platform
