// Name rules, case routines, element sizes, the growing text and the limits
// comparison.
#include "BoxLimits.h"
#include "NameRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace trivex;

// Runs the name, text and limits routines on small inputs and compares flags and resulting text;
// no test depends on another. In this table 31 characters pass and 32 fail, an underscore may lead
// but a digit may not, and a byte outside ASCII is refused.
TEST(NameRules, LegalNames) {
    const struct {
        std::string name;
        int legal;
    } cases[] = {
        {"_a1", 1},      {"Trivex0", 1}, {std::string(31, 'a'), 1}, {"", 0},
        {"1a", 0},       {"a-b", 0},     {std::string(32, 'a'), 0}, {"a b", 0},
        {"\xe4rger", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(isLegalName(c.name.c_str()), c.legal) << c.name;
    EXPECT_EQ(isLegalName(nullptr), 0);
}

TEST(NameRules, NamesEqualIgnoresAsciiCaseOnly) {
    EXPECT_EQ(namesEqual("Trivex0", "TRIVEX0"), 1);
    EXPECT_EQ(namesEqual("Trivex0", "Trivex01"), 0);
    EXPECT_EQ(namesEqual("a_b", "a-b"), 0);
    EXPECT_EQ(namesEqual(nullptr, "a"), 0);
    // An array rather than a literal pointer, since both routines write into it. The byte \xe4
    // must come through both unchanged.
    char text[] = "Mixed_Case9\xe4";
    upperCaseInPlace(text);
    EXPECT_STREQ(text, "MIXED_CASE9\xe4");
    lowerCaseInPlace(text);
    EXPECT_STREQ(text, "mixed_case9\xe4");
}

// A separator follows the item it was passed with: "a" brings the semicolon, "b" the comma and "c"
// nothing. An empty item adds no separator either.
TEST(NameRules, TextListSeparators) {
    textList list;
    EXPECT_EQ(list.append("", textList::SEMICOLON), 0);
    EXPECT_EQ(list.text(), "");
    list.append("a", textList::SEMICOLON);
    list.append("b", textList::COMMA);
    list.append("c", textList::NONE);
    EXPECT_EQ(list.text(), "a;b,c");
}

TEST(BoxLimits, NaNNeverEqualsItself) {
    boxLimits a, b;
    for (int i = 0; i < 6; ++i) a.data[i] = b.data[i] = i;
    EXPECT_EQ(a.differsFrom(b), 0);
    a.viewBox[0] = 5;  // only the data limits count
    EXPECT_EQ(a.differsFrom(b), 0);
    b.data[5] = 5.5;
    EXPECT_EQ(a.differsFrom(b), 1);
    // Overwriting element 5 on both sides also removes the earlier 5 against 5.5, so only the NaN
    // can cause the difference.
    a.data[5] = b.data[5] = std::nan("");
    EXPECT_EQ(a.differsFrom(b), 1);
}

}  // namespace
