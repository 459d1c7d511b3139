// Settings whose macro lines once rebuilt another window: the scaling
// mode's aspect bit and the aspect lock, the volume grids of axes that
// draw none, a string's face, the info window's order, an object's
// attribute names, display entries of names the lists do not hold, the
// range of axes that each draw places, the axes' lines that some of their
// axes write. Each macro's line
// says what the window does, and a replayed window writes the same macro.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class MacroAgreesTest : public TrivexTest {
protected:
    // The window's macro, and the macro of the window it rebuilds when
    // replayed as Vorn reopens an experiment (which brings the waves that
    // the commands make).
    void expectReplaysToItself(const std::string& window,
                               const std::vector<std::string>& waves = {}) {
        const std::string before = windowMacro(window);
        ASSERT_FALSE(before.empty());
        const std::string path = saveWindowMacros("macro-agrees.vorn", {window});
        freshHost();
        for (const std::string& wave : waves) runOk(wave);
        ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
        const std::string after = windowMacro(window);
        const std::vector<std::string> was = lines(before), is = lines(after);
        for (size_t i = 0; i < was.size() || i < is.size(); ++i) {
            const std::string a = i < was.size() ? was[i] : "<no line>";
            const std::string b = i < is.size() ? is[i] : "<no line>";
            if (a != b) {
                ADD_FAILURE() << "line " << i + 1 << ": " << b << " instead of " << a;
                return;
            }
        }
    }
};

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

// The info window in front of its plot window, then behind it: the
// replay's endRecMacro leaves the plot window in front either way, and
// both macros say so.
TEST_F(MacroAgreesTest, InfoWindowOrderReplays) {
    for (const char* last : {"ModifyTrivex showInfo", "ModifyTrivex bringToFront"}) {
        SCOPED_TRACE(last);
        runOk("NewTrivex/N=I");
        runOk("ModifyTrivex showInfo");
        runOk(last);
        EXPECT_EQ(lineStarting(macroOf(windowNamed("I")), "\tModifyTrivex bringToFront"),
                  "\tModifyTrivex bringToFront");
        expectReplaysToItself("I");
        ASSERT_EQ(closeWindow(windowNamed("I"), 1), 0);
    }
}

// An object's attribute set may name an attribute still to come, as a
// macro's object lines come before its attribute lines: the name stays
// through the info window's panes, is written and replays. The names of
// attributes that go leave the sets with them.
TEST_F(MacroAgreesTest, AttributeNamesOfObjectsReplay) {
    runOk("NewTrivex/N=O");
    runOk("AppendToTrivex/D box={1,2,3},name=bx");
    runOk("AppendToTrivex attribute=color={1,0,0},name=red");
    runOk("ModifyTrivex setObjectAttribute={bx,later}, setObjectAttribute={bx,red}");
    runOk("ModifyTrivex showInfo");
    runOk("ModifyTrivex closeInfo");
    runOk("ModifyTrivex showInfo");
    runOk("GetTrivex objectAttributeList=bx");
    EXPECT_EQ(strVar("S_objectAttributeList"), "later;red;");
    EXPECT_EQ(lineStarting(macroOf(windowNamed("O")), "\t\tModifyTrivex setObjectAttribute"),
              "\t\tModifyTrivex setObjectAttribute={bx,later}");
    expectReplaysToItself("O");
    runOk("GetTrivex objectAttributeList=bx");
    EXPECT_EQ(strVar("S_objectAttributeList"), "later;red;");

    runOk("ModifyTrivex clearAttributeList");
    runOk("GetTrivex objectAttributeList=bx");
    EXPECT_EQ(strVar("S_objectAttributeList"), "");
    EXPECT_EQ(lineStarting(macroOf(windowNamed("O")), "\t\tModifyTrivex setObjectAttribute"), "");
}

// A display entry may name an object or attribute the lists do not hold
// (one whose list was cleared with its keyword, or one still to come): it
// stays through the info window's panes, is written and replays.
TEST_F(MacroAgreesTest, DisplayEntriesOfMissingItemsReplay) {
    runOk("NewTrivex/N=D");
    runOk("AppendToTrivex/D fog=mist");
    runOk("AppendToTrivex/D box={1,2,3},name=bx");
    runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=red");
    runOk("ModifyTrivex object=later, attribute=missing");
    runOk("ModifyTrivex showInfo");
    runOk("ModifyTrivex closeInfo");
    runOk("ModifyTrivex showInfo");
    EXPECT_EQ(displayNames(), "mist;bx;red;later;missing;");
    expectReplaysToItself("D");
    EXPECT_EQ(displayNames(), "mist;bx;red;later;missing;");

    runOk("ModifyTrivex closeInfo");
    runOk("ModifyTrivex clearObjectList");
    EXPECT_EQ(displayNames(), "mist;bx;red;later;missing;");
    runOk("ModifyTrivex clearAttributeList");
    EXPECT_EQ(displayNames(), "mist;bx;red;later;missing;");
    expectReplaysToItself("D");
    EXPECT_EQ(displayNames(), "mist;bx;red;later;missing;");
}

// Box and triplet axes are placed on the data at each draw; the range the
// user set is what the macro writes, whatever the draws placed.
TEST_F(MacroAgreesTest, AxisRangeIsWhatTheUserSet) {
    runOk("NewTrivex/N=A/W=(20,20,320,240)");
    const HWND window = windowNamed("A");
    runOk("AppendToTrivex/D box={1,2,3},name=bx");
    runOk("AppendToTrivex/D axes=boxAxes,name=ax");
    runOk("AppendToTrivex/D axes=tripletAxes,name=trio");
    runOk("ModifyTrivex ModifyObject=ax,property={0,axisRange,-1,-1,-1,1,-1,-1}");
    auto rangeLines = [this, window] { return macroLinesWith(window, {",axisRange,"}); };
    runOk("ModifyTrivex update=0");
    const std::vector<std::string> before = rangeLines();
    ASSERT_EQ(before.size(), 15u);
    EXPECT_EQ(before[0], "\tModifyTrivex ModifyObject=ax,property={0,axisRange,-1,-1,-1,1,-1,-1}");
    EXPECT_EQ(before[1], "\tModifyTrivex ModifyObject=ax,property={1,axisRange,0,0,0,0,0,0}");
    // Data of other extents along x, y and z drawn at their aspect ratio
    // move the drawn axes, not the macro's.
    const std::string wave = "Make/O/N=(6,3) xyz = (p - 2.5) * (q + 1) * 4";
    runOk(wave);
    runOk("AppendToTrivex/D scatter=xyz,name=sc");
    runOk("ModifyTrivex aspectRatio=1");
    runOk("ModifyTrivex update=0");
    EXPECT_EQ(rangeLines(), before);
    expectReplaysToItself("A", {wave});
}

// A label's rotation axis is written for the axes whose labels turn. One
// line stands for all axes only when all of them write it alike: an axis
// that writes none may hold another rotation axis, which the macro does
// not carry.
TEST_F(MacroAgreesTest, AxesLinesOfSomeAxesReplay) {
    runOk("NewTrivex/N=T");
    runOk("AppendToTrivex/D axes=boxAxes,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={1,labelRotationAxis,1,2,3}");
    runOk("ModifyTrivex ModifyObject=ax,property={4,labelRotationAngle,30}");
    const std::string macro = macroOf(windowNamed("T"));
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex ModifyObject=ax,property={4,labelRotationAxis"),
              "\tModifyTrivex ModifyObject=ax,property={4,labelRotationAxis,0,0,0}");
    expectReplaysToItself("T");
}

// A user box under a mode with more bits than the box's: the box's line
// sets the mode to the box alone, the mode's line after it gives back the
// rest.
TEST_F(MacroAgreesTest, UserBoxUnderAWiderModeReplays) {
    runOk("NewTrivex/N=U");
    runOk("AppendToTrivex/D box={1,2,3},name=bx");
    runOk("ModifyTrivex setOuterBox={0,2,-1,1,-3,0}");
    runOk("ModifyTrivex scalingMode=14");
    const std::string macro = macroOf(windowNamed("U"));
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex scalingMode="), "\tModifyTrivex scalingMode=14");
    expectReplaysToItself("U");
    runOk("GetTrivex/N=U userBoxLimits");
    EXPECT_EQ(numVar("TrivexBoxXmax"), 2);
}

// A scatter's marker object named before the object exists (as a macro
// names it when the scatter comes first in the object list) is found at a
// draw; the macro writes the object marker and its name before the draw
// and after it.
TEST_F(MacroAgreesTest, MarkerObjectStillToComeReplays) {
    runOk("NewTrivex/N=S/W=(20,20,320,240)");
    const HWND window = windowNamed("S");
    runOk("Make/O/N=(3,3) xyz = p + q");
    runOk("ModifyTrivex startRecMacro");
    runOk("AppendToTrivex/D scatter=xyz,name=sc");
    runOk("ModifyTrivex ModifyObject=sc property={OBJECTNAME,ball}");
    runOk("AppendToTrivex sphere={0.25,8,8},name=ball");
    auto markerLines = [this, window] {
        return macroLinesWith(window, {"=sc property={ Shape,", "=sc property={ objectName,"});
    };
    const std::vector<std::string> undrawn = markerLines();
    EXPECT_EQ(undrawn, (std::vector<std::string>{
                           "\tModifyTrivex ModifyObject=sc property={ Shape,7}",
                           "\tModifyTrivex ModifyObject=sc property={ objectName,ball}"}));
    runOk("ModifyTrivex endRecMacro");
    runOk("ModifyTrivex update=0");
    EXPECT_EQ(markerLines(), undrawn);
    expectReplaysToItself("S", {"Make/O/N=(3,3) xyz = p + q"});
}

// A colour scale's colour wave sets mode 4; a mode set after it stays,
// and the macro gives both back.
TEST_F(MacroAgreesTest, ColourScaleModeAfterItsWaveReplays) {
    const std::string wave = "Make/O/N=(5,4) ramp = p / 4";
    runOk(wave);
    runOk("NewTrivex/N=C");
    runOk("AppendToTrivex/D colorScale=cs");
    runOk("ModifyTrivex ModifyObject=cs property={ colorWave,ramp}");
    runOk("ModifyTrivex ModifyObject=cs property={ Mode,3}");
    EXPECT_EQ(
        lineStarting(macroOf(windowNamed("C")), "\tModifyTrivex ModifyObject=cs property={ Mode,"),
        "\tModifyTrivex ModifyObject=cs property={ Mode,3}");
    expectReplaysToItself("C", {wave});
}

// The scaling settings that set one another: autoscaling 0 clears the
// scaling option, and only a user box's line turns autoscaling off. Each
// window's macro rebuilds a window that writes it again.
TEST_F(MacroAgreesTest, ScalingSettingsReplay) {
    const char* const cases[][2] = {
        // An option set after autoscaling went off.
        {"ModifyTrivex autoscaling=0", "ModifyTrivex scalingOption=15"},
        // The user box's bit without a box, autoscaling off.
        {"ModifyTrivex autoscaling=0", "ModifyTrivex scalingMode=41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + "; " + c[1]);
        runOk("NewTrivex/N=G");
        runOk("AppendToTrivex/D box={1,2,3},name=bx");
        runOk(c[0]);
        runOk(c[1]);
        expectReplaysToItself("G");
        ASSERT_EQ(closeWindow(windowNamed("G"), 1), 0);
    }
}

// Markers coloured from a table before a table is named: the macro names
// none and replays.
TEST_F(MacroAgreesTest, ScatterTableNotYetNamedReplays) {
    const std::string wave = "Make/O/N=(3,3) xyz = p + q";
    runOk(wave);
    runOk("NewTrivex/N=K");
    runOk("AppendToTrivex/D scatter=xyz,name=sc");
    runOk("ModifyTrivex ModifyObject=sc property={ scatterColorType,3}");
    EXPECT_EQ(macroLinesWith(windowNamed("K"), {"markerCTab"}), std::vector<std::string>{});
    expectReplaysToItself("K", {wave});
}

// Every axis begins with scaling mode 1: one set to 2 writes it.
TEST_F(MacroAgreesTest, AxisScalingModeTwoReplays) {
    runOk("NewTrivex/N=M");
    runOk("AppendToTrivex/D axes=boxAxes,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={2,axisScalingMode,2}");
    EXPECT_EQ(lineStarting(macroOf(windowNamed("M")),
                           "\tModifyTrivex ModifyObject=ax,property={2,axisScalingMode"),
              "\tModifyTrivex ModifyObject=ax,property={2,axisScalingMode,2}");
    expectReplaysToItself("M");
}

// Colour scales in modes 2 and 3 draw the range of the object they follow
// or of the scene's z; the first value, increment and count the user set
// are what the macro writes, before the first draw and after any draw.
TEST_F(MacroAgreesTest, ColourScaleTickMarksAreWhatTheUserSet) {
    const std::string wave = "Make/O/N=(4,4) hill = (p - 1) * (q + 1)";
    runOk(wave);
    runOk("NewTrivex/N=T/W=(20,20,320,240)");
    const HWND window = windowNamed("T");
    runOk("AppendToTrivex/D surface=hill,name=skin");
    runOk("ModifyTrivex ModifyObject=skin property={SurfaceCTABScaling,96}");
    runOk("ModifyTrivex ModifyObject=skin property={surfaceMinRGBA,-2,0,0,1,1}");
    runOk("ModifyTrivex ModifyObject=skin property={surfaceMaxRGBA,5,1,0,0,1}");
    runOk("AppendToTrivex/D colorScale=zs");
    runOk("ModifyTrivex ModifyObject=zs property={tickMarks,2,0.5,4}");
    runOk("ModifyTrivex ModifyObject=zs property={Mode,3}");
    runOk("AppendToTrivex/D colorScale=follower");
    runOk("ModifyTrivex ModifyObject=follower property={tickMarks,-1,0.25,8}");
    runOk("ModifyTrivex ModifyObject=follower property={dependsOn,skin}");
    const std::vector<std::string> set = {
        "\tModifyTrivex ModifyObject=zs property={ tickMarks,2,0.5,4}",
        "\tModifyTrivex ModifyObject=follower property={ tickMarks,-1,0.25,8}"};
    EXPECT_EQ(macroLinesWith(window, {"tickMarks"}), set);
    // Data of another z range drawn: the bars move, the macro does not.
    const std::string steeper = "Make/O/N=(4,4) hill = 3 * (p - 1) * (q + 1)";
    runOk(steeper);
    runOk("ModifyTrivex update=0");
    EXPECT_EQ(macroLinesWith(window, {"tickMarks"}), set);
    expectReplaysToItself("T", {steeper});
}

}  // namespace
