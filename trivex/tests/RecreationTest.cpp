// The window recreation macro as Vorn saves and replays it: every value
// exact, user text escaped, and a rebuilt window whose macro is the same
// text, character for character.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace trivextest;

class RecreationTest : public TrivexTest {
protected:
    // A scene with every kind that commands make, its attributes, display
    // entries and window settings.
    void buildScene() {
        const char* const commands[] = {
            "NewTrivex/K=1/N=Scene/T=\"A \\\"quoted\\\" title\"",
            "AppendToTrivex/D line={0,0,0,0.1,0.2,0.30000000000000004},name=ln",
            "AppendToTrivex/D triangle={0,0,0,1,0,0,0,1,0},name=tri",
            "AppendToTrivex/D quad={0,0,0,1,0,0,1,1,0,0,1,0}",
            "AppendToTrivex/D sphere={0.1,12,7}",
            "AppendToTrivex/D cylinder={1,0.5,2.25,9,3}",
            "AppendToTrivex/D disk={0.2,1,8,2,15,90}",
            "AppendToTrivex/D box={1,2,3}",
            "AppendToTrivex/D tetrahedron=tet",
            "AppendToTrivex/D pieWedge=wedge",
            "AppendToTrivex/D attribute=color={0.3333333333333333,0,1,0.5},name=violet",
            "AppendToTrivex attribute lineWidth=2.5",
            "ModifyTrivex applyAttribute=lineWidth0, object=ln",
            "ModifyTrivex opName=move, operation=translate, data={1e-7,-2,3}",
            "ModifyTrivex operation=enable, data=GL_BLEND",
            "ModifyTrivex operation=pushMatrix",
            "AppendToTrivex/D group,name=inner",
            "ModifyTrivex currentGroupObject=\"inner\"",
            "AppendToTrivex/D box={0.5,0.5,0.5},name=small",
            "ModifyTrivex currentGroupObject=\"::\"",
            "AppendToTrivex/D light=Positional,name=lamp",
            "ModifyTrivex light=lamp, position={1,2,3,1}, diffuse={0.1,0.2,0.3,1}",
            "AppendToTrivex/D fog=mist",
            "ModifyTrivex fog=mist, mode=2048, density=0.125",
            "AppendToTrivex/D string=\"He said \\\"no\\\"\",name=label",
            "AppendToTrivex/D freeAxesCue={0.5,0,0,1.25}",
            "AppendToTrivex/D texture=skin",
            "Make/N=(4,4) turn4x4",
            "AppendToTrivex matrix4x4=turn4x4,name=turn",
            "ModifyTrivex operation=multiplyMatrix, data=turn",
            "ModifyTrivex setOuterBox={-1.5,1.5,-2,2,-0.1,0.7}",
            "ModifyTrivex zoomLevel=1.1",
            "ModifyTrivex euler={10,20,30}",
            "ModifyTrivex userString={note,\"say \\\"hi\\\"\\r; ModifyTrivex clear\"}",
            "ModifyTrivex namedHookStr={h1,\"MyHook\"}",
            "ModifyTrivex hookEvents=3, lockMouseRotation=1, showAxisCue=1",
        };
        for (const char* c : commands) runOk(c);
    }
};

TEST_F(RecreationTest, ValuesAreWrittenExactly) {
    buildScene();
    const std::string macro = macroOf(windowNamed("Scene"));
    const char* const expected[] = {
        "\tAppendToTrivex line={0,0,0,0.1,0.2,0.30000000000000004}, name=ln",
        "\tAppendToTrivex sphere={0.1,12,7},name=sphere0",
        "\tAppendToTrivex cylinder={1,0.5,2.25,9,3},name=cylinder0",
        "\tAppendToTrivex disk={0.2,1,8,2,15,90},name=disk0",
        "\tAppendToTrivex attribute color={0.3333333333333333,0,1,0.5},name=violet",
        "\tAppendToTrivex attribute lineWidth=2.5, name=lineWidth0",
        "\tModifyTrivex setOuterBox={-1.5,1.5,-2,2,-0.1,0.7}",
        "\tModifyTrivex zoomLevel=1.1",
    };
    for (const char* line : expected)
        EXPECT_NE(macro.find(std::string(line) + "\r"), std::string::npos) << line << "\n" << macro;
    EXPECT_NE(lineStarting(macro, "\tModifyTrivex setDisplayList=").size(), 0u);
    EXPECT_NE(macro.find("opName=move, operation=translate, data={1e-07,-2,3}"), std::string::npos)
        << macro;
}

TEST_F(RecreationTest, UserTextIsEscaped) {
    buildScene();
    const std::string macro = macroOf(windowNamed("Scene"));
    EXPECT_EQ(lineStarting(macro, "\tNewTrivex"),
              "\tNewTrivex/K=1/N=Scene/T=\"A \\\"quoted\\\" title\"");
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex userString"),
              "\tModifyTrivex userString={note,\"say \\\"hi\\\"\\r; ModifyTrivex clear\"}");
    EXPECT_EQ(lineStarting(macro, "ModifyTrivex namedHookStr"),
              "ModifyTrivex namedHookStr={h1,\"MyHook\"}");
}

TEST_F(RecreationTest, LongTextsAreWrittenWhole) {
    runOk("NewTrivex/N=Long");
    const std::string text(700, 'a');
    const std::string hook(510, 'b');
    runOk("ModifyTrivex userString={long," + quoted(text) + "}");
    runOk("ModifyTrivex namedHookStr={h1," + quoted(hook) + "}");
    // Function names of up to 511 characters.
    runOk("ModifyTrivex namedHookStr={h2," + quoted(hook + "c") + "}");
    EXPECT_EQ(run("ModifyTrivex namedHookStr={h3," + quoted(hook + "cc") + "}"), 10004);
    const std::string macro = macroOf(windowNamed("Long"));
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex userString"),
              "\tModifyTrivex userString={long,\"" + text + "\"}");
    EXPECT_EQ(lineStarting(macro, "ModifyTrivex namedHookStr"),
              "ModifyTrivex namedHookStr={h1,\"" + hook + "\"}");
}

TEST_F(RecreationTest, ReplayedMacroRebuildsTheSameWindow) {
    buildScene();
    const std::string before = windowMacro("Scene");
    ASSERT_FALSE(before.empty());
    const std::string path = saveWindowMacros("recreation-scene.vorn", {"Scene"});
    freshHost();
    // The experiment brings its waves with it.
    runOk("Make/N=(4,4) turn4x4");
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    ASSERT_TRUE(windowNamed("Scene"));
    const std::string after = windowMacro("Scene");
    EXPECT_EQ(after, before);
    // The first line that differs, when one does.
    const std::vector<std::string> was = lines(before), is = lines(after);
    for (size_t i = 0; i < was.size() && i < is.size(); ++i)
        if (was[i] != is[i]) {
            ADD_FAILURE() << "line " << i << ": " << is[i] << " instead of " << was[i];
            break;
        }
    runOk("GetTrivex userString=note");
    EXPECT_EQ(strVar("S_TrivexUserString"), "say \"hi\"\r; ModifyTrivex clear");
    runOk("GetTrivex displayNameList");
    EXPECT_EQ(strVar("S_DisplayNames"),
              "ln;tri;quad0;sphere0;cylinder0;disk0;box0;tet;wedge;violet;move;enable;pushMatrix;"
              "inner;lamp;mist;label;freeAxesCue0;skin;multiplyMatrix;");
}

// A user box that keeps the aspect ratio (scaling mode 8 | 0x20): the macro
// writes the box, and its lines replayed in order (the box, which sets the
// mode to 8, the mode, then the aspect ratio) give the same box and mode.
TEST_F(RecreationTest, UserBoxWithAspectRatioIsRebuilt) {
    runOk("NewTrivex/K=1/N=Boxed");
    runOk("ModifyTrivex setOuterBox={-1,2,-3,4,-0.5,0.25}, aspectRatio=1");
    const std::string before = windowMacro("Boxed");
    EXPECT_EQ(lineStarting(before, "\tModifyTrivex scalingMode="), "\tModifyTrivex scalingMode=40");
    EXPECT_EQ(lineStarting(before, "\tModifyTrivex setOuterBox="),
              "\tModifyTrivex setOuterBox={-1,2,-3,4,-0.5,0.25}");
    EXPECT_EQ(lineStarting(before, "\tModifyTrivex aspectRatio="), "\tModifyTrivex aspectRatio=1");
    const std::string path = saveWindowMacros("recreation-boxed.vorn", {"Boxed"});
    freshHost();
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    ASSERT_TRUE(windowNamed("Boxed"));
    EXPECT_EQ(windowMacro("Boxed"), before);
    runOk("GetTrivex/N=Boxed userBoxLimits");
    const std::pair<const char*, double> box[] = {{"TrivexBoxXmin", -1},   {"TrivexBoxXmax", 2},
                                                  {"TrivexBoxYmin", -3},   {"TrivexBoxYmax", 4},
                                                  {"TrivexBoxZmin", -0.5}, {"TrivexBoxZmax", 0.25}};
    for (const auto& [name, value] : box) EXPECT_EQ(numVar(name), value) << name;
}

// The bounding box of a picture's pixels that are not white: left, bottom,
// right, top; all -1 when every pixel is white.
std::array<int, 4> inkBox(const std::vector<unsigned char>& rgb, int width, int height) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
            if (box[0] < 0) box = {x, y, x, y};
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                   std::max(box[3], y)};
        }
    return box;
}

// A window with a user box, drawn once while autoscaling was still on, and
// the same window rebuilt from its macro (the user box set before its
// objects exist, autoscaling never on) must show the scene at one size: the
// user box recomputes the view box when it is set, so the picture does not
// depend on what was drawn before.
TEST_F(RecreationTest, UserBoxWindowIsRebuiltAtTheSameSize) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain user box", ""},
        {"user box keeping the aspect ratio", ", aspectRatio=1"},
    };
    for (const auto& [label, extra] : cases) {
        SCOPED_TRACE(label);
        freshHost();
        runOk("NewTrivex/K=1/N=Boxed/W=(20,20,320,320)");
        runOk("AppendToTrivex/D sphere={0.5,40,40}");
        runOk(std::string("ModifyTrivex setOuterBox={-1,2,-3,4,-0.5,0.25}") + extra);
        const std::string file = vorn::executableFolder() + "recreation-userbox.bmp";
        auto picture = [&file, this]() {
            std::remove(file.c_str());
            EXPECT_EQ(run("ExportTrivex AS=" + quoted(file)), 0) << vorn::history();
            int w = 0, h = 0;
            const std::vector<unsigned char> rgb = bitmapFilePixels(file, w, h);
            EXPECT_GT(w, 0);
            return std::make_pair(inkBox(rgb, w, h), std::array<int, 2>{w, h});
        };
        const auto [drawn, drawnSize] = picture();
        ASSERT_GE(drawn[0], 0) << "the sphere is drawn";
        // The view box the user box recomputes spans -2..2 across the
        // window: the sphere of radius 0.5 is a quarter of its width.
        EXPECT_NEAR(drawn[2] - drawn[0] + 1, drawnSize[0] / 4.0, 2);
        const std::string macro = windowMacro("Boxed");
        const std::string path = saveWindowMacros("recreation-userbox.vorn", {"Boxed"});
        freshHost();
        ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
        ASSERT_TRUE(windowNamed("Boxed"));
        EXPECT_EQ(windowMacro("Boxed"), macro);
        const auto [rebuilt, rebuiltSize] = picture();
        EXPECT_EQ(rebuiltSize, drawnSize);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(rebuilt[i], drawn[i], 1) << "edge " << i;
    }
}

// A texture with too little data halves the sides an upload reads at each
// draw, down to 1 and no further: the sizes the macro writes are ones that
// its lines take back, and a rebuilt window gives the same macro. Data that
// no size of 1 can use (none at all, a height of 64 that a one-dimensional
// texture keeps, a format of unknown size) leave the texture empty, and the
// history says nothing more once the sides are 1.
TEST_F(RecreationTest, TextureSidesHalveToOneAndReplay) {
    const struct {
        const char* label;
        const char* wave;  // 32-bit floats: 4 bytes a point
        const char* settings;
        int halvings;
        const char* width;
        const char* height;
    } cases[] = {
        {"a row that fits at 8 pixels", "Make/O/N=10 pixels", "{ HEIGHT,1}", 3, " WIDTH,8}",
         " HEIGHT,1}"},
        {"no data", "Make/O/N=0 pixels", "{ HEIGHT,64}", 6, " WIDTH,1}", " HEIGHT,1}"},
        {"one-dimensional, rows too long", "Make/O/N=10 pixels", "{ DIM,3552}", 6, " WIDTH,1}",
         " HEIGHT,64}"},
        {"a format of unknown size", "Make/O/N=100000 pixels", "{ DATAFORMAT,6400}", 0,
         " WIDTH,64}", " HEIGHT,64}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        freshHost();
        runOk(c.wave);
        runOk("NewTrivex/K=1/N=Skin/W=(20,20,220,220)");
        runOk("AppendToTrivex/D sphere={0.5,12,7},name=ball");
        runOk("AppendToTrivex/D texture=skin");
        runOk(std::string("ModifyTrivex ModifyObject=skin property=") + c.settings);
        runOk("ModifyTrivex ModifyObject=skin property={ SRCWAVE,pixels}");
        runOk("ModifyTrivex test=12");
        const std::string history = vorn::history();
        // Each halving writes one "… skin; adjusting …" line.
        size_t notes = 0;
        for (size_t at = 0; (at = history.find("skin; adjusting", at)) != std::string::npos; ++at)
            ++notes;
        EXPECT_EQ(notes, static_cast<size_t>(c.halvings)) << history;
        const std::string macro = windowMacro("Skin");
        const std::string prefix = "\tModifyTrivex ModifyObject=skin property={";
        EXPECT_EQ(lineStarting(macro, prefix + " WIDTH,"), prefix + c.width) << macro;
        EXPECT_EQ(lineStarting(macro, prefix + " HEIGHT,"), prefix + c.height) << macro;

        const std::string path = saveWindowMacros("recreation-texture.vorn", {"Skin"});
        freshHost();
        runOk(c.wave);
        ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
        runOk("ModifyTrivex test=2");
        EXPECT_EQ(windowMacro("Skin"), macro);
    }
}

TEST_F(RecreationTest, GroupMacroRebuildsTheGroupUnderANewName) {
    buildScene();
    runOk("ModifyTrivex currentGroupObject=\"inner\"");
    runOk("ModifyTrivex saveGroupMacro=innerMacro");
    runOk("ModifyTrivex currentGroupObject=\"\"");
    runOk("innerMacro(\"copy\")");
    runOk("ModifyTrivex currentGroupObject=\"copy\"");
    runOk("GetTrivex objectNameList");
    EXPECT_EQ(strVar("S_ObjectNames"), "small;");
    runOk("GetTrivex displayNameList");
    EXPECT_EQ(strVar("S_DisplayNames"), "small;");
}

// A group macro writes the group's objects in the order they were made: a
// colour scale made before the surface it takes its colours from names
// that surface before the line that makes it. Run in a fresh host, the
// macro rebuilds every object and display entry, and the rebuilt group
// writes the same macro.
TEST_F(RecreationTest, GroupMacroRebuildsAScaleMadeBeforeItsObject) {
    const std::string wave = "Make/O/N=(8,6) hill = p * q";
    runOk(wave);
    runOk("NewTrivex/K=1/N=Scene");
    runOk("AppendToTrivex/D group,name=g");
    runOk("ModifyTrivex currentGroupObject=\"g\"");
    runOk("AppendToTrivex/D colorScale=cs");
    runOk("AppendToTrivex/D surface=hill, name=surf");
    runOk("ModifyTrivex ModifyObject=cs property={ DEPENDSON,surf}");
    runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=red");
    runOk("ModifyTrivex saveGroupMacro=gm");
    const std::string text = vorn::procedureText("gm").value_or("");
    ASSERT_LT(text.find("dependsOn,surf}"), text.find("surface=hill")) << text;
    const std::string objects = objectNames();
    const std::string entries = displayNames();
    ASSERT_EQ(objects, "cs;surf;");
    ASSERT_EQ(entries, "cs;surf;red;");
    ASSERT_EQ(attributeNames(), "red;");

    const std::string path = vorn::executableFolder() + "recreation-group.vorn";
    writeFile(path, text);
    freshHost();
    runOk(wave);
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    runOk("NewTrivex/K=1/N=Other");
    runOk("gm(\"copy\")");
    EXPECT_EQ(vorn::history().find("I do not know"), std::string::npos) << vorn::history();
    runOk("ModifyTrivex currentGroupObject=\"copy\"");
    EXPECT_EQ(objectNames(), objects);
    EXPECT_EQ(displayNames(), entries);
    EXPECT_EQ(attributeNames(), "red;");
    // "gm" is taken now: the rebuilt group's macro is stored as gm0.
    runOk("ModifyTrivex saveGroupMacro=gm");
    std::string again = vorn::procedureText("gm0").value_or("");
    const std::string head = "Macro gm0(";
    ASSERT_EQ(again.compare(0, head.size(), head), 0) << again;
    EXPECT_EQ(again.replace(0, head.size(), "Macro gm("), text);
}

}  // namespace
