// The suite's number rule, once, as a table: each number a command, a block
// or a dialog field can carry (NaN, the infinities, the bounds of each whole
// type and of the float range, subnormals, halves) with what each form of
// the rule makes of it.
#include "hostsupport/NumberRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFltMax = std::numeric_limits<float>::max();

// Whole numbers: what a 32-bit field keeps (or kRefused), what a 16-bit
// field keeps, and the clamped form's answer.
constexpr int64_t kRefused = INT64_MIN;

struct WholeRow {
    double number;
    int64_t int32Field;
    int64_t int16Field;
    int32_t clamped;
};

const WholeRow kWholeRows[] = {
    {0, 0, 0, 0},
    {-0.0, 0, 0, 0},
    {2.9, 2, 2, 2},
    {-2.9, -2, -2, -2},
    {0.99, 0, 0, 0},
    {-0.99, 0, 0, 0},
    {4.9e-324, 0, 0, 0},  // the smallest subnormal
    {2147483647.0, INT32_MAX, kRefused, INT32_MAX},
    {2147483647.9, INT32_MAX, kRefused, INT32_MAX},
    {2147483648.0, kRefused, kRefused, INT32_MAX},
    {-2147483648.0, INT32_MIN, kRefused, INT32_MIN},
    {-2147483648.9, INT32_MIN, kRefused, INT32_MIN},
    {-2147483649.0, kRefused, kRefused, INT32_MIN},
    {32767.9, 32767, 32767, 32767},
    {32768.0, 32768, kRefused, 32768},
    {-32768.5, -32768, -32768, -32768},
    {-32769.0, -32769, kRefused, -32769},
    {9007199254740993.0, kRefused, kRefused, INT32_MAX},  // 2^53 + 1 as read
    {1e300, kRefused, kRefused, INT32_MAX},
    {-1e300, kRefused, kRefused, INT32_MIN},
    {kInf, kRefused, kRefused, INT32_MAX},
    {-kInf, kRefused, kRefused, INT32_MIN},
    {kNaN, kRefused, kRefused, INT32_MIN},
    {-kNaN, kRefused, kRefused, INT32_MIN},
};

TEST(NumberRuleTest, WholeNumbersAreCutTowardZeroAndNeverClamped) {
    for (const WholeRow& row : kWholeRows) {
        SCOPED_TRACE(row.number);
        int32_t whole32 = 77;
        EXPECT_EQ(WholeNumberKept(row.number), row.int32Field != kRefused);
        EXPECT_EQ(WholeNumberOf(row.number, &whole32), row.int32Field != kRefused);
        EXPECT_EQ(whole32, row.int32Field != kRefused ? row.int32Field : 77)
            << "a refused number leaves the field as it was";
        int16_t whole16 = 77;
        EXPECT_EQ(WholeNumberKept<int16_t>(row.number), row.int16Field != kRefused);
        EXPECT_EQ(WholeNumberOf(row.number, &whole16), row.int16Field != kRefused);
        EXPECT_EQ(whole16, row.int16Field != kRefused ? row.int16Field : 77);
        EXPECT_EQ(WholeNumberClamped(row.number), row.clamped);
    }
    // Unsigned fields have bounds of their own.
    EXPECT_TRUE(WholeNumberKept<uint8_t>(255.9));
    EXPECT_FALSE(WholeNumberKept<uint8_t>(256));
    EXPECT_TRUE(WholeNumberKept<uint8_t>(-0.9));
    EXPECT_FALSE(WholeNumberKept<uint8_t>(-1));
    static_assert(WholeNumberKept(1.5) && !WholeNumberKept(kNaN), "usable in constant expressions");
}

// Floats: whether a single-precision field keeps the number, and the float
// it then holds.
struct FloatRow {
    double number;
    bool kept;
    float value;
};

const FloatRow kFloatRows[] = {
    {0, true, 0},
    {1.5, true, 1.5f},
    {0.1, true, 0.1f},
    {1e-320, true, 0},  // below the smallest float: rounds to zero
    {kFltMax, true, std::numeric_limits<float>::max()},
    {3.40282347e38, true, std::numeric_limits<float>::max()},  // its own text, above it
    {-3.40282347e38, true, -std::numeric_limits<float>::max()},
    {0x1.fffffefffffffp127, true, std::numeric_limits<float>::max()},  // just below the bound
    {0x1.ffffffp127, false, 0},                                        // rounds to infinity
    {-0x1.ffffffp127, false, 0},
    {3.5e38, false, 0},
    {1e300, false, 0},
    {kInf, false, 0},
    {-kInf, false, 0},
    {kNaN, false, 0},
};

TEST(NumberRuleTest, AFloatFieldKeepsWhatRoundsToAFiniteFloat) {
    for (const FloatRow& row : kFloatRows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(FloatKept(row.number), row.kept);
        if (row.kept) {
            EXPECT_EQ(FloatOf(row.number), row.value);
            EXPECT_TRUE(std::isfinite(FloatOf(row.number)));
        }
    }
    EXPECT_TRUE(std::isnan(FloatOf(kNaN))) << "NaN stays NaN for a field that gives it meaning";
    EXPECT_EQ(kFloatRoundingBound, 0x1.ffffffp127);
}

}  // namespace
