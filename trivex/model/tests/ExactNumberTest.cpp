// The text of recreation values: "%g"'s text where that reads back exactly,
// else the fewest further digits that do.
#include "ExactNumber.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
