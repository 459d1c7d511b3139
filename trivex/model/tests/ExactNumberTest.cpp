// The text of recreation values: "%g"'s text where that reads back exactly,
// else the fewest further digits that do.
#include "ExactNumber.h"
#include "PropertyTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using trivex::exactDouble;
using trivex::exactFloat;

TEST(ExactNumber, DoublesReadBackExactly) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {90, "90"},
        {0.1, "0.1"},
        {-1e-7, "-1e-07"},
        {1234567, "1234567"},
        {1.0 / 3, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94066e-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        const std::string text = exactDouble(c.value).text;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), c.value) << text;
    }
    EXPECT_EQ(std::string(exactDouble(std::nan("")).text).find("nan"), 0u);
}

TEST(ExactNumber, FloatsReadBackExactly) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {90.0f, "90"}, {0.1f, "0.1"}, {1.0f / 3, "0.33333334"}, {16777217.0f, "16777216"},
        {0.8f, "0.8"},
    };
    for (const auto& c : cases) {
        const std::string text = exactFloat(c.value).text;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value) << text;
    }
}

// The whole-number rule: finite, cut toward zero, and the whole number in
// 32 signed bits; nothing is clamped.
TEST(NumberRules, WholeNumbersAreCutTowardZeroAndMustFit) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double number;
        bool kept;
        int32_t whole;
    } cases[] = {
        {0, true, 0},
        {-0.0, true, 0},
        {1e-320, true, 0},
        {-1.9, true, -1},
        {2147483647.9, true, 2147483647},
        {-2147483648.9, true, INT32_MIN},
        {2147483648.0, false, 7},
        {-2147483649.0, false, 7},
        {9007199254740993.0, false, 7},
        {std::nan(""), false, 7},
        {inf, false, 7},
        {-inf, false, 7},
    };
    for (const auto& c : cases) {
        int32_t whole = 7;
        EXPECT_EQ(trivex::wholeNumberOf(c.number, &whole), c.kept) << c.number;
        EXPECT_EQ(whole, c.whole) << c.number;
        EXPECT_EQ(trivex::numberKept(trivex::valueFormat::integer, c.number), c.kept) << c.number;
    }
    uint8_t byte = 0;
    EXPECT_TRUE(trivex::wholeNumberOf(255.5, &byte));
    EXPECT_EQ(byte, 255);
    EXPECT_FALSE(trivex::wholeNumberOf(256.0, &byte));
}

// A float's line reads back as a number the float rule keeps, as the same
// float: the largest float's too, whose text lies above it as a double.
// A number keeps its place when it rounds to a finite float.
TEST(NumberRules, FloatsKeepEveryNumberThatRoundsToAFiniteFloat) {
    const float largest = std::numeric_limits<float>::max();
    for (float f : {largest, -largest, std::numeric_limits<float>::denorm_min(), 0.1f}) {
        const double read = std::strtod(exactFloat(f).text, nullptr);
        EXPECT_TRUE(trivex::numberKept(trivex::valueFormat::exactFloat, read)) << f;
        EXPECT_EQ(trivex::floatOf(read), f) << exactFloat(f).text;
    }
    const double bound = trivex::kFloatRoundingBound;
    const struct {
        double number;
        bool kept;
    } cases[] = {
        {3.4028234663852886e38, true},
        {3.40282347e38, true},
        {std::nextafter(bound, 0.0), true},
        {-std::nextafter(bound, 0.0), true},
        {bound, false},
        {-bound, false},
        {1e39, false},
        {std::numeric_limits<double>::infinity(), false},
        {std::nan(""), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trivex::numberKept(trivex::valueFormat::exactFloat, c.number), c.kept)
            << c.number;
        if (c.kept) {
            EXPECT_EQ(std::fabs(trivex::floatOf(c.number)), largest) << c.number;
        }
    }
}

}  // namespace
