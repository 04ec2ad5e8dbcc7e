#include "platform/int16.h"

#include <gtest/gtest.h>

#include <cstdint>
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

TEST(Int16, WiderIntegersConvertModulo65536) {
    EXPECT_EQ(int16(70000), 4464);
    EXPECT_EQ(int16(-70000), -4464);
    EXPECT_EQ(int16(std::uint64_t{0xFFFF'FFFF'FFFF'FFFF}), -1);
    EXPECT_EQ(int16(), 0);
}

}  // namespace
}  // namespace platform
