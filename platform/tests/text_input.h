// Test input for the readers: bytes on a test device, read through a textbuf of a chosen size,
// so that a storage of one byte delivers the input one byte per read, as a terminal or a pipe
// may split it anywhere.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <platform/ios.h>
#include <platform/istream.h>
#include <platform/textbuf.h>

#include "block_device.h"
#include "textbuf_control.h"

namespace platform::testing {

// The buffer sizes every reader is tried with: one byte per read, a few, and all at once.
inline constexpr std::size_t storage_sizes[] = {1, 3, 64 * 1024};

class text_input {
public:
    text_input(std::string_view bytes, std::size_t storage_size, textbuf* tied = nullptr)
        : storage_(storage_size),
          device_(bytes),
          buffer_(device_, storage_.data(), storage_.size(), tied) {}
    text_input(const text_input&) = delete;
    text_input& operator=(const text_input&) = delete;

    istream& in() { return stream_; }
    textbuf& buffer() { return buffer_; }

    // Everything the reads left unread, as text.
    std::string rest() {
        std::string left;
        for (int c = buffer_.take(); c != textbuf::end_of_input; c = buffer_.take()) {
            left += static_cast<char>(c);
        }
        return left;
    }

private:
    std::vector<textbuf::cell> storage_;
    block_device device_;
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
