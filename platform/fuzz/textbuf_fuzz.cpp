// The text-mode buffer delivers exactly the input's text, however the input is split: every
// carriage return dropped, and nothing from the first byte 0x1A on.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "split_input.h"

using namespace platform;
using namespace platform::fuzzing;

namespace {

std::string take_all(textbuf& buffer) {
    std::string taken;
    for (int c = buffer.peek(); c != textbuf::end_of_input; c = buffer.peek()) {
        if (buffer.take() != c) {
            std::abort();  // take must deliver what peek showed
        }
        taken += static_cast<char>(c);
    }
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [seed, bytes] = take_seed(data, size);
    split_input input(bytes, seed);
    if (take_all(input.buffer()) != as_text(bytes)) {
        std::abort();
    }
    if (input.buffer().take() != textbuf::end_of_input) {
        std::abort();  // the end stays the end
    }
    return 0;
}
