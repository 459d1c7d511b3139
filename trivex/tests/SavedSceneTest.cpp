// Scenes whose saved windows must reopen as they were drawn: a user box
// under the aspect-ratio lock, a light inside a group scene, lists cleared
// and filled again under the same names, a texture with too little data,
// and a colour scale that takes its colours from a renamed object. Each
// window is drawn, its macro replayed in a fresh host as Vorn reopens an
// experiment, and the rebuilt window compared with it.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class SavedSceneTest : public TrivexTest {
protected:
    // The pixels of the current window's frame that are not white.
    size_t inkedPixels() {
        int width = 0, height = 0;
        const std::vector<unsigned char> rgb = windowFrame(width, height);
        EXPECT_GT(width, 0);
        size_t inked = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] != 255 || rgb[i + 1] != 255 || rgb[i + 2] != 255) ++inked;
        return inked;
    }

    // The window's macro replayed in a fresh host in which the commands
    // (the waves an experiment brings along) ran first: the load must
    // succeed, and the rebuilt window write the same macro.
    void replay(const std::string& window, const std::vector<std::string>& commands = {}) {
        const std::string before = windowMacro(window);
        ASSERT_FALSE(before.empty());
        const std::string path = saveWindowMacros("saved-scene.vorn", {window});
        freshHost();
        for (const std::string& command : commands) runOk(command);
        ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
        ASSERT_TRUE(windowNamed(window));
        EXPECT_EQ(windowMacro(window), before);
    }

    static size_t occurrences(const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
        return n;
    }
};

// A surface of 20 x 20 points in a user box twice its extent fills about a
// quarter of the frame's width and height, whether or not the aspect ratio
// is locked and whichever is set first; the rebuilt window draws the same.
TEST_F(SavedSceneTest, UserBoxHoldsUnderTheAspectLock) {
    const std::string wave = "Make/O/N=(20,20) su = p + q";
    const std::string box = "ModifyTrivex setOuterBox={0,40,0,40,0,40}";
    const std::string lock = "ModifyTrivex aspectRatio=1";
    auto draw = [&](const std::vector<std::string>& settings) {
        freshHost();
        runOk(wave);
        runOk("NewTrivex/N=Boxed/W=(20,20,320,320)");
        runOk("AppendToTrivex/D surface=su,name=s");
        for (const std::string& line : settings) runOk(line);
        return inkedPixels();
    };
    const size_t scaledToData = draw({});
    const size_t boxed = draw({box});
    ASSERT_GT(boxed, 0u);
    // The box doubles every side of the data: far fewer pixels.
    ASSERT_LT(boxed * 2, scaledToData);
    const struct {
        const char* label;
        std::vector<std::string> settings;
    } cases[] = {
        {"lock off, box", {box}},
        {"lock off before the box", {"ModifyTrivex aspectRatio=0", box}},
        {"lock on before the box", {lock, box}},
        {"lock on after the box", {box, lock}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const size_t drawn = draw(c.settings);
        EXPECT_NEAR(static_cast<double>(drawn), static_cast<double>(boxed), boxed * 0.02);
        runOk("GetTrivex userBoxLimits");
        EXPECT_EQ(numVar("TrivexBoxXmax"), 40);
        replay("Boxed", {wave});
        EXPECT_NEAR(static_cast<double>(inkedPixels()), static_cast<double>(drawn), drawn * 0.02);
    }
}

// A light appended inside a group scene is written in the group's part of
// the macro, which addresses it while the group is current: the user
// changes it there, and a window light stays within reach meanwhile.
TEST_F(SavedSceneTest, LightInsideAGroupChangesAndReplays) {
    runOk("NewTrivex/N=G/W=(20,20,220,220)");
    runOk("AppendToTrivex/D light=Directional,name=sun");
    runOk("AppendToTrivex/D group,name=g");
    runOk("ModifyTrivex currentGroupObject=\"g\"");
    runOk("AppendToTrivex/D light=Directional,name=lamp");
    runOk("AppendToTrivex/D sphere={0.5,16,16},name=ball");
    runOk("ModifyTrivex light=lamp diffuse={1,0,0,1}");
    runOk("ModifyTrivex light=lamp property={ position,0,1,1,0}");
    runOk("ModifyTrivex light=sun specular={0,0,1,1}");
    runOk("ModifyTrivex currentGroupObject=\"::\"");
    // Outside the group its light is no light of the window.
    EXPECT_EQ(run("ModifyTrivex light=lamp diffuse={0,1,0,1}"), 10034);
    const std::string macro = windowMacro("G");
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex light=lamp property={ diffuse"),
              "\tModifyTrivex light=lamp property={ diffuse,1,0,0,1}");
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex light=lamp property={ position"),
              "\tModifyTrivex light=lamp property={ position,0,1,1,0}");
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex light=sun property={ specular"),
              "\tModifyTrivex light=sun property={ specular,0,0,1,1}");
    // The group's lines come after its currentGroupObject line.
    EXPECT_LT(macro.find("currentGroupObject=\"g\""), macro.find("light=lamp property"));
    const size_t inked = inkedPixels();
    replay("G");
    EXPECT_EQ(vorn::history().find("I do not know"), std::string::npos) << vorn::history();
    EXPECT_EQ(inkedPixels(), inked);
    runOk("ModifyTrivex currentGroupObject=\"g\"");
    runOk("ModifyTrivex light=lamp diffuse={0,1,0,1}");
    EXPECT_EQ(lineStarting(windowMacro("G"), "\tModifyTrivex light=lamp property={ diffuse"),
              "\tModifyTrivex light=lamp property={ diffuse,0,1,0,1}");
}

// Clearing the object or the attribute list leaves the display entries,
// which name their items: a script that appends again under the same names
// shows the new items, and the window replays. An object that came back
// under its name is drawn as it is now, not as the one that went.
TEST_F(SavedSceneTest, ClearingAListKeepsItsDisplayEntries) {
    const struct {
        const char* clear;
        std::vector<std::string> again;
    } cases[] = {
        {"ModifyTrivex clearObjectList", {"AppendToTrivex box={0.2,0.2,0.2},name=ball"}},
        {"ModifyTrivex clearAttributeList", {"AppendToTrivex attribute=color={0,0,1,1},name=red"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clear);
        freshHost();
        runOk("NewTrivex/N=L/W=(20,20,220,220)");
        runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=red");
        runOk("AppendToTrivex/D sphere={0.8,24,24},name=ball");
        runOk("ModifyTrivex showInfo");
        const size_t before = inkedPixels();
        runOk(c.clear);
        EXPECT_EQ(displayNames(), "red;ball;");
        for (const std::string& line : c.again) runOk(line);
        EXPECT_EQ(displayNames(), "red;ball;");
        EXPECT_EQ(lineStarting(windowMacro("L"), "\tModifyTrivex setDisplayList=1,"),
                  "\tModifyTrivex setDisplayList=1, object=ball");
        const size_t after = inkedPixels();
        EXPECT_GT(after, 0u);
        // The small box in place of the large sphere; the same sphere in
        // another colour.
        if (c.again[0].find("box") != std::string::npos)
            EXPECT_LT(after * 4, before);
        else
            EXPECT_NEAR(static_cast<double>(after), static_cast<double>(before), before * 0.02);
        replay("L");
        EXPECT_EQ(displayNames(), "red;ball;");
        EXPECT_EQ(inkedPixels(), after);
    }
}

// A texture whose source holds too little data halves its sides at its
// first draw down to the size the data hold: the picture and the macro are
// the same at every later draw, and the rebuilt window writes that macro.
TEST_F(SavedSceneTest, TextureFitsItsDataAtTheFirstDraw) {
    // 100 floats: 400 bytes, which hold RGB bytes of 8 x 8 pixels (192)
    // and not of 16 x 16 (768).
    const std::string wave = "Make/O/N=100 pixels = p";
    runOk(wave);
    runOk("NewTrivex/K=1/N=Skin/W=(20,20,220,220)");
    runOk("AppendToTrivex/D texture=skin");
    runOk("AppendToTrivex/D sphere={0.5,12,7},name=ball");
    runOk("ModifyTrivex ModifyObject=skin property={ SRCWAVE,pixels}");
    const std::string first = windowMacro("Skin");
    EXPECT_EQ(lineStarting(first, "\tModifyTrivex ModifyObject=skin property={ WIDTH"),
              "\tModifyTrivex ModifyObject=skin property={ WIDTH,8}");
    EXPECT_EQ(occurrences(vorn::history(), "skin; adjusting"), 3u);
    int w = 0, h = 0;
    const std::vector<unsigned char> firstFrame = windowFrame(w, h);
    runOk("ModifyTrivex test=4");
    EXPECT_EQ(windowMacro("Skin"), first);
    EXPECT_EQ(windowFrame(w, h), firstFrame);
    EXPECT_EQ(occurrences(vorn::history(), "skin; adjusting"), 3u);
    replay("Skin", {wave});
}

// A colour scale that takes its colours from a surface follows the
// surface's new name. A name no object has is taken, typed as in a saved
// window (whose lines may make the object later); the scale, drawn with its
// own table, says so once, and the rebuilt window keeps the name.
TEST_F(SavedSceneTest, ColourScaleFollowsItsObject) {
    const std::string wave = "Make/O/N=(8,8) m = p * q";
    runOk(wave);
    runOk("NewTrivex/N=C/W=(20,20,220,220)");
    // The scale before its object: its dependsOn line comes first in the
    // macro.
    runOk("AppendToTrivex/D colorScale=cs");
    runOk("AppendToTrivex/D surface=m,name=su");
    runOk("ModifyTrivex ModifyObject=cs property={ dependsOn,su}");
    runOk("ModifyTrivex setObjectName={su,su2}");
    runOk("ModifyTrivex update=0");
    const std::string dependsLine = "\tModifyTrivex ModifyObject=cs property={ dependsOn,";
    EXPECT_EQ(lineStarting(windowMacro("C"), dependsLine), dependsLine + "su2}");
    EXPECT_EQ(vorn::history().find("BUG"), std::string::npos) << vorn::history();
    EXPECT_EQ(vorn::history().find("no object named"), std::string::npos) << vorn::history();
    replay("C", {wave});
    EXPECT_EQ(vorn::history().find("no object named"), std::string::npos) << vorn::history();

    const std::string missing = "colorScale cs: no object named \"nobody\"";
    runOk("ModifyTrivex ModifyObject=cs property={ dependsOn,nobody}");
    runOk("ModifyTrivex test=3");
    EXPECT_EQ(occurrences(vorn::history(), missing), 1u) << vorn::history();
    EXPECT_EQ(lineStarting(windowMacro("C"), dependsLine), dependsLine + "nobody}");

    // The window saved so, and opened again.
    const std::string path = vorn::executableFolder() + "saved-scene-nobody.vorn";
    writeFile(path, windowMacro("C") + "C()\r");
    freshHost();
    runOk(wave);
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    runOk("ModifyTrivex test=3");
    const std::string history = vorn::history();
    EXPECT_EQ(occurrences(history, missing), 1u) << history;
    EXPECT_EQ(history.find("BUG"), std::string::npos) << history;
    EXPECT_EQ(lineStarting(windowMacro("C"), dependsLine), dependsLine + "nobody}");
}

// A colour table turned round after it was set shows turned at once, with
// lists and without, and the window that its macro rebuilds draws the same
// picture: the loaded colours of the old order are not drawn on. Each scene
// holds a light and a box beside the coloured object.
TEST_F(SavedSceneTest, TurnedColourTableShowsAsSaved) {
    const std::vector<std::string> waves = {
        "Make/O/N=(24,24) hills = sin(p / 4) * cos(q / 5)",
        "Make/O/N=(40,3) track = (q == 0) * p / 40 + (q == 1) * sin(p / 6) + (q == 2) * cos(p / 7)",
    };
    const struct {
        const char* label;
        std::vector<std::string> object;
        const char* turn;
    } cases[] = {
        {"surface",
         {"AppendToTrivex/D surface=hills,name=o",
          "ModifyTrivex ModifyObject=o property={surfaceCTab,Rainbow}"},
         "{inverseSurfaceCTAB,1}"},
        {"surface lines",
         {"AppendToTrivex/D surface=hills,name=o",
          "ModifyTrivex ModifyObject=o property={fillMode,1}",
          "ModifyTrivex ModifyObject=o property={lineColorType,2}",
          "ModifyTrivex ModifyObject=o property={lineCTab,Rainbow}"},
         "{inverseLineCTAB,1}"},
        {"path",
         {"AppendToTrivex/D path=track,name=o",
          "ModifyTrivex ModifyObject=o property={pathColorType,3}",
          "ModifyTrivex ModifyObject=o property={lineWidthType,1}",
          "ModifyTrivex ModifyObject=o property={lineWidth,5}",
          "ModifyTrivex ModifyObject=o property={pathCTab,Rainbow}"},
         "{inverseCTAB,1}"},
        {"scatter",
         {"AppendToTrivex/D scatter=track,name=o",
          "ModifyTrivex ModifyObject=o property={scatterColorType,3}",
          "ModifyTrivex ModifyObject=o property={size,0.6}",
          "ModifyTrivex ModifyObject=o property={markerCTab,Rainbow}"},
         "{inverseCTAB,1}"},
    };
    for (const auto& c : cases) {
        for (const bool lists : {true, false}) {
            SCOPED_TRACE(std::string(c.label) + (lists ? ", lists" : ", no lists"));
            freshHost();
            for (const std::string& wave : waves) runOk(wave);
            runOk("NewTrivex/N=Turned/W=(20,20,270,220)");
            runOk("AppendToTrivex/D light=Directional,name=sun");
            runOk("AppendToTrivex/D box={0.2,0.2,0.2},name=cube");
            for (const std::string& line : c.object) runOk(line);
            if (!lists) runOk("ModifyTrivex listMode=0");
            int w = 0, h = 0;
            const std::vector<unsigned char> before = windowFrame(w, h);
            ASSERT_GT(w, 0);
            runOk(std::string("ModifyTrivex ModifyObject=o property=") + c.turn);
            const std::vector<unsigned char> turned = windowFrame(w, h);
            EXPECT_GT(differingBytes(before, turned), 300u);
            replay("Turned", waves);
            EXPECT_EQ(differingBytes(windowFrame(w, h), turned), 0u);
        }
    }
}

}  // namespace
