// The object list: filling its rows from the host's data folders, sorted
// or in the host's order, rebuilding changed folders, the show filters, the
// expansion memory, another displayed folder, and the list's own versions
// of the tree list's operations.
#include "ItemsList.h"
#include "NodeWalk.h"
#include "ObjectWalk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace vistrel {
namespace {

constexpr LPARAM kRootItemData = 1;
constexpr int32_t kSortByName = 1;
constexpr int32_t kSortByNameAndType = 2;

// Removes every child item of the parent in one step: the control lays its
// rows out once, where deleting the children one by one would have it lay
// out (and, on screen, scroll and repaint) the rows that remain after each.
// The parent is left collapsed. It is collapsed first on its own: that
// moves the control's first visible row and its selected item out of the
// rows about to go, as a collapse by the user does. A collapse that drops
// the children at the same time would free them while the control still
// lays out the rest from its first visible row, and on some tree views
// (Wine's) it then reads the freed row.
void removeChildItems(HWND control, HTREEITEM parent) {
    if (!control || !parent) return;
    const auto item = reinterpret_cast<LPARAM>(parent);
    SendMessageA(control, TVM_EXPAND, TVE_COLLAPSE, item);
    SendMessageA(control, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, item);
}

void expandItem(HWND control, HTREEITEM item) {
    if (control && item)
        SendMessageA(control, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

int32_t folderIdOf(FolderHandle folder) {
    int32_t id = 0;
    GetFolderID(folder, &id);
    return id;
}

// A child's name upper-cased and its place in the host's order, as the
// sorted orders sort them.
struct sortEntry {
    char upper[NAME_BUFFER_SIZE + 8];
    size_t index;
};

bool byUpperName(const sortEntry& a, const sortEntry& b) {
    return std::strcmp(a.upper, b.upper) < 0;  // strcmp compares as unsigned characters
}

// The image of a row of that kind and node flags.
int32_t imageOfRow(int32_t kind, uint32_t flags) {
    switch (kind) {
        case NODE_WAVE: return flags & NODE_LOCKED ? IMAGE_LOCKED_WAVE : IMAGE_WAVE;
        case NODE_VARIABLE: return IMAGE_VARIABLE;
        case NODE_STRING: return IMAGE_STRING;
        default: return IMAGE_FOLDER;
    }
}

// Sets an item's text or image (the selected image the same).
void setItemLook(HWND control, HTREEITEM item, const char* text, int32_t image) {
    if (!control || !item) return;
    TVITEMA tv{};
    tv.hItem = item;
    if (text) {
        tv.mask |= TVIF_TEXT;
        tv.pszText = const_cast<char*>(text);
    }
    if (image >= 0) {
        tv.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        tv.iImage = tv.iSelectedImage = image;
    }
    SendMessageA(control, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
}

// Where a folder's changed rows are edited one by one, at most this many
// edits, or one for every kRowsPerEdit rows: past that, filling the folder
// anew costs less than the tree view's work for each edit.
constexpr size_t kMostRowEdits = 64;
constexpr size_t kRowsPerEdit = 32;

// What identifies an object across two builds of the tree: its kind, its
// folder's ID number and its name.
struct rowKey {
    int32_t kind;
    int32_t folderID;
    std::string name;
};

// Orders an object's identity (kind, folder, name) against a key.
int compareKey(int32_t kind, int32_t folderID, const char* name, const rowKey& k) {
    if (kind != k.kind) return kind < k.kind ? -1 : 1;
    if (folderID != k.folderID) return folderID < k.folderID ? -1 : 1;
    if (kind == NODE_FOLDER) return 0;         // a folder's ID number alone names it
    return std::strcmp(name, k.name.c_str());  // as unsigned characters
}

int compareKey(const treeNode* node, const rowKey& k) {
    return compareKey(kindClass(node->data.nodeKind), node->data.folderID, node->data.nodeName, k);
}

bool keyLess(const rowKey& a, const rowKey& b) {
    return compareKey(a.kind, a.folderID, a.name.c_str(), b) < 0;
}

rowKey keyOf(const treeNode* node) {
    return {kindClass(node->data.nodeKind), node->data.folderID, node->data.nodeName};
}

// The index of the sorted key that names the node's object; -1 for none.
int32_t keyIndex(const std::vector<rowKey>& keys, const treeNode* node) {
    const auto at =
        std::lower_bound(keys.begin(), keys.end(), node,
                         [](const rowKey& k, const treeNode* n) { return compareKey(n, k) > 0; });
    if (at == keys.end() || compareKey(node, *at) != 0) return -1;
    return static_cast<int32_t>(at - keys.begin());
}

// The keys of the selected rows below a node, sorted.
std::vector<rowKey> selectedKeysBelow(const treeNode* top) {
    std::vector<rowKey> keys;
    for (const treeNode* n = top->firstChild; n; n = stepAfter(top, n, true))
        if (n->data.isSelected()) keys.push_back(keyOf(n));
    std::sort(keys.begin(), keys.end(), keyLess);
    return keys;
}

// How many rows on each side of the top row a rebuild looks at for the
// nearest one that is still there.
constexpr int32_t kTopRowNeighbours = 64;

// The list's top row as a rebuild keeps it: the objects of the top row and
// of the rows around it, each with its distance rank (0 the top row itself,
// then the rows below and above it in turn, nearest first), sorted by key;
// and the top row's number, for when none of them is left.
struct topRowNote {
    std::vector<rowKey> keys;
    std::vector<int32_t> ranks;  // beside keys
    int32_t row = -1;
};

topRowNote noteTopRow(const listBase& list) {
    topRowNote note;
    HTREEITEM first = list.treeWindow ? TreeView_GetFirstVisible(list.treeWindow) : nullptr;
    if (!first) return note;
    // The shown rows from the first on, up to the last neighbour below the
    // top row.
    std::vector<const treeNode*> shown;
    nodeWalk w(list, false);
    for (; w.node(); w.advance()) {
        if (w.row() < 0) continue;
        shown.push_back(w.node());
        if (note.row < 0 && w.node()->data.treeItem == first) note.row = w.row();
        if (note.row >= 0 && w.row() >= note.row + kTopRowNeighbours) break;
    }
    if (note.row < 0 || w.failed()) {
        note.row = -1;
        return note;
    }
    std::vector<std::pair<rowKey, int32_t>> ranked;
    const auto last = static_cast<int32_t>(shown.size()) - 1;
    for (int32_t d = 0; d <= kTopRowNeighbours; ++d) {
        if (note.row + d <= last) ranked.push_back({keyOf(shown[note.row + d]), 2 * d});
        if (d > 0 && note.row - d >= 0) ranked.push_back({keyOf(shown[note.row - d]), 2 * d + 1});
    }
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return keyLess(a.first, b.first); });
    for (auto& [key, rank] : ranked) {
        note.keys.push_back(std::move(key));
        note.ranks.push_back(rank);
    }
    return note;
}

// The row that a rebuild brings back to the top: the noted top row when
// its object is still shown, else the nearest noted neighbour still shown,
// else the row that now has the top row's number (the last row when there
// are fewer).
HTREEITEM noteTopItem(const listBase& list, const topRowNote& note) {
    if (note.row < 0) return nullptr;
    HTREEITEM best = nullptr, atRow = nullptr;
    int32_t bestRank = -1;
    for (nodeWalk w(list, false); w.node(); w.advance()) {
        const treeNode* n = w.node();
        if (w.row() < 0 || !n->data.treeItem) continue;
        if (w.row() <= note.row) atRow = n->data.treeItem;
        const int32_t index = keyIndex(note.keys, n);
        if (index < 0) continue;
        const int32_t rank = note.ranks[static_cast<size_t>(index)];
        if (bestRank >= 0 && rank >= bestRank) continue;
        best = n->data.treeItem;
        bestRank = rank;
        if (rank == 0) break;
    }
    return best ? best : atRow;
}

}  // namespace

itemsList::itemsList(paneOwner* owningBrowser, HINSTANCE module)
    : browser(owningBrowser), module_(module) {
    owner = owningBrowser;
    // The marker column lies in the control's frame, left of the rows.
    leftMargin = kMarkerColumnWidth;
}

itemsList::~itemsList() {
    delete marker;
    marker = nullptr;
    clearQueryCache();
}

// ---- pane and list operations ---------------------------------------------------------

void itemsList::draw() {
    listPane::draw();
    if (marker) marker->drawMarker(treeWindow);
}

void itemsList::update() {
    listBase::update();
    if (marker) marker->drawMarker(treeWindow);
}

// A name the host refused is edited again. A click on a selected row's
// text starts a name edit once the double-click time has passed without a
// second click, or when the mouse has moved. The edit is the clicked
// item's, on the row that shows it now: the cursor may have moved on to
// another row, whose edit would rename nothing (the edited row is the one
// renamed). A clicked row no longer shown opens no edit.
int itemsList::idle() {
    reopenRefusedEdit();
    if (!pendingClickRow) return 0;
    const POINT p = cursorIn(treeWindow);
    const bool waited = TickCount() - pendingClickTime > GetDblTime();
    const bool moved = p.x != pendingClickPoint.x || p.y != pendingClickPoint.y;
    if (!waited && !moved) return 1;
    pendingClickRow = 0;
    const int32_t row = rowOfItem(pendingClickItem);
    if (row < 0 || editing) return 1;
    editRow = row;
    editLabel(pendingClickItem);
    return 1;
}

void itemsList::layOut() {
    listBase::layOut();
    if (marker) marker->setUpMarker(rowHeight, kHorizontalScrollUnit, rowsPerPage, hScroll);
}

void itemsList::resize(int32_t, int32_t) {
    MessageBeep(MB_ICONWARNING);
}

void itemsList::commitEdits() {
    if (editing) endEditing(nullptr, editedItem);
}

int itemsList::limitResize(const sizeChange&, int32_t* dy) {
    if (!dy || !(resizeMode & (RESIZE_BOTH | RESIZE_HEIGHT))) return 0;
    HWND lowest = browser ? browser->lowestLeftButton() : nullptr;
    if (!treeWindow || !lowest) return 0;
    const RECT list = windowRect(treeWindow);
    const RECT button = windowRect(lowest);
    if (list.bottom + *dy >= button.bottom) return 0;
    *dy = button.bottom - list.bottom;
    return 1;
}

void itemsList::moveTree(int32_t originX, int32_t originY, int32_t dx, int32_t dy) {
    listBase::moveTree(originX, originY, dx, dy);
    placeMarker(1);
    trackTreeRect();
}

void itemsList::scrollSideways(int32_t step) {
    listBase::scrollSideways(step);
    if (marker) marker->drawMarker(treeWindow);
}

// The list moved n rows towards its end: the marker's visible row moves up
// by as many.
void itemsList::rowsScrolled(int32_t n) {
    if (!marker) return;
    marker->eraseMarker(treeWindow);
    marker->placeAt(marker->markerRow - n, hScroll);
    marker->drawMarker(treeWindow);
}

void itemsList::ensureVisible(HTREEITEM item) {
    listBase::ensureVisible(item);
    placeMarker(1);
}

void itemsList::expandNode(int32_t row, treeNode* node) {
    listBase::expandNode(row, node);
    placeMarker(1);
}

void itemsList::collapseNode(int32_t row, treeNode* node) {
    listBase::collapseNode(row, node);
    placeMarker(1);
}

int itemsList::isShownKind(int32_t kind) const {
    switch (kind) {
        case NODE_WAVE: return showWaves;
        case NODE_VARIABLE: return showVariables;
        case NODE_STRING: return showStrings;
        default: return 1;
    }
}

// The scroll bar's line and page codes: the marker goes, the control
// scrolls (its own procedure runs afterwards), the top row is taken again.
int itemsList::scrollCode(int32_t code) {
    if (marker) marker->eraseMarker(treeWindow);
    static constexpr int32_t kLines[] = {1, -1, 0, 0};
    static constexpr int32_t kPages[] = {0, 0, 1, -1};
    if (code < SB_LINEUP || code > SB_PAGEDOWN) return 0;
    scroll(kLines[code], kPages[code], 1);
    syncTopRowFromTree();
    return 1;
}

// ---- making and building --------------------------------------------------------------

int itemsList::prepareMetrics(int32_t height) {
    trackTreeRect();
    rowHeight = height;
    rowsPerPage = height > 0 ? rectHeight(clientRect) / height : 0;
    resizeMode = RESIZE_BOTH;
    visible = 1;
    if (!marker) marker = new (std::nothrow) currentFolderMarker(module_);
    if (!marker) return -1;
    marker->setUpMarker(rowHeight, kHorizontalScrollUnit, rowsPerPage, hScroll);
    return 0;
}

int itemsList::build(int32_t rows, int32_t) {
    if (!rootNode) rootNode = new (std::nothrow) treeNode;
    if (!rootNode) return -1;
    rowCount = rows;
    contextItem = nullptr;
    FolderHandle root = nullptr;
    if (GetRootFolder(nullptr, &root) == 0 && root) {
        int32_t count = 0;
        if (buildFrom(root, &count) != 0) return -1;
    }
    hScroll = 0;
    syncTopRow();
    return 0;
}

int itemsList::buildFrom(FolderHandle folder, int32_t* count) {
    SendMessageA(treeWindow, WM_SETREDRAW, FALSE, 0);
    maxDepth = 0;
    nodeRecord root{};
    int err = GetFolderPathText(folder, FOLDER_NAME, root.nodeName);
    if (!err) {
        root.nodeKind = NODE_FOLDER_EXPANDED;
        rootItem = insertTreeItem(treeWindow, root.nodeName, kRootItemData, IMAGE_FOLDER, TVI_FIRST,
                                  nullptr);
        root.treeItem = rootItem;
        rootNode->data = root;
        err = fillFolder(folder, rootNode, 0);
        rootNode->data.folderID = folderIdOf(folder);
        if (count) *count = rootNode->data.childCount + 1;
        ClearDataFolderFlags();
        expandItem(treeWindow, rootItem);
    }
    SendMessageA(treeWindow, WM_SETREDRAW, TRUE, 0);
    return err;
}

int itemsList::addRow(FolderHandle folder, treeNode* node, nodeRecord& row, const childEntry& child,
                      treeNode* before, HTREEITEM after) {
    const int32_t kind = child.kind;
    row.nodeKind = kind;
    row.nodeFlags = 0;
    std::snprintf(row.nodeName, sizeof row.nodeName, "%s", child.name);
    row.treeItem = nullptr;
    if (kind == NODE_WAVE && child.object &&
        GetWaveLockState(static_cast<WaveHandle>(child.object)))
        row.nodeFlags = NODE_LOCKED;
    const bool isFolder = kind == NODE_FOLDER;
    auto sub = static_cast<FolderHandle>(isFolder ? child.object : nullptr);
    if (isFolder) {
        if (int err = GetFolderID(sub, &row.folderID)) return err;
    } else {
        row.folderID = folderIdOf(folder);
    }
    if (isShownKind(kind))
        row.treeItem = appendRowItem(node->data.treeItem, row.nodeName,
                                     imageOfRow(kind, row.nodeFlags), after);
    if (addChildCopy(node, row, before) != 0) return -1;
    treeNode* made = before ? before->previous : node->lastChild;
    made->hostIndex = child.index;
    if (!isFolder) return 0;
    return fillFolder(sub, made, row.depth);
}

int itemsList::listChildren(FolderHandle folder, std::vector<childEntry>& children,
                            int32_t* count) {
    static constexpr int32_t kKinds[3] = {NODE_WAVE, NODE_VARIABLE, NODE_STRING};
    children.clear();
    int32_t folders = 0;
    int32_t counts[3] = {};
    if (CountChildFolders(folder, &folders) != 0) return -1;
    for (int k = 0; k < 3; ++k)
        if (CountFolderObjects(folder, kKinds[k], &counts[k]) != 0) return -1;
    *count = folders + counts[0] + counts[1] + counts[2];
    children.reserve(static_cast<size_t>(std::max(*count, 0)));
    for (int k = 0; k < 3; ++k) {
        for (int32_t i = 0; i < counts[k]; ++i) {
            childEntry c{kKinds[k], "", nullptr, i};
            FolderObjectValue value{};
            if (GetFolderObjectAt(folder, kKinds[k], i, c.name, &value) != 0) continue;
            c.object = value.handle;
            children.push_back(c);
        }
    }
    int err = 0;
    for (int32_t i = 0; i < folders && !err; ++i) {
        FolderHandle sub = nullptr;
        char name[FOLDER_PATH_BUFFER_SIZE] = "";
        err = GetChildFolderAt(folder, i, &sub);
        if (!err) err = GetFolderPathText(sub, FOLDER_NAME, name);
        if (err) break;
        childEntry c{NODE_FOLDER, "", sub, i};
        std::snprintf(c.name, sizeof c.name, "%s", name);
        children.push_back(c);
    }
    const int32_t order = browser ? browser->listSortOrder() : 0;
    if (order == 0) return err;
    // Sorted: by the upper-cased names, all kinds mixed (order 1) or the
    // waves, variables, strings and folders in turn (order 2); any other
    // order, or a failure, leaves no child.
    std::vector<sortEntry> sorted(err ? 0 : children.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        std::memcpy(sorted[i].upper, children[i].name, sizeof sorted[i].upper);
        upperCaseBytes(sorted[i].upper, std::strlen(sorted[i].upper));
        sorted[i].index = i;
    }
    std::sort(sorted.begin(), sorted.end(), byUpperName);
    std::vector<childEntry> ordered;
    ordered.reserve(sorted.size());
    if (order == kSortByName) {
        for (const sortEntry& e : sorted) ordered.push_back(children[e.index]);
    } else if (order == kSortByNameAndType) {
        for (int32_t kind : {NODE_WAVE, NODE_VARIABLE, NODE_STRING, NODE_FOLDER})
            for (const sortEntry& e : sorted)
                if (children[e.index].kind == kind) ordered.push_back(children[e.index]);
    }
    children.swap(ordered);
    return err;
}

int itemsList::fillFolder(FolderHandle folder, treeNode* node, int32_t depth) {
    std::vector<childEntry> children;
    int err = listChildren(folder, children, &node->data.childCount);
    nodeRecord row{};
    row.depth = depth + 1;
    maxDepth = std::max(maxDepth, row.depth);
    row.parent = node;
    for (const childEntry& child : children) {
        if (const int failed = addRow(folder, node, row, child, nullptr, nullptr)) {
            err = failed;
            break;
        }
    }
    node->data.depth = depth;
    return err;
}

int itemsList::showDisplayedFolder(FolderHandle folder) {
    FolderHandle root = nullptr;
    GetRootFolder(nullptr, &root);
    displayedFolder = folder == root ? nullptr : folder;
    rememberExpanded();
    clearTree();
    int32_t count = 0;
    buildFrom(folder ? folder : root, &count);
    reexpand();
    forgetExpanded();
    syncTopRow();
    placeMarker(1);
    draw();
    return 0;
}

void itemsList::clearTree() {
    contextItem = nullptr;
    clearQueryCache();
    if (rootNode) freeChildren(rootNode);
    // The root item goes with all its items in one step.
    if (treeWindow && rootItem)
        SendMessageA(treeWindow, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(rootItem));
    rootItem = nullptr;
}

FolderHandle itemsList::shownFolder() const {
    if (displayedFolder) return displayedFolder;
    FolderHandle root = nullptr;
    GetRootFolder(nullptr, &root);
    return root;
}

// Takes in the changes of the folders that the host marks as changed; the
// marks say that something changed (a value, or the objects), not what,
// so each marked folder's rows are brought in line with its children
// (syncFolder), and the rows of objects still there stay as they are. A
// displayed folder that is gone gives way to its nearest living ancestor
// in the browser's history, else to the root.
void itemsList::refreshChanged() {
    commitEdits();
    if (!rootNode) return;
    FolderHandle shown = nullptr;
    if (FolderFromID(rootNode->data.folderID, &shown) != 0 || !shown) {
        FolderHandle nearest =
            browser ? browser->nearestLivingFolder(rootNode->data.folderID) : nullptr;
        if (browser)
            browser->showFolder(nearest);
        else
            showDisplayedFolder(nearest);
        syncTopRow();
        placeMarker(1);
        return;
    }
    for (treeNode* node = rootNode; node;) {
        bool enter = false;
        if (node->data.isFolder()) {
            FolderHandle folder = nullptr;
            int32_t flags = 0;
            if (node == rootNode)
                folder = shown;
            else
                FolderFromID(node->data.folderID, &folder);
            // The rows' selection stays with their objects, so that the
            // panes go on showing what is selected.
            if (folder && GetDataFolderChangeFlags(folder, &flags) == 0 && flags != 0 &&
                syncFolder(folder, node) != 0)
                break;
            enter = hasChildren(node);
        }
        node = stepAfter(rootNode, node, enter);
    }
    syncTopRow();
    placeMarker(1);
}

int itemsList::syncFolder(FolderHandle folder, treeNode* node) {
    std::vector<childEntry> now;
    int32_t count = node->data.childCount;
    if (listChildren(folder, now, &count) != 0) return rebuildFolder(folder, node, 1);
    std::vector<treeNode*> old;
    for (treeNode* n = node->firstChild; n; n = n->next) old.push_back(n);
    // A child's folder ID number as its row has it: a sub-folder's own
    // (a renamed one stays the same folder), else this folder's.
    const int32_t folderID = folderIdOf(folder);
    const auto idOf = [folderID](const childEntry& c) {
        return c.kind == NODE_FOLDER ? folderIdOf(static_cast<FolderHandle>(c.object)) : folderID;
    };
    const auto same = [&idOf](const treeNode* n, const childEntry& c) {
        if (kindClass(n->data.nodeKind) != c.kind) return false;
        if (c.kind == NODE_FOLDER) return n->data.folderID == idOf(c);
        return std::strcmp(n->data.nodeName, c.name) == 0;
    };
    // The rows before the first difference and after the last stand for
    // the same objects as before.
    size_t head = 0;
    while (head < old.size() && head < now.size() && same(old[head], now[head])) ++head;
    size_t tail = 0;
    while (head + tail < old.size() && head + tail < now.size() &&
           same(old[old.size() - 1 - tail], now[now.size() - 1 - tail]))
        ++tail;
    const size_t oldEnd = old.size() - tail, nowEnd = now.size() - tail;
    // Between them, a row stays where its object is still there; the kept
    // rows must keep their order.
    std::vector<rowKey> keys(now.size());
    std::vector<size_t> middle;
    for (size_t j = head; j < nowEnd; ++j) {
        keys[j] = {now[j].kind, idOf(now[j]), now[j].name};
        middle.push_back(j);
    }
    std::sort(middle.begin(), middle.end(),
              [&keys](size_t a, size_t b) { return keyLess(keys[a], keys[b]); });
    std::vector<treeNode*> keptFor(now.size(), nullptr);
    std::vector<bool> kept(old.size(), false);
    size_t edits = 0, next = head;
    for (size_t i = head; i < oldEnd; ++i) {
        const auto at = std::lower_bound(
            middle.begin(), middle.end(), old[i],
            [&keys](size_t j, const treeNode* n) { return compareKey(n, keys[j]) > 0; });
        if (at == middle.end() || compareKey(old[i], keys[*at]) != 0) {
            ++edits;
            continue;
        }
        if (*at < next) return rebuildFolder(folder, node, 1);
        keptFor[*at] = old[i];
        kept[i] = true;
        next = *at + 1;
    }
    for (size_t j = head; j < nowEnd; ++j) edits += keptFor[j] ? 0 : 1;
    if (edits > kMostRowEdits && edits > now.size() / kRowsPerEdit)
        return rebuildFolder(folder, node, 1);

    // A kept row takes its object's place in the host's list and its
    // folder's new name, and a wave's row its lock state: the host may lock
    // or unlock a wave of a folder whose rows stay as they are, and the
    // row's image shows the state.
    const bool rowsChange = edits > 0;
    const auto refresh = [this](treeNode* n, const childEntry& c) {
        n->hostIndex = c.index;
        nodeRecord& d = n->data;
        if (c.kind == NODE_FOLDER && std::strcmp(d.nodeName, c.name) != 0) {
            std::snprintf(d.nodeName, sizeof d.nodeName, "%s", c.name);
            setItemLook(treeWindow, d.treeItem, d.nodeName, -1);
        }
        if (c.kind != NODE_WAVE) return;
        const bool locked = c.object && GetWaveLockState(static_cast<WaveHandle>(c.object));
        if (locked == ((d.nodeFlags & NODE_LOCKED) != 0)) return;
        d.nodeFlags ^= NODE_LOCKED;
        setItemLook(treeWindow, d.treeItem, nullptr, imageOfRow(NODE_WAVE, d.nodeFlags));
    };
    for (size_t i = 0; i < head; ++i) refresh(old[i], now[i]);
    for (size_t k = 0; k < tail; ++k) refresh(old[oldEnd + k], now[nowEnd + k]);
    for (size_t j = head; j < nowEnd; ++j)
        if (keptFor[j]) refresh(keptFor[j], now[j]);
    node->data.childCount = count;
    if (!rowsChange) return 0;

    // The rows of objects gone go, those of new objects come in their
    // places; the list keeps its top row, or the nearest one still shown.
    clearQueryCache();
    contextItem = nullptr;
    const topRowNote top = noteTopRow(*this);
    int err = 0;
    {
        heldDrawing held(treeWindow);
        for (size_t i = head; i < oldEnd; ++i) {
            if (kept[i]) continue;
            if (old[i]->data.treeItem)
                SendMessageA(treeWindow, TVM_DELETEITEM, 0,
                             reinterpret_cast<LPARAM>(old[i]->data.treeItem));
            removeChildNode(old[i]);
        }
        // The new rows go before the next row that stays, their items
        // after the last shown item before them (the folder's own: first).
        treeNode* before = tail ? old[oldEnd] : nullptr;
        for (size_t i = head; i < oldEnd; ++i)
            if (kept[i]) {
                before = old[i];
                break;
            }
        HTREEITEM after = node->data.treeItem;
        for (size_t i = head; i-- > 0;)
            if (old[i]->data.treeItem) {
                after = old[i]->data.treeItem;
                break;
            }
        nodeRecord row{};
        row.depth = node->data.depth + 1;
        maxDepth = std::max(maxDepth, row.depth);
        row.parent = node;
        for (size_t j = head; j < nowEnd && !err; ++j) {
            treeNode* made = keptFor[j];
            if (made) {
                before = made->next;
            } else {
                err = addRow(folder, node, row, now[j], before, after);
                made = before ? before->previous : node->lastChild;
            }
            if (!err && made && made->data.treeItem) after = made->data.treeItem;
        }
        if (node->data.isExpanded()) expandItem(treeWindow, node->data.treeItem);
        if (HTREEITEM first = noteTopItem(*this, top))
            SendMessageA(treeWindow, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                         reinterpret_cast<LPARAM>(first));
    }
    update();
    return err;
}

// With keepSelection every new row below the node whose object (kind,
// folder and name) was selected before is selected again; objects that the
// host dropped or added meanwhile take no one else's selection. The list
// keeps its top row, or the nearest row to it that is still shown,
// wherever it was scrolled.
int itemsList::rebuildFolder(FolderHandle folder, treeNode* node, int32_t keepSelection) {
    if (!node) return -1;
    rememberExpanded();
    clearQueryCache();
    if (node == rootNode) contextItem = nullptr;
    const std::vector<rowKey> kept =
        keepSelection ? selectedKeysBelow(node) : std::vector<rowKey>{};
    const topRowNote top = noteTopRow(*this);
    freeChildren(node);
    int err = 0;
    {
        // Nothing is drawn until the folder's rows and their marks are in.
        heldDrawing held(treeWindow);
        // The folder's item is collapsed while it fills, so that the control
        // lays out its new rows once, when it opens again.
        removeChildItems(treeWindow, node->data.treeItem);
        err = fillFolder(folder, node, node->data.depth);
        if (node->data.isExpanded()) expandItem(treeWindow, node->data.treeItem);
        if (!err) {
            reexpand();
            expandItem(treeWindow, rootItem);
        }
        for (treeNode* n = kept.empty() ? nullptr : node->firstChild; n;
             n = stepAfter(node, n, true)) {
            if (keyIndex(kept, n) < 0) continue;
            n->data.nodeFlags |= NODE_SELECTED;
            if (n->data.treeItem) markRow(treeWindow, n->data.treeItem, true, false);
        }
        if (HTREEITEM first = noteTopItem(*this, top))
            SendMessageA(treeWindow, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                         reinterpret_cast<LPARAM>(first));
    }
    if (!err) update();
    if (!kept.empty()) syncTopRow();
    forgetExpanded();
    return err;
}

void itemsList::resort() {
    rebuildFolder(shownFolder(), rootNode, 0);
    syncTopRow();
    placeMarker(1);
    draw();
}

void itemsList::setShownKinds(int32_t waves, int32_t variables, int32_t strings) {
    showWaves = waves;
    showVariables = variables;
    showStrings = strings;
    rebuildFolder(shownFolder(), rootNode, 1);
    syncTopRow();
    placeMarker(1);
}

void itemsList::expandRow(int32_t row, int32_t collapse) {
    if (!rootNode || row < 0) return;
    int32_t r = 0;
    for (treeNode* n = rootNode; n; n = stepAfter(rootNode, n, expandedWithChildren(n))) {
        if (!isShownKind(n->data.nodeKind)) continue;
        if (r++ != row) continue;
        if (!n->data.isFolder()) return;
        if (collapse && n->data.isExpanded()) collapseNode(row, n);
        if (!collapse && !n->data.isExpanded()) expandNode(row, n);
        return;
    }
}

// Expanding opens the root row too (COLLAPSE=0 may have closed it), first,
// so that the folders below it count their rows as shown; collapsing
// leaves the root open.
void itemsList::expandAll(int32_t collapse) {
    commitEdits();
    if (!rootNode) return;
    treeNode* first = collapse ? rootNode->firstChild : rootNode;
    for (treeNode* n = first; n; n = stepAfter(rootNode, n, hasChildren(n))) {
        if (!n->data.isFolder() || !n->firstChild) continue;
        if (collapse && n->data.isExpanded()) collapseNode(-1, n);
        if (!collapse && !n->data.isExpanded()) expandNode(-1, n);
    }
    activate();
}

void itemsList::forgetExpanded() {
    expandedFolders.Reset();
    expandedCount = 0;
}

int itemsList::rememberExpanded() {
    forgetExpanded();
    const auto items = static_cast<int32_t>(SendMessageA(treeWindow, TVM_GETCOUNT, 0, 0));
    const int32_t slots = std::max(items, 0) + 1;
    expandedFolders.Reset(
        static_cast<int32_t*>(NewPtr(slots * static_cast<int32_t>(sizeof(int32_t)))));
    if (!expandedFolders) return -1;
    std::memset(expandedFolders.Get(), 0, static_cast<size_t>(slots) * sizeof(int32_t));
    if (!rootNode) return 0;
    for (treeNode* n = rootNode->firstChild; n; n = stepAfter(rootNode, n, hasChildren(n)))
        if (n->data.nodeKind == NODE_FOLDER_EXPANDED && expandedCount + 1 < slots)
            expandedFolders[++expandedCount] = n->data.folderID;
    return 0;
}

void itemsList::reexpand() {
    if (!expandedFolders || !rootNode) return;
    for (treeNode* n = rootNode->firstChild; n; n = stepAfter(rootNode, n, hasChildren(n))) {
        if (n->data.nodeKind != NODE_FOLDER) continue;
        int32_t* end = expandedFolders.Get() + expandedCount + 1;
        if (std::find(expandedFolders.Get() + 1, end, n->data.folderID) == end) continue;
        n->data.nodeKind = NODE_FOLDER_EXPANDED;
        expandItem(treeWindow, n->data.treeItem);
        syncTopRowFromTree();
    }
}

int itemsList::saveExpandedFolders() {
    if (int err = rememberExpanded()) return err;
    const int32_t sizes[4] = {expandedCount + 1, 0, 0, 0};
    WaveHandle wave = nullptr;
    int err = CreateWaveDims(&wave, "DB_FolderReference", nullptr, sizes, 0, 1);
    int32_t point = 1;
    for (treeNode* n = rootNode ? rootNode->firstChild : nullptr; n && !err;
         n = stepAfter(rootNode, n, hasChildren(n))) {
        if (n->data.nodeKind != NODE_FOLDER_EXPANDED) continue;
        FolderHandle folder = nullptr;
        char path[FOLDER_PATH_BUFFER_SIZE] = "";
        err = FolderFromID(n->data.folderID, &folder);
        if (!err) err = GetFolderPathText(folder, FOLDER_FULL_PATH, path);
        if (err) break;
        OwnedHandle text(NewHandle(static_cast<int32_t>(std::strlen(path))));
        if (!text) {
            err = -1;
            break;
        }
        BlockMove(path, *text.Get(), static_cast<int32_t>(std::strlen(path)));
        const int32_t indices[4] = {point++, 0, 0, 0};
        err = SetTextWavePoint(wave, indices, text.Get());
    }
    forgetExpanded();
    return err;
}

void itemsList::revealNode(treeNode* node) {
    if (!node) return;
    // Nearest ancestor first.
    for (treeNode* a = node->data.parent; a; a = a->data.parent)
        if (a->data.isFolder() && !a->data.isExpanded()) expandNode(-1, a);
    SendMessageA(treeWindow, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                 reinterpret_cast<LPARAM>(node->data.treeItem));
    syncTopRow();
}

bool itemsList::reselectNewName() {
    bool selected = false;
    if (newNameText[0] && newNameFolder) {
        treeNode* row = nodeOfFolder(newNameFolder);
        if (row && row->data.nodeKind != newNameKind) {
            treeNode* folderNode = row;
            row = nullptr;
            for (treeNode* c = folderNode->firstChild; c; c = c->next)
                if (std::strcmp(c->data.nodeName, newNameText) == 0) {
                    row = c;
                    break;
                }
        }
        if (row && row->data.treeItem) {
            markRow(treeWindow, row->data.treeItem, true, true);
            ensureVisible(row->data.treeItem);
            row->data.nodeFlags |= NODE_SELECTED;
            selected = true;
        }
    }
    newNameText[0] = '\0';
    newNameFolder = nullptr;
    return selected;
}

}  // namespace vistrel
