// The current-folder marker: the arrow on the current data folder's row
// (hollow on the collapsed folder that hides it), Alt-clicks in its column
// and dragging it onto another row.
#include "ObjectListFixture.h"

#include <algorithm>

namespace vistreltest {
namespace {

using Rows = std::vector<std::string>;

std::string currentPath() {
    return vorn::data::folderPath(vorn::data::current(), 1);
}

// What the control shows left of a row's image (from its client area's
// left edge to the image, 12 pixels left of the text): the columns that
// hold 7 or more drawn pixels (an expand button's two sides), whether a
// minus sign of 3 or more dark pixels in a line lies between them, and the
// red pixels there.
struct buttonArea {
    std::vector<int> sides;
    bool minus = false;
    int red = 0;
};

buttonArea scanButtonArea(const ObjectListTest::Pixels& pixels, const RECT& text) {
    const COLORREF background = GetSysColor(COLOR_WINDOW);
    buttonArea area;
    for (int x = 0; x < text.left - 12; ++x) {
        int drawn = 0;
        for (int y = text.top; y < text.bottom; ++y) {
            const COLORREF c = pixels.at(x, y);
            drawn += c != background;
            area.red += ObjectListTest::isRed(c);
        }
        if (drawn >= 7) area.sides.push_back(x);
    }
    if (area.sides.size() != 2) return area;
    for (int y = text.top; y < text.bottom && !area.minus; ++y) {
        int run = 0;
        for (int x = area.sides[0] + 1; x < area.sides[1]; ++x) {
            const COLORREF c = pixels.at(x, y);
            run = GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80 ? run + 1 : 0;
            area.minus = area.minus || run >= 3;
        }
    }
    return area;
}

TEST_F(ObjectListTest, HollowArrowOnTheCollapsedFolderThatHidesTheCurrentOne) {
    runOk("NewDataFolder a");
    runOk("NewDataFolder a:b");
    runOk("SetDataFolder root:a:b");
    ASSERT_TRUE(openFromMenu());
    const ShownFrame shown;
    ASSERT_EQ(rows(), (Rows{"root", "a"}));
    const int hollow = redPixelsInMarkerColumn(1);
    EXPECT_GT(hollow, 0);
    EXPECT_LT(redPixelsInMarkerColumn(0), hollow / 4);

    // Its expand button shows b, which takes the filled arrow.
    const RECT a = textRect(1);
    ASSERT_GT(a.left - 20, 19);
    press({(18 + a.left - 20) / 2, (a.top + a.bottom) / 2});
    ASSERT_EQ(rows(), (Rows{"root", "a", "b"}));
    const int filled = redPixelsInMarkerColumn(2);
    EXPECT_GT(filled, hollow);
    EXPECT_LT(redPixelsInMarkerColumn(1), filled / 4);

    // A sub-folder displayed while the root is current: no arrow.
    runOk("SetDataFolder root:");
    HostHandle h = vorn::memory::handleFromBytes("root:a", 6);
    module->sendMessage(MSG_RESTORE_FOLDER, {reinterpret_cast<ZULItem>(h), 0, 0});
    vorn::memory::disposeHandle(h);
    idle();
    ASSERT_EQ(rows(), (Rows{"a", "b"}));
    EXPECT_EQ(redPixelsInMarkerColumn(0) + redPixelsInMarkerColumn(1), 0);
}

// The arrow stands in a column of its own, left of the rows the control
// draws: the root row's expand button shows whole, whichever row the arrow
// is on.
TEST_F(ObjectListTest, TheArrowLeavesTheRootRowsExpandButtonWhole) {
    runOk("NewDataFolder a");
    ASSERT_TRUE(openFromMenu());
    const ShownFrame shown;
    ASSERT_EQ(rows(), (Rows{"root", "a"}));
    EXPECT_GT(redPixelsInMarkerColumn(0), 40);
    auto expectWholeButton = [](const char* when) {
        const RECT text = textRect(0);
        const buttonArea area = scanButtonArea(Pixels(tree()), text);
        EXPECT_EQ(area.red, 0) << when;
        ASSERT_EQ(area.sides.size(), 2u) << when;
        EXPECT_GE(area.sides[1] - area.sides[0], 6) << when;
        EXPECT_LE(area.sides[1] - area.sides[0], 12) << when;
        EXPECT_TRUE(area.minus) << when;
    };
    expectWholeButton("arrow on the root");

    // The arrow moves to a's row; erasing it leaves the button as it was.
    runOk("SetDataFolder root:a");
    idle();
    expectWholeButton("arrow moved away");
    EXPECT_GT(redPixelsInMarkerColumn(1), 40);
    EXPECT_EQ(redPixelsInMarkerColumn(0), 0);
    expectWholeButton("repainted");

    // The control measures its frame again when the browser grows; the
    // column stays its own.
    RECT frame{};
    GetWindowRect(browser(), &frame);
    SetWindowPos(browser(), nullptr, 0, 0, frame.right - frame.left + 40,
                 frame.bottom - frame.top + 40, SWP_NOMOVE | SWP_NOZORDER);
    idle();
    EXPECT_GT(redPixelsInMarkerColumn(1), 40);
    expectWholeButton("grown");
}

// The column counts as the control's client area for the mouse: a real
// click there is the list's press (a plain one on another row than the
// arrow's unselects every row).
TEST_F(ObjectListTest, AClickInTheMarkerColumnIsTheListsPress) {
    runOk("Make/O w1, w2");
    ASSERT_TRUE(openFromMenu());
    const ShownFrame shown;
    module->sendMessage(537);
    ASSERT_EQ(markedRows(), (std::vector<int>{0, 1, 2}));
    POINT screen = inMarkerColumn(2);
    ClientToScreen(tree(), &screen);
    EXPECT_EQ(SendMessageA(tree(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTCLIENT);
    vorn::scriptDrag({});
    SetCursorPos(screen.x, screen.y);
    INPUT clicks[2]{};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, clicks, sizeof clicks[0]), 2u);
    pump(100);
    EXPECT_TRUE(markedRows().empty());
    EXPECT_EQ(currentPath(), "root");
}

// Scrolled, the arrow stays on the current folder's row.
TEST_F(ObjectListTest, TheArrowFollowsTheListAsItScrolls) {
    for (int i = 0; i < 30; ++i) runOk("NewDataFolder f" + std::to_string(i));
    runOk("SetDataFolder root:f20");
    ASSERT_TRUE(openFromMenu());
    const ShownFrame shown;
    auto firstVisible = [] {
        return textOf(reinterpret_cast<HTREEITEM>(
            SendMessageA(tree(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
    };
    auto rowOf = [](const std::string& name) {
        const Rows all = rows();
        return static_cast<size_t>(std::find(all.begin(), all.end(), name) - all.begin());
    };
    ASSERT_EQ(firstVisible(), "root");
    for (int i = 0; i < 12; ++i) SendMessageA(tree(), WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(firstVisible(), "f11");
    const int onCurrent = redPixelsInMarkerColumn(rowOf("f20"));
    EXPECT_GT(onCurrent, 0);
    EXPECT_LT(redPixelsInMarkerColumn(rowOf("f19")), onCurrent / 4);
    EXPECT_LT(redPixelsInMarkerColumn(rowOf("f21")), onCurrent / 4);
    for (int i = 0; i < 2; ++i) SendMessageA(tree(), WM_VSCROLL, SB_LINEUP, 0);
    ASSERT_EQ(firstVisible(), "f9");
    EXPECT_EQ(redPixelsInMarkerColumn(rowOf("f20")), onCurrent);
}

TEST_F(ObjectListTest, AltClickInTheMarkerColumnMakesAFolderCurrent) {
    runOk("NewDataFolder a");
    for (int32_t history : {0, 1}) {
        runOk("SetDataFolder root:");
        ASSERT_TRUE(openWith(recordWith({{kHistoryOptions, history}}))) << history;
        ASSERT_EQ(rows(), (Rows{"root", "a"}));
        vorn::clearCommandLog();
        {
            HeldKeys alt{VK_MENU};
            press(inMarkerColumn(1));
        }
        EXPECT_EQ(currentPath(), "root:a") << history;
        ASSERT_EQ(vorn::commandLog().size(), history ? 1u : 0u);
        if (history) {
            EXPECT_EQ(vorn::commandLog()[0].text, "SetDataFolder root:a:");
        }
        char text[64] = "";
        GetWindowTextA(item(14), text, sizeof text);
        EXPECT_STREQ(text, "root:a");
        module->sendMessage(MSG_CLOSE);
    }
}

TEST_F(ObjectListTest, PlainClickInTheMarkerColumnUnselectsEveryRow) {
    runOk("Make/O w1, w2");
    ASSERT_TRUE(openFromMenu());
    module->sendMessage(537);
    ASSERT_EQ(markedRows(), (std::vector<int>{0, 1, 2}));
    press(inMarkerColumn(2));
    EXPECT_TRUE(markedRows().empty());
    EXPECT_EQ(currentPath(), "root");
}

// Dragged over a wave the current folder stays; over a folder that folder
// becomes current and the marker command runs once.
TEST_F(ObjectListTest, DraggingTheMarker) {
    runOk("Make/O w");
    runOk("NewDataFolder a");
    runOk("NewDataFolder b");
    Record r = recordWith({});
    setText(r, kCommand3, "Print \"moved\"");
    ASSERT_TRUE(openWith(r));
    ASSERT_EQ(rows(), (Rows{"root", "w", "a", "b"}));
    struct Case {
        std::vector<size_t> path;  // the rows the marker passes
        const char* current;
        size_t commands;
    };
    for (const Case& c : {Case{{1}, "root", 0}, Case{{1, 3, 2}, "root:a", 1}}) {
        runOk("SetDataFolder root:");
        idle();
        vorn::clearCommandLog();
        std::vector<vorn::DragStep> steps;
        for (size_t row : c.path) {
            steps.push_back(at(inMarkerColumn(row)));
            steps.push_back(at(inMarkerColumn(row)));
        }
        press(inMarkerColumn(0), steps);
        EXPECT_EQ(vorn::dragStepsLeft(), 0u);
        EXPECT_EQ(currentPath(), c.current);
        size_t moved = 0;
        for (const auto& line : vorn::commandLog()) moved += line.text == "Print \"moved\"";
        EXPECT_EQ(moved, c.commands);
        EXPECT_EQ(vorn::commandLog().size(), c.commands);
    }
}

}  // namespace
}  // namespace vistreltest
