// The counts that the module tests compare across open and close cycles:
// each kind of object made shows in the count, and the count goes back
// when the objects go.
#include "vorn/ProcessCounts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using vorn::test::GuiObjects;
using vorn::test::guiObjects;
using vorn::test::heapBytesInUse;

constexpr int kEach = 5;

TEST(ProcessCountsTest, GdiObjectsAreCountedWhileTheyLive) {
    const GuiObjects before = guiObjects();
    std::vector<HGDIOBJ> made;
    for (int i = 0; i < kEach; ++i) {
        made.push_back(CreatePen(PS_SOLID, i + 1, RGB(i, 0, 0)));
        made.push_back(CreateSolidBrush(RGB(0, i, 0)));
        made.push_back(CreateFontA(-12 - i, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                   0, "Arial"));
        made.push_back(CreateBitmap(4 + i, 4, 1, 1, nullptr));
        made.push_back(CreateRectRgn(0, 0, i + 1, i + 1));
    }
    for (HGDIOBJ o : made) ASSERT_TRUE(o);
    const GuiObjects during = guiObjects();
    EXPECT_EQ(during.gdi, before.gdi + made.size());
    EXPECT_EQ(during.user, before.user);
    for (HGDIOBJ o : made) DeleteObject(o);
    EXPECT_EQ(guiObjects(), before);
}

TEST(ProcessCountsTest, WindowsMenusAndIconsAreCountedWhileTheyLive) {
    // The shared icon stays once loaded, and the thread's first window
    // brings windows of the system's along: both come before the first
    // count.
    const HICON shared = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_TRUE(shared);
    const HWND first = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
    ASSERT_TRUE(first);
    const GuiObjects before = guiObjects();
    std::vector<HICON> icons;
    std::vector<HMENU> menus;
    std::vector<HWND> windows;
    for (int i = 0; i < kEach; ++i) {
        icons.push_back(CopyIcon(shared));
        menus.push_back(CreatePopupMenu());
        windows.push_back(CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                          nullptr, nullptr));
        // A child window counts too.
        ASSERT_TRUE(CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, windows.back(), nullptr,
                                    nullptr, nullptr));
    }
    const GuiObjects during = guiObjects();
    EXPECT_EQ(during.user, before.user + 4 * kEach);
    for (HICON i : icons) DestroyIcon(i);
    for (HMENU m : menus) DestroyMenu(m);
    for (HWND w : windows) DestroyWindow(w);
    EXPECT_EQ(guiObjects(), before);
    DestroyWindow(first);
}

TEST(ProcessCountsTest, HeapBytesInUseFollowAllocations) {
    constexpr size_t kBlock = 64 * 1024;
    const size_t before = heapBytesInUse();
    void* process = HeapAlloc(GetProcessHeap(), 0, kBlock);
    void* own = std::malloc(kBlock);
    ASSERT_TRUE(process && own);
    const size_t during = heapBytesInUse();
    EXPECT_GE(during, before + 2 * kBlock);
    EXPECT_LT(during, before + 2 * kBlock + 4096);
    HeapFree(GetProcessHeap(), 0, process);
    std::free(own);
    EXPECT_EQ(heapBytesInUse(), before);
}

}  // namespace
