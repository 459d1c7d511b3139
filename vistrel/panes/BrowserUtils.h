// Small pieces that the browser's window, lists and panes share: the
// descriptor of the object the info and plot panes show, the pointer stack
// of the tree walks, the links of the lists' node trees, the text in which
// commands collect the selection, and a few geometry routines.
#pragma once

#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>

namespace vistrel {

// ---- the object that the info and plot panes show ----------------------------
enum descriptorKind : int32_t {
    KIND_NONE = 0,
    KIND_WAVE = 1,
    KIND_VARIABLE = 3,
    KIND_STRING = 4,
    KIND_FOLDER = 11,
    KIND_FOLDER_ROW = 0x40B,
};

struct objectDescriptor {
    int32_t objectKind = KIND_NONE;
    char objectName[36] = "";
    WaveHandle waveHandle = nullptr;
    FolderHandle folderHandle = nullptr;
    int32_t folderId = 0;
    TextHandle stringHandle = nullptr;
    NumVarValue variableValue{};
    int32_t selectedCount = 0;
    int32_t selectedWaves = 0;
    int32_t selectedVariables = 0;
    int32_t selectedStrings = 0;
    int32_t fillError = 0;
    int32_t stringSignature = 0;
    int32_t waveChangeCount = 0;

    void clearDescriptor();
    // Every field but selectedWaves and stringSignature; the folder's ID
    // is asked of the host again.
    void copyDescriptor(const objectDescriptor& from);
    // 1 when both describe the same object in the same state, else 0.
    int sameDescriptor(const objectDescriptor& other) const;
    // Finds the wave again by its folder's ID and its name; clears the
    // descriptor when either is gone.
    void refreshDescriptor();
    // The sum of the string's bytes modulo 256.
    int32_t textSignature() const;
};

// ---- the pointer stack of the depth-first walks ---------------------------------
class pointerStack {
public:
    pointerStack() = default;
    ~pointerStack() { clearStack(); }
    pointerStack(const pointerStack&) = delete;
    pointerStack& operator=(const pointerStack&) = delete;

    // 0, or -1 when no cell can be allocated (the stack is unchanged).
    int pushPointer(void* value);
    // The latest value; null when the stack is empty.
    void* popPointer();
    void clearStack();

private:
    struct cell {
        cell* next;
        void* value;
    };
    cell* head_ = nullptr;
};

// ---- the node trees of the lists ------------------------------------------------
struct treeNode;

// Kinds of list rows; an expanded folder has the expansion bit as well.
enum nodeKindValue : int32_t {
    NODE_WAVE = 1,
    NODE_VARIABLE = 3,
    NODE_STRING = 4,
    NODE_FOLDER = 11,
    NODE_EXPANDED_BIT = 0x400,
    NODE_FOLDER_EXPANDED = 0x40B,
};

// Bits of nodeFlags.
enum nodeFlagBits : uint32_t {
    NODE_SELECTED = 1,
    // Was selected when the current rubber band began (the band toggles it).
    NODE_BAND_TOGGLED = 0x20,
    // Selected by the current rubber band.
    NODE_BAND_SELECTED = 0x40,
    // A wave that the host reported locked when the row was made.
    NODE_LOCKED = 0x2000,
};

// The data of a list node (one per row). The tree routines touch only the
// parent link, the further link word and the last word; the lists fill the
// rest.
struct nodeRecord {
    int32_t depth = 0;
    uint32_t nodeFlags = 0;
    int32_t nodeKind = 0;
    // For a folder: its children as the list filled them (hidden kinds
    // included); walks descend only when it is above 0.
    int32_t childCount = 0;
    int32_t rowsBelow = 0;
    // The host's ID number of the folder the row stands for (folder rows)
    // or lies in (object rows).
    int32_t folderID = 0;
    treeNode* parent = nullptr;
    void* link = nullptr;
    char nodeName[104] = {};
    HTREEITEM treeItem = nullptr;
    int32_t lastWord = 0;

    bool isFolder() const { return nodeKind == NODE_FOLDER || nodeKind == NODE_FOLDER_EXPANDED; }
    bool isExpanded() const { return (nodeKind & NODE_EXPANDED_BIT) != 0; }
    bool isSelected() const { return (nodeFlags & NODE_SELECTED) != 0; }
};
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(nodeRecord) == 144);
#endif

struct treeNode {
    nodeRecord data;
    treeNode* next = nullptr;
    treeNode* previous = nullptr;
    treeNode* firstChild = nullptr;
    // The last of the children, so that a folder of many rows is filled
    // in time proportional to its rows.
    treeNode* lastChild = nullptr;
    // The object list's rows: where the host listed the row's object among
    // the children of its kind in its folder (the index of
    // GetFolderObjectAt or GetChildFolderAt) when the row was made or last
    // compared with the folder; -1 where no folder lists it.
    int32_t hostIndex = -1;
};

// Makes node a child of parent, just before the child `before` (null: the
// last child).
void insertChildNode(treeNode* node, treeNode* parent, treeNode* before = nullptr);
// Makes node the last child of parent.
void appendChildNode(treeNode* node, treeNode* parent);
// A new node holding a copy of the record, with its links cleared, as a
// child of parent just before `before` (null: the last child); 0 or -1
// when it cannot be allocated.
int addChildCopy(treeNode* parent, const nodeRecord& record, treeNode* before = nullptr);
// Frees the node's children (last first, each with its own children first).
void freeChildren(treeNode* node);
// Takes the node out of its parent's children and frees it with its own.
void removeChildNode(treeNode* node);

// ---- the selection text -------------------------------------------------------------
enum itemSeparator : int32_t { SEPARATOR_NONE = 0, SEPARATOR_SEMICOLON = 1, SEPARATOR_COMMA = 2 };

class itemText {
public:
    itemText() = default;
    ~itemText() { clearItems(); }
    itemText(const itemText&) = delete;
    itemText& operator=(const itemText&) = delete;

    // An empty text does nothing; 0, or 1 when memory runs out (the old
    // text stays).
    int appendItem(const char* text, int32_t separator);
    int setItemText(const char* text);
    void clearItems();
    // The number of separators in the text.
    int32_t itemCount() const;
    // The n-th item (from 1) that ends in a separator, into out (size
    // bytes with its NUL); -1 when there is none.
    int itemAt(int32_t n, char* out, size_t size) const;
    // The text without its final separator on the host's clipboard.
    int copyItemsToClipboard() const;
    // The text into the string variable of that name in the folder.
    int storeItemsInStringVariable(const char* name, FolderHandle folder) const;

    const char* text() const { return text_ ? text_ : ""; }
    size_t length() const { return length_; }

private:
    char* text_ = nullptr;
    size_t length_ = 0;
};

// ---- geometry -----------------------------------------------------------------------
// The host's 16-bit rectangle: top, left, bottom, right.
struct hostRect {
    int16_t top, left, bottom, right;
};

hostRect toShortRect(const RECT& r);
RECT fromShortRect(const hostRect& r);
// The window's rectangle in the reference window's client coordinates.
RECT windowRectIn(HWND window, HWND reference);
// The window's screen rectangle.
RECT windowRect(HWND window);
// The cursor in the window's client coordinates.
POINT cursorIn(HWND window);
// Whether the control itself is shown (its own style: IsWindowVisible also
// asks the windows above it, up to Vorn's frame).
bool controlShown(HWND control);
void fillWithWindowColour(HDC dc, const RECT& r);
int samePoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Whether the key (VK_MENU for Alt, VK_SHIFT, VK_CONTROL) is held now.
bool keyHeld(int key);
// Subtracts 32 from every lower-case letter a to z.
void upperCaseBytes(char* text, size_t length);
// Whether two names are the same but for the case of their letters.
bool sameNameIgnoringCase(const char* a, const char* b);
// Renames a wave, variable or string of a folder, as the object list and
// the info pane both do: a new name that differs from the old one only in
// the case of its letters is the object's own and renames at once; any
// other is first put to the host, which answers 1 when it is taken. 0, 1
// or the host's error.
int renameObjectInFolder(FolderHandle folder, int32_t kind, const char* oldName,
                         const char* newName);
inline int32_t rectWidth(const RECT& r) {
    return r.right - r.left;
}
inline int32_t rectHeight(const RECT& r) {
    return r.bottom - r.top;
}

}  // namespace vistrel
