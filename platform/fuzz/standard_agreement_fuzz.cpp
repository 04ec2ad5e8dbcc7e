// Random texts read as each arithmetic type, as int16 and as words, by the platform and by
// standard C++'s streams, read for read: where the reference says the two agree, they give the
// same value, the same state and leave the same text unread; where it says they differ, the
// platform keeps its own rule.
//
// The rules the platform keeps (platform/README.md, "Where the classic console differs"):
// - the base field starts empty, so an integer's base comes from its prefix: the standard
//   stream is read with an empty base field too, where it does the same;
// - a failed read leaves the variable as it was, where the standard stream stores 0 or a limit;
// - an integer beyond its type's range wraps at the type's width without error, where the
//   standard stream fails and stores the limit: the platform's value is then the number of the
//   characters the standard stream took, modulo the width (int16 as a short);
// - a bool is an integer, 0 or 1, as the standard stream without boolalpha reads it, and with
//   boolalpha the word true or false, as libstdc++'s reads it;
// - text mode: the standard stream reads the text the platform's buffer delivers, its carriage
//   returns dropped and cut at the first 0x1A.
// - floating point in the decimal forms only, as libstdc++'s streams read it. libstdc++ is the
//   reference for what a read takes: libc++ 14 reads "inf", "nan" and hexadecimal floating
//   point too, and takes into a number every character that belongs to some number's form
//   ("f4" read as decimal, "1e+x"), so that with libc++ the floating types are not compared,
//   nor the text left unread after a failed read.
// The platform's input arrives split into pieces by the seed, as in the other targets.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

#include "platform/istream.h"
#include "split_input.h"

using namespace platform;
using namespace platform::fuzzing;

namespace {

#if defined(__GLIBCXX__)
constexpr bool standard_takes_its_forms_only = true;
#else
constexpr bool standard_takes_its_forms_only = false;
#endif

// The marker every target holds before a read: a read that fails must leave it.
template <class T>
constexpr T marker() {
    if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_same_v<T, char>) {
        return '?';
    } else if constexpr (std::is_floating_point_v<T>) {
        return T(7.25);
    } else {
        return T(77);
    }
}

template <class T>
bool same_value(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        return a == b && std::signbit(a) == std::signbit(b);
    } else {
        return a == b;
    }
}

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of an integer's text as the platform reads it, modulo 2 to the 64: white space, a
// sign, the base from the prefix, the digits. The text is what the standard stream took, which
// it found to be a number beyond the type's range.
unsigned long long wrapped(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_white_space(text[i])) {
        ++i;
    }
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (i < text.size() && text[i] == '0') {
        base = 8;
    }
    unsigned long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                               : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                                                      : unsigned(c - 'A' + 10);
        value = value * base + digit;
    }
    return negative ? 0ull - value : value;
}

// What the standard stream reads into T for the platform's Platform type.
template <class Platform>
using standard_type = std::conditional_t<std::is_same_v<Platform, int16>, short, Platform>;

// One read of a T by both streams, compared by the rules above.
template <class T>
void read_both(istream& platform_in, std::istringstream& standard_in, const std::string& text) {
    using S = standard_type<T>;
    T mine = marker<T>();
    S theirs = static_cast<S>(marker<T>());
    const auto before = standard_in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    platform_in >> mine;
    standard_in >> theirs;
    const auto after = standard_in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    check(platform_in.eof() == standard_in.eof());
    if (!standard_in.fail()) {
        check(!platform_in.fail());
        check(same_value(static_cast<S>(mine), theirs));
        return;
    }
    constexpr bool integer =
        std::is_integral_v<S> && !std::is_same_v<S, bool> && !std::is_same_v<S, char>;
    if constexpr (integer) {
        // The limit: a number beyond the range, which wraps here. A standard stream stores 0
        // when what it took is no number, and nothing when it took nothing.
        if (theirs != 0 && theirs != static_cast<S>(marker<T>())) {
            check(!platform_in.fail());
            const auto token = std::string_view(text).substr(
                static_cast<std::size_t>(before), static_cast<std::size_t>(after - before));
            check(same_value(static_cast<S>(mine), static_cast<S>(wrapped(token))));
            return;
        }
    }
    check(platform_in.fail());
    check(same_value(mine, marker<T>()));
}

// One word by both streams: into a std::string, and into an array of eight characters, which
// both cut at seven.
void read_words(istream& platform_in, std::istringstream& standard_in) {
    std::string mine = "old", theirs = "old";
    platform_in >> mine;
    standard_in >> theirs;
    check(platform_in.fail() == standard_in.fail() && platform_in.eof() == standard_in.eof());
    check(mine == theirs);
    char my_word[8] = "old", their_word[8] = "old";
    platform_in >> my_word;
    standard_in >> std::setw(sizeof their_word) >> their_word;  // libc++ 14 needs the width
    check(platform_in.fail() == standard_in.fail());
    check(platform_in.fail() || std::string(my_word) == their_word);
    // A word that fills the array at the very end of the input: the platform is at the end at
    // once, where the standard stream finds it with its next read.
    const bool at_end = standard_in.eof() || (!standard_in.fail() &&
                                              standard_in.peek() == std::char_traits<char>::eof());
    check(platform_in.eof() == at_end);
}

// Reads of one type until either stream stops, then the rest that both left unread; bools with
// boolalpha when named.
template <class T>
void agree_on(std::string_view bytes, std::uint8_t seed, const std::string& text,
              bool named = false) {
    if constexpr (std::is_floating_point_v<T> && !standard_takes_its_forms_only) {
        return;
    }
    split_input input(bytes, seed);
    istream& platform_in = input.stream();
    std::istringstream standard_in(text);
    standard_in.unsetf(std::ios::basefield);
    if (named) {
        platform_in >> boolalpha;
        standard_in >> std::boolalpha;
    }
    for (int i = 0; i < 8 && platform_in.good() && standard_in.good(); ++i) {
        if constexpr (std::is_same_v<T, std::string>) {
            read_words(platform_in, standard_in);
        } else {
            read_both<T>(platform_in, standard_in, text);
        }
    }
    if (!standard_takes_its_forms_only && standard_in.fail()) {
        return;
    }
    platform_in.clear();
    standard_in.clear();
    std::string mine, theirs;
    for (int c = 0; (c = platform_in.get()) != istream::eof_value;) {
        mine += static_cast<char>(c);
    }
    for (int c = 0; (c = standard_in.get()) != std::char_traits<char>::eof();) {
        theirs += static_cast<char>(c);
    }
    check(mine == theirs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [seed, bytes] = take_seed(data, size);
    const std::string text = as_text(bytes);
    agree_on<short>(bytes, seed, text);
    agree_on<int>(bytes, seed, text);
    agree_on<long>(bytes, seed, text);
    agree_on<long long>(bytes, seed, text);
    agree_on<unsigned short>(bytes, seed, text);
    agree_on<unsigned>(bytes, seed, text);
    agree_on<unsigned long>(bytes, seed, text);
    agree_on<unsigned long long>(bytes, seed, text);
    agree_on<int16>(bytes, seed, text);
    agree_on<bool>(bytes, seed, text);
    if (standard_takes_its_forms_only) {  // libc++ 14 is at the end after a word at the end
        agree_on<bool>(bytes, seed, text, true);
    }
    agree_on<char>(bytes, seed, text);
    agree_on<float>(bytes, seed, text);
    agree_on<double>(bytes, seed, text);
    agree_on<long double>(bytes, seed, text);
    agree_on<std::string>(bytes, seed, text);
    return 0;
}
