// The browser window at work: its controls, its idle processing, Vorn's
// messages for it, its Windows messages and its size limits.
#include "Browser.h"
#include "ExperimentInfoPane.h"
#include "ExperimentPlotPane.h"
#include "InfoPane.h"
#include "PlotPane.h"
#include "Splitter.h"
#include "VistrelResources.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <new>

namespace vistrel {
namespace {

// Runs one browser window between the host and Windows. Window messages enter windowProcedure(),
// host messages enter handleBrowserMessage(), and a timer drives idle(). A button click goes
// through controlCommand(), while WM_SIZE is checked in sizeChanged() and then reuses the host's
// size message to lay out the panes and lists. Slow or deferred work is left as flags, such as
// pendingFolderPath and leaveBrowsingRequested, that a later idle() picks up. The paths share
// clientRect, the size of the last layout, from which each size change is measured, and
// infoEditPending, which diverts most host messages while an edit is open.
constexpr int32_t kTipInterval = 30;
constexpr int32_t kKeepPathCode = 5;
constexpr int32_t kPathBlockSize = FOLDER_PATH_BUFFER_SIZE;
constexpr size_t kKeptPathLength = 400;
constexpr int kResetLeft = 50;
constexpr int kResetTop = 50;
constexpr int kIconSize = 16;
constexpr int kIconGap = 17;
constexpr int kHalfIcon = 8;
constexpr char kHelpCommand[] = "DisplayHelpTopic \"Vistrel\"";
constexpr int32_t kSaveCopyBlockSize = 1130;
constexpr int32_t kSaveCopyVersion = 1000;

// Codes that handleBrowserMessage() switches on. MSG_DUPLICATE and MSG_FIND double as the host
// menu item ids that enableButtons() switches, so their values serve two purposes.
enum hostMessage : int32_t {
    MSG_SAVED_FOLDER = 7,
    MSG_RESTORE_FOLDER = 8,
    MSG_SETTINGS_CHANGED = 9,
    MSG_CLEAR_SETTINGS_CHANGED = 21,
    MSG_SIZE_CHANGED = 516,
    MSG_MINIMUM_SIZE = 517,
    MSG_CUT = 523,
    MSG_PASTE = 524,
    MSG_FIND = 526,
    MSG_DUPLICATE = 536,
    MSG_SELECT_ALL = 537,
};

void beep() {
    MessageBeep(MB_ICONWARNING);
}

// Copies byte by byte because the block has words at offsets such as 334, which is not a multiple
// of 4; a plain int32_t store there would be misaligned.
void putWord(char* block, int offset, int32_t value) {
    std::memcpy(block + offset, &value, sizeof value);
}

}  // namespace

// Both flags passed to the host take the browser's echo setting, and are 1 while no browser
// exists.
int runHostCommand(const char* command) {
    const vornObjectBrowser* browser = module().theBrowser;
    const int32_t echo = browser ? browser->echoCommands : 1;
    return ZULCommand2(command, echo, echo);
}

// Maps a control id to the pane class that serves it; an id without a class of its own becomes a
// plain paintedRect. The caller receives a new object, or null when memory runs out, since the
// allocations do not throw.
myPane* vornObjectBrowser::makePane(int32_t id) {
    if (id == CTL_FOLDER_POPUP) return new (std::nothrow) dataFolderPopup;
    if (id == CTL_INFO_PANE) return new (std::nothrow) vistrel::infoPane;
    if (id == CTL_EXPT_INFO_PANE) return new (std::nothrow) vistrel::experimentInfoPane;
    if (id == CTL_SPLITTER) return new (std::nothrow) heightSeparator;
    if (id == CTL_PLOT_PANE) return new (std::nothrow) vistrel::plotPane;
    if (id == CTL_EXPT_PLOT_PANE) return new (std::nothrow) vistrel::experimentPlotPane;
    return new (std::nothrow) paintedRect;
}

// ---- controls -----------------------------------------------------------------------

void vornObjectBrowser::applyFilters() {
    // Sets only the check marks from the stored flags. Clicks travel the other way in
    // controlCommand(), which reads the box into the flag and then calls applyShowFilters().
    CheckDlgButton(window, CTL_SHOW_WAVES, showWaves ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, CTL_SHOW_VARIABLES, showVariables ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(window, CTL_SHOW_STRINGS, showStrings ? BST_CHECKED : BST_UNCHECKED);
}

// Returns 0 for a command that is finished here and 1 for the folder popup, the user buttons and
// unknown ids. windowProcedure() stops at once on 0 and goes on to its second switch on 1.
int vornObjectBrowser::controlCommand(int32_t id) {
    switch (id) {
        case CTL_SHOW_WAVES:
        case CTL_SHOW_VARIABLES:
        case CTL_SHOW_STRINGS: {
            const int32_t on = IsDlgButtonChecked(window, id) == BST_CHECKED ? 1 : 0;
            // Pending edits are committed while the old filter flag still holds, before
            // applyShowFilters() acts on the new one.
            if (rootPane) rootPane->broadcast(EVENT_COMMIT_EDITS, nullptr);
            (id == CTL_SHOW_WAVES       ? showWaves
             : id == CTL_SHOW_VARIABLES ? showVariables
                                        : showStrings) = on;
            applyShowFilters();
            return 0;
        }
        case CTL_EXEC_CMD: execCmdButton(); return 0;
        case CTL_DELETE: deleteButton(); return 0;
        case CTL_NEW_FOLDER: newFolderButton(); return 0;
        case CTL_PREFERENCES: preferencesButton(); return 0;
        case CTL_BROWSE_EXPT: enterExperimentBrowsing(); return 0;
        case CTL_INFO_CANCEL:
            if (vistrel::infoPane* info = infoPaneObject()) info->dropEdits();
            return 0;
        case CTL_INFO_ACCEPT:
            if (vistrel::infoPane* info = infoPaneObject()) info->acceptEdits();
            return 0;
        // Only leaves a request: idle() does the leaving and clears the flag, so it does not
        // happen inside this button's own command.
        case CTL_DONE_BROWSING: leaveBrowsingRequested = 1; return 0;
        case CTL_MODAL_CANCEL:
        // Both buttons end the modal run; the comparison passes true for OK and false for Cancel.
        case CTL_MODAL_OK: finishModal(id == CTL_MODAL_OK); return 0;
        case CTL_HELP: runHostCommand(kHelpCommand); return 0;
        case CTL_SHOW_INFO: toggleInfo(); return 0;
        case CTL_SHOW_PLOT: togglePlot(); return 0;
        case CTL_FOLDER_POPUP: {
            if (folderPopup && folderHistory)
                if (FolderHandle folder = folderPopup->folderForSelection(*folderHistory))
                    showFolder(folder);
            return 1;
        }
        case CTL_SAVE_COPY: saveCopy(); return 0;
        case CTL_STATS_TOGGLE: toggleWaveStats(); return 0;
        default: break;
    }
    // User button ids are consecutive, so the distance from the first is the index:
    // CTL_FIRST_USER_BUTTON + 2 runs button 2. The upper bound keeps other ids from indexing past
    // the kUserButtons entries.
    if (id >= CTL_FIRST_USER_BUTTON && id < CTL_FIRST_USER_BUTTON + kUserButtons)
        runUserButton(id - CTL_FIRST_USER_BUTTON);
    return 1;
}

// ---- idle processing ------------------------------------------------------------------

// The hover description of the object list's row under the mouse, at
// most once per 30 ticks, while the mouse rests over the list of the
// active browser.
void vornObjectBrowser::showDueTip() {
    // Static, so the interval is shared by all browser objects and survives closing the window.
    static uint32_t lastTip = 0;
    if (!tipPending || !tipsArmed) return;
    RECT list{};
    if (objectTree) GetClientRect(objectTree, &list);
    const POINT mouse = objectTree ? cursorIn(objectTree) : POINT{-1, -1};
    // With no tree the rectangle is empty and the mouse is at (-1, -1), so the test fails and the
    // request is dropped. A mouse that has left the list also cancels the tip instead of delaying
    // it.
    if (!objectList || !windowActive || !GetActiveWindow() || !PtInRect(&list, mouse)) {
        tipPending = 0;
        return;
    }
    const uint32_t now = TickCount();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ticks, enough for a tip. Exactly 30 ticks is still too early. tipPending stays set here,
    // so a later idle() tries again.
    if (now - lastTip <= kTipInterval) return;
    lastTip = now;
    objectList->describeRowAt();
    tipPending = 0;
}

// Brings list, folder text and panes up to date after data folders changed in the host. The list
// is refreshed before the change flags are cleared, and scrolling and reselecting come after the
// refresh because they need the new rows. While an info edit is pending the panes are not given a
// new selection.
void vornObjectBrowser::takeInHostChanges() {
    if (!rootPane || !infoPane) return;
    const int changes = GetDataFolderChangesCount();
    if (changes <= 0) return;
    if (vistrel::infoPane* info = infoPaneObject()) info->refreshState = 2;
    if (objectList) objectList->refreshChanged();
    ClearDataFolderFlags();
    setFolderText(nullptr);
    refreshAfterChange();
    // A negative pendingTopRow means no scroll was asked for; it is set back to -1 below, so each
    // request is used once.
    if (pendingTopRow >= 0) scrollListTo(pendingTopRow);
    // A renamed row selected again enables what a selection enables: the
    // buttons were set for the rebuilt list, which had no selection yet.
    if (objectList && changes == 1 && objectList->reselectNewName()) enableButtons();
    pendingTopRow = -1;
    // The rebuilt list's selection (perhaps none now) is what the panes
    // show; an unchanged one leaves them as they are.
    if (!infoEditPending) showSelectionInPanes();
}

// Does nothing until both the root pane and the info pane exist. Changes are taken in before the
// marker, lists and panes get their own idle turn, so those work on the refreshed list.
int vornObjectBrowser::idle() {
    if (!rootPane || !infoPane) return 0;
    showDueTip();
    // With updateOnlyInFront set, changes wait until the browser is in front. That state is worked
    // out in handleBrowserMessage(), not here.
    if (!updateOnlyInFront || module().browserInFront) takeInHostChanges();
    // The marker follows the current folder; the folder text follows it
    // too, and shows it the first time.
    if (objectList) objectList->placeMarker(0);
    FolderHandle current = nullptr;
    if (GetCurrentFolder(&current) == 0 && current != lastCurrentFolder) {
        lastCurrentFolder = current;
        setFolderText(nullptr);
    }
    if (objectList) objectList->idle();
    for (myPane* pane : {infoPane, plotPane, experimentPlotPane, experimentInfoPane})
        if (pane) pane->idle();
    // The path left by MSG_RESTORE_FOLDER is looked up on every idle pass until such a folder
    // exists; only then is it shown and the flag cleared.
    if (pendingFolderPath) {
        FolderHandle folder = nullptr;
        if (FindFolderByPath(nullptr, folderPathText, &folder) == 0 && folder) {
            showFolder(folder);
            pendingFolderPath = 0;
        }
    }
    if (leaveBrowsingRequested) {
        leaveExperimentBrowsing();
        leaveBrowsingRequested = 0;
    }
    return 0;
}

// ---- Vorn's messages --------------------------------------------------------------------

ZULResult vornObjectBrowser::handleBrowserMessage(int32_t code, ZULItem item0, ZULItem item1,
                                                  ZULItem item2) {
    moduleState& m = module();
    HWND client = static_cast<HWND>(GetHostClientWindow());
    // Worked out on every message, before the switch: the browser is in front when its host window
    // is the topmost child of the host's client window. MSG_PASTE and idle() use the result.
    m.browserInFront = hostWindow && GetWindowPtrFromHWND(GetTopWindow(client)) == hostWindow;
    // While the info pane has an edit pending it owns the keyboard.
    if (vistrel::infoPane* info = infoPaneObject(); info && infoEditPending) {
        switch (code) {
            // Size messages leave this switch and are handled normally below; an open edit must
            // not stop layout.
            case MSG_SIZE_CHANGED:
            case MSG_MINIMUM_SIZE: break;
            case MSG_CUT: return 0;
            case MSG_COPY: ReportFailedCopy(window, "Vistrel", info->copySelection()); return 0;
            case MSG_PASTE: info->paste(); return 0;
            case MSG_SELECT_ALL: info->selectAll(); return 0;
            default:
                // Other messages are refused with 0. Codes below 14 also beep, except
                // MSG_SETTINGS_CHANGED: code 7 beeps, whereas 526 is dropped silently.
                if (code < 14 && code != MSG_SETTINGS_CHANGED) beep();
                return 0;
        }
    }
    switch (code) {
        case MSG_SAVED_FOLDER: {
            if (rootPane) rootPane->broadcast(EVENT_COMMIT_EDITS, nullptr);
            settingsChanged = 0;
            // On success the handle is returned to the host and must not be disposed here. On
            // failure it is disposed and 0 is returned.
            HostHandle block = NewHandle(kPathBlockSize);
            if (!block) return 0;
            std::memset(*block, 0, kPathBlockSize);
            FolderHandle folder = displayedFolder;
            // A browser that has not yet shown a folder saves the root folder's path.
            if (!folder) GetRootFolder(nullptr, &folder);
            if (GetFolderPathText(folder, FOLDER_FULL_PATH, *block) != 0) {
                DisposeHandle(block);
                return 0;
            }
            return reinterpret_cast<ZULResult>(block);
        }
        case MSG_RESTORE_FOLDER: {
            auto block = reinterpret_cast<HostHandle>(item0);
            // A missing block, or kKeepPathCode in item2, leaves the stored path and any pending
            // lookup as they are.
            if (!block || static_cast<int32_t>(item2) == kKeepPathCode) return 0;
            const size_t size = static_cast<size_t>(std::max(GetHandleSize(block), 0));
            // Keeps the smallest of the handle's size, 400 and the text's length, so a
            // 500-character path is cut to 400. folderPathText therefore needs room for 401 bytes
            // with the terminator.
            const size_t n = std::min({size, kKeptPathLength, std::strlen(*block)});
            std::memcpy(folderPathText, *block, n);
            folderPathText[n] = '\0';
            pendingFolderPath = 1;
            return 0;
        }
        case MSG_SETTINGS_CHANGED: return settingsChanged;
        case MSG_CLEAR_SETTINGS_CHANGED: settingsChanged = 0; return 0;
        case MSG_SIZE_CHANGED: {
            // Width is in the low word and height in the high word, as in WM_SIZE. Zero is
            // ignored, so the panes are not laid out for an empty window.
            const auto size = static_cast<uint32_t>(item1);
            if (size == 0) return 0;
            // Panes receive differences, not sizes. With clientRect at 400 x 300, a new size of
            // 450 x 280 gives dx = 50 and dy = -20. clientRect must keep the old size until the
            // layout below is finished.
            sizeChange change{static_cast<int32_t>(LOWORD(size)) - rectWidth(clientRect),
                              static_cast<int32_t>(HIWORD(size)) - rectHeight(clientRect)};
            // An open edit may reduce the change first; the resize broadcast and the lists then
            // use the reduced values.
            if (infoEditPending && rootPane) rootPane->broadcast(EVENT_LIMIT_RESIZE, &change);
            if (rootPane) rootPane->broadcast(EVENT_RESIZE, &change);
            if (objectList) {
                POINT origin{0, 0};
                ClientToScreen(window, &origin);
                objectList->moveTree(origin.x, origin.y, change.dx, change.dy);
                if (experimentList)
                    experimentList->moveTree(origin.x, origin.y, change.dx, change.dy);
                // A plot pane below a list (no info pane between) placed itself
                // during the broadcast, before the list moved: it follows
                // the list's new bottom and right edge now.
                for (myPane* pane : {plotPane, experimentPlotPane})
                    if (pane && pane->visible)
                        static_cast<vistrel::plotPane*>(pane)->fitToLayout(0);
            }
            // Comes after moveTree() because the edit field is stretched to the tree's new right
            // edge. The stored rectangle also places the icon in WM_PAINT.
            if (HWND edit = GetDlgItem(window, CTL_FOLDER_TEXT); edit && objectTree) {
                RECT e = windowRectIn(edit, window);
                const RECT tree = windowRectIn(objectTree, window);
                MoveWindow(edit, e.left, e.top, tree.right - e.left, rectHeight(e), TRUE);
                folderEditRect = windowRectIn(edit, window);
            }
            // Updated last: this is the base from which the next size change is measured.
            GetClientRect(window, &clientRect);
            GetWindowRect(window, &windowRect);
            placeModalControls();
            return 0;
        }
        case MSG_MINIMUM_SIZE:
            if (auto* out = reinterpret_cast<int16_t*>(item1)) {
                // Height comes first, then width, each as a 16-bit value.
                out[0] = static_cast<int16_t>(templateHeight);
                out[1] = static_cast<int16_t>(templateWidth);
            }
            return 0;
        case MSG_DUPLICATE: return duplicateSelection();
        case MSG_CUT: return rootPane ? rootPane->broadcast(EVENT_EDIT_FIRST, nullptr) : 0;
        case MSG_PASTE:
            if (!m.browserInFront) return 1;
            return rootPane ? rootPane->broadcast(7, nullptr) : 0;
        case MSG_COPY:
            // The focused object list's selection as full paths.
            if (objectList && GetFocus() == objectTree) {
                itemText paths;
                if (objectList->selectionText(paths, SEPARATOR_COMMA))
                    ReportFailedCopy(window, "Vistrel", paths.copyItemsToClipboard());
            }
            return 0;
        case MSG_SELECT_ALL:
            if (objectList) objectList->selectAll();
            return 0;
        default: return 0;
    }
}

// ---- what the browser shows ------------------------------------------------------------

void vornObjectBrowser::showFolder(FolderHandle folder) {
    // A null folder stands for the root folder; newExperiment() relies on this.
    if (!folder) GetRootFolder(nullptr, &folder);
    displayedFolder = folder;
    if (objectList) objectList->showDisplayedFolder(folder);
    if (!folderHistory) return;
    folderHistory->showFolderPath(folder);
    if (folderPopup) {
        // The popup is refilled from the updated history before the folder is selected, so the
        // selection is made among the new entries.
        folderPopup->fillPopup(*folderHistory);
        folderPopup->selectFolderInPopup(folder);
    }
}

// A null text means the full path of the host's current folder, which can differ from the
// displayed one. If that folder cannot be found, the field is emptied.
void vornObjectBrowser::setFolderText(const char* text) {
    char path[FOLDER_PATH_BUFFER_SIZE] = "";
    if (!text) {
        FolderHandle current = nullptr;
        if (GetCurrentFolder(&current) == 0) GetFolderPathText(current, FOLDER_FULL_PATH, path);
        text = path;
    }
    SetDlgItemTextA(window, CTL_FOLDER_TEXT, text);
}

void vornObjectBrowser::refreshAfterChange() {
    if (objectTree) InvalidateRect(objectTree, nullptr, TRUE);
    enableButtons();
    showStatsButton();
}

// Buttons and host menu items that act on the selection need one.
void vornObjectBrowser::enableButtons() {
    // A modal run sets its controls elsewhere, so nothing is switched here, not even the host menu
    // items.
    if (!objectList || isModalRun) return;
    const bool any = objectList->countSelected() > 0;
    EnableWindow(GetDlgItem(window, CTL_DELETE), any);
    SetHostMenuItemState(MSG_DUPLICATE, any ? 1 : 0, nullptr, 0);
    SetHostMenuItemState(MSG_FIND, any ? 1 : 0, nullptr, 3);
    // Exec. Cmd stays off while an experiment file is browsed.
    EnableWindow(GetDlgItem(window, CTL_EXEC_CMD), any && !experimentBrowsing);
    EnableWindow(GetDlgItem(window, CTL_SAVE_COPY), any);
}

// A balloon over a rectangle 10 pixels wide and 20 high centred on the
// mouse.
void vornObjectBrowser::showTipAtMouse(const char* text) {
    int16_t mouse[2] = {};
    GetMouse(mouse);
    // The order is top, left, bottom, right, with the vertical coordinate first in mouse as well:
    // {100, 200} gives {90, 195, 110, 205}.
    const int16_t rect[4] = {
        static_cast<int16_t>(mouse[0] - 10), static_cast<int16_t>(mouse[1] - 5),
        static_cast<int16_t>(mouse[0] + 10), static_cast<int16_t>(mouse[1] + 5)};
    ShowSimpleBalloon(text, rect);
}

FolderHandle vornObjectBrowser::nearestLivingFolder(int32_t folderId) {
    return folderHistory ? folderHistory->nearestLivingAncestor(folderId) : nullptr;
}

HWND vornObjectBrowser::lowestLeftButton() const {
    // Searches from the last user button upwards, passing over those without a window or a
    // command. With none left, Exec. Cmd is the lowest.
    for (int i = kUserButtons - 1; i >= 0; --i)
        if (userButtons[i].window && userButtons[i].command[0]) return userButtons[i].window;
    return GetDlgItem(window, CTL_EXEC_CMD);
}

void vornObjectBrowser::newExperiment() {
    // Experiment browsing is left first, so the resets below work on the ordinary view.
    if (experimentListShown()) leaveExperimentBrowsing();
    if (!infoPane) return;
    // Nothing the panes describe belongs to the new experiment.
    for (myPane* pane : {infoPane, experimentInfoPane})
        if (auto* info = dynamic_cast<vistrel::infoPane*>(pane)) info->reset();
    for (myPane* pane : {plotPane, experimentPlotPane})
        if (auto* plot = dynamic_cast<vistrel::plotPane*>(pane)) {
            plot->clearWave();
            plot->object.clearDescriptor();
        }
    SetDlgItemTextA(window, CTL_FOLDER_TEXT, "root:");
    // The history is reset before showFolder(), which enters the root folder into it; the other
    // way round that entry would be lost.
    if (folderHistory) folderHistory->resetPath();
    showFolder(nullptr);
    removeUnkeptUserButtons();
    closeExperimentFile();
}

// The block of Vorn's experiment-copy service: its version, the Alt key,
// the three words that are always 1, and the kinds of objects to save.
void vornObjectBrowser::fillSaveCopyBlock(char* block) const {
    std::memset(block, 0, kSaveCopyBlockSize);
    putWord(block, 0, kSaveCopyVersion);
    putWord(block, 4, keyHeld(VK_MENU) ? 1 : 0);
    for (int offset : {284, 288, 292}) putWord(block, offset, 1);
    // Without saveOnlyDisplayedTypes all three kinds are saved. With it, a browser showing only
    // waves writes 1, 0, 0.
    const bool all = !saveOnlyDisplayedTypes;
    putWord(block, 334, all || showWaves ? 1 : 0);
    putWord(block, 338, all || showVariables ? 1 : 0);
    putWord(block, 342, all || showStrings ? 1 : 0);
}

// Saves a copy of the data folder that holds every selected object; the
// host asks the list which objects of it are selected.
int vornObjectBrowser::saveCopy() {
    FolderHandle folder = nullptr;
    // Without a list the result counts as a refusal (-1). A missing common folder also beeps and
    // returns a nonzero code, so 0 always means that the host reported success.
    const int refused = objectList ? objectList->commonFolder(&folder) : -1;
    if (refused || !folder) {
        beep();
        return refused ? refused : -1;
    }
    char block[kSaveCopyBlockSize];
    fillSaveCopyBlock(block);
    const int err = SaveExperimentCopy(block, reinterpret_cast<ZULItem>(folder));
    if (err) VornError("Save Copy Error ", err);
    return err;
}

// ---- Windows messages --------------------------------------------------------------------

void vornObjectBrowser::resizeBy(int32_t width, int32_t height) {
    RECT r = vistrel::windowRect(window);
    // MoveWindow() takes parent coordinates for a child window but screen coordinates for a
    // top-level one, so only the non-modal window is converted.
    if (!isModal) MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    // MoveWindow() sends WM_SIZE before it returns; the flag makes sizeChanged() ignore that
    // nested message instead of recursing.
    resizing_ = true;
    MoveWindow(window, r.left, r.top, width, height, TRUE);
    resizing_ = false;
}

// Accepts, limits or corrects a new client size. handled becomes false only when the size is taken
// exactly as asked, which lets windowProcedure() pass WM_SIZE on; in the other cases the message
// ends here.
void vornObjectBrowser::sizeChanged(HWND w, WPARAM kind, int32_t width, int32_t height,
                                    bool* handled) {
    *handled = true;
    if (resizing_) return;
    RECT outer{};
    GetWindowRect(w, &outer);
    // Converts the client minimum to a window size by adding the frame: an outer width of 416
    // around a client width of 400 adds 16.
    const int32_t minWindowWidth = kMinimumClientWidth - width + rectWidth(outer);
    const int32_t minWindowHeight = kMinimumClientHeight - height + rectHeight(outer);
    // A requested reset is carried out once, on the first restored size: the window goes to (50,
    // 50) at its minimum size.
    if (kind == SIZE_RESTORED && resetPosition == 2) {
        resetPosition = 0;
        resizing_ = true;
        MoveWindow(w, kResetLeft, kResetTop, minWindowWidth, minWindowHeight, TRUE);
        resizing_ = false;
        return;
    }
    if (width >= kMinimumClientWidth && height >= kMinimumClientHeight) {
        sizeChange change{width - rectWidth(clientRect), height - rectHeight(clientRect)};
        const sizeChange asked = change;
        // The lists and then the panes may each cut the change down. asked keeps the original, so
        // any difference shows that someone objected.
        if (objectList) objectList->limitResize(change, &change.dy);
        if (experimentList) experimentList->limitResize(change, &change.dy);
        if (rootPane) rootPane->broadcast(EVENT_LIMIT_RESIZE, &change);
        if (change.dx == asked.dx && change.dy == asked.dy) {
            resizing_ = true;
            handleBrowserMessage(MSG_SIZE_CHANGED, reinterpret_cast<ZULItem>(w),
                                 static_cast<ZULItem>(MAKELONG(width, height)), 0);
            resizing_ = false;
            GetClientRect(w, &clientRect);
            *handled = false;
            return;
        }
        // Takes back the part of the change that was refused. If the client shrinks from 300 to
        // 200 and only -60 of the -100 is allowed, an outer width of 216 becomes 216 - 60 + 100 =
        // 256, which is a client width of 240.
        resizeBy(rectWidth(outer) + change.dx - (width - rectWidth(clientRect)),
                 rectHeight(outer) + change.dy - (height - rectHeight(clientRect)));
        // The panes follow the size that the window was allowed.
        RECT allowed{};
        // resizeBy() suppressed the nested WM_SIZE, so the layout is run here with the size read
        // back from the window.
        GetClientRect(w, &allowed);
        resizing_ = true;
        handleBrowserMessage(MSG_SIZE_CHANGED, reinterpret_cast<ZULItem>(w),
                             static_cast<ZULItem>(MAKELONG(allowed.right, allowed.bottom)), 0);
        resizing_ = false;
        GetClientRect(w, &clientRect);
        return;
    }
    // Only the dimension below its minimum is raised; the other keeps its present outer size.
    resizeBy(width < kMinimumClientWidth ? minWindowWidth : rectWidth(outer),
             height < kMinimumClientHeight ? minWindowHeight : rectHeight(outer));
}

// Returns true when the message is finished, with *result as its answer. There are two switches: a
// break in the first one leads to the second, so WM_DESTROY of a non-modal browser ends in the
// second with true.
bool vornObjectBrowser::windowProcedure(HWND w, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result) {
    moduleState& m = module();
    *result = 0;
    switch (message) {
        case WM_DESTROY:
        case WM_MDIDESTROY:
            // Also accepts the message while window is still unset. The owner is enabled and
            // raised before endModal(), so the user gets it back when the dialog goes.
            if (isModal && (w == window || !window)) {
                if (savedOwner) {
                    EnableWindow(savedOwner, TRUE);
                    BringWindowToTop(savedOwner);
                }
                endModal();
                return true;
            }
            break;
        case WM_SIZE: {
            bool handled = false;
            sizeChanged(w, wParam, LOWORD(lParam), HIWORD(lParam), &handled);
            if (handled) return true;
            break;
        }
        case WM_PAINT: {
            *result = isModal ? DefWindowProcA(w, message, wParam, lParam)
                              : DefMDIChildProcA(w, message, wParam, lParam);
            if (!isModal) {
                HICON icon = LoadIconA(m.moduleHandle, MAKEINTRESOURCEA(BROWSER_ICON));
                HDC dc = GetDC(w);
                // Centres the 16-pixel icon on the folder field: edges at 10 and 30 give a top of
                // 12. The offset of 17 to the left leaves one pixel between icon and field.
                const int top = (folderEditRect.top + folderEditRect.bottom) / 2 - kHalfIcon;
                DrawIconEx(dc, folderEditRect.left - kIconGap, top, icon, kIconSize, kIconSize, 0,
                           nullptr, DI_NORMAL);
                ReleaseDC(w, dc);
            }
            refreshAfterChange();
            return true;
        }
        case WM_NOTIFY:
            *result = treeNotification(static_cast<int32_t>(wParam),
                                       reinterpret_cast<const NMHDR*>(lParam));
            return true;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN && isModal) controlCommand(CTL_MODAL_OK);
            // Remembers the last modifier pressed, whether it arrives as the general key or as a
            // left or right variant; those variants lie between VK_LSHIFT and VK_RMENU.
            if (wParam == VK_SHIFT || wParam == VK_CONTROL || wParam == VK_MENU ||
                (wParam >= VK_LSHIFT && wParam <= VK_RMENU))
                lastModifierKey = static_cast<int32_t>(wParam);
            return false;
        case WM_COMMAND:
            if (controlCommand(LOWORD(wParam)) == 0) return true;
            break;
        case WM_TIMER:
            if (m.messagesEnabled) idle();
            return true;
        case WM_QUERYNEWPALETTE:
        case WM_PALETTECHANGED: {
            // The plot pane's colours on a palette screen.
            vistrel::plotPane* plot = plotPaneObject();
            if (!plot || !plot->mainImage || !plot->mainImage->palette) return true;
            // For WM_PALETTECHANGED wParam names the window that caused the change. If it is this
            // one, the plot is not redrawn in answer to its own change.
            const bool changedHere =
                message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) == w;
            HDC dc = GetDC(w);
            SelectPalette(dc, plot->mainImage->palette,
                          message == WM_PALETTECHANGED ? TRUE : FALSE);
            if (!changedHere && plot->visible) plot->draw();
            *result = RealizePalette(dc) != GDI_ERROR ? TRUE : FALSE;
            ReleaseDC(w, dc);
            return true;
        }
        case WM_MOUSEMOVE: ArrowCursor(); return false;
        case WM_CUT:
        case WM_PASTE:
        case WM_CLEAR: beep(); return false;
        default: break;
    }
    switch (message) {
        case WM_DESTROY:
        case WM_COMMAND: return true;
        case WM_CLOSE: closeBrowser(); return true;
        case WM_MOUSEACTIVATE:
            BringWindowToTop(w);
            windowActive = 1;
            return false;
        case WM_MOUSEWHEEL:
            // Each wheel message scrolls the tree by one line, whatever the size of the delta; a
            // positive delta scrolls up.
            if (objectTree)
                PostMessageA(objectTree, WM_VSCROLL,
                             GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            return false;
        case WM_MDIACTIVATE:
            // lParam is the window being activated. If it is another one, this browser is losing
            // activation, and open edits are committed before it is marked inactive.
            if (reinterpret_cast<HWND>(lParam) == w) {
                windowActive = 1;
            } else {
                if (rootPane) rootPane->broadcast(EVENT_COMMIT_EDITS, nullptr);
                windowActive = 0;
            }
            return false;
        default: return false;
    }
}

}  // namespace vistrel
