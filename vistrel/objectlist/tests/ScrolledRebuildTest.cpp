// A folder's rows rebuilt while the object list is scrolled anywhere: the
// host lives on, the list keeps its top row (or the nearest one that is
// still there) and its selection, and its own idea of the top row stays in
// step with the control's.
#include "ObjectListFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vistreltest {
namespace {

using Rows = std::vector<std::string>;

class ScrolledRebuildTest : public ObjectListTest {
protected:
    // root: w0 to w39, the strings str0 to str2 (hidden), and the folder
    // sub (expanded) with s0 to s39.
    void openScrollableList() {
        for (int i = 0; i < 40; ++i) makeWave("w" + std::to_string(i), {0, 1, 2, 3});
        for (int i = 0; i < 3; ++i) runOk("String/G str" + std::to_string(i) + " = \"text\"");
        runOk("NewDataFolder/S sub");
        for (int i = 0; i < 40; ++i) makeWave("s" + std::to_string(i), {0, 1, 2, 3});
        runOk("SetDataFolder root:");
        openBrowser();
        ASSERT_EQ(modify("SHOWSTRS=0"), 0);
        ASSERT_EQ(modify("EXPAND=" + std::to_string(rowOf("sub"))), 0);
        ASSERT_EQ(rows().size(), 82u);
    }
    static size_t visibleCount() {
        return static_cast<size_t>(SendMessageA(tree(), TVM_GETVISIBLECOUNT, 0, 0));
    }
    static size_t firstVisible() {
        const auto first = reinterpret_cast<HTREEITEM>(
            SendMessageA(tree(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
        const std::vector<HTREEITEM> all = items();
        return static_cast<size_t>(std::find(all.begin(), all.end(), first) - all.begin());
    }
    // The row that the control can show at the top for a wanted top row:
    // it keeps no empty space below the last row.
    static size_t reachableTop(size_t row, size_t rowCount) {
        const size_t visible = visibleCount();
        return std::min(row, rowCount > visible ? rowCount - visible : 0);
    }
    static std::vector<std::string> markedNames() {
        std::vector<std::string> out;
        const Rows all = rows();
        for (int r : markedRows()) out.push_back(all[static_cast<size_t>(r)]);
        return out;
    }
};

// Scroll positions (the top row before the change) times the changes that
// rebuild a folder: the root's rows (a wave made in root, a show filter)
// or the sub-folder's (a wave made or killed there), and FIND and TOPLINE,
// whose ModifyBrowser brings the list up to date before it scrolls.
TEST_F(ScrolledRebuildTest, EveryScrollPositionSurvivesEveryRebuild) {
    const char* const positions[] = {"root", "w20", "s10", "last row"};
    struct Trigger {
        const char* name;
        std::vector<std::string> commands;  // the last one may be a ModifyBrowser
        const char* killed;                 // the wave that goes, if any
        const char* top;                    // the top row asked for, if any
        int added;                          // rows added (or removed)
        std::vector<std::string> selected;  // the rows then selected
    };
    const Rows kept{"w3", "s12"};
    const Trigger triggers[] = {
        {"a wave made in root", {"Make/O/N=3 root:extra"}, "", "", 1, kept},
        {"a wave made in sub", {"Make/O/N=3 root:sub:made"}, "", "", 1, kept},
        {"a wave killed", {"KillWaves root:sub:s10"}, "s10", "", -1, kept},
        {"a show filter", {"ModifyBrowser SHOWSTRS=1"}, "", "", 3, kept},
        // The find also makes V_Flag.
        {"FIND", {"Make/O/N=3 root:sub:made", "ModifyBrowser FIND=\"w25\""}, "", "w25", 2, {"w25"}},
        {"TOPLINE", {"Make/O/N=3 root:sub:made", "ModifyBrowser TOPLINE=30"}, "", "w29", 1, kept},
    };
    for (const Trigger& t : triggers) {
        for (const char* position : positions) {
            SCOPED_TRACE(std::string(t.name) + ", scrolled to " + position);
            openScrollableList();
            const Rows before = rows();
            const bool last = std::string(position) == "last row";
            const size_t asked = last ? before.size() - 1 : rowOf(position);
            ASSERT_EQ(modify("TOPLINE=" + std::to_string(asked)), 0);
            const size_t top = firstVisible();
            ASSERT_EQ(top, reachableTop(asked, before.size()));
            ASSERT_TRUE(last || before[top] == position) << before[top];
            select({"root:w3", "root:sub:s12"});
            ASSERT_EQ(markedNames(), kept);

            for (const std::string& command : t.commands) runOk(command);
            idle();
            ASSERT_TRUE(browser());
            const Rows after = rows();
            ASSERT_EQ(static_cast<int>(after.size()), static_cast<int>(before.size()) + t.added);

            // The top row stays, or the row after it when it went.
            std::string wanted = t.top[0] ? t.top : before[top];
            if (wanted == t.killed) wanted = before[top + 1];
            const auto at = std::find(after.begin(), after.end(), wanted);
            ASSERT_NE(at, after.end()) << wanted;
            const auto wantedRow = static_cast<size_t>(at - after.begin());
            EXPECT_EQ(after[firstVisible()], after[reachableTop(wantedRow, after.size())]);
            EXPECT_EQ(markedNames(), t.selected);

            // The list's top row is the control's: a click on the first
            // visible row selects that row's object.
            const size_t first = firstVisible();
            click(first);
            EXPECT_EQ(markedNames(), Rows{after[first]});
            module->sendMessage(MSG_CLOSE);
            ASSERT_FALSE(browser());
            vorn::data::resetData();
        }
    }
}

}  // namespace
}  // namespace vistreltest
