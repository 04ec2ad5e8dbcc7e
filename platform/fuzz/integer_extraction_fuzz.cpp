// Integer extraction gives the same values and states whether the input arrives in one piece
// or split anywhere, and whatever carriage returns and 0x1A bytes it holds: reading the raw
// bytes equals reading their text. A decimal number alone is read as its value modulo 65536.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "split_input.h"

using namespace platform;
using namespace platform::fuzzing;

namespace {

struct reading {
    std::vector<int> values;
    unsigned state;
    bool operator==(const reading&) const = default;
};

// Up to eight extractions, each into a target holding a marker value.
reading read_integers(std::string_view bytes, std::uint8_t seed) {
    split_input input(bytes, seed);
    reading result;
    for (int i = 0; i < 8; ++i) {
        int16 value = 12345;
        input.stream() >> value;
        result.values.push_back(value);
    }
    result.state = input.stream().rdstate();
    return result;
}

// The value of an optional sign and decimal digits, modulo 65536, or false when the bytes are
// not of that form (a leading 0 would choose another base).
bool plain_decimal(std::string_view text, int& value) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text[0] == '0') {
        return false;
    }
    unsigned folded = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        folded = (folded * 10 + static_cast<unsigned>(c - '0')) % 65536;
    }
    value = int16(negative ? 0u - folded : folded);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [seed, bytes] = take_seed(data, size);
    const reading whole = reading_however_delivered(bytes, seed, read_integers);
    int expected = 0;
    if (plain_decimal(as_text(bytes), expected) && whole.values[0] != expected) {
        std::abort();
    }
    return 0;
}
