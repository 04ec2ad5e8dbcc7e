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
    const char* report_m;
    const char* report_n;
    const char* product;
};

// The product keeps the low 16 bits of the exact product, read as a signed integer.
const row rows[] = {
    {10, 20, "10", "20", "200"},          {200, 200, "200", "200", "-25536"},
    {256, 256, "256", "256", "0"},        {300, 300, "300", "300", "24464"},
    {181, 181, "181", "181", "32761"},    {182, 181, "182", "181", "-32594"},
    {1000, 100, "1000", "100", "-31072"}, {-32768, -1, "-32768", "-1", "-32768"},
    {-5, 20, "-5", "20", "-100"},         {32767, 32767, "32767", "32767", "1"},
};

TEST(P, DisplaysBothValuesAndTheir16BitProduct) {
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.m << " * " << r.n);
        P p;
        p.get_m(r.m);
        p.get_n(r.n);
        EXPECT_EQ(displayed(p), report(r.report_m, r.report_n, r.product));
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
