// The colour menu and drawing-port routines as a module finds them: by
// name among the executable's exports, answered from the test's script.
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace {

using namespace vorn;

class ColorMenuTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetHost(); }
    void TearDown() override { test::resetHost(); }

    using NewMenu = int32_t(void**, int32_t, const uint16_t*);
    using ArrayRecord = HostHandle(void*);
    using Palette = void(HostHandle);
    using Popup = int32_t(void*, int32_t, int32_t, int32_t, int32_t);
    using Colour = int32_t(void*, int32_t, uint16_t*);
    using Dispose = void(void*);
    using GetPortFn = void(void**);
    using SetPortFn = void(void*);
    using ToGlobal = void(int16_t*);

    // The host exports the routines under test.
    void* const host = GetModuleHandleA(nullptr);
    NewMenu* newMenu = test::exportedRoutine<NewMenu>(host, "NewVornColorMenu");
    ArrayRecord* arrayRecord =
        test::exportedRoutine<ArrayRecord>(host, "ArrayMenuHndlFromMenuHandle");
    Palette* palette = test::exportedRoutine<Palette>(host, "GetArrayMenuPalette");
    Popup* popup = test::exportedRoutine<Popup>(host, "MyPopUpSelect");
    Colour* colour = test::exportedRoutine<Colour>(host, "VornColorMenu");
    Dispose* dispose = test::exportedRoutine<Dispose>(host, "DisposeMenu");
    GetPortFn* getPort = test::exportedRoutine<GetPortFn>(host, "GetPort");
    SetPortFn* setPort = test::exportedRoutine<SetPortFn>(host, "SetPort");
    ToGlobal* toGlobal = test::exportedRoutine<ToGlobal>(host, "LocalToGlobal");
};

// A popup answers the scripted item with the menu's ID in the high word,
// records what the module did to the menu before it, and the chosen item's
// colour comes back through VornColorMenu.
TEST_F(ColorMenuTest, PopupAnswersTheScriptedItemAndRecordsIt) {
    const uint16_t start[3] = {100, 200, 300};
    void* menu = nullptr;
    ASSERT_GE(newMenu(&menu, 1300, start), 1);
    ASSERT_TRUE(menu);
    EXPECT_EQ(liveColorMenus(), 1);
    HostHandle record = arrayRecord(menu);
    ASSERT_TRUE(record);
    ASSERT_GE(memory::handleSize(record), 168);
    int32_t word = 0;
    std::memcpy(&word, *record + 164, 4);
    EXPECT_NE(word, 0);
    word = 0;
    std::memcpy(*record + 164, &word, 4);
    palette(record);

    scriptColorMenuChoice(2);
    EXPECT_EQ(popup(menu, 40, 70, 0, 1), (1300 << 16) | 2);
    ASSERT_EQ(colorMenuPopups().size(), 1u);
    const ColorMenuPopup& p = colorMenuPopups()[0];
    EXPECT_EQ(p.top, 40);
    EXPECT_EQ(p.left, 70);
    EXPECT_EQ(p.menuId, 1300);
    EXPECT_EQ(p.word164, 0);
    EXPECT_TRUE(p.paletteLoaded);
    EXPECT_EQ(p.start[2], 300);

    uint16_t rgb[3] = {1, 2, 3};
    uint16_t expected[3];
    ASSERT_TRUE(colorMenuItemColor(2, expected));
    EXPECT_EQ(colour(menu, 2, rgb), 1);
    EXPECT_EQ(std::memcmp(rgb, expected, sizeof rgb), 0);
    // An item past the palette leaves the colour.
    EXPECT_EQ(colour(menu, 999, rgb), 0);
    EXPECT_EQ(std::memcmp(rgb, expected, sizeof rgb), 0);

    // No choice answers 0.
    scriptColorMenuChoice(0);
    EXPECT_EQ(popup(menu, 0, 0, 0, 1), 0);
    dispose(menu);
    EXPECT_EQ(liveColorMenus(), 0);
    EXPECT_EQ(memory::ledger().misuses, 0u);
}

TEST_F(ColorMenuTest, AFailingMenuIsNotMade) {
    failNextColorMenu();
    void* menu = reinterpret_cast<void*>(1);
    EXPECT_LT(newMenu(&menu, 1300, nullptr), 1);
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(liveColorMenus(), 0);
}

// A point of the current port goes to the screen through the port's window;
// the port a module sets stays current until it sets another.
TEST_F(ColorMenuTest, LocalToGlobalGoesThroughThePortsWindow) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 120, 80, 50, 50, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(window);
    setPort(window);
    void* port = nullptr;
    getPort(&port);
    EXPECT_EQ(port, window);
    int16_t point[2] = {5, 7};  // vertical, horizontal
    toGlobal(point);
    POINT expected{7, 5};
    ClientToScreen(window, &expected);
    EXPECT_EQ(point[0], expected.y);
    EXPECT_EQ(point[1], expected.x);
    DestroyWindow(window);
}

}  // namespace
