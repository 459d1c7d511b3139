// A display entry or an attribute given a value that GL refuses changes
// nothing, as GL's refusal of the call would: the window draws what it
// draws without that line. A new entry keeps the values as given (so that
// its macro line, and the positions of the lines after it, read back) and
// every drawing passes it over; an entry the line would replace keeps what
// it had (an attribute, whose check the value passes, takes it). Each scene holds several objects, so that what an entry leaves
// for the objects after it shows.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

// A light, a translucent colour and a blend function that a later entry
// turns off again: an entry that enabled GL_BLEND would show.
const char* const kHead[] = {
    "AppendToTrivex/D light=Directional,name=sun",
    "AppendToTrivex/D attribute color={1,0.2,0.1,0.35},name=pale",
    "AppendToTrivex/D attribute blendFunc={GL_SRC_ALPHA,GL_ONE_MINUS_SRC_ALPHA},name=mix",
    "ModifyTrivex opName=solid, operation=disable, data=GL_BLEND",
};

// Objects drawn after the entries: a sphere, a line, a box, and a sphere
// drawn as points.
const char* const kTail[] = {
    "AppendToTrivex/D sphere={0.5,24,16},name=ball",
    "AppendToTrivex/D line={-0.9,-0.7,0.2,0.9,0.6,0.3},name=rod",
    "AppendToTrivex/D box={0.3,0.2,0.25},name=brick",
    "AppendToTrivex attribute quadricDrawStyle=GLU_POINT,name=dots",
    "AppendToTrivex/D sphere={0.7,12,8},name=pips",
    "ModifyTrivex setObjectAttribute={pips,dots}",
    "ModifyTrivex EULER={20,35,10}",
};

struct passedOver {
    const char* label;
    // Entries of the kind with values GL takes, whose effect shows; the
    // replacing line names one of them.
    std::vector<const char*> before;
    // A new entry with a value GL refuses, made after them.
    const char* added;
    // The name in the history's note of the value passed over.
    const char* note;
    // A line that would replace an entry of before with a refused value
    // (null for none), and its note when it differs.
    const char* replacing;
    const char* replacingNote = nullptr;
    // Lines made after the new entry, whose effect depends on what it left.
    std::vector<const char*> after = {};
};

const passedOver kCases[] = {
    {"viewPort height",
     {"ModifyTrivex opName=port, operation=viewPort, data={10,20,180,150}"},
     "ModifyTrivex opName=bad, operation=viewPort, data={0,0,200,-1}",
     "viewPort -1",
     "ModifyTrivex opName=port, operation=viewPort, data={0,0,200,-1}"},
    {"viewPort width",
     {"ModifyTrivex opName=port, operation=viewPort, data={10,20,180,150}"},
     "ModifyTrivex opName=bad, operation=viewPort, data={0,0,-3,100}",
     "viewPort -3",
     "ModifyTrivex setDisplayList=4, opName=port, operation=viewPort, data={0,0,-3,100}"},
    {"enable",
     {"ModifyTrivex opName=plane, operation=ClipPlane, data={0,1,0,0,0.1}",
      "ModifyTrivex opName=on, operation=enable, data=GL_CLIP_PLANE0"},
     "ModifyTrivex opName=bad, operation=enable, data=7",
     "enable 7",
     "ModifyTrivex opName=on, operation=enable, data=GL_CURRENT_COLOR",
     "enable 2816"},
    // A plane GL does not have.
    {"ClipPlane",
     {"ModifyTrivex opName=plane, operation=ClipPlane, data={0,1,0,0,0.1}",
      "ModifyTrivex opName=on, operation=enable, data=GL_CLIP_PLANE0"},
     "ModifyTrivex opName=bad, operation=ClipPlane, data={9,0,1,0,0}",
     "ClipPlane 9",
     "ModifyTrivex opName=plane, operation=ClipPlane, data={-1,0,1,0,0}",
     "ClipPlane -1"},
    {"disable",
     {"ModifyTrivex opName=blend, operation=enable, data=GL_BLEND",
      "ModifyTrivex opName=off, operation=disable, data=GL_CULL_FACE"},
     "ModifyTrivex opName=bad, operation=disable, data=7",
     "disable 7",
     "ModifyTrivex opName=off, operation=disable, data=7"},
    {"matrixMode",
     {"ModifyTrivex opName=mm, operation=matrixMode, data=GL_PROJECTION"},
     "ModifyTrivex opName=bad, operation=matrixMode, data=7",
     "matrixMode 7",
     "ModifyTrivex opName=mm, operation=matrixMode, data=7",
     nullptr,
     {"ModifyTrivex opName=shift, operation=translate, data={0.4,0.2,0}",
      "ModifyTrivex opName=back, operation=matrixMode, data=GL_MODELVIEW"}},
    {"clear",
     {"ModifyTrivex opName=wipe, operation=clear, data=GL_DEPTH_BUFFER_BIT"},
     "ModifyTrivex opName=bad, operation=clear, data=8",
     "clear 8",
     "ModifyTrivex opName=wipe, operation=clear, data=8"},
    {"colorMaterial face",
     {"ModifyTrivex opName=follow, operation=colorMaterial, data={GL_FRONT_AND_BACK,GL_EMISSION}"},
     "ModifyTrivex opName=bad, operation=colorMaterial, data={1,GL_DIFFUSE}",
     "colorMaterial 1",
     "ModifyTrivex opName=follow, operation=colorMaterial, data={1,GL_DIFFUSE}"},
    {"colorMaterial mode",
     {"ModifyTrivex opName=follow, operation=colorMaterial, data={GL_FRONT_AND_BACK,GL_EMISSION}"},
     "ModifyTrivex opName=bad, operation=colorMaterial, data={GL_BACK,0}",
     "colorMaterial 0",
     "ModifyTrivex opName=follow, operation=colorMaterial, data={GL_BACK,0}"},
    {"FrontFace",
     {"ModifyTrivex opName=winding, operation=FrontFace, data=GL_CCW"},
     "ModifyTrivex opName=bad, operation=FrontFace, data=1",
     "FrontFace 1",
     "ModifyTrivex opName=winding, operation=FrontFace, data=1"},
    {"Hint",
     {"ModifyTrivex opName=smooth, operation=Hint, data={GL_LINE_SMOOTH_HINT,GL_NICEST}"},
     "ModifyTrivex opName=bad, operation=Hint, data={7,GL_NICEST}",
     "Hint 7",
     "ModifyTrivex opName=smooth, operation=Hint, data={GL_FOG_HINT,7}"},
    {"LightModel",
     {"ModifyTrivex opName=glow, operation=LightModel, "
      "data={GL_LIGHT_MODEL_AMBIENT,0.8,0.8,0.2,1}"},
     "ModifyTrivex opName=bad, operation=LightModel, data={7,1,0,0,0}",
     "LightModel 7",
     "ModifyTrivex opName=glow, operation=LightModel, data={33272,3,0,0,0}",
     "LightModel 3"},
    {"ShadingModel",
     {"ModifyTrivex opName=facets, operation=ShadingModel, data=GL_FLAT"},
     "ModifyTrivex opName=bad, operation=ShadingModel, data=5",
     "ShadingModel 5",
     "ModifyTrivex opName=facets, operation=ShadingModel, data=5"},
    {"frustum near",
     {"ModifyTrivex opName=wide, operation=ortho, data={-3,3,-3,3,-3,3}"},
     "ModifyTrivex opName=bad, operation=frustum, data={-1,1,-1,1,0,30}",
     "frustum 0",
     "ModifyTrivex opName=wide, operation=frustum, data={-1,1,-1,1,2,2}",
     "frustum 2"},
    {"ortho",
     {"ModifyTrivex opName=wide, operation=ortho, data={-3,3,-3,3,-3,3}"},
     "ModifyTrivex opName=bad, operation=ortho, data={-2,2,1,1,-2,2}",
     "ortho 1",
     "ModifyTrivex opName=wide, operation=ortho, data={-2,2,-2,2,3,3}",
     "ortho 3"},
    {"perspective",
     {"ModifyTrivex opName=lens, operation=perspective, data={60,1,0.05,10}"},
     "ModifyTrivex opName=bad, operation=perspective, data={45,1,3,3}",
     "perspective 3",
     "ModifyTrivex opName=lens, operation=perspective, data={0,1,0.05,10}",
     "perspective 0"},
    {"perspective aspect",
     {"ModifyTrivex opName=lens, operation=perspective, data={60,1,0.05,10}"},
     "ModifyTrivex opName=bad, operation=perspective, data={45,0,1,10}",
     "perspective 0",
     "ModifyTrivex opName=lens, operation=perspective, data={45,0,1,10}"},
    // An attribute given such a value takes it, as a new one does
    // (RefusedCommandsTest): no replacing line keeps what it had.
    {"lineWidth",
     {"AppendToTrivex/D attribute lineWidth=6,name=wide"},
     "AppendToTrivex/D attribute lineWidth=0,name=thin",
     "lineWidth 0",
     nullptr},
    {"pointSize",
     {"AppendToTrivex/D attribute pointSize=7,name=big"},
     "AppendToTrivex/D attribute pointSize=1e-300,name=tiny",
     "pointSize 1e-300",
     nullptr},
};

const char* const kPassedOver = " is no value GL takes there; it is passed over.";

class PassedOverTest : public TrivexTest {
protected:
    // Makes the window P of the lines (the head, the lines, the tail) and
    // gives its frame; no line may fail and no draw
    // may make GL refuse a call.
    std::vector<unsigned char> scene(const std::vector<const char*>& lines) {
        runOk("NewTrivex/K=1/N=P/W=(10,10,250,230)");
        for (const char* line : kHead) runOk(line);
        for (const char* line : lines)
            if (line) runOk(line);
        for (const char* line : kTail) runOk(line);
        return redrawnFrame();
    }

    void closeScene() { ASSERT_EQ(closeWindow(windowNamed("P"), 1), 0); }
};

TEST_F(PassedOverTest, ARefusedValueDrawsAsWithoutItsLine) {
    for (const passedOver& c : kCases) {
        SCOPED_TRACE(c.label);
        std::vector<const char*> lines(c.before.begin(), c.before.end());
        lines.insert(lines.end(), c.after.begin(), c.after.end());
        const std::vector<unsigned char> without = scene(lines);
        ASSERT_GT(drawnBytes(without), 1000u);
        closeScene();

        // A new entry with the refused value.
        lines = {c.before.begin(), c.before.end()};
        lines.push_back(c.added);
        lines.insert(lines.end(), c.after.begin(), c.after.end());
        vorn::clearHistory();
        const std::vector<unsigned char> added = scene(lines);
        EXPECT_NE(vorn::history().find(std::string(c.note) + kPassedOver), std::string::npos)
            << vorn::history();
        EXPECT_EQ(differingBytes(added, without), 0u);
        // Its line is written as given and rebuilds the same window.
        const std::string macro = windowMacro("P");
        const std::string path = saveWindowMacros("passed-over.vorn", {"P"});
        // Each object drawn directly, as the page draws it, too.
        runOk("ModifyTrivex listMode=0");
        EXPECT_EQ(differingBytes(redrawnFrame(), without), 0u);
        freshHost();
        ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
        EXPECT_EQ(windowMacro("P"), macro);
        EXPECT_EQ(differingBytes(redrawnFrame(), without), 0u) << macro;
        closeScene();

        // The refused value for an entry the scene holds: it stays.
        if (!c.replacing) continue;
        lines = {c.before.begin(), c.before.end()};
        lines.insert(lines.end(), c.after.begin(), c.after.end());
        scene(lines);
        const std::string held = windowMacro("P");
        vorn::clearHistory();
        runOk(c.replacing);
        const std::string note = std::string(c.replacingNote ? c.replacingNote : c.note);
        EXPECT_NE(vorn::history().find(note + kPassedOver), std::string::npos) << vorn::history();
        EXPECT_EQ(differingBytes(redrawnFrame(), without), 0u);
        EXPECT_EQ(windowMacro("P"), held);
        closeScene();
    }
}

// A window saved by a build that wrote a refused value as given rebuilds
// to its end, and draws as without that line.
TEST_F(PassedOverTest, AnOlderWindowWithARefusedLineRebuildsToItsEnd) {
    runOk("NewTrivex/K=1/N=V/W=(10,10,410,360)");
    runOk("AppendToTrivex/D light=Directional,name=sun");
    runOk("AppendToTrivex/D sphere={0.5,32,24},name=ball");
    const std::vector<unsigned char> without = redrawnFrame();
    ASSERT_GT(drawnBytes(without), 1000u);
    ASSERT_EQ(closeWindow(windowNamed("V"), 1), 0);

    const std::string path = vorn::executableFolder() + "older-window.vorn";
    writeFile(path,
              "Window V() : TrivexPlot\r"
              "\tPauseUpdate; Silent 1\r"
              "\tNewTrivex/K=1/N=V/T=\"V\"\r"
              "\tModifyTrivex startRecMacro\r"
              "\tMoveWindow 10.5,44.75,310.5,307.25\r"
              "\tAppendToTrivex light=Directional,name=sun\r"
              "\tAppendToTrivex sphere={0.5,32,24},name=ball\r"
              "\tModifyTrivex setDisplayList=0, object=sun\r"
              "\tModifyTrivex setDisplayList=1, opName=port, operation=viewPort, "
              "data={0,0,200,-1}\r"
              "\tModifyTrivex setDisplayList=2, opName=cone, operation=frustum, "
              "data={-1,1,-1,1,0,30}\r"
              "\tModifyTrivex setDisplayList=3, object=ball\r"
              "\tModifyTrivex SETQUATERNION={0,0,0,1}\r"
              "\tModifyTrivex autoscaling=1\r"
              "\tModifyTrivex endRecMacro\r"
              "End\r"
              "V()\r");
    freshHost();
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(displayNames(), "sun;port;cone;ball;");
    EXPECT_EQ(differingBytes(redrawnFrame(), without), 0u);
}

// The capabilities are the running GL's: its clip planes beyond the six
// of OpenGL 1.1 are taken.
TEST_F(PassedOverTest, ClipPlanesOfTheRunningGLAreTaken) {
    runOk("NewTrivex/K=1/N=C/W=(10,10,250,230)");
    runOk("AppendToTrivex/D sphere={0.5,24,16},name=ball");
    vorn::clearHistory();
    // GL_CLIP_PLANE0 + 6 and + 7: Mesa has eight planes.
    runOk("ModifyTrivex opName=six, operation=enable, data=12294");
    runOk("ModifyTrivex opName=seven, operation=disable, data=12295");
    runOk("ModifyTrivex update=0");
    EXPECT_EQ(vorn::history().find(kPassedOver), std::string::npos) << vorn::history();
    EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos) << vorn::history();
    const std::string macro = windowMacro("C");
    EXPECT_NE(macro.find("opName=six, operation=enable, data=12294"), std::string::npos) << macro;
    EXPECT_NE(macro.find("opName=seven, operation=disable, data=12295"), std::string::npos)
        << macro;
    ASSERT_EQ(closeWindow(windowNamed("C"), 1), 0);

    // A ClipPlane entry of plane 6 or 7 clips as one of plane 0 does.
    auto clipped = [this](const char* plane, const char* enable) {
        runOk("NewTrivex/K=1/N=C/W=(10,10,250,230)");
        runOk(std::string("ModifyTrivex opName=cut, operation=ClipPlane, data={") + plane +
              ",1,0.3,0,0}");
        runOk(std::string("ModifyTrivex opName=on, operation=enable, data=") + enable);
        runOk("AppendToTrivex/D sphere={0.5,24,16},name=ball");
        runOk("AppendToTrivex/D box={0.3,0.2,0.25},name=brick");
        runOk("ModifyTrivex update=0");
        int width = 0, height = 0;
        std::vector<unsigned char> pixels = windowFrame(width, height);
        runOk("ModifyTrivex listMode=0");
        EXPECT_EQ(differingBytes(windowFrame(width, height), pixels), 0u) << plane;
        EXPECT_EQ(closeWindow(windowNamed("C"), 1), 0);
        return pixels;
    };
    vorn::clearHistory();
    const std::vector<unsigned char> zero = clipped("0", "GL_CLIP_PLANE0");
    const std::vector<unsigned char> unclipped = clipped("0", "GL_NORMALIZE");
    ASSERT_GT(differingBytes(zero, unclipped), 1000u);
    EXPECT_EQ(differingBytes(clipped("6", "12294"), zero), 0u);
    EXPECT_EQ(differingBytes(clipped("7", "12295"), zero), 0u);
    EXPECT_EQ(vorn::history().find(kPassedOver), std::string::npos) << vorn::history();
    EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos) << vorn::history();
}

}  // namespace
