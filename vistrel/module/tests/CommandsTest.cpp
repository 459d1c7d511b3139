// ModifyBrowser's keywords, commands run on the selection, the context
// menu, name editing, drops and deletion, through the real vistrel.zul.
#include "ObjectListFixture.h"

#include "vorn/Data.h"
#include "vorn/LanguageErrors.h"
#include "vorn/PopupMenus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vistreltest {
namespace {

constexpr int kErrBadCommand = 10013;
constexpr int kErrOutOfRange = 3;

class CommandsTest : public ObjectListTest {
protected:
    // Nothing selected: a click selects one row, a Ctrl-click unselects it.
    void deselectAll() {
        ObjectListTest::click(0);
        HeldKeys ctrl{VK_CONTROL};
        ObjectListTest::click(0);
    }
    std::vector<vorn::test::menuItem> rightClick(const std::string& name) {
        const POINT p = onText(rowOf(name));
        return vorn::test::menuOpenedBy(
            [&] { SendMessageA(tree(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y)); });
    }
    void contextCommand(const std::string& name, UINT id) {
        rightClick(name);
        SendMessageA(tree(), WM_COMMAND, id, 0);
    }
    static std::vector<std::string> texts(const std::vector<vorn::test::menuItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.text + (i.grayed ? " (grayed)" : ""));
        return out;
    }
};

TEST_F(CommandsTest, ModifyBrowserStoresChecksAndRefusesItsKeywords) {
    makeWave("a", {1});
    makeWave("b", {2});
    openBrowser();
    ASSERT_EQ(modify("COMMAND1=\"Display %s\", EXECUTEMODE=2"), 0);
    select({"root:a"});
    ASSERT_EQ(modify("EXECUTECMD"), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"Display root:a"});

    const struct {
        const char* keywords;
        int err;
        const char* history;
    } cases[] = {
        {"COMMAND1=\"Display \\\"%s\"", kErrBadCommand,
         "Bad Vistrel command.  Command string should not include '\"'.\r"},
        {"COMMAND2=\"printf(%s)\"", kErrBadCommand, ""},
        {"SORT=3", kErrOutOfRange, ""},
        {"SORT=-1", kErrOutOfRange, ""},
        {"ASPECTRATIO=2", kErrOutOfRange, ""},
    };
    for (const auto& c : cases) {
        vorn::clearHistory();
        EXPECT_EQ(modify(c.keywords), c.err) << c.keywords;
        EXPECT_EQ(vorn::history(), c.history) << c.keywords;
    }
    // The refused texts left the stored command as it was; a mode below 1
    // runs nothing.
    vorn::clearCommandLog();
    ASSERT_EQ(modify("EXECUTECMD"), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"Display root:a"});
    vorn::clearCommandLog();
    ASSERT_EQ(modify("EXECUTEMODE=-5, EXECUTECMD"), 0);
    EXPECT_TRUE(sent().empty());

    vorn::clearHistory();
    ASSERT_EQ(modify("HELP"), 0);
    const std::string h = vorn::history();
    EXPECT_EQ(std::count(h.begin(), h.end(), '\r'), 54);
    EXPECT_EQ(h.rfind("COMMAND1\r", 0), 0u);
    EXPECT_EQ(h.substr(h.size() - 11), "SELECTLIST\r");

    // CLOSE ends the command: the keyword after it is not read.
    ASSERT_EQ(modify("CLOSE, SHOWWAVES=0"), 0);
    EXPECT_FALSE(browser());
    ASSERT_TRUE(openFromMenu());
    EXPECT_EQ(IsDlgButtonChecked(browser(), 11), BST_CHECKED);
}

TEST_F(CommandsTest, AnExitCommandRunsOncePerCloseAlsoWhenItClosesTheBrowser) {
    // The exit command counts its runs, then closes the browser or runs
    // itself again from inside; the keywords after an exit command that
    // closed the browser are not read.
    const struct {
        const char* inside;
        const char* keywords;
        bool stillOpen;
    } cases[] = {
        {"ModifyBrowser CLOSE", "CLOSE", false},
        {"ModifyBrowser EXECUTEEXITCMD", "CLOSE", false},
        {"ModifyBrowser EXECUTEEXITCMD", "EXECUTEEXITCMD", true},
        {"ModifyBrowser CLOSE", "EXECUTEEXITCMD, SHOWWAVES=0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.inside) + " from " + c.keywords);
        runOk("Variable/G exits = 0");
        openBrowser();
        ASSERT_EQ(modify(std::string("EXITCOMMAND=\"exits = exits + 1; ") + c.inside + "\""), 0);
        vorn::clearHistory();
        EXPECT_EQ(modify(c.keywords), 0);
        EXPECT_EQ(numVar("exits"), 1) << vorn::history();
        EXPECT_EQ(browser() != nullptr, c.stillOpen);
        if (c.stillOpen) {
            // Its close runs the command once more.
            ASSERT_EQ(modify("CLOSE"), 0);
            EXPECT_EQ(numVar("exits"), 2);
            EXPECT_FALSE(browser());
        }
        // The next browser knows no exit command, and SHOWWAVES after the
        // closing did nothing.
        runOk("exits = 0");
        ASSERT_TRUE(openFromMenu());
        EXPECT_EQ(IsDlgButtonChecked(browser(), 11), BST_CHECKED);
        ASSERT_EQ(modify("CLOSE"), 0);
        EXPECT_EQ(numVar("exits"), 0);
    }
}

TEST_F(CommandsTest, ANumberWhereATextIsExpectedGetsTheStringReadersOwnError) {
    makeWave("w", {1});
    openBrowser();
    const struct {
        const char* command;
        int err;
    } cases[] = {
        {"CreateBrowser COMMAND1=123", vorn::lang::ERR_EXPECTED_STRING},
        {"CreateBrowser PROMPT=7", vorn::lang::ERR_EXPECTED_STRING},
        {"ModifyBrowser FIND=5", vorn::lang::ERR_EXPECTED_STRING},
        {"ModifyBrowser SETDATAFOLDER=123", vorn::lang::ERR_EXPECTED_STRING},
        {"ModifyBrowser EXITCOMMAND=2", vorn::lang::ERR_EXPECTED_STRING},
        {"ModifyBrowser APPENDUSERBUTTON={\"seven\",123}", vorn::lang::ERR_EXPECTED_STRING},
        // A name that holds no text: the module's own "Bad string".
        {"ModifyBrowser FIND=w", 10002},
        {"ModifyBrowser APPENDUSERBUTTON={\"seven\",w}", 10002},
    };
    for (const auto& c : cases) {
        const int err = run(c.command);
        EXPECT_EQ(err, c.err) << c.command << ": " << vorn::commandErrorText(err);
    }
    // Nothing of them was kept: no button, the browser as it was.
    EXPECT_FALSE(IsWindowVisible(item(42)));
    ASSERT_TRUE(browser());
}

TEST_F(CommandsTest, SelectListTakesOnlyItemsEndedBySemicolons) {
    makeWave("a", {1});
    makeWave("b", {2});
    openBrowser();
    ASSERT_EQ(modify("SELECTLIST=\"root:a;root:b\""), 0);
    EXPECT_EQ(selection(0), "root:a");
    EXPECT_EQ(selection(1), "");
    ASSERT_EQ(modify("SELECTLIST=\"root:a;root:b;\""), 0);
    EXPECT_EQ(selection(1), "root:b");
}

// Each path is walked as the rows stand: its components matched level by
// level against the names in any case and without quotes; a folder entered
// only when it has rows; a level without the name going on among the
// siblings after its folder.
TEST_F(CommandsTest, SelectListFindsEachPathAsTheRowsStand) {
    makeWave("a", {1});
    namespace data = vorn::data;
    data::Folder *f = nullptr, *g = nullptr, *empty = nullptr, *dup = nullptr;
    ASSERT_EQ(data::createFolder(data::root(), "F", &f), 0);
    ASSERT_EQ(data::createFolder(*f, "G", &g), 0);
    ASSERT_EQ(data::createFolder(*f, "H", nullptr), 0);
    ASSERT_EQ(data::createFolder(data::root(), "empty", &empty), 0);
    // A folder and a wave of one name: the folder has the rows.
    ASSERT_EQ(data::createFolder(data::root(), "dup", &dup), 0);
    for (auto [folder, name] : {std::pair{f, "Wave0"},
                                {f, "x"},
                                {g, "w"},
                                {&data::root(), "empty2"},
                                {&data::root(), "DUP"},
                                {dup, "y"}})
        ASSERT_EQ(data::createWave(*folder, name, 4, {1, 0, 0, 0}, false, nullptr), 0) << name;
    openBrowser();
    modify("EXPANDALL");
    const std::vector<std::string> shown = rows();
    const auto before = [&](const std::string& first, const std::string& second) {
        return rowOf(first) < rowOf(second);
    };
    const struct {
        const char* list;
        std::vector<std::string> selected;
    } cases[] = {
        {"root:f:WAVE0;", {"root:F:Wave0"}},
        {"'F':'x';", {"root:F:x"}},
        {"root:F:Wave0;root:a;root:F:x;", {"root:a", "root:F:Wave0", "root:F:x"}},
        // The first row of that name in the root, a folder or a wave.
        {"root:dup;", {before("dup", "DUP") ? "root:dup" : "root:DUP"}},
        // The wave has no rows below it: the walk goes on to the folder.
        {"root:DUP:Y;", {"root:dup:y"}},
        // G holds no "H": the walk goes on after G, where F's folder H
        // stands at the path's last level.
        {"root:F:G:H;", {"root:F:H"}},
        // An empty folder is not entered, so its name's next component is
        // never looked for.
        {"root:empty:empty2;", {}},
        {"root:nothing;root:F:nothing;", {}},
    };
    for (const auto& c : cases) {
        deselectAll();
        ASSERT_EQ(modify("SELECTLIST=" + vorn::test::quoted(c.list)), 0) << c.list;
        std::vector<std::string> selected;
        for (int i = 0; !selection(i).empty(); ++i) selected.push_back(selection(i));
        EXPECT_EQ(selected, c.selected) << c.list;
    }
    EXPECT_EQ(rows(), shown);
}

// The rows a list selects are shown marked when the command returns,
// without the control being asked to paint again.
TEST_F(CommandsTest, SelectListShowsTheMarksWhenItReturns) {
    for (int i = 0; i < 6; ++i) makeWave("w" + std::to_string(i), {1});
    ShownFrame shown;
    openBrowser();
    RedrawWindow(tree(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const auto highlighted = [&](const std::string& name) {
        const RECT r = textRect(rowOf(name));
        const Pixels pixels(tree());
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += pixels.at(x, y) == highlight;
        return n;
    };
    ASSERT_EQ(highlighted("w1") + highlighted("w4"), 0);
    ASSERT_EQ(modify("SELECTLIST=\"root:w1;root:w4;\""), 0);
    const RECT w1 = textRect(rowOf("w1"));
    EXPECT_GT(highlighted("w1"), (w1.right - w1.left) * (w1.bottom - w1.top) / 2);
    EXPECT_GT(highlighted("w4"), 0);
    EXPECT_EQ(highlighted("w2"), 0);
}

TEST_F(CommandsTest, CommandsRunOnTheSelectionAsTyped) {
    makeWave("a", {1});
    makeWave("b", {2});
    openBrowser();
    const struct {
        const char* keywords;
        std::vector<std::string> selected;
        std::vector<std::string> sent;
    } cases[] = {
        {"COMMAND1=\"Display %s\", EXECUTEMODE=2", {"root:a", "root:b"}, {"Display root:a,root:b"}},
        {"COMMAND1=\"Display %s\", EXECUTEMODE=2", {}, {"Display "}},
        // Each object in turn; the rest of the text goes as typed, never
        // as a format.
        {"COMMAND1=\"Display %s %n\", EXECUTEMODE=1", {"root:a"}, {"Display a %n"}},
        {"COMMAND1=\"Display %s,%s\", EXECUTEMODE=1",
         {"root:a", "root:b"},
         {"Display a,a", "Display b,b"}},
    };
    for (const auto& c : cases) {
        deselectAll();
        ASSERT_EQ(modify(c.keywords), 0);
        if (!c.selected.empty()) select(c.selected);
        vorn::clearCommandLog();
        ASSERT_EQ(modify("EXECUTECMD"), 0) << c.keywords;
        EXPECT_EQ(sent(), c.sent) << c.keywords;
    }
}

// A command that the browser runs on its selection and fails writes its
// error into the history as the same command typed would: after its echo,
// "  Error: " and the text (the host's, or the module's own for an operation
// that may not run there). ModifyBrowser itself succeeds and the browser
// shows nothing of its own.
TEST_F(CommandsTest, ACommandThatFailsOnTheSelectionWritesItsErrorAsTyped) {
    makeWave("wa", {1});
    openBrowser();
    const struct {
        const char* command1;
        const char* written;
    } cases[] = {
        {"Print nosuchname_%s", "> Print nosuchname_wa\r  Error: Unknown name.\r"},
        {"ModifyBrowser TOPLINE=0; Print %s",
         "> ModifyBrowser TOPLINE=0; Print wa\r  Error: CreateBrowser and ModifyBrowser cannot "
         "run inside a command that the browser runs on its selection.\r"},
        {"Print %s", "> Print wa\r  wa\r"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(modify(std::string("EXECUTEMODE=1, COMMAND1=") + vorn::test::quoted(c.command1)),
                  0);
        select({"root:wa"});
        vorn::clearHistory();
        EXPECT_EQ(modify("EXECUTECMD"), 0) << c.command1;
        EXPECT_EQ(vorn::history(), c.written) << c.command1;
    }
}

TEST_F(CommandsTest, ALongListRunsInPartsAndATooLongPathStops) {
    std::vector<std::string> paths;
    for (int i = 0; i < 25; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "w%02d_long_name_to_fill_the_list", i);
        makeWave(name, {1});
        paths.push_back(std::string("root:") + name);
    }
    openBrowser();
    ASSERT_EQ(modify("COMMAND1=\"Display %s\", COMMAND2=\"AppendToGraph %s\", EXECUTEMODE=2"), 0);
    select(paths);
    vorn::clearCommandLog();
    ASSERT_EQ(modify("EXECUTECMD"), 0);
    const std::vector<std::string> parts = sent();
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(parts[0].rfind("Display root:w00", 0), 0u);
    std::string all;
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_LT(parts[i].size(), 400u);
        if (i > 0) {
            EXPECT_EQ(parts[i].rfind("AppendToGraph root:", 0), 0u) << parts[i];
        }
        all += parts[i].substr(parts[i].find(' ') + 1) + ",";
    }
    for (const std::string& p : paths) EXPECT_NE(all.find(p + ","), std::string::npos) << p;

    // Without the overflow command nothing runs: an alert.
    vorn::clearCommandLog();
    vorn::clearDialogScript();
    ASSERT_EQ(modify("COMMAND2=\"\", EXECUTECMD"), 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(alerts(), std::vector<std::string>{"Error in constructing command string."});

    // A path that fits into no list at all stops the run with the alert
    // instead of running the command with an empty list again and again.
    std::string path = "root";
    for (int depth = 0; depth < 11; ++depth) {
        const std::string folder =
            "f" + std::to_string(depth) + std::string(depth < 10 ? 29 : 28, 'x');
        runOk("NewDataFolder/S " + folder);
        path += ":" + folder;
    }
    makeWave("w_with_a_name_of_thirty_chars_x", {1});
    runOk("SetDataFolder root:");
    idle();
    ASSERT_EQ(modify("COMMAND2=\"AppendToGraph %s\", EXPANDALL"), 0);
    // The waves selected above stay selected across the rebuilds: the deep
    // wave alone is selected now.
    deselectAll();
    select({path + ":w_with_a_name_of_thirty_chars_x"});
    vorn::clearCommandLog();
    vorn::clearDialogScript();
    ASSERT_EQ(modify("EXECUTECMD"), 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(alerts(), std::vector<std::string>{"Error in constructing command string."});
}

TEST_F(CommandsTest, DoubleClickOpensTablesAndShowsValues) {
    makeWave("a", {1});
    makeWave("b", {2});
    runOk("Variable v = 3");
    openBrowser();
    select({"root:a", "root:b"});
    POINT p = onText(rowOf("a"));
    ClientToScreen(tree(), &p);
    SetCursorPos(p.x, p.y);
    vorn::clearCommandLog();
    PostMessageA(tree(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    pump(50);
    EXPECT_EQ(sent(), (std::vector<std::string>{"Edit/K=0 'a';DelayUpdate",
                                                "AppendToTable 'b';DelayUpdate"}));

    ObjectListTest::click(rowOf("v"));
    p = onText(rowOf("v"));
    ClientToScreen(tree(), &p);
    SetCursorPos(p.x, p.y);
    vorn::clearHistory();
    PostMessageA(tree(), WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    pump(50);
    EXPECT_NE(vorn::history().find("v = 3\r"), std::string::npos) << vorn::history();
}

TEST_F(CommandsTest, ContextMenuOffersWhatFitsTheRow) {
    makeWave("a", {1, 2, 3});
    runOk("NewDataFolder f");
    openBrowser();
    EXPECT_EQ(
        texts(rightClick("a")),
        (std::vector<std::string>{"Set Current DataFolder (grayed)", "Display", "Edit",
                                  "NewImage (grayed)", "Copy Full Path", "Delete Object(s)"}));
    // The clicked wave became the selection.
    EXPECT_EQ(selection(0), "root:a");
    deselectAll();
    const std::vector<vorn::test::menuItem> folder = rightClick("f");
    ASSERT_EQ(folder.size(), 3u);
    EXPECT_EQ(folder[0].id, 49u);
    EXPECT_EQ(folder[1].id, 53u);
    EXPECT_EQ(folder[2].id, 54u);
}

// "Copy Full Path(s)" puts the paths on the system clipboard, where the
// command line and other programs paste them from.
TEST_F(CommandsTest, CopyFullPathsReachTheSystemClipboard) {
    makeWave("a", {1});
    makeWave("b", {2});
    openBrowser();
    contextCommand("a", 53);
    EXPECT_EQ(vorn::systemClipboardText(), "root:a");
    select({"root:a", "root:b"});
    contextCommand("b", 53);
    EXPECT_EQ(vorn::systemClipboardText(), "root:a,root:b");
}

// A copy that the clipboard does not take is told, on every road that
// copies the selection: an alert over the browser with Vorn's text and the
// same in the history, so that nobody pastes the older contents unawares.
class CommandsClipboardTest : public CommandsTest {
protected:
    void TearDown() override {
        vorn::markClipboardHeld(false);
        CommandsTest::TearDown();
    }
};

TEST_F(CommandsClipboardTest, ACopyTheClipboardRefusesIsTold) {
    makeWave("a", {1});
    makeWave("b", {2});
    openBrowser();
    const struct {
        const char* road;
        std::function<void()> copy;
    } roads[] = {
        {"Copy Full Paths", [&] { contextCommand("b", 53); }},
        {"Edit > Copy", [] { EXPECT_TRUE(vorn::chooseHostMenuItem(vorn::HOST_MENU_EDIT, 4)); }},
        {"message 522", [&] { module->sendMessage(MSG_COPY); }},
        {"WM_COPY", [] { SendMessageA(tree(), WM_COPY, 0, 0); }},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        select({"root:a", "root:b"});
        SetFocus(tree());
        vorn::markClipboardHeld(true);
        vorn::clearHistory();
        vorn::clearDialogScript();
        r.copy();
        expectRefusedCopyTold("Vistrel");
        // Once the clipboard is free the same road copies, without a word.
        vorn::markClipboardHeld(false);
        vorn::clearDialogScript();
        SetFocus(tree());  // back from the alert
        r.copy();
        EXPECT_TRUE(vorn::seenDialogs().empty());
        EXPECT_NE(vorn::systemClipboardText().find("root:a"), std::string::npos);
    }
}

TEST_F(CommandsTest, TrivexCommandsFollowTheMatrixColumns) {
    vorn::addRecordedCommand("NewTrivex");
    vorn::addRecordedCommand("AppendToTrivex");
    vorn::addHostWindow({"Trivex0", 14});
    const struct {
        int columns;
        std::vector<std::string> sent;
    } cases[] = {
        {3, {"NewTrivex", "AppendToTrivex DefaultScatter=root:m"}},
        {50, {"NewTrivex", "AppendToTrivex DefaultSurface=root:m"}},
        {2, {"NewTrivex"}},
    };
    for (const auto& c : cases) {
        runOk("Make/O/N=(100," + std::to_string(c.columns) + ") m");
        if (!browser()) openBrowser();
        idle();
        ASSERT_EQ(modify("SELECTLIST=\"root:m;\""), 0);
        const std::vector<vorn::test::menuItem> items = rightClick("m");
        bool offered = false;
        for (const auto& i : items) offered |= i.id == 56 || i.id == 60;
        EXPECT_TRUE(offered) << c.columns;
        vorn::clearCommandLog();
        SendMessageA(tree(), WM_COMMAND, 56, 0);
        EXPECT_EQ(sent(), c.sent) << c.columns;
        runOk("KillWaves m");
        idle();
    }
}

// "AppendToTrivex" is offered while Vorn lists a module's window whose name
// holds "Triv" (a test module's window stands for the plot window here).
TEST_F(CommandsTest, AppendToTrivexIsOfferedWithATrivexWindowInFront) {
    vorn::addRecordedCommand("AppendToTrivex");
    runOk("Make/O/N=(100,50) m");
    openBrowser();
    ASSERT_EQ(modify("SELECTLIST=\"root:m;\""), 0);
    const auto offers = [&](UINT id) {
        bool offered = false;
        for (const auto& i : rightClick("m")) offered |= i.id == id && !i.grayed;
        return offered;
    };
    EXPECT_FALSE(offers(60));
    std::unique_ptr<vorn::ZulModule> windows =
        vorn::test::loadModule(vorn::test::testPluginPath("macroprobe.zul"));
    ASSERT_TRUE(windows && windows->started());
    runOk("MacroProbeNew/N=Other0");
    EXPECT_FALSE(offers(60));
    runOk("MacroProbeNew/N=Trivex0");
    EXPECT_TRUE(offers(60));
    vorn::clearCommandLog();
    SendMessageA(tree(), WM_COMMAND, 60, 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"AppendToTrivex nextSurface=root:m"});
}

TEST_F(CommandsTest, ContextListsLongerThanOneCommandLineGiveTheAlert) {
    openBrowser();
    // Twelve paths of 31 characters with their commas, and one more whose
    // length makes the list exactly as long as the case says.
    const struct {
        UINT command;
        size_t listLength;
        bool runs;
    } cases[] = {{50, 389, true}, {50, 390, false}, {57, 379, true}, {57, 380, false}};
    char tag = 'a';
    for (const auto& c : cases) {
        std::vector<std::string> paths;
        for (int i = 0; i < 12; ++i) {
            const std::string name =
                std::string(1, tag) + std::to_string(10 + i) + std::string(22, 'x');
            makeWave(name, {1});
            paths.push_back("root:" + name);
        }
        const size_t last = c.listLength - 12 * 31 - 6;
        const std::string name =
            std::string(1, static_cast<char>(tag + 8)) + std::string(last - 1, 'q');
        makeWave(name, {1});
        paths.push_back("root:" + name);
        ++tag;
        idle();
        deselectAll();
        select(paths);
        rightClick(paths.front().substr(5));
        vorn::clearCommandLog();
        vorn::clearDialogScript();
        SendMessageA(tree(), WM_COMMAND, c.command, 0);
        EXPECT_EQ(sent().size(), c.runs ? 1u : 0u) << c.command << " " << c.listLength;
        if (!c.runs) {
            EXPECT_EQ(alerts(),
                      std::vector<std::string>{"Selection is too big to fit in a single command."});
        }
    }
}

}  // namespace
}  // namespace vistreltest
