// Presses of the left button on the object list's rows: Shift extends the
// selection, a rubber band that never moves vertically unselects its row,
// the root's expand button leaves it open; and typing a name's first
// letters selects its row.
#include "ObjectListFixture.h"

namespace vistreltest {
namespace {

using Rows = std::vector<std::string>;
using Marked = std::vector<int>;

Marked range(int first, int last) {
    Marked out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

TEST_F(ObjectListTest, ShiftClickExtendsTheSelection) {
    runOk("Make/O w0, w1, w2, w3, w4, w5, w6, w7, w8, w9");
    ASSERT_TRUE(openFromMenu());
    ASSERT_EQ(rows().size(), 11u);
    struct Case {
        size_t row;
        Marked marked;
    };
    for (const Case& c :
         {Case{4, range(2, 4)}, Case{0, range(0, 6)}, Case{2, range(2, 6)}, Case{9, range(2, 9)}}) {
        press(inMarkerColumn(5));  // unselects every row
        click(2);
        {
            HeldKeys shift{VK_SHIFT};
            click(6);
        }
        ASSERT_EQ(markedRows(), range(2, 6));
        {
            HeldKeys shift{VK_SHIFT};
            click(c.row);
        }
        EXPECT_EQ(markedRows(), c.marked) << c.row;
        EXPECT_EQ(selection(0), c.marked.front() == 0 ? "root" : "root:w1");
    }
}

TEST_F(ObjectListTest, BandWithoutVerticalMovementUnselectsItsRow) {
    runOk("Make/O w0, w1, w2, w3, w4");
    ASSERT_TRUE(openFromMenu());
    click(3);
    {
        HeldKeys ctrl{VK_CONTROL};
        click(5);
    }
    ASSERT_EQ(markedRows(), (Marked{3, 5}));
    const RECT r = textRect(3);
    const POINT start{r.right + 10, (r.top + r.bottom) / 2};
    {
        HeldKeys ctrl{VK_CONTROL};
        press(start, {at({start.x + 10, start.y}), at({start.x + 20, start.y})});
    }
    EXPECT_EQ(markedRows(), (Marked{5}));

    // A band across rows 1 to 2 selects them.
    const RECT first = textRect(1);
    const RECT second = textRect(2);
    press({first.right + 10, (first.top + first.bottom) / 2},
          {at({first.right + 12, (second.top + second.bottom) / 2})});
    EXPECT_EQ(markedRows(), (Marked{1, 2}));
}

TEST_F(ObjectListTest, ExpandButtonsOpenFoldersButNeverCloseTheRoot) {
    runOk("NewDataFolder a");
    runOk("Make/O root:a:inside");
    ASSERT_TRUE(openFromMenu());
    ASSERT_EQ(rows(), (Rows{"root", "a"}));
    press(expandButton(0));
    EXPECT_EQ(rows(), (Rows{"root", "a"}));
    runOk("SetDataFolder root:a");  // the root row no longer holds the marker
    idle();
    press(expandButton(0));
    EXPECT_EQ(rows(), (Rows{"root", "a"}));
    press(expandButton(1));
    EXPECT_EQ(rows(), (Rows{"root", "a", "inside"}));
    press(expandButton(1));
    EXPECT_EQ(rows(), (Rows{"root", "a"}));
    // The control never toggles a row on its own.
    const POINT text = onText(1);
    SendMessageA(tree(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(text.x, text.y));
    EXPECT_EQ(rows(), (Rows{"root", "a"}));
}

TEST_F(ObjectListTest, TypingSelectsTheFirstRowBeginningWithTheLetters) {
    runOk("Make/O b, w1, wA3, wa4, ab");
    ASSERT_TRUE(openFromMenu());
    ASSERT_EQ(rows(), (Rows{"root", "b", "w1", "wA3", "wa4", "ab"}));
    vorn::setClock(1000);
    SendMessageA(tree(), WM_CHAR, 'w', 0);
    EXPECT_EQ(markedRows(), (Marked{2}));
    vorn::advanceClock(50);
    SendMessageA(tree(), WM_CHAR, 'a', 0);
    EXPECT_EQ(markedRows(), (Marked{3}));
    EXPECT_EQ(selection(0), "root:wA3");
    vorn::advanceClock(51);  // a pause starts a new search
    SendMessageA(tree(), WM_CHAR, 'a', 0);
    EXPECT_EQ(markedRows(), (Marked{5}));
    // With waves hidden nothing matches "W".
    SendMessageA(item(11), BM_CLICK, 0, 0);
    vorn::advanceClock(51);
    SendMessageA(tree(), WM_CHAR, 'w', 0);
    EXPECT_EQ(rows(), (Rows{"root"}));
    EXPECT_EQ(selection(0), "");
}

}  // namespace
}  // namespace vistreltest
