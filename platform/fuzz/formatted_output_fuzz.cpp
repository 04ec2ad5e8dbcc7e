// Formatted output against standard C++'s: random format states (flags, width, precision,
// fill) and values of every type written both by a platform stream and by std::ostringstream
// give the same text, operation by operation. Only the address of a pointer, whose form each
// library chooses, is left out; the base field that starts empty writes decimal, as standard
// C++ does with an empty one.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <sstream>
#include <string>

#include "block_device.h"
#include "platform/ostream.h"
#include "platform/textbuf.h"
#include "textbuf_control.h"

using namespace platform;

namespace {

// The fuzz input, taken a few bytes at a time; zeros once it has run out.
class input_bytes {
public:
    input_bytes(const std::uint8_t* data, std::size_t size) : next_(data), end_(data + size) {}
    bool empty() const { return next_ == end_; }
    std::uint8_t byte() { return next_ < end_ ? *next_++ : 0; }
    template <class T>
    T bits() {
        unsigned char bytes[sizeof(T)] = {};
        for (unsigned char& b : bytes) {
            b = byte();
        }
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

private:
    const std::uint8_t* next_;
    const std::uint8_t* end_;
};

struct flag_pair {
    ios::fmtflags platform;
    std::ios_base::fmtflags standard;
};
const flag_pair flag_pairs[] = {
    {ios::left, std::ios_base::left},
    {ios::right, std::ios_base::right},
    {ios::internal, std::ios_base::internal},
    {ios::dec, std::ios_base::dec},
    {ios::oct, std::ios_base::oct},
    {ios::hex, std::ios_base::hex},
    {ios::showbase, std::ios_base::showbase},
    {ios::showpoint, std::ios_base::showpoint},
    {ios::uppercase, std::ios_base::uppercase},
    {ios::showpos, std::ios_base::showpos},
    {ios::scientific, std::ios_base::scientific},
    {ios::fixed, std::ios_base::fixed},
};

// The same random format on both streams.
void set_format(input_bytes& in, ostream& platform_out, std::ostringstream& standard_out) {
    const auto chosen = in.bits<std::uint16_t>();
    ios::fmtflags platform_flags{};
    std::ios_base::fmtflags standard_flags{};
    for (std::size_t i = 0; i < std::size(flag_pairs); ++i) {
        if ((chosen >> i & 1) != 0) {
            platform_flags |= flag_pairs[i].platform;
            standard_flags |= flag_pairs[i].standard;
        }
    }
    platform_out.flags(platform_flags);
    standard_out.flags(standard_flags);
    const int width = in.byte() % 48 - 4;
    platform_out.width(width);
    standard_out.width(width);
    // Mostly small precisions, now and then one beyond every digit a value has.
    const std::uint8_t p = in.byte();
    const int precision = p < 224 ? p % 70 - 3 : (p - 224) * 211;
    platform_out.precision(precision);
    standard_out.precision(precision);
    const char fill = static_cast<char>(in.byte());
    platform_out.fill(fill);
    standard_out.fill(fill);
}

// A long double of any size, subnormal ones included, or one of the values that are no number.
long double any_long_double(input_bytes& in) {
    const auto mantissa = in.bits<std::uint64_t>();
    const int exponent = in.bits<std::int16_t>() % 16500;
    switch (in.byte() % 8) {
        case 0:
            return std::copysign(HUGE_VALL, exponent);
        case 1:
            return std::copysign(std::nanl(""), exponent);
        default:
            return std::scalbn(static_cast<long double>(mantissa), exponent) *
                   (mantissa % 3 == 0 ? -1 : 1);
    }
}

void write_both(input_bytes& in, ostream& platform_out, std::ostringstream& standard_out) {
    const int type = in.byte() % 12;
    switch (type) {
        case 0: {
            const auto v = in.bits<std::int16_t>();
            platform_out << int16(v);
            standard_out << static_cast<short>(v);
            break;
        }
        case 1: {
            const auto v = in.bits<int>();
            platform_out << v;
            standard_out << v;
            break;
        }
        case 2: {
            const auto v = in.bits<long long>();
            platform_out << v;
            standard_out << v;
            break;
        }
        case 3: {
            const auto v = in.bits<unsigned>();
            platform_out << v;
            standard_out << v;
            break;
        }
        case 4: {
            const auto v = in.bits<unsigned long long>();
            platform_out << v;
            standard_out << v;
            break;
        }
        case 5:
        case 6: {
            const auto v = in.bits<double>();
            platform_out << v;
            standard_out << v;
            break;
        }
        case 7: {
            const auto v = in.bits<float>();
            platform_out << v;
            standard_out << v;
            break;
        }
        case 8: {
            const long double v = any_long_double(in);
            platform_out << v;
            standard_out << v;
            break;
        }
        case 9: {
            const char c = static_cast<char>(in.byte());
            platform_out << c;
            standard_out << c;
            break;
        }
        case 10: {
            // Standard C++ writes a bool as the int it converts to (libc++ as an unsigned long,
            // which shows no "+" with showpos).
            const bool v = (in.byte() & 1) != 0;
            platform_out << v;
            standard_out << static_cast<int>(v);
            break;
        }
        default: {
            char text[9] = {};
            for (std::size_t i = 0, n = in.byte() % 9; i < n; ++i) {
                text[i] = static_cast<char>(in.byte() | 1);  // no zero byte within
            }
            platform_out << text;
            standard_out << text;
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    textbuf::cell storage[512];
    testing::block_device device;  // keeps what the stream writes
    textbuf buffer(device, storage, sizeof storage);
    detail::textbuf_control(buffer).set_crlf_line_ends(false);
    ostream platform_out(buffer);
    input_bytes in(data, size);
    std::size_t written = 0;
    for (int operation = 0; operation < 64 && !in.empty(); ++operation) {
        std::ostringstream standard_out;
        set_format(in, platform_out, standard_out);
        write_both(in, platform_out, standard_out);
        platform_out.flush();
        const std::string platform_text = device.output().substr(written);
        written = device.output().size();
        if (platform_text != standard_out.str() || !platform_out.good()) {
            std::fprintf(stderr, "operation %d: the platform wrote \"%s\", standard C++ \"%s\"\n",
                         operation, platform_text.c_str(), standard_out.str().c_str());
            std::abort();
        }
    }
    return 0;
}
