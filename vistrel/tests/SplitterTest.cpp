// The splitter between the object list and the info pane, dragged and
// double-clicked with scripted mouse steps.
#include "InfoPaneFixture.h"

namespace vistreltest {
namespace {

class SplitterTest : public InfoPaneTest {
protected:
    void SetUp() override {
        InfoPaneTest::SetUp();
        vorn::setClock(1000);
        openWithInfo();
        ASSERT_TRUE(shown(bar()));
    }
    static HWND bar() { return item(33); }
    static RECT barRect() { return clientRectOf(bar()); }
    static int32_t minimumTop() { return clientRectOf(item(16)).bottom + 10; }
    static vorn::DragStep to(int32_t y, uint32_t ticks = 5) {
        POINT p{barRect().left + 20, y};
        ClientToScreen(browser(), &p);
        return {p.x, p.y, true, ticks};
    }
    // A press at the bar's top row; StillDown then takes the steps.
    static void pressBar(std::vector<vorn::DragStep> steps) {
        POINT client{20, 0};
        POINT screen = client;
        ClientToScreen(bar(), &screen);
        SetCursorPos(screen.x, screen.y);
        vorn::scriptDrag(std::move(steps));
        SendMessageA(bar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    }
    static int32_t infoClientHeight() {
        RECT r{};
        GetClientRect(item(32), &r);
        return r.bottom;
    }
};

TEST_F(SplitterTest, ADragStopsAtTheTopLimitAndWhereThePaneKeepsSixteenPixels) {
    // Down: the list grows, the info pane shrinks and keeps 16 pixels of
    // client height.
    const int32_t top = barRect().top;
    const int32_t listBottom = clientRectOf(item(15)).bottom;
    const int32_t room = infoClientHeight() - 16;
    pressBar({to(top + room / 2), to(top + room), to(top + room + 40)});
    EXPECT_EQ(barRect().top, top + room);
    EXPECT_EQ(infoClientHeight(), 16);
    EXPECT_EQ(clientRectOf(item(15)).bottom, listBottom + room);
    EXPECT_EQ(barRect().bottom - barRect().top, 7);

    // Up, later than a double click: the bar follows to minimumTop and no
    // farther.
    vorn::advanceClock(100);
    pressBar({to(minimumTop() + 20), to(minimumTop()), to(minimumTop() - 30)});
    EXPECT_EQ(barRect().top, minimumTop());
}

TEST_F(SplitterTest, TheDraggedSplitterAndInfoPaneAreRememberedWithTheGeometry) {
    constexpr size_t kRememberGeometry = 12, kAverageCharWidth = 136, kSplitterRect = 172,
                     kInfoRect = 188;
    // The geometry of the browser as it first opened (without its info
    // pane), remembered.
    SendMessageA(browser(), WM_COMMAND, MAKEWPARAM(30, BN_CLICKED),
                 reinterpret_cast<LPARAM>(item(30)));
    RECT frame{};
    GetWindowRect(browser(), &frame);
    MapWindowPoints(nullptr, GetParent(browser()), reinterpret_cast<POINT*>(&frame), 2);
    const RECT list = clientRectOf(item(15));
    Record r = recordWith({{kRememberGeometry, 1}, {kAverageCharWidth, averageCharWidth()}});
    const int32_t rects[] = {frame.left, frame.top, frame.right, frame.bottom,
                             list.left,  list.top,  list.right,  list.bottom};
    for (size_t i = 0; i < 8; ++i) r.set(24 + 4 * i, rects[i]);
    restartWith(r);
    vorn::setClock(1000);
    openWithInfo();
    ASSERT_TRUE(shown(bar()));
    const int32_t top = barRect().top;
    const int32_t height = infoClientHeight();
    pressBar({to(top + 10), to(top + 20), to(top + 20, 20)});
    ASSERT_EQ(barRect().top, top + 20);
    ASSERT_EQ(infoClientHeight(), height - 20);
    const RECT bar = barRect();
    const RECT info = clientRectOf(item(32));
    module->sendMessage(MSG_CLOSE);
    ASSERT_FALSE(browser());

    const Record saved = stored();
    EXPECT_EQ(saved.word(kSplitterRect + 4), bar.top);
    EXPECT_EQ(saved.word(kSplitterRect + 12), bar.bottom);
    EXPECT_EQ(saved.word(kInfoRect + 4), info.top);
    EXPECT_EQ(saved.word(kInfoRect + 12), info.bottom);

    // Opened again, the list, the bar and the pane stand where they were.
    openFromMenu();
    settle();
    ASSERT_TRUE(shown(item(32)));
    EXPECT_EQ(barRect().top, bar.top);
    EXPECT_EQ(infoClientHeight(), height - 20);
    const RECT again = clientRectOf(item(32));
    EXPECT_EQ(again.top, info.top);
    EXPECT_EQ(again.bottom, info.bottom);
}

TEST_F(SplitterTest, AQuickDragGoesBack) {
    const RECT start = barRect();
    pressBar({to(start.top + 10, 0), to(start.top + 20, 0)});
    EXPECT_EQ(barRect().top, start.top);
    EXPECT_TRUE(shown(item(32)));
}

TEST_F(SplitterTest, ReleasedNearTheBottomTheInfoPaneCloses) {
    // An info pane that reaches past the window's bottom lets the bar go
    // that far.
    RECT client{};
    GetClientRect(browser(), &client);
    const RECT info = clientRectOf(item(32));
    MoveWindow(item(32), info.left, info.top, info.right - info.left,
               client.bottom + 100 - info.top, TRUE);
    const int32_t y = client.bottom - 5 - 3;
    pressBar({to(y - 40), to(y - 20), to(y)});
    EXPECT_FALSE(shown(item(32)));
    EXPECT_FALSE(shown(bar()));
    EXPECT_EQ(IsDlgButtonChecked(browser(), 30), BST_UNCHECKED);
}

TEST_F(SplitterTest, ADoubleClickClosesTheInfoPane) {
    pressBar({});
    vorn::advanceClock(1);
    pressBar({});
    EXPECT_FALSE(shown(item(32)));
    EXPECT_EQ(IsDlgButtonChecked(browser(), 30), BST_UNCHECKED);
}

}  // namespace
}  // namespace vistreltest
