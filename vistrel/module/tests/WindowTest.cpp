// The browser window as the user meets it: opened from Vorn's menu, laid
// out from its template, in Vorn's menus, its messages and its limits.
#include "VistrelFixture.h"

#include "vorn/LanguageErrors.h"
#include "vorn/Memory.h"
#include "vorn/ProcessCounts.h"

#include <set>
#include <vector>

namespace vistreltest {
namespace {

// Shown in its parent (the tests' frame itself stays hidden).
bool shown(HWND w) {
    return (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0;
}

TEST_F(VistrelTest, MenuItemOpensTheBrowserLaidOutFromItsTemplate) {
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    char title[64] = "";
    GetWindowTextA(w, title, sizeof title);
    EXPECT_STREQ(title, "Vistrel");
    EXPECT_EQ(GetParent(w), static_cast<HWND>(vorn::clientWindow()));
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_TRUE(shown(w));

    const std::set<int> hidden = {24, 25, 26, 27, 28, 32, 33, 34, 35, 36, 37, 38};
    for (int id = 11; id <= 41; ++id) {
        if (id == 20) {
            EXPECT_FALSE(item(id)) << "control 20 is not made";
            continue;
        }
        ASSERT_TRUE(item(id)) << id;
        EXPECT_EQ(shown(item(id)), hidden.count(id) == 0) << id;
    }
    char text[64] = "";
    GetWindowTextA(item(16), text, sizeof text);
    EXPECT_STREQ(text, "Exec. Cmd...");

    // Ten hidden user buttons, 3 pixels apart below Exec. Cmd.
    RECT above = clientRectOf(item(16));
    for (int id = 42; id <= 51; ++id) {
        HWND b = item(id);
        ASSERT_TRUE(b) << id;
        EXPECT_FALSE(shown(b)) << id;
        const RECT r = clientRectOf(b);
        EXPECT_EQ(r.top, above.bottom + 3) << id;
        EXPECT_EQ(r.left, above.left) << id;
        EXPECT_EQ(r.right - r.left, above.right - above.left) << id;
        EXPECT_EQ(r.bottom - r.top, above.bottom - above.top) << id;
        above = r;
    }
    EXPECT_FALSE(item(52));

    // No stored record: at (10, 10), just large enough for the object list
    // with a margin of 10 pixels at the right and, once the panes below the
    // buttons are laid out, 20 below.
    RECT placed{};
    GetWindowRect(w, &placed);
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&placed), 1);
    EXPECT_EQ(placed.left, 10);
    EXPECT_EQ(placed.top, 10);
    RECT client{};
    GetClientRect(w, &client);
    const RECT tree = clientRectOf(item(15));
    EXPECT_EQ(client.right, tree.right + 10);
    EXPECT_EQ(client.bottom, tree.bottom + 20);

    // The popup shows the root; the menu item again brings the same window.
    EXPECT_EQ(comboItems(item(39)), std::vector<std::string>{"root"});
    EXPECT_EQ(openFromMenu(), w);
    EXPECT_FALSE(FindWindowExA(GetParent(w), w, "QV_BrowserWindow", nullptr));
    EXPECT_TRUE(vorn::unsupportedCallbacks().empty());
}

LRESULT CALLBACK plainChildProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefMDIChildProcA(w, m, wp, lp);
}

TEST_F(VistrelTest, EditItemsFollowTheFrontWindow) {
    ASSERT_TRUE(openFromMenu());
    const int enabled[] = {522, 523, 524, 525, 533, 537};
    auto itemEnabled = [](int code) { return vorn::windowCommandItem(code)->enabled; };

    ASSERT_TRUE(vorn::openMenu(vorn::hostMenu(vorn::HOST_MENU_EDIT)));
    for (int code : enabled) EXPECT_TRUE(itemEnabled(code)) << code;
    EXPECT_FALSE(itemEnabled(521));

    WNDCLASSA wc{};
    wc.lpfnWndProc = plainChildProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VistrelTestChild";
    RegisterClassA(&wc);
    HWND other = CreateMDIWindowA("VistrelTestChild", "Other", 0, 0, 0, 200, 200,
                                  static_cast<HWND>(vorn::clientWindow()), wc.hInstance, 0);
    ASSERT_TRUE(other);
    ASSERT_EQ(GetTopWindow(static_cast<HWND>(vorn::clientWindow())), other);
    ASSERT_TRUE(vorn::openMenu(vorn::hostMenu(vorn::HOST_MENU_EDIT)));
    for (int code : enabled) EXPECT_FALSE(itemEnabled(code)) << code;
    SendMessageA(static_cast<HWND>(vorn::clientWindow()), WM_MDIDESTROY,
                 reinterpret_cast<WPARAM>(other), 0);
}

TEST_F(VistrelTest, SettingsChangedFlagAndTheFolderVornGivesBack) {
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    // A show filter is a setting that Vorn saves with the experiment.
    SendMessageA(item(11), BM_CLICK, 0, 0);
    EXPECT_EQ(module->sendMessage(MSG_SETTINGS_CHANGED), 1);
    EXPECT_EQ(module->sendMessage(MSG_CLEAR_SETTINGS_CHANGED), 0);
    EXPECT_EQ(module->sendMessage(MSG_SETTINGS_CHANGED), 0);

    runOk("NewDataFolder root:a");
    runOk("NewDataFolder root:a:b");
    runOk("NewDataFolder root:a:b:c");
    auto sendPath = [&](const char* path, int code) {
        HostHandle h = vorn::memory::handleFromBytes(path, std::strlen(path));
        module->sendMessage(MSG_RESTORE_FOLDER,
                            {reinterpret_cast<ZULItem>(h), 0, static_cast<ZULItem>(code)});
        vorn::memory::disposeHandle(h);
    };
    sendPath("root:a:b:c", 5);  // code 5: not a folder to show
    idle();
    EXPECT_EQ(comboItems(item(39)), std::vector<std::string>{"root"});
    sendPath("root:a:b:c", 0);
    idle();
    EXPECT_EQ(comboItems(item(39)), (std::vector<std::string>{"c", "b", "a", "root"}));
    EXPECT_EQ(SendMessageA(item(39), CB_GETCURSEL, 0, 0), 0);

    // What Vorn keeps with the experiment: the shown folder's path.
    const ZULResult saved = module->sendMessage(MSG_SAVED_FOLDER);
    ASSERT_NE(saved, 0);
    auto h = reinterpret_cast<HostHandle>(saved);
    EXPECT_EQ(vorn::memory::handleSize(h), 401);
    EXPECT_STREQ(*h, "root:a:b:c");
    vorn::memory::disposeHandle(h);
}

TEST_F(VistrelTest, TooSmallASizeSnapsBackToTheMinimum) {
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    RECT start{};
    GetClientRect(w, &start);
    struct Case {
        int width, height;  // asked client size
        int expectWidth, expectHeight;
    };
    for (const Case& c :
         {Case{100, 100, 270, 300}, Case{start.right + 40, 120, start.right + 40, 300},
          Case{200, start.bottom + 20, 270, start.bottom + 20}}) {
        RECT outer{};
        GetWindowRect(w, &outer);
        RECT inner{};
        GetClientRect(w, &inner);
        const int frameW = (outer.right - outer.left) - inner.right;
        const int frameH = (outer.bottom - outer.top) - inner.bottom;
        SetWindowPos(w, nullptr, 0, 0, c.width + frameW, c.height + frameH,
                     SWP_NOMOVE | SWP_NOZORDER);
        RECT now{};
        GetClientRect(w, &now);
        EXPECT_EQ(now.right, c.expectWidth) << c.width << "x" << c.height;
        EXPECT_EQ(now.bottom, c.expectHeight) << c.width << "x" << c.height;
    }
}

TEST_F(VistrelTest, HelpAndCloseButtonsReachVorn) {
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    vorn::clearCommandLog();
    SendMessageA(item(29), BM_CLICK, 0, 0);
    ASSERT_EQ(vorn::commandLog().size(), 1u);
    EXPECT_EQ(vorn::commandLog()[0].text, "DisplayHelpTopic \"Vistrel\"");
    EXPECT_EQ(vorn::commandLog()[0].options, (std::vector<int32_t>{1, 1}));

    EXPECT_EQ(module->sendMessage(MSG_CLOSE, {reinterpret_cast<ZULItem>(w)}), 0);
    EXPECT_FALSE(browser());
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(stored().bytes.size(), kRecordSize);
    // A closed browser opens again.
    EXPECT_TRUE(openFromMenu());
}

// The browser is one of Vorn's windows, by its title: DoWindow/K Vistrel
// closes it as its close box does (its record stored), and a second one
// finds no window of that name. Vorn's Close item reaches it as its front
// window (File > Close Window).
TEST_F(VistrelTest, DoWindowKillClosesTheBrowserByItsName) {
    HWND w = openFromMenu();
    ASSERT_TRUE(w);
    EXPECT_EQ(vorn::frontPluginWindow(), w);
    runOk("DoWindow/K Vistrel");
    EXPECT_FALSE(browser());
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(stored().bytes.size(), kRecordSize);
    EXPECT_EQ(run("DoWindow/K vistrel"), vorn::lang::ERR_NO_SUCH_WINDOW);
    EXPECT_FALSE(vorn::frontPluginWindow());

    runOk("CreateBrowser");
    w = browser();
    ASSERT_TRUE(w);
    ASSERT_TRUE(vorn::chooseHostMenuItem(vorn::HOST_MENU_FILE, 1));  // Close Window
    EXPECT_FALSE(browser());
    EXPECT_FALSE(IsWindow(w));
}

// What the browser takes it gives back when it closes: Vorn's memory
// blocks, the windows, the window system's objects (fonts, bitmaps, image
// lists, brushes, device contexts, menus, icons) and the heaps' bytes (the
// node tree, texts, panes) are the same after many cycles of CreateBrowser
// and ModifyBrowser CLOSE as after the first few.
// Counts a window into the int that `count` points at.
BOOL CALLBACK countWindow(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Counts a top-level window and its children.
BOOL CALLBACK countWindowAndChildren(HWND w, LPARAM count) {
    countWindow(w, count);
    EnumChildWindows(w, countWindow, count);
    return TRUE;
}

TEST_F(VistrelTest, OpeningAndClosingKeepsNothing) {
    makeWave("a", std::vector<double>(100, 1.0));
    const auto windows = [] {
        int n = 0;
        EnumThreadWindows(GetCurrentThreadId(), countWindowAndChildren,
                          reinterpret_cast<LPARAM>(&n));
        return n;
    };
    struct Taken {
        size_t handles, pointers;
        int windows;
        GuiObjects gui;
        size_t heapBytes;
    };
    const auto taken = [&] {
        const vorn::memory::Ledger l = vorn::memory::ledger();
        return Taken{l.handles, l.pointers, windows(), guiObjects(), heapBytesInUse()};
    };
    // The bare browser, and one that describes and draws a selected wave in
    // its info and plot panes.
    for (const char* shown : {"", "ModifyBrowser SHOWINFO=1, SHOWPLOT=1, SELECTLIST=\"root:a;\""}) {
        SCOPED_TRACE(shown);
        const auto cycle = [&] {
            runOk("CreateBrowser");
            if (*shown) runOk(shown);
            idle();
            runOk("ModifyBrowser CLOSE");
            // The stand-in keeps the last 10,000 window messages handed to
            // it for the tests to read: not the browser's memory.
            vorn::clearForwardedMessages();
        };
        // The first cycles fill the system's caches (device contexts, their
        // regions, fonts), which then stay as they are.
        for (int i = 0; i < 3; ++i) cycle();
        const Taken before = taken();
        constexpr int kCycles = 20;
        for (int i = 0; i < kCycles; ++i) cycle();
        const Taken after = taken();
        EXPECT_EQ(after.handles, before.handles);
        EXPECT_EQ(after.pointers, before.pointers);
        EXPECT_EQ(after.windows, before.windows);
        EXPECT_EQ(after.gui.gdi, before.gui.gdi);
        EXPECT_EQ(after.gui.user, before.gui.user);
        // No byte stays under Wine; the bound leaves room for a heap's own
        // bookkeeping elsewhere, yet finds an object of 16 bytes kept at
        // each cycle.
        EXPECT_LT(after.heapBytes, before.heapBytes + kCycles * 16);
    }
}

}  // namespace
}  // namespace vistreltest
