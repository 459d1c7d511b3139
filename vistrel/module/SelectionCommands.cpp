// Commands on the object list's selection: a command line run once for
// each selected object, or once with the list of their full paths (split
// over several runs with the second command when it grows too long); the
// double click that opens the selection; the host's edit commands; and
// Duplicate. Command texts come from the user: "%s" takes the object, and
// every other character is sent as typed.
#include "Browser.h"
#include "ItemsList.h"
#include "ModuleState.h"
#include "Operations.h"
#include "VistrelResources.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace vistrel {
namespace {

// The longest command line the browser builds, with its NUL.
constexpr size_t kCommandLimit = 400;
constexpr char kConstructionError[] = "Error in constructing command string.";

bool selectedAndShown(const itemsList& list, const treeNode* n) {
    return n->data.isSelected() && list.isShownKind(n->data.nodeKind);
}

// Vorn's messages are answered at once while the browser runs commands.
class quietMessages {
public:
    quietMessages() { module().messagesEnabled = 0; }
    ~quietMessages() { module().messagesEnabled = 1; }
    quietMessages(const quietMessages&) = delete;
    quietMessages& operator=(const quietMessages&) = delete;
};

}  // namespace

int vornObjectBrowser::appendPath(std::string& list, const treeNode* node, FolderHandle folder) {
    char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 4] = "";
    if (int err = objectList->fullPathOf(node, folder, path)) return err;
    if (list.size() + std::strlen(path) + std::strlen(command1) + 4 >= kCommandLimit) return -1;
    if (!list.empty()) list += ',';
    list += path;
    return 0;
}

int vornObjectBrowser::runForObject(const treeNode* node, FolderHandle folder,
                                    const char* command) {
    if (int err = checkCommandString(command, 0)) return err;
    SetCurrentFolder(folder);
    char name[NAME_BUFFER_SIZE + 3] = "";
    std::snprintf(name, sizeof name, "%s", node->data.nodeName);
    QuoteNameIfNeeded(name);
    return runHostCommand(substituteObject(command, name).c_str());
}

int vornObjectBrowser::runOnSelection(const char* command) {
    if (!objectList) return 0;
    if (!command) command = command1;
    quietMessages quiet;
    ScopedCurrentFolder kept;
    std::string list;
    int parts = 0;
    int failed = 0;
    const int stopped = objectList->forEachRow(false, true, [&](treeNode* n, FolderHandle folder) {
        if (!selectedAndShown(*objectList, n)) return 0;
        if (executeMode & 1) {
            failed = runForObject(n, folder, command);
            return failed ? 1 : 0;
        }
        for (;;) {
            const int err = appendPath(list, n, folder);
            if (err == 0) return 0;
            // A path that fits into no list at all, or no command for the
            // further parts: nothing more can be built.
            if (!command2[0] || list.empty()) {
                MessageBoxA(window, kConstructionError, "Vistrel", MB_OK);
                return 1;
            }
            failed = runHostCommand(
                substituteObject(parts == 0 ? command1 : command2, list.c_str()).c_str());
            if (failed) return 1;
            ++parts;
            list.clear();
        }
    });
    if (stopped || !(executeMode & 2)) return failed;
    if (checkCommandString(command1, 1)) return 0;
    if (parts == 0) return runHostCommand(substituteObject(command1, list.c_str()).c_str());
    if (checkCommandString(command2, 1) == 0)
        return runHostCommand(substituteObject(command2, list.c_str()).c_str());
    return 0;
}

// The double click: tables for waves, values for variables and strings,
// the folder itself for a folder.
void vornObjectBrowser::openSelection() {
    if (!objectList) return;
    int32_t tables = 0;
    objectList->forEachRow(false, true, [&](treeNode* n, FolderHandle folder) {
        if (!selectedAndShown(*objectList, n)) return 0;
        const nodeRecord& d = n->data;
        if (d.isFolder()) {
            FolderHandle shown = nullptr;
            if (FolderFromID(d.folderID, &shown) == 0 && shown) showFolder(shown);
            return 1;
        }
        ScopedCurrentFolder kept;
        if (!kept.Saved() || kept.Enter(folder) != 0) return 0;
        char line[kCommandLimit + NAME_BUFFER_SIZE] = "";
        if (d.nodeKind == NODE_WAVE) {
            if (tables == 0)
                std::snprintf(line, sizeof line, "Edit/K=%d '%s';DelayUpdate", slashK, d.nodeName);
            else
                std::snprintf(line, sizeof line, "AppendToTable '%s';DelayUpdate", d.nodeName);
            quietMessages quiet;
            runHostCommand(line);
            ++tables;
        } else if (d.nodeKind == NODE_VARIABLE) {
            double re = 0, im = 0;
            const int type = GetNumVarValue(d.nodeName, &re, &im);
            if (type == -1) {
                MessageBeep(MB_ICONWARNING);
            } else {
                if (type & 1)
                    std::snprintf(line, sizeof line, "%s = (%.16g,%.16g)\r", d.nodeName, re, im);
                else
                    std::snprintf(line, sizeof line, "%s = %.16g\r", d.nodeName, re);
                ZULHistoryNotice(line);
            }
        } else if (d.nodeKind == NODE_STRING) {
            std::string text;
            if (TextHandle h = GetStrVarHandle(d.nodeName)) {
                const int32_t n = GetHandleSize(h);
                if (n > 0) text.assign(*h, static_cast<size_t>(n));
                ZULHistoryNotice((std::string(d.nodeName) + " = \"" + text + "\"\r").c_str());
            } else {
                MessageBeep(MB_ICONWARNING);
            }
        }
        return 0;
    });
}

void vornObjectBrowser::doubleClick(HTREEITEM item) {
    if (!objectList || !item) return;
    objectList->pendingClickRow = 0;
    if (item == objectList->rootItem) return;
    if (keyHeld(VK_SHIFT)) return;
    if (isModalRun)
        MessageBeep(MB_ICONWARNING);
    else
        openSelection();
    if (objectList) objectList->placeMarker(1);
}

// The host's cut, copy, paste and clear: a running name edit takes them;
// otherwise copy puts the selection's paths on the clipboard.
int vornObjectBrowser::objectListEditCommand(int32_t code) {
    if (!objectList) return 0;
    if (objectList->editing && objectList->editControl) {
        static const UINT kEditMessages[] = {WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR};
        if (code >= 5 && code <= 8)
            SendMessageA(objectList->editControl, kEditMessages[code - 5], 0, 0);
        return 1;
    }
    if (code < 5 || code > 8) return 0;
    if (code == 6) {
        itemText text;
        if (objectList->selectionText(text, SEPARATOR_COMMA))
            ReportFailedCopy(window, "Vistrel", text.copyItemsToClipboard());
    } else {
        MessageBeep(MB_ICONWARNING);
    }
    return 0;
}

// Copies every selected object under a new name; the root's row copies the
// root's contents into a new folder.
int vornObjectBrowser::duplicateSelection() {
    if (!objectList) return 0;
    ScopedCurrentFolder kept;
    itemsList& list = *objectList;
    const int err = list.forEachRow(true, false, [&](treeNode* n, FolderHandle folder) -> int {
        if (!selectedAndShown(list, n)) return 0;
        const nodeRecord& d = n->data;
        SetCurrentFolder(folder);
        char name[NAME_BUFFER_SIZE + 1] = "";
        int32_t suffix = 0;
        if (d.isFolder() && d.folderID == 0) {
            FolderHandle root = nullptr, copy = nullptr;
            if (int e = GetRootFolder(nullptr, &root)) return e;
            SetCurrentFolder(root);
            if (int e = MakeUniqueName(UNIQUE_FOLDER_NAME, "root", name, &suffix)) return e;
            if (int e = CreateFolder(root, name, &copy)) return e;
            for (treeNode* c = n->firstChild; c; c = c->next) {
                if (!list.isShownKind(c->data.nodeKind)) continue;
                int e = 0;
                if (c->data.isFolder()) {
                    FolderHandle sub = nullptr;
                    e = FolderFromID(c->data.folderID, &sub);
                    if (!e) e = CopyFolder(sub, copy, c->data.nodeName);
                } else {
                    e = CopyFolderObject(root, c->data.nodeKind, c->data.nodeName, copy,
                                         c->data.nodeName, 0);
                }
                if (e) return e;
            }
            return -2;  // the walk ends here
        }
        if (int e = MakeUniqueName(d.isFolder() ? UNIQUE_FOLDER_NAME : UNIQUE_OBJECT_NAME,
                                   d.nodeName, name, &suffix))
            return e;
        if (d.isFolder()) {
            FolderHandle source = nullptr;
            if (int e = FolderFromID(d.folderID, &source)) return e;
            return CopyFolder(source, folder, name);
        }
        return CopyFolderObject(folder, d.nodeKind, d.nodeName, folder, name, 0);
    });
    if (err > 0) {
        VornError("Browser ", err);
        return err;
    }
    return 0;
}

}  // namespace vistrel
