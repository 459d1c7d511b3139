// The tree list base over a real tree-view control: display order, the row
// arithmetic, the selection operations, scrolling, and presses of the left
// button (expand buttons, clicks with Ctrl and Shift, rubber bands, drags)
// driven by the stand-in host's scripted button and the real cursor; and
// the tree-view row routines with the module's row images.
#include <ListBase.h>

#include <vorn/Host.h>
#include <vorn/ModuleFixture.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vistrel;

// The browser as the lists see it: it records what they ask of it.
class recordingOwner : public paneOwner {
public:
    int objectListEditCommand(int32_t) override { return 0; }
    void showSelectionInPanes() override { ++selectionShown; }
    void enableButtons() override { ++buttonsEnabled; }
    int32_t modalRun() const override { return modal; }
    int32_t listSortOrder() const override { return 0; }
    int32_t historyOptionBits() const override { return 0; }
    const char* markerCommand() const override { return ""; }
    int runCommand(const char*) override { return 0; }
    void setFolderText(const char*) override {}
    void showTipAtMouse(const char*) override {}
    void showFolder(FolderHandle) override {}
    FolderHandle nearestLivingFolder(int32_t) override { return nullptr; }
    HWND lowestLeftButton() const override { return nullptr; }
    void setResultFlag(int32_t) override {}
    void scrollAfterRebuild(int32_t) override {}
    int32_t countSelected(int32_t*, int32_t*, int32_t*) override { return 0; }
    int describeSelection(objectDescriptor*) override { return 0; }
    void numberTypeName(int32_t, char* text) override { text[0] = '\0'; }
    void bringToFront() override {}
    int32_t experimentListShown() const override { return 0; }
    void setInfoEditPending(int32_t) override {}
    void toggleWaveStats() override {}
    void toggleInfo() override {}
    void hideInfoIfSqueezed(int32_t) override {}
    void closeInfo() override {}
    void splitterReleased() override {}
    int32_t windowKillSetting() const override { return 0; }
    int32_t plotPaneTop(int32_t*) const override { return 0; }

    int selectionShown = 0;
    int buttonsEnabled = 0;
    int32_t modal = 0;
};

// A list of a root folder with waves, a variable, a string and two
// sub-folders; rows of a hidden kind get no tree item, as in the browser.
// Drops go to folder rows only.
class testList : public listBase {
public:
    explicit testList(std::set<int32_t> hidden) : hidden_(std::move(hidden)) {}

    int isShownKind(int32_t kind) const override { return hidden_.count(kind) == 0; }
    int press() override { return 0; }
    void trackDropTarget(int32_t, int32_t y, dropState* state, int32_t phase, int32_t) override {
        ++tracked;
        if (y == -1 || (phase == 1 && state->dropRow >= 0)) return;
        const treeNode* n = nodeAtRow(topRow + rowAt(0, y));
        state->dropRow = n && n->data.isFolder() ? rowAt(0, y) : -1;
    }
    void dropOn(int32_t row) override { drops.push_back(row); }

    // A node as the last child of parent, with a tree item when its kind is
    // shown.
    treeNode* add(treeNode* parent, const char* name, int32_t kind, int32_t folderId) {
        nodeRecord r;
        r.nodeKind = kind;
        r.folderID = folderId;
        std::strncpy(r.nodeName, name, sizeof r.nodeName - 1);
        if (!parent) {
            rootNode = new treeNode;
            rootNode->data = r;
            rootNode->data.treeItem = rootItem =
                insertTreeItem(treeWindow, name, 1, IMAGE_FOLDER, TVI_FIRST, nullptr);
            return rootNode;
        }
        if (addChildCopy(parent, r) != 0) return nullptr;
        treeNode* n = parent->firstChild;
        while (n->next) n = n->next;
        n->data.depth = parent->data.depth + 1;
        ++parent->data.childCount;
        if (isShownKind(kind))
            n->data.treeItem =
                insertTreeItem(treeWindow, name, 0, kind == NODE_WAVE ? IMAGE_WAVE : 0, TVI_LAST,
                               parent->data.treeItem);
        return n;
    }

    treeNode* named(const char* name) const {
        std::vector<treeNode*> todo{rootNode};
        while (!todo.empty()) {
            treeNode* n = todo.back();
            todo.pop_back();
            if (std::strcmp(n->data.nodeName, name) == 0) return n;
            for (treeNode* c = n->firstChild; c; c = c->next) todo.push_back(c);
        }
        return nullptr;
    }

    int tracked = 0;
    std::vector<int32_t> drops;

private:
    std::set<int32_t> hidden_;
};

LRESULT CALLBACK countPaints(HWND w, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR counter) {
    if (m == WM_PAINT && wp) ++*reinterpret_cast<int*>(counter);
    return DefSubclassProc(w, m, wp, lp);
}

void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

void sendKey(WORD key, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
}

// Holds the keys for the scope, and releases them whatever the outcome.
// Wine takes the X server's word on the modifier keys whenever it reads
// the pointer's events, so nothing may pump messages while they are held.
struct heldKeys {
    explicit heldKeys(std::vector<WORD> keys) : keys_(std::move(keys)) {
        for (WORD k : keys_) sendKey(k, true);
    }
    ~heldKeys() {
        for (WORD k : keys_) sendKey(k, false);
    }
    std::vector<WORD> keys_;
};

class ListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        frame = CreateWindowExA(0, "STATIC", "lists", WS_POPUP | WS_VISIBLE, 100, 100, 320, 400,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(frame);
        tree = CreateWindowExA(0, WC_TREEVIEWA, "",
                               WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                   TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                               10, 10, 260, 100, frame, nullptr, nullptr, nullptr);
        ASSERT_TRUE(tree);
        vorn::scriptDrag({});
    }
    void TearDown() override {
        delete list;
        if (frame) DestroyWindow(frame);
        vorn::useRealMouse();
    }

    // root(0): w0 w1 w2 w3 v0 s0 A(expanded: a0 a1) B(collapsed: b0 b1 C(c0))
    void build(std::set<int32_t> hidden = {}) {
        list = new testList(std::move(hidden));
        list->owner = &owner;
        list->treeWindow = list->window = tree;
        treeNode* root = list->add(nullptr, "root", NODE_FOLDER_EXPANDED, 1);
        for (const char* w : {"w0", "w1", "w2", "w3"}) list->add(root, w, NODE_WAVE, 1);
        list->add(root, "v0", NODE_VARIABLE, 1);
        list->add(root, "s0", NODE_STRING, 1);
        treeNode* a = list->add(root, "A", NODE_FOLDER_EXPANDED, 2);
        list->add(a, "a0", NODE_WAVE, 2);
        list->add(a, "a1", NODE_WAVE, 2);
        treeNode* b = list->add(root, "B", NODE_FOLDER, 3);
        list->add(b, "b0", NODE_WAVE, 3);
        list->add(b, "b1", NODE_STRING, 3);
        treeNode* c = list->add(b, "C", NODE_FOLDER, 4);
        list->add(c, "c0", NODE_WAVE, 4);
        TreeView_Expand(tree, root->data.treeItem, TVE_EXPAND);
        TreeView_Expand(tree, a->data.treeItem, TVE_EXPAND);
        // Eight and a half rows show.
        RECT first{};
        int32_t height = 0;
        measureRowHeight(tree, &first, &height);
        ASSERT_GT(height, 0);
        SetWindowPos(tree, nullptr, 0, 0, 260, height * 8 + height / 2, SWP_NOMOVE | SWP_NOZORDER);
        // Expanding scrolled the control to show A's rows: back to the top.
        TreeView_SelectSetFirstVisible(tree, list->rootItem);
        list->trackTreeRect();
        list->layOut();
        list->syncTopRow();
        UpdateWindow(tree);
    }

    int32_t rowOf(const char* name) const { return list->rowOfNode(list->named(name)); }

    std::vector<int32_t> selectedRows() const {
        std::vector<int32_t> rows;
        for (int32_t r = 0; r < list->rowCount; ++r)
            if (list->nodeAtRow(r)->data.isSelected()) rows.push_back(r);
        return rows;
    }
    static std::vector<int32_t> range(int32_t a, int32_t b) {
        std::vector<int32_t> v;
        for (int32_t r = a; r <= b; ++r) v.push_back(r);
        return v;
    }
    void selectRows(const std::vector<int32_t>& rows) {
        list->deselectAll();
        for (int32_t r : rows) list->selectNode(list->nodeAtRow(r));
    }
    bool marked(const char* name) const {
        return TreeView_GetItemState(tree, list->named(name)->data.treeItem, TVIS_DROPHILITED) != 0;
    }

    // A point of a visible row in the control's client coordinates: on its
    // text, or at x.
    POINT onRow(int32_t row, int32_t x = -1) const {
        RECT text{};
        TreeView_GetItemRect(tree, list->nodeAtRow(row)->data.treeItem, &text, TRUE);
        return POINT{x >= 0 ? x : (text.left + text.right) / 2, (text.top + text.bottom) / 2};
    }
    vorn::DragStep step(POINT p, bool down = true) const {
        ClientToScreen(tree, &p);
        return vorn::DragStep{p.x, p.y, down};
    }
    // A press at p (client coordinates of the control) as the object list
    // makes it: the cursor is there, the control's hit test gives the item,
    // and the button then follows the steps.
    void pressAt(POINT p, std::vector<vorn::DragStep> steps, std::vector<WORD> keys = {},
                 int32_t inParent = 0) {
        POINT s = p;
        ClientToScreen(tree, &s);
        SetCursorPos(s.x, s.y);
        pump();
        Sleep(20);
        pump();
        vorn::scriptDrag(std::move(steps));
        TVHITTESTINFO hit{};
        hit.pt = p;
        TreeView_HitTest(tree, &hit);
        {
            const heldKeys held(std::move(keys));
            list->mouseDown(list->rowAt(p.x, p.y), p.x + kHorizontalScrollUnit * list->hScroll,
                            hit.hItem, inParent);
        }
        pump();
    }

    HWND frame = nullptr;
    HWND tree = nullptr;
    recordingOwner owner;
    testList* list = nullptr;
};

TEST_F(ListsTest, DisplayOrderSkipsHiddenKindsAndCollapsedFolders) {
    build({NODE_STRING});
    const struct {
        const char* name;
        int32_t row;
    } cases[] = {{"root", 0}, {"w0", 1}, {"w3", 4}, {"v0", 5},  {"s0", -1}, {"A", 6},
                 {"a0", 7},   {"a1", 8}, {"B", 9},  {"b0", -1}, {"b1", -1}, {"C", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(rowOf(c.name), c.row) << c.name;
        if (c.row >= 0) {
            EXPECT_EQ(list->nodeAtRow(c.row), list->named(c.name)) << c.name;
        }
    }
    EXPECT_EQ(list->rowCount, 10);
    EXPECT_EQ(list->nodeAtRow(10), nullptr);
    EXPECT_EQ(list->rowOfItem(list->named("A")->data.treeItem), 6);
    // The folder walk enters collapsed folders; a folder comes before its rows.
    EXPECT_EQ(list->findNodeByFolder(3), list->named("B"));

    // Opening C inside the closed B shows no row yet; opening B then shows
    // b0 (strings are hidden), C and c0; closing A hides two.
    list->expandNode(-1, list->named("C"));
    EXPECT_EQ(list->rowCount, 10);
    list->expandNode(9, list->named("B"));
    EXPECT_EQ(rowOf("b0"), 10);
    EXPECT_EQ(rowOf("c0"), 12);
    EXPECT_EQ(list->rowCount, 13);
    list->collapseNode(6, list->named("A"));
    EXPECT_EQ(rowOf("B"), 7);
    EXPECT_EQ(list->rowCount, 11);
    // Closing B, then C inside it, takes C's row once.
    list->collapseNode(7, list->named("B"));
    list->collapseNode(-1, list->named("C"));
    EXPECT_EQ(list->rowCount, 8);
    const int32_t kept = list->rowCount;
    list->countRows();
    EXPECT_EQ(list->rowCount, kept);
    // The parent's child count stays the folder's own.
    EXPECT_EQ(list->rootNode->data.childCount, 8);
}

TEST_F(ListsTest, ExtendSelectionFromRowsTwoToSix) {
    build();
    const struct {
        int32_t row;
        std::vector<int32_t> selected;
    } cases[] = {{4, range(2, 4)}, {0, range(0, 6)}, {2, range(2, 6)}, {9, range(2, 9)}};
    for (const auto& c : cases) {
        selectRows(range(2, 6));
        list->extendSelectionTo(c.row);
        EXPECT_EQ(selectedRows(), c.selected) << "at " << c.row;
        for (int32_t r = 0; r < list->rowCount; ++r)
            EXPECT_EQ(marked(list->nodeAtRow(r)->data.nodeName),
                      list->nodeAtRow(r)->data.isSelected())
                << "at " << c.row << ", row " << r;
    }
    // From one selected row, and from none.
    selectRows({5});
    list->extendSelectionTo(3);
    EXPECT_EQ(selectedRows(), range(3, 5));
    selectRows({});
    list->extendSelectionTo(7);
    EXPECT_EQ(selectedRows(), std::vector<int32_t>{7});
}

TEST_F(ListsTest, RowAtFollowsTheControlExceptOnTheFirstPixelLine) {
    build();
    EXPECT_EQ(list->rowAt(30, list->shortRect.top), -1);
    for (int32_t y = 1; y < 3 * list->rowHeight; ++y) {
        TVHITTESTINFO hit{};
        hit.pt = POINT{40, y};
        TreeView_HitTest(tree, &hit);
        ASSERT_TRUE(hit.hItem) << y;
        EXPECT_EQ(list->topRow + list->rowAt(40, y), list->rowOfItem(hit.hItem)) << y;
    }
}

TEST_F(ListsTest, ScrollMovesTheViewByLinesAndZeroOnlyResyncs) {
    build();
    ASSERT_EQ(list->topRow, 0);
    list->scroll(-3, 0, 0);
    EXPECT_EQ(list->topRow, 3);
    EXPECT_EQ(list->bottomRow, 3 + list->rowsPerPage);
    EXPECT_EQ(TreeView_GetFirstVisible(tree), list->nodeAtRow(3)->data.treeItem);
    list->scroll(0, 0, 0);
    EXPECT_EQ(list->topRow, 3);
    EXPECT_EQ(TreeView_GetFirstVisible(tree), list->nodeAtRow(3)->data.treeItem);
    list->scroll(2, 0, 0);
    EXPECT_EQ(list->topRow, 1);
    // Far down, the list stops where the control does.
    list->scroll(-50, 0, 0);
    EXPECT_EQ(TreeView_GetFirstVisible(tree), list->nodeAtRow(list->topRow)->data.treeItem);
    EXPECT_LT(list->topRow, list->rowCount - 1);
}

TEST_F(ListsTest, MoveTreeFollowsTheWindowBySizeMode) {
    build();
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    // The browser grew by (20, 32) each time; the list follows as its mode says.
    const struct {
        int32_t mode;
        int32_t dx, dy;
    } cases[] = {
        {RESIZE_BOTH, 20, 32}, {RESIZE_HEIGHT, 0, 32}, {RESIZE_WIDTH, 20, 0}, {RESIZE_NONE, 0, 0}};
    for (const auto& c : cases) {
        const RECT before = windowRectIn(tree, frame);
        const int32_t rows = list->rowsPerPage;
        list->setResizeMode(c.mode);
        list->moveTree(origin.x, origin.y, 20, 32);
        const RECT after = windowRectIn(tree, frame);
        EXPECT_EQ(after.left, before.left) << c.mode;
        EXPECT_EQ(after.top, before.top) << c.mode;
        EXPECT_EQ(rectWidth(after), rectWidth(before) + c.dx) << c.mode;
        EXPECT_EQ(rectHeight(after), rectHeight(before) + c.dy) << c.mode;
        RECT client{};
        GetClientRect(tree, &client);
        EXPECT_EQ(list->shortRect.bottom, client.bottom) << c.mode;
        EXPECT_EQ(list->shortRect.right, client.right) << c.mode;
        EXPECT_EQ(list->rowsPerPage, rows + c.dy / list->rowHeight) << c.mode;
    }
}

TEST_F(ListsTest, KeysMoveTheSelectionOverHiddenRowsUpToTheRoot) {
    build({NODE_STRING});
    selectRows({1});
    list->keyDown(VK_UP);
    EXPECT_EQ(selectedRows(), std::vector<int32_t>{0});
    EXPECT_TRUE(marked("root"));
    EXPECT_FALSE(marked("w0"));
    EXPECT_EQ(owner.selectionShown, 1);

    // v0 (5) to A (6) past the hidden string, and back.
    selectRows({5});
    list->keyDown(VK_DOWN);
    EXPECT_EQ(selectedRows(), std::vector<int32_t>{6});
    list->keyDown(VK_UP);
    EXPECT_EQ(selectedRows(), std::vector<int32_t>{5});
    // Up from B goes to the last row of the expanded A.
    selectRows({9});
    list->keyDown(VK_PRIOR);
    EXPECT_EQ(selectedRows(), std::vector<int32_t>{8});
    // Enter on a collapsed folder expands it.
    selectRows({9});
    list->keyDown(VK_RETURN);
    EXPECT_EQ(list->named("B")->data.nodeKind, NODE_FOLDER_EXPANDED);
    EXPECT_EQ(rowOf("b0"), 10);
    // Without a selection nothing moves.
    selectRows({});
    list->keyDown(VK_DOWN);
    EXPECT_TRUE(selectedRows().empty());
}

TEST_F(ListsTest, CountSelectedSeesCollapsedFoldersFirstSelectedDoesNot) {
    build();
    list->selectNode(list->named("b0"));
    int32_t waves = 0, variables = 0, strings = 0;
    EXPECT_EQ(list->countSelected(&waves, &variables, &strings), 1);
    EXPECT_EQ(waves, 1);
    treeNode* node = nullptr;
    EXPECT_EQ(list->firstSelected(nullptr, nullptr, &node, nullptr), -1);
    int32_t row = -1;
    char name[104] = "";
    treeNode* folder = nullptr;
    ASSERT_EQ(list->firstSelectedRow(&row, name, &node, &folder), 0);
    EXPECT_EQ(node, list->named("b0"));
    EXPECT_STREQ(name, "b0");
    EXPECT_EQ(folder, list->named("B"));
    EXPECT_EQ(row, 11);  // every node before it counts, b0 is the 12th

    // selectAll reaches it too, and tells the browser.
    list->selectAll();
    EXPECT_EQ(list->countSelected(), 15);
    EXPECT_EQ(owner.buttonsEnabled, 1);
    list->deselectAll();
    EXPECT_EQ(list->countSelected(), 0);
    EXPECT_FALSE(marked("w0"));
}

// A point on the item's expand button that mouseDown takes as one (right
// of the marker column and left of the text by more than 20 pixels).
bool expandButtonOf(HWND tree, HTREEITEM item, POINT* p) {
    RECT text{};
    TreeView_GetItemRect(tree, item, &text, TRUE);
    for (int32_t x = kMarkerColumnWidth + 1; x < text.left - 20; ++x) {
        TVHITTESTINFO hit{};
        hit.pt = POINT{x, (text.top + text.bottom) / 2};
        TreeView_HitTest(tree, &hit);
        if (hit.hItem == item && (hit.flags & TVHT_ONITEMBUTTON)) {
            *p = hit.pt;
            return true;
        }
    }
    return false;
}

TEST_F(ListsTest, ExpandButtonsCollapseFoldersButNotTheRoot) {
    TreeView_SetIndent(tree, 48);
    build();
    POINT p{};
    ASSERT_TRUE(expandButtonOf(tree, list->rootItem, &p));
    pressAt(p, {});
    EXPECT_EQ(list->rootNode->data.nodeKind, NODE_FOLDER_EXPANDED);
    EXPECT_TRUE(TreeView_GetItemState(tree, list->rootItem, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(list->rowCount, 11);

    ASSERT_TRUE(expandButtonOf(tree, list->named("A")->data.treeItem, &p));
    pressAt(p, {});
    EXPECT_EQ(list->named("A")->data.nodeKind, NODE_FOLDER);
    EXPECT_FALSE(TreeView_GetItemState(tree, list->named("A")->data.treeItem, TVIS_EXPANDED) &
                 TVIS_EXPANDED);
    EXPECT_EQ(list->rowCount, 9);
    EXPECT_TRUE(selectedRows().empty());
    pressAt(p, {});
    EXPECT_EQ(list->named("A")->data.nodeKind, NODE_FOLDER_EXPANDED);
    EXPECT_EQ(list->rowCount, 11);
}

TEST_F(ListsTest, ClicksWithCtrlAndShift) {
    build();
    const struct {
        std::vector<int32_t> before;
        std::vector<WORD> keys;
        int32_t row;
        std::vector<int32_t> after;
    } cases[] = {
        {{2, 3}, {}, 2, {2, 3}},                        // a selected row keeps the selection
        {{2, 3}, {}, 5, {5}},                           // another row replaces it
        {{2, 3}, {VK_CONTROL}, 3, {2}},                 // Ctrl unselects
        {{2, 3}, {VK_CONTROL}, 5, {2, 3, 5}},           // Ctrl adds
        {{2}, {VK_SHIFT}, 5, range(2, 5)},              // Shift extends
        {{2}, {VK_SHIFT, VK_CONTROL}, 5, range(2, 5)},  // ... and keeps its end
    };
    for (const auto& c : cases) {
        selectRows(c.before);
        pressAt(onRow(c.row), {}, c.keys);
        EXPECT_EQ(selectedRows(), c.after)
            << "row " << c.row << " with " << c.keys.size() << " keys";
        // Only a plain click on a row that was selected may begin a name
        // edit.
        const bool wasSelected =
            std::find(c.before.begin(), c.before.end(), c.row) != c.before.end();
        EXPECT_EQ(list->pendingClickRow, wasSelected && c.keys.empty() ? c.row + 1 : 0);
        EXPECT_TRUE(list->drops.empty());
    }
}

TEST_F(ListsTest, RubberBandSelectsTheRowsItCrosses) {
    build();
    list->scroll(-2, 0, 0);
    ASSERT_EQ(list->topRow, 2);
    const int32_t x = list->shortRect.right - 20;
    const POINT start = onRow(5, x);
    const POINT down = onRow(7, x);
    const POINT below{x, list->shortRect.bottom + 10};
    struct band {
        std::vector<vorn::DragStep> steps;
        std::vector<int32_t> selected;
    };
    const band cases[] = {
        // Straight down over three rows.
        {{step(down), step(down, false)}, range(5, 7)},
        // Sideways only: the row under its start is left unselected.
        {{step(POINT{x - 40, start.y}), step(POINT{x - 80, start.y}),
          step(POINT{x - 80, start.y}, false)},
         {}},
        // Below the list: it scrolls (one line is left), and the band's
        // start moves up with its row.
        {{step(below), step(below), step(below, false)}, range(5, 10)},
    };
    for (const auto& c : cases) {
        selectRows({2});
        owner.selectionShown = 0;
        pressAt(start, c.steps);
        EXPECT_EQ(selectedRows(), c.selected);
        EXPECT_EQ(owner.selectionShown, 1);
        EXPECT_EQ(vorn::dragStepsLeft(), 0u);
    }
    EXPECT_EQ(list->topRow, 3);
}

TEST_F(ListsTest, BandWithShiftAndCtrlTogglesSelectedRowsWhileItCoversThem) {
    build();
    const int32_t x = list->shortRect.right - 20;
    const POINT start = onRow(1, x);
    const POINT overFour = onRow(4, x);
    const POINT backOnOne{x, start.y + 2};
    const struct {
        std::vector<vorn::DragStep> steps;
        std::vector<int32_t> selected;
    } cases[] = {
        // Over rows 1 to 4: the selected 2 and 3 go, 1 and 4 come.
        {{step(overFour), step(overFour, false)}, {1, 4}},
        // Shrunk back to row 1: 2 and 3 come back, 4 goes.
        {{step(overFour), step(backOnOne), step(backOnOne, false)}, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        selectRows({2, 3});
        pressAt(start, c.steps, {VK_SHIFT, VK_CONTROL});
        EXPECT_EQ(selectedRows(), c.selected);
        for (int32_t r = 0; r < list->rowCount; ++r)
            EXPECT_EQ(marked(list->nodeAtRow(r)->data.nodeName),
                      list->nodeAtRow(r)->data.isSelected())
                << r;
    }
}

TEST_F(ListsTest, DragDropsOnlyOnAFolderRowUnderTheRelease) {
    build();
    const POINT onW1 = onRow(2);
    const POINT away{onW1.x, onW1.y + 10};
    const POINT onA = onRow(7);
    const POINT onW3 = onRow(4);
    const POINT aboveList{onW1.x, -15};
    const POINT rightOfList{list->shortRect.right + 15, onA.y};
    // inParent 1 draws on the parent and judges the points in the list.
    const struct {
        int32_t inParent;
        std::vector<vorn::DragStep> steps;
        std::vector<int32_t> drops;
    } cases[] = {
        {0, {step(away), step(onA), step(onA, false)}, {7}},
        {0, {step(away), step(onA), step(onW3), step(onW3, false)}, {}},
        {0, {step(away), step(onA), step(aboveList), step(aboveList, false)}, {}},
        {0, {step(away), step(onA), step(rightOfList), step(rightOfList, false)}, {}},
        {1, {step(away), step(onA), step(onA, false)}, {7}},
        {1, {step(away), step(onA), step(aboveList), step(aboveList, false)}, {}},
    };
    for (const auto& c : cases) {
        selectRows({2});
        list->drops.clear();
        list->tracked = 0;
        pressAt(onW1, c.steps, {}, c.inParent);
        EXPECT_EQ(list->drops, c.drops) << "in parent " << c.inParent;
        EXPECT_GT(list->tracked, 0);
        EXPECT_EQ(vorn::dragStepsLeft(), 0u);
        EXPECT_EQ(selectedRows(), std::vector<int32_t>{2});
    }
}

TEST_F(ListsTest, DragBeyondTheEdgesScrollsTheList) {
    build();
    list->scroll(-2, 0, 0);
    const POINT onW3 = onRow(4);
    const POINT above{onW3.x, -10};
    const POINT below{onW3.x, list->shortRect.bottom + 10};
    pressAt(onW3, {step(POINT{onW3.x, onW3.y + 10}), step(above), step(above), step(above, false)});
    EXPECT_EQ(list->topRow, 0);
    // Down as far as the last row.
    pressAt(onRow(4), {step(POINT{onW3.x, onW3.y + 10}), step(below), step(below), step(below),
                       step(below), step(below, false)});
    EXPECT_EQ(list->topRow, 3);
    EXPECT_TRUE(list->drops.empty());
}

TEST_F(ListsTest, ModalBrowserSelectsButNeverDrags) {
    build();
    owner.modal = 1;
    const POINT onW1 = onRow(2);
    const POINT onA = onRow(7);
    pressAt(onW1, {step(POINT{onW1.x, onW1.y + 10}), step(onA), step(onA, false)});
    EXPECT_EQ(selectedRows(), std::vector<int32_t>{2});
    EXPECT_EQ(list->tracked, 0);
    EXPECT_TRUE(list->drops.empty());
    EXPECT_EQ(vorn::dragStepsLeft(), 0u);
    EXPECT_EQ(list->mouseHeld, 0);
}

TEST_F(ListsTest, MarkRowRepaintsOnlyWhenTheMarkChanges) {
    build();
    int paints = 0;
    SetWindowSubclass(tree, countPaints, 1, reinterpret_cast<DWORD_PTR>(&paints));
    HTREEITEM w0 = list->named("w0")->data.treeItem;
    markRow(tree, w0, true, true);
    EXPECT_EQ(paints, 1);
    EXPECT_TRUE(marked("w0"));
    markRow(tree, w0, true, true);
    EXPECT_EQ(paints, 1);
    markRow(tree, w0, false, true);
    EXPECT_EQ(paints, 2);
    EXPECT_FALSE(marked("w0"));
    markRow(tree, w0, false, true);
    EXPECT_EQ(paints, 2);
    RemoveWindowSubclass(tree, countPaints, 1);

    // Unmarking an unmarked row leaves the control's own selection.
    TreeView_SelectItem(tree, w0);
    markRow(tree, w0, false, false);
    EXPECT_TRUE(TreeView_GetItemState(tree, w0, TVIS_SELECTED) & TVIS_SELECTED);
    clearTreeSelection(tree, w0);
    EXPECT_FALSE(TreeView_GetItemState(tree, w0, TVIS_SELECTED) & TVIS_SELECTED);
}

TEST_F(ListsTest, RowHeightOfAnEmptyControlAndWhereItemsGo) {
    RECT r{};
    int32_t height = 0;
    measureRowHeight(tree, &r, &height);
    EXPECT_EQ(TreeView_GetCount(tree), 0u);
    EXPECT_EQ(height, TreeView_GetItemHeight(tree));
    EXPECT_EQ(r.top, 0);
    EXPECT_GT(r.bottom, r.top);

    HTREEITEM item = insertTreeItem(tree, "one", 7, 2, nullptr, nullptr);
    ASSERT_TRUE(item);
    measureRowHeight(tree, &r, &height);
    EXPECT_EQ(height, TreeView_GetItemHeight(tree));
    EXPECT_EQ(TreeView_GetCount(tree), 1u);
    TVITEMA it{};
    it.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = item;
    ASSERT_TRUE(TreeView_GetItem(tree, &it));
    EXPECT_EQ(it.lParam, 7);
    EXPECT_EQ(it.iImage, 2);
    EXPECT_EQ(it.iSelectedImage, 2);

    // Inserted after its parent's own row, an item comes first.
    HTREEITEM last = insertTreeItem(tree, "last", 0, 0, nullptr, item);
    HTREEITEM first = insertTreeItem(tree, "first", 0, 0, item, item);
    EXPECT_EQ(TreeView_GetChild(tree, item), first);
    EXPECT_EQ(TreeView_GetNextSibling(tree, first), last);
}

// Whether an image of the list has a pixel of that colour.
bool hasColour(HIMAGELIST images, int index, COLORREF colour) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kRowImageSize;
    info.bmiHeader.biHeight = kRowImageSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ImageList_Draw(images, index, dc, 0, 0, ILD_NORMAL);
    bool found = false;
    for (int y = 0; y < kRowImageSize; ++y)
        for (int x = 0; x < kRowImageSize; ++x) found = found || GetPixel(dc, x, y) == colour;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return found;
}

TEST_F(ListsTest, RowImagesComeFromTheModule) {
    HMODULE module = LoadLibraryExA(vorn::test::pluginPath("vistrel.zul").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    // The test program has no such bitmaps: nothing is installed.
    EXPECT_EQ(makeRowImages(tree, GetModuleHandleA(nullptr)), nullptr);
    EXPECT_EQ(TreeView_GetImageList(tree, TVSIL_NORMAL), nullptr);

    HIMAGELIST images = makeRowImages(tree, module);
    ASSERT_TRUE(images);
    EXPECT_EQ(TreeView_GetImageList(tree, TVSIL_NORMAL), images);
    EXPECT_EQ(ImageList_GetImageCount(images), 5);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(cx, kRowImageSize);
    EXPECT_EQ(cy, kRowImageSize);
    const COLORREF red = RGB(220, 0, 0), blue = RGB(0, 0, 220), black = RGB(0, 0, 0);
    const struct {
        int image;
        bool red, blue, black;
    } cases[] = {{IMAGE_FOLDER, true, false, false},
                 {IMAGE_WAVE, false, true, false},
                 {IMAGE_VARIABLE, false, false, true},
                 {IMAGE_STRING, false, false, true},
                 {IMAGE_LOCKED_WAVE, true, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(hasColour(images, c.image, red), c.red) << c.image;
        EXPECT_EQ(hasColour(images, c.image, blue), c.blue) << c.image;
        EXPECT_EQ(hasColour(images, c.image, black), c.black) << c.image;
    }
    TreeView_SetImageList(tree, nullptr, TVSIL_NORMAL);
    ImageList_Destroy(images);
    FreeLibrary(module);
}

}  // namespace
