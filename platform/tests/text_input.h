// A stream over a given input, for the readers' table tests.
//
// The bytes sit in an anonymous file, and the buffer's capacity decides how much each read
// takes from it: a capacity of 1 delivers the input one byte per read, as a terminal or a pipe
// may split it anywhere.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/istream.h"
#include "platform/textbuf.h"

namespace platform::testing {

class text_input {
public:
    text_input(std::string_view bytes, std::size_t capacity)
        : fd_(::memfd_create("text_input", 0)),
          storage_(capacity),
          buffer_(fd_, storage_.data(), storage_.size()),
          stream_(buffer_) {
        if (::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::lseek(fd_, 0, SEEK_SET) != 0) {
            throw std::runtime_error("cannot prepare the input");
        }
    }
    text_input(const text_input&) = delete;
    text_input& operator=(const text_input&) = delete;
    ~text_input() { ::close(fd_); }

    istream& stream() { return stream_; }
    textbuf& buffer() { return buffer_; }

    // Everything the stream's buffer still delivers: what the reads left unread.
    std::string rest() {
        std::string left;
        for (int c = buffer_.take(); c != textbuf::end_of_input; c = buffer_.take()) {
            left += static_cast<char>(c);
        }
        return left;
    }

private:
    int fd_;
    std::vector<textbuf::cell> storage_;
    textbuf buffer_;
    istream stream_;
};

// The capacities every table runs with: one byte per read, a few, and a whole block.
inline const std::size_t read_sizes[] = {1, 2, 3, 64 * 1024};

}  // namespace platform::testing
