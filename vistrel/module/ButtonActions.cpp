// The left column's buttons that act on their own: Exec. Cmd, New Folder,
// Delete and Preferences.
#include "Browser.h"
#include "BrowserDialogs.h"
#include "ItemsList.h"
#include "VistrelResources.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace vistrel {
namespace {

constexpr int32_t kRunWithoutDialog = 4;
constexpr int32_t kFindSelectAll = 0x40;
constexpr int32_t kFindWrap = 0x80;

}  // namespace

// Runs command1 on the selection. With Alt held (or the mode's "no dialog"
// bit) and no command yet, the two default commands are set and nothing
// runs this time.
void vornObjectBrowser::execCmdButton() {
    if (!keyHeld(VK_MENU) && !(executeMode & kRunWithoutDialog)) {
        if (runExecuteDialog(*this) != 0) return;
        if (command1[0]) runOnSelection(nullptr);
        return;
    }
    if (command1[0]) {
        runOnSelection(nullptr);
        return;
    }
    std::snprintf(command1, sizeof command1, "%s", "Display %s");
    std::snprintf(command2, sizeof command2, "%s", "AppendToGraph %s");
}

// Makes a folder in the current data folder; the dialog may make it
// current as well.
void vornObjectBrowser::newFolderButton() {
    if (rootPane) rootPane->broadcast(EVENT_COMMIT_EDITS, nullptr);
    FolderHandle current = nullptr;
    if (GetCurrentFolder(&current) != 0 || !current) {
        MessageBoxA(window, "Browser Error: Failed to get current folder", "Vistrel", MB_OK);
        return;
    }
    char name[TEXT_BUFFER_SIZE] = "";
    const int32_t answer = runNewFolderDialog(listFont, name);
    if (answer <= 0) return;
    FolderHandle made = nullptr;
    if (CreateFolder(current, name, &made) != 0 || !made) return;
    if (answer == 2) {
        SetCurrentFolder(made);
        setFolderText(nullptr);
        if (objectList) objectList->placeMarker(1);
    }
}

// The preferences dialog; after OK the lists take the chosen font.
void vornObjectBrowser::preferencesButton() {
    if (runPreferencesDialog(*this) != 1) return;
    HFONT font = userFontSet ? CreateFontIndirectA(&listFontDescription)
                             : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (font) {
        if (listFont && listFont != font) DeleteObject(listFont);
        listFont = font;
        if (objectTree) SendMessageA(objectTree, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (experimentTree)
            SendMessageA(experimentTree, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    savePreferences();
}

// Deletes the selection after the user confirms (Alt skips the question).
// The question names every kind that is to go.
void vornObjectBrowser::deleteButton() {
    if (rootPane) rootPane->broadcast(EVENT_COMMIT_EDITS, nullptr);
    if (!objectList) return;
    int32_t waves = 0, variables = 0, strings = 0;
    const int32_t n = objectList->countSelected(&waves, &variables, &strings);
    if (n <= 0) return;
    const int32_t folders = n - waves - variables - strings;
    if (!keyHeld(VK_MENU)) {
        char text[160];
        const char* plural = folders > 1 ? "s" : "";
        if (waves + variables + strings == 0)
            std::snprintf(text, sizeof text, "%d data folder%s are to be deleted",
                          static_cast<int>(folders), plural);
        else if (folders == 0)
            std::snprintf(
                text, sizeof text, "%d waves, %d variables and %d strings are to be deleted",
                static_cast<int>(waves), static_cast<int>(variables), static_cast<int>(strings));
        else
            std::snprintf(
                text, sizeof text,
                "%d waves, %d variables, %d strings and %d data folder%s are to be deleted",
                static_cast<int>(waves), static_cast<int>(variables), static_cast<int>(strings),
                static_cast<int>(folders), plural);
        if (MessageBoxA(static_cast<HWND>(GetHostClientWindow()), text, "Browser Alert",
                        MB_OKCANCEL) == IDCANCEL)
            return;
    }
    objectList->deleteSelection();
}

}  // namespace vistrel

namespace vistrel {

// V_Flag in the folder that was current when the modal browser started,
// else in the current data folder.
void vornObjectBrowser::setResultFlag(int32_t value) {
    ScopedCurrentFolder keep;
    if (isModalRun && outputFolder) keep.Enter(outputFolder);
    SetOrCreateIntVar("V_Flag", value, 0);
}

// Find: kind 1 asks with the dialog, 2 finds again (asking when there is
// no text yet), 3 and more are the search modes + 1 as they stand.
void vornObjectBrowser::find(int32_t kind) {
    int32_t mode = 0;
    if (kind == 1)
        mode = runFindDialog(*this);
    else if (kind == 2)
        mode = findText[0] ? 2 : runFindDialog(*this);
    else if (kind >= 3)
        mode = kind;
    if (objectList && ((mode != 0 && findText[0]) || mode >= 3)) {
        if (findFlags & kFindSelectAll) {
            objectList->selectAllMatching(kind, findText, findFlags);
        } else {
            const int32_t flags = kind == 4 ? (findFlags | kFindWrap) : findFlags;
            objectList->findNext(mode - 1, findText, flags);
        }
        objectList->placeMarker(1);
    }
    showSelectionInPanes();
    showExperimentSelectionInPanes();
}

}  // namespace vistrel
