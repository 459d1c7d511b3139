// The object list: the tree list that shows the host's data. Its root row
// is the displayed data folder, and below it, depth first, the waves,
// numeric variables, string variables and sub-folders of every folder. The
// list keeps only what a row needs (a kind, a name, a folder's ID number,
// the row's tree item) and never copies the data. A red arrow in the
// marker column shows the host's current data folder; dragging it, or an
// Alt-click in the column, makes another folder current.
#pragma once

#include "ListBase.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vistrel {

// Resources of the marker.
enum markerResource : int32_t {
    ICON_MARKER_HOLLOW = 1101,
    ICON_MARKER = 1102,
    ICON_NOT_FOLDER = 1103,
    BITMAP_MARKER = 1150,
    BITMAP_MARKER_HOLLOW = 1151,
    BITMAP_NOT_FOLDER = 1152,
};

// The current-folder marker of one object list.
class currentFolderMarker {
public:
    explicit currentFolderMarker(HINSTANCE module) : module_(module) {}
    ~currentFolderMarker();
    currentFolderMarker(const currentFolderMarker&) = delete;
    currentFolderMarker& operator=(const currentFolderMarker&) = delete;

    // Stores the metrics; the first time loads the bitmaps, later places
    // the marker again at its row. 0, or -1 without the bitmaps.
    int setUpMarker(int32_t rowHeight, int32_t scrollUnit, int32_t visibleRows, int32_t hScroll);
    void placeAt(int32_t row, int32_t hScroll);
    void drawMarker(HWND window) const;
    void eraseMarker(HWND window) const;
    void showNotFolder(HWND window, int32_t row);
    void hideNotFolder(HWND window);
    // The cell of a visible row.
    RECT cellAt(int32_t row) const;

    RECT baseCell{};
    RECT cell{};
    int32_t markerRow = -1;
    int32_t markerScroll = 0;
    int32_t rowHeight = 0;
    int32_t scrollUnit = kHorizontalScrollUnit;
    int32_t visibleRows = 0;
    int32_t hoverRow = -1;
    int32_t hidden = 0;

private:
    bool rowVisible(int32_t row) const { return row >= 0 && row <= visibleRows; }

    HINSTANCE module_;
    HBITMAP bitmaps_[3] = {};
    bool loaded_ = false;
};

// The name matcher of one search: the find text (before and after its
// first "*", and whole) and the options.
class nameMatcher {
public:
    // The three patterns from the text.
    void setPattern(const char* text);
    // Stores the options; unless the search is case sensitive the patterns
    // are upper-cased.
    void setMatchFlags(int32_t options);
    // 1 when the name of a node of that kind matches. The name is
    // upper-cased in place unless the search is case sensitive: pass a copy.
    int matches(char* name, int32_t kind);

    char prefixPattern[256] = "";
    char suffixPattern[256] = "";
    char wholePattern[256] = "";
    int32_t matchFlags = 0;
    int32_t kindMask = 0;
    // The text held a "*".
    bool starred = false;
};

// The selection's full paths with a separator after each, and how many of
// each kind they are.
struct selectionCounts {
    int32_t waves = 0;
    int32_t variables = 0;
    int32_t strings = 0;
    int32_t folders = 0;
};

class itemsList : public listBase {
public:
    itemsList(paneOwner* browser, HINSTANCE module);
    ~itemsList() override;

    // ---- pane and list operations -------------------------------------------------------
    void draw() override;
    void update() override;
    int setUp() override { return 0; }
    // 1 when a pending click was consumed.
    int idle() override;
    void layOut() override;
    void resize(int32_t, int32_t) override;
    void takeFocus() override {}
    void commitEdits() override;
    int limitResize(const sizeChange& change, int32_t* dy) override;
    void moveTree(int32_t originX, int32_t originY, int32_t dx, int32_t dy) override;
    void scrollSideways(int32_t step) override;
    void rowsScrolled(int32_t n) override;
    void ensureVisible(HTREEITEM item) override;
    void expandNode(int32_t row, treeNode* node) override;
    void collapseNode(int32_t row, treeNode* node) override;
    int isShownKind(int32_t kind) const override;
    int press() override;
    void typeAhead(int32_t character) override;
    int scrollCode(int32_t code) override;

    // ---- making and building ------------------------------------------------------------
    // Once after build: metrics and the marker. 0, or -1 without memory.
    int prepareMetrics(int32_t rowHeight);
    // Once when the list is made: the tree of the host's root folder.
    // 0, or -1 when it cannot be built.
    int build(int32_t rowCount, int32_t depth);
    int buildFrom(FolderHandle folder, int32_t* count);
    int fillFolder(FolderHandle folder, treeNode* node, int32_t depth);
    // Displays another folder (null: the root) as the root row.
    int showDisplayedFolder(FolderHandle folder);
    void clearTree();
    // Takes in the changes of the folders that the host marks as changed.
    void refreshChanged();
    // Brings the rows below one folder node in line with the folder's
    // children, leaving the rows of objects that are still there as they
    // are. 0 or the host's error.
    int syncFolder(FolderHandle folder, treeNode* node);
    // keepSelection 1 carries the selection of the node's rows over to the
    // rebuilt rows of the same objects.
    int rebuildFolder(FolderHandle folder, treeNode* node, int32_t keepSelection);
    void resort();
    void setShownKinds(int32_t waves, int32_t variables, int32_t strings);
    void expandRow(int32_t row, int32_t collapse);
    void expandAll(int32_t collapse);
    // Notes the expanded folders (-1 when memory runs out), expands them
    // again after a rebuild, and drops the note.
    int rememberExpanded();
    void reexpand();
    void forgetExpanded();
    // The wave DB_FolderReference with the full paths of the expanded
    // folders. 0 or the host's error.
    int saveExpandedFolders();
    void revealNode(treeNode* node);
    // Selects the row a name edit renamed once the list is rebuilt: true
    // when a row was selected.
    bool reselectNewName();

    // ---- the current-folder marker ------------------------------------------------------
    // The marker column is a strip of the control's frame, leftMargin wide,
    // left of the rows. Once the control's window procedure passes its
    // frame messages here, this has the control measure its frame again
    // and takes the client rectangle anew.
    void reserveMarkerColumn();
    // WM_NCCALCSIZE, WM_NCHITTEST and WM_NCPAINT of the control, after its
    // own procedure gave standard: the client area leaves the column out,
    // presses in the column count as the client area's, and the column is
    // painted with the marker. The message's answer.
    LRESULT frameMessage(UINT message, LPARAM lParam, LRESULT standard);
    // Mode 0 only when the current folder changed, 1 always, 3 also
    // repaints the row. 1 when placed.
    int placeMarker(int32_t mode);
    // The row that shows the folder's marker; hidden 1 for the row of the
    // collapsed folder that hides it. -1 for none.
    int32_t markerRowOf(FolderHandle folder, int32_t* hidden);
    // Makes the folder of the visible row current. 0; -1 no row, -2 not a
    // folder.
    int setCurrentFromRow(int32_t row);

    // ---- lookups and queries ------------------------------------------------------------
    FolderHandle folderAtRow(int32_t row) const;
    treeNode* nodeOfFolder(FolderHandle folder) const;
    // The selected rows' full paths, each followed by the separator; false
    // (text empty) when nothing is selected or memory runs out.
    bool selectionText(itemText& text, int32_t separator, selectionCounts* counts = nullptr);
    // The n-th selected row's full path as a new host text (no NUL) in
    // *text, which stays null when there is no such row; rows without a
    // path (their folder killed since the tree was built) are not counted.
    // 0, or -1 when the path's text cannot be allocated.
    int selectedPath(int32_t n, TextHandle* text);
    int32_t rowOfObject(FolderHandle folder, const char* name);
    // Whether rowOfObject(folder, name) answers now what it answers once
    // the host's changes not taken in yet are taken in: every folder whose
    // rows are displayed and which the host marks as changed keeps its rows
    // (as many of each kind, the same sub-folders at their places), and the
    // object named keeps its place. Only in the host's order, where a row's
    // place follows from its object's index; in a sorted order a renamed
    // object moves, which no count shows. False while a name is edited or
    // a renamed row waits to be selected again, which the next taking in
    // of changes does.
    bool rowsStandFor(FolderHandle folder, const char* name) const;
    // Whether every selected row that selectedPath counts, and every folder
    // row above one, still stands for the object it stood for when it was
    // made or last compared with its folder: an object of its name at its
    // place among its folder's children of its kind (a folder row: the
    // same folder, under its name), below a displayed folder that lives.
    // Then the host's changes not taken in yet (values, objects made after
    // the selected ones) leave the selected rows, their order and their
    // paths as they are. False while a renamed row waits to be selected
    // again, which the next taking in of changes does.
    bool selectedRowsStand() const;
    // Selects the row of each full path in turn (see selectPath); the
    // marked rows are painted together at the end. The work grows with the
    // paths and the rows, not with their product.
    void selectPaths(const std::vector<std::string>& paths);
    int isObjectSelected(FolderHandle folder, int32_t kind, const char* name);
    int isInsideSelected(FolderHandle folder, const char* name);
    int describeSelection(objectDescriptor* descriptor);
    int commonFolder(FolderHandle* folder);
    static void numberTypeText(int32_t type, char* text);
    int describeRowAt();
    // The full path of a row held by the folder (quoted name where the
    // host needs it). 0 or the host's error.
    int fullPathOf(const treeNode* node, FolderHandle holder, char* path) const;

    // ---- walking the rows with the folder that holds each ----------------------------
    // The root row, then depth first every row below it; holder is the
    // data folder that holds the row (for the root row the displayed
    // folder). A folder is entered when it has children, is expanded (or
    // expandedOnly is false) and is not selected (or enterSelected is
    // true). visit(node, holder) answers non-zero to stop the walk, and
    // that answer is the walk's.
    template <typename Visit>
    int forEachRow(bool expandedOnly, bool enterSelected, Visit&& visit);

    // ---- name editing, moves and deletion -------------------------------------------
    int beginEditAt(int32_t x, int32_t y) override;
    // The control began editing a label: its text is kept for Undo.
    void labelEditBegins(const char* text, HTREEITEM item);
    // A null text asks the control to end the edit now (its notification
    // comes back with the text); an empty text cancels.
    void endEditing(const char* text, HTREEITEM item) override;
    // Vorn's Undo while a name is edited: the label as it was.
    void undoNameEdit();
    // Opens the edit box over the row's name.
    void editLabel(HTREEITEM item);
    // Opens the edit of a name the host refused again (at idle).
    void reopenRefusedEdit();
    void trackDropTarget(int32_t x, int32_t y, dropState* state, int32_t phase,
                         int32_t inParent) override;
    void dropOn(int32_t row) override;
    // Moves or copies the selected rows into the folder. 0 or the first
    // host error.
    int moveSelectionTo(FolderHandle destination, treeNode* node, int32_t replace, int32_t copy);
    // The number of objects that could not be deleted, or the host's error
    // when the root row was deleted.
    int deleteSelection();
    // 1 when a selected folder is an ancestor of the destination.
    int intoDescendant(FolderHandle destination);
    // -1 when a selected object lies directly in the destination.
    int ontoOwnFolder(FolderHandle destination);
    // Non-zero when a selected row's name is taken in the destination.
    int nameConflicts(FolderHandle destination);

    // ---- find ---------------------------------------------------------------------------
    // Mode 0 from the first row, 1 after the selection, 2 with the first
    // selected name as the text, 3 as 1 reporting in V_Flag. 0 found, -1
    // not.
    int findNext(int32_t mode, char* findText, int32_t flags);
    // Selects every match (mode 3: the first selected name is the text).
    int selectAllMatching(int32_t mode, char* findText, int32_t flags);

    // ---- fields -------------------------------------------------------------------------
    paneOwner* browser;
    // Where the previous search stopped.
    int32_t lastFoundRow = 0;
    currentFolderMarker* marker = nullptr;
    int32_t showWaves = 0;
    int32_t showVariables = 0;
    int32_t showStrings = 0;
    // The folder IDs that rememberExpanded noted (entry 0 unused), held
    // until forgetExpanded.
    OwnedPtr<int32_t> expandedFolders;
    int32_t expandedCount = 0;
    FolderHandle lastCurrentFolder = nullptr;
    // The name-editing state.
    int32_t editRow = 0;
    HTREEITEM editedItem = nullptr;
    HWND editControl = nullptr;
    // The row whose edit opens again at the next idle after the host
    // refused its new name; the edit runs meanwhile.
    HTREEITEM reopenItem = nullptr;
    char newNameText[32] = "";
    int32_t newNameKind = 0;
    FolderHandle newNameFolder = nullptr;
    char* savedLabel = nullptr;
    HTREEITEM savedLabelItem = nullptr;
    // The folder of the root row; null stands for the host's root.
    FolderHandle displayedFolder = nullptr;
    // The one-entry cache of isObjectSelected; cleared whenever nodes are
    // freed.
    FolderHandle queryFolder = nullptr;
    treeNode* queryNode = nullptr;
    int32_t maxDepth = 0;
    // The item under the last right click; forgotten whenever the tree is
    // cleared or rebuilt from the root.
    HTREEITEM contextItem = nullptr;

private:
    int32_t walkPosition(const treeNode* wanted) const;
    struct siblingNames;
    // Sets the selection bit of the row of a full path and answers its
    // node, or null when the path names no row.
    treeNode* selectPath(const char* path, siblingNames& names);
    bool takeSelectedName(char* findText);
    treeNode* findStart(int32_t flags);
    template <typename Visit>
    int forEachBelow(treeNode* folderNode, FolderHandle folder, bool expandedOnly,
                     bool enterSelected, Visit& visit);
    // One child of a folder as its row shows it: the kind, the name, and
    // the wave (for its lock state) or the sub-folder.
    struct childEntry {
        int32_t kind;
        char name[NAME_BUFFER_SIZE + 8];
        void* object;
        // Its index among the folder's children of its kind.
        int32_t index;
    };
    // The folder's children in the order of their rows (the sort order's),
    // and in *count how many the host reports (hidden kinds included). 0,
    // -1 when the host cannot count them, or the host's error (the
    // children listed before it stay, except in a sorted order).
    int listChildren(FolderHandle folder, std::vector<childEntry>& children, int32_t* count);
    // The row of a child below `node`, made from the scratch record: its
    // node goes just before `before` (null: last) and its tree item, when
    // its kind is shown, right after `after` (null: last). A folder's row
    // is filled at once. 0 or an error.
    int addRow(FolderHandle folder, treeNode* node, nodeRecord& row, const childEntry& child,
               treeNode* before, HTREEITEM after);
    void dragMarker(POINT start);
    // The displayed folder, the host's root for none.
    FolderHandle shownFolder() const;
    // The folders of the folder rows found standing (null: not standing).
    using standingFolders = std::unordered_map<const treeNode*, FolderHandle>;
    // The folder that a folder row stands for when it and the folder rows
    // above it stand as selectedRowsStand asks; null when one does not.
    FolderHandle standingFolder(const treeNode* row, standingFolders& known) const;
    // The first row directly below the folder's row, of a shown kind, whose
    // name is the name in either case; null when none is.
    const treeNode* childNamed(const treeNode* folderNode, const char* bare) const;
    static void bareName(const char* name, char* bare, size_t size);
    // Whether the rows below the node of the folder, which are displayed,
    // stand for what the host holds, as rowsStandFor asks, and so the rows
    // below every sub-folder displayed open.
    bool openRowsStand(FolderHandle folder, const treeNode* node, bool hostOrder) const;
    void clearQueryCache() {
        queryFolder = nullptr;
        queryNode = nullptr;
    }
    HINSTANCE module_;
};

template <typename Visit>
int itemsList::forEachBelow(treeNode* folderNode, FolderHandle folder, bool expandedOnly,
                            bool enterSelected, Visit& visit) {
    for (treeNode* n = folderNode->firstChild; n; n = n->next) {
        if (int r = visit(n, folder)) return r;
        const nodeRecord& d = n->data;
        if (!d.isFolder() || d.childCount <= 0) continue;
        if ((expandedOnly && !d.isExpanded()) || (!enterSelected && d.isSelected())) continue;
        FolderHandle sub = nullptr;
        if (FolderFromID(d.folderID, &sub) != 0 || !sub) continue;
        if (int r = forEachBelow(n, sub, expandedOnly, enterSelected, visit)) return r;
    }
    return 0;
}

template <typename Visit>
int itemsList::forEachRow(bool expandedOnly, bool enterSelected, Visit&& visit) {
    if (!rootNode) return 0;
    FolderHandle folder = displayedFolder;
    if (!folder) GetRootFolder(nullptr, &folder);
    if (int r = visit(rootNode, folder)) return r;
    if (!enterSelected && rootNode->data.isSelected()) return 0;
    return forEachBelow(rootNode, folder, expandedOnly, enterSelected, visit);
}

}  // namespace vistrel
