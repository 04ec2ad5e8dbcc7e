// The line read: a stored line never holds the delimiter and never passes count - 1
// characters; reading lines until the end gives back the whole text, a line feed standing
// wherever a read took one (a read that stopped short of count - 1 characters without reaching
// the end); and the same lines and states come out however the input is split and whatever
// carriage returns and 0x1A bytes it holds.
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

struct reading {
    std::string rebuilt;  // the lines, with the line feeds that were taken
    std::vector<unsigned> states;
    bool operator==(const reading&) const = default;
};

reading read_lines(std::string_view bytes, std::uint8_t seed, int16 count) {
    split_input input(bytes, seed);
    const auto size = static_cast<std::size_t>(count);
    const auto line = std::make_unique<char[]>(size);
    reading result;
    for (std::size_t i = 0; i <= bytes.size() + 1 && input.stream().good(); ++i) {
        input.stream().getline(line.get(), count, '\n');
        const std::size_t stored = std::strlen(line.get());
        if (stored > size - 1 || std::memchr(line.get(), '\n', stored) != nullptr) {
            std::abort();
        }
        result.rebuilt.append(line.get(), stored);
        if (stored < size - 1 && !input.stream().eof()) {
            result.rebuilt += '\n';
        }
        result.states.push_back(input.stream().rdstate());
    }
    if (input.stream().good()) {
        std::abort();  // every read takes a character, so the input must have ended
    }
    input.stream().getline(line.get(), count, '\n');
    if (line[0] != '\0') {
        std::abort();  // after the end, a read leaves an empty text
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [seed, raw] = take_seed(data, size);
    const std::string bytes = without_zero_bytes(raw);
    const int16 count = 2 + seed % 7;
    const reading whole = reading_however_delivered(
        bytes, seed,
        [count](std::string_view b, std::uint8_t s) { return read_lines(b, s, count); });
    // Zero bytes too must neither overrun the buffer nor break the reader's own checks.
    read_lines(raw, seed, count);
    if (whole.rebuilt != as_text(bytes)) {
        std::abort();
    }
    return 0;
}
