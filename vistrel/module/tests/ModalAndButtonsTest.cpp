// The modal browser of CreateBrowser's PROMPT, the info and plot panes
// shown and hidden, and the user buttons, through the real vistrel.zul.
#include "ObjectListFixture.h"

#include "vorn/Data.h"
#include "vorn/HangWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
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
        EXPECT_EQ(vorn::data::current().name(), "out");
        EXPECT_TRUE(IsWindowEnabled(frame));
        EXPECT_FALSE(FindWindowA("Modal_Vistrel", nullptr));
    }
}

// Set when the watchdog below had to end a modal browser that stayed up.
bool rescued;

// Ends a modal browser that stayed up as its Cancel button (id 27) does.
void CALLBACK cancelStayingBrowser(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND w = DuringModal::modalWindow()) {
        rescued = true;
        SendMessageA(w, WM_COMMAND, 27, 0);
    }
}

TEST_F(ModalAndButtonsTest, AModalBrowserThatNoOneAnswersIsCancelled) {
    makeWave("wave1", {1});
    runOk("NewDataFolder/O/S out");
    // Should the window stay up, the test ends it itself after a while.
    rescued = false;
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, cancelStayingBrowser);
    ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\", SELECT=\"wave\""), 0);
    KillTimer(nullptr, watchdog);
    EXPECT_FALSE(rescued) << "the window stayed up";
    EXPECT_EQ(numVar("V_Flag"), 0);
    EXPECT_EQ(strVar("S_BrowserList"), "");
    const std::vector<vorn::SeenDialog> seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "VORN Vistrel");
    EXPECT_FALSE(seen[0].scripted);
    EXPECT_TRUE(IsWindowEnabled(static_cast<HWND>(vorn::frameWindow())));
}

TEST_F(ModalAndButtonsTest, OkRunsTheExitCommandOnceAlsoWhenItClosesTheBrowser) {
    runOk("Variable/G exits = 0");
    vorn::scriptDialogAnswer({.button = 28});
    ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick\", "
                  "EXITCOMMAND=\"exits = exits + 1; ModifyBrowser CLOSE\""),
              0);
    EXPECT_EQ(numVar("exits"), 1);
    EXPECT_EQ(numVar("V_Flag"), 1) << "OK stays OK";
    EXPECT_FALSE(DuringModal::modalWindow());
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

// What is wrong with the modal form's prompt (26), Cancel (27) and OK (28):
// each must be shown, inside the client area, and covered by no other
// shown control of the panes (the list 15, the info pane 32, the splitter
// 33, the plot pane 34) nor by one another.
std::vector<std::string> modalRowFaults(HWND w) {
    std::vector<std::string> faults;
    RECT client{};
    GetClientRect(w, &client);
    const auto rectOf = [w](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(w, id), &r);
        MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const auto visible = [w](int id) {
        return (GetWindowLongA(GetDlgItem(w, id), GWL_STYLE) & WS_VISIBLE) != 0;
    };
    for (int id : {26, 27, 28}) {
        const std::string name = std::to_string(id);
        if (!visible(id)) faults.push_back(name + " hidden");
        const RECT r = rectOf(id);
        if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom ||
            r.right - r.left < 20)
            faults.push_back(name + " cut off");
        for (int other : {15, 32, 33, 34, 26, 27, 28}) {
            RECT common{};
            const RECT o = rectOf(other);
            if (other != id && visible(other) && IntersectRect(&common, &r, &o))
                faults.push_back(name + " covered by " + std::to_string(other));
        }
    }
    return faults;
}

TEST_F(ModalAndButtonsTest, TheModalFormsPromptAndButtonsStayWholeWithEveryPane) {
    constexpr size_t kRememberGeometry = 12, kListHeight = 16, kWindowRect = 24, kListRect = 40,
                     kAverageCharWidth = 136, kInfoShown = 164, kPlotShown = 168,
                     kSplitterRect = 172, kInfoRect = 188, kPlotRect = 204;
    makeWave("w", {1, 2, 3});
    const auto setRect = [](Record& r, size_t offset, std::array<int32_t, 4> v) {
        for (size_t i = 0; i < 4; ++i) r.set(offset + 4 * i, v[i]);
    };
    for (const bool remembered : {false, true})
        for (const bool info : {false, true})
            for (const bool plot : {false, true}) {
                SCOPED_TRACE(std::string(remembered ? "remembered list, " : "") +
                             (info ? "info " : "no info ") + (plot ? "plot" : "no plot"));
                Record r = recordWith({{kInfoShown, info}, {kPlotShown, plot}});
                if (remembered) {
                    // A list taller than the layout's, reaching where the
                    // prompt row stands in it.
                    r.set(kRememberGeometry, 1);
                    r.set(kAverageCharWidth, averageCharWidth());
                    r.set(kListHeight, 440);
                    setRect(r, kWindowRect, {20, 20, 440, 640});
                    setRect(r, kListRect, {129, 83, 392, 523});
                    setRect(r, kSplitterRect, {10, 533, 392, 540});
                    setRect(r, kInfoRect, {10, 546, 392, 636});
                    setRect(r, kPlotRect, {10, 646, 392, 766});
                }
                restartWith(r);
                std::vector<std::string> opened, grown, shrunk;
                bool panesShown = false;
                vorn::clearDialogScript();
                vorn::scriptDialogAnswer(pressNothing());
                DuringModal during([&](HWND w) {
                    panesShown =
                        shown(GetDlgItem(w, 32)) == info && shown(GetDlgItem(w, 34)) == plot;
                    opened = modalRowFaults(w);
                    RECT place{};
                    GetWindowRect(w, &place);
                    MoveWindow(w, place.left, place.top, place.right - place.left + 60,
                               place.bottom - place.top + 80, TRUE);
                    grown = modalRowFaults(w);
                    // As narrow as the window may be, and up to 150 pixels
                    // lower than at first (the list gives up what it may),
                    // not below the smallest client height.
                    RECT outer{}, inner{};
                    GetWindowRect(w, &outer);
                    GetClientRect(w, &inner);
                    const int frameHeight = (outer.bottom - outer.top) - inner.bottom;
                    const int lower =
                        std::min<int>(150, place.bottom - place.top - frameHeight - 300);
                    MoveWindow(w, place.left, place.top,
                               270 + (outer.right - outer.left) - inner.right,
                               place.bottom - place.top - lower, TRUE);
                    shrunk = modalRowFaults(w);
                    SendMessageA(w, WM_COMMAND, 27, 0);
                });
                ASSERT_EQ(run("CreateBrowser PROMPT=\"Pick the waves to plot\""), 0);
                EXPECT_TRUE(panesShown);
                EXPECT_EQ(opened, std::vector<std::string>{});
                EXPECT_EQ(grown, std::vector<std::string>{}) << "after growing";
                EXPECT_EQ(shrunk, std::vector<std::string>{}) << "after shrinking";
            }
}

TEST_F(ModalAndButtonsTest, ThePanesKeepTheirPlacesWhenTheWindowIsResized) {
    const struct { bool info, plot; } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.info ? "info " : "") + (c.plot ? "plot" : ""));
        openBrowser();
        if (c.info) {
            ASSERT_EQ(modify("SHOWINFO=1"), 0);
        }
        if (c.plot) {
            ASSERT_EQ(modify("SHOWPLOT=1"), 0);
        }
        const RECT list = clientRectOf(item(15));
        const RECT info = clientRectOf(item(32));
        const RECT plot = clientRectOf(item(34));
        // Below the list, at its left and right edges.
        const RECT& first = c.info ? info : plot;
        EXPECT_EQ(first.left, list.left);
        EXPECT_EQ(first.right, list.right);
        EXPECT_GT(first.top, list.bottom);
        // The window grows by 40 by 30 pixels: the list takes both, the
        // panes below it move down and widen, keeping their heights.
        RECT w{};
        GetWindowRect(browser(), &w);
        MapWindowPoints(nullptr, GetParent(browser()), reinterpret_cast<POINT*>(&w), 2);
        MoveWindow(browser(), w.left, w.top, w.right - w.left + 40, w.bottom - w.top + 30, TRUE);
        const RECT listGrown = clientRectOf(item(15));
        EXPECT_EQ(listGrown.bottom, list.bottom + 30);
        EXPECT_EQ(listGrown.right, list.right + 40);
        for (int id : {32, 34}) {
            if (id == 32 ? !c.info : !c.plot) continue;
            const RECT was = id == 32 ? info : plot;
            const RECT now = clientRectOf(item(id));
            EXPECT_EQ(now.left, was.left) << id;
            EXPECT_EQ(now.top, was.top + 30) << id;
            EXPECT_EQ(now.right, was.right + 40) << id;
            EXPECT_EQ(now.bottom - now.top, was.bottom - was.top) << id;
        }
        if (c.info) {
            EXPECT_LE(clientRectOf(item(33)).bottom, clientRectOf(item(32)).top);
        }
        // And back: everything where it was.
        MoveWindow(browser(), w.left, w.top, w.right - w.left, w.bottom - w.top, TRUE);
        for (int id : {15, 32, 34}) {
            if ((id == 32 && !c.info) || (id == 34 && !c.plot)) continue;
            const RECT back = clientRectOf(item(id));
            const RECT& was = id == 15 ? list : id == 32 ? info : plot;
            EXPECT_TRUE(EqualRect(&back, &was)) << id;
        }
        ASSERT_EQ(modify("CLOSE"), 0);
    }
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

// A command that the modal browser's OK runs cannot open another modal
// browser: the CreateBrowser that started the first one ends with the error
// that says why, and no window stays up. The history says why too, as the
// same command typed would: the line of the procedure where it stopped,
// then the module's own text (the browser shows nothing of its own).
TEST_F(ModalAndButtonsTest, AModalBrowserFromAnotherOnesOkCommandIsRefusedWithAnError) {
    makeWave("wave1", {1});
    ASSERT_EQ(vorn::loadProcedures("Macro PickAgain()\r"
                                   "\tCreateBrowser PROMPT=\"Pick again\"\r"
                                   "EndMacro\r"),
              0);
    const struct {
        const char* command;
        int error;
    } cases[] = {
        {"CreateBrowser PROMPT=\"Pick\", SELECT=\"wave\", COMMAND1=\"PickAgain()\"", 10017},
        {"CreateBrowser PROMPT=\"Pick\", SELECT=\"wave\", EXITCOMMAND=\"PickAgain()\"", 10018},
    };
    for (const auto& c : cases) {
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer({.button = 28});
        // Should a window stay up, the test ends it itself after a while.
        rescued = false;
        const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, cancelStayingBrowser);
        vorn::clearHistory();
        EXPECT_EQ(run(c.command), c.error) << c.command;
        KillTimer(nullptr, watchdog);
        EXPECT_NE(vorn::history().find("> PickAgain()\r"
                                       "  in PickAgain: CreateBrowser PROMPT=\"Pick again\"\r"
                                       "  Error: " +
                                       module->errorText(c.error) + "\r"),
                  std::string::npos)
            << c.command << "\n"
            << vorn::history();
        EXPECT_FALSE(rescued) << c.command << ": a window stayed up";
        EXPECT_EQ(vorn::seenDialogs().size(), 1u) << c.command;
        EXPECT_EQ(numVar("V_Flag"), 1) << c.command;
        EXPECT_FALSE(DuringModal::modalWindow()) << c.command;
        // Nor does a non-modal browser open in the first one's place.
        EXPECT_FALSE(FindWindowExA(static_cast<HWND>(vorn::clientWindow()), nullptr,
                                   "QV_BrowserWindow", nullptr))
            << c.command;
        EXPECT_TRUE(IsWindowEnabled(static_cast<HWND>(vorn::frameWindow())));
    }
    EXPECT_EQ(module->errorText(10017),
              "CreateBrowser and ModifyBrowser cannot run inside a command that the browser runs "
              "on its selection.");
    EXPECT_EQ(module->errorText(10018),
              "A modal browser is open: another one cannot start before it ends.");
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

// A button may be set at any index, so the records in use can have gaps:
// each way of deleting ends, leaves the buttons expected in their order,
// and keeps the count of buttons in step with the records (the next append
// takes the first free record, "*" deletes every button again). Should a
// deletion not return, the watch ends the program naming the case.
TEST_F(ModalAndButtonsTest, DeletingUserButtonsEndsWhereverTheyWereSet) {
    using Buttons = std::vector<std::pair<int, std::string>>;
    const auto shownButtons = [] {
        Buttons out;
        for (int i = 0; i < 10; ++i)
            if (buttonShown(42 + i)) out.emplace_back(i, buttonText(42 + i));
        return out;
    };
    const struct {
        const char* name;
        std::vector<std::string> made;
        Buttons before;
        int indexOfU;
        // After deleting "U" by its index or its title.
        Buttons after;
    } setups[] = {
        {"set at 1", {"SETUSERBUTTON={1, \"U\", \"Print 3\", 0}"}, {{1, "U"}}, 1, {}},
        {"set at 9", {"SETUSERBUTTON={9, \"U\", \"Print 3\"}"}, {{9, "U"}}, 9, {}},
        {"set at 0 and 5",
         {"SETUSERBUTTON={0, \"A\", \"Print 1\", 1}", "SETUSERBUTTON={5, \"U\", \"Print 3\"}"},
         {{0, "A"}, {5, "U"}},
         5,
         {{0, "A"}}},
        {"after appends",
         {"APPENDUSERBUTTON={\"A\", \"Print 1\"}", "APPENDUSERBUTTON={U, \"Print 3\"}",
          "APPENDUSERBUTTON={\"C\", \"Print 5\"}"},
         {{0, "A"}, {1, "U"}, {2, "C"}},
         1,
         {{0, "A"}, {1, "C"}}},
    };
    vorn::test::hangWatch watch(std::chrono::seconds(20));
    for (const auto& setup : setups) {
        for (const std::string& deletion :
             {std::string("*"), std::to_string(setup.indexOfU), std::string("U")}) {
            const std::string name = std::string(setup.name) + ", DELETEUSERBUTTON=" + deletion;
            SCOPED_TRACE(name);
            loadAgain();
            openBrowser();
            for (const std::string& m : setup.made) ASSERT_EQ(modify(m), 0) << m;
            EXPECT_EQ(shownButtons(), setup.before);
            // The browser opened again shows the same buttons.
            SendMessageA(browser(), WM_CLOSE, 0, 0);
            openBrowser();
            EXPECT_EQ(shownButtons(), setup.before) << "reopened";

            watch.step(name);
            EXPECT_EQ(modify("DELETEUSERBUTTON=" + deletion), 0);
            const Buttons left = deletion == "*" ? Buttons{} : setup.after;
            EXPECT_EQ(shownButtons(), left);

            watch.step(name + ", then an append and * again");
            ASSERT_EQ(modify("APPENDUSERBUTTON={\"N\", \"Print 7\"}"), 0);
            Buttons appended = left;
            int free = 0;
            while (free < static_cast<int>(left.size()) && left[free].first == free) ++free;
            appended.insert(appended.begin() + free, {free, "N"});
            EXPECT_EQ(shownButtons(), appended);
            EXPECT_EQ(modify("DELETEUSERBUTTON=*"), 0);
            EXPECT_EQ(shownButtons(), Buttons{});
        }
    }
}

// A button list is one value: the keywords after it are read as after any
// other value.
TEST_F(ModalAndButtonsTest, KeywordsAfterAButtonListAreRead) {
    openBrowser();
    const struct {
        const char* keywords;
        const char* filters;
        std::vector<int> shown;
    } cases[] = {
        {"APPENDUSERBUTTON={\"B1\", \"Print 2\"}, TOPLINE=0, SHOWWAVES=0",
         "ShowWaves=0,ShowVars=1,ShowStrs=1",
         {42}},
        {"SETUSERBUTTON={1, \"U\", \"Print 3\", 0}, SHOWVARS=0",
         "ShowWaves=0,ShowVars=0,ShowStrs=1",
         {42, 43}},
        {"APPENDUSERBUTTON={B2, \"Print 4\", 1} SHOWSTRS=0",
         "ShowWaves=0,ShowVars=0,ShowStrs=0",
         {42, 43, 44}},
        {"DELETEUSERBUTTON=B1, SHOWWAVES=1", "ShowWaves=1,ShowVars=0,ShowStrs=0", {42, 43}},
        {"DELETEUSERBUTTON=*, SHOWVARS=1", "ShowWaves=1,ShowVars=1,ShowStrs=0", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modify(c.keywords), 0) << c.keywords;
        EXPECT_EQ(selection(-1), c.filters) << c.keywords;
        std::vector<int> shown;
        for (int id = 42; id <= 51; ++id)
            if (buttonShown(id)) shown.push_back(id);
        EXPECT_EQ(shown, c.shown) << c.keywords;
    }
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
