// P with both of its bases: the two stored values and their 16-bit product, as display prints
// them, and the independence of the M part and the N part.
#include <gtest/gtest.h>

#include <cout_capture.h>

#include <string>

#include "../classes.h"

namespace {

// What display prints on p.
std::string displayed(P& p) {
    demo_testing::cout_capture output;
    p.display();
    return output.text();
}

std::string report(const char* m, const char* n, const char* product) {
    return std::string("m = ") + m + "\nn = " + n + "\nm * n = " + product + "\n";
}

struct row {
    int16 m;
    int16 n;
    const char* shown;
};

// display prints the product as int16 computes it (its own tests hold the arithmetic): one
// product that fits, one that wraps.
const row rows[] = {
    {10, 20, "m = 10\nn = 20\nm * n = 200\n"},
    {200, 200, "m = 200\nn = 200\nm * n = -25536\n"},
};

TEST(P, DisplaysBothValuesAndTheir16BitProduct) {
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.m << " * " << r.n);
        P p;
        p.get_m(r.m);
        p.get_n(r.n);
        EXPECT_EQ(displayed(p), r.shown);
    }
}

TEST(P, EachBasePartKeepsItsOwnValue) {
    P p;
    p.get_m(10);
    p.get_n(20);
    EXPECT_EQ(displayed(p), report("10", "20", "200"));
    p.get_n(-7);
    EXPECT_EQ(displayed(p), report("10", "-7", "-70")) << "get_n changed m";
    p.get_m(3);
    EXPECT_EQ(displayed(p), report("3", "-7", "-21")) << "get_m changed n";
}

}  // namespace
