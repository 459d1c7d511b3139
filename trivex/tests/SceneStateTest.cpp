// What a scene keeps while users change it: the current group when its
// group object goes, a surface's data limits when its wave changes, and an
// object's display entries when its dialog renames it.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class SceneStateTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
    }
};

// Deleting the group object that holds the current group (or a group
// around it) leaves the window as the scene that commands address.
TEST_F(SceneStateTest, DeletingTheCurrentGroupReturnsCommandsToTheWindow) {
    const struct {
        const char* current;
        const char* path;
    } cases[] = {{"outer", "outer"}, {"outer:inner", "outer:inner"}};
    for (const auto& c : cases) {
        runOk("AppendToTrivex group,name=outer");
        runOk("ModifyTrivex currentGroupObject=\"outer\"");
        runOk("AppendToTrivex group,name=inner");
        runOk("ModifyTrivex currentGroupObject=\"\"");
        runOk(std::string("ModifyTrivex currentGroupObject=\"") + c.current + "\"");
        runOk("GetTrivex curGroup");
        ASSERT_EQ(strVar("S_GroupName"), c.path);
        // The first keyword addresses the window: its objects go, the
        // groups with them.
        runOk("ModifyTrivex stopRotation, clearObjectList");
        runOk("GetTrivex curGroup");
        EXPECT_EQ(strVar("S_GroupName"), "") << c.current;
        runOk("AppendToTrivex/D box={1,1,1},name=crate");
        EXPECT_EQ(objectNames(), "crate;") << c.current;
        EXPECT_EQ(displayNames(), "crate;") << c.current;
        runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
    }
}

// A surface whose source layout is parametric or quads keeps the limits of
// that layout when its wave changes: on the periodic step and on update=1.
TEST_F(SceneStateTest, ChangedSurfaceDataKeepsTheLimitsOfItsSource) {
    // Layers x, y, z: x from 10 by 2 down the rows, y 20 on, z 30.
    const char* const kLayers = "w = (r == 0) * (10 + 2 * p) + (r == 1) * (20 + q) + (r == 2) * 30";
    const struct {
        const char* wave;
        const char* fill;
        int srcMode;
        const char* change;
        double xMin, xMax;
        const char* reload;
    } cases[] = {
        {"(2,2,3)", kLayers, 4, "w[0][0][0] = 9", 9, 12, "pump"},
        {"(2,2,3)", kLayers, 4, "w[1][0][0] = 15", 10, 15, "ModifyTrivex update=1"},
        {"(2,4,3)", kLayers, 8, "w[0][0][0] = 9", 9, 12, "ModifyTrivex update=1"},
        {"(2,12)",
         "w = (mod(q, 3) == 0) * (10 + 2 * p) + (mod(q, 3) == 1) * 20 + (mod(q, 3) == 2) * 30", 16,
         "w[0][0] = 9", 9, 12, "pump"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.wave) + " mode " + std::to_string(c.srcMode);
        runOk(std::string("Make/O/N=") + c.wave + " w");
        runOk(c.fill);
        runOk("AppendToTrivex/D surface=w,name=s");
        runOk("ModifyTrivex ModifyObject=s, property={srcMode," + std::to_string(c.srcMode) + "}");
        pump(600);
        runOk("GetTrivex dataLimits");
        ASSERT_EQ(numVar("TrivexXmin"), 10) << label;
        ASSERT_EQ(numVar("TrivexXmax"), 12) << label;
        runOk(c.change);
        if (std::string(c.reload) == "pump")
            pump(600);
        else
            runOk(c.reload);
        pump(600);
        runOk("GetTrivex dataLimits");
        EXPECT_EQ(numVar("TrivexXmin"), c.xMin) << label;
        EXPECT_EQ(numVar("TrivexXmax"), c.xMax) << label;
        EXPECT_EQ(numVar("TrivexZmin"), 30) << label;
        EXPECT_EQ(numVar("TrivexZmax"), 30) << label;
        runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
    }
}

// ModifyTrivex edit= opens the dialog with the scene's names: a rename
// takes the object's display entries along, and an attribute or operation
// that shares the old name keeps it.
TEST_F(SceneStateTest, RenamingInTheEditDialogKeepsTheObjectShown) {
    runOk("AppendToTrivex/D sphere={0.5,16,16},name=ball");
    runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=ball");
    runOk("ModifyTrivex object=ball");
    vorn::scriptDialogAnswer(answer({{10, "ball2"}}));
    EXPECT_EQ(run("ModifyTrivex edit={object,ball}"), 0);
    EXPECT_EQ(objectNames(), "ball2;");
    EXPECT_EQ(attributeNames(), "ball;");
    EXPECT_EQ(displayNames(), "ball2;ball;ball2;");
}

// An object changed in its dialog through ModifyTrivex edit= is drawn
// changed at once, as after a change by ModifyObject: the window shows the
// picture that compiling its lists anew gives. So is an attribute of an
// object's own set, edited by its name or through a display entry.
TEST_F(SceneStateTest, AnObjectChangedInItsDialogIsDrawnAtOnce) {
    runOk("Make/O/N=(30,30) hills = sin(p / 5) * cos(q / 7)");
    const struct {
        const char* label;
        std::vector<std::string> setup;
        const char* edited;  // what edit= names: "object,NAME" and the like
        vorn::DialogAnswer change;
    } cases[] = {
        {"a sphere's stacks",
         {"AppendToTrivex/D sphere={0.5,12,8},name=ball"},
         "object,ball",
         answer({{15, "2"}})},
        {"a fog's density",
         {"AppendToTrivex/D fog=mist", "ModifyTrivex fog=mist, mode=2048, density=0.01",
          "AppendToTrivex/D surface=hills,name=land"},
         "object,mist",
         answer({{15, "4"}})},
        {"an object's own colour",
         {"AppendToTrivex/D light=Directional,name=sun",
          "AppendToTrivex attribute=color={1,0,0,1},name=red",
          "AppendToTrivex/D sphere={0.8,12,8},name=ball", "AppendToTrivex/D box={1,1,1},name=crate",
          "ModifyTrivex applyAttribute=red, object=ball"},
         "attribute,red",
         answer({{11, "1"}})},
        {"an object's own colour, through the attribute's display entry",
         {"AppendToTrivex/D light=Directional,name=sun",
          "AppendToTrivex/D attribute=color={0,0,1,1},name=blue",
          "AppendToTrivex/D sphere={0.5,12,8},name=ball", "AppendToTrivex/D box={1,1,1},name=crate",
          "ModifyTrivex applyAttribute=blue, object=crate"},
         "displayItem,blue",
         answer({{12, "0"}, {10, "1"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        runOk("NewTrivex/N=Edited");
        for (const std::string& line : c.setup) runOk(line);
        runOk("ModifyTrivex EULER={-60,20,-30}");
        int width = 0, height = 0;
        const std::vector<unsigned char> before = windowFrame(width, height);
        ASSERT_GT(width, 0);
        vorn::scriptDialogAnswer(c.change);
        EXPECT_EQ(run(std::string("ModifyTrivex edit={") + c.edited + "}"), 0);
        const std::vector<unsigned char> edited = windowFrame(width, height);
        runOk("ModifyTrivex compile");
        const std::vector<unsigned char> compiled = windowFrame(width, height);
        EXPECT_GT(differingBytes(before, compiled), 0u);
        EXPECT_EQ(differingBytes(edited, compiled), 0u);
        runOk("DoWindow/K Edited");
    }
}

}  // namespace
