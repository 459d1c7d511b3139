// A quadric attribute as a display entry (draw style, orientation or
// normals) styles the sphere, cylinder or disk shown after it, and that
// object alone, however the window is drawn: from its compiled lists or
// each object directly (listMode=0), live or rebuilt from its macro, after
// one compile or several. The lists were once compiled with a new quadric:
// a window rebuilt from its macro, which ends with a compile, showed the
// sphere filled where the live window, drawing its newer entries directly,
// showed it styled. And the quadric a play styled stayed with the sphere
// into the next compile: an entry removed left its style behind.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

struct quadricEntry {
    const char* label;
    const char* attribute;  // the attribute keyword and its value
};

const quadricEntry kEntries[] = {
    {"lines", "quadricDrawStyle=GLU_LINE"},
    {"points", "quadricDrawStyle=GLU_POINT"},
    {"silhouette", "quadricDrawStyle=GLU_SILHOUETTE"},
    {"inside", "quadricOrientation=GLU_INSIDE"},
    {"flat normals", "quadricNormals=GLU_FLAT"},
    {"no normals", "quadricNormals=GLU_NONE"},
};

class QuadricEntriesTest : public TrivexTest {
protected:
    // The window Q: a colour and a light from aside, the entry named look
    // when there is one, then a sphere, a cylinder, a disk and a box, made
    // as a user makes them.
    void makeScene(const char* attribute) {
        runOk("NewTrivex/K=1/N=Q/W=(10,10,250,230)");
        runOk("AppendToTrivex/D attribute color={0.9,0.6,0.2,1},name=tint");
        runOk("AppendToTrivex/D light=Directional,name=sun");
        runOk("ModifyTrivex light=sun property={ position,1,1,1,0}");
        if (attribute) runOk(std::string("AppendToTrivex/D attribute ") + attribute + ",name=look");
        runOk("AppendToTrivex/D sphere={0.55,24,16},name=ball");
        runOk("ModifyTrivex opName=aside, operation=translate, data={0.5,0.3,0}");
        runOk("AppendToTrivex/D cylinder={0.3,0.15,0.7,20,4},name=can");
        runOk("ModifyTrivex opName=below, operation=translate, data={-1,-0.7,0}");
        runOk("AppendToTrivex/D disk={0.1,0.45,20,3,0,360},name=plate");
        runOk("AppendToTrivex/D box={0.2,0.2,0.2},name=brick");
        runOk("ModifyTrivex EULER={20,35,10}");
    }

    std::vector<unsigned char> frame() {
        runOk("ModifyTrivex update=0");
        int width = 0, height = 0;
        std::vector<unsigned char> pixels = windowFrame(width, height);
        EXPECT_GT(width, 0);
        return pixels;
    }

    void closeScene() { ASSERT_EQ(closeWindow(windowNamed("Q"), 1), 0); }
};

TEST_F(QuadricEntriesTest, LiveAndRebuiltWindowsDrawTheEntryAlike) {
    makeScene(nullptr);
    const std::vector<unsigned char> plain = frame();
    ASSERT_GT(drawnBytes(plain), 1000u);
    closeScene();

    for (const quadricEntry& e : kEntries) {
        SCOPED_TRACE(e.label);
        makeScene(e.attribute);
        // Each object drawn directly: the entry styles the sphere.
        runOk("ModifyTrivex listMode=0");
        const std::vector<unsigned char> direct = frame();
        EXPECT_GT(differingBytes(direct, plain), 100u);
        closeScene();

        // From the lists compiled with every entry there, drawn again from
        // the same lists, and after a compile more.
        makeScene(e.attribute);
        runOk("ModifyTrivex compile");
        EXPECT_EQ(differingBytes(frame(), direct), 0u);
        EXPECT_EQ(differingBytes(frame(), direct), 0u);
        runOk("ModifyTrivex compile");
        EXPECT_EQ(differingBytes(frame(), direct), 0u);
        const std::string macro = windowMacro("Q");
        const std::string path = saveWindowMacros("quadric-entries.vorn", {"Q"});
        // Without the entry the sphere is compiled as without it.
        runOk("RemoveFromTrivex displayItem=look");
        runOk("ModifyTrivex compile");
        EXPECT_EQ(differingBytes(frame(), plain), 0u);
        closeScene();

        // Rebuilt from the macro, which ends with a compile, and drawn
        // directly.
        freshHost();
        ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
        EXPECT_EQ(windowMacro("Q"), macro);
        EXPECT_EQ(differingBytes(frame(), direct), 0u) << macro;
        runOk("ModifyTrivex listMode=0");
        EXPECT_EQ(differingBytes(frame(), direct), 0u);
        closeScene();
    }
}

}  // namespace
