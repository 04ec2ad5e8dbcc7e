#include "platform/int16.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <type_traits>

namespace platform {
namespace {

struct product_case {
    int a, b, product;
};

TEST(Int16, ArithmeticKeepsTheLowSixteenBits) {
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
    EXPECT_EQ(-int16(-32768), -32768);
    int16 counter = 32767;
    EXPECT_EQ(counter++, 32767);
    EXPECT_EQ(counter, -32768);
}

TEST(Int16, ProductsStayInt16) {
    const int16 a = 200;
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
    EXPECT_EQ(static_cast<long>(a) * b, 40000L);
    EXPECT_EQ(1L * a * b, 40000L);
    EXPECT_EQ(a * b, -25536) << "two int16s stay 16 bits";
    EXPECT_DOUBLE_EQ(int16(7) / 2.0, 3.5);
}

struct operation_case {
    const char* what;
    int16 result;
    int expected;
};

TEST(Int16, EveryOperatorWrapsToSixteenBits) {
    const int16 min = -32768;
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
    };
    for (const operation_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.result, c.expected);
    }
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
}

TEST(Int16, WiderIntegersConvertModulo65536) {
    EXPECT_EQ(int16(70000), 4464);
    EXPECT_EQ(int16(-70000), -4464);
    EXPECT_EQ(int16(std::uint64_t{0xFFFF'FFFF'FFFF'FFFF}), -1);
    EXPECT_EQ(int16(), 0);
}

TEST(Int16, FloatingPointConvertsCutTowardZero) {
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
    n %= t;
};
template <class T>
concept takes_shift_by = requires(int16 n, T t) {
    n <<= t;
};

TEST(Int16, ACompoundAssignmentComputesInTheOtherTypeThenConvertsBack) {
    const struct {
        const char* what;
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
             int16 n = 32767;
             return n /= 100000L;
         },
         0},
        {"%= long takes the remainder in long",
         [] {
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

}  // namespace
}  // namespace platform
