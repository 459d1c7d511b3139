// GetTrivex's list keywords through the plug-in as Vorn runs it.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace trivextest;

class GetTrivexTest : public TrivexTest {};

TEST_F(GetTrivexTest, ListsOfAnEmptyWindow) {
    ASSERT_EQ(run("NewTrivex/N=Empty"), 0);
    // Variables that the outputs must overwrite.
    const char* strings[] = {"S_ObjectNames", "S_DisplayNames",     "S_AttributeNames",
                             "S_DisplayList", "S_trivexObjectList", "S_AttributeList"};
    for (const char* name : strings)
        ASSERT_EQ(run(std::string("String ") + name + " = \"stale\""), 0);
    // Without /N the command works on the window created above. The two calls also mix spaces,
    // commas and letter case, so separators and keyword case must not matter.
    ASSERT_EQ(run("GetTrivex objectNameList, displayNameList attributeNameList"), 0);
    ASSERT_EQ(run("GetTrivex/N=Empty DISPLAYLIST,objectList,AttributeList"), 0);
    for (const char* name : strings) EXPECT_EQ(strVar(name), "") << name;
    for (const char* wave : {"TW_DisplayList", "TW_trivexObjectList", "TW_AttributeList"}) {
        // The assertion stops the test before a missing wave reaches waveGrid.
        ASSERT_TRUE(findWave(wave)) << wave;
        // An empty list still produces a wave, one with zero rows.
        EXPECT_EQ(waveGrid(findWave(wave)).sizes[0], 0) << wave;
    }
}

TEST_F(GetTrivexTest, Failures) {
    // These cases must run before NewTrivex below. With no window a list keyword gives 1, yet an
    // unknown keyword still gives 83.
    const struct {
        const char* command;
        int code;
    } withoutWindow[] = {
        {"GetTrivex objectNameList", 1},
        {"GetTrivex nonsense", 83},
    };
    for (const auto& c : withoutWindow) EXPECT_EQ(run(c.command), c.code) << c.command;
    ASSERT_EQ(run("NewTrivex/N=Plot"), 0);
    // With Plot open, objectNameList goes from 1 to 0, while a bad keyword gives 83 even after a
    // valid one.
    const struct {
        const char* command;
        int code;
    } cases[] = {
        {"GetTrivex nonsense", 83},
        {"GetTrivex objectNameList, nonsense", 83},
        {"GetTrivex/N=NoSuchWindow objectNameList", 10066},
        {"GetTrivex objectAttributeList=none", 10034},
        {"GetTrivex/Z userString=x", 0},
        {"GetTrivex objectNameList", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.command), c.code) << c.command;
    EXPECT_EQ(numVar("Trivex_Error"), 0);
    // An output's code is raised: /Z does not divert it.
    EXPECT_EQ(run("GetTrivex/Z objectAttributeList=none"), 10034);
    EXPECT_EQ(numVar("Trivex_Error"), 0);
    // A window name that names no window is returned: /Z stores it.
    ASSERT_EQ(run("GetTrivex/Z/N=NoSuchWindow objectNameList"), 0);
    // The same bad window name returned 10066 without /Z in the table above; here run gives 0 and
    // the code moves to Trivex_Error.
    EXPECT_EQ(numVar("Trivex_Error"), 10066);
}

}  // namespace
