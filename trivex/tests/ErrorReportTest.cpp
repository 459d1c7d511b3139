// Failures reach the command that ran into them: an isosurface whose volume
// cannot be read stops the compilation with the sampler's code, a rename
// without the old name asks for it, and /Z stores only the codes that an
// operation returns, never those raised while its items are carried out.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace trivextest;

class ErrorReportTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
    }
};

// A volume grown past the sampler's limit (6401 x 6400 elements in one
// layer) cannot be drawn: the compilation answers 10074 after the
// sampler's history line.
TEST_F(ErrorReportTest, AnUnreadableVolumeStopsTheCompilationWithItsCode) {
    runOk("Make/O/N=(4,3,2) vol = p + q + r");
    runOk("AppendToTrivex/D isoSurface=vol,name=iso");
    runOk("ModifyTrivex ModifyObject=iso, property={isoValue,2.5}");
    EXPECT_EQ(run("ModifyTrivex compile"), 0);
    runOk("Make/O/B/N=(6401,6400,1) vol");
    vorn::clearHistory();
    EXPECT_EQ(run("ModifyTrivex compile"), 10074);
    EXPECT_NE(vorn::history().find("Wave Too Large to Display in Trivex.\r"), std::string::npos)
        << vorn::history();
    runOk("Make/O/N=(4,3,2) vol = p + q + r");
    EXPECT_EQ(run("ModifyTrivex compile"), 0);
}

// Each row: the command and its result; /Z rows also the Trivex_Error
// that they leave.
TEST_F(ErrorReportTest, CodesReachTheCallerAsEachOperationRaisesThem) {
    runOk("AppendToTrivex sphere={1,8,8},name=ball");
    runOk("AppendToTrivex attribute=color={1,0,0,1},name=red");
    const struct {
        const char* command;
        int result;
        int stored;
    } cases[] = {
        // A rename names its object first.
        {"ModifyTrivex setObjectName={,other}", 10042, 0},
        {"ModifyTrivex setAttributeName={,other}", 10042, 0},
        {"ModifyTrivex setObjectName={nothing,other}", 10034, 0},
        // Raised while the items are carried out: /Z does not divert them.
        {"TrivexMenu/Z appendItem=x", 893, 0},
        {"GetTrivex/Z noSuchKeyword", 83, 0},
        {"GetTrivex/Z objectAttributeList=nothing", 10034, 0},
        {"RemoveFromTrivex/Z displayItemNumber=7", 10030, 0},
        {"RemoveFromTrivex/Z noSuchKeyword", 83, 0},
        // Returned by the operation: /Z stores them.
        {"GetTrivex/Z/N=NoSuchWindow objectNameList", 0, 10066},
        {"ModifyTrivex/Z setObjectName={nothing,other}", 0, 10034},
        {"AppendToTrivex/Z sphere={1,8,8},name=ball", 0, 10023},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.command), c.result) << c.command;
        EXPECT_EQ(numVar("Trivex_Error"), c.stored) << c.command;
    }
    EXPECT_EQ(objectNames(), "ball;");
    EXPECT_EQ(attributeNames(), "red;");
}

}  // namespace
