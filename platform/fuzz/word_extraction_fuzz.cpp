// Word extraction: a stored word never holds white space and never passes its buffer (the
// buffer is exactly its capacity, so AddressSanitizer sees any overrun); the words, read one
// after another, are exactly the text's other characters in order, since a word cut at the
// buffer's limit goes on in the next read; and the same words and states come out however
// the input is split and whatever carriage returns and 0x1A bytes it holds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "split_input.h"

using namespace platform;
using namespace platform::fuzzing;

namespace {

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

struct reading {
    std::vector<std::string> words;
    unsigned state;
    bool operator==(const reading&) const = default;
};

reading read_words(std::string_view bytes, std::uint8_t seed, std::size_t capacity) {
    split_input input(bytes, seed);
    const auto word = std::make_unique<char[]>(capacity);
    reading result;
    // Every successful read takes at least one character, so this many reads reach the end.
    for (std::size_t i = 0; i <= bytes.size() + 1; ++i) {
        input.stream().read_word(word.get(), capacity);
        const std::string stored(word.get());
        if (stored.size() >= capacity || stored.find_first_of(" \t\n\v\f\r") != std::string::npos) {
            std::abort();
        }
        if (input.stream().fail()) {
            if (!stored.empty()) {
                std::abort();  // a failed read leaves an empty text
            }
            break;
        }
        result.words.push_back(stored);
    }
    result.state = input.stream().rdstate();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [seed, raw] = take_seed(data, size);
    const std::string bytes = without_zero_bytes(raw);
    const std::size_t capacity = 2 + seed % 7;
    const reading whole = reading_however_delivered(
        bytes, seed,
        [capacity](std::string_view b, std::uint8_t s) { return read_words(b, s, capacity); });
    // Zero bytes too must neither overrun the buffer nor break the reader's own checks.
    read_words(raw, seed, capacity);
    std::string joined, expected;
    for (const auto& word : whole.words) {
        joined += word;
    }
    for (char c : as_text(bytes)) {
        if (!is_white_space(c)) {
            expected += c;
        }
    }
    if (joined != expected) {
        std::abort();
    }
    return 0;
}
