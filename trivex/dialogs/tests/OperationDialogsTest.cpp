// The display list's operation dialogs opened as a user opens them
// (ModifyTrivex edit={displayItem,NAME}), answered from the dialog script
// and read back through GetTrivex displayList.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

vorn::DialogAnswer answer(int button, std::vector<std::pair<int, std::string>> texts = {},
                          std::vector<std::pair<int, int>> choices = {},
                          std::vector<std::pair<int, bool>> checks = {}) {
    vorn::DialogAnswer a;
    a.button = button;
    a.texts = std::move(texts);
    a.choices = std::move(choices);
    a.checks = std::move(checks);
    return a;
}

class OperationDialogsTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
    }

    // Edits entry "op" with the answers; the edit's code.
    int edit(const std::vector<vorn::DialogAnswer>& answers) {
        vorn::clearDialogScript();
        for (const vorn::DialogAnswer& a : answers) vorn::scriptDialogAnswer(a);
        return run("ModifyTrivex edit={displayItem,op}");
    }

    std::string displayList() {
        runOk("GetTrivex displayList");
        return strVar("S_DisplayList");
    }
};

// Each row: the operation and its data, the answers given to its dialog in
// turn, the dialog's title and the entry's data afterwards.
struct operationCase {
    const char* what;
    const char* operation;
    const char* data;
    std::vector<vorn::DialogAnswer> answers;
    const char* title;
    const char* expected;
};

TEST_F(OperationDialogsTest, DialogsShowEditAndStoreOnlyAcceptedValues) {
    const operationCase cases[] = {
        {"ortho, +1 pressed twice",
         "ortho",
         "{-2,2,-2,2,-2,2}",
         {answer(20), answer(20), answer(1)},
         "Ortho",
         "{0,4,0,4,0,4}"},
        {"frustum, -1 pressed, then Cancel",
         "frustum",
         "{-1,1,-1,1,10,20}",
         {answer(21), answer(2)},
         "Frustum",
         "{-1,1,-1,1,10,20}"},
        {"clear, OK without changes keeps both bits",
         "clear",
         "16640",
         {answer(1)},
         "Clear",
         "data=16640"},
        {"clear, colour bit unchecked",
         "clear",
         "16640",
         {answer(1, {}, {}, {{11, false}})},
         "Clear",
         "data=256"},
        {"translate",
         "translate",
         "{1,-2.5,3}",
         {answer(1, {{10, "5"}})},
         "Translate",
         "{5,-2.5,3}"},
        {"translate, an illegal name keeps it open, Cancel stores nothing",
         "translate",
         "{1,-2.5,3}",
         {answer(1, {{10, "5"}, {13, "1bad"}}), answer(2)},
         "Translate",
         "{1,-2.5,3}"},
        {"rotate, the angle first",
         "rotate",
         "{30,0,0,1}",
         {answer(1, {{14, "45"}, {10, "1"}})},
         "Rotate",
         "{45,1,0,1}"},
        {"scale", "scale", "{1,1,1}", {answer(1, {{12, "2"}})}, "Scale", "{1,1,2}"},
        {"look at",
         "lookAt",
         "{0,0,5,0,0,0,0,1,0}",
         {answer(1, {{18, "0"}, {19, "1"}})},
         "LookAt",
         "{0,0,5,0,0,0,0,0,1}"},
        {"perspective",
         "perspective",
         "{45,1,10,20}",
         {answer(1, {{11, "30"}})},
         "Perspective",
         "{30,1,10,20}"},
        {"viewport",
         "viewPort",
         "{0,0,2,2}",
         {answer(1, {{13, "640"}, {14, "480"}})},
         "ViewPort",
         "{0,0,640,480}"},
        {"matrix mode",
         "matrixMode",
         "5888",
         {answer(1, {}, {{11, 1}})},
         "Martix Mode",
         "data=5889"},
        {"colour material",
         "colorMaterial",
         "{1032,5634}",
         {answer(1, {}, {{10, 0}})},
         "Color Material",
         "{1029,5634}"},
        {"front face", "FrontFace", "2304", {answer(1, {}, {{11, 1}})}, "Front Face", "data=2305"},
        {"hint", "Hint", "{3156,4353}", {answer(1, {}, {{11, 2}})}, "Hint", "{3156,4354}"},
        {"light model ambient, components held in 0..1",
         "LightModel",
         "{2899,0.1,0.2,0.3,1}",
         {answer(1, {{20, "1.7"}, {21, "-0.5"}})},
         "Light Model",
         "{2899,1,0,0.3,1}"},
        // GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR.
        {"light model of a parameter the dialog does not show becomes two sides",
         "LightModel",
         "{33272,33274,0,0,0}",
         {answer(1, {}, {}, {{31, true}})},
         "Light Model",
         "{2898,1,0,0,0}"},
        {"shading model, OK keeps flat",
         "ShadingModel",
         "7424",
         {answer(1)},
         "Shade Model",
         "data=7424"},
        {"shading model, smooth chosen",
         "ShadingModel",
         "7424",
         {answer(1, {}, {}, {{11, false}, {12, true}})},
         "Shade Model",
         "data=7425"},
        {"clip plane keeps its index",
         "ClipPlane",
         "{3,1,0,0,0}",
         {answer(1, {{13, "2"}})},
         "Clip Plane",
         "{3,1,0,0,2}"},
        {"clear colour",
         "clearColor",
         "{0,0,0,0}",
         {answer(1, {{10, "0.5"}, {13, "1"}})},
         "Color",
         "{0.5,0,0,1}"},
    };
    for (const operationCase& c : cases) {
        SCOPED_TRACE(c.what);
        runOk("RemoveFromTrivex displayItemNumber=-1");
        runOk(std::string("ModifyTrivex setDisplayList=0, opName=op, operation=") + c.operation +
              ", data=" + c.data);
        const std::string before = displayList();
        // Accepted or cancelled, the edit ends with 0; a cancel leaves the
        // list as it was, to the last digit.
        EXPECT_EQ(edit(c.answers), 0);
        const auto seen = vorn::seenDialogs();
        ASSERT_EQ(seen.size(), c.answers.size());
        EXPECT_EQ(seen.front().title, c.title);
        const std::string list = displayList();
        EXPECT_NE(list.find(std::string("opName=op, operation=") + c.operation), std::string::npos)
            << list;
        EXPECT_NE(list.find(c.expected), std::string::npos) << list;
        if (c.answers.back().button == IDCANCEL) {
            EXPECT_EQ(list, before);
        }
    }
}

// Every entry of the enable and push-attribute pop-ups names a constant of
// its own.
TEST_F(OperationDialogsTest, EveryPopupEntryStoresItsConstant) {
    const struct {
        const char* operation;
        int entries;
    } popups[] = {{"enable", 56}, {"pushAttribute", 20}};
    for (const auto& p : popups) {
        SCOPED_TRACE(p.operation);
        std::set<std::string> stored;
        for (int entry = 0; entry < p.entries; ++entry) {
            runOk("RemoveFromTrivex displayItemNumber=-1");
            runOk(std::string("ModifyTrivex setDisplayList=0, opName=op, operation=") +
                  p.operation + ", data=1");
            ASSERT_EQ(edit({answer(1, {}, {{11, entry}})}), 0) << entry;
            const std::string list = displayList();
            stored.insert(list.substr(list.find("data=")));
        }
        EXPECT_EQ(stored.size(), static_cast<size_t>(p.entries));
        EXPECT_EQ(stored.count("data=1"), 0u);
    }
}

// Numbers that ModifyTrivex passes over for the entry (GL would refuse them
// at every draw) keep the viewport, frustum and ortho dialogs open with
// the first such field selected; Cancel then leaves the entry as it was.
// The ends of the ranges are taken.
TEST_F(OperationDialogsTest, NumbersTheCommandPassesOverKeepTheDialogOpen) {
    const struct {
        const char* operation;
        const char* data;
        Texts typed;
        int flagged;           // the field selected, 0 when the numbers are taken
        const char* expected;  // the entry's data afterwards
    } cases[] = {
        {"viewPort", "{0,0,200,150}", {{13, "-1"}}, 13, "{0,0,200,150}"},
        {"viewPort", "{0,0,200,150}", {{14, "-0.5"}, {13, "-3"}}, 13, "{0,0,200,150}"},
        {"viewPort", "{0,0,200,150}", {{13, "0"}, {14, "0"}}, 0, "{0,0,0,0}"},
        {"frustum", "{-1,1,-1,1,1,30}", {{15, "0"}}, 15, "{-1,1,-1,1,1,30}"},
        {"frustum", "{-1,1,-1,1,1,30}", {{16, "-2"}}, 16, "{-1,1,-1,1,1,30}"},
        {"frustum", "{-1,1,-1,1,1,30}", {{12, "-1"}}, 12, "{-1,1,-1,1,1,30}"},
        {"frustum", "{-1,1,-1,1,1,30}", {{15, "0.5"}}, 0, "{-1,1,-1,1,0.5,30}"},
        {"ortho", "{-2,2,-2,2,-2,2}", {{14, "-2"}}, 14, "{-2,2,-2,2,-2,2}"},
        {"ortho", "{-2,2,-2,2,-2,2}", {{15, "2"}}, 16, "{-2,2,-2,2,-2,2}"},
        // An ortho box may reach behind the eye.
        {"ortho", "{-2,2,-2,2,-2,2}", {{15, "-5"}, {16, "-1"}}, 0, "{-2,2,-2,2,-5,-1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.typed.front().second);
        runOk("RemoveFromTrivex displayItemNumber=-1");
        runOk(std::string("ModifyTrivex setDisplayList=0, opName=op, operation=") + c.operation +
              ", data=" + c.data);
        const std::string before = displayList();
        DialogSpy spy;
        std::vector<vorn::DialogAnswer> answers = {answer(IDOK, c.typed)};
        if (c.flagged) answers.push_back(answer(IDCANCEL));
        EXPECT_EQ(edit(answers), 0);
        ASSERT_EQ(vorn::seenDialogs().size(), answers.size());
        const std::string list = displayList();
        EXPECT_NE(list.find(std::string("opName=op, operation=") + c.operation), std::string::npos)
            << list;
        EXPECT_NE(list.find(c.expected), std::string::npos) << list;
        if (c.flagged) {
            EXPECT_EQ(list, before);
            EXPECT_EQ(spy.focus(vorn::seenDialogs().front().title), c.flagged);
        }
    }
}

// A matrix operation chooses among the matrix objects of the scene whose
// display list holds it.
TEST_F(OperationDialogsTest, MatrixOperationOffersTheScenesMatrices) {
    runOk("Make/O/N=(4,4) rotation4x4 = p == q");
    for (const char* name : {"first", "second", "third"})
        runOk(std::string("AppendToTrivex matrix4x4=rotation4x4,name=") + name);
    runOk("ModifyTrivex setDisplayList=0, opName=op, operation=loadMatrix,data=second");

    // OK without changes keeps the second; choosing the third takes it.
    EXPECT_EQ(edit({answer(1)}), 0);
    EXPECT_NE(displayList().find("operation=loadMatrix,data=second"), std::string::npos);
    EXPECT_EQ(edit({answer(1, {}, {{11, 2}})}), 0);
    EXPECT_NE(displayList().find("operation=loadMatrix,data=third"), std::string::npos);
    const auto seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().title, "Matrix Operation");
}

}  // namespace

namespace {

// The colour swatch pops Vorn's colour menu up starting from the dialog's
// colour; a chosen colour reaches the fields, a menu that cannot be made or
// no choice changes nothing, and no menu is left behind.
TEST_F(OperationDialogsTest, ColourSwatchChoosesFromVornsColourMenu) {
    constexpr int kSwatch = 15;
    uint16_t red[3];
    ASSERT_TRUE(vorn::colorMenuItemColor(2, red));
    ASSERT_EQ(red[0], 65535);
    ASSERT_EQ(red[1] + red[2], 0);
    struct swatchCase {
        const char* what;
        int choice;
        bool menuFails;
        const char* expected;
    };
    const swatchCase cases[] = {
        {"red chosen", 2, false, "{1,0,0,0.75}"},
        {"nothing chosen", 0, false, "{0,0.5,1,0.75}"},
        {"no menu", 2, true, "{0,0.5,1,0.75}"},
    };
    for (const swatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        runOk("RemoveFromTrivex displayItemNumber=-1");
        runOk(
            "ModifyTrivex setDisplayList=0, opName=op, operation=clearColor, "
            "data={0,0.5,1,0.75}");
        const size_t before = vorn::colorMenuPopups().size();
        if (c.menuFails) vorn::failNextColorMenu();
        vorn::scriptColorMenuChoice(c.choice);
        EXPECT_EQ(edit({answer(kSwatch), answer(IDOK)}), 0);
        EXPECT_NE(displayList().find(c.expected), std::string::npos) << displayList();
        EXPECT_EQ(vorn::liveColorMenus(), 0);
        if (c.menuFails) continue;
        ASSERT_EQ(vorn::colorMenuPopups().size(), before + 1);
        const vorn::ColorMenuPopup& p = vorn::colorMenuPopups().back();
        EXPECT_EQ(p.menuId, 1300);
        EXPECT_EQ(p.word164, 0);
        EXPECT_TRUE(p.paletteLoaded);
        EXPECT_EQ(p.start[0], 0);
        EXPECT_EQ(p.start[1], 32767);
        EXPECT_EQ(p.start[2], 65535);
    }
}

}  // namespace
