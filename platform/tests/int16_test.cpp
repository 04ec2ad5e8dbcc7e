/*
 * Pins down int16 as a 16-bit signed integer whose results wrap modulo 65536, by value at run time
 * and by result type at compile time. An operand no wider than int is taken into 16 bits first and
 * the result is an int16; a wider integer or a floating-point operand pulls the int16 into its own
 * type, and a compound assignment then converts the result back. The limits, the mathematical
 * functions and the hash are held to what a short gives. The last test calls the library names
 * without a namespace, under two using directives.
 */
#include "platform/int16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <type_traits>
#include <unordered_map>

namespace platform {
namespace {

// Neither enumerator needs more than an int, so both promote to int and count as operands no wider
// than that: 9 * BIG is 36000, which wraps to -29536.
enum { SIZE = 10, BIG = 4000 };
// The fixed underlying type makes this promote to long, so it acts as a wider operand because of
// its type, whatever its value.
enum wide_enumeration : long { HUGE_COUNT = 100000L };
enum class colour { red = 1 };

struct product_case {
    int a, b, product;
};

TEST(Int16, ArithmeticKeepsTheLowSixteenBits) {
    // The rows sit around the edges of the range: 181 * 181 is 32761 and just fits, 182 * 181 is
    // 32942 and becomes 32942 - 65536 = -32594, and -32768 * -1 is 32768, which wraps back to
    // -32768.
    const product_case products[] = {
        {10, 20, 200},     {200, 200, -25536}, {256, 256, 0},       {300, 300, 24464},
        {181, 181, 32761}, {182, 181, -32594}, {1000, 100, -31072}, {-32768, -1, -32768},
        {-5, 20, -100},    {2, 16384, -32768}, {2, -16385, 32766},  {2, 32767, -2},
    };
    for (const auto& c : products) {
        SCOPED_TRACE(std::to_string(c.a) + " * " + std::to_string(c.b));
        const int16 a = c.a;
        const int16 b = c.b;
        EXPECT_EQ(a * b, c.product);
        EXPECT_EQ(c.a * b, c.product);  // an integer on the left
        EXPECT_EQ(a * c.b, c.product);  // and on the right
    }
    EXPECT_EQ(int16(32767) + 1, -32768);
    EXPECT_EQ(int16(-32768) - 1, 32767);
    // 32768 has no int16 form, so negating the least value gives that value again.
    EXPECT_EQ(-int16(-32768), -32768);
    int16 counter = 32767;
    EXPECT_EQ(counter++, 32767);
    EXPECT_EQ(counter, -32768);
}

TEST(Int16, ProductsStayInt16) {
    const int16 a = 200;
    // A comparison of values would also pass for an int that holds the same number, so the result
    // type is checked on its own.
    static_assert(std::is_same_v<decltype(a * a), int16>);
    static_assert(std::is_same_v<decltype(2 * a), int16>);
    static_assert(std::is_same_v<decltype(a * 2), int16>);
}

TEST(Int16, WithAWiderTypeTheInt16ConvertsFirst) {
    const int16 a = 200;
    const int16 b = 200;
    // No wider than a 16-bit int: the result is an int16.
    static_assert(std::is_same_v<decltype(a * 2), int16>);
    static_assert(std::is_same_v<decltype(a * short{2}), int16>);
    static_assert(std::is_same_v<decltype(a + 'a'), int16>);
    static_assert(std::is_same_v<decltype(a - true), int16>);
    // Wider: the other type's arithmetic.
    static_assert(std::is_same_v<decltype(a * 2L), long>);
    static_assert(std::is_same_v<decltype(2LL * a), long long>);
    static_assert(std::is_same_v<decltype(a * 2u), unsigned>);
    static_assert(std::is_same_v<decltype(a * 2UL), unsigned long>);
    static_assert(std::is_same_v<decltype(a * 2.0), double>);
    static_assert(std::is_same_v<decltype(a / 2.0f), float>);
    static_assert(std::is_same_v<decltype(a * BIG), int16>, "an enumerator is an int");
    static_assert(std::is_same_v<decltype(a * HUGE_COUNT), long>, "one of a long's width is wider");
    static_assert(!std::is_convertible_v<colour, int16>, "an enum class converts to nothing");
    EXPECT_EQ(static_cast<long>(a) * b, 40000L);
    // Multiplication groups from the left, so 1L * a is already a long and the second product
    // keeps its 40000.
    EXPECT_EQ(1L * a * b, 40000L);
    EXPECT_EQ(a * b, -25536) << "two int16s stay 16 bits";
    EXPECT_DOUBLE_EQ(int16(7) / 2.0, 3.5);
}

struct operation_case {
    const char* what;
    // Whatever an expression yields is brought to 16 bits on its way into this field, so the table
    // checks values only; the static_asserts elsewhere check the types.
    int16 result;
    int expected;
};

TEST(Int16, EveryOperatorWrapsToSixteenBits) {
    const int16 min = -32768;
    // An int on the left is converted before the operation, not after it: 40000 becomes -25536 and
    // half of that is -12768, where dividing in int would give 20000. In the shift row, 0x4001 <<
    // 2 is 0x10004, whose low sixteen bits are 4.
    const operation_case cases[] = {
        {"7 / 2", int16(7) / 2, 3},
        {"-7 / 2 truncates toward zero", int16(-7) / 2, -3},
        {"-32768 / -1 wraps", min / -1, -32768},
        {"-7 % 3", int16(-7) % 3, -1},
        {"-32768 % -1", min % -1, 0},
        {"&", int16(0x0ff0) & 0x00ff, 0x00f0},
        {"|", int16(0x0f00) | 0x00f0, 0x0ff0},
        {"^", int16(-1) ^ 0x00ff, -256},
        {"~", ~int16(0), -1},
        {"<< drops the high bits", int16(0x4001) << 2, 4},
        {"<< into the sign", int16(1) << 15, -32768},
        {"<< by 16 and more", int16(1) << 16, 0},
        {">> copies the sign", int16(-32768) >> 15, -1},
        {">>", int16(0x100) >> 4, 0x10},
        {"an int on the left", 40000 / int16(2), -12768},
        {"an enumerator converts", SIZE, 10},
        {"an enumerator is an int: 9 * 4000 wraps", int16(9) * BIG, -29536},
        {"an enumerator on the left", BIG * int16(9), -29536},
    };
    for (const operation_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
    }
    // Each step feeds the next: 100 / 7 is 14, 14 % 5 is 4, and 4 << 14 is 65536, which wraps to
    // 0. From 0x7f the bit operations give 0xff, 0xf0 and 0xff, and the shift gives 0x7f again.
    // Adding 10 makes 137, and 137 * 4000 = 548000 wraps to 23712.
    int16 x = 100;
    x /= 7;
    EXPECT_EQ(x, 14);
    x %= 5;
    EXPECT_EQ(x, 4);
    x <<= 14;
    EXPECT_EQ(x, 0);
    x = 0x7f;
    x |= 0x80;
    x &= 0xf0;
    x ^= 0x0f;
    x >>= 1;
    EXPECT_EQ(x, 0x7f);
    x += SIZE;
    x *= BIG;
    EXPECT_EQ(x, int16(137 * 4000));
}

TEST(Int16, WiderIntegersConvertModulo65536) {
    EXPECT_EQ(int16(70000), 4464);
    EXPECT_EQ(int16(-70000), -4464);
    // Sixty-four one bits leave sixteen of them, which is -1 in an int16.
    EXPECT_EQ(int16(std::uint64_t{0xFFFF'FFFF'FFFF'FFFF}), -1);
    EXPECT_EQ(int16(), 0);
}

TEST(Int16, FloatingPointConvertsCutTowardZero) {
    // The fraction goes first, then the low sixteen bits are kept, so 40000.0 gives -25536. That
    // holds across the signed 64-bit range, whose least value, -2^63, has sixteen zero bits at the
    // bottom and gives 0. From 2^63 up, below -2^63, and for a NaN, the expected result is -32768.
    const struct {
        double value;
        int converted;
    } conversions[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.5, 0},
        {32767.9, 32767},
        {40000.0, -25536},
        {-32769.0, 32767},
        {1e30, -32768},
        {-1e30, -32768},
        {0x1p63, -32768},
        {-0x1p63, 0},
        {std::numeric_limits<double>::quiet_NaN(), -32768},
    };
    for (const auto& c : conversions) {
        SCOPED_TRACE(c.value);
        const int16 n = c.value;
        EXPECT_EQ(n, c.converted);
    }
    EXPECT_EQ(int16(2.5f), 2);
    EXPECT_EQ(int16(-7.5L), -7);

    const int16 n = 3;
    EXPECT_EQ(int16(n * 2.5), 7) << "an int16 with a double is a double, and back";
}

// Whether n op= T compiles.
template <class T>
concept takes_remainder_by = requires(int16 n, T t) {
    // Inside the requires expression an operator that does not exist makes the concept false
    // instead of stopping the build, which lets the test below assert that it is absent.
    n %= t;
};
template <class T>
concept takes_shift_by = requires(int16 n, T t) {
    n <<= t;
};

TEST(Int16, ACompoundAssignmentComputesInTheOtherTypeThenConvertsBack) {
    const struct {
        const char* what;
        // A lambda without captures converts to this plain function pointer, so each row carries
        // its own assignment. The result is returned by value and does not refer to the lambda's
        // local n.
        int16 (*assign)();
        int expected;
    } cases[] = {
        {"*= int stays 16 bits",
         [] {
             int16 n = 300;
             return n *= 300;
         },
         24464},
        {"+= long wraps back",
         [] {
             int16 n = 32767;
             return n += 1L;
         },
         -32768},
        {"/= long divides in long",
         [] {
             // Shows that the division is done in long: 100000 cut to 16 bits first would be
             // -31072, and 32767 / -31072 is -1, not 0.
             int16 n = 32767;
             return n /= 100000L;
         },
         0},
        {"%= long takes the remainder in long",
         [] {
             // With the divisor cut to -31072 the remainder would be 1695; in long, 32767 is
             // smaller than the divisor and stays as it is.
             int16 n = 32767;
             return n %= 100000L;
         },
         32767},
        {"<<= with a long count",
         [] {
             int16 n = 1;
             return n <<= 15L;
         },
         -32768},
        {"*= double",
         [] {
             // 2 * 1.5 is 3.0 in double; converting 1.5 to an int16 first would make it 1 and the
             // product 2.
             int16 n = 2;
             return n *= 1.5;
         },
         3},
        {"/= double",
         [] {
             int16 n = 3;
             return n /= 2.0;
         },
         1},
        {"+= float",
         [] {
             int16 n = 1;
             return n += 0.75f;
         },
         1},
        {"-= double cuts toward zero",
         [] {
             // 1 - 2.5 is -1.5, which becomes -1; rounding down would give -2.
             int16 n = 1;
             return n -= 2.5;
         },
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.assign(), c.expected);
    }
    static_assert(takes_remainder_by<long> && takes_shift_by<char>);
    static_assert(!takes_remainder_by<double> && !takes_shift_by<float>,
                  "the integer-only operators take no floating point, as for a 16-bit int");
}

// numeric_limits, as for a 16-bit short, with int16 values.
static_assert(std::numeric_limits<int16>::is_specialized && std::numeric_limits<int16>::is_signed &&
              std::numeric_limits<int16>::is_integer && std::numeric_limits<int16>::is_exact);
static_assert(std::numeric_limits<int16>::max() == 32767 &&
              std::numeric_limits<int16>::min() == -32768 &&
              std::numeric_limits<int16>::lowest() == -32768);
static_assert(std::is_same_v<decltype(std::numeric_limits<int16>::max()), int16>);
// digits leaves out the sign bit. digits10 is 4 because any number of four decimal digits fits,
// while one of five, such as 40000, may not.
static_assert(std::numeric_limits<int16>::digits == 15 &&
              std::numeric_limits<int16>::digits10 == 4 && std::numeric_limits<int16>::radix == 2);
static_assert(!std::numeric_limits<int16>::has_infinity &&
              std::numeric_limits<int16>::round_style == std::round_toward_zero);
static_assert(std::numeric_limits<int16>::is_modulo, "every operation wraps");
// The const type must answer like the plain one; the unspecialised template would return a default
// value, 0, from max().
static_assert(std::numeric_limits<const int16>::max() == 32767);

TEST(Int16, TheLimitsAreAShortsAndWrapOnPassingThem) {
    int16 n = std::numeric_limits<int16>::max();
    ++n;
    EXPECT_EQ(n, std::numeric_limits<int16>::min());
}

// Every <cmath> function of an int16 gives what it gives for the same short, in the same type.
template <class Function>
void expect_as_for_a_short(const char* what, Function function) {
    // The values take in both ends of the range, zero and negatives, so that functions such as
    // sqrt and log are also compared where their result is a NaN or an infinity.
    for (const int value : {-32768, -3, -1, 0, 1, 2, 9, 32767}) {
        const auto of_int16 = function(int16(value));
        const auto of_short = function(static_cast<short>(value));
        // Holds the return type as well: a float or long double result with an equal value would
        // otherwise pass.
        static_assert(std::is_same_v<decltype(of_int16), decltype(of_short)>);
        if constexpr (std::is_floating_point_v<decltype(of_short)>) {
            // A NaN is unequal even to itself, so two NaNs need a test of their own; equal
            // infinities already pass with ==.
            const bool both_not_a_number = std::isnan(of_int16) && std::isnan(of_short);
            EXPECT_TRUE(of_int16 == of_short || both_not_a_number) << what << ' ' << value;
        } else {
            EXPECT_EQ(of_int16, of_short) << what << ' ' << value;
        }
    }
}

TEST(Int16, CmathTakesAnInt16AsADoubleAsForAShort) {
    // clang-format off
    expect_as_for_a_short("sqrt", [](auto x) { return std::sqrt(x); });
    // An overloaded function name cannot be passed as an argument by itself. The generic lambda
    // leaves the choice of overload to each call, once with an int16 and once with a short.
    expect_as_for_a_short("fabs", [](auto x) { return std::fabs(x); });
    expect_as_for_a_short("log", [](auto x) { return std::log(x); });
    expect_as_for_a_short("log10", [](auto x) { return std::log10(x); });
    expect_as_for_a_short("exp", [](auto x) { return std::exp(x); });
    expect_as_for_a_short("sin", [](auto x) { return std::sin(x); });
    expect_as_for_a_short("atan", [](auto x) { return std::atan(x); });
    expect_as_for_a_short("cbrt", [](auto x) { return std::cbrt(x); });
    expect_as_for_a_short("floor", [](auto x) { return std::floor(x); });
    expect_as_for_a_short("lround", [](auto x) { return std::lround(x); });
    expect_as_for_a_short("ilogb", [](auto x) { return std::ilogb(x); });
    expect_as_for_a_short("pow", [](auto x) { return std::pow(x, 2); });
    // A base of 1.5 raised to 32767 is beyond a double, so this row also compares an infinity with
    // an infinity.
    expect_as_for_a_short("pow, a double base", [](auto x) { return std::pow(1.5, x); });
    expect_as_for_a_short("pow, a float exponent", [](auto x) { return std::pow(x, 0.5f); });
    expect_as_for_a_short("pow, a long double", [](auto x) { return std::pow(x, 0.5L); });
    expect_as_for_a_short("hypot", [](auto x) { return std::hypot(x, x); });
    expect_as_for_a_short("atan2", [](auto x) { return std::atan2(x, 3); });
    expect_as_for_a_short("fmod", [](auto x) { return std::fmod(x, 7); });
    expect_as_for_a_short("fmax", [](auto x) { return std::fmax(x, 2.5); });
    expect_as_for_a_short("ldexp", [](auto x) { return std::ldexp(x, 3); });
    expect_as_for_a_short("isnan", [](auto x) { return std::isnan(x); });
    expect_as_for_a_short("isfinite", [](auto x) { return std::isfinite(x); });
    expect_as_for_a_short("isnormal", [](auto x) { return std::isnormal(x); });
    expect_as_for_a_short("signbit", [](auto x) { return std::signbit(x); });
    expect_as_for_a_short("fma", [](auto x) { return std::fma(x, x, 1); });
    expect_as_for_a_short("fma, a long double", [](auto x) { return std::fma(x, 2, 0.5L); });
    // clang-format on
    EXPECT_DOUBLE_EQ(std::pow(int16(2), int16(10)), 1024.0) << "two int16s";
    // Three lengths: each library rounds its own way, within an ulp or two.
    for (const int value : {-32768, -3, 0, 1, 32767}) {
        const int16 x(value);
        EXPECT_DOUBLE_EQ(std::hypot(x, x, int16(4)), std::hypot(value, value, 4)) << value;
        // The square of 1e300 would be 1e600, far above the greatest double, so the lengths have
        // to be scaled before they are squared.
        EXPECT_DOUBLE_EQ(hypot(x, 1e300, 2.0), 1e300) << "no square overflows";
    }
    static_assert(std::is_same_v<decltype(std::hypot(int16(1), 2, 3.0L)), long double>);
}

TEST(Int16, GcdAndLcmAreInt16sBesideAnIntAndWrapAsAProductDoes) {
    // Results are made non-negative and then cut to 16 bits, so a negative one here is a wrap:
    // lcm(256, 255) is 65280, which becomes -256, and gcd(-32768, 0) is 32768, which becomes
    // -32768. The gcd of two zeros is 0, and so is an lcm with a zero.
    const struct {
        int a, b, gcd, lcm;
    } cases[] = {
        {12, 18, 6, 36}, {-4, 6, 2, 12},      {0, 0, 0, 0},           {0, 7, 7, 0},
        {7, 1, 1, 7},    {256, 255, 1, -256}, {-32768, 0, -32768, 0}, {-32768, 2, 2, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + ", " + std::to_string(c.b));
        EXPECT_EQ(std::gcd(int16(c.a), int16(c.b)), c.gcd);
        EXPECT_EQ(std::lcm(int16(c.a), int16(c.b)), c.lcm);
        EXPECT_EQ(std::gcd(int16(c.a), c.b), c.gcd) << "with an int";
    }
    static_assert(std::is_same_v<decltype(std::gcd(int16(4), int16(6))), int16>);
    static_assert(std::is_same_v<decltype(std::lcm(int16(4), 6)), int16>);
    static_assert(std::is_same_v<decltype(std::lcm(int16(300), 400L)), long>);
    EXPECT_EQ(std::lcm(int16(300), 400L), 1200L) << "a long's arithmetic does not wrap";
    EXPECT_EQ(std::gcd(12L, int16(-18)), 6L);
}

TEST(Int16, MinMaxAndAbsAsForAShort) {
    const int16 a = -7;
    const int16 b = 3;
    EXPECT_EQ(std::min(a, b), -7);
    EXPECT_EQ(std::max(a, b), 3);
    EXPECT_EQ(std::max({a, b, int16(5)}), 5);
    EXPECT_EQ(std::abs(a), 7);
    static_assert(std::is_same_v<decltype(std::max(a, b)), const int16&>);
    // An int has room for 32768, the magnitude of the least int16, which an int16 has not.
    static_assert(std::is_same_v<decltype(std::abs(a)), int>, "as std::abs of a short is");
}

TEST(Int16, HashesAsTheSameShortAndKeysAnUnorderedMap) {
    for (const int value : {-32768, -1, 0, 1, 32767}) {
        // The hash is compared with that of the equal short, across both ends of the range and the
        // sign change.
        EXPECT_EQ(std::hash<int16>{}(int16(value)), std::hash<short>{}(static_cast<short>(value)));
    }
    std::unordered_map<int16, int> counts;
    ++counts[int16(-1)];
    // 65535 wraps to -1 before it reaches the map, so it finds the existing key: two entries in
    // all, and a count of 2 for -1.
    ++counts[int16(65535)];  // the same int16
    ++counts[int16(7)];
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[int16(-1)], 2);
}

}  // namespace
}  // namespace platform

// Unqualified, as a learner's program calls them beside both using lines.
namespace unqualified {
using namespace std;
using namespace platform;

// With both namespaces open, the standard overloads and those for int16 compete in one lookup, and
// an ambiguous call would stop the build here.
TEST(Int16, CmathGcdAndLimitsUnqualifiedBesideBothUsingLines) {
    const int16 n = 9;
    EXPECT_EQ(sqrt(n), 3.0);
    EXPECT_EQ(pow(n, 2), 81.0);
    EXPECT_EQ(fabs(int16(-2)), 2.0);
    EXPECT_EQ(gcd(n, int16(6)), 3);
    EXPECT_EQ(numeric_limits<int16>::max(), 32767);
    EXPECT_EQ(sqrt(2.25), 1.5) << "the double forms stay the standard ones";
}
}  // namespace unqualified
