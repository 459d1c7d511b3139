// Settings whose macro lines once rebuilt another window: the scaling
// mode's aspect bit and the aspect lock, the volume grids of axes that
// draw none, a string's face. Each macro's line says what the window does.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace trivextest;

class MacroAgreesTest : public TrivexTest {};

TEST_F(MacroAgreesTest, ScalingModeAndAspectLockAgree) {
    runOk("NewTrivex/N=A");
    const HWND window = windowNamed("A");
    runOk("AppendToTrivex/D box={1,2,3},name=bx");
    // The lock, then a mode without its bit: the lock goes with the bit.
    runOk("ModifyTrivex aspectRatio=1");
    runOk("ModifyTrivex scalingMode=10");
    std::string macro = macroOf(window);
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex scalingMode="), "\tModifyTrivex scalingMode=10");
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex aspectRatio="), "");
    // The lock kept through autoscale and a user box.
    runOk("ModifyTrivex aspectRatio=1");
    runOk("ModifyTrivex autoscale");
    macro = macroOf(window);
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex scalingMode="), "\tModifyTrivex scalingMode=34");
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex aspectRatio="), "\tModifyTrivex aspectRatio=1");
    runOk("ModifyTrivex setOuterBox={0,1,0,1,0,1}");
    EXPECT_EQ(lineStarting(macroOf(window), "\tModifyTrivex scalingMode="),
              "\tModifyTrivex scalingMode=40");
}

TEST_F(MacroAgreesTest, OnlyBoxAxesWriteVolumeGrids) {
    runOk("NewTrivex/N=V");
    const HWND window = windowNamed("V");
    runOk("AppendToTrivex/D axes=CustomAxis,name=rule");
    runOk("ModifyTrivex ModifyObject=rule,property={-1,volumeGrids,7}");
    runOk("ModifyTrivex ModifyObject=rule,property={-1,VOLUMEGRIDSRGBA,1,0,0,1}");
    const std::string macro = macroOf(window);
    EXPECT_EQ(macro.find("VOLUMEGRIDSRGBA"), std::string::npos) << macro;
    EXPECT_NE(macro.find("{-1,volumeGrids,7}"), std::string::npos) << macro;
}

TEST_F(MacroAgreesTest, StringFaceNeedsAName) {
    runOk("NewTrivex/N=S");
    const HWND window = windowNamed("S");
    runOk("AppendToTrivex/D string=\"x\",strFont=\"Courier New\",name=label");
    const std::string before = macroOf(window);
    EXPECT_EQ(run("ModifyTrivex ModifyObject=label property={ FONT,\"\"}"), 10067);
    EXPECT_TRUE(macroOf(window) == before);
}

}  // namespace
