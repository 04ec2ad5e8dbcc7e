// Test input for the readers: bytes in an anonymous file, read through a textbuf of a chosen
// size, so that a storage of one byte delivers the input one byte per read, as a terminal or a
// pipe may split it anywhere.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <platform/ios.h>
#include <platform/istream.h>
#include <platform/textbuf.h>

namespace platform::testing {

// The buffer sizes every reader is tried with: one byte per read, a few, and all at once.
inline constexpr std::size_t storage_sizes[] = {1, 3, 64 * 1024};

class text_input {
public:
    text_input(std::string_view bytes, std::size_t storage_size, textbuf* tied = nullptr)
        : storage_(storage_size),
          buffer_(read_end(bytes), storage_.data(), storage_.size(), tied) {}
    text_input(const text_input&) = delete;
    text_input& operator=(const text_input&) = delete;
    ~text_input() { ::close(buffer_.fd()); }

    istream& in() { return stream_; }

    // Everything the reads left unread, as text.
    std::string rest() {
        std::string left;
        for (int c = buffer_.take(); c != textbuf::end_of_input; c = buffer_.take()) {
            left += static_cast<char>(c);
        }
        return left;
    }

private:
    static int read_end(std::string_view bytes) {
        const int fd = ::memfd_create("text_input", 0);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        EXPECT_EQ(::lseek(fd, 0, SEEK_SET), 0);
        return fd;
    }

    std::vector<textbuf::cell> storage_;
    textbuf buffer_;
    istream stream_{buffer_};
};

// The stream state in words, so that a table row reads like the rule it checks.
inline std::string state_of(const ios& stream) {
    if (stream.good()) {
        return "good";
    }
    std::string words;
    if (stream.eof()) {
        words += "eof ";
    }
    if (stream.bad()) {
        words += "bad ";
    } else if (stream.fail()) {
        words += "fail ";
    }
    words.pop_back();
    return words;
}

}  // namespace platform::testing
