// Ports of windows: one per window, sizing by the client area (a top-level
// window with a menu and an MDI child), erasing through GDI, and Windows
// messages as events.
#include "Pictures.h"

namespace {

// DefFrameProcA needs the MDI client window, which is looked up as the frame's first child. This
// works while the client is the frame's only direct child; until it is created the lookup gives
// null.
LRESULT CALLBACK frameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefFrameProcA(w, GetWindow(w, GW_CHILD), m, wp, lp);
}

class WindowPorts : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA plain{};
        plain.lpfnWndProc = DefWindowProcA;
        plain.hInstance = GetModuleHandleA(nullptr);
        plain.lpszClassName = "QtLayerTestWindow";
        // Classes stay registered for the life of the process, so from the second test on these
        // registrations fail and the existing classes serve. That is why the results are not
        // checked; the windows are, at the end.
        RegisterClassA(&plain);
        WNDCLASSA child = plain;
        child.lpfnWndProc = DefMDIChildProcA;
        child.lpszClassName = "QtLayerTestChild";
        RegisterClassA(&child);
        WNDCLASSA frame = plain;
        frame.lpfnWndProc = frameProc;
        frame.lpszClassName = "QtLayerTestFrame";
        RegisterClassA(&frame);

        // The menu bar takes height from the window, which SizeWindow has to allow for when it
        // sets the client area. The menu belongs to the window and is destroyed with it.
        top_ = CreateWindowExA(0, "QtLayerTestWindow", "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                               50, 300, 200, nullptr, CreateMenu(), nullptr, nullptr);
        AppendMenuA(GetMenu(top_), MF_STRING, 1, "File");
        frame_ = CreateWindowExA(0, "QtLayerTestFrame", "frame",
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 800, 600,
                                 nullptr, nullptr, nullptr, nullptr);
        // The MDICLIENT class expects this structure as its creation parameter.
        CLIENTCREATESTRUCT ccs{};
        client_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 780, 560, frame_,
                                  nullptr, nullptr, &ccs);
        // WS_EX_MDICHILD lets CreateWindowExA make an MDI child directly, provided the parent is
        // the MDI client and not the frame.
        child_ = CreateWindowExA(WS_EX_MDICHILD, "QtLayerTestChild", "child",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 20, 200, 150, client_,
                                 nullptr, nullptr, nullptr);
        ASSERT_TRUE(top_ && frame_ && client_ && child_);
    }
    // Destroying the frame also destroys the client and the child inside it.
    void TearDown() override {
        DestroyWindow(frame_);
        DestroyWindow(top_);
    }
    HWND top_ = nullptr, frame_ = nullptr, client_ = nullptr, child_ = nullptr;
};

TEST_F(WindowPorts, OnePortPerWindow) {
    for (HWND w : {top_, child_}) {
        GrafPtr port = CreatePortAssociation(w, nullptr, 0);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(CreatePortAssociation(w, nullptr, 0), port);
        EXPECT_EQ(GetNativeWindowPort(w), port);
        EXPECT_EQ(GetPortNativeWindow(port), w);
        // The port is made current on purpose, so that ending it tests the fallback as well as the
        // lookup.
        MacSetPort(port);
        DestroyPortAssociation(port);
        EXPECT_EQ(GetNativeWindowPort(w), nullptr);
        CGrafPtr now = nullptr;
        GetGWorld(&now, nullptr);
        EXPECT_NE(now, port) << "the current port falls back when its window port ends";
    }
    EXPECT_EQ(CreatePortAssociation(nullptr, nullptr, 0), nullptr);
}

TEST_F(WindowPorts, SizeWindowSetsTheClientArea) {
    struct Case {
        int16_t width, height;
        Boolean update;
    };
    for (HWND w : {top_, child_}) {
        GrafPtr port = CreatePortAssociation(w, nullptr, 0);
        // Taken once, before both resizes, so that a small shift in either of them shows. These
        // are screen coordinates, for the child as well.
        RECT before{};
        GetWindowRect(w, &before);
        HWND active = GetActiveWindow();
        // The size has to hold with the update flag off and on.
        for (Case c : {Case{320, 76, 0}, Case{123, 45, 1}}) {
            SizeWindow(port, c.width, c.height, c.update);
            RECT client{}, after{};
            GetClientRect(w, &client);
            GetWindowRect(w, &after);
            // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
            EXPECT_EQ(client.right, c.width);
            EXPECT_EQ(client.bottom, c.height);
            EXPECT_EQ(after.left, before.left) << "not moved";
            EXPECT_EQ(after.top, before.top);
            EXPECT_EQ(GetActiveWindow(), active) << "not activated";
        }
        DestroyPortAssociation(port);
    }
}

TEST_F(WindowPorts, EraseDrawsIntoTheWindow) {
    GrafPtr port = CreatePortAssociation(top_, nullptr, 0);
    // The pixel is read back from the window itself, so the window is raised above others that
    // could cover it. UpdateWindow then settles any pending paint, which could otherwise wipe out
    // the erased area later.
    SetWindowPos(top_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(top_);
    CGrafPtr saved = nullptr;
    GetGWorld(&saved, nullptr);
    MacSetPort(port);
    RGBColor red{0xFF00, 0x1000, 0x2000};
    RGBBackColor(&red);
    // Top 2, left 2, bottom 20, right 30: the point (10, 10) read below lies well inside.
    Rect r{2, 2, 20, 30};
    EraseRect(&r);
    HDC dc = GetDC(top_);
    // The port's colours have 16 bits a channel and GDI's have 8, so 0xFF00, 0x1000, 0x2000 come
    // back as their high bytes.
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(0xFF, 0x10, 0x20));
    ReleaseDC(top_, dc);
    SetGWorld(saved, nullptr);
    DestroyPortAssociation(port);
}

// The what codes are those of the classic Event Manager: 0 for no event, 1 and 2 for mouse down
// and up, 3 for key down, 6 for update. Each message is converted alone first, then a key press as
// a pair.
TEST(Events, WindowsMessagesAsEvents) {
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        uint16_t what;
        int where;      // h * 1000 + v, for mouse events
        int character;  // for key events, else -1: message holds the MSG
    };
    // A mouse position is packed as x in the low word and y in the high word: (12, 34) becomes h
    // 12 and v 34, written here as 12 * 1000 + 34 = 12034. The arrow keys give the classic Mac
    // character codes 0x1D for right and 0x1C for left.
    const Case cases[] = {
        {WM_LBUTTONDOWN, 0, MAKELPARAM(12, 34), 1, 12034, -1},
        {WM_LBUTTONUP, 0, MAKELPARAM(5, 6), 2, 5006, -1},
        {WM_PAINT, 0, 0, 6, 0, -1},
        {WM_MOUSEMOVE, 0, MAKELPARAM(1, 1), 0, 0, -1},
        {WM_SIZE, 0, 0, 0, 0, -1},
        {WM_KEYDOWN, VK_RIGHT, 0x4D0001, 3, 0, 0x1D},
        {WM_KEYDOWN, VK_LEFT, 0x4B0001, 3, 0, 0x1C},
        {WM_CHAR, 'x', 0x2D0001, 3, 0, 'x'},
    };
    for (const Case& c : cases) {
        MSG msg{nullptr, c.message, c.wParam, c.lParam, 77, {0, 0}};
        EventRecord e;
        int32_t made = WinEventToMacEvent(&msg, &e);
        EXPECT_EQ(e.what, c.what) << c.message;
        // The return value is nonzero exactly when the message became an event.
        EXPECT_EQ(made != 0, c.what != 0);
        if (c.what == 1 || c.what == 2) {
            EXPECT_EQ(e.where.h * 1000 + e.where.v, c.where);
        }
        if (c.character >= 0) {
            EXPECT_EQ(e.message & 0xFF, static_cast<uintptr_t>(c.character));
        } else {
            // The event carries the address of the MSG, not its contents, so the MSG has to live
            // as long as the event is used. This holds for messages that give no event too.
            EXPECT_EQ(e.message, reinterpret_cast<uintptr_t>(&msg));
        }
    }
    // A key press sends WM_KEYDOWN, then WM_CHAR: one key event, not two.
    MSG down{nullptr, WM_KEYDOWN, VK_SPACE, 0x390001, 0, {0, 0}};
    // Space is reported from its WM_KEYDOWN, while 'x' in the table came from WM_CHAR; the WM_CHAR
    // that follows a space must therefore give nothing.
    MSG character{nullptr, WM_CHAR, ' ', 0x390001, 0, {0, 0}};
    EventRecord e;
    EXPECT_EQ(WinEventToMacEvent(&down, &e), 1);
    EXPECT_EQ(e.message & 0xFF, static_cast<uintptr_t>(' '));
    EXPECT_EQ(WinEventToMacEvent(&character, &e), 0);
    EXPECT_EQ(WinEventToMacEvent(nullptr, &e), 0);
}

}  // namespace
