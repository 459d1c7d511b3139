// The modal browser of CreateBrowser's PROMPT, the info and plot panes
// shown and hidden, and the user buttons, through the real vistrel.zul.
#include "ObjectListFixture.h"

#include "vorn/Data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistreltest {
namespace {

// Drives the browser with scripted dialog answers, ModifyBrowser keywords and messages sent to its
// controls, then checks window sizes, output variables and the command log. A modal run blocks
// until its dialog ends, so the answer is queued before the command is run. User buttons have
// control IDs from 42 upward in record order, so index 0 is control 42 and index 9 is control 51.
// Tests that check sent commands clear the log just before the action, so that only its output is
// compared.
constexpr int kErrNoSuchButton = 10014;
constexpr int kErrNoFreeButton = 10016;

class ModalAndButtonsTest : public ObjectListTest {
protected:
    static RECT windowRectOf(HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    }
    static std::string buttonText(int id) {
        char text[64] = "";
        GetWindowTextA(item(id), text, sizeof text);
        return text;
    }
    // Shown by the browser (the frame itself stays hidden in the tests).
    static bool shown(HWND w) { return (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; }
    // Goes by the style bit because IsWindowVisible also needs visible parents and would be false
    // for every control under a hidden frame.
    static bool buttonShown(int id) { return shown(item(id)); }
};

TEST_F(ModalAndButtonsTest, ThePanesGrowAndShrinkTheWindow) {
    openBrowser();
    const RECT before = windowRectOf(browser());
    // Measured while the pane is still hidden, so its size must already be set before it is shown.
    // A pane 100 high must make the window 120 higher, the extra 20 being a fixed gap.
    const RECT info = clientRectOf(item(32));
    SendMessageA(item(30), BM_CLICK, 0, 0);
    const RECT grown = windowRectOf(browser());
    EXPECT_EQ(grown.bottom - grown.top, before.bottom - before.top + (info.bottom - info.top) + 20);
    EXPECT_TRUE(shown(item(32)));
    // Asked again while shown, nothing changes.
    ASSERT_EQ(modify("SHOWINFO=1"), 0);
    EXPECT_EQ(windowRectOf(browser()).bottom, grown.bottom);
    SendMessageA(item(30), BM_CLICK, 0, 0);
    EXPECT_EQ(windowRectOf(browser()).bottom, before.bottom);
    EXPECT_FALSE(shown(item(32)));
    EXPECT_EQ(IsDlgButtonChecked(browser(), 30), BST_UNCHECKED);
    // The plot pane grows the window as well, and hiding it gives the
    // height back.
    ASSERT_EQ(modify("SHOWPLOT=1"), 0);
    EXPECT_GT(windowRectOf(browser()).bottom, before.bottom);
    // The keyword must tick the check box too, or the next click on it would toggle from the wrong
    // state.
    EXPECT_EQ(IsDlgButtonChecked(browser(), 31), BST_CHECKED);
    ASSERT_EQ(modify("SHOWPLOT=0"), 0);
    EXPECT_EQ(windowRectOf(browser()).bottom, before.bottom);
}

TEST_F(ModalAndButtonsTest, TheModalBrowserReportsWhatWasPicked) {
    makeWave("wave1", {1});
    makeWave("wave2", {2});
    makeWave("other", {3});
    // The waves are made before this, so they lie in root while "out" is current. The modal
    // browser must still report them by full path and leave the current folder as it was.
    runOk("NewDataFolder/O/S out");
    HWND frame = static_cast<HWND>(vorn::frameWindow());
    const struct {
        vorn::DialogAnswer answer;
        double flag;
        const char* list;
    } cases[] = {
        {{.button = 28}, 1, "root:wave1;root:wave2;"},
        {{.button = 27}, 0, ""},
        {{.button = 0, .pressEnter = true}, 1, "root:wave1;root:wave2;"},
    };
    for (const auto& c : cases) {
        // Each round expects exactly one seen dialog, so nothing may be carried over from the
        // round before.
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(c.answer);
        ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\", SELECT=\"wave\""), 0);
        ASSERT_EQ(vorn::seenDialogs().size(), 1u);
        EXPECT_EQ(numVar("V_Flag"), c.flag);
        EXPECT_EQ(strVar("S_BrowserList"), c.list);
        EXPECT_EQ(vorn::data::current().name, "out");
        // A modal dialog disables its owner; if the frame stayed disabled, the program would take
        // no more input.
        EXPECT_TRUE(IsWindowEnabled(frame));
        EXPECT_FALSE(FindWindowA("Modal_Vistrel", nullptr));
    }
}

TEST_F(ModalAndButtonsTest, ABrowserOpenBeforeTheModalOneIsOpenAgainAfterIt) {
    openBrowser();
    ASSERT_EQ(modify("COMMAND1=\"Edit %s\""), 0);
    vorn::scriptDialogAnswer({.button = 27});
    ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\""), 0);
    ASSERT_TRUE(browser());
    // Its command came back with it.
    makeWave("a", {1});
    // The wave was made with the browser already open, so the list needs idle time to gain its row
    // before SELECTLIST names it.
    idle();
    ASSERT_EQ(modify("EXECUTEMODE=1, SELECTLIST=\"root:a;\""), 0);
    vorn::clearCommandLog();
    ASSERT_EQ(modify("EXECUTECMD"), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"Edit a"});
}

TEST_F(ModalAndButtonsTest, AModalBrowserWithoutAStoredPlaceOpensAtForty) {
    constexpr size_t kRememberGeometry = 12, kAverageCharWidth = 136, kLeftScreen = 380,
                     kTopScreen = 376;
    Record r = recordWith({{kRememberGeometry, 1}, {kAverageCharWidth, averageCharWidth()},
                           {kLeftScreen, 0}, {kTopScreen, 70}});
    for (const auto& [offset, value] : {std::pair{size_t{24}, 20}, {size_t{28}, 20},
                                        {size_t{32}, 420}, {size_t{36}, 560}})
        r.set(offset, value);
    restartWith(r);
    vorn::scriptDialogAnswer({.button = 27});
    ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\""), 0);
    ASSERT_EQ(vorn::seenDialogs().size(), 1u);
    // The stored left of 0 is replaced by 40, while the stored top of 70 is used as it is. The 20s
    // at offsets 24 and 28 must not show up here.
    EXPECT_EQ(vorn::seenDialogs()[0].left, 40);
    EXPECT_EQ(vorn::seenDialogs()[0].top, 70);
}

TEST_F(ModalAndButtonsTest, UserButtonsAreMadeReplacedDeletedAndRun) {
    makeWave("a", {1});
    openBrowser();
    ASSERT_EQ(modify("APPENDUSERBUTTON={\"Show\",\"Display %s\"}"), 0);
    EXPECT_TRUE(buttonShown(42));
    EXPECT_EQ(buttonText(42), "Show");
    // The same title in another case replaces the command.
    ASSERT_EQ(modify("APPENDUSERBUTTON={\"SHOW\",\"Edit %s\"}"), 0);
    EXPECT_FALSE(buttonShown(43));
    ASSERT_EQ(modify("SELECTLIST=\"root:a;\""), 0);
    vorn::clearCommandLog();
    SendMessageA(browser(), WM_COMMAND, 42, 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"Edit a"});

    // Three buttons; deleting the first moves the others down.
    ASSERT_EQ(modify("APPENDUSERBUTTON={\"Two\",\"Print 2\"}"), 0);
    ASSERT_EQ(modify("APPENDUSERBUTTON={\"Three\",\"Print 3\"}"), 0);
    // The index counts from 0, so this removes control 42. "Two" moves from 43 to 42 and "Three"
    // from 44 to 43, leaving 44 hidden.
    ASSERT_EQ(modify("DELETEUSERBUTTON=0"), 0);
    EXPECT_EQ(buttonText(42), "Two");
    EXPECT_EQ(buttonText(43), "Three");
    EXPECT_FALSE(buttonShown(44));
    // A command without "%s" runs with nothing selected: button 43.
    vorn::clearCommandLog();
    SendMessageA(browser(), WM_COMMAND, 43, 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"Print 3"});
    // A set with a name where the index belongs changes nothing.
    EXPECT_EQ(modify("SETUSERBUTTON={Two,\"Print 9\"}"), kErrNoSuchButton);
    EXPECT_EQ(buttonText(42), "Two");

    // Closing and reopening keeps them.
    SendMessageA(browser(), WM_CLOSE, 0, 0);
    openBrowser();
    EXPECT_EQ(buttonText(42), "Two");
    EXPECT_TRUE(buttonShown(43));

    // Ten can be made; the eleventh append finds no free record.
    ASSERT_EQ(modify("DELETEUSERBUTTON=*"), 0);
    EXPECT_FALSE(buttonShown(42));
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(modify("APPENDUSERBUTTON={\"B" + std::to_string(i) + "\",\"Print " +
                         std::to_string(i) + "\"}"),
                  0)
            << i;
    EXPECT_TRUE(buttonShown(51));
    // The title has to be a new one: a title already in use would replace that button's command
    // and need no free record.
    EXPECT_EQ(modify("APPENDUSERBUTTON={\"B10\",\"Print 10\"}"), kErrNoFreeButton);
    vorn::clearCommandLog();
    // Control 45 is index 45 - 42 = 3, the button titled "B3".
    SendMessageA(browser(), WM_COMMAND, 45, 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"Print 3"});
}

// The two buttons with a last value of 0 are adjacent on purpose. Removing "One" moves "Two" into
// its place, so a loop that then stepped on to the next index would skip it. "Kept" must end up
// moved from 44 to 42.
TEST_F(ModalAndButtonsTest, ANewExperimentRemovesEveryButtonMadeWithoutKeep) {
    constexpr int kNewExperiment = 4;
    openBrowser();
    ASSERT_EQ(modify("APPENDUSERBUTTON={\"One\",\"Print 1\",0}"), 0);
    ASSERT_EQ(modify("APPENDUSERBUTTON={\"Two\",\"Print 2\",0}"), 0);
    ASSERT_EQ(modify("APPENDUSERBUTTON={\"Kept\",\"Print 3\",1}"), 0);
    module->sendMessage(kNewExperiment);
    EXPECT_EQ(buttonText(42), "Kept");
    EXPECT_FALSE(buttonShown(43));
    EXPECT_FALSE(buttonShown(44));
}

}  // namespace
}  // namespace vistreltest
