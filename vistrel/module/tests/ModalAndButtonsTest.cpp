// The modal browser of CreateBrowser's PROMPT, the info and plot panes
// shown and hidden, and the user buttons, through the real vistrel.zul.
#include "ObjectListFixture.h"

#include "vorn/Data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vistreltest {
namespace {

constexpr int kErrNoSuchButton = 10014;
constexpr int kErrNoFreeButton = 10016;

// An action run once from inside the modal browser's own message loop, as
// the user's (or Vorn's) next event would be: a thread timer fires it as
// soon as the modal window is up.
class DuringModal {
public:
    explicit DuringModal(std::function<void(HWND)> action) {
        action_ = std::move(action);
        timer_ = SetTimer(nullptr, 0, 10, fire);
    }
    ~DuringModal() {
        KillTimer(nullptr, timer_);
        action_ = nullptr;
    }
    DuringModal(const DuringModal&) = delete;
    DuringModal& operator=(const DuringModal&) = delete;
    static HWND modalWindow() { return FindWindowA("Modal_Vistrel", nullptr); }

private:
    static void CALLBACK fire(HWND, UINT, UINT_PTR, DWORD) {
        HWND w = modalWindow();
        if (!w || !action_) return;
        const std::function<void(HWND)> action = std::move(action_);
        action_ = nullptr;
        action(w);
    }
    static inline std::function<void(HWND)> action_;
    UINT_PTR timer_ = 0;
};

// An answer that presses nothing: the modal browser stays up for the
// action run inside its loop.
vorn::DialogAnswer pressNothing() {
    vorn::DialogAnswer a;
    a.button = 0;
    return a;
}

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
    static bool buttonShown(int id) { return shown(item(id)); }
};

TEST_F(ModalAndButtonsTest, ThePanesGrowAndShrinkTheWindow) {
    openBrowser();
    const RECT before = windowRectOf(browser());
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
    EXPECT_EQ(IsDlgButtonChecked(browser(), 31), BST_CHECKED);
    ASSERT_EQ(modify("SHOWPLOT=0"), 0);
    EXPECT_EQ(windowRectOf(browser()).bottom, before.bottom);
}

TEST_F(ModalAndButtonsTest, TheModalBrowserReportsWhatWasPicked) {
    makeWave("wave1", {1});
    makeWave("wave2", {2});
    makeWave("other", {3});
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
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(c.answer);
        ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\", SELECT=\"wave\""), 0);
        ASSERT_EQ(vorn::seenDialogs().size(), 1u);
        EXPECT_EQ(numVar("V_Flag"), c.flag);
        EXPECT_EQ(strVar("S_BrowserList"), c.list);
        EXPECT_EQ(vorn::data::current().name, "out");
        EXPECT_TRUE(IsWindowEnabled(frame));
        EXPECT_FALSE(FindWindowA("Modal_Vistrel", nullptr));
    }
}

TEST_F(ModalAndButtonsTest, ClosingTheModalWindowEndsItAsCancelDoes) {
    makeWave("wave1", {1});
    runOk("NewDataFolder/O/S out");
    vorn::data::Folder* out = &vorn::data::current();
    HWND frame = static_cast<HWND>(vorn::frameWindow());
    // Each way the window can be closed while its loop runs; the current
    // folder changes meanwhile, and the results still go where the run
    // started.
    const struct {
        const char* how;
        std::function<void(HWND)> close;
    } closings[] = {
        {"close box", [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"WM_CLOSE", [](HWND w) { SendMessageA(w, WM_CLOSE, 0, 0); }},
        {"Vorn's close", [this](HWND) { module->sendMessage(vistreltest::MSG_CLOSE); }},
        {"ModifyBrowser CLOSE", [](HWND) { EXPECT_EQ(run("ModifyBrowser CLOSE"), 0); }},
    };
    for (const auto& c : closings) {
        SCOPED_TRACE(c.how);
        runOk("SetDataFolder root:out");
        runOk("KillVariables/Z V_Flag");
        runOk("KillVariables/Z root:V_Flag");
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(pressNothing());
        DuringModal during([&](HWND w) {
            runOk("SetDataFolder root:");
            c.close(w);
        });
        ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\", SELECT=\"wave\""), 0);
        EXPECT_FALSE(DuringModal::modalWindow());
        EXPECT_TRUE(IsWindowEnabled(frame));
        const vorn::data::NumVar* flag = vorn::data::findNumVar(*out, "V_Flag");
        ASSERT_TRUE(flag);
        EXPECT_EQ(flag->re, 0);
        EXPECT_FALSE(vorn::data::findNumVar(vorn::data::root(), "V_Flag"));
        const vorn::data::StrVar* list = vorn::data::findStrVar(*out, "S_BrowserList");
        ASSERT_TRUE(list);
        EXPECT_EQ(vorn::data::strVarText(*list), "");
    }
    // The module is ready for the next run.
    vorn::clearDialogScript();
    vorn::DialogAnswer ok = pressNothing();
    ok.button = 28;
    vorn::scriptDialogAnswer(ok);
    runOk("SetDataFolder root:");
    ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\", SELECT=\"wave\""), 0);
    EXPECT_EQ(strVar("S_BrowserList"), "root:wave1;");
}

TEST_F(ModalAndButtonsTest, TheModalFormShowsItsPromptAndButtonsWhole) {
    std::vector<int> inside;
    vorn::scriptDialogAnswer(pressNothing());
    DuringModal during([&](HWND w) {
        RECT client{};
        GetClientRect(w, &client);
        for (int id : {26, 27, 28}) {
            HWND c = GetDlgItem(w, id);
            RECT r{};
            GetWindowRect(c, &r);
            MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
            if (shown(c) && r.bottom <= client.bottom && r.right <= client.right)
                inside.push_back(id);
        }
        SendMessageA(w, WM_COMMAND, 27, 0);
    });
    ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\""), 0);
    EXPECT_EQ(inside, (std::vector<int>{26, 27, 28}));
}

TEST_F(ModalAndButtonsTest, TheModalBrowsersShowKeywordsSetTheShownKinds) {
    makeWave("w", {1});
    runOk("Variable v = 1");
    runOk("String s = \"x\"");
    const struct {
        const char* keywords;
        int waves, variables, strings;
    } cases[] = {
        {"SHOWWAVES=0, SHOWVARS=0, SHOWSTRS=0", 0, 0, 0},
        {"SHOWVARS=0", 1, 0, 1},
        // SELECT alone keeps the stored kinds (all shown on a fresh start).
        {"SELECT=\"w\"", 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywords);
        int seen[3] = {-1, -1, -1};
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(pressNothing());
        DuringModal during([&](HWND w) {
            for (int i = 0; i < 3; ++i) seen[i] = IsDlgButtonChecked(w, 11 + i) == BST_CHECKED;
            SendMessageA(w, WM_COMMAND, 27, 0);
        });
        ASSERT_EQ(run(std::string("CreateBrowser PROMPT=\"Pick\", ") + c.keywords), 0);
        EXPECT_EQ(seen[0], c.waves);
        EXPECT_EQ(seen[1], c.variables);
        EXPECT_EQ(seen[2], c.strings);
    }
}

TEST_F(ModalAndButtonsTest, TheModalBrowserShowsTheStoredPanes) {
    constexpr size_t kInfoShown = 164, kPlotShown = 168;
    restartWith(recordWith({{kInfoShown, 1}, {kPlotShown, 1}}));
    bool infoShown = false, plotShown = false, infoChecked = false, hiddenByClick = false;
    bool regrown = false;
    int32_t shrunk = 0, infoHeight = 0;
    vorn::scriptDialogAnswer(pressNothing());
    DuringModal during([&](HWND w) {
        HWND info = GetDlgItem(w, 32);
        infoShown = shown(info);
        plotShown = shown(GetDlgItem(w, 34));
        infoChecked = IsDlgButtonChecked(w, 30) == BST_CHECKED;
        RECT pane{};
        GetWindowRect(info, &pane);
        infoHeight = pane.bottom - pane.top;
        const RECT before = windowRectOf(w);
        // The first click on Info hides the pane it shows.
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(30, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(w, 30)));
        hiddenByClick = !shown(info);
        const RECT after = windowRectOf(w);
        shrunk = (before.bottom - before.top) - (after.bottom - after.top);
        // The second shows it again, as high as the window was.
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(30, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(w, 30)));
        const RECT again = windowRectOf(w);
        regrown = again.bottom - again.top == before.bottom - before.top && shown(info);
        SendMessageA(w, WM_COMMAND, 27, 0);
    });
    ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\""), 0);
    EXPECT_TRUE(infoShown);
    EXPECT_TRUE(plotShown);
    EXPECT_TRUE(infoChecked);
    EXPECT_TRUE(hiddenByClick);
    EXPECT_GT(shrunk, infoHeight);
    EXPECT_TRUE(regrown);
}

TEST_F(ModalAndButtonsTest, ABrowserOpenBeforeTheModalOneIsOpenAgainAfterIt) {
    openBrowser();
    ASSERT_EQ(modify("COMMAND1=\"Edit %s\""), 0);
    vorn::scriptDialogAnswer({.button = 27});
    ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\""), 0);
    ASSERT_TRUE(browser());
    // Its command came back with it.
    makeWave("a", {1});
    idle();
    ASSERT_EQ(modify("EXECUTEMODE=1, SELECTLIST=\"root:a;\""), 0);
    vorn::clearCommandLog();
    ASSERT_EQ(modify("EXECUTECMD"), 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"Edit a"});
}

TEST_F(ModalAndButtonsTest, AModalBrowserWithoutAStoredPlaceOpensAtForty) {
    constexpr size_t kRememberGeometry = 12, kAverageCharWidth = 136, kLeftScreen = 380,
                     kTopScreen = 376;
    Record r = recordWith({{kRememberGeometry, 1},
                           {kAverageCharWidth, averageCharWidth()},
                           {kLeftScreen, 0},
                           {kTopScreen, 70}});
    for (const auto& [offset, value] :
         {std::pair{size_t{24}, 20}, {size_t{28}, 20}, {size_t{32}, 420}, {size_t{36}, 560}})
        r.set(offset, value);
    restartWith(r);
    vorn::scriptDialogAnswer({.button = 27});
    ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\""), 0);
    ASSERT_EQ(vorn::seenDialogs().size(), 1u);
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
    EXPECT_EQ(modify("APPENDUSERBUTTON={\"B10\",\"Print 10\"}"), kErrNoFreeButton);
    vorn::clearCommandLog();
    SendMessageA(browser(), WM_COMMAND, 45, 0);
    EXPECT_EQ(sent(), std::vector<std::string>{"Print 3"});
}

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
