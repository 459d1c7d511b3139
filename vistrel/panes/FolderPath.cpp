/*
 * Keeps the chain of folders from the root down to a shown folder and presents it in a combo box.
 * The head entry is part of the path object and stands for the root, while the entries after it
 * are allocated and freed here. resetPath has to set the head before showFolderPath can tell where
 * to stop climbing. The popup lists the chain in reverse, deepest folder first, so each selection
 * is turned back into a path index.
 */
#include "FolderPath.h"

#include <windows.h>

#include <new>

namespace vistrel {

folderPath::~folderPath() {
    trimPathAfter(&head_);
}

void folderPath::resetPath() {
    FolderHandle root = nullptr;
    GetRootFolder(nullptr, &root);
    head_.folder = root;
    head_.folderId = 0;
    trimPathAfter(&head_);
}

// Frees from the tail backwards and keeps the given node, which is why it can be used on the head
// that was never allocated.
void folderPath::trimPathAfter(pathNode* node) {
    if (!node) return;
    pathNode* last = node;
    while (last->nextEntry) last = last->nextEntry;
    while (last != node) {
        pathNode* before = last->previousEntry;
        delete last;
        last = before;
    }
    node->nextEntry = nullptr;
}

int folderPath::insertAfterHead(FolderHandle folder) {
    // The root is already the head, so adding it again counts as success.
    if (folder == head_.folder) return 0;
    auto* n = new (std::nothrow) pathNode;
    if (!n) return 1;
    n->folder = folder;
    GetFolderID(folder, &n->folderId);
    n->previousEntry = &head_;
    n->nextEntry = head_.nextEntry;
    if (head_.nextEntry) head_.nextEntry->previousEntry = n;
    head_.nextEntry = n;
    return 0;
}

pathNode* folderPath::pathEntryAt(int32_t index) const {
    if (index < 0) return nullptr;
    const pathNode* n = &head_;
    for (int32_t i = 0; n && i < index; ++i) n = n->nextEntry;
    return const_cast<pathNode*>(n);
}

// Index 0 means the root, but also a folder that is not in the path.
int32_t folderPath::pathIndexOf(FolderHandle folder) const {
    int32_t i = 0;
    for (const pathNode* n = &head_; n; n = n->nextEntry, ++i)
        if (n->folder == folder) return i;
    return 0;
}

int32_t folderPath::pathLength() const {
    int32_t count = 0;
    for (const pathNode* n = &head_; n; n = n->nextEntry) ++count;
    return count;
}

// The search begins above the entry with this ID, never at the entry itself. Ancestors are looked
// up by ID, so a stored handle is not relied on after folders were killed. An unknown ID or the
// head's own gives null.
FolderHandle folderPath::nearestLivingAncestor(int32_t folderId) const {
    const pathNode* n = &head_;
    while (n && n->folderId != folderId) n = n->nextEntry;
    if (!n) return nullptr;
    for (const pathNode* p = n->previousEntry; p; p = p->previousEntry) {
        FolderHandle folder = nullptr;
        if (FolderFromID(p->folderId, &folder) == 0 && folder) return folder;
    }
    return nullptr;
}

void folderPath::showFolderPath(FolderHandle folder) {
    trimPathAfter(&head_);
    FolderHandle root = head_.folder;
    if (!folder || folder == root) return;
    insertAfterHead(folder);
    FolderHandle child = folder;
    FolderHandle parent = nullptr;
    // Climbing puts each parent right after the head and so in front of its child: for root:a:b
    // the path grows from root, b to root, a, b.
    while (GetParentFolder(child, &parent) == 0 && parent && parent != root) {
        insertAfterHead(parent);
        child = parent;
    }
}

void dataFolderPopup::fillPopup(const folderPath& path) {
    if (!window) return;
    // This also drops the control's selection but leaves selectedIndex as it was, so
    // selectFolderInPopup belongs after a refill.
    SendMessageA(window, CB_RESETCONTENT, 0, 0);
    SendMessageA(window, WM_SETREDRAW, FALSE, 0);
    const pathNode* last = path.pathEntryAt(path.pathLength() - 1);
    for (const pathNode* n = last; n; n = n->previousEntry) {
        char name[FOLDER_PATH_BUFFER_SIZE] = "";
        GetFolderPathText(n->folder, FOLDER_NAME, name);
        const LRESULT added = SendMessageA(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // Leaves the loop only, so that drawing is switched on again below.
        if (added == CB_ERR || added == CB_ERRSPACE) break;
    }
    SendMessageA(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
}

void dataFolderPopup::selectFolderInPopup(FolderHandle folder) {
    if (!window) return;
    char name[FOLDER_PATH_BUFFER_SIZE] = "";
    GetFolderPathText(folder, FOLDER_NAME, name);
    // Remembered so that folderForSelection can tell a new choice from this one; without a match
    // it holds CB_ERR, which is -1.
    selectedIndex = static_cast<int32_t>(SendMessageA(
        window, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)));
}

FolderHandle dataFolderPopup::folderForSelection(const folderPath& path) {
    if (!window) return nullptr;
    const auto index = static_cast<int32_t>(SendMessageA(window, CB_GETCURSEL, 0, 0));
    // Null here means that the choice has not changed, so the caller has no folder to switch to.
    if (index == selectedIndex) return nullptr;
    selectedIndex = index;
    // The path must be the one the popup was filled from. With 3 entries, row 0 is entry 2 and row
    // 2 is entry 0, the root. No selection (-1) asks for entry 3, past the end, and gives null.
    const pathNode* n = path.pathEntryAt(path.pathLength() - index - 1);
    return n ? n->folder : nullptr;
}

}  // namespace vistrel
