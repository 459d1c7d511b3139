// The tree list panes: the pane of a tree-view control (metrics, scrolling,
// keys, moving with the browser window) and the node model of the list
// base (row queries, display order, the selection, expanding and
// collapsing folders).
#include "ListBase.h"

#include "NodeWalk.h"

#include <cstring>

namespace vistrel {
namespace {

// Copies the whole nodeName field, not just up to its terminator, so out must have room for the
// full field. The last byte is then forced to zero, which ends the copy even when the name fills
// the field. A null out skips the copy, so callers that want no name can pass null.
void copyName(char* out, const treeNode* node) {
    if (!out) return;
    std::memcpy(out, node->data.nodeName, sizeof node->data.nodeName);
    out[sizeof node->data.nodeName - 1] = '\0';
}

// Selects or unselects one node and marks its row to match.
void setSelected(HWND control, treeNode* node, bool select, bool repaint) {
    // The flag is the list's own record of the selection and the row's mark only mirrors it, so a
    // node without a tree item is still selected or unselected here.
    if (select)
        node->data.nodeFlags |= NODE_SELECTED;
    else
        node->data.nodeFlags &= ~static_cast<uint32_t>(NODE_SELECTED);
    if (node->data.treeItem) markRow(control, node->data.treeItem, select, repaint);
}

// Type-ahead: keys further apart than this start a new text, which holds at
// most this many characters.
constexpr uint32_t kTypeAheadTicks = 50;
// One less than the size of typedText (32), which leaves room for the terminating zero.
constexpr int32_t kLongestTypedText = 31;

// Whether the name begins with the typed (upper-case) text, letters
// compared without their case.
bool beginsWithTyped(const char* name, const char* typed, int32_t length) {
    // The typed text must already be upper-case, since only the name's letters are folded here. A
    // name shorter than the text fails at its terminator: "ab" against "ABC" stops at index 2.
    for (int32_t i = 0; i < length; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!c || c != typed[i]) return false;
    }
    return true;
}

}  // namespace

// ---- listPane ------------------------------------------------------------------------

listPane::~listPane() {
    // The call names listPane because a subclass's part is already gone when this destructor runs;
    // only the editing flag is cleared here, and no subclass override takes part.
    if (editing) listPane::endEditing(nullptr, nullptr);
    if (imageList) ImageList_Destroy(imageList);
    imageList = nullptr;
}

void listPane::draw() {
    layOut();
}

int listPane::keyDown(int32_t key) {
    switch (key) {
        case VK_RETURN: expandSelected(); break;
        case VK_PRIOR:
        case VK_UP: selectPrevious(); break;
        case VK_NEXT:
        case VK_DOWN: selectNext(); break;
        default: break;
    }
    return 0;
}

void listPane::ensureVisible(HTREEITEM item) {
    if (treeWindow && item) TreeView_EnsureVisible(treeWindow, item);
}

// ---- listBase: lifetime and pane operations ---------------------------------------------

listBase::~listBase() {
    // The list owns the root and everything below it. The descendants have to go first, as they
    // are reached through the root.
    if (rootNode) {
        freeChildren(rootNode);
        delete rootNode;
        rootNode = nullptr;
    }
}

void listBase::update() {
    layOut();
    activate();
}

// Needs shortRect to be current, so trackTreeRect has to come before it when the control has
// changed size. Without a control or a usable height the old metrics stay, which also keeps the
// division below from dividing by zero.
void listBase::layOut() {
    if (!treeWindow) return;
    RECT first{};
    int32_t height = 0;
    measureRowHeight(treeWindow, &first, &height);
    if (height <= 0) return;
    rowHeight = height;
    // Only whole rows count: a list 204 pixels high with rows of 16 gives (204 - 4) / 16 = 12.
    // With topRow 5, bottomRow becomes 17, the row just after those twelve.
    rowsPerPage = (shortRect.bottom - shortRect.top - 4) / rowHeight;
    bottomRow = topRow + rowsPerPage;
}

// Takes the scroll position from the control, which is the authority on it, and turns its first
// visible item into a row by walking the nodes. bottomRow relies on the rowsPerPage of the last
// layOut.
void listBase::syncTopRowFromTree() {
    HTREEITEM first = treeWindow ? TreeView_GetFirstVisible(treeWindow) : nullptr;
    if (!first) {
        topRow = 0;
    } else {
        topRow = rowOfItem(first);
        if (topRow < 0) MessageBeep(0);
    }
    bottomRow = topRow + rowsPerPage;
}

void listBase::syncTopRow() {
    syncTopRowFromTree();
    countRows();
}

// The sign of lines picks the loop: 3 runs the first one three times and the second not at all, -3
// the other way round. The control does the scrolling, and topRow is read back from it afterwards
// rather than calculated.
void listBase::scroll(int32_t lines, int32_t /*spare*/, int32_t resyncOnly) {
    if (!resyncOnly && treeWindow) {
        for (int32_t i = 0; i < lines; ++i)
            SendMessageA(treeWindow, WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
        // Stops early once the top item has no displayed item after it, so a large count does not
        // go on sending messages at the end of the list.
        for (int32_t i = 0; i < -lines; ++i) {
            HTREEITEM first = TreeView_GetFirstVisible(treeWindow);
            if (!first || !TreeView_GetNextVisible(treeWindow, first)) break;
            SendMessageA(treeWindow, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
        }
    }
    // A running name edit is cancelled (null text) even for a mere resync, because its row may no
    // longer be where the edit began.
    if (editing) endEditing(nullptr, nullptr);
    syncTopRow();
}

// Subtracting the browser's client origin turns the screen rectangle into client coordinates for
// MoveWindow. With origin (100, 200), a control at (110, 220) on screen is placed at (10, 20).
// Only the edges that the resize mode names follow dx and dy; the top left corner stays.
void listBase::moveTree(int32_t originX, int32_t originY, int32_t dx, int32_t dy) {
    if (!treeWindow) return;
    RECT r = windowRect(treeWindow);
    OffsetRect(&r, -originX, -originY);
    if (resizeMode == RESIZE_BOTH || resizeMode == RESIZE_WIDTH) r.right += dx;
    if (resizeMode == RESIZE_BOTH || resizeMode == RESIZE_HEIGHT) r.bottom += dy;
    MoveWindow(treeWindow, r.left, r.top, rectWidth(r), rectHeight(r), TRUE);
    // The order matters: layOut works out the rows per page from the shortRect that trackTreeRect
    // has just renewed.
    trackTreeRect();
    layOut();
    activate();
}

void listBase::trackTreeRect() {
    if (!treeWindow) return;
    RECT client{};
    GetClientRect(treeWindow, &client);
    shortRect = toShortRect(client);
    clientRect = fromShortRect(shortRect);
}

// The result counts from the top visible row, so topRow must be added to get a row of the list.
// Division truncates towards zero, hence the separate branch for d <= 0. With rows of 16, d = 1 to
// 15 gives 0 and d = 16 gives 1, while d = 0 gives (0 - 16) / 16 = -1 and d = -16 gives -2.
int32_t listBase::rowAt(int32_t /*x*/, int32_t y) const {
    if (rowHeight <= 0) return -1;
    const int32_t d = y - shortRect.top;
    return d > 0 ? d / rowHeight : (d - rowHeight) / rowHeight;
}

// Takes a row of the whole list, unlike the result of rowAt, and subtracts topRow itself. With
// topRow 5, rows of 16 and shortRect.top 0, row 7 is the third visible one and spans 34 to 48: the
// top is set in by 2 pixels, the bottom is not.
RECT listBase::rowTextRect(int32_t row) const {
    const int32_t visible = row - topRow;
    RECT r{};
    r.left = shortRect.left + kMarkerColumnWidth - leftMargin;
    r.top = visible * rowHeight + shortRect.top + 2;
    r.right = shortRect.right - 2;
    r.bottom = shortRect.top + rowHeight * (visible + 1);
    return r;
}

// ---- row and node queries ------------------------------------------------------------

int32_t listBase::rowOfNode(const treeNode* node) const {
    if (!node) return -1;
    for (nodeWalk w(*this, false); w.node(); w.advance())
        if (w.node() == node) return w.row();
    return -1;
}

int32_t listBase::rowOfItem(HTREEITEM item, treeNode** node) const {
    if (node) *node = nullptr;
    if (!item) return -1;
    for (nodeWalk w(*this, false); w.node(); w.advance()) {
        // Nodes that the display order skips carry row -1 and must not match, even if they have an
        // item.
        if (w.row() < 0 || w.node()->data.treeItem != item) continue;
        if (node) *node = w.node();
        return w.row();
    }
    return -1;
}

treeNode* listBase::nodeAtRow(int32_t row, treeNode** folder, int32_t* depth) const {
    if (folder) *folder = nullptr;
    if (depth) *depth = 0;
    if (row < 0) return nullptr;
    for (nodeWalk w(*this, false); w.node(); w.advance()) {
        if (w.row() != row) continue;
        if (folder) *folder = w.node()->data.parent;
        if (depth) *depth = w.depth();
        return w.node();
    }
    return nullptr;
}

treeNode* listBase::findNodeByFolder(int32_t folderId) const {
    for (nodeWalk w(*this, true); w.node(); w.advance())
        if (w.node()->data.folderID == folderId) return w.node();
    return nullptr;
}

// Folders and other shown kinds add only to the total: two waves, a string and a folder selected
// give 4, with waves 2, variables 0 and strings 1.
int32_t listBase::countSelected(int32_t* waves, int32_t* variables, int32_t* strings) const {
    int32_t total = 0, w1 = 0, v = 0, s = 0;
    nodeWalk w(*this, true);
    for (; w.node(); w.advance()) {
        const nodeRecord& d = w.node()->data;
        if (!d.isSelected() || !isShownKind(d.nodeKind)) continue;
        ++total;
        if (d.nodeKind == NODE_WAVE) ++w1;
        if (d.nodeKind == NODE_VARIABLE) ++v;
        if (d.nodeKind == NODE_STRING) ++s;
    }
    // A walk that broke off has seen only part of the list, so zeros are reported rather than a
    // count that is too low.
    if (w.failed()) total = w1 = v = s = 0;
    if (waves) *waves = w1;
    if (variables) *variables = v;
    if (strings) *strings = s;
    return total;
}

// On -1 none of the outputs is written, so callers must check the result before they use them.
int listBase::firstSelected(int32_t* row, char* name, treeNode** node, treeNode** parent) const {
    for (nodeWalk w(*this, false); w.node(); w.advance()) {
        treeNode* n = w.node();
        if (w.row() < 0 || !n->data.isSelected()) continue;
        if (row) *row = w.row();
        copyName(name, n);
        if (node) *node = n;
        if (parent) *parent = n->data.parent;
        return 0;
    }
    return -1;
}

// The row passed back is the number of nodes walked before this one, hidden and collapsed ones
// included, so it must not be used where a display row is expected.
int listBase::firstSelectedRow(int32_t* row, char* name, treeNode** node, treeNode** folder) const {
    int32_t passed = 0;
    for (nodeWalk w(*this, true); w.node(); w.advance(), ++passed) {
        treeNode* n = w.node();
        if (!n->data.isSelected()) continue;
        if (row) *row = passed;
        copyName(name, n);
        if (node) *node = n;
        if (folder) *folder = n->data.parent;
        return 0;
    }
    return -1;
}

// Does not look at the kind: a node that a filter hides can come back, and selectNext loops until
// it finds a shown one. The climb through the parents ends at rootNode, so nothing beside the root
// is ever reached.
treeNode* listBase::nextNode(const treeNode* node) const {
    if (!node) return nullptr;
    const nodeRecord& d = node->data;
    if (d.isExpanded() && d.isFolder() && d.childCount > 0 && node->firstChild)
        return node->firstChild;
    for (const treeNode* n = node; n; n = n->data.parent) {
        if (n == rootNode) return nullptr;
        if (n->next) return n->next;
    }
    return nullptr;
}

// The mirror of nextNode: without a previous sibling the row above is the parent; otherwise it is
// the deepest last child of that sibling, as far as folders are open. Kinds are not checked here
// either.
treeNode* listBase::previousNode(const treeNode* node) const {
    if (!node || node == rootNode) return nullptr;
    treeNode* above = node->previous;
    if (!above) return node->data.parent;
    // The last displayed row of an expanded folder's subtree.
    while (above->data.isExpanded() && above->data.isFolder() && above->data.childCount > 0 &&
           above->firstChild) {
        treeNode* last = above->firstChild;
        while (last->next) last = last->next;
        above = last;
    }
    return above;
}

// ---- filling ----------------------------------------------------------------------------

// Naming the item before the new one instead would make some tree views
// search the parent's whole item list for it on every insertion, which
// turns a fill quadratic.
HTREEITEM listBase::appendRowItem(HTREEITEM parent, const char* text, int32_t image,
                                  HTREEITEM after) {
    constexpr LPARAM kRowItemData = 0;  // the root row's item holds 1
    return insertTreeItem(treeWindow, text, kRowItemData, image, after, parent);
}

// ---- selection --------------------------------------------------------------------------

void listBase::selectNode(treeNode* node) {
    if (!node || node->data.isSelected()) return;
    node->data.nodeFlags |= NODE_SELECTED;
    if (node->data.treeItem) markRow(treeWindow, node->data.treeItem, true, false);
}

// Hidden kinds get the flag too, but countSelected leaves them out. The owner is told once, after
// the whole walk, not for each node.
void listBase::selectAll() {
    for (nodeWalk w(*this, true); w.node(); w.advance()) {
        treeNode* n = w.node();
        if (n->data.treeItem) markRow(treeWindow, n->data.treeItem, true, false);
        n->data.nodeFlags |= NODE_SELECTED;
    }
    if (owner) owner->enableButtons();
}

treeNode* listBase::typeAheadMatch(int32_t character) {
    const uint32_t now = TickCount();
    // The unsigned subtraction stays right when the tick counter wraps: 0x10 - 0xFFFFFFF0 is 32,
    // still within the limit. Keys at ticks 100 and 130 build two characters, and one at 200
    // starts a new text, as 70 is more than 50.
    if (now - lastKeyTime > kTypeAheadTicks) {
        typedLength = 0;
    } else if (typedLength >= kLongestTypedText) {
        typedLength = 0;
        typedText[0] = '\0';
        lastKeyTime = now;
        return nullptr;
    }
    // typedLength is at most 30 here, so the character and its terminator stay within the 32
    // bytes.
    typedText[typedLength++] = static_cast<char>(character);
    typedText[typedLength] = '\0';
    upperCaseBytes(typedText, static_cast<size_t>(typedLength));
    lastKeyTime = now;
    for (nodeWalk w(*this, false); w.node(); w.advance()) {
        treeNode* n = w.node();
        if (w.row() >= 0 && isShownKind(n->data.nodeKind) &&
            beginsWithTyped(n->data.nodeName, typedText, typedLength))
            return n;
    }
    return nullptr;
}

// The node must not be null. TVGN_FIRSTVISIBLE only scrolls the item to the top and leaves the
// control's own selection alone; the list's selection is the flag and the mark set below.
void listBase::selectTypedNode(treeNode* node) {
    deselectAll();
    if (node->data.treeItem)
        SendMessageA(treeWindow, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                     reinterpret_cast<LPARAM>(node->data.treeItem));
    node->data.nodeFlags |= NODE_SELECTED;
    if (node->data.treeItem) markRow(treeWindow, node->data.treeItem, true, false);
}

// Goes into collapsed folders as well, so no selected node remains out of sight to be acted on
// later.
void listBase::deselectAll() {
    for (nodeWalk w(*this, true); w.node(); w.advance())
        if (w.node()->data.isSelected()) setSelected(treeWindow, w.node(), false, false);
}

// Takes the ends in either order. The walk stops after the higher row, and skipped nodes (row -1)
// let it go on but fail the test against a lower end of 0 or more.
void listBase::selectRange(int32_t a, int32_t b) {
    const int32_t lo = a < b ? a : b;
    const int32_t hi = a < b ? b : a;
    for (nodeWalk w(*this, false); w.node() && w.row() <= hi; w.advance())
        if (w.row() >= lo && !w.node()->data.isSelected())
            setSelected(treeWindow, w.node(), true, false);
}

// The ends are not swapped here: with a above b nothing changes. extendSelectionTo relies on that
// when row equals last and it asks for last + 1 to last.
void listBase::deselectRange(int32_t a, int32_t b) {
    for (nodeWalk w(*this, false); w.node() && w.row() <= b; w.advance())
        if (w.row() >= a && w.node()->data.isSelected())
            setSelected(treeWindow, w.node(), false, false);
}

void listBase::deselectRow(int32_t row) {
    treeNode* node = nodeAtRow(row);
    if (node && node->data.isSelected()) setSelected(treeWindow, node, false, false);
}

// With rows 3 and 7 selected, row 5 unselects 6 to 7 and selects 3 to 5, row 9 selects 3 to 9, and
// row 1 selects 1 to 7. Unselected rows between the ends are filled in. A single selected row is
// the anchor in both directions.
void listBase::extendSelectionTo(int32_t row) {
    int32_t first = -1, last = -1, count = 0;
    for (nodeWalk w(*this, false); w.node(); w.advance()) {
        if (w.row() < 0 || !w.node()->data.isSelected()) continue;
        // The walk meets rows in rising order, so the first hit is the lowest selected row and the
        // latest hit the highest.
        if (first < 0) first = w.row();
        last = w.row();
        ++count;
    }
    if (count == 0) {
        selectRange(row, row);
    } else if (count == 1) {
        selectRange(first, row);
    } else if (row < first) {
        selectRange(row, last);
    } else if (row == first) {
        // The anchor itself: the selection stays.
    } else if (row <= last) {
        deselectRange(row + 1, last);
        selectRange(first, row);
    } else {
        selectRange(first, row);
    }
}

// Makes node the only selection and shows it.
static void selectOnly(listBase& list, treeNode* node) {
    // Clearing comes first: selectNode ignores a node that is still selected, and a later clearing
    // would remove the new selection as well.
    list.deselectAll();
    list.selectNode(node);
    if (node->data.treeItem) list.ensureVisible(node->data.treeItem);
}

// Starts from the first selected row, so a multiple selection shrinks to one: with rows 2 and 6
// selected, the shown row after 2 becomes the only one. At the end of the list the selection
// stays, but the panes are told all the same.
void listBase::selectNext() {
    treeNode* node = nullptr;
    if (firstSelected(nullptr, nullptr, &node, nullptr) != 0) return;
    treeNode* next = nextNode(node);
    while (next && !isShownKind(next->data.nodeKind)) next = nextNode(next);
    if (next) selectOnly(*this, next);
    if (owner) owner->showSelectionInPanes();
}

void listBase::selectPrevious() {
    treeNode* node = nullptr;
    int32_t row = 0;
    if (firstSelected(&row, nullptr, &node, nullptr) != 0) return;
    treeNode* previous = previousNode(node);
    // The root ends the search whatever its kind, as it is always row 0.
    while (previous && previous != rootNode && !isShownKind(previous->data.nodeKind))
        previous = previousNode(previous);
    if (!previous && row != 0) previous = rootNode;
    if (previous) selectOnly(*this, previous);
    if (owner) owner->showSelectionInPanes();
}

// ---- expanding and collapsing ---------------------------------------------------------------

// The rows that the folder shows below itself while it is expanded.
static int32_t rowsUnder(const listBase& list, treeNode* folder) {
    // The walk enters a folder only when it is expanded, so the kind is switched for the count and
    // must be put back before returning. A closed subfolder adds just its own row: three waves and
    // one closed subfolder give 4.
    const int32_t kind = folder->data.nodeKind;
    folder->data.nodeKind = NODE_FOLDER_EXPANDED;
    int32_t count = 0;
    nodeWalk w(list, false, folder);
    // The first advance steps over the folder itself; depth falling back to 0 means that the walk
    // has left its subtree.
    for (w.advance(); w.node() && w.depth() > 0; w.advance())
        if (w.row() >= 0) ++count;
    folder->data.nodeKind = kind;
    return count;
}

void listBase::expandNode(int32_t /*row*/, treeNode* node) {
    // Only a closed folder passes, so a second call cannot add its rows to rowCount twice.
    if (!node || node->data.nodeKind != NODE_FOLDER) return;
    const int32_t count = rowsUnder(*this, node);
    node->data.nodeKind = NODE_FOLDER_EXPANDED;
    node->data.rowsBelow = count;
    // Rows inside a collapsed folder are not counted.
    if (rowOfNode(node) >= 0) rowCount += count;
    if (treeWindow && node->data.treeItem)
        TreeView_Expand(treeWindow, node->data.treeItem, TVE_EXPAND);
    // Opening a folder can make the control scroll to show its children, so the top row is read
    // again.
    syncTopRowFromTree();
}

// Changes only the folder's own kind: nodes below keep their selection, and subfolders stay open
// for the next expansion. rowsBelow keeps its old value, which countRows does not add for a closed
// folder.
void listBase::collapseNode(int32_t /*row*/, treeNode* node) {
    if (!node || node->data.nodeKind != NODE_FOLDER_EXPANDED) return;
    const int32_t count = rowsUnder(*this, node);
    if (rowOfNode(node) >= 0) rowCount -= count;
    node->data.nodeKind = NODE_FOLDER;
    if (treeWindow && node->data.treeItem)
        TreeView_Expand(treeWindow, node->data.treeItem, TVE_COLLAPSE);
    syncTopRowFromTree();
}

// Opens or closes the first selected node when it is a folder in the
// other state, then repaints the list.
static void toggleSelectedFolder(listBase& list, bool open) {
    treeNode* node = nullptr;
    int32_t row = 0;
    if (list.firstSelectedRow(&row, nullptr, &node, nullptr) != 0) return;
    // Looks only at the first selected node; when that is a wave, or a folder already in the
    // wanted state, nothing happens, even if further folders are selected.
    if (node->data.nodeKind != (open ? NODE_FOLDER : NODE_FOLDER_EXPANDED)) return;
    if (open)
        list.expandNode(row, node);
    else
        list.collapseNode(row, node);
    if (list.treeWindow) InvalidateRect(list.treeWindow, nullptr, TRUE);
}

void listBase::expandSelected() {
    toggleSelectedFolder(*this, true);
}

void listBase::collapseSelected() {
    toggleSelectedFolder(*this, false);
}

void listBase::countRows() {
    if (!rootNode) {
        rowCount = 0;
        return;
    }
    // The expanded folders in display order; popped, the deepest come first.
    pointerStack folders;
    // The root goes in first and so comes out last, when the counts of all open folders below it
    // are ready.
    bool failed = folders.pushPointer(rootNode) != 0;
    nodeWalk w(*this, false);
    for (w.advance(); !failed && w.node(); w.advance())
        if (w.row() >= 0 && w.node()->data.isFolder() && w.enters(w.node()))
            failed = folders.pushPointer(w.node()) != 0;
    // An incomplete stack would give wrong totals, so the earlier counts are kept.
    if (failed || w.failed()) return;
    while (auto* folder = static_cast<treeNode*>(folders.popPointer())) {
        int32_t below = 0;
        if (folder == rootNode && !w.enters(folder)) {
            folder->data.rowsBelow = 0;
            continue;
        }
        for (treeNode* c = folder->firstChild; c; c = c->next) {
            if (!isShownKind(c->data.nodeKind)) continue;
            // Each shown child adds its own row, and an open one its rows as well. A root with
            // three waves and an open folder of two has 3 + (1 + 2) = 6 rows below it, so rowCount
            // becomes 7.
            below += 1 + (w.enters(c) ? c->data.rowsBelow : 0);
        }
        folder->data.rowsBelow = below;
    }
    rowCount = rootNode->data.rowsBelow + 1;
}

}  // namespace vistrel
