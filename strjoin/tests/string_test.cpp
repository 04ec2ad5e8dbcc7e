// The string class: every string owns len + 1 bytes of its own, joins and copies leave their
// sources alone, <= orders by length only, show writes the text alone, and texts longer than
// 16 bits can count stop the program.
#include <gtest/gtest.h>

#include <cout_capture.h>

#include <cstring>
#include <functional>
#include <string>

#include "../string.h"
#include "heap_ledger.h"

namespace {

// Every test runs with a ledger open and ends with all storage released.
class StringTest : public testing::Test {
protected:
    // Runs after the test body's own strings are destroyed but before the ledger member is, so
    // whatever is still live here has leaked.
    void TearDown() override { EXPECT_EQ(ledger.live(), 0u) << "storage was not released"; }

    // s holds text of its own: exactly len + 1 bytes, obtained while the ledger was open.
    void expect_owns(const string& s, const char* text) {
        // A failed ASSERT leaves only this helper, not the calling test, but it keeps the checks
        // below from reading through null.
        ASSERT_NE(s.p, nullptr);
        EXPECT_STREQ(s.p, text);
        EXPECT_EQ(s.len, static_cast<int16>(std::strlen(text)));
        // bytes_at gives 0 for released or unrecorded storage, so this checks ownership as well as
        // size: "BCA " must sit in a live block of exactly 5 bytes.
        EXPECT_EQ(ledger.bytes_at(s.p), std::strlen(text) + 1);
    }

    heap_ledger ledger;
};

TEST_F(StringTest, DefaultStateHoldsNoText) {
    const string s;
    EXPECT_EQ(s.p, nullptr);
    EXPECT_EQ(s.len, 0);
    EXPECT_EQ(ledger.obtained(), 0u);
}

// One way of making a string from the three sources, with the text it must hold. The sources come
// in as const references, and the result is returned by value.
struct making {
    const char* name;
    std::function<string(const string& s1, const string& s2, const string& s3)> make;
    const char* text;
};

// s1, s2 and s3 hold "Mirvex ", "BCA " and "College".
const making makings[] = {
    {"from a text", [](auto&, auto&, auto&) { return string("Mirvex "); }, "Mirvex "},
    {"from the empty text", [](auto&, auto&, auto&) { return string(""); }, ""},
    {"copy", [](auto& s1, auto&, auto&) { return string(s1); }, "Mirvex "},
    {"copy of a default string",
     [](auto&, auto&, auto&) {
         const string none;
         // The copy is not in the default state: it owns one byte, the zero byte, so its p is not
         // null although its len is 0.
         return string(none);
     },
     ""},
    {"assigned to a default string",
     [](auto& s1, auto&, auto&) {
         string t;
         t = s1;
         return t;
     },
     "Mirvex "},
    {"assigned over a longer text",
     [](auto&, auto& s2, auto&) {
         string t("a text longer than the source");
         // The 30 bytes of the old text must go and 5 new ones come; keeping the larger block
         // would fail the exact size check in expect_owns.
         t = s2;
         return t;
     },
     "BCA "},
    {"assigned from a default string",
     [](auto&, auto&, auto&) {
         string t("College");
         t = string();
         return t;
     },
     ""},
    {"join", [](auto& s1, auto& s2, auto&) { return s1 + s2; }, "Mirvex BCA "},
    {"chained join", [](auto& s1, auto& s2, auto& s3) { return s1 + s2 + s3; },
     "Mirvex BCA College"},
    {"join with the empty text", [](auto& s1, auto&, auto&) { return string("") + s1; }, "Mirvex "},
    {"join with a default string", [](auto& s1, auto&, auto&) { return s1 + string(); }, "Mirvex "},
    {"join of two default strings", [](auto&, auto&, auto&) { return string() + string(); }, ""},
};

TEST_F(StringTest, EveryMadeStringOwnsItsStorage) {
    const string s1("Mirvex "), s2("BCA "), s3("College");
    for (const making& row : makings) {
        SCOPED_TRACE(row.name);
        {
            // The inner block destroys made before the live count below, which leaves just the
            // storage of s1, s2 and s3.
            const string made = row.make(s1, s2, s3);
            expect_owns(made, row.text);
            EXPECT_NE(made.p, s1.p);
            EXPECT_NE(made.p, s2.p);
            EXPECT_NE(made.p, s3.p);
        }
        expect_owns(s1, "Mirvex ");
        expect_owns(s2, "BCA ");
        expect_owns(s3, "College");
        EXPECT_EQ(ledger.live(), 3u) << "the made string or one on the way was not released";
    }
}

TEST_F(StringTest, AssignedStringsStayIndependent) {
    string source("Mirvex ");
    string target;
    target = source;
    // Writing through p in one string and reading the other, in both directions, would expose a
    // shared buffer.
    source.p[0] = 'W';
    EXPECT_STREQ(target.p, "Mirvex ");
    target.p[1] = 'a';
    EXPECT_STREQ(source.p, "Wirvex ");
}

TEST_F(StringTest, AssigningAStringToItselfChangesNothing) {
    string s("College");
    char* const storage = s.p;
    string& same = s;
    // The reference has the same address as s, so the assignment takes its early way out and the
    // storage pointer stays the same.
    s = same;
    EXPECT_EQ(s.p, storage);
    expect_owns(s, "College");

    string none;
    string& same_none = none;
    // Without the self check, this would replace the null pointer with a one-byte empty text.
    none = same_none;
    EXPECT_EQ(none.p, nullptr);
    EXPECT_EQ(none.len, 0);
}

struct length_order {
    const char* s;
    const char* t;
    int16 not_longer;
};

const length_order length_orders[] = {
    {"Mirvex ", "Mirvex BCA College", 1},
    {"Mirvex BCA College", "Mirvex ", 0},
    {"abc", "xyz", 1},  // equal lengths give 1, whatever the characters
    {"xyz", "abc", 1},
    {"aaa", "zz", 0},  // the longer text gives 0 even when it sorts first
    {"", "", 1},
    {"", "a", 1},
    {"a", "", 0},
};

TEST_F(StringTest, LessOrEqualComparesLengthsOnly) {
    for (const length_order& row : length_orders) {
        SCOPED_TRACE(std::string(row.s) + " <= " + row.t);
        EXPECT_EQ(string(row.s) <= string(row.t), row.not_longer);
    }
    EXPECT_EQ(string() <= string(""), 1);
    EXPECT_EQ(string("a") <= string(), 0);
}

TEST_F(StringTest, ShowWritesTheTextThroughACopy) {
    const string texts[] = {string("Mirvex "), string("Mirvex BCA College"), string("")};
    for (const string& s : texts) {
        SCOPED_TRACE(s.p);
        // The ledger has already counted the storage of the array above, so the copy made by show
        // is measured as a difference.
        const std::size_t obtained_before = ledger.obtained();
        demo_testing::cout_capture output;
        show(s);
        EXPECT_EQ(output.text(), s.p);
        ASSERT_EQ(ledger.obtained(), obtained_before + 1) << "show takes its string by value";
        // Three live blocks are the three array elements; a fourth would be the parameter of show.
        EXPECT_EQ(ledger.live(), 3u) << "the copy was not released";
    }
}

TEST_F(StringTest, ShowOfADefaultStringWritesNothing) {
    demo_testing::cout_capture output;
    show(string());
    EXPECT_EQ(output.text(), "");
}

TEST_F(StringTest, TextsUpTo32767CharactersFit) {
    const std::string half(16383, 'a');
    // 16383 + 16384 = 32767, the largest length accepted. The 'b' ends the right operand, so
    // finding it at index 32766 shows that the join kept its last character.
    const string longest = string(half.c_str()) + string((half + "b").c_str());
    EXPECT_EQ(longest.len, 32767);
    EXPECT_EQ(std::strlen(longest.p), 32767u);
    EXPECT_EQ(longest.p[32766], 'b');
    // The size is computed as std::size_t, so 32767 + 1 gives 32768 instead of wrapping as a
    // 16-bit value.
    EXPECT_EQ(ledger.bytes_at(longest.p), 32768u);
}

// strjoin catches nothing, so the exception that a too long text throws ends the program, with
// its message on standard error.
template <class Statement>
void uncaught(Statement statement) {
    // An exception that leaves a noexcept function calls std::terminate. Left to escape the
    // statement itself, it would make EXPECT_DEATH report a throw instead of a death.
    [&]() noexcept { statement(); }();
}

TEST(StringLimitDeathTest, ALongerTextEndsTheProgram) {
    const std::string half(16384, 'a');
    const string s(half.c_str());
    // Each operand fits alone, but 16384 + 16384 = 32768 is one too many. The lengths are added as
    // std::size_t, so the check sees 32768 and not a negative 16-bit number.
    EXPECT_DEATH(uncaught([&] { s + s; }), "at most 32767 characters");
    const std::string too_long(32768, 'a');
    // Here the constructor refuses the text by its strlen, before it obtains storage.
    EXPECT_DEATH(uncaught([&] { string{too_long.c_str()}; }), "at most 32767 characters");
}

}  // namespace
