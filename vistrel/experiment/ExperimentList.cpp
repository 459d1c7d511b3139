// The list of a browsed experiment file: its rows from Vorn's folder
// records in the browser's sort order, the preview of the selected object,
// the load of the selection into a folder of the current experiment, and
// the list's own versions of the tree list's operations.
#include "ExperimentList.h"

#include "NodeWalk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace vistrel {
namespace {

constexpr LPARAM kRootItemData = 1;
// Compared with the owner's listSortOrder. A value other than these two makes fillFolder group by
// kind in the file's order.
constexpr int32_t kSortByName = 1;
constexpr int32_t kSortByNameAndType = 2;
constexpr int32_t kMinimumTreeWidth = 80;
// Pixels of the marker column that a press leaves to the list.
constexpr int32_t kPressColumn = 17;
constexpr int32_t kHistoryLoadedBit = 2;

int32_t imageOfKind(int32_t kind) {
    switch (kind) {
        case NODE_WAVE: return IMAGE_WAVE;
        case NODE_VARIABLE: return IMAGE_VARIABLE;
        case NODE_STRING: return IMAGE_STRING;
        default: return IMAGE_FOLDER;
    }
}

bool isObjectKind(int32_t kind) {
    return kind == NODE_WAVE || kind == NODE_VARIABLE || kind == NODE_STRING;
}

// A folder counts whether its kind is the plain one or carries the expanded bit, as the root's
// does from the start, so a test for NODE_FOLDER alone would miss open folders.
bool isFolderNode(const treeNode* node) {
    return node->data.nodeKind == NODE_FOLDER || (node->data.nodeKind & NODE_EXPANDED_BIT) != 0;
}

// A name upper-cased in its ASCII letters, for the sorted orders.
struct sortEntry {
    char upper[kHostObjectNameSize + 1];
    // The record's place in the file's folder, kept because sorting moves the entry while
    // addObjectRow still needs the original index.
    int32_t index;
    int32_t kind;
};

// Returns the record inside the folder tree, not a copy, so a load mark written through it is seen
// by LoadExperimentItems, which gets the same tree.
hostObjectRecord* recordOfNode(const treeNode* node) {
    return objectRecordOf(recordFolderOf(node), recordIndexOf(node));
}

}  // namespace

experimentList::experimentList(paneOwner* paneBrowser, experimentOwner* owningBrowser)
    : browser(owningBrowser) {
    owner = paneBrowser;
    std::memset(&loadBlock, 0, sizeof loadBlock);
    preview.clearDescriptor();
}

experimentList::~experimentList() {
    // The list owns the previewed wave or handle, so it must not go away without giving them back.
    releasePreview();
}

// ---- pane and list operations ---------------------------------------------------------

void experimentList::resize(int32_t, int32_t) {
    placeDoneButton();
}

// Keeps the tree at least kMinimumTreeWidth wide by lowering the caller's dx, and returns 1 when
// it did. With a width of 100, a dx of -40 would leave 60, so dx becomes -20; a dx of -10 leaves
// 90 and passes unchanged. The height change is not limited here.
int experimentList::limitResize(const sizeChange& change, int32_t*) {
    if (!visible || !treeWindow || (resizeMode != RESIZE_BOTH && resizeMode != RESIZE_WIDTH))
        return 0;
    const int32_t width = rectWidth(windowRect(treeWindow));
    if (width + change.dx >= kMinimumTreeWidth) return 0;
    // The pair is the caller's to lower, as the info pane does.
    const_cast<sizeChange&>(change).dx = kMinimumTreeWidth - width;
    return 1;
}

void experimentList::moveTree(int32_t originX, int32_t originY, int32_t dx, int32_t dy) {
    listBase::moveTree(originX, originY, dx, dy);
    layOut();
    activate();
    clientRect = fromShortRect(shortRect);
    placeDoneButton();
}

// A drag from this list lands on the object list, so the point is converted to that window's
// coordinates and its tracking does the work. A negative y is handed on as it came, with x
// unconverted too.
void experimentList::trackDropTarget(int32_t x, int32_t y, dropState* state, int32_t phase,
                                     int32_t inParent) {
    if (!objectList || !objectList->treeWindow) return;
    POINT p{x, y};
    if (y >= 0 && treeWindow) MapWindowPoints(treeWindow, objectList->treeWindow, &p, 1);
    objectList->trackDropTarget(p.x, y < 0 ? y : p.y, state, phase, inParent);
}

// The row belongs to the object list, not to this one, and names the folder that receives the
// selection. A row without a folder does nothing.
void experimentList::dropOn(int32_t row) {
    if (!objectList) return;
    FolderHandle folder = objectList->folderAtRow(row);
    if (!folder) return;
    if (int err = loadSelectedInto(folder)) VornError("Browser ", err);
}

// Kinds other than the three object kinds, folders among them, are always shown.
int experimentList::isShownKind(int32_t kind) const {
    switch (kind) {
        case NODE_WAVE: return showWaves;
        case NODE_VARIABLE: return showVariables;
        case NODE_STRING: return showStrings;
        default: return 1;
    }
}

int experimentList::press() {
    mouseHeld = 1;
    const POINT p = cursorIn(treeWindow);
    TVHITTESTINFO hit{};
    hit.pt = p;
    auto item = reinterpret_cast<HTREEITEM>(
        SendMessageA(treeWindow, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    const int32_t row = rowAt(p.x, p.y);
    // Adding the horizontal scroll makes x count from the row's start instead of the visible edge.
    // Unscrolled with a left edge of 0, a press at 17 skips mouseDown and one at 18 goes through
    // it.
    const int32_t x = kHorizontalScrollUnit * hScroll + p.x - shortRect.left;
    if (x > kPressColumn) {
        // A drag tracks the object list's rows: its client area, in this
        // list's coordinates.
        if (objectList && objectList->treeWindow) {
            RECT target{};
            GetClientRect(objectList->treeWindow, &target);
            MapWindowPoints(objectList->treeWindow, treeWindow, reinterpret_cast<POINT*>(&target),
                            2);
            clientRect = target;
        }
        mouseDown(row, x, item, 1);
        // The object list's area stands in clientRect just for the duration of mouseDown.
        // Afterwards the list needs its own rectangle again.
        clientRect = fromShortRect(shortRect);
    }
    if (owner) owner->enableButtons();
    // The old preview goes before the panes hear of the new selection, so followPreview cannot
    // pick up a handle from the previous one.
    releasePreview();
    if (browser) browser->showExperimentSelectionInPanes();
    mouseHeld = 0;
    return 0;
}

void experimentList::typeAhead(int32_t character) {
    if (treeNode* n = typeAheadMatch(character)) selectTypedNode(n);
}

// The four line and page codes are 0 to 3 and index both tables: SB_LINEUP gives 1 line and
// SB_PAGEDOWN gives -1 page, so positive means up. Other codes, such as a thumb drag, only take
// the top row over from the tree control, and 0 is returned.
int experimentList::scrollCode(int32_t code) {
    static constexpr int32_t kLines[] = {1, -1, 0, 0};
    static constexpr int32_t kPages[] = {0, 0, 1, -1};
    if (code < SB_LINEUP || code > SB_PAGEDOWN) {
        syncTopRowFromTree();
        return 0;
    }
    scroll(kLines[code], kPages[code], 1);
    syncTopRowFromTree();
    return 1;
}

void experimentList::selectPrevious() {
    listBase::selectPrevious();
    if (browser) browser->showExperimentSelectionInPanes();
}

void experimentList::selectNext() {
    listBase::selectNext();
    if (browser) browser->showExperimentSelectionInPanes();
}

void experimentList::setRowMetrics(int32_t height) {
    trackTreeRect();
    rowHeight = height;
    // Only whole rows count: a client height of 205 with rows of 16 gives 12, and bottomRow is
    // then topRow + 12. A height of 0 gives 0 rows instead of a division by zero.
    rowsPerPage = height > 0 ? rectHeight(clientRect) / height : 0;
    bottomRow = topRow + rowsPerPage;
}

void experimentList::placeDoneButton() {
    HWND parent = treeWindow ? GetParent(treeWindow) : nullptr;
    HWND done = parent ? GetDlgItem(parent, kDoneBrowsingId) : nullptr;
    if (!done) return;
    const RECT tree = windowRectIn(treeWindow, parent);
    const RECT button = windowRectIn(done, parent);
    HWND folderText = GetDlgItem(parent, kFolderTextId);
    const int32_t top = folderText ? windowRectIn(folderText, parent).top : button.top;
    // Centres the button under the tree: edges at 10 and 210 have their middle at 110, so a button
    // 60 wide starts at 80. Its top follows the folder text when the dialog has one, otherwise it
    // keeps its own.
    const int32_t left = (tree.left + tree.right) / 2 - rectWidth(button) / 2;
    MoveWindow(done, left, top, rectWidth(button), rectHeight(button), TRUE);
    ShowWindow(done, SW_SHOW);
}

// ---- building -----------------------------------------------------------------------------

void experimentList::clearTree() {
    // The children are freed through the root, so the root itself must be deleted last.
    if (rootNode) {
        freeChildren(rootNode);
        delete rootNode;
        rootNode = nullptr;
    }
    if (treeWindow) SendMessageA(treeWindow, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // Deleting TVI_ROOT removes every item from the control, which makes the kept root handle
    // invalid.
    rootItem = nullptr;
}

int experimentList::buildTree(HostHandle tree, const experimentLoadBlock& block,
                              int32_t reference) {
    folderTree = tree;
    // setShownKinds passes the list's own block back in, and memcpy must not be given the same
    // memory as source and destination.
    if (&block != &loadBlock) std::memcpy(&loadBlock, &block, sizeof loadBlock);
    fileReference = reference;
    clearTree();

    int err = 0;
    const hostFolderRecord* top = folderRecordOf(tree);
    // The non-throwing new lets a lack of memory come back as EXPERIMENT_NO_MEMORY, as in the
    // other building steps.
    rootNode = new (std::nothrow) treeNode;
    if (!rootNode) {
        err = EXPERIMENT_NO_MEMORY;
    } else {
        nodeRecord& root = rootNode->data;
        root.nodeKind = NODE_FOLDER_EXPANDED;
        root.link = tree;
        // Folders carry -1 here, where an object's node holds its record index.
        root.lastWord = -1;
        if (top) copyRecordName(root.nodeName, sizeof root.nodeName, top->name);
        // Redrawing is off while rows are added, so the control does not repaint for each one. It
        // is turned on again even when filling fails, or the tree would stay frozen.
        SendMessageA(treeWindow, WM_SETREDRAW, FALSE, 0);
        // The top row names the browsed file (or folder): it stands for the
        // whole experiment, and the window shows its name nowhere else.
        const char* fileName = browser ? browser->experimentFileName() : nullptr;
        rootItem = insertTreeItem(treeWindow, fileName && fileName[0] ? fileName : root.nodeName,
                                  kRootItemData, IMAGE_FOLDER, TVI_FIRST, nullptr);
        root.treeItem = rootItem;
        err = fillFolder(tree, rootNode, 0);
        SendMessageA(treeWindow, WM_SETREDRAW, TRUE, 0);
        if (!err) {
            // The root is expanded after filling because a tree item without children has nothing
            // to expand.
            if (rootItem)
                SendMessageA(treeWindow, TVM_EXPAND, TVE_EXPAND,
                             reinterpret_cast<LPARAM>(rootItem));
            syncTopRowFromTree();
        }
    }
    syncTopRow();
    if (treeWindow) SetFocus(treeWindow);
    return err;
}

// One object row: a node for every record, a tree item only when its kind
// is shown (a later setShownKinds shows the others).
int experimentList::addObjectRow(HostHandle folder, treeNode* parent, int32_t index,
                                 int32_t level) {
    const hostObjectRecord* record = objectRecordOf(folder, index);
    // An index without a record is skipped and is not an error, so the rest of the folder still
    // gets its rows.
    if (!record) return 0;
    auto* node = new (std::nothrow) treeNode;
    if (!node) return EXPERIMENT_NO_MEMORY;
    nodeRecord& d = node->data;
    d.depth = level + 1;
    d.nodeKind = record->kind;
    d.lastWord = index;
    d.link = folder;
    copyRecordName(d.nodeName, sizeof d.nodeName, record->name);
    // A hidden kind gets a node without a tree item, so code that goes from node to control must
    // allow for a missing item.
    if (isShownKind(d.nodeKind))
        d.treeItem = appendRowItem(parent->data.treeItem, d.nodeName, imageOfKind(d.nodeKind));
    appendChildNode(node, parent);
    return 0;
}

// Adds the folder's objects first, in the chosen order, then its subfolders, calling itself for
// each. The first error stops further additions and is returned up through the levels; nodes
// already linked stay in the tree for clearTree to free.
int experimentList::fillFolder(HostHandle folder, treeNode* parent, int32_t level) {
    const int32_t count = objectCountOf(folder);
    parent->data.childCount = count;
    parent->data.depth = level;
    const int32_t order = owner ? owner->listSortOrder() : 0;
    int err = 0;
    if (order != kSortByName && order != kSortByNameAndType) {
        // Grouped as the object list groups a folder: waves, numeric
        // variables, then string variables, each in the file's order.
        for (int32_t kind : {NODE_WAVE, NODE_VARIABLE, NODE_STRING})
            for (int32_t i = 0; i < count && !err; ++i)
                if (const hostObjectRecord* record = objectRecordOf(folder, i);
                    record && record->kind == kind)
                    err = addObjectRow(folder, parent, i, level);
    } else {
        std::vector<sortEntry> entries;
        entries.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const hostObjectRecord* record = objectRecordOf(folder, i);
            sortEntry e{};
            copyRecordName(e.upper, sizeof e.upper, record->name);
            // The upper-cased copy is for comparing only. Rows take their names from the records,
            // so the file's spelling stays visible.
            upperCaseBytes(e.upper, std::strlen(e.upper));
            e.index = i;
            e.kind = record->kind;
            entries.push_back(e);
        }
        // Stable, so names that differ just in the case of ASCII letters keep the file's order.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const sortEntry& a, const sortEntry& b) {
                             return std::strcmp(a.upper, b.upper) < 0;
                         });
        if (order == kSortByName) {
            for (const sortEntry& e : entries) {
                if (err) break;
                err = addObjectRow(folder, parent, e.index, level);
            }
        } else {
            // One pass for each kind over the sorted entries keeps names in order within the kind.
            // For a string "A" and a wave "b", sorting by name gives A, b, while this order gives
            // b, A.
            for (int32_t kind : {NODE_WAVE, NODE_VARIABLE, NODE_STRING})
                for (const sortEntry& e : entries) {
                    if (err) break;
                    if (e.kind == kind) err = addObjectRow(folder, parent, e.index, level);
                }
        }
    }

    int32_t folders = 0;
    const hostFolderRecord* record = folderRecordOf(folder);
    for (HostHandle child = record ? record->firstChild : nullptr; child && !err;
         child = folderRecordOf(child) ? folderRecordOf(child)->nextSibling : nullptr) {
        const hostFolderRecord* childRecord = folderRecordOf(child);
        if (!childRecord) break;
        auto* node = new (std::nothrow) treeNode;
        if (!node) {
            err = EXPERIMENT_NO_MEMORY;
            break;
        }
        nodeRecord& d = node->data;
        d.depth = level + 1;
        d.nodeKind = NODE_FOLDER;
        d.link = child;
        d.lastWord = -1;
        copyRecordName(d.nodeName, sizeof d.nodeName, childRecord->name);
        // The item must exist before the recursive call, because the subfolder's own rows are
        // inserted under it.
        d.treeItem = appendRowItem(parent->data.treeItem, d.nodeName, IMAGE_FOLDER);
        appendChildNode(node, parent);
        ++folders;
        err = fillFolder(child, node, level + 1);
    }
    // Replaces the count of objects set at the start. Records of hidden kinds are included: 5
    // objects and 2 subfolders give 7 even when the waves are not shown.
    parent->data.childCount = count + folders;
    return err;
}

int experimentList::setShownKinds(int32_t waves, int32_t variables, int32_t strings) {
    showWaves = waves;
    showVariables = variables;
    showStrings = strings;
    if (treeWindow) SendMessageA(treeWindow, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // Rebuilds from the folder tree, block and reference kept by the last buildTree. All nodes are
    // freed and made anew, so no treeNode pointer may be held across this call.
    const int err = buildTree(folderTree, loadBlock, fileReference);
    syncTopRow();
    return err;
}

// ---- loading ----------------------------------------------------------------------------------

void experimentList::releasePreview() {
    // Each handle is set to null once released, so a second call, such as the destructor's, does
    // nothing.
    if (previewWave) DeleteWave(previewWave);
    previewWave = nullptr;
    if (previewHandle) DisposeHandle(previewHandle);
    previewHandle = nullptr;
    // The descriptor keeps the name, never a released handle.
    preview.waveHandle = nullptr;
    // The kind stays along with the name, so followPreview still recognises the object, finds no
    // live handle and empties the pane.
    preview.stringHandle = nullptr;
}

void experimentList::clearLoadMarks(HostHandle folder) {
    hostFolderRecord* record = folderRecordOf(folder);
    if (!record) return;
    // Marks live in the shared folder tree and outlast a load. Unless both folder and object marks
    // are cleared through all levels first, the next load would start with the previous selection
    // still marked.
    record->loadFolder = 0;
    for (int32_t i = 0; i < objectCountOf(folder); ++i) objectRecordOf(folder, i)->loadWord = 0;
    for (HostHandle child = record->firstChild; child;
         child = folderRecordOf(child) ? folderRecordOf(child)->nextSibling : nullptr)
        clearLoadMarks(child);
}

// The block as a load asks for it: the chosen file's or folder's numbers and
// name stay, the rest starts again.
void experimentList::prepareBlock(int32_t keepInMemory) {
    // The kept fields are gathered in a second block, because clearing loadBlock in place would
    // lose them. The load flags end up 0, so each caller must set them after this call.
    experimentLoadBlock kept{};
    std::memset(&kept, 0, sizeof kept);
    kept.folderChosen = loadBlock.folderChosen;
    kept.folderVolume = loadBlock.folderVolume;
    kept.folderDirectory = loadBlock.folderDirectory;
    std::memcpy(kept.leafName, loadBlock.leafName, sizeof kept.leafName);
    kept.fileVolume = loadBlock.fileVolume;
    kept.fileDirectory = loadBlock.fileDirectory;
    std::memcpy(&loadBlock, &kept, sizeof loadBlock);
    loadBlock.version = kLoadBlockVersion;
    loadBlock.word284 = 1;
    loadBlock.word288 = 1;
    // loadPreview passes 1 and later takes the result from loadedHandle; loadSelectedInto passes 0
    // and names a target folder instead.
    loadBlock.keepInMemory = keepInMemory;
}

// Loads the first selected row's object into memory and copies its descriptor to out, which may be
// null. A hidden list returns 0 and leaves out untouched, so 0 alone does not mean an object was
// loaded.
int experimentList::loadPreview(objectDescriptor* out) {
    if (!visible) return 0;
    preview.clearDescriptor();
    treeNode* node = nullptr;
    if (int err = firstSelected(nullptr, nullptr, &node, nullptr)) return err;
    std::snprintf(preview.objectName, sizeof preview.objectName, "%s", node->data.nodeName);
    // The name is stored first and survives this call, which clears only the handles of the
    // descriptor.
    releasePreview();

    const int32_t kind = node->data.nodeKind;
    prepareBlock(1);
    // Must come after prepareBlock, which carries the old file numbers over.
    loadBlock.fileVolume = 0;
    loadBlock.fileDirectory = 0;
    loadBlock.loadWaves = kind == NODE_WAVE ? 1 : 0;
    loadBlock.loadVariables = kind == NODE_VARIABLE ? 1 : 0;
    loadBlock.loadStrings = kind == NODE_STRING ? 1 : 0;

    hostObjectRecord* record = isObjectKind(kind) ? recordOfNode(node) : nullptr;
    if (!record) {
        // A folder is described by its name; nothing is loaded.
        if (out) {
            out->objectKind = kind;
            std::snprintf(out->objectName, sizeof out->objectName, "%s", node->data.nodeName);
        }
        return 0;
    }
    // With every other mark cleared, the one record marked next is all this load asks for.
    clearLoadMarks(folderTree);
    record->loadWord = 1;
    int err = 0;
    {
        // The braces end quiet's life right after the load, before the error is looked at.
        quietHost quiet(browser);
        err = LoadExperimentItems(&loadBlock, ToItem(static_cast<long long>(fileReference)),
                                  ToItem(folderTree), 0);
    }
    if (err) {
        preview.clearDescriptor();
        return err;
    }
    // Copied as bytes from its offset, so reading the handle does not depend on how that field is
    // aligned in the block.
    HostHandle loaded = nullptr;
    std::memcpy(
        &loaded,
        reinterpret_cast<const char*>(&loadBlock) + offsetof(experimentLoadBlock, loadedHandle),
        sizeof loaded);
    if (loaded) {
        switch (kind) {
            case NODE_WAVE:
                previewWave = reinterpret_cast<WaveHandle>(loaded);
                preview.waveHandle = previewWave;
                preview.waveChangeCount = GetWaveChangeCount(previewWave);
                break;
            case NODE_VARIABLE:
                // The value is copied into the descriptor, but the handle is still the list's and
                // must be kept for releasePreview to dispose of.
                previewHandle = loaded;
                // A value shorter than the record leaves the rest 0.
                std::memcpy(
                    &preview.variableValue, *loaded,
                    std::min<size_t>(sizeof preview.variableValue,
                                     static_cast<size_t>(std::max(GetHandleSize(loaded), 0))));
                break;
            // Only strings get here, since other kinds have no record and returned earlier.
            default:
                previewHandle = loaded;
                preview.stringHandle = loaded;
                break;
        }
        // Set only when a handle arrived. A load that succeeds without one still returns 0, with
        // the kind as clearDescriptor left it.
        preview.objectKind = kind;
    }
    preview.folderHandle = nullptr;
    if (out) out->copyDescriptor(preview);
    return 0;
}

// Marks the selected rows in the folder tree, then has them loaded into the given folder in one
// call. Returns the load's error, or 0.
int experimentList::loadSelectedInto(FolderHandle folder) {
    clearLoadMarks(folderTree);
    nodeWalk w(*this, false);
    while (w.node()) {
        treeNode* n = w.node();
        bool skipContents = false;
        // A selected object whose kind is hidden is left out, so nothing is loaded that the user
        // cannot see in the list.
        if (n->data.isSelected() && isShownKind(n->data.nodeKind)) {
            if (isFolderNode(n)) {
                if (hostFolderRecord* record = folderRecordOf(recordFolderOf(n)))
                    record->loadFolder = 1;
                // The mark on the folder stands for all it holds, so its contents are passed over
                // and get no marks of their own.
                skipContents = true;
            } else if (hostObjectRecord* record = recordOfNode(n)) {
                record->loadWord = 1;
            }
        }
        if (skipContents && w.enters(n)) {
            // Past the folder's contents: the next node outside it.
            const int32_t depth = w.depth();
            // The first step goes into the folder, and the loop then runs until the depth is back
            // at the folder's or above. From a folder at depth 1, nodes at depths 2 and 3 are
            // skipped and the next one at depth 1 is examined.
            w.advance();
            while (w.node() && w.depth() > depth) w.advance();
            continue;
        }
        w.advance();
    }
    prepareBlock(0);
    // All three kinds are let through here, unlike in loadPreview, because a marked folder may
    // hold any of them and the marks do the choosing.
    loadBlock.loadWaves = 1;
    loadBlock.loadVariables = 1;
    loadBlock.loadStrings = 1;
    int err = 0;
    {
        quietHost quiet(browser);
        err = LoadExperimentItems(&loadBlock, ToItem(static_cast<long long>(fileReference)),
                                  ToItem(folderTree), ToItem(folder));
    }
    if (err) return err;
    const char* name = browser ? browser->experimentFileName() : "";
    // The history line is written after a successful load, and only with a known file name and the
    // owner's option bit set.
    if (name && name[0] && owner && (owner->historyOptionBits() & kHistoryLoadedBit)) {
        // The fixed text takes 20 characters and the final zero one more, so 32 extra bytes leave
        // 11 to spare for a name of kLeafNameSize. A longer name would be cut by snprintf, not
        // overrun the buffer.
        char line[kLeafNameSize + 32];
        std::snprintf(line, sizeof line, "Data Loaded from \"%s\"\r", name);
        ZULHistoryNotice(line);
    }
    return 0;
}

}  // namespace vistrel
