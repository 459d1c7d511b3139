// The object list's context menu: commands on the selected objects (or on
// the clicked row when nothing is selected), sent to Vorn as command lines.
// The menu offers what fits the clicked row and the host's windows; the
// chosen command comes back to the tree view as WM_COMMAND.
#include "Browser.h"
#include "ItemsList.h"
#include "Operations.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace vistrel {
namespace {

// Works in two steps that hand nothing over directly: showContextMenu counts the selection, looks
// up the clicked wave and the host's windows and puts up the menu, and contextCommand later gets
// just a command number and reads the selection and the clicked row afresh. These numbers are thus
// the only link between an entry and its action. Display, Edit, NewImage, the graph and table
// commands and the path copy take the selection first and fall back on the clicked row; the image
// append, Trivex, lock and user commands work on the clicked row alone.
enum contextCommandId : UINT {
    CMD_SET_CURRENT = 49,
    CMD_DISPLAY = 50,
    CMD_EDIT = 51,
    CMD_NEW_IMAGE = 52,
    CMD_COPY_PATHS = 53,
    CMD_DELETE = 54,
    CMD_TRIVEX_PLOT = 56,
    CMD_APPEND_TO_GRAPH = 57,
    CMD_APPEND_TO_TABLE = 58,
    CMD_APPEND_IMAGE = 59,
    CMD_APPEND_TO_TRIVEX = 60,
    CMD_LOCK = 61,
    CMD_USER = 62,
};

// A list of this many characters or more does not fit one command line
// (AppendToGraph and AppendToTable: kShortLimit).
constexpr size_t kLongLimit = 390;
// A list's tested length includes its final comma, which is not sent: 379 characters of paths plus
// the comma are refused, while a lone path of 379 passes.
constexpr size_t kShortLimit = 380;
// Compared with >, so level 7 itself does not get the lock entry.
constexpr int32_t kLockMenuUserLevel = 7;
constexpr char kTooBig[] = "Selection is too big to fit in a single command.";
constexpr char kPartWays[] = "Are you sure you are ready to part with the selected object(s)?";

// The host's window kinds.
enum : int32_t { KIND_GRAPH = 3, KIND_TABLE = 4, KIND_PLUGIN_A = 14, KIND_PLUGIN_B = 15 };

struct hostWindowsSeen {
    bool graph = false;
    bool table = false;
    bool plot3d = false;
};

// Asks for windows by index from 0 upward; kind 0 marks the end of the list, so the loop stops
// there instead of skipping it.
hostWindowsSeen listHostWindows() {
    hostWindowsSeen seen;
    for (int32_t i = 0;; ++i) {
        char name[NAME_BUFFER_SIZE + 1] = "";
        ZULItem ref = 0;
        const int kind = WinInfo(i, -1, name, &ref);
        if (kind == 0) break;
        if (kind == KIND_GRAPH) seen.graph = true;
        if (kind == KIND_TABLE) seen.table = true;
        // Plug-in windows are told apart by name, case included: "Trivex0" counts as a 3D plot,
        // "TrivDrav0" does not.
        if ((kind == KIND_PLUGIN_A || kind == KIND_PLUGIN_B) && std::strstr(name, "Triv") &&
            !std::strstr(name, "Drav"))
            seen.plot3d = true;
    }
    return seen;
}

// What the menu needs to know of the clicked row's wave.
struct waveFacts {
    // Null when the row is no wave or the lookup failed; the other fields mean something only when
    // this is set.
    WaveHandle wave = nullptr;
    // 0 stands for a text wave, but it is also the default, so test `wave` first.
    int32_t numType = 0;
    int32_t dims = 0;
    int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
};

// Looks the wave up by folder ID and name each time, so a row whose wave has gone gives a null
// `wave` instead of an old handle. A null row is accepted, which lets contextCommand pass its row
// unchecked.
waveFacts factsOf(const treeNode* q) {
    waveFacts f;
    if (!q || q->data.nodeKind != NODE_WAVE) return f;
    FolderHandle folder = nullptr;
    if (FolderFromID(q->data.folderID, &folder) != 0) return f;
    int32_t kind = 0;
    FolderObjectValue value{};
    // The name may by now belong to another kind of object, whose value must not be read as a wave
    // handle.
    if (FindFolderObject(folder, q->data.nodeName, &kind, &value) != 0 || kind != NODE_WAVE)
        return f;
    f.wave = static_cast<WaveHandle>(value.handle);
    f.numType = GetWaveNumType(f.wave);
    // Without its dimensions the wave is reported as missing, since the menu and the Trivex
    // commands decide by them.
    if (GetWaveDimSizes(f.wave, &f.dims, f.sizes) != 0) f.wave = nullptr;
    return f;
}

void alert(HWND owner, const char* text) {
    MessageBoxA(owner, text, "Vistrel", MB_OK);
}

}  // namespace

// The clicked row's full path with its name quoted where needed; 0 or the
// host's error.
int vornObjectBrowser::contextPath(const treeNode* q, char* path) {
    FolderHandle holder = nullptr;
    // A folder row carries its own ID, any other row the ID of the folder it lies in; fullPathOf
    // is given the holding folder in both cases, so a folder needs the extra step to its parent.
    if (q->data.isFolder()) {
        FolderHandle self = nullptr;
        if (int err = FolderFromID(q->data.folderID, &self)) return err;
        // A folder whose parent can't be had serves as its own holder; this is not an error.
        if (GetParentFolder(self, &holder) != 0) holder = self;
    } else if (int err = FolderFromID(q->data.folderID, &holder)) {
        return err;
    }
    return objectList->fullPathOf(q, holder, path);
}

void vornObjectBrowser::showContextMenu(POINT screen, HWND owner, HTREEITEM item) {
    if (!item || !objectList) return;
    treeNode* q = nullptr;
    objectList->rowOfItem(item, &q);
    if (!q) return;
    itemText text;
    selectionCounts counts;
    // Just the counts are wanted here; the text is dropped at once and built again by
    // contextCommand.
    objectList->selectionText(text, SEPARATOR_SEMICOLON, &counts);
    text.clearItems();
    int32_t w = counts.waves, v = counts.variables, s = counts.strings, f = counts.folders;
    // Selected folders do not count as objects. With two folders selected and a wave clicked, w
    // becomes 1 and f stays 2, which still grays Set Current DataFolder.
    if (w + v + s == 0) {
        switch (q->data.nodeKind) {
            case NODE_WAVE: w = 1; break;
            case NODE_VARIABLE: v = 1; break;
            case NODE_STRING: s = 1; break;
            default:
                if (f == 0) f = 1;
                break;
        }
        // Selects the clicked row, because contextCommand and deleteSelection go by the list's
        // selection and not by the counts adjusted here.
        objectList->selectNode(q);
    }
    const int32_t n = w + v + s;
    const waveFacts wave = factsOf(q);
    const bool isWave = wave.wave != nullptr;
    // numType is 0 for a missing wave as well, hence the test of isWave.
    const bool numeric = isWave && wave.numType != 0;
    const hostWindowsSeen windows = listHostWindows();

    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    FolderHandle qFolder = nullptr, current = nullptr;
    FolderFromID(q->data.folderID, &qFolder);
    GetCurrentFolder(&current);
    // A wave, variable or string stands for its folder here, so clicking a variable in the current
    // folder grays the entry too. If the folder lookup failed, qFolder is null and the comparison
    // is skipped.
    const bool setGrayed = n > 1 || f > 1 || (qFolder && qFolder == current);
    AppendMenuA(menu, MF_STRING | (setGrayed ? MF_GRAYED : 0), CMD_SET_CURRENT,
                "Set Current DataFolder");
    if (isWave) {
        const bool textWave = wave.numType == 0;
        // The dimension test holds for a single wave only: one 2-D wave grays Display, while
        // several selected waves leave it enabled unless the clicked one is text.
        const bool displayGrayed = textWave || (n == 1 && w == 1 && wave.dims != 1);
        AppendMenuA(menu, MF_STRING | (displayGrayed ? MF_GRAYED : 0), CMD_DISPLAY, "Display");
        AppendMenuA(menu, MF_STRING, CMD_EDIT, "Edit");
        // Judged by the clicked wave alone; the other selected waves are not looked at.
        const bool imageOk = w >= 1 && numeric && (wave.dims == 2 || wave.dims == 3);
        AppendMenuA(menu, MF_STRING | (imageOk ? 0 : MF_GRAYED), CMD_NEW_IMAGE, "NewImage");
        if (w == 1 && numeric && wave.dims == 2 &&
            CheckNameConflict(nullptr, NODE_WAVE, "NewTrivex"))
            AppendMenuA(menu, MF_STRING, CMD_TRIVEX_PLOT, "Trivex Plot");
        if (w == 1 && numeric && wave.dims == 1 && windows.graph)
            AppendMenuA(menu, MF_STRING, CMD_APPEND_TO_GRAPH, "AppendToGraph");
        if (w == 1 && numeric && windows.table)
            AppendMenuA(menu, MF_STRING, CMD_APPEND_TO_TABLE, "AppendToTable");
        if (w == 1 && numeric && wave.dims > 1 && windows.graph)
            AppendMenuA(menu, MF_STRING, CMD_APPEND_IMAGE, "AppendImage/T");
        // From here up to the 1-D test, unsuitable append commands are left out of the menu,
        // whereas Display and NewImage are shown grayed.
        if (w == 1 && numeric && wave.dims >= 2 && windows.plot3d)
            AppendMenuA(menu, MF_STRING, CMD_APPEND_TO_TRIVEX, "AppendToTrivex");
    }
    AppendMenuA(menu, MF_STRING, CMD_COPY_PATHS, n == 1 ? "Copy Full Path" : "Copy Full Paths");
    AppendMenuA(menu, MF_STRING, CMD_DELETE, "Delete Object(s)");
    if (n == 1 && w == 1 && userLevel > kLockMenuUserLevel && isWave) {
        AppendMenuA(menu, MF_STRING, CMD_LOCK,
                    GetWaveLockState(wave.wave) ? "Unlock Wave" : "Lock Wave");
        if (userMenu[0]) AppendMenuA(menu, MF_STRING, CMD_USER, userMenu);
    }
    // Without TPM_RETURNCMD the choice goes to the owner as WM_COMMAND. The call returns once the
    // menu is closed, so the menu can be destroyed right after it.
    TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, owner, nullptr);
    DestroyMenu(menu);
}

// A context command; false when the tree view's own procedure should see
// the message as well.
bool vornObjectBrowser::contextCommand(HWND tree, UINT id) {
    if (!objectList) return false;
    treeNode* q = nullptr;
    // With no context item q stays null, and each case below has to cope with that.
    if (objectList->contextItem) objectList->rowOfItem(objectList->contextItem, &q);
    char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 4] = "";
    char line[kCommandTextSize + 64] = "";
    itemText list;
    const bool haveList = objectList->selectionText(list, SEPARATOR_COMMA);
    // The list without its final comma.
    const std::string joined =
        haveList ? std::string(list.text(), list.length() - 1) : std::string();
    switch (id) {
        case CMD_SET_CURRENT: {
            FolderHandle folder = nullptr;
            if (q && FolderFromID(q->data.folderID, &folder) == 0 && folder) {
                // The host's folder changes first; the browser's folder text and marker are
                // brought up to date after it.
                SetCurrentFolder(folder);
                setFolderText(nullptr);
                objectList->placeMarker(1);
            }
            return false;
        }
        case CMD_DISPLAY:
        case CMD_EDIT:
        case CMD_NEW_IMAGE: {
            const char* prefix = id == CMD_DISPLAY ? "Display "
                                 : id == CMD_EDIT  ? "Edit "
                                                   : "NewImage ";
            if (haveList) {
                // Tested on the whole list, even for NewImage, which sends its items one at a
                // time.
                if (list.length() >= kLongLimit) {
                    alert(window, kTooBig);
                } else if (id == CMD_NEW_IMAGE && list.itemCount() > 1) {
                    char item[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 4];
                    // NewImage gets one command for each wave. Items count from 1 and a nonzero
                    // answer from itemAt ends the list; a failed command or a nonzero SpinProcess
                    // stops the rest.
                    for (int32_t i = 1; list.itemAt(i, item, sizeof item) == 0; ++i) {
                        std::snprintf(line, sizeof line, "%s %s", prefix, item);
                        if (runHostCommand(line) || SpinProcess()) break;
                    }
                } else {
                    std::snprintf(line, sizeof line, "%s %s", prefix, joined.c_str());
                    runHostCommand(line);
                }
                return true;
            }
            if (!q || contextPath(q, path)) return true;
            if (std::strlen(path) >= kLongLimit) {
                alert(window, kTooBig);
                return true;
            }
            // The /K flag goes only into this clicked-row form: with slashK at 1 and Display
            // chosen, the line reads "Display /K=1 " and the path.
            std::snprintf(line, sizeof line, "%s/K=%d %s", prefix, static_cast<int>(slashK), path);
            runHostCommand(line);
            return true;
        }
        case CMD_APPEND_TO_GRAPH:
        case CMD_APPEND_TO_TABLE: {
            const char* prefix = id == CMD_APPEND_TO_GRAPH ? "AppendToGraph " : "AppendToTable ";
            const char* subject = joined.c_str();
            if (!haveList) {
                // `path` is filled before the length test below, which measures it when there is
                // no list.
                if (!q || contextPath(q, path)) return true;
                subject = path;
            }
            if ((haveList ? list.length() : std::strlen(path)) >= kShortLimit) {
                alert(window, kTooBig);
                return true;
            }
            std::snprintf(line, sizeof line, "%s %s", prefix, subject);
            runHostCommand(line);
            return true;
        }
        case CMD_COPY_PATHS: {
            if (haveList) {
                ReportFailedCopy(window, "Vistrel", list.copyItemsToClipboard());
                return true;
            }
            if (!q) return true;
            FolderHandle folder = nullptr;
            if (FolderFromID(q->data.folderID, &folder) != 0) return true;
            char folderPath[FOLDER_PATH_BUFFER_SIZE] = "";
            if (GetFolderPathText(folder, FOLDER_PATH_FOR_NAME, folderPath) != 0) return true;
            // Built from the raw folder path and name, not through contextPath, so the name is
            // copied without quoting. A folder row's path already names it.
            std::string text = folderPath;
            if (!q->data.isFolder()) text += q->data.nodeName;
            // The whole text: an item with a separator the clipboard copy drops.
            itemText one;
            one.appendItem(text.c_str(), SEPARATOR_SEMICOLON);
            ReportFailedCopy(window, "Vistrel", one.copyItemsToClipboard());
            return true;
        }
        case CMD_DELETE:
            if (MessageBoxA(tree, kPartWays, "Warning", MB_OKCANCEL | MB_ICONWARNING) == IDOK)
                objectList->deleteSelection();
            return false;
        case CMD_TRIVEX_PLOT:
        case CMD_APPEND_TO_TRIVEX: {
            // Read again because the wave may have changed or gone since the menu was shown.
            const waveFacts wave = factsOf(q);
            if (!wave.wave || contextPath(q, path)) return true;
            if (id == CMD_TRIVEX_PLOT) runHostCommand("NewTrivex");
            const char* keyword = nullptr;
            // The size of the second dimension picks the keyword: 100 x 3 gives a scatter, 50 x 40
            // a surface. Below 3 there is no keyword and nothing is appended.
            if (wave.sizes[1] == 3)
                keyword = id == CMD_TRIVEX_PLOT ? "DefaultScatter" : "nextScatter";
            else if (wave.sizes[1] > 3)
                keyword = id == CMD_TRIVEX_PLOT ? "DefaultSurface" : "nextSurface";
            if (keyword) {
                std::snprintf(line, sizeof line, "AppendToTrivex %s=%s", keyword, path);
                runHostCommand(line);
            }
            return true;
        }
        case CMD_APPEND_IMAGE:
            if (!q || contextPath(q, path)) return true;
            // The menu offers this for one wave, so a single path is measured, without a list's
            // comma.
            if (std::strlen(path) >= kLongLimit) {
                alert(window, kTooBig);
                return true;
            }
            std::snprintf(line, sizeof line, "AppendImage/T %s", path);
            runHostCommand(line);
            return true;
        case CMD_LOCK: {
            const waveFacts wave = factsOf(q);
            // Flips the state found now, not the one the menu's text was chosen by.
            if (wave.wave) SetWaveLockState(wave.wave, GetWaveLockState(wave.wave) ? 0 : 1);
            return false;
        }
        case CMD_USER:
            // The user's command must pass checkCommandString before the path is put into it; an
            // empty command, a failed path or a failed check ends quietly.
            if (q && userMenuCommand[0] && contextPath(q, path) == 0 &&
                checkCommandString(userMenuCommand, 0) == 0)
                runHostCommand(substituteObject(userMenuCommand, path).c_str());
            return false;
        default: return false;
    }
}

}  // namespace vistrel
