// Test input for the readers: bytes in a pipe, read through a textbuf of a chosen size, so
// that a storage of one byte delivers the input one byte per read.
#pragma once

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

// The buffer sizes every reader is tried with: one byte per read, and all input at once.
inline constexpr std::size_t storage_sizes[] = {1, 64 * 1024};

class piped_text {
public:
    piped_text(std::string_view bytes, std::size_t storage_size, textbuf* tied = nullptr)
        : storage_(storage_size),
          buffer_(read_end(bytes), storage_.data(), storage_.size(), tied) {}
    piped_text(const piped_text&) = delete;
    piped_text& operator=(const piped_text&) = delete;
    ~piped_text() { ::close(buffer_.fd()); }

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
    // The test inputs are small enough for the pipe to hold them whole.
    static int read_end(std::string_view bytes) {
        int ends[2];
        if (::pipe(ends) != 0) {
            ADD_FAILURE() << "no pipe";
            return -1;
        }
        const ssize_t written = ::write(ends[1], bytes.data(), bytes.size());
        EXPECT_EQ(written, static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        return ends[0];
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
