// The surface, isosurface, path and ribbon dialogs as a user meets them:
// ModifyTrivex edit={object,NAME} opens the dialog of the object's kind,
// the stand-in answers it from a script (a radio or a pop-up first, then
// the fields, then OK or Cancel), and the object is read back from the
// window's recreation macro.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

// A click on a radio or button of the dialog, which stays open.
vorn::DialogAnswer press(int id) {
    return answer({}, id);
}
// A choice in a pop-up, which stays open.
vorn::DialogAnswer choose(int id, int entry) {
    return answer({}, 0, {{id, entry}});
}

class PlotDialogsTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
        vorn::clearDialogScript();
    }

    // Opens the object's dialog and answers it with each answer in turn;
    // the command's result.
    int edit(const std::string& name, const std::vector<vorn::DialogAnswer>& answers) {
        vorn::clearDialogScript();
        for (const auto& a : answers) vorn::scriptDialogAnswer(a);
        return run("ModifyTrivex edit={object," + name + "}");
    }

    // The macro's lines that make or set the object.
    std::string objectLines(const std::string& name) {
        std::string out;
        for (const std::string& line : lines(macroOf(windowNamed("Plot"))))
            if (line.find("name=" + name) != std::string::npos ||
                line.find("ModifyObject=" + name + " ") != std::string::npos)
                out += line + "\n";
        return out;
    }

    // Each expected piece is in the object's lines; "%N" in a piece stands
    // for the entry that pop-up N of the dialog showed at OK.
    void expectPieces(const std::string& name, DialogSpy& spy, const std::string& caption,
                      const std::vector<std::string>& pieces) {
        const std::string after = objectLines(name);
        for (std::string piece : pieces) {
            if (size_t at = piece.find('%'); at != std::string::npos) {
                size_t end = at + 1;
                while (end < piece.size() && std::isdigit(static_cast<unsigned char>(piece[end])))
                    ++end;
                const int id = std::stoi(piece.substr(at + 1, end - at - 1));
                piece.replace(at, end - at, spy.text(caption, id));
            }
            EXPECT_NE(after.find(piece), std::string::npos) << piece << "\n" << after;
        }
    }

    static std::vector<std::string> sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }
};

// OK without touching a field keeps every setting, also when the data wave
// is not among the waves the pop-up lists (a matrix surface made from a
// volume, a ribbon of four columns) and for colours finer than the colour
// buttons' 16 bits.
TEST_F(PlotDialogsTest, OkWithoutChangesKeepsEverything) {
    runOk("Make/O/N=(4,5,6) vol");
    runOk("Make/O/N=(6,4) xyzw");
    runOk("Make/O/N=(6,3) xyz");
    runOk("Make/O/N=(5,4) m");
    runOk("AppendToTrivex surface=vol,name=s");
    runOk("ModifyTrivex ModifyObject=s property={surfaceColorType,1}");
    runOk("ModifyTrivex ModifyObject=s property={frontColor,0.3,0.6,0.9,0.4}");
    runOk("AppendToTrivex isoSurface=vol,name=iso");
    runOk("AppendToTrivex ribbon=xyzw,name=r");
    runOk("AppendToTrivex path=xyz,name=p");
    runOk("ModifyTrivex ModifyObject=p property={pathColorType,2}");
    runOk("ModifyTrivex ModifyObject=p property={pathColorWave,m}");
    for (const char* name : {"s", "iso", "r", "p"}) {
        const std::string before = objectLines(name);
        EXPECT_EQ(edit(name, {answer({})}), 0) << name;
        EXPECT_EQ(objectLines(name), before) << name;
    }
}

// Control ids of the surface dialog.
enum : int {
    S_NAME = 10,
    S_DATA = 11,
    S_FILL = 12,
    S_POINTS = 13,
    S_SOURCE = 14,
    S_FRONT_ALPHA = 23,
    S_BACK_ALPHA = 27,
    S_SURFACE_TABLE = 28,
    S_SURFACE_WAVE = 29,
    S_GRID = 31,
    S_WIDTH_BOX = 32,
    S_WIDTH = 33,
    S_CONSTANT = 42,
    S_FROM_WAVE = 44,
    S_LINE_TABLE_RADIO = 53,
    S_LINE_WAVE_RADIO = 54,
    S_LINE_TABLE = 60,
    S_LINE_WAVE = 61,
    S_NUMBER_LABEL = 80,
    S_NUMBER = 81,
    S_TEXTURE_TYPE = 144,
    S_TEXTURE_WAVE = 145,
};
// Entries of the source pop-up.
enum : int { ENTRY_DISJOINT_QUADS = 5, ENTRY_VOLUME_Z_PLANE = 6 };

// The data-wave pop-up lists the waves that the source layout can read.
TEST_F(PlotDialogsTest, SourceListsOnlyWavesOfItsShape) {
    runOk("Make/O/N=(5,4) m");
    runOk("Make/O/N=(3,12) q12");
    runOk("Make/O/N=(2,12) q12b");
    runOk("Make/O/N=(3,12,2) q12c");
    runOk("Make/O/N=(4,5,3) par");
    runOk("Make/O/N=(6,4,3) quad");
    runOk("Make/O/N=(4,5,6) vol");
    const struct {
        const char* wave;
        int source;
        std::vector<std::string> listed;
    } cases[] = {
        {"q12", 16, {"q12", "q12b"}},   {"par", 4, {"par", "quad"}},
        {"quad", 8, {"quad"}},          {"vol", 32, {"q12c", "par", "quad", "vol"}},
        {"m", 0, {"m", "q12", "q12b"}},
    };
    for (const auto& c : cases) {
        const std::string name = std::string("s_") + c.wave;
        runOk(std::string("AppendToTrivex surface=") + c.wave + ",name=" + name);
        runOk("ModifyTrivex ModifyObject=" + name + " property={srcMode," +
              std::to_string(c.source) + "}");
        DialogSpy spy({S_DATA});
        EXPECT_EQ(edit(name, {answer({}, IDCANCEL)}), kEditCancelled);
        EXPECT_EQ(sorted(spy.entries("Surface", S_DATA)), sorted(c.listed)) << c.source;
        EXPECT_EQ(spy.text("Surface", S_DATA), c.wave) << c.source;
    }
}

// Choosing "Volume ZPlane" shows "Plane #:" with the plane; OK stores the
// source and the typed plane, truncated.
TEST_F(PlotDialogsTest, VolumeZPlaneStoresThePlane) {
    runOk("Make/O/N=(4,5,6) vol");
    runOk("AppendToTrivex surface=vol,name=s");
    DialogSpy spy({S_NUMBER_LABEL, S_NUMBER, S_TEXTURE_TYPE});
    EXPECT_EQ(edit("s", {answer({}, IDCANCEL)}), kEditCancelled);
    EXPECT_FALSE(spy.shown("Surface", S_NUMBER));

    EXPECT_EQ(edit("s", {choose(S_SOURCE, ENTRY_VOLUME_Z_PLANE), answer({{S_NUMBER, "3.7"}})}), 0);
    EXPECT_EQ(spy.text("Surface", S_NUMBER_LABEL), "Plane #:");
    EXPECT_TRUE(spy.shown("Surface", S_NUMBER_LABEL));
    EXPECT_TRUE(spy.shown("Surface", S_NUMBER));
    // Below user level 8 the texture settings are not offered.
    EXPECT_FALSE(spy.shown("Surface", S_TEXTURE_TYPE));
    const std::string after = objectLines("s");
    EXPECT_NE(after.find("srcMode,32}"), std::string::npos) << after;
    EXPECT_NE(after.find("plane,3}"), std::string::npos) << after;

    // The dialog opens on the stored plane.
    EXPECT_EQ(edit("s", {answer({}, IDCANCEL)}), kEditCancelled);
    EXPECT_EQ(spy.text("Surface", S_NUMBER), "3");
}

// Each setting reaches the surface at OK.
TEST_F(PlotDialogsTest, SurfaceOkStoresEachSetting) {
    runOk("Make/O/N=(5,4) m");
    runOk("Make/O/N=(3,12) q12");
    runOk("AppendToTrivex surface=m,name=s");
    const struct {
        std::vector<vorn::DialogAnswer> answers;
        std::vector<std::string> expected;
    } cases[] = {
        {{press(S_CONSTANT), answer({{S_FRONT_ALPHA, "0.5"}, {S_BACK_ALPHA, "0.25"}})},
         {"surfaceColorType,1}", "frontColor,1,0,0,0.5}", "backColor,0,0,1,0.25}"}},
        {{answer({}, IDOK, {}, {{S_FILL, false}, {S_GRID, true}, {S_POINTS, true}})},
         {"fillMode,5}"}},
        {{answer({{S_WIDTH, "2.5"}}, IDOK, {}, {{S_WIDTH_BOX, true}})},
         {"lineWidthType,1}", "lineWidth,2.5}"}},
        {{press(S_LINE_TABLE_RADIO), answer({}, IDOK, {{S_LINE_TABLE, 1}})},
         {"lineColorType,2}", "lineCTab,%60}"}},
        {{press(S_LINE_WAVE_RADIO), answer({}, IDOK, {{S_LINE_WAVE, 0}})},
         {"lineColorType,3}", "lineColorWave,root:%61}"}},
        {{press(S_FROM_WAVE), answer({}, IDOK, {{S_SURFACE_WAVE, 0}})},
         {"surfaceColorType,3}", "surfaceColorWave,root:m}"}},
        {{choose(S_SOURCE, ENTRY_DISJOINT_QUADS), answer({}, IDOK, {{S_DATA, 0}})},
         {"srcMode,16}", "Surface=root:q12,"}},
    };
    for (const auto& c : cases) {
        DialogSpy spy({S_LINE_TABLE, S_LINE_WAVE});
        EXPECT_EQ(edit("s", c.answers), 0);
        expectPieces("s", spy, "Surface", c.expected);
    }
}

// The fill boxes set or clear only their own bits of the fill mode: a bit
// the dialog has no box for stays.
TEST_F(PlotDialogsTest, FillBoxesKeepTheOtherBitsOfTheFillMode) {
    runOk("Make/O/N=(5,4) m");
    runOk("AppendToTrivex surface=m,name=s");
    const struct {
        std::vector<std::pair<int, bool>> checks;
        const char* line;
    } cases[] = {
        {{}, "fillMode,10}"},
        {{{S_GRID, true}}, "fillMode,11}"},
        {{{S_FILL, false}, {S_GRID, false}}, "fillMode,8}"},
    };
    for (const auto& c : cases) {
        runOk("ModifyTrivex ModifyObject=s, property={fillMode,10}");
        EXPECT_EQ(edit("s", {answer({}, IDOK, {}, c.checks)}), 0) << c.line;
        const std::string after = objectLines("s");
        EXPECT_NE(after.find(c.line), std::string::npos) << c.line << "\n" << after;
    }
}

// The texture settings are offered, and taken at OK, from user level 8 on.
TEST_F(PlotDialogsTest, TextureSettingsFromUserLevel8) {
    runOk("Make/O/N=(5,4) m");
    runOk("AppendToTrivex surface=m,name=s");
    const vorn::DialogAnswer fromWave =
        answer({}, IDOK, {{S_TEXTURE_TYPE, 2}, {S_TEXTURE_WAVE, 0}});
    for (int level : {7, 9}) {
        runOk("ModifyTrivex userLevel=" + std::to_string(level));
        DialogSpy spy({S_TEXTURE_TYPE, S_TEXTURE_WAVE});
        EXPECT_EQ(edit("s", {fromWave}), 0);
        const bool offered = level > 7;
        EXPECT_EQ(spy.shown("Surface", S_TEXTURE_TYPE), offered) << level;
        const std::string after = objectLines("s");
        EXPECT_EQ(after.find("textureType,2}") != std::string::npos, offered) << after;
        if (offered) expectPieces("s", spy, "Surface", {"textureCWave,root:%145}"});
    }
}

// A refused value keeps the dialog open (a name another object has, a
// negative line width); neither that nor Cancel changes the surface,
// whatever was edited before.
TEST_F(PlotDialogsTest, SurfaceChangesOnlyAtAcceptedOk) {
    runOk("Make/O/N=(5,4) m");
    runOk("AppendToTrivex surface=m,name=s");
    runOk("AppendToTrivex surface=m,name=t");
    const std::string before = objectLines("s");
    const vorn::DialogAnswer cancel = answer({}, IDCANCEL);
    const vorn::DialogAnswer edits = answer({{S_FRONT_ALPHA, "0.5"}, {S_WIDTH, "4"}}, 0, {},
                                            {{S_FILL, false}, {S_GRID, true}, {S_WIDTH_BOX, true}});
    const struct {
        const char* what;
        std::vector<vorn::DialogAnswer> answers;
    } cases[] = {
        {"cancel", {press(S_CONSTANT), press(S_LINE_WAVE_RADIO), edits, cancel}},
        {"taken name", {press(S_CONSTANT), edits, answer({{S_NAME, "T"}}), cancel}},
        {"negative width", {press(S_LINE_TABLE_RADIO), edits, answer({{S_WIDTH, "-1"}}), cancel}},
        {"width GL refuses", {edits, answer({{S_WIDTH, "1e-300"}}), cancel}},
        {"source", {choose(S_SOURCE, ENTRY_VOLUME_Z_PLANE), answer({{S_NAME, "t"}}), cancel}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edit("s", c.answers), kEditCancelled) << c.what;
        // Every answer was taken: the dialog stayed open to the end.
        EXPECT_EQ(vorn::seenDialogs().size(), c.answers.size()) << c.what;
        EXPECT_EQ(objectLines("s"), before) << c.what;
    }
    // A width of 0, which draws no grid lines, is taken.
    EXPECT_EQ(edit("s", {edits, answer({{S_WIDTH, "0"}})}), 0);
    EXPECT_NE(objectLines("s").find(" lineWidth,0}"), std::string::npos) << objectLines("s");
}

// In iso-surface mode the number field holds the iso value and the source
// cannot change.
TEST_F(PlotDialogsTest, IsoSurfaceModeEditsTheIsoValue) {
    runOk("Make/O/N=(4,5,6) vol");
    runOk("AppendToTrivex isoSurface=vol,name=iso");
    DialogSpy spy({S_NUMBER_LABEL, S_NUMBER, S_SURFACE_TABLE});
    EXPECT_EQ(edit("iso", {answer({{S_NUMBER, "2.25"}})}), 0);
    ASSERT_FALSE(vorn::seenDialogs().empty());
    EXPECT_EQ(vorn::seenDialogs()[0].title, "Iso-Surface");
    EXPECT_EQ(spy.text("Iso-Surface", S_NUMBER_LABEL), "Iso value:");
    EXPECT_TRUE(spy.shown("Iso-Surface", S_NUMBER));
    EXPECT_FALSE(spy.shown("Iso-Surface", S_SURFACE_TABLE));
    EXPECT_NE(objectLines("iso").find("isoValue,2.25}"), std::string::npos) << objectLines("iso");
}

// The Details buttons edit the dialog's copy of a colour-table scaling,
// which the object takes at OK, not at Cancel.
TEST_F(PlotDialogsTest, DetailsScalingIsTakenAtOk) {
    constexpr int kReverseTable = 7;  // of the scaling dialog
    runOk("Make/O/N=(5,4) m");
    runOk("Make/O/N=(6,3) xyz");
    runOk("AppendToTrivex surface=m,name=s");
    runOk("AppendToTrivex path=xyz,name=p");
    const vorn::DialogAnswer reverse = answer({}, IDOK, {}, {{kReverseTable, true}});
    const struct {
        const char* object;
        std::vector<int> presses;  // before Details
        int details;
        const char* line;
    } cases[] = {
        {"s", {}, 142, "inverseSurfaceCTAB,1}"},
        {"s", {53}, 143, "inverseLineCTAB,1}"},
        {"p", {42}, 19, "inverseCTAB,1}"},
    };
    for (const auto& c : cases) {
        for (int button : {IDCANCEL, IDOK}) {
            std::vector<vorn::DialogAnswer> answers;
            for (int id : c.presses) answers.push_back(press(id));
            answers.push_back(press(c.details));
            answers.push_back(reverse);
            answers.push_back(answer({}, button));
            // Accepted or cancelled, the edit ends with 0; the line below
            // tells the two apart.
            EXPECT_EQ(edit(c.object, answers), 0) << c.line;
            EXPECT_EQ(objectLines(c.object).find(c.line) != std::string::npos, button == IDOK)
                << c.line << "\n"
                << objectLines(c.object);
        }
    }
}

// Control ids of the path dialog.
enum : int {
    P_NAME = 10,
    P_WIDTH = 17,
    P_WIDTH_BOX = 28,
    P_ALPHA = 29,
    P_COLOR_WAVE = 33,
    P_TABLE = 34,
    P_TABLE_RADIO = 42,
    P_WAVE_RADIO = 43,
    P_NORMALS = 100,
};

// Each kind has its title and its own row of settings.
TEST_F(PlotDialogsTest, PathAndRibbonShowTheirOwnSettings) {
    runOk("Make/O/N=(6,3) xyz");
    runOk("AppendToTrivex path=xyz,name=p");
    runOk("AppendToTrivex ribbon=xyz,name=r");
    const struct {
        const char* name;
        const char* title;
        bool width;
    } cases[] = {{"p", "Path Dialog", true}, {"r", "Ribbon Dialog", false}};
    for (const auto& c : cases) {
        DialogSpy spy({P_WIDTH_BOX, P_NORMALS});
        EXPECT_EQ(edit(c.name, {answer({}, IDCANCEL)}), kEditCancelled);
        ASSERT_EQ(vorn::seenDialogs().size(), 1u);
        EXPECT_EQ(vorn::seenDialogs()[0].title, c.title);
        EXPECT_EQ(spy.shown(c.title, P_WIDTH_BOX), c.width);
        EXPECT_EQ(spy.shown(c.title, P_NORMALS), !c.width);
    }
}

// Each setting reaches the path at OK.
TEST_F(PlotDialogsTest, PathOkStoresEachSetting) {
    runOk("Make/O/N=(6,3) xyz");
    runOk("Make/O/N=(6,4) rgba");
    runOk("AppendToTrivex path=xyz,name=p");
    const struct {
        std::vector<vorn::DialogAnswer> answers;
        std::vector<std::string> expected;
    } cases[] = {
        {{answer({{P_ALPHA, "0.5"}})}, {"pathColorType,1}", "pathColor,0,0,0,0.5}"}},
        {{answer({{P_WIDTH, "3"}}, IDOK, {}, {{P_WIDTH_BOX, true}})},
         {"lineWidthType,1}", "lineWidth,3}"}},
        {{press(P_TABLE_RADIO), answer({}, IDOK, {{P_TABLE, 2}})},
         {"pathColorType,3}", "pathCTab,%34}"}},
        {{press(P_WAVE_RADIO), answer({}, IDOK, {{P_COLOR_WAVE, 0}})},
         {"pathColorType,2}", "pathColorWave,root:rgba}"}},
    };
    for (const auto& c : cases) {
        DialogSpy spy({P_TABLE});
        EXPECT_EQ(edit("p", c.answers), 0);
        expectPieces("p", spy, "Path Dialog", c.expected);
    }
}

// Choosing another colouring or line width and then cancelling, or a value
// that is refused, leaves the path as it was.
TEST_F(PlotDialogsTest, PathChangesOnlyAtAcceptedOk) {
    runOk("Make/O/N=(6,3) xyz");
    runOk("AppendToTrivex path=xyz,name=p");
    runOk("AppendToTrivex ribbon=xyz,name=r");
    const std::string before = objectLines("p");
    const vorn::DialogAnswer cancel = answer({}, IDCANCEL);
    const struct {
        const char* what;
        std::vector<vorn::DialogAnswer> answers;
    } cases[] = {
        {"wave colour", {press(P_WAVE_RADIO), cancel}},
        {"line width", {answer({{P_WIDTH, "5"}}, P_WIDTH_BOX, {}, {{P_WIDTH_BOX, true}}), cancel}},
        {"width GL refuses",
         {answer({{P_WIDTH, "1e-300"}}, IDOK, {}, {{P_WIDTH_BOX, true}}), cancel}},
        {"taken name", {press(P_TABLE_RADIO), answer({{P_NAME, "R"}}), cancel}},
        {"bad alpha",
         {answer({{P_ALPHA, "2"}, {P_WIDTH, "5"}}, IDOK, {}, {{P_WIDTH_BOX, true}}), cancel}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edit("p", c.answers), kEditCancelled) << c.what;
        EXPECT_EQ(vorn::seenDialogs().size(), c.answers.size()) << c.what;
        EXPECT_EQ(objectLines("p"), before) << c.what;
    }
}

}  // namespace
