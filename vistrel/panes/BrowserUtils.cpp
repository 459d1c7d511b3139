/*
 * Holds the state and plain data structures behind the browser's lists and panes, with the window
 * arithmetic they share. A descriptor is copied, compared and found again by folder ID, because
 * the handles in it belong to the host and can go stale. The pointer stack, node tree and item
 * text each own heap memory, and they report a failed allocation by a return code instead of an
 * exception. Node removal relies on the links that insertion sets up, so both ends of every link
 * must change together.
 */
#include "BrowserUtils.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vistrel {

// ---- descriptor -----------------------------------------------------------------

void objectDescriptor::clearDescriptor() {
    *this = objectDescriptor{};
}

// Handles are copied as they are, so afterwards both descriptors refer to the same host objects.
void objectDescriptor::copyDescriptor(const objectDescriptor& from) {
    if (&from == this) return;
    const int32_t keptWaves = selectedWaves;
    const int32_t keptSignature = stringSignature;
    *this = from;
    selectedWaves = keptWaves;
    stringSignature = keptSignature;
    // Zero first, so that a descriptor without a folder does not keep the ID copied from the
    // source.
    folderId = 0;
    if (folderHandle) GetFolderID(folderHandle, &folderId);
}

// The name is compared over its whole buffer, so bytes after the NUL count too. Of the variable
// only the number type is compared, and the wave's change count matters only for KIND_WAVE.
int objectDescriptor::sameDescriptor(const objectDescriptor& o) const {
    if (&o == this) return 1;
    const bool same =
        objectKind == o.objectKind &&
        std::memcmp(objectName, o.objectName, sizeof objectName) == 0 &&
        waveHandle == o.waveHandle && folderHandle == o.folderHandle &&
        selectedCount == o.selectedCount && selectedVariables == o.selectedVariables &&
        selectedStrings == o.selectedStrings && variableValue.numType == o.variableValue.numType &&
        fillError == o.fillError &&
        (objectKind != KIND_WAVE || waveChangeCount == o.waveChangeCount);
    return same ? 1 : 0;
}

// Only a wave is looked up, whatever objectKind says. On success the two handles are replaced and
// every other field stays. A missing folder and a missing wave both fall through to the clearing.
void objectDescriptor::refreshDescriptor() {
    FolderHandle folder = nullptr;
    if (FolderFromID(folderId, &folder) == 0 && folder) {
        folderHandle = folder;
        if (WaveHandle wave = FindWaveInFolder(folder, objectName)) {
            waveHandle = wave;
            return;
        }
    }
    clearDescriptor();
}

int32_t objectDescriptor::textSignature() const {
    if (!stringHandle || !*stringHandle) return 0;
    const int32_t size = GetHandleSize(stringHandle);
    // Unsigned bytes keep characters above 127 from being subtracted. Bytes 200 and 100 add up to
    // 300, which gives 44.
    uint32_t sum = 0;
    for (int32_t i = 0; i < size; ++i) sum += static_cast<unsigned char>((*stringHandle)[i]);
    return static_cast<int32_t>(sum & 0xFF);
}

// ---- pointer stack ---------------------------------------------------------------

int pointerStack::pushPointer(void* value) {
    auto* c = new (std::nothrow) cell{head_, value};
    if (!c) return -1;
    head_ = c;
    return 0;
}

// A stored null pointer looks the same as an empty stack to the caller, so a loop that stops on
// null must not push one.
void* pointerStack::popPointer() {
    cell* c = head_;
    if (!c) return nullptr;
    head_ = c->next;
    void* value = c->value;
    delete c;
    return value;
}

// Frees the cells only; what the stored pointers refer to stays with its owner.
void pointerStack::clearStack() {
    while (head_) popPointer();
}

// ---- node tree --------------------------------------------------------------------

void insertChildNode(treeNode* node, treeNode* parent, treeNode* before) {
    // The node must not be linked anywhere yet, and `before` must already be a child of this
    // parent. Putting N before B in A, B sets N's previous to A, then A's next and B's previous to
    // N.
    if (!node || !parent) return;
    node->data.parent = parent;
    node->next = before;
    node->previous = before ? before->previous : parent->lastChild;
    if (node->previous)
        node->previous->next = node;
    else
        parent->firstChild = node;
    if (before)
        before->previous = node;
    else
        parent->lastChild = node;
}

void appendChildNode(treeNode* node, treeNode* parent) {
    insertChildNode(node, parent, nullptr);
}

int addChildCopy(treeNode* parent, const nodeRecord& record, treeNode* before) {
    auto* node = new (std::nothrow) treeNode;
    if (!node) return -1;
    node->data = record;
    // The record may come from a node in another tree, so its parent and link must not carry over.
    node->data.parent = nullptr;
    node->data.link = nullptr;
    insertChildNode(node, parent, before);
    return 0;
}

// The node itself survives with no children. The recursion goes as deep as the tree below it.
void freeChildren(treeNode* node) {
    if (!node) return;
    treeNode* last = node->lastChild;
    while (last) {
        // Read before the delete, since the link lies in the node being freed.
        treeNode* before = last->previous;
        freeChildren(last);
        delete last;
        last = before;
    }
    node->firstChild = node->lastChild = nullptr;
}

void removeChildNode(treeNode* node) {
    treeNode* parent = node ? node->data.parent : nullptr;
    // A root has no parent and is left untouched; its rows go through freeChildren.
    if (!parent) return;
    if (node->previous)
        node->previous->next = node->next;
    else
        parent->firstChild = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        parent->lastChild = node->previous;
    freeChildren(node);
    delete node;
}

// ---- selection text ------------------------------------------------------------------

int itemText::appendItem(const char* text, int32_t separator) {
    if (!text || !*text) return 0;
    const size_t n = std::strlen(text);
    const size_t extra = separator == SEPARATOR_NONE ? 0 : 1;
    // Room for the old text, the new item, its separator and the NUL: "bc" with a semicolon after
    // "a;" needs 2 + 2 + 1 + 1 = 6 bytes. The block may move, so `text` must not point into this
    // object, and pointers got earlier from text() no longer hold.
    auto* grown = static_cast<char*>(std::realloc(text_, length_ + n + extra + 1));
    if (!grown) return 1;
    text_ = grown;
    std::memcpy(text_ + length_, text, n);
    length_ += n;
    if (separator == SEPARATOR_SEMICOLON) text_[length_++] = ';';
    if (separator == SEPARATOR_COMMA) text_[length_++] = ',';
    text_[length_] = '\0';
    return 0;
}

// The old text is freed before the new one is read, so the argument must not be this object's own
// text(). If memory runs out here, the text is left empty.
int itemText::setItemText(const char* text) {
    clearItems();
    return appendItem(text, SEPARATOR_NONE);
}

void itemText::clearItems() {
    std::free(text_);
    text_ = nullptr;
    length_ = 0;
}

int32_t itemText::itemCount() const {
    int32_t count = 0;
    for (size_t i = 0; i < length_; ++i)
        if (text_[i] == ';' || text_[i] == ',') ++count;
    return count;
}

int itemText::itemAt(int32_t n, char* out, size_t size) const {
    if (n < 1 || !out || size == 0) return -1;
    size_t start = 0;
    int32_t index = 0;
    // Only a separator completes an item: in "a;b;c" item 2 is "b", from start 2 to i 3, while
    // item 3 gives -1. An item too long for `out` is cut to size - 1 bytes.
    for (size_t i = 0; i < length_; ++i) {
        if (text_[i] != ';' && text_[i] != ',') continue;
        if (++index == n) {
            const size_t len = i - start < size - 1 ? i - start : size - 1;
            std::memcpy(out, text_ + start, len);
            out[len] = '\0';
            return 0;
        }
        start = i + 1;
    }
    return -1;
}

int itemText::copyItemsToClipboard() const {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // Only the byte count passed on gets shorter: "a;b;" goes out as 3 bytes, and the stored text
    // keeps its final separator.
    const size_t n = length_ ? length_ - 1 : 0;
    constexpr uint32_t kText = 'T' << 24 | 'E' << 16 | 'X' << 8 | 'T';
    return SetScrapData(static_cast<int32_t>(n), kText, text());
}

int itemText::storeItemsInStringVariable(const char* name, FolderHandle folder) const {
    // With nothing collected, no variable is created or changed, and the call counts as a success.
    if (!length_) return 0;
    ScopedCurrentFolder keep;
    if (folder)
        if (int err = keep.Enter(folder)) return err;
    return SetOrCreateStrVar(name, text_, 0);
}

// ---- geometry -------------------------------------------------------------------------

hostRect toShortRect(const RECT& r) {
    return {static_cast<int16_t>(r.top), static_cast<int16_t>(r.left),
            static_cast<int16_t>(r.bottom), static_cast<int16_t>(r.right)};
}

RECT fromShortRect(const hostRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

RECT windowRectIn(HWND window, HWND reference) {
    RECT r{};
    GetWindowRect(window, &r);
    // A null source window means screen coordinates; the count of 2 converts both corners of the
    // rectangle in one call.
    MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT windowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

bool controlShown(HWND control) {
    return control && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

POINT cursorIn(HWND window) {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    return p;
}

void fillWithWindowColour(HDC dc, const RECT& r) {
    // The system owns this brush, so it must not be deleted.
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
}

int samePoint(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return x1 == x2 && y1 == y2 ? 1 : 0;
}

bool keyHeld(int key) {
    // The top bit tells that the key is down at this moment; the other bits are masked off.
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

void upperCaseBytes(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (std::islower(static_cast<unsigned char>(text[i])))
            text[i] = static_cast<char>(text[i] - 32);
}

// The host's names tell the letters a to z from A to Z only.
bool sameNameIgnoringCase(const char* a, const char* b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b)) return false;
    // The loop stops at the shorter name's end, so equality needs both at their NUL: "ab" and
    // "abc" compare NUL with 'c' and differ.
    return *a == *b;
}

int renameObjectInFolder(FolderHandle folder, int32_t kind, const char* oldName,
                         const char* newName) {
    if (!sameNameIgnoringCase(oldName, newName))
        if (int answer = CheckNameConflict(folder, kind, newName)) return answer;
    return RenameFolderObject(folder, kind, oldName, newName);
}

}  // namespace vistrel
