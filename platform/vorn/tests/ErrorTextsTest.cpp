// Vorn's own error codes that the library and the modules return: each has a
// text of its own, so that the user never reads a bare "Error n.".
#include "vorn/Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ErrorTexts, EveryCodeTheModulesReturnHasItsText) {
    const int codes[] = {
        -1,  1,   2,   3,   9,   10,  11,  17,  18,  21,   27,   57,   59,
        60,  83,  95,  98,  101, 141, 150, 159, 163, 185,  190,  227,  242,
        248, 265, 374, 380, 383, 394, 396, 412, 414, 458,  603,  604,  605,
        606, 607, 608, 609, 610, 823, 887, 893, 978, 1003, 1252, 1506, 2006,
    };
    for (int code : codes) {
        SCOPED_TRACE(code);
        const std::string text = vorn::vornErrorText(code);
        EXPECT_NE(text, "Error " + std::to_string(code) + ".");
        EXPECT_FALSE(text.empty());
        // The text the user reads after a command that failed with it.
        EXPECT_EQ(vorn::commandErrorText(code), text);
    }
    EXPECT_EQ(vorn::vornErrorText(4321), "Error 4321.");  // a code Vorn does not know
}

// The stand-in's own codes, which its commands and services answer: none
// reaches the history as a bare number.
TEST(ErrorTexts, EveryCodeOfTheHostsOwnHasItsText) {
    std::vector<int> codes;
    for (int code = 9001; code <= 9016; ++code) codes.push_back(code);
    for (int code = 9020; code <= 9038; ++code) codes.push_back(code);
    for (int code : {9050, 9051, 9060, 9061, 9062, 9063, 9070, 9080, 9081}) codes.push_back(code);
    for (int code = 9090; code <= 9095; ++code) codes.push_back(code);
    for (int code = 9995; code <= 9999; ++code) codes.push_back(code);
    for (int code : codes) {
        SCOPED_TRACE(code);
        EXPECT_NE(vorn::commandErrorText(code), "Error " + std::to_string(code) + ".");
    }
}

}  // namespace
