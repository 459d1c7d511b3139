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
