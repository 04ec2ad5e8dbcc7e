// Reads of every type and the unformatted members, in one fixed sequence, give the same values
// and states whether the input arrives in one piece or split anywhere, and whatever carriage
// returns and 0x1A bytes it holds: reading the raw bytes equals reading their text.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/istream.h"
#include "split_input.h"

using namespace platform;
using namespace platform::fuzzing;

namespace {

struct reading {
    std::vector<std::string> values;
    unsigned state;
    bool operator==(const reading&) const = default;
};

template <class T>
std::string number(T value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", static_cast<long double>(value));
    return text;
}

// One step of the sequence: a read, and what it gave in words.
std::string step(istream& in, int i) {
    switch (i % 12) {
        case 0: {
            long value = 7;
            in >> value;
            return number(value);
        }
        case 1: {
            double value = 7;
            in >> value;
            return number(value);
        }
        case 2: {
            std::string word = "old";
            in >> word;
            return word;
        }
        case 3: {
            unsigned short value = 7;
            in >> hex >> value >> dec;
            return number(value);
        }
        case 4: {
            char line[8] = "old";
            in.get(line, sizeof line);
            return line + std::string("/") + number(in.gcount());
        }
        case 5: {
            in.ignore(3, ',');
            return number(in.gcount());
        }
        case 6: {
            float value = 7;
            in >> value;
            return number(value);
        }
        case 7: {
            std::string line = "old";
            getline(in, line);
            return line;
        }
        case 8: {
            bool value = true;
            char c = '?';
            in >> value >> c;
            return number(value) + c;
        }
        case 9: {
            const int next = in.peek();
            return number(next) + "/" + number(in.get());
        }
        case 10: {
            char bytes[5] = {};
            in.read(bytes, 4);
            return std::string(bytes, static_cast<std::size_t>(in.gcount()));
        }
        default: {
            long double value = 7;
            in.clear();
            in >> value;
            return number(value);
        }
    }
}

reading read_everything(std::string_view bytes, std::uint8_t seed) {
    split_input input(bytes, seed);
    reading result;
    for (int i = 0; i < 36; ++i) {
        result.values.push_back(step(input.stream(), i));
    }
    result.state = input.stream().rdstate();
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [seed, bytes] = take_seed(data, size);
    reading_however_delivered(bytes, seed, read_everything);
    return 0;
}
