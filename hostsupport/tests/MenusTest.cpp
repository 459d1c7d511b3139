// Menus and windows: the library's routines inside the menu test module,
// the host's menu routines, and the module's menus installed in the
// stand-in's menu bar.
#include "ProbeFixture.h"

#include "hostsupport/ZULHost.h"
#include "vorn/Data.h"

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vorn;
using Texts = std::vector<std::string>;

// Expected texts of the module's menu resource 120, in order. Cases that change nothing compare
// against this, so it has to agree with the resource that looseMenu() loads.
const Texts kLooseMenu = {"one", "two", "three", "four"};

std::unique_ptr<ZulModule> loadMenuProbe(const std::string& level) {
    return test::loadModule(testModulePath("menuprobe", level));
}

// A per-level test with the menu test module of its level loaded and
// started; its menus are installed in the host's menu bar.
class MenusTest : public PerLevel {
protected:
    // The base SetUp runs first because level() picks the module to load. An assertion that fails
    // here skips the test body, but TearDown still runs, possibly with a null module.
    void SetUp() override {
        PerLevel::SetUp();
        module = loadMenuProbe(level());
        ASSERT_TRUE(module);
        ASSERT_TRUE(module->started());
    }
    // Windows go first, while the module is still loaded. Some tests reset the module themselves;
    // resetting an empty pointer again does nothing.
    void TearDown() override {
        for (HWND w : windows) DestroyWindow(w);
        module.reset();
        PerLevel::TearDown();
    }

    // The module's menu 120 ("one" to "four"), made anew.
    HMENU looseMenu() {
        auto load = PROBE_ROUTINE(*module, LoadZULMenu);
        HMENU menu = static_cast<HMENU>(load(120));
        // EXPECT rather than ASSERT, since a method that returns a value cannot use the fatal
        // form. After a failure the caller goes on with a null menu.
        EXPECT_TRUE(menu);
        // The caller owns the menu and has to call DestroyMenu: it is attached to no window, so no
        // window's destruction frees it.
        return menu;
    }

    // A hidden top-level window of its own class-less kind, destroyed after
    // the test.
    HWND window(int x, int y, int width, int height, DWORD style = WS_POPUP) {
        // The default style lacks WS_VISIBLE, so the window stays hidden until a test shows it.
        // For a top-level window x and y are screen coordinates, which the placement tests rely
        // on.
        HWND w = CreateWindowExA(0, "STATIC", "", style, x, y, width, height, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        EXPECT_TRUE(w);
        // A null handle from a failed creation lands here too; DestroyWindow merely fails on it in
        // TearDown.
        windows.push_back(w);
        return w;
    }

    // Makes a control inside the given window. It is not entered in the windows list, because
    // destroying the parent destroys its children as well.
    HWND child(HWND parent, const char* className, DWORD style, int id) {
        // With WS_CHILD the menu argument carries the control's id. The cast through INT_PTR
        // widens the int to pointer size first.
        HWND w = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 80,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleA(nullptr), nullptr);
        EXPECT_TRUE(w) << className;
        return w;
    }

    // Reads the module's event log from the root data folder. Entries end in a semicolon: choosing
    // item 2 of menu 107 leaves "E;C107.2;". A missing variable reads as empty, so the two cases
    // cannot be told apart here.
    std::string events() const {
        data::StrVar* v = data::findStrVar(data::root(), "S_menuEvents");
        return v ? data::strVarText(*v) : "";
    }
    // Empties the log through the module's own routine, while events() reads it from the host's
    // side; both see the same variable. A failed assertion leaves this helper but not the test
    // that called it.
    void clearEvents() {
        ASSERT_EQ(PROBE_ROUTINE(*module, SetOrCreateStrVar)("S_menuEvents", "", 0), 0);
    }
    // A missing variable counts as a failure of its own, so a case that expects 0 cannot pass by
    // the fallback value.
    double numVar(const char* name) const {
        data::NumVar* v = data::findNumVar(data::root(), name);
        EXPECT_TRUE(v) << name;
        return v ? v->re : 0;
    }

    // Null once a test has reset it to watch the module being unloaded. Routines fetched from the
    // module must not be called after that.
    std::unique_ptr<ZulModule> module;
    // Top-level windows that TearDown destroys.
    std::vector<HWND> windows;
};

// ---- lists into menus -------------------------------------------------------------

TEST_P(MenusTest, FillMenuFromListInsertsAfterTheItemOrAppends) {
    auto fill = PROBE_ROUTINE(*module, FillMenuFromList);
    struct Case {
        const char* list;
        int32_t length;  // -1: the whole text
        // The items go in behind this item, counted from 1; 0 puts them first. A number past the
        // end, such as 10000 or 20000 here, appends.
        int32_t after;
        Texts expected;
    };
    // A case keeps a bare pointer into this string, so it has to outlive the loop below.
    const std::string longText(300, 'm');
    // A semicolon ends an item. "a;;b;" therefore gives "a", an empty item and "b", with nothing
    // after the last semicolon, and "a;b" still gives its unended "b". Length 3 of "a;b;c;" covers
    // "a;b", so "c" is not seen. A text of 300 characters is cut to 255.
    const Case cases[] = {
        {"a;b;", -1, 2, {"one", "two", "a", "b", "three", "four"}},
        {"a;b;", -1, 20000, {"one", "two", "three", "four", "a", "b"}},
        {"a;b;", -1, 10000, {"one", "two", "three", "four", "a", "b"}},
        {"a;b", -1, 0, {"a", "b", "one", "two", "three", "four"}},
        {"a;;b;", -1, 4, {"one", "two", "three", "four", "a", "", "b"}},
        {"a;b;c;", 3, 1, {"one", "a", "b", "two", "three", "four"}},
        {"", -1, 2, kLooseMenu},
        // Texts that mean something to menus arrive character for character.
        {"R&D;x^y(1)/z!;-;", -1, 4, {"one", "two", "three", "four", "R&D", "x^y(1)/z!", "-"}},
        {longText.c_str(), -1, 0, {std::string(255, 'm'), "one", "two", "three", "four"}},
    };
    for (const Case& c : cases) {
        // A new menu for each case, since every insertion shifts the positions that the next case
        // would count from.
        HMENU menu = looseMenu();
        const int32_t length = c.length < 0 ? static_cast<int32_t>(std::strlen(c.list)) : c.length;
        EXPECT_EQ(fill(menu, c.list, length, c.after), 0) << c.list;
        EXPECT_EQ(menuItemTexts(menu), c.expected) << c.list << " after " << c.after;
        DestroyMenu(menu);
    }
    // A separator is never made from a text.
    HMENU menu = looseMenu();
    // With 0 as the item to insert after, the dash becomes the first item, which is position 0 in
    // the query below.
    ASSERT_EQ(fill(menu, "-;", 2, 0), 0);
    MENUITEMINFOA info{};
    // GetMenuItemInfoA fails unless the structure's size is filled in first.
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    // TRUE makes the number a position counted from 0, whereas the host's routines count items
    // from 1.
    ASSERT_TRUE(GetMenuItemInfoA(menu, 0, TRUE, &info));
    EXPECT_FALSE(info.fType & MFT_SEPARATOR);
    DestroyMenu(menu);
}

TEST_P(MenusTest, InsertMenuItemsFromListInsertsInOrderAndCutsLongTexts) {
    auto insert = PROBE_ROUTINE(*module, InsertMenuItemsFromList);
    // The last item has no semicolon behind it and still counts. The middle one is longer than the
    // 255 characters a menu text keeps.
    const std::string list = "p;" + std::string(300, 'q') + ";r";
    HMENU menu = looseMenu();
    // The insertion point has to advance with each item: "p" becomes item 2, the long text item 3
    // and "r" item 4. Inserting all three after item 1 would reverse them.
    ASSERT_EQ(insert(menu, list.c_str(), static_cast<int32_t>(list.size()), 1), 0);
    EXPECT_EQ(menuItemTexts(menu),
              (Texts{"one", "p", std::string(255, 'q'), "r", "two", "three", "four"}));
    DestroyMenu(menu);
    // A menu that is none gives the host's error and adds nothing.
    EXPECT_EQ(insert(nullptr, "p;", 2, 0), VORN_ERR_NO_SUCH_MENU);
}

TEST_P(MenusTest, TrimMenuAfterItemDeletesTheRest) {
    auto trim = PROBE_ROUTINE(*module, TrimMenuAfterItem);
    // The item is the last one to stay, so 0 empties the menu. 4 is the last item of this menu and
    // 7 lies past it, and both leave it as it was.
    const struct {
        int32_t item;
        Texts expected;
    } cases[] = {
        {0, {}}, {1, {"one"}}, {3, {"one", "two", "three"}}, {4, kLooseMenu}, {7, kLooseMenu},
    };
    for (const auto& c : cases) {
        HMENU menu = looseMenu();
        trim(menu, c.item);
        EXPECT_EQ(menuItemTexts(menu), c.expected) << "after item " << c.item;
        DestroyMenu(menu);
    }
}

TEST_P(MenusTest, FillMenuWithNamesFromTheListServices) {
    // "other" is there to be filtered out by the pattern "wave*" below; "Table0" plays the same
    // part for "Graph*".
    for (const char* name : {"wave0", "wave1", "other"})
        ASSERT_EQ(data::createWave(data::root(), name, 4, {5, 0, 0, 0}, false, nullptr), 0);
    addHostWindow({"Graph0", 3});
    addHostWindow({"Table0", 4});

    // Three fills of one menu, each counting positions in what the previous one left. The waves go
    // to the end, "Graph0" then goes after item 1, and "Vorn" goes in front of everything.
    HMENU menu = looseMenu();
    EXPECT_EQ(PROBE_ROUTINE(*module, FillMenuWithWaves)(menu, "wave*", "", 20000), 0);
    EXPECT_EQ(PROBE_ROUTINE(*module, FillMenuWithWindows)(menu, "Graph*", "", 1), 0);
    EXPECT_EQ(PROBE_ROUTINE(*module, FillMenuWithPaths)(menu, "Vorn", "", 0), 0);
    EXPECT_EQ(menuItemTexts(menu),
              (Texts{"Vorn", "one", "Graph0", "two", "three", "four", "wave0", "wave1"}));
    DestroyMenu(menu);

    // A failing list service's code comes back, and the menu stays as it was.
    setCallbackService(56, [](CallbackCall&) -> ZULResult { return 2006; });
    // The previous menu was destroyed above, so the failing call gets an unfilled one to be
    // compared with kLooseMenu.
    menu = looseMenu();
    // 2006 is just what the replaced service returns. Seeing it here shows that the routine hands
    // the service's code on instead of one of its own.
    EXPECT_EQ(PROBE_ROUTINE(*module, FillMenuWithWaves)(menu, "*", "", 0), 2006);
    EXPECT_EQ(menuItemTexts(menu), kLooseMenu);
    DestroyMenu(menu);
}

TEST_P(MenusTest, LoadZULMenuMakesAMenuOfTheModulesResource) {
    auto load = PROBE_ROUTINE(*module, LoadZULMenu);
    HMENU menu = static_cast<HMENU>(load(107));
    ASSERT_TRUE(menu);
    // menuItemTexts gives a separator as "-", so texts alone do not tell it from an item named
    // "-".
    EXPECT_EQ(menuItemTexts(menu), (Texts{"Say Hello", "Fill & Trim", "-", "Last Item"}));
    // A new menu each time, not the one installed in the menu bar.
    EXPECT_NE(menu, installedMenu(*module, 107));
    DestroyMenu(menu);
    // The module has no menu resource of this number, and the result is null rather than an error
    // code.
    EXPECT_EQ(load(999), nullptr);
}

// ---- the host's menu routines -----------------------------------------------------

TEST(HostMenuRoutines, ItemsCountFromOneAndTextsAreLiteral) {
    // These calls go straight to the host's routines, not through a module, so the test needs no
    // level.
    HMENU menu = CreatePopupMenu();
    // Traced: "b", then "a b", then "a b d&e", then "c" goes between "b" and "d&e", and "z" ends
    // up last.
    EXPECT_EQ(insertmenuitem(menu, 0, "b"), 0);
    EXPECT_EQ(insertmenuitem(menu, 0, "a"), 0);    // 0: first
    EXPECT_EQ(insertmenuitem(menu, 2, "d&e"), 0);  // after the last
    EXPECT_EQ(insertmenuitem(menu, 2, "c"), 0);    // after item 2
    EXPECT_EQ(insertmenuitem(menu, 99, "z"), 0);   // past the end: at the end
    EXPECT_EQ(CountMItems(menu), 5);
    EXPECT_EQ(menuItemTexts(menu), (Texts{"a", "b", "c", "d&e", "z"}));

    EXPECT_EQ(setmenuitemtext(menu, 5, "-"), 0);
    EXPECT_EQ(setmenuitemtext(menu, 1, "A&&B"), 0);
    EXPECT_EQ(menuItemTexts(menu), (Texts{"A&&B", "b", "c", "d&e", "-"}));
    // Changing a text needs an existing item, here 1 to 5. Inserting is more lenient: it takes 0
    // as the front and 99 as the end.
    EXPECT_EQ(setmenuitemtext(menu, 6, "x"), VORN_ERR_NO_SUCH_MENU_ITEM);
    EXPECT_EQ(setmenuitemtext(menu, 0, "x"), VORN_ERR_NO_SUCH_MENU_ITEM);

    // Later items move up by one, so the menu has four items afterwards and item 5 no longer
    // exists.
    EXPECT_EQ(DeleteMenuItem(menu, 2), 0);
    EXPECT_EQ(menuItemTexts(menu), (Texts{"A&&B", "c", "d&e", "-"}));
    EXPECT_EQ(DeleteMenuItem(menu, 5), VORN_ERR_NO_SUCH_MENU_ITEM);
    EXPECT_EQ(DeleteMenuItem(menu, 0), VORN_ERR_NO_SUCH_MENU_ITEM);
    EXPECT_EQ(CountMItems(menu), 4);
    DestroyMenu(menu);

    // Counting has no way to report an error, so a null menu simply has 0 items; the routines that
    // change a menu return a code.
    EXPECT_EQ(CountMItems(nullptr), 0);
    EXPECT_EQ(insertmenuitem(nullptr, 0, "a"), VORN_ERR_NO_SUCH_MENU);
    EXPECT_EQ(DeleteMenuItem(nullptr, 1), VORN_ERR_NO_SUCH_MENU);
}

// ---- windows and rectangles ---------------------------------------------------------

TEST_P(MenusTest, PlaceWindowInClientCentresBelowTheReferenceTopOnTheScreen) {
    auto place = PROBE_ROUTINE(*module, PlaceWindowInClient);
    // The size of a full-screen window's client area on the primary screen. The expected positions
    // near the edges are computed from it, so the cases hold at any resolution that leaves room
    // for them.
    const int sw = GetSystemMetrics(SM_CXFULLSCREEN);
    const int sh = GetSystemMetrics(SM_CYFULLSCREEN);
    const struct {
        RECT reference;
        // The window's middle goes under the reference's middle and its top 20 pixels below the
        // reference's top, and then it is moved onto the screen. For 200 to 1000 the middle is
        // 600, less half of 400 gives left 400, and top is 100 + 20. In the last case the top
        // would be sh - 30, so it is pulled up to sh - 200.
        RECT expected;  // of a 400 x 200 window
    } cases[] = {
        {{0, 50, 300, 350}, {0, 70, 400, 270}},                     // -50 moved to 0
        {{200, 100, 1000, 400}, {400, 120, 800, 320}},              // centred
        {{sw - 100, 10, sw + 500, 300}, {sw - 400, 30, sw, 230}},   // kept left of the edge
        {{100, sh - 50, 500, sh + 100}, {100, sh - 200, 500, sh}},  // kept above the bottom
    };
    for (const auto& c : cases) {
        const RECT& r = c.reference;
        HWND reference = window(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // It starts away from the expected places, so a routine that moved nothing would fail.
        HWND w = window(700, 500, 400, 200);
        place(w, reference);
        WINDOWPLACEMENT placement{};
        // GetWindowPlacement needs the length filled in before the call.
        placement.length = sizeof placement;
        ASSERT_TRUE(GetWindowPlacement(w, &placement));
        const RECT& got = placement.rcNormalPosition;
        EXPECT_EQ(got.left, c.expected.left) << "reference from " << r.left;
        EXPECT_EQ(got.top, c.expected.top) << "reference from " << r.left;
        EXPECT_EQ(got.right, c.expected.right) << "reference from " << r.left;
        EXPECT_EQ(got.bottom, c.expected.bottom) << "reference from " << r.left;
    }

    // Without a reference: Vorn's MDI client window.
    RECT client{};
    GetWindowRect(static_cast<HWND>(clientWindow()), &client);
    // 100 wide, hence the 50 taken off the client window's middle in the check below.
    HWND w = window(0, 0, 100, 60);
    place(w, nullptr);
    RECT got{};
    GetWindowRect(w, &got);
    EXPECT_EQ(got.top, client.top + 20);
    EXPECT_EQ(got.left, (client.left + client.right) / 2 - 50);
}

TEST_P(MenusTest, ScaleRectPointsPixelsUsesTheScreensResolution) {
    auto scale = PROBE_ROUTINE(*module, ScaleRectPointsPixels);
    HDC screen = GetDC(nullptr);
    // Pixels per logical inch, which can differ across and down, so both are asked for.
    const double dx = GetDeviceCaps(screen, LOGPIXELSX);
    const double dy = GetDeviceCaps(screen, LOGPIXELSY);
    // A device context from GetDC has to be given back; the two values read from it stay usable.
    ReleaseDC(nullptr, screen);

    // At 96 pixels per inch, 96 pixels are 72 points. Vertical values get another 20 points on
    // top, so the top becomes 92.
    const FloatRect pixels{96, 96, 480, 300};
    FloatRect r = pixels;
    scale(SCALE_PIXELS_TO_POINTS, &r);
    EXPECT_DOUBLE_EQ(r.left, 96 / dx * 72);
    EXPECT_DOUBLE_EQ(r.top, 96 / dy * 72 + 20);
    EXPECT_DOUBLE_EQ(r.right, 480 / dx * 72);
    EXPECT_DOUBLE_EQ(r.bottom, 300 / dy * 72 + 20);
    // Plain numbers check the formula independently, but they hold at this one resolution.
    if (dx == 96 && dy == 96) {
        EXPECT_DOUBLE_EQ(r.left, 72);
        EXPECT_DOUBLE_EQ(r.top, 92);
    }
    // Works on the points left by the first call. The way back has to take off the 20 points
    // before it scales, or top and bottom would not return to 96 and 300.
    scale(SCALE_POINTS_TO_PIXELS, &r);
    EXPECT_DOUBLE_EQ(r.left, pixels.left);
    EXPECT_DOUBLE_EQ(r.top, pixels.top);
    EXPECT_DOUBLE_EQ(r.right, pixels.right);
    EXPECT_DOUBLE_EQ(r.bottom, pixels.bottom);

    // Any other direction has to leave the rectangle as it is, bit for bit.
    for (int direction : {2, -1}) {
        FloatRect same = pixels;
        scale(direction, &same);
        EXPECT_EQ(std::memcmp(&same, &pixels, sizeof same), 0) << direction;
    }
}

TEST_P(MenusTest, GetWindowPosAndStateGivesTheClientAreaInPoints) {
    auto get = PROBE_ROUTINE(*module, GetWindowPosAndState);
    // This style has a caption and a sizing frame, so the client area differs from the window's
    // outer rectangle.
    HWND w = window(100, 50, 400, 300, WS_OVERLAPPEDWINDOW);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ASSERT_TRUE(GetWindowPlacement(w, &placement));
    const RECT restored = placement.rcNormalPosition;

    // The client area worked out from the outer rectangle: one frame width off each side, and the
    // caption's height off the top as well.
    FloatRect expected{static_cast<double>(restored.left + GetSystemMetrics(SM_CXFRAME)),
                       static_cast<double>(restored.top + GetSystemMetrics(SM_CYFRAME) +
                                           GetSystemMetrics(SM_CYCAPTION)),
                       static_cast<double>(restored.right - GetSystemMetrics(SM_CXFRAME)),
                       static_cast<double>(restored.bottom - GetSystemMetrics(SM_CYFRAME))};
    PROBE_ROUTINE(*module, ScaleRectPointsPixels)(SCALE_PIXELS_TO_POINTS, &expected);

    FloatRect r{};
    // A start value that is no valid state shows that the routine stores 0 for a hidden window and
    // does not merely leave it.
    int32_t state = -1;
    get(w, &r, &state);
    EXPECT_EQ(state, 0);
    EXPECT_DOUBLE_EQ(r.left, expected.left);
    EXPECT_DOUBLE_EQ(r.top, expected.top);
    EXPECT_DOUBLE_EQ(r.right, expected.right);
    EXPECT_DOUBLE_EQ(r.bottom, expected.bottom);

    // Shown without being activated, so the test does not take the focus.
    ShowWindow(w, SW_SHOWNOACTIVATE);
    get(w, &r, &state);
    EXPECT_EQ(state, WINDOW_STATE_VISIBLE);
    ShowWindow(w, SW_SHOWMINNOACTIVE);
    get(w, &r, &state);
    // A minimised window keeps its visible style, so both bits are set.
    EXPECT_EQ(state, WINDOW_STATE_VISIBLE | WINDOW_STATE_MINIMIZED);
    // Minimised, the restored rectangle still counts.
    EXPECT_DOUBLE_EQ(r.left, expected.left);
    EXPECT_DOUBLE_EQ(r.bottom, expected.bottom);
}

TEST_P(MenusTest, RectConversionsCutAndSignExtend) {
    // The layout is fixed at four 16-bit fields with top before left and bottom before right, the
    // reverse of each pair in a Windows RECT.
    static_assert(sizeof(Rect) == 8);
    static_assert(offsetof(Rect, top) == 0 && offsetof(Rect, left) == 2 &&
                  offsetof(Rect, bottom) == 4 && offsetof(Rect, right) == 6);
    auto toRect = PROBE_ROUTINE(*module, RectFromWinRECT);
    auto toRECT = PROBE_ROUTINE(*module, WinRECTFromRect);
    // The second row leaves the 16-bit range: 70000 - 65536 is 4464, 32768 becomes -32768 and
    // -32769 becomes 32767. The low 16 bits are kept, without clipping.
    const struct {
        RECT win;
        Rect mac;
    } cases[] = {
        {{1, 2, 3, 4}, {2, 1, 4, 3}},
        {{70000, -5, 32768, -32769}, {-5, 4464, 32767, -32768}},
    };
    for (const auto& c : cases) {
        Rect r{};
        toRect(&c.win, &r);
        EXPECT_EQ(r.top, c.mac.top);
        EXPECT_EQ(r.left, c.mac.left);
        EXPECT_EQ(r.bottom, c.mac.bottom);
        EXPECT_EQ(r.right, c.mac.right);
    }
    const Rect mac{-1, -32768, 32767, 0};
    // Filled with 9 so that the expected 0 on the right can come from nothing but the conversion.
    RECT win{9, 9, 9, 9};
    toRECT(&mac, &win);
    EXPECT_EQ(win.left, -32768);
    EXPECT_EQ(win.top, -1);
    EXPECT_EQ(win.right, 0);
    EXPECT_EQ(win.bottom, 32767);
}

TEST_P(MenusTest, IsItemHitNotificationByControlClass) {
    auto hit = PROBE_ROUTINE(*module, IsItemHitNotification);
    // The module's own flag, which its SetItemText raises.
    auto* settingFlag = reinterpret_cast<int*>(
        GetProcAddress(static_cast<HMODULE>(module->instance()), "settingItemText"));
    // GetProcAddress also gives the address of an exported variable, so the test can set the flag
    // directly.
    ASSERT_TRUE(settingFlag);

    HWND dialog = window(10, 10, 400, 300);
    child(dialog, "BUTTON", BS_PUSHBUTTON, 10);
    child(dialog, "BUTTON", BS_AUTOCHECKBOX, 11);
    child(dialog, "BUTTON", BS_AUTORADIOBUTTON, 12);
    child(dialog, "EDIT", 0, 13);
    HWND combo = child(dialog, "COMBOBOX", CBS_DROPDOWNLIST, 14);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
    child(dialog, "STATIC", 0, 15);

    // An edit's change counts while the flag is 0 and is ignored while the module sets the text
    // itself; a radio button's click counts even with the flag at 1. A click code from an edit
    // control, a static text and the absent item 99 are no hits.
    const struct {
        int item;
        int code;
        int setting;
        int expected;
    } cases[] = {
        {10, BN_CLICKED, 0, 1},    {10, BN_DBLCLK, 0, 0},    {11, BN_CLICKED, 0, 1},
        {12, BN_CLICKED, 1, 1},    {13, EN_CHANGE, 0, 1},    {13, EN_CHANGE, 1, 0},
        {13, EN_SETFOCUS, 0, 0},   {13, BN_CLICKED, 0, 0},   {14, CBN_CLOSEUP, 0, 1},
        {14, CBN_SELCHANGE, 0, 1}, {14, CBN_DROPDOWN, 0, 0}, {15, 0, 0, 0},
        {99, BN_CLICKED, 0, 0},
    };
    for (const auto& c : cases) {
        *settingFlag = c.setting;
        EXPECT_EQ(hit(dialog, c.item, c.code), c.expected)
            << "item " << c.item << " code " << c.code << " setting " << c.setting;
    }
    *settingFlag = 0;

    // While the list is down, a change of selection is not yet a hit.
    ShowWindow(dialog, SW_SHOWNOACTIVATE);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Without this the next check would prove little: the same code is a hit while the list is
    // closed, as the table above shows.
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(hit(dialog, 14, CBN_SELCHANGE), 0);
    EXPECT_EQ(hit(dialog, 14, CBN_CLOSEUP), 1);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_P(MenusTest, HidingAndShowingItemsAndWindows) {
    // Looks at the control's own style bit. IsWindowVisible would say no for any child here,
    // because the parent is still hidden.
    auto styleVisible = [](HWND w) { return (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0; };
    HWND dialog = window(10, 10, 200, 100);
    HWND edit = child(dialog, "EDIT", 0, 21);
    EXPECT_EQ(PROBE_ROUTINE(*module, HideItemWindow)(dialog, 21), 1);
    EXPECT_FALSE(styleVisible(edit));
    EXPECT_EQ(PROBE_ROUTINE(*module, ShowItemWindow)(dialog, 21), 1);
    EXPECT_TRUE(styleVisible(edit));
    // There is no item 22, which the result 0 reports.
    EXPECT_EQ(PROBE_ROUTINE(*module, HideItemWindow)(dialog, 22), 0);
    EXPECT_EQ(PROBE_ROUTINE(*module, ShowItemWindow)(dialog, 22), 0);

    PROBE_ROUTINE(*module, RevealWindow)(dialog);
    EXPECT_TRUE(IsWindowVisible(dialog));
    PROBE_ROUTINE(*module, ConcealWindow)(dialog);
    EXPECT_FALSE(IsWindowVisible(dialog));
}

TEST_P(MenusTest, BreakWithMessageGoesOnWithoutADebugger) {
    // A debugger would take the break and hold the test, so this has to be known first.
    ASSERT_FALSE(IsDebuggerPresent());
    PROBE_ROUTINE(*module, BreakWithMessage)("not shown");
    // Still running: a break without a debugger would have ended the process.
    HMENU menu = looseMenu();
    EXPECT_EQ(PROBE_ROUTINE(*module, CountMItems)(menu), 4);
    DestroyMenu(menu);
}

// ---- callbacks --------------------------------------------------------------------

TEST_P(MenusTest, InstalledMenusAndTheirRunTimeIds) {
    auto installedHandle = PROBE_ROUTINE(*module, GetInstalledMenuHandle);
    auto toResource = PROBE_ROUTINE(*module, MenuIDToResourceID);
    // 107 is a menu in the menu bar and 117 a submenu of the host's New menu; both count as
    // installed.
    for (int id : {107, 117}) {
        ASSERT_TRUE(installedMenu(*module, id)) << id;
        EXPECT_EQ(installedHandle(id), installedMenu(*module, id)) << id;
        const int32_t menuId = installedMenuId(*module, id);
        EXPECT_NE(menuId, id);
        EXPECT_EQ(toResource(menuId), id);
    }
    // Resource 120 exists, since looseMenu() loads it, but no installed menu was made from it.
    EXPECT_EQ(installedHandle(120), nullptr);  // a menu that is not installed
    EXPECT_EQ(toResource(5), 0);
    EXPECT_EQ(toResource(-1), 0);
}

TEST_P(MenusTest, UnnamedMenuCallbacksPassTheirItemsThrough) {
    std::vector<ZULItem> seen;
    int seenCode = 0;
    // Each service notes its code and items, and returns 40 plus its code. A wrapper that called
    // the wrong service or dropped the result would show: 61 gives 101, 63 gives 103 and 64 gives
    // 104.
    for (int code : {61, 63, 64})
        setCallbackService(code, [&](CallbackCall& call) -> ZULResult {
            seenCode = call.code;
            seen.assign(call.items.begin(), call.items.end());
            return 40 + call.code;
        });
    EXPECT_EQ(PROBE_ROUTINE(*module, CallbackWrapper61)(7), 101);
    EXPECT_EQ(seenCode, 61);
    EXPECT_EQ(seen, (std::vector<ZULItem>{7}));
    EXPECT_EQ(PROBE_ROUTINE(*module, CallbackWrapper63)(1, 2), 103);
    EXPECT_EQ(seenCode, 63);
    EXPECT_EQ(seen, (std::vector<ZULItem>{1, 2}));
    EXPECT_EQ(PROBE_ROUTINE(*module, CallbackWrapper64)(3, 4), 104);
    EXPECT_EQ(seenCode, 64);
    EXPECT_EQ(seen, (std::vector<ZULItem>{3, 4}));
}

TEST_P(MenusTest, SetHostMenuItemStateChangesVornsItemUntilTheModuleGoes) {
    auto set = PROBE_ROUTINE(*module, SetHostMenuItemState);
    ASSERT_TRUE(windowCommandItem(MSG_COPY));
    // The item starts out disabled, so the enabling below is seen to come from the call.
    EXPECT_FALSE(windowCommandItem(MSG_COPY)->enabled);

    EXPECT_EQ(set(MSG_COPY, 1, "Copy Plot", 3), 0);
    EXPECT_TRUE(windowCommandItem(MSG_COPY)->enabled);
    EXPECT_EQ(windowCommandItem(MSG_COPY)->text, "Copy Plot");
    EXPECT_EQ(windowCommandItem(MSG_COPY)->option, 3);
    EXPECT_EQ(set(MSG_COPY, 0, nullptr, 0), 0);  // the text stays
    EXPECT_FALSE(windowCommandItem(MSG_COPY)->enabled);
    EXPECT_EQ(windowCommandItem(MSG_COPY)->text, "Copy Plot");
    // Another item of the same menu, so that the reset below has two changes to take back.
    EXPECT_EQ(set(526, 1, "Find in Plot", 2), 0);
    EXPECT_EQ(menuItemTexts(hostMenu(HOST_MENU_EDIT)),
              (Texts{"Undo", "-", "Cut", "Copy Plot", "Paste", "Clear", "-", "Duplicate",
                     "Select All", "-", "Find in Plot"}));

    // Unloading the module gives both items back their own texts and disables Find again. The
    // routine in "set" lives in the module and cannot be called from here on.
    module.reset();
    EXPECT_FALSE(windowCommandItem(526)->enabled);
    EXPECT_EQ(windowCommandItem(526)->text, "Find...");
    EXPECT_EQ(windowCommandItem(MSG_COPY)->text, "Copy");
}

TEST_P(MenusTest, ReportWindowStatusTellsVornOfTheFrontWindow) {
    // Looked up by hand because its absence is a valid result here.
    auto address = GetProcAddress(static_cast<HMODULE>(module->instance()), "ReportWindowStatus");
    if (oldLevel()) {
        EXPECT_EQ(address, nullptr);  // a later service than these levels know
        return;
    }
    auto report = PROBE_ROUTINE(*module, ReportWindowStatus);
    HWND a = window(0, 0, 50, 50);
    HWND b = window(0, 0, 50, 50);
    // The rows build on each other. Showing a window does not bring it to the front; activating it
    // does. Deactivating a leaves b in front, since a was no longer the front window, while hiding
    // or destroying the front window leaves none.
    const struct {
        HWND window;
        int32_t status;
        void* front;
    } steps[] = {
        {a, WINDOW_SHOWN, nullptr},
        {a, WINDOW_ACTIVATED, a},
        {b, WINDOW_ACTIVATED, b},
        {a, WINDOW_DEACTIVATED, b},
        {b, WINDOW_HIDDEN, nullptr},
        {a, WINDOW_ACTIVATED, a},
        {a, WINDOW_ABOUT_TO_BE_DESTROYED, nullptr},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(report(s.window, s.status, nullptr), 0);
        EXPECT_EQ(frontPluginWindow(), s.front) << "status " << s.status;
    }
    // Just the report matters: the window itself still exists and is destroyed in TearDown.
    EXPECT_EQ(pluginWindowStatus(a), 0);  // forgotten once destroyed
    EXPECT_EQ(pluginWindowStatus(b), WINDOW_HIDDEN);
    module.reset();
    EXPECT_EQ(pluginWindowStatus(b), 0);
}

// ---- the module's menus in the stand-in's menu bar -----------------------------------

TEST_P(MenusTest, ModuleMenusAreInstalledInTheMenuBar) {
    HWND client = static_cast<HWND>(PROBE_ROUTINE(*module, GetHostClientWindow)());
    ASSERT_EQ(client, clientWindow());
    // The menu bar belongs to the frame window, the parent of the client window the module is
    // given.
    EXPECT_EQ(GetMenu(GetParent(client)), menuBar());

    EXPECT_EQ(menuBarTitles(),
              (Texts{"File", "Edit", "Data", "Analysis", "Menu Probe", "Windows"}));
    EXPECT_EQ(menuItemTexts(installedMenu(*module, 107)),
              (Texts{"Say Hello", "Fill & Trim", "-", "Last Item"}));
    EXPECT_EQ(menuItemTexts(hostMenu(HOST_MENU_NEW)), Texts{"Probe Plots"});
    // GetSubMenu counts from 0, so this is the New menu's first item.
    EXPECT_EQ(GetSubMenu(static_cast<HMENU>(hostMenu(HOST_MENU_NEW)), 0),
              installedMenu(*module, 117));
    EXPECT_EQ(menuItemTexts(hostMenu(HOST_MENU_ANALYSIS)), Texts{"Probe Analysis..."});

    // Unloading takes back the bar menu, the submenu and the single item, leaving the host's menus
    // as they were.
    module.reset();
    EXPECT_EQ(menuBarTitles(), (Texts{"File", "Edit", "Data", "Analysis", "Windows"}));
    EXPECT_EQ(menuItemTexts(hostMenu(HOST_MENU_NEW)), Texts{});
    EXPECT_EQ(menuItemTexts(hostMenu(HOST_MENU_ANALYSIS)), Texts{});
}

TEST_P(MenusTest, ChoosingAnItemSendsMessage10AfterMessage11) {
    const int32_t barMenuId = installedMenuId(*module, 107);
    const struct {
        const char* what;
        // A function rather than a result, so that the choice is made inside the loop, after the
        // log has been cleared.
        std::function<bool()> choose;
        bool chosen;
        std::string events;
        int32_t menuId;  // item 0 of message 10
    } cases[] = {
        {"bar menu item 2", [&] { return chooseModuleMenuItem(*module, 107, 2); }, true,
         "E;C107.2;", barMenuId},
        {"submenu item 1 in New", [&] { return chooseModuleMenuItem(*module, 117, 1); }, true,
         "E;C117.1;", installedMenuId(*module, 117)},
        {"plain item in Analysis", [&] { return chooseHostMenuItem(HOST_MENU_ANALYSIS, 1); }, true,
         "E;C0.1;", HOST_MENU_ANALYSIS},
        {"separator", [&] { return chooseModuleMenuItem(*module, 107, 3); }, false, "E;", 0},
        {"past the end", [&] { return chooseModuleMenuItem(*module, 107, 5); }, false, "E;", 0},
    };
    // "E" comes first as the module is asked to update its menus before a choice is sent, and it
    // is logged even when nothing can be chosen. An item in the host's own Analysis menu has no
    // menu resource, hence "C0.1".
    for (const auto& c : cases) {
        clearEvents();
        EXPECT_EQ(c.choose(), c.chosen) << c.what;
        EXPECT_EQ(events(), c.events) << c.what;
        // Without a choice message 10 is not sent, so the variable would say nothing about this
        // case.
        if (c.chosen) {
            EXPECT_EQ(numVar("V_menuId"), c.menuId) << c.what;
        }
    }
    EXPECT_NE(history().find("Menu probe: item 2 of menu " + std::to_string(barMenuId) +
                             " (resource 107)\r"),
              std::string::npos);

    // Items that the module adds at run time are chosen by their position.
    HMENU installed = static_cast<HMENU>(PROBE_ROUTINE(*module, GetInstalledMenuHandle)(107));
    // Length 6 takes in the whole text, and 20000 appends it as item 5, the very position that
    // could not be chosen in the last case above.
    ASSERT_EQ(PROBE_ROUTINE(*module, FillMenuFromList)(installed, "Extra;", 6, 20000), 0);
    clearEvents();
    EXPECT_TRUE(chooseModuleMenuItem(*module, 107, 5));
    EXPECT_EQ(events(), "E;C107.5;");
}

TEST_P(MenusTest, VornsWindowItemsReachTheFrontPluginWindow) {
    // Without a front plug-in window the choice goes nowhere.
    clearEvents();
    // Item 4 is Copy, counting the separator as item 2. The choice is accepted, but no "W" entry
    // follows.
    EXPECT_TRUE(chooseHostMenuItem(HOST_MENU_EDIT, 4));
    EXPECT_EQ(events(), "E;");
    if (oldLevel()) return;  // these levels cannot report windows

    HWND plot = window(0, 0, 50, 50);
    ASSERT_EQ(PROBE_ROUTINE(*module, ReportWindowStatus)(plot, WINDOW_ACTIVATED, nullptr), 0);

    // Opening the Edit menu asks the module, which enables Copy.
    clearEvents();
    ASSERT_TRUE(openMenu(hostMenu(HOST_MENU_EDIT)));
    EXPECT_EQ(events(), "E;");
    EXPECT_EQ(menuItemTexts(hostMenu(HOST_MENU_EDIT)),
              (Texts{"Undo", "-", "Cut", "Copy Probe Window", "Paste", "Clear", "-", "Duplicate",
                     "Select All", "-", "Find..."}));
    EXPECT_TRUE(windowCommandItem(MSG_COPY)->enabled);
    EXPECT_FALSE(windowCommandItem(MSG_UNDO)->enabled);

    clearEvents();
    // With a front window the same choice adds "W522;" after the update.
    EXPECT_TRUE(chooseHostMenuItem(HOST_MENU_EDIT, 4));
    EXPECT_EQ(events(), "E;W522;");
    // The variable holds the window handle cut to 32 bits, so the expected value is cut the same
    // way.
    EXPECT_EQ(numVar("V_windowItem"), static_cast<int32_t>(reinterpret_cast<intptr_t>(plot)));
    // Undo stays disabled: choosing it does nothing.
    clearEvents();
    EXPECT_FALSE(chooseHostMenuItem(HOST_MENU_EDIT, 1));
    EXPECT_EQ(events(), "E;");
}

INSTANTIATE_PER_LEVEL(MenusTest);

}  // namespace
