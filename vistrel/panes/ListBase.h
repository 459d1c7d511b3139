// The browser's tree lists. A tree-view control draws the rows; the list
// keeps its own model of them, a tree of nodes, and drives the control:
// which rows are expanded, which are selected (several at once, shown with
// the control's drop-highlight state), which row is at the top, and how the
// keyboard and the mouse change the selection.
//
// Display order: the root node is row 0; then, depth first, every node of a
// shown kind, descending into a folder only when it is expanded and has
// children. A node that this order skips has row -1.
#pragma once

#include "BrowserUtils.h"
#include "Pane.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

namespace vistrel {

// The marker column at the left of every row, and the pixels of one step
// of horizontal scrolling.
constexpr int32_t kMarkerColumnWidth = 18;
constexpr int32_t kHorizontalScrollUnit = 10;
// A press that moves farther than this (|dx| + |dy|) starts a drag.
constexpr int32_t kDragThreshold = 4;

// Bitmaps of the row images: folder, wave, numeric variable, string
// variable, locked wave (image indexes 0 to 4).
enum rowImage : int32_t {
    IMAGE_FOLDER = 0,
    IMAGE_WAVE = 1,
    IMAGE_VARIABLE = 2,
    IMAGE_STRING = 3,
    IMAGE_LOCKED_WAVE = 4,
};
constexpr int32_t kFirstRowBitmap = 1100;
constexpr int32_t kRowImageSize = 12;

// ---- tree-view row routines ---------------------------------------------------------
// One item with its text, image (selected image the same) and item data;
// a null parent inserts at the root, a null insertAfter last among the
// parent's items, insertAfter the parent itself first. The new item, or
// null.
HTREEITEM insertTreeItem(HWND control, const char* text, LPARAM data, int32_t image,
                         HTREEITEM insertAfter, HTREEITEM parent);
// The row image list (bitmaps 1100 to 1104 of the module, 12 x 12 each)
// installed as the control's normal image list; null, with nothing
// installed, when fewer than five images could be added.
HIMAGELIST makeRowImages(HWND control, HINSTANCE module);
// The rectangle of the first visible row and the row height (the pitch
// from one row to the next); on an empty control two scratch items are
// measured and deleted again.
void measureRowHeight(HWND control, RECT* rect, int32_t* height);
// Marks (select) or unmarks a row with the drop-highlight state; a row
// already in the asked state is left alone (not repainted either). With
// repaint the row's text rectangle is painted at once.
void markRow(HWND control, HTREEITEM item, bool select, bool repaint);
// Clears the control's own selected state of the item.
void clearTreeSelection(HWND control, HTREEITEM item);

// Keeps a tree-view control from drawing while many of its rows change at
// once, and draws it whole when it goes. A shown row that changes its state
// makes the control repaint that row and set its scroll bars again, each
// time; on screen, with the window system's round trips, that costs far more
// than the change itself. The control's redraw is switched off (its own
// switch) and it is taken off the screen's drawing as the system's redraw
// switch takes a window off (its visible style cleared, nothing repainted),
// so that neither rows nor scroll bars are drawn until the end.
class heldDrawing {
public:
    explicit heldDrawing(HWND control);
    ~heldDrawing();
    heldDrawing(const heldDrawing&) = delete;
    heldDrawing& operator=(const heldDrawing&) = delete;

private:
    HWND control_;
    bool wasVisible_;
};

// ---- the pane of a tree-view control ------------------------------------------------
class listPane : public myPane {
public:
    // Ends a running name edit and destroys the image list.
    ~listPane() override;

    void draw() override;  // layOut
    // Enter expands the selected folder; Page Up and Up, Page Down and
    // Down move the selection. Always 0.
    int keyDown(int32_t key) override;
    void show() override {}
    void hide() override {}
    void setResizeMode(int32_t mode) override { resizeMode = mode; }

    virtual void redrawRows(int32_t /*first*/, int32_t /*last*/, int32_t /*spare*/) {}
    virtual void syncTopRow() = 0;
    virtual void drawRow(int32_t /*row*/) {}
    // The browser's size changed by (dx, dy); origin is its client origin
    // in screen coordinates.
    virtual void moveTree(int32_t originX, int32_t originY, int32_t dx, int32_t dy) = 0;
    // lines > 0 scrolls up, < 0 down; resyncOnly only takes the top row
    // again. Every caller passes 0 as spare.
    virtual void scroll(int32_t lines, int32_t spare, int32_t resyncOnly) = 0;
    virtual void scrollSideways(int32_t /*step*/) {}
    // Ends a name edit with the new text (empty: cancelled) of the item.
    virtual void endEditing(const char* /*text*/, HTREEITEM /*item*/) { editing = 0; }
    virtual int beginEditAt(int32_t /*x*/, int32_t /*y*/) { return 0; }
    virtual void selectPrevious() = 0;
    virtual void selectNext() = 0;
    virtual void expandSelected() = 0;
    virtual void collapseSelected() = 0;
    virtual void ensureVisible(HTREEITEM item);

    int32_t rowCount = 0;
    int32_t topRow = 0;
    int32_t bottomRow = -1;
    int32_t hScroll = 0;
    int32_t rowHeight = 0;
    int32_t rowsPerPage = 0;
    int32_t editing = 0;
    // The width of the list's left edge that lies in the control's frame,
    // left of the client area: the object list keeps its marker column
    // there, clear of the rows the control draws. 0 for a list without one.
    int32_t leftMargin = 0;
    HWND treeWindow = nullptr;
    HTREEITEM rootItem = nullptr;
    HIMAGELIST imageList = nullptr;
};

// The state that a drag hands to trackDropTarget: the drop row (a visible
// row index, -1 for none) and what the subclass keeps beside it.
struct dropState {
    int32_t dropRow = -1;
    HTREEITEM highlighted = nullptr;
};

// The node model, the selection model and the navigation of a tree list.
class listBase : public listPane {
public:
    // Frees the whole node tree.
    ~listBase() override;

    // ---- pane operations ----------------------------------------------------------------
    // Keeps the root's depth + 1 for the subclass, then layOut and activate.
    void update() override;
    int click() override { return 0; }
    // Marks every node with a tree item and selects every node (collapsed
    // folders' contents too); the browser follows the new selection.
    void selectAll() override;
    // rowHeight from the control, rowsPerPage and bottomRow.
    void layOut() override;
    void syncTopRow() override;
    void moveTree(int32_t originX, int32_t originY, int32_t dx, int32_t dy) override;
    void scroll(int32_t lines, int32_t spare, int32_t resyncOnly) override;
    void selectPrevious() override;
    void selectNext() override;
    void expandSelected() override;
    void collapseSelected() override;

    // ---- mouse --------------------------------------------------------------------------
    // A press of the left button: row is the visible row under the mouse
    // (0 = topRow), x the distance from the list's left edge (leftMargin
    // left of the client area) plus 10 x hScroll, item the control's hit
    // (null for none); inParent 1 judges a drag against the parent window
    // (the experiment list).
    virtual void mouseDown(int32_t row, int32_t x, HTREEITEM item, int32_t inParent);
    // Drags an outline of the selected visible rows until the button is
    // released, then drops on the row that trackDropTarget chose.
    virtual void dragSelection(POINT start, int32_t inParent);
    // Opens (closes) a folder: its kind, rowCount (when the folder itself
    // is displayed) and the control's item; the parent's childCount stays.
    virtual void expandNode(int32_t row, treeNode* node);
    virtual void collapseNode(int32_t row, treeNode* node);
    // The rubber band's rules for the rows between the two points' rows.
    virtual void bandSelect(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Every node loses the band bits; with Shift held the selected ones
    // are marked to be toggled.
    virtual void beginBand();
    virtual void deselectRow(int32_t row);
    virtual void extendSelectionTo(int32_t row);
    virtual void selectRange(int32_t a, int32_t b);
    virtual void deselectRange(int32_t a, int32_t b);

    // ---- what the subclasses supply -----------------------------------------------------
    // Keeps the drop row under (x, y) in state and highlights it; y = -1,
    // or phase 1 with a drop row, only removes the highlight.
    virtual void trackDropTarget(int32_t /*x*/, int32_t /*y*/, dropState* /*state*/,
                                 int32_t /*phase*/, int32_t /*inParent*/) {}
    virtual void dropOn(int32_t /*row*/) {}
    // Non-zero when rows of that kind are displayed.
    virtual int isShownKind(int32_t kind) const = 0;
    // The press of the left button in the control (reads the cursor
    // itself); 1 when it hit the root row.
    virtual int press() = 0;
    // A typed character.
    virtual void typeAhead(int32_t /*character*/) {}
    // The list scrolled by n rows (positive: towards the end).
    virtual void rowsScrolled(int32_t /*n*/) {}
    // A vertical scroll-bar code from the control; 1 when taken.
    virtual int scrollCode(int32_t /*code*/) { return 0; }

    // ---- row and node queries (display order from rootNode) -----------------------------
    int32_t rowOfNode(const treeNode* node) const;
    // The row of the node that owns the item; -1 when no node does.
    int32_t rowOfItem(HTREEITEM item, treeNode** node = nullptr) const;
    // The node at that row; folder gets the folder node that holds it
    // (null for the root), depth its nesting below the root. Null past the
    // last row.
    treeNode* nodeAtRow(int32_t row, treeNode** folder = nullptr, int32_t* depth = nullptr) const;
    // The first node (also inside collapsed folders) whose folder ID
    // matches; a folder's own row comes before its contents.
    treeNode* findNodeByFolder(int32_t folderId) const;
    // Selected nodes of shown kinds, collapsed folders' contents included;
    // the counters (where given) count waves, variables and strings. A
    // selected node that a show filter hides is not counted: what is hidden
    // is not acted on.
    int32_t countSelected(int32_t* waves = nullptr, int32_t* variables = nullptr,
                          int32_t* strings = nullptr) const;
    // The first selected node of a shown kind in display order: its row, a
    // copy of its name (104 bytes), the node and its parent. 0, or -1 when
    // none is selected.
    int firstSelected(int32_t* row, char* name, treeNode** node, treeNode** parent) const;
    // The first selected node of any kind, collapsed folders included; the
    // row counts every node passed; folder gets the folder that holds it.
    int firstSelectedRow(int32_t* row, char* name, treeNode** node, treeNode** folder) const;
    // Display-order neighbours: the first child of an expanded folder, else
    // the next sibling, else an ancestor's next sibling; null at the end.
    treeNode* nextNode(const treeNode* node) const;
    // The row shown just above the node.
    treeNode* previousNode(const treeNode* node) const;

    // ---- type-ahead ---------------------------------------------------------------------
    // Adds a typed character to the text typed within 50 ticks of each
    // other (upper-cased; a key after 31 characters empties it and is
    // dropped) and answers the first node in display order, of a shown
    // kind, whose name begins with the text; null when none does.
    treeNode* typeAheadMatch(int32_t character);
    // The node becomes the only selected one, its row the first visible.
    void selectTypedNode(treeNode* node);

    // ---- filling ------------------------------------------------------------------------
    // A fill makes a folder's rows in their order: each new item goes last
    // under parent, the item of the folder being filled; given `after`, it
    // goes right after that item instead (parent itself: first). The new
    // item, or null.
    HTREEITEM appendRowItem(HTREEITEM parent, const char* text, int32_t image,
                            HTREEITEM after = nullptr);

    // ---- selection ----------------------------------------------------------------------
    void deselectAll();
    // Selects the node and marks its row (without repaint) unless it is
    // selected already.
    void selectNode(treeNode* node);

    // ---- rows and metrics ---------------------------------------------------------------
    // Recounts rowsBelow of every expanded folder and of the root;
    // rowCount = the root's count + 1.
    void countRows();
    // syncTopRow without recounting; beeps (topRow -1) when the first
    // visible item has no row.
    void syncTopRowFromTree();
    // The control's client rectangle into shortRect and clientRect.
    void trackTreeRect();
    // The visible row at client point (x, y): the first pixel line of the
    // client area gives -1.
    int32_t rowAt(int32_t x, int32_t y) const;
    // The text rectangle of a visible row (right of the marker column), in
    // client coordinates.
    RECT rowTextRect(int32_t row) const;

    treeNode* rootNode = nullptr;
    int32_t pendingClickRow = 0;  // row + 1, 0 for none
    uint32_t pendingClickTime = 0;
    POINT pendingClickPoint{};
    // The item the pending click hit: the name edit it starts is this
    // item's, wherever the cursor has gone meanwhile.
    HTREEITEM pendingClickItem = nullptr;
    RECT clientRect{};
    int32_t mouseHeld = 0;
    char typedText[32] = "";
    int32_t typedLength = 0;
    uint32_t lastKeyTime = 0;

protected:
    listBase() = default;

private:
    void drawBand(POINT a, POINT b) const;
};

}  // namespace vistrel
