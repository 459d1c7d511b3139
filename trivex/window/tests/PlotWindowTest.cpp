// The plot window on an Xvfb display: its place in Vorn's frame, its
// painting, timer, keys, mouse and wheel, and the messages it hands to
// Vorn.
#include "TrivexFixture.h"

#include "Trackball.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>
#include <map>
#include <set>

namespace {

using namespace trivextest;

class PlotWindowTest : public TrivexTest {
protected:
    HWND makeWindow(const std::string& name = "Trivex0") {
        runOk("NewTrivex/N=" + name);
        HWND w = windowNamed(name);
        EXPECT_TRUE(w);
        return w;
    }
    std::string orientation(HWND w) {
        return lineStarting(macroOf(w), "\tModifyTrivex SETQUATERNION");
    }
    // The line the trackball writes after the given turns from rest.
    template <typename Turn>
    static std::string expectedOrientation(Turn turn) {
        trivex::rotationController ball;
        ball.init(250, 200);
        turn(ball);
        char line[128];
        ball.writeQuaternion(line);
        return line;
    }
    static bool forwarded(HWND w, UINT message, int flag) {
        for (const auto& f : vorn::forwardedMessages())
            if (f.window == w && f.message == message && f.flag == flag) return true;
        return false;
    }
    // Runs messages until the window has had a timer step.
    void waitForTimer(HWND w) {
        vorn::clearForwardedMessages();
        for (int i = 0; i < 100 && !forwarded(w, WM_TIMER, 1); ++i) pump(20);
        ASSERT_TRUE(forwarded(w, WM_TIMER, 1));
    }
    static void pressShift(bool down) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = VK_SHIFT;
        in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        SendInput(1, &in, sizeof in);
        pump(50);
    }
};

TEST_F(PlotWindowTest, IsAnMdiChildOfVornsClient) {
    HWND w = makeWindow();
    EXPECT_EQ(GetParent(w), static_cast<HWND>(vorn::clientWindow()));
    char className[64] = "";
    GetClassNameA(w, className, sizeof className);
    EXPECT_STREQ(className, "QV_TrivexWindow");
    EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_MDICHILD);
    EXPECT_EQ(reinterpret_cast<void*>(GetWindowLongPtrA(w, GWLP_USERDATA)), module->instance());
    EXPECT_EQ(vorn::pluginWindowStatus(w), 2);
}

// The class paints white and knows no double clicks (the window finds them
// itself); an empty scene is painted with the same white brush.
TEST_F(PlotWindowTest, WindowClass) {
    HWND w = makeWindow();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(
        GetClassInfoExA(static_cast<HINSTANCE>(module->instance()), "QV_TrivexWindow", &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_OWNDC | CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.cbWndExtra, 64);
    EXPECT_EQ(wc.hbrBackground, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)) & 0x56CC0000u, 0x56CC0000u);
}

TEST_F(PlotWindowTest, WindowsHaveTimersOfTheirOwn) {
    HWND a = makeWindow("A");
    HWND b = makeWindow("B");
    vorn::clearForwardedMessages();
    std::map<HWND, std::set<uintptr_t>> ids;
    for (int i = 0; i < 100 && (ids[a].empty() || ids[b].empty()); ++i) {
        pump(20);
        for (const auto& f : vorn::forwardedMessages())
            if (f.message == WM_TIMER) ids[static_cast<HWND>(f.window)].insert(f.wParam);
    }
    ASSERT_EQ(ids[a].size(), 1u);
    ASSERT_EQ(ids[b].size(), 1u);
    EXPECT_NE(*ids[a].begin(), *ids[b].begin());
}

TEST_F(PlotWindowTest, KeysTurnTheView) {
    HWND w = makeWindow();
    const std::string rest = orientation(w);
    EXPECT_EQ(rest, expectedOrientation([](auto&) {}));
    const struct {
        UINT message;
        WPARAM key;
        float wheelX, wheelY;  // a wheel turn, or
        int axis;              // a 2-degree turn about an axis (sign in the key's case)
    } cases[] = {
        {WM_KEYDOWN, VK_LEFT, 1, 0, -1},   {WM_KEYDOWN, VK_UP, 0, 1, -1},
        {WM_KEYDOWN, VK_RIGHT, -1, 0, -1}, {WM_KEYDOWN, VK_DOWN, 0, -1, -1},
        {WM_CHAR, '%', 1, 0, -1},          {WM_CHAR, 'X', 0, 0, 0},
        {WM_CHAR, 'y', 0, 0, 1},           {WM_CHAR, 'Z', 0, 0, 2},
    };
    for (const auto& c : cases) {
        runOk("NewTrivex/N=K");
        HWND k = windowNamed("K");
        SendMessageA(k, c.message, c.key, 0);
        const std::string expected = expectedOrientation([&](trivex::rotationController& ball) {
            if (c.axis < 0) {
                ball.wheel(c.wheelX, c.wheelY);
                return;
            }
            float axis[3] = {0, 0, 0};
            axis[c.axis] = 1;
            const bool upper = c.key >= 'A' && c.key <= 'Z';
            trivex::quaternion q;
            trivex::axisToQuaternion(axis, upper ? 0.034906585f : -0.034906585f, q);
            ball.applyRotation(q);
        });
        EXPECT_EQ(orientation(k), expected) << c.key;
        EXPECT_NE(orientation(k), rest) << c.key;
        closeWindow(k, 1);
    }
}

TEST_F(PlotWindowTest, TurnIsSeenAtTheNextTimerStep) {
    HWND w = makeWindow();
    waitForTimer(w);
    module->sendMessage(21);  // saved: nothing modified
    SendMessageA(w, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(module->sendMessage(MSG_MODIFIED), 0);
    waitForTimer(w);
    EXPECT_EQ(module->sendMessage(MSG_MODIFIED), 1);
}

TEST_F(PlotWindowTest, EveryMessageGoesToVornBeforeAndAfter) {
    HWND w = makeWindow();
    vorn::clearForwardedMessages();
    SendMessageA(w, WM_KEYDOWN, VK_UP, 0);
    EXPECT_TRUE(forwarded(w, WM_KEYDOWN, 0));
    EXPECT_TRUE(forwarded(w, WM_KEYDOWN, 1));
    // A message that Vorn handles itself goes no further.
    const std::string before = orientation(w);
    vorn::hostHandlesWindowMessage(WM_CHAR, true);
    vorn::clearForwardedMessages();
    SendMessageA(w, WM_CHAR, 'X', 0);
    vorn::hostHandlesWindowMessage(WM_CHAR, false);
    EXPECT_TRUE(forwarded(w, WM_CHAR, 0));
    EXPECT_FALSE(forwarded(w, WM_CHAR, 1));
    EXPECT_EQ(orientation(w), before);
}

TEST_F(PlotWindowTest, ShiftCloseHides) {
    HWND w = makeWindow();
    pressShift(true);
    SendMessageA(w, WM_CLOSE, 0, 0);
    pressShift(false);
    module->sendMessage(MSG_IDLE);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(vorn::pluginWindowStatus(w), 1);
    EXPECT_TRUE(vorn::seenDialogs().empty());
}

TEST_F(PlotWindowTest, PressesStartDragsButNotDoubleClicks) {
    HWND w = makeWindow();
    vorn::setClock(1000);
    auto press = [w](int x, int y) {
        SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        const bool dragging = GetCapture() == w;
        SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        return dragging;
    };
    const uint32_t doubleClick = GetDoubleClickTime() / 17;
    // The first press after start-up never drags.
    EXPECT_FALSE(press(50, 60));
    vorn::advanceClock(doubleClick + 1);
    EXPECT_TRUE(press(80, 90));
    EXPECT_NE(GetCapture(), w);
    // Within two pixels and the double-click time: a double click.
    vorn::advanceClock(1);
    EXPECT_FALSE(press(82, 92));
    // Three pixels away it is a press of its own.
    vorn::advanceClock(1);
    EXPECT_TRUE(press(85, 95));
    // A press on the same column as the last one does not drag.
    vorn::advanceClock(doubleClick + 1);
    EXPECT_FALSE(press(85, 10));
}

TEST_F(PlotWindowTest, WheelWithoutHooksLeavesTheView) {
    HWND w = makeWindow();
    const std::string before = orientation(w);
    SendMessageA(w, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(orientation(w), before);
}

}  // namespace

namespace {

// The client area of a window as the screen shows it, read with GDI from
// the screen (not from GL): 32-bit pixels, rows from the top.
std::vector<uint32_t> screenPixels(HWND window, int& width, int& height) {
    RECT r{};
    GetClientRect(window, &r);
    width = r.right;
    height = r.bottom;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> pixels;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        const auto* p = static_cast<const uint32_t*>(bits);
        pixels.assign(p, p + static_cast<size_t>(width) * height);
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

// What the user sees: with Vorn's frame on screen, the plot window's client
// area on the screen shows the scene (an orange sphere in the middle of a
// white area), after it painted, after a resize and after a turn.
TEST_F(PlotWindowTest, TheScreenShowsTheScene) {
    runOk("NewTrivex/N=Seen/W=(20,20,221,221)");
    runOk("AppendToTrivex/D attribute=color={1,0.5,0,1}");
    runOk("AppendToTrivex/D sphere={0.5,40,40}");
    HWND plot = windowNamed("Seen");
    ASSERT_TRUE(plot);
    HWND frame = GetAncestor(plot, GA_ROOT);
    ShowWindow(frame, SW_SHOWNORMAL);
    SetWindowPos(frame, HWND_TOPMOST, 0, 0, 900, 700, SWP_SHOWWINDOW);
    const uint32_t orange = 0xFF8000;
    auto check = [&](const char* when) {
        RedrawWindow(plot, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        GdiFlush();
        Sleep(100);
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = screenPixels(plot, w, h);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(w) * h) << when;
        EXPECT_EQ(pixels[static_cast<size_t>(h / 2) * w + w / 2] & 0xFFFFFF, orange) << when;
        EXPECT_EQ(pixels[3 * static_cast<size_t>(w) + 3] & 0xFFFFFF, 0xFFFFFFu) << when;
        EXPECT_EQ(pixels[static_cast<size_t>(h - 4) * w + w - 4] & 0xFFFFFF, 0xFFFFFFu) << when;
        size_t seen = 0;
        for (uint32_t p : pixels) seen += (p & 0xFFFFFF) == orange;
        // A disc an eighth of the window's height across, near pi/64 of it.
        EXPECT_NEAR(static_cast<double>(seen) / pixels.size(), 3.14159 / 64, 0.01) << when;
    };
    check("painted");
    SetWindowPos(plot, nullptr, 0, 0, 301, 261, SWP_NOMOVE | SWP_NOZORDER);
    check("resized");
    runOk("ModifyTrivex home={30,40,50}");
    runOk("ModifyTrivex goHome");
    check("turned");
    SetWindowPos(frame, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
