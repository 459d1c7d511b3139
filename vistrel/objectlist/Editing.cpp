// The object list changes the host's data: a row's name edited in place,
// selected rows dragged onto a folder row (moved, or copied with Alt), the
// selection deleted. The host does the work through the data-folder
// services; the list checks what the host cannot know and asks the user
// where something would be overwritten. The rows show the result once the
// browser rebuilds the changed folders.
#include "ItemsList.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vistrel {
namespace {

constexpr int32_t kMaxName = 31;
// The host's errors: a data folder of that name exists; no parent (the
// root was passed).
constexpr int kErrFolderNameTaken = 396;
constexpr int kErrNoParent = 383;

constexpr char kTooLong[] = "Name too long -- truncating to maximum length\r";
constexpr char kIntoDescendant[] =
    "Browser Error: could not move a data folder into one of its descendants";
constexpr char kOntoItself[] = "Browser Error: could not move a data object onto itself";
constexpr char kReplaceQuestion[] =
    "Item(s) by the same name already exist in this location.  Do you want to replace them "
    "with the ones you are moving?";
constexpr char kFolderMoveFailed[] = "Failed to move data folder.";
constexpr char kContainsReplacement[] = "Can't replace a folder by an item it contains.";
constexpr char kDeleteRoot[] =
    "Deleting root data folder will delete all waves, variables, strings and child data "
    "folders.\rDo you wish to proceed?";

void setLabel(HWND tree, HTREEITEM item, const char* text) {
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = const_cast<char*>(text);
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
}

bool isAncestorOf(FolderHandle ancestor, FolderHandle folder) {
    FolderHandle f = folder;
    for (FolderHandle parent = nullptr; GetParentFolder(f, &parent) == 0 && parent; f = parent)
        if (parent == ancestor) return true;
    return false;
}

// An object or folder of the destination that a replacing drop would
// overwrite, set aside under a free name until the drop has succeeded: it
// is deleted then, and takes its own name back when the drop fails.
class setAside {
public:
    // A folder.
    setAside(FolderHandle destination, FolderHandle folder) : dest_(destination), folder_(folder) {
        std::snprintf(name_, sizeof name_, "%s", "");
        GetFolderPathText(folder, FOLDER_NAME, name_);
        ok_ = freeName(UNIQUE_FOLDER_NAME) && RenameFolder(folder_, aside_) == 0;
    }
    // An object of the destination.
    setAside(FolderHandle destination, int32_t kind, const char* name)
        : dest_(destination), kind_(kind) {
        std::snprintf(name_, sizeof name_, "%s", name);
        ok_ = freeName(UNIQUE_OBJECT_NAME) && RenameFolderObject(dest_, kind_, name_, aside_) == 0;
    }
    setAside(const setAside&) = delete;
    setAside& operator=(const setAside&) = delete;

    bool ok() const { return ok_; }
    // The drop succeeded: the namesake goes.
    int discard() {
        ok_ = false;
        return folder_ ? DeleteFolder(folder_) : DeleteFolderObject(dest_, kind_, aside_);
    }
    // The drop failed: the namesake takes its name back.
    ~setAside() {
        if (!ok_) return;
        if (folder_)
            RenameFolder(folder_, name_);
        else
            RenameFolderObject(dest_, kind_, aside_, name_);
    }

private:
    bool freeName(int32_t nameSpace) {
        ScopedCurrentFolder inDestination;
        if (inDestination.Enter(dest_) != 0) return false;
        int32_t suffix = 0;
        return MakeUniqueName(nameSpace, "replaced", aside_, &suffix) == 0;
    }

    FolderHandle dest_;
    FolderHandle folder_ = nullptr;
    int32_t kind_ = 0;
    char name_[FOLDER_PATH_BUFFER_SIZE] = "";
    char aside_[NAME_BUFFER_SIZE + 1] = "";
    bool ok_ = false;
};

}  // namespace

// ---- name editing ------------------------------------------------------------------------

int itemsList::beginEditAt(int32_t x, int32_t y) {
    if (editing || !treeWindow) return 0;
    TVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    SendMessageA(treeWindow, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!hit.hItem || !(hit.flags & TVHT_ONITEMLABEL)) return 0;
    editLabel(hit.hItem);
    return 0;
}

// An edit runs only while the control has an edit box open for it (or one
// is about to open again at the next idle): a box the control would not
// open leaves no edit behind that nothing could end.
void itemsList::editLabel(HTREEITEM item) {
    // While an edit box is open the tree view draws no text for its caret
    // item, which it takes for the edited one: the edited row becomes the
    // caret item (the browser's own selection stays; the notification of
    // the change clears the tree view's mark).
    SendMessageA(treeWindow, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    editControl = reinterpret_cast<HWND>(
        SendMessageA(treeWindow, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item)));
    editedItem = editControl ? item : nullptr;
    editing = editControl ? 1 : 0;
}

// The row must still be the edited one: rows rebuilt or moved meanwhile
// end the edit.
void itemsList::reopenRefusedEdit() {
    HTREEITEM item = reopenItem;
    if (!item) return;
    reopenItem = nullptr;
    const treeNode* node = nodeAtRow(editRow);
    if (node && node->data.treeItem == item) {
        editLabel(item);
    } else {
        editing = 0;
        editedItem = nullptr;
    }
}

void itemsList::labelEditBegins(const char* text, HTREEITEM item) {
    std::free(savedLabel);
    savedLabel = nullptr;
    savedLabelItem = nullptr;
    if (!text) return;
    const size_t n = std::strlen(text);
    savedLabel = static_cast<char*>(std::malloc(n + 1));
    if (!savedLabel) return;
    std::memcpy(savedLabel, text, n + 1);
    savedLabelItem = item;
}

void itemsList::endEditing(const char* text, HTREEITEM item) {
    if (!editing) return;
    auto endEdit = [this]() {
        editing = 0;
        editedItem = nullptr;
        editControl = nullptr;
        reopenItem = nullptr;
    };
    if (!text) {
        // An edit waiting to open again has no box to close: it ends here.
        if (reopenItem)
            endEdit();
        else
            SendMessageA(treeWindow, TVM_ENDEDITLABELNOW, FALSE, 0);
        return;
    }
    if (auto first = reinterpret_cast<HTREEITEM>(
            SendMessageA(treeWindow, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0))) {
        RECT r{};
        if (TreeView_GetItemRect(treeWindow, first, &r, TRUE)) InvalidateRect(treeWindow, &r, TRUE);
        clearTreeSelection(treeWindow, first);
    }
    treeNode* node = nodeAtRow(editRow);
    if (item && (!node || item != node->data.treeItem)) {
        SendMessageA(treeWindow, TVM_ENDEDITLABELNOW, FALSE, 0);
        endEdit();
        return;
    }
    if (!node) {
        endEdit();
        return;
    }
    char oldName[sizeof node->data.nodeName] = "";
    std::snprintf(oldName, sizeof oldName, "%s", node->data.nodeName);
    if (!text[0]) {
        setLabel(treeWindow, node->data.treeItem, oldName);
        endEdit();
        return;
    }
    char newName[NAME_BUFFER_SIZE + 1] = "";
    if (std::strlen(text) > kMaxName) ZULHistoryNotice(kTooLong);
    std::snprintf(newName, kMaxName + 1, "%s", text);
    if (std::strcmp(newName, oldName) == 0) {
        endEdit();
        return;
    }
    const bool caseOnly = sameNameIgnoringCase(newName, oldName);
    FolderHandle folder = nullptr;
    int answer = FolderFromID(node->data.folderID, &folder);
    if (answer == 0 && node->data.isFolder()) {
        FolderHandle parent = nullptr;
        answer = GetParentFolder(folder, &parent);
        if (answer == 0 && !caseOnly) answer = CheckNameConflict(parent, NODE_FOLDER, newName);
        if (answer == 0) answer = RenameFolder(folder, newName);
        if (answer == 0 && folder == displayedFolder) browser->showFolder(folder);
    } else if (answer == 0) {
        answer = renameObjectInFolder(folder, node->data.nodeKind, oldName, newName);
        if (answer == 0) std::snprintf(newNameText, sizeof newNameText, "%s", newName);
    }
    newNameFolder = folder;
    newNameKind = node->data.nodeKind;
    if (answer == 0 || answer == 1) {
        endEdit();
        return;
    }
    // The host refused the name: the old name comes back and the user may
    // correct the new one. The control closes its edit box once this
    // notification returns, also a box opened from within it, so the edit
    // opens again at the next idle; until then it still runs.
    setLabel(treeWindow, node->data.treeItem, oldName);
    editControl = nullptr;
    editedItem = node->data.treeItem;
    reopenItem = node->data.treeItem;
}

// The edit ends with the label it began with (no rename), and the edit
// box, which still holds what was typed, closes without it: the edit has
// ended, so the control's notification of the closing changes nothing. The
// box that opens then shows the label as it was.
void itemsList::undoNameEdit() {
    if (!editing || !savedLabel || !savedLabelItem) return;
    const std::string label = savedLabel;
    HTREEITEM item = savedLabelItem;
    endEditing(label.c_str(), item);
    if (!editing) SendMessageA(treeWindow, TVM_ENDEDITLABELNOW, TRUE, 0);
    editLabel(item);
}

// ---- dragging onto a folder ------------------------------------------------------------

void itemsList::trackDropTarget(int32_t x, int32_t y, dropState* state, int32_t phase, int32_t) {
    HDC dc = GetDC(treeWindow);
    auto invertRow = [&](int32_t row) {
        const RECT r = rowTextRect(topRow + row);
        InvertRect(dc, &r);
    };
    const POINT p{x, y};
    const RECT area = fromShortRect(shortRect);
    if (y < 0 || (phase != 0 && state->dropRow >= 0)) {
        if (state->dropRow >= 0) invertRow(state->dropRow);
        ReleaseDC(treeWindow, dc);
        return;
    }
    const int32_t row = rowAt(x, y);
    const bool inside = PtInRect(&area, p) != 0;
    if (row == state->dropRow && inside) {
        ReleaseDC(treeWindow, dc);
        return;
    }
    if (state->dropRow >= 0) invertRow(state->dropRow);
    treeNode* node = inside ? nodeAtRow(topRow + row) : nullptr;
    if (node && node->data.isFolder() && !node->data.isSelected()) {
        invertRow(row);
        state->dropRow = row;
    } else {
        state->dropRow = -1;
    }
    ReleaseDC(treeWindow, dc);
}

void itemsList::dropOn(int32_t row) {
    const int32_t copy = keyHeld(VK_MENU) ? 1 : 0;
    const int32_t keptTop = topRow;
    treeNode* node = nodeAtRow(topRow + row);
    if (!node) return;
    FolderHandle destination = nullptr;
    if (FolderFromID(node->data.folderID, &destination) != 0 || !destination) return;
    HWND owner = GetParent(treeWindow);
    if (intoDescendant(destination) == 1) {
        MessageBoxA(owner, kIntoDescendant, "Vistrel", MB_OK);
        return;
    }
    if (ontoOwnFolder(destination) != 0) {
        MessageBoxA(owner, kOntoItself, "Vistrel", MB_OK);
        return;
    }
    int32_t replace = 0;
    if (nameConflicts(destination) != 0) {
        if (MessageBoxA(owner, kReplaceQuestion, "Browser Alert", MB_YESNO | MB_ICONWARNING) !=
            IDYES)
            return;
        replace = 1;
    }
    const int err = moveSelectionTo(destination, node, replace, copy);
    browser->scrollAfterRebuild(keptTop);
    browser->setFolderText(nullptr);
    if (err) VornError("Browser ", err);
}

int itemsList::intoDescendant(FolderHandle destination) {
    int32_t waves = 0, variables = 0, strings = 0;
    const int32_t folders =
        countSelected(&waves, &variables, &strings) - waves - variables - strings;
    if (folders <= 0) return 0;
    std::string ids;  // the selected folders' ID numbers, as bytes
    forEachRow(false, true, [&](treeNode* n, FolderHandle) {
        if (n->data.isSelected() && n->data.isFolder())
            ids.append(reinterpret_cast<const char*>(&n->data.folderID), sizeof(int32_t));
        return 0;
    });
    FolderHandle f = destination;
    for (;;) {
        FolderHandle parent = nullptr;
        const int err = GetParentFolder(f, &parent);
        if (err == kErrNoParent) return 0;
        if (err) return err;
        int32_t id = 0;
        if (GetFolderID(parent, &id) == 0)
            for (size_t i = 0; i + sizeof id <= ids.size(); i += sizeof id)
                if (std::memcmp(ids.data() + i, &id, sizeof id) == 0) return 1;
        f = parent;
    }
}

int itemsList::ontoOwnFolder(FolderHandle destination) {
    int32_t waves = 0, variables = 0, strings = 0;
    countSelected(&waves, &variables, &strings);
    if (waves + variables + strings == 0) return 0;
    return forEachRow(true, false, [&](treeNode* n, FolderHandle holder) {
        const nodeRecord& d = n->data;
        if (n == rootNode || d.isFolder() || !d.isSelected() || !isShownKind(d.nodeKind)) return 0;
        return holder == destination ? -1 : 0;
    });
}

int itemsList::nameConflicts(FolderHandle destination) {
    return forEachRow(true, false, [&](treeNode* n, FolderHandle holder) {
        nodeRecord& d = n->data;
        if (n == rootNode || !d.isSelected() || !isShownKind(d.nodeKind)) return 0;
        if (d.isFolder()) return CheckNameConflict(destination, NODE_FOLDER, d.nodeName);
        const int conflict = CheckNameConflict(destination, d.nodeKind, d.nodeName);
        if (!conflict) return 0;
        if (holder != destination) return conflict;
        d.nodeFlags &= ~NODE_SELECTED;
        return 0;
    });
}

// A replacing move or copy sets each namesake aside and deletes it only
// after its replacement has arrived; a failure gives the namesake its name
// back, and the other rows are still moved. The first failure is the
// result.
int itemsList::moveSelectionTo(FolderHandle destination, treeNode*, int32_t replace, int32_t copy) {
    HWND owner = GetParent(treeWindow);
    int firstError = 0;
    auto failed = [&firstError](int err) {
        if (!firstError) firstError = err;
    };
    const int ended = forEachRow(true, false, [&](treeNode* n, FolderHandle holder) -> int {
        const nodeRecord& d = n->data;
        if (n == rootNode || !d.isSelected() || !isShownKind(d.nodeKind)) return 0;
        if (holder == destination) return 0;
        const char* name = d.nodeName;
        if (d.isFolder()) {
            FolderHandle folder = nullptr;
            if (FolderFromID(d.folderID, &folder) != 0 || !folder) return 0;
            auto once = [&]() {
                return copy ? CopyFolder(folder, destination, name)
                            : MoveFolder(folder, destination);
            };
            int err = once();
            if (err == 0) return 0;
            if (!replace || err != kErrFolderNameTaken) {
                if (!copy) MessageBoxA(owner, kFolderMoveFailed, "Vistrel", MB_OK);
                return err;
            }
            FolderHandle namesake = nullptr;
            if (FindFolderByPath(destination, name, &namesake) != 0 || !namesake) {
                if (!copy) MessageBoxA(owner, kFolderMoveFailed, "Vistrel", MB_OK);
                failed(err);
                return 0;
            }
            if (isAncestorOf(namesake, folder)) {
                MessageBoxA(owner, kContainsReplacement, "Vistrel", MB_OK);
                return 0;
            }
            setAside aside(destination, namesake);
            err = aside.ok() ? once() : VORN_ERR_NOMEM;
            if (err == 0) err = aside.discard();
            if (err) {
                if (!copy) MessageBoxA(owner, kFolderMoveFailed, "Vistrel", MB_OK);
                failed(err);
            }
            return 0;
        }
        auto once = [&]() {
            return copy ? CopyFolderObject(holder, d.nodeKind, name, destination, name, 0)
                        : MoveFolderObject(holder, d.nodeKind, name, destination);
        };
        int err = once();
        if (err == 0) return 0;
        if (!replace) return err;
        int32_t namesakeKind = 0;
        FolderObjectValue value{};
        if (FindFolderObject(destination, name, &namesakeKind, &value) != 0) {
            failed(err);
            return 0;
        }
        setAside aside(destination, namesakeKind, name);
        err = aside.ok() ? once() : VORN_ERR_NOMEM;
        if (err == 0) err = aside.discard();
        if (err) failed(err);
        return 0;
    });
    return ended ? ended : firstError;
}

// ---- deleting ------------------------------------------------------------------------------

int itemsList::deleteSelection() {
    FolderHandle shown = displayedFolder;
    if (!shown) GetRootFolder(nullptr, &shown);
    if (rootNode && rootNode->data.isSelected()) {
        if (!keyHeld(VK_MENU) && std::strcmp(rootNode->data.nodeName, "root") == 0 &&
            MessageBoxA(GetParent(treeWindow), kDeleteRoot, "Vistrel", MB_YESNO) != IDYES)
            return 0;
        SetCurrentFolder(shown);
        const int err = DeleteFolder(shown);
        if (err) VornError("Browser ", err);
        browser->setFolderText(nullptr);
        return err;
    }
    int32_t failures = 0;
    forEachRow(true, false, [&](treeNode* n, FolderHandle holder) {
        nodeRecord& d = n->data;
        if (n == rootNode || !d.isSelected() || !isShownKind(d.nodeKind)) return 0;
        d.nodeFlags &= ~NODE_SELECTED;
        int err = 0;
        if (d.isFolder()) {
            FolderHandle folder = nullptr, current = nullptr;
            err = FolderFromID(d.folderID, &folder);
            if (!err && GetCurrentFolder(&current) == 0 && current == folder)
                err = SetCurrentFolder(holder);
            if (!err) err = DeleteFolder(folder);
        } else {
            err = DeleteFolderObject(holder, d.nodeKind, d.nodeName);
        }
        if (err) {
            ++failures;
            d.nodeFlags |= NODE_SELECTED;
        }
        return 0;
    });
    if (failures > 0) {
        char text[96];
        std::snprintf(text, sizeof text,
                      "%d object(s) could not be deleted because they are in use.",
                      static_cast<int>(failures));
        MessageBoxA(treeWindow, text, "Vistrel", MB_OK);
    }
    browser->setFolderText(nullptr);
    browser->showSelectionInPanes();
    return failures;
}

}  // namespace vistrel
