// Fuzz input delivered to a stream in pieces of arbitrary sizes.
//
// The first byte of a fuzz input is a seed that chooses where the rest is cut: into pieces of
// 1 to 16 bytes, at most max_pieces of them, the last one taking whatever is left. Each piece
// arrives as one read of a device that hands out blocks of those sizes (block_device.h), so
// that a reader meets the input split as a pipe or a terminal might split it, on every system.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "block_device.h"
#include "platform/istream.h"
#include "platform/textbuf.h"

namespace platform::fuzzing {

// Bytes beyond this are left out, as the fuzzer's inputs are small.
constexpr std::size_t max_input = 4096;
constexpr int max_pieces = 128;

// A stream over some bytes, cut into pieces by a seed (0: one piece).
class split_input {
public:
    split_input(std::string_view bytes, std::uint8_t seed)
        : device_(bytes, piece_sizes(bytes.size(), seed)) {}
    split_input(const split_input&) = delete;
    split_input& operator=(const split_input&) = delete;

    textbuf& buffer() { return buffer_; }
    istream& stream() { return stream_; }

private:
    // The sizes of the pieces: at most max_pieces, the last one taking whatever is left.
    static std::vector<std::size_t> piece_sizes(std::size_t length, std::uint8_t seed) {
        std::vector<std::size_t> sizes;
        std::uint32_t state = seed;
        for (int pieces = 0; length > 0; ++pieces) {
            std::size_t piece = length;
            if (seed != 0 && pieces + 1 < max_pieces) {
                state = state * 1103515245u + 12345u;
                piece = std::min<std::size_t>(piece, 1 + (state >> 16) % 16);
            }
            sizes.push_back(piece);
            length -= piece;
        }
        sizes.push_back(0);  // then the end of the input, as a closed pipe gives it
        return sizes;
    }

    testing::block_device device_;
    std::vector<textbuf::cell> storage_ = std::vector<textbuf::cell>(max_input);
    textbuf buffer_{device_, storage_.data(), storage_.size()};
    istream stream_{buffer_};
};

// What a text stream must deliver for these bytes: every carriage return dropped, and nothing
// from the first byte 0x1A on.
inline std::string as_text(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        if (c == '\x1a') {
            break;
        }
        if (c != '\r') {
            text += c;
        }
    }
    return text;
}

// The bytes with every zero byte turned into 0x01. A reader into a character buffer stores a
// zero byte like any other character, but the buffer's text then seems to end there, so the
// properties about the stored text are checked on input without them.
inline std::string without_zero_bytes(std::string_view bytes) {
    std::string text(bytes);
    for (char& c : text) {
        if (c == '\0') {
            c = '\x01';
        }
    }
    return text;
}

// What read(bytes, seed) gives for these bytes, which must be the same however they arrive: in
// one piece, split by the seed, and as their text (as_text) split by the seed. Any difference
// aborts. read returns something comparable with ==, such as the values and the final state.
template <class Read>
auto reading_however_delivered(std::string_view bytes, std::uint8_t seed, Read read) {
    const auto whole = read(bytes, std::uint8_t{0});
    if (read(bytes, seed) != whole || read(as_text(bytes), seed) != whole) {
        std::abort();
    }
    return whole;
}

// Splits a fuzz input into the seed and the bytes.
struct fuzz_input {
    std::uint8_t seed;
    std::string_view bytes;
};
inline fuzz_input take_seed(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return {0, {}};
    }
    const std::size_t length = std::min(size - 1, max_input);
    return {data[0], {reinterpret_cast<const char*>(data + 1), length}};
}

}  // namespace platform::fuzzing
