// What a plot window does with the mouse and its menus, as Vorn users meet
// it: a right click opens the context menu (read here as it opens, then
// dismissed) after picking the object under the mouse, the context
// commands act on what was picked, the background colour is edited in the
// clear-colour dialog, and the plot window menu sends the procedure package's
// commands to Vorn.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

constexpr int kPlotWindowMenu = 107;
constexpr int kPlotsMenu = 117;
constexpr UINT kRemoveObject = 104, kEditPicked = 105, kBackground = 106;

class PickMenuTest : public TrivexTest {
protected:
    // The context menu of a right click at a client point of the window.
    std::vector<menuItem> rightClick(HWND w, int x, int y) {
        return menuOpenedBy([&] { SendMessageA(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y)); });
    }

    static const menuItem* find(const std::vector<menuItem>& items, const std::string& text) {
        for (const menuItem& item : items)
            if (item.text == text) return &item;
        return nullptr;
    }

    // A window "P" of two spheres: "a" at the origin, "b" at the origin too
    // when overlapping, else moved far to the right; drawn once.
    HWND sceneOfSpheres(bool overlapping, const std::string& name = "P") {
        runOk("NewTrivex/N=" + name);
        runOk("AppendToTrivex/D sphere={0.5,16,16},name=a");
        runOk("AppendToTrivex/D sphere={0.5,16,16},name=b");
        if (!overlapping)
            runOk("ModifyTrivex insertDisplayList=1, operation=translate, data={3,0,0}");
        runOk("ModifyTrivex/N=" + name + " skipHitTest=0");
        // The periodic steps draw the scene, as Vorn's users see it before
        // they click.
        pump(600);
        return windowNamed(name);
    }

    static POINT centreOf(HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        return {(r.right - r.left) / 2, (r.bottom - r.top) / 2};
    }

    // Opens the dialog of the object under a client point as a user does:
    // by a double click, or by "Edit Object Properties..." after a right
    // click.
    void editObjectAt(HWND w, POINT at, bool doubleClick) {
        if (doubleClick) {
            vorn::setClock(1000);
            for (int press = 0; press < 2; ++press) {
                SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
                SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
                vorn::advanceClock(1);
            }
        } else {
            ASSERT_TRUE(find(rightClick(w, at.x, at.y), "Edit Object Properties..."));
            SendMessageA(w, WM_COMMAND, kEditPicked, 0);
        }
    }

    std::string displayLines(HWND w) {
        std::string out;
        for (const std::string& line : lines(macroOf(w)))
            if (line.find("setDisplayList=") != std::string::npos) out += line + "\n";
        return out;
    }
};

TEST_F(PickMenuTest, WithoutHitTestingTheMenuOffersTheBackground) {
    runOk("NewTrivex/N=P");
    runOk("AppendToTrivex/D sphere={0.5,16,16},name=a");
    HWND w = windowNamed("P");
    const POINT c = centreOf(w);
    const std::vector<menuItem> items = rightClick(w, c.x, c.y);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].text, "Edit Background Color");
    EXPECT_EQ(items[0].id, kBackground);
    EXPECT_FALSE(find(items, "Remove Object"));
    EXPECT_FALSE(find(items, "Edit Object Properties..."));
    // The rest of the menu: the window's own commands.
    std::vector<std::string> texts;
    for (const menuItem& item : items) texts.push_back(item.text);
    const std::vector<std::string> expected = {"Edit Background Color",
                                               "-",
                                               "Show Lights Mode",
                                               "Recompile",
                                               "Stop Rotation",
                                               "Set Home Orientation",
                                               "Go to Home Orientation",
                                               "Copy Image to Clipboard",
                                               "Print Image",
                                               "Show Axis Cue",
                                               "-",
                                               "Show Info Window"};
    EXPECT_EQ(texts, expected);
}

// Picking: a single object under the mouse is offered for removal and
// editing; where two objects overlap, or nothing is, nothing is picked.
TEST_F(PickMenuTest, ARightClickPicksTheSingleObjectUnderTheMouse) {
    struct pickCase {
        bool overlapping;
        bool atCorner;
        bool picks;
    };
    int n = 0;
    for (const pickCase& c : {pickCase{false, false, true}, pickCase{true, false, false},
                              pickCase{false, true, false}}) {
        const std::string name = std::string("Pick") + static_cast<char>('A' + n++);
        HWND w = sceneOfSpheres(c.overlapping, name);
        ASSERT_TRUE(w);
        RECT r{};
        GetClientRect(w, &r);
        POINT at = centreOf(w);
        if (c.atCorner) at = {2, r.bottom - 3};
        const std::vector<menuItem> items = rightClick(w, at.x, at.y);
        ASSERT_FALSE(items.empty());
        const std::string where = c.overlapping ? "overlap" : c.atCorner ? "corner" : "single";
        if (c.picks) {
            EXPECT_EQ(items[0].text, "Remove Object") << where;
            EXPECT_EQ(items[1].text, "Edit Object Properties...") << where;
            EXPECT_FALSE(find(items, "Edit Background Color")) << where;
        } else {
            EXPECT_EQ(items[0].text, "Edit Background Color") << where;
            EXPECT_FALSE(find(items, "Remove Object")) << where;
        }
    }
}

// "Remove Object" takes the picked object out of the display list and
// leaves it in the scene.
TEST_F(PickMenuTest, RemoveObjectTakesThePickedObjectOffTheDisplay) {
    HWND w = sceneOfSpheres(false);
    const POINT c = centreOf(w);
    ASSERT_TRUE(find(rightClick(w, c.x, c.y), "Remove Object"));
    SendMessageA(w, WM_COMMAND, kRemoveObject, 0);
    const std::string shown = displayLines(w);
    EXPECT_EQ(shown.find("object=a"), std::string::npos) << shown;
    EXPECT_NE(shown.find("object=b"), std::string::npos) << shown;
    EXPECT_NE(lineStarting(macroOf(w), "\tAppendToTrivex sphere={0.5,16,16},name=a"), "");
    // The command again, with nothing picked any more, changes nothing.
    SendMessageA(w, WM_COMMAND, kRemoveObject, 0);
    EXPECT_EQ(displayLines(w), shown);
}

// Several hits are reported in the history when the window debugs.
TEST_F(PickMenuTest, OverlappingHitsAreReportedWhenDebugging) {
    HWND w = sceneOfSpheres(true);
    runOk("ModifyTrivex debug=1");
    vorn::clearHistory();
    const POINT c = centreOf(w);
    rightClick(w, c.x, c.y);
    const std::string h = vorn::history();
    EXPECT_NE(h.find("1 names for the hit\tz1="), std::string::npos) << h;
    EXPECT_NE(h.find("hit=0\r"), std::string::npos) << h;
    EXPECT_NE(h.find("hit=1\r"), std::string::npos) << h;
    // An empty spot: a numbered line of its own.
    vorn::clearHistory();
    RECT r{};
    GetClientRect(w, &r);
    rightClick(w, 2, r.bottom - 3);
    EXPECT_EQ(vorn::history().rfind("No hits ", 0), 0u) << vorn::history();
}

// An object removed from the scene after the right click that picked it is
// no longer acted on by the menu's commands, even when another object takes
// its memory.
TEST_F(PickMenuTest, ThePickedObjectIsForgottenWhenItLeavesTheScene) {
    HWND w = sceneOfSpheres(false);
    const POINT c = centreOf(w);
    ASSERT_TRUE(find(rightClick(w, c.x, c.y), "Remove Object"));
    runOk("RemoveFromTrivex object=a");
    runOk("AppendToTrivex/D sphere={0.5,16,16},name=c");
    const std::string shown = displayLines(w);
    SendMessageA(w, WM_COMMAND, kRemoveObject, 0);
    SendMessageA(w, WM_COMMAND, kRemoveObject + 1, 0);
    EXPECT_EQ(displayLines(w), shown);
}

// The plot window opens an object's dialog without the scene's names (the
// context command and a double click), so the sphere's dialog leaves the
// name alone: the object keeps its name and its display entry.
TEST_F(PickMenuTest, ObjectsEditedFromThePlotWindowKeepTheirNames) {
    int n = 0;
    for (const bool doubleClick : {false, true}) {
        const std::string name = std::string("Edit") + static_cast<char>('A' + n++);
        HWND w = sceneOfSpheres(false, name);
        ASSERT_TRUE(w);
        const std::string shown = displayNames();
        const POINT at = centreOf(w);
        vorn::scriptDialogAnswer(answer({{10, "a2"}, {11, "0.75"}}));
        editObjectAt(w, at, doubleClick);
        ASSERT_EQ(vorn::seenDialogs().size(), static_cast<size_t>(n)) << doubleClick;
        EXPECT_EQ(objectNames(), "a;b;") << doubleClick;
        EXPECT_EQ(displayNames(), shown) << doubleClick;
        // The dialog's other fields were taken.
        EXPECT_NE(lineStarting(macroOf(w), "\tAppendToTrivex sphere={0.75,16,16},name=a"), "")
            << macroOf(w);
    }
}

// A double click in a window whose scene holds text (a colour scale's tick
// labels) picks the object and opens its dialog: the pick pass draws the
// text without playing the glyphs' lists, which Mesa hangs on in GL's
// selection mode.
TEST_F(PickMenuTest, ADoubleClickPicksInAWindowWithText) {
    HWND w = sceneOfSpheres(false, "Texted");
    ASSERT_TRUE(w);
    runOk("AppendToTrivex/D colorScale=cs");
    pump(600);
    vorn::scriptDialogAnswer(answer({}, IDCANCEL));
    editObjectAt(w, centreOf(w), true);
    ASSERT_EQ(vorn::seenDialogs().size(), 1u);
    EXPECT_TRUE(vorn::seenDialogs()[0].scripted);
}

// An object confirmed in its dialog from the plot window ("Edit Object
// Properties..." after a right click, or a double click) is drawn changed
// at once: the window shows the picture of every object drawn directly,
// not the object's old list. Cancelled, the picture stays.
TEST_F(PickMenuTest, AnObjectEditedFromThePlotWindowIsDrawnChangedAtOnce) {
    const struct {
        bool doubleClick;
        int button;
    } cases[] = {{false, IDOK}, {true, IDOK}, {false, IDCANCEL}, {true, IDCANCEL}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.doubleClick ? "double click" : "context menu") +
                     (c.button == IDOK ? ", OK" : ", Cancel"));
        const std::string name = std::string("Drawn") + static_cast<char>('A' + n++);
        HWND w = sceneOfSpheres(false, name);
        ASSERT_TRUE(w);
        // A lit scene of several objects: the light, a red box behind the
        // spheres, and sphere a in a colour of its own set.
        runOk("AppendToTrivex/D light=Directional,name=sun");
        runOk("AppendToTrivex attribute=color={0.2,0.4,1,1},name=sky");
        runOk("ModifyTrivex applyAttribute=sky, object=a");
        runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=red");
        runOk("AppendToTrivex/D box={3,3,0.2},name=wall");
        runOk("ModifyTrivex EULER={-60,20,-30}");
        pump(600);
        int width = 0, height = 0;
        const std::vector<unsigned char> before = windowFrame(width, height);
        ASSERT_GT(width, 0);
        const POINT at = centreOf(w);
        // Sphere a grows and gets more stacks.
        vorn::scriptDialogAnswer(answer({{11, "0.9"}, {15, "40"}}, c.button));
        editObjectAt(w, at, c.doubleClick);
        ASSERT_EQ(vorn::seenDialogs().size(), 1u);
        vorn::clearDialogScript();
        const std::vector<unsigned char> edited = windowFrame(width, height);
        // Every object drawn directly, from what it holds now.
        runOk("ModifyTrivex listMode=0");
        const std::vector<unsigned char> direct = windowFrame(width, height);
        EXPECT_EQ(differingBytes(edited, direct), 0u);
        if (c.button == IDOK) {
            EXPECT_GT(differingBytes(before, direct), 1000u);
        } else {
            EXPECT_EQ(differingBytes(before, direct), 0u);
        }
        closeWindow(w, 1);
    }
}

TEST_F(PickMenuTest, StopRotationIsGreyedWhileTheSceneIsStill) {
    runOk("NewTrivex/N=P");
    HWND w = windowNamed("P");
    const menuItem* stop = nullptr;
    std::vector<menuItem> items = rightClick(w, 10, 10);
    ASSERT_TRUE(stop = find(items, "Stop Rotation"));
    EXPECT_TRUE(stop->grayed);
    runOk("ModifyTrivex idleEventRotation={1,1}");
    items = rightClick(w, 10, 10);
    ASSERT_TRUE(stop = find(items, "Stop Rotation"));
    EXPECT_FALSE(stop->grayed);
}

// "Edit Background Color" opens the first clearColor entry's dialog, or the
// clearColor dialog of a new entry when there is none; Cancel leaves the
// display list as it was.
TEST_F(PickMenuTest, BackgroundColourIsEditedInTheClearColourDialog) {
    runOk("NewTrivex/N=P");
    runOk("AppendToTrivex/D sphere={0.5,16,16},name=a");
    HWND w = windowNamed("P");
    auto colour = [](const char* red, int button) {
        vorn::DialogAnswer a;
        a.texts = {{10, red}, {11, "0"}, {12, "0"}};
        a.button = button;
        return a;
    };
    // No entry yet: Cancel adds none.
    vorn::scriptDialogAnswer(colour("1", IDCANCEL));
    SendMessageA(w, WM_COMMAND, kBackground, 0);
    EXPECT_EQ(macroOf(w).find("clearColor"), std::string::npos) << macroOf(w);
    // OK makes the entry.
    vorn::scriptDialogAnswer(colour("1", IDOK));
    SendMessageA(w, WM_COMMAND, kBackground, 0);
    EXPECT_NE(macroOf(w).find("operation=clearColor, data={1,0,0,0}"), std::string::npos)
        << macroOf(w);
    // Later edits change that entry, and a cancelled one leaves it.
    vorn::scriptDialogAnswer(colour("0.5", IDOK));
    SendMessageA(w, WM_COMMAND, kBackground, 0);
    vorn::scriptDialogAnswer(colour("0.25", IDCANCEL));
    SendMessageA(w, WM_COMMAND, kBackground, 0);
    const std::string macro = macroOf(w);
    EXPECT_NE(macro.find("operation=clearColor, data={0.5,0,0,0}"), std::string::npos) << macro;
    EXPECT_EQ(macro.find("operation=clearColor"), macro.rfind("operation=clearColor")) << macro;
    EXPECT_EQ(vorn::colorMenuPopups().size(), 0u);
    const auto seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 4u);
    for (const auto& d : seen) EXPECT_TRUE(d.scripted) << d.title;
}

// ---- the plot window menu --------------------------------------------------

class PlotMenuTest : public PickMenuTest {
protected:
    std::vector<std::string> commandsOfItem(int item) {
        runOk("NewTrivex/N=P");
        vorn::clearCommandLog();
        EXPECT_TRUE(vorn::chooseModuleMenuItem(*module, kPlotWindowMenu, item)) << item;
        std::vector<std::string> out;
        for (const vorn::CommandLine& c : vorn::commandLog()) out.push_back(c.text);
        closeWindow(windowNamed("P"), 1);
        return out;
    }
    void useHostVersion(uint16_t major, uint16_t minor) {
        module.reset();
        ASSERT_TRUE(vorn::setHostVersion(major, minor, 0));
        module = loadModule(pluginPath("trivex.zul"));
        ASSERT_TRUE(module && module->started());
    }
};

const char kInclude[] = "Execute/P \"INSERTINCLUDE <All Trivex Procedures>\"";
const char kCompile[] = "Execute/P \"COMPILEPROCEDURES \"";

// Without the procedure package Vorn is first asked to bring it in; the
// panel's procedure then runs in the form of the Vorn version.
TEST_F(PlotMenuTest, PanelItemsSendTheProcedurePackagesCommands) {
    struct panelCase {
        uint16_t major, minor;
        int item;
        const char* command;  // null: the item only brings the package in
    };
    const panelCase cases[] = {
        {6, 2, 8, "Execute/P \"QVTP#QV_initTrivexBoxLimitsPanel()\""},
        {6, 0, 8, "Execute/P \"QV_initTrivexBoxLimitsPanel()\""},
        {6, 1, 11, "Execute/P \"QVTP#ShowTrivexOrthoZoomPanel(0)\""},
        {6, 0, 11, nullptr},
        {6, 0, 16, "Execute/P \"QV_addTrivexBottomImage()\""},
        {6, 2, 16, "Execute/P \"QVTP#QVTrivexImagePanel()\""},
        {6, 0, 17, nullptr},
        {6, 2, 20, "Execute/P \"QVTP#QV_TrivexExportPanel()\""},
    };
    for (const panelCase& c : cases) {
        useHostVersion(c.major, c.minor);
        std::vector<std::string> expected = {kInclude, kCompile};
        if (c.command) expected.push_back(c.command);
        EXPECT_EQ(commandsOfItem(c.item), expected) << c.major << "." << c.minor << " " << c.item;
    }
}

// With the package's version function known, only the panel's command goes.
TEST_F(PlotMenuTest, AKnownPackageIsNotIncludedAgain) {
    vorn::setProcedureText("QVTP", "Function QV_TrivexProcVersion()\r\treturn 2\rEnd\r");
    EXPECT_EQ(commandsOfItem(9),
              std::vector<std::string>{"Execute/P \"QVTP#QVTrivexBoxAxesPanel()\""});
}

// Vorn runs the queued procedure once the menu choice is done: a package
// that has the panel shows it.
TEST_F(PlotMenuTest, AKnownPanelProcedureRunsAfterTheChoice) {
    vorn::setProcedureText("QVTP", "Function QV_TrivexProcVersion()\r\treturn 2\rEnd\r");
    vorn::setProcedureText(
        "QV_TrivexExportPanel",
        "Macro QV_TrivexExportPanel()\r\tVariable/G exportPanelShown = 1\rEnd\r");
    EXPECT_EQ(commandsOfItem(20),
              std::vector<std::string>{"Execute/P \"QVTP#QV_TrivexExportPanel()\""});
    EXPECT_EQ(numVar("exportPanelShown"), 1);
}

// Without the procedure package every panel item says in the history that
// the package cannot be brought in and that its procedure is not there.
TEST_F(PlotMenuTest, WithoutThePackageEachPanelItemSaysWhatIsMissing) {
    const struct {
        int item;
        const char* procedure;
    } cases[] = {
        {8, "QVTP#QV_initTrivexBoxLimitsPanel"}, {9, "QVTP#QVTrivexBoxAxesPanel"},
        {10, "QVTP#QVInitTrivexRotation"},       {11, "QVTP#ShowTrivexOrthoZoomPanel"},
        {13, "QVTP#QVTrivexAnnotationPanel"},    {14, "QVTP#QVTrivexContourPanel"},
        {15, "QVTP#QV_initTrivexSlicer"},        {16, "QVTP#QVTrivexImagePanel"},
        {17, "QVTP#AddBlendingToTrivex"},        {19, "QVTP#trivexMovieSetup"},
        {20, "QVTP#QV_TrivexExportPanel"},
    };
    const std::string missingPackage =
        "  The procedure file \"All Trivex Procedures\" is not available: it cannot be "
        "included.\r";
    for (const auto& c : cases) {
        runOk("NewTrivex/N=P");
        vorn::clearHistory();
        EXPECT_TRUE(vorn::chooseModuleMenuItem(*module, kPlotWindowMenu, c.item)) << c.item;
        const std::string expected = missingPackage + "  Error in \"" + c.procedure + "(" +
                                     (c.item == 11 ? "0" : "") + ")\": " + c.procedure +
                                     " is not available: no function or procedure has that name.\r";
        EXPECT_EQ(vorn::history(), expected) << c.item;
        closeWindow(windowNamed("P"), 1);
    }
}

TEST_F(PlotMenuTest, HelpAndUserItems) {
    EXPECT_EQ(commandsOfItem(23), std::vector<std::string>{"DisplayHelpTopic \"Visualization\""});
    EXPECT_EQ(commandsOfItem(24),
              std::vector<std::string>{"DisplayHelpTopic \"Trivex Reference\""});
    // Item 25 is the first user item: without one it does nothing.
    runOk("NewTrivex/N=P");
    vorn::clearCommandLog();
    module->sendMessage(
        MSG_MENU_ITEM,
        {static_cast<uintptr_t>(vorn::installedMenuId(*module, kPlotWindowMenu)), 25});
    EXPECT_TRUE(vorn::commandLog().empty());
    closeWindow(windowNamed("P"), 1);
    runOk("TrivexMenu APPENDITEM={mine,\"Mine\",\"Variable/G mineRan=1\"}");
    EXPECT_EQ(commandsOfItem(25), std::vector<std::string>{"Variable/G mineRan=1"});
}

// The stand-in has no help files: each help item says so in the history,
// with the topic the item asked for.
TEST_F(PlotMenuTest, HelpItemsSayThatHelpIsNotAvailable) {
    auto unavailable = [](const char* topic) {
        return std::string("  Help is not available here: the help topic \"") + topic +
               "\" cannot be shown.\r";
    };
    runOk("NewTrivex/N=P");
    const struct {
        int menu, item;
        const char* topic;
    } cases[] = {{kPlotWindowMenu, 23, "Visualization"},
                 {kPlotWindowMenu, 24, "Trivex Reference"},
                 {kPlotsMenu, 9, "Visualization"}};
    for (const auto& c : cases) {
        vorn::clearHistory();
        EXPECT_TRUE(vorn::chooseModuleMenuItem(*module, c.menu, c.item)) << c.item;
        EXPECT_EQ(vorn::history(), unavailable(c.topic)) << c.menu << " " << c.item;
    }
}

// Append IsoSurface... offers the middle of the chosen volume's values and
// a constant colour (the colour tables and waves are not offered for an
// isosurface); confirmed as offered, the surface is drawn.
TEST_F(PlotMenuTest, ANewIsosurfaceIsOfferedWhatDrawsIt) {
    runOk("Make/O/N=(8,8,8) volume = (p-3.5)*(p-3.5) + (q-3.5)*(q-3.5) + (r-3.5)*(r-3.5)");
    runOk("NewTrivex/N=P");
    vorn::scriptDialogAnswer(answer({}, IDOK));
    EXPECT_TRUE(vorn::chooseModuleMenuItem(*module, kPlotWindowMenu, 5));
    ASSERT_EQ(vorn::seenDialogs().size(), 1u);
    EXPECT_EQ(vorn::seenDialogs()[0].title, "Iso-Surface");
    runOk("GetTrivex objectList");
    const std::string list = strVar("S_trivexObjectList");
    EXPECT_NE(list.find("isoValue,18.75}"), std::string::npos) << list;
    EXPECT_NE(list.find("surfaceColorType,1}"), std::string::npos) << list;
    // The fill's constant colours (red in front, blue behind) in the
    // window's picture.
    pump(600);
    int width = 0, height = 0;
    const std::vector<unsigned char> rgb = windowFrame(width, height);
    int filled = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const bool red = rgb[i] > 200 && rgb[i + 1] < 60 && rgb[i + 2] < 60;
        const bool blue = rgb[i + 2] > 200 && rgb[i] < 60 && rgb[i + 1] < 60;
        filled += red || blue;
    }
    EXPECT_GT(filled, width * height / 20) << width << "x" << height;
}

// Items 1 to 6 append a new object only when the user confirms its dialog;
// without one nothing joins the scene.
TEST_F(PlotMenuTest, NewObjectItemsNeedTheUsersConfirmation) {
    // The items are enabled for the waves of their kinds.
    runOk("Make/N=(4,3) triplet");
    runOk("Make/N=(3,3,3) volume");
    runOk("NewTrivex/N=P");
    for (int item = 1; item <= 6; ++item)
        EXPECT_TRUE(vorn::chooseModuleMenuItem(*module, kPlotWindowMenu, item)) << item;
    EXPECT_EQ(displayLines(windowNamed("P")), "");
}

}  // namespace
