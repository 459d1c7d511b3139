// Browsing a packed experiment file: the open dialog with its Folder
// button, opening and closing the file through Vorn, the experiment list
// over tree view 25, the window that grows to show it and shrinks back
// when browsing ends, and the experiment panes that describe the list's
// selection.
#include "Browser.h"
#include "ExperimentInfoPane.h"
#include "ExperimentPlotPane.h"
#include "InfoPane.h"
#include "VistrelErrors.h"
#include "VistrelResources.h"

#include <hostsupport/Files.h>

#include <commctrl.h>
#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace vistrel {
namespace {

// Runs a browsing session from choosing a file to restoring the window. enterExperimentBrowsing
// asks for a file or folder, opens it through the host, builds the list from the folder tree it
// got and only then sets experimentBrowsing and widens the window; leaveExperimentBrowsing undoes
// this. loadBlock, fileReference and folderTree are filled on opening and handed back on closing,
// so they must stay untouched in between, and experimentOpen tells whether there is anything to
// close. A previewed object has to be released before the file closes. While the session lasts,
// showExperimentSelectionInPanes passes the list's selection to the panes.
constexpr int32_t kTreeGap = 10;
constexpr int32_t kTreeWidth = 200;
constexpr int32_t kChooserTemplate = 1105;
constexpr int32_t kFolderButton = 1100;
constexpr int32_t kChooserTopOffset = 25;
constexpr DWORD kFilterIndex = 3;
constexpr size_t kButtonTextSize = 256;
constexpr char kMaximizedAlert[] =
    "You cannot browse experiments when the window of the Vistrel is maximized";
// Doubles as a signal: chooserHook compares the button's text with it to see that no folder can be
// chosen.
constexpr char kNoFolder[] = "-None-";
// Pairs of label and pattern, each ended by a null. The literal's own terminator supplies the
// second null that closes the list.
constexpr char kFilter[] = "Packed Experiments (*.VXP)\0*.vxp\0All Files (*.*)\0*.*\0";
constexpr DWORD kExperimentTreeStyles =
    WS_CHILD | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

// What the chooser's hook found: the Folder button was pressed in the
// folder of that path.
struct chooserState {
    int32_t folderChosen = 0;
    char folderPath[MAX_PATH] = "";
};
// The hook is a plain callback and finds its state through this pointer. It is set only while
// GetOpenFileNameA runs, so one chooser at a time can be served.
chooserState* activeChooser = nullptr;

// The last part of a folder path; false for a path without one of its own
// (a drive's root).
bool folderLeaf(const char* path, char* leaf, size_t size) {
    // Final backslashes go first: "C:\Data\Run1\" gives "Run1", while "C:\" shrinks to "C:", has
    // no backslash left and gives false. A null path counts as empty.
    std::string p = path ? path : "";
    while (!p.empty() && p.back() == '\\') p.pop_back();
    const size_t slash = p.rfind('\\');
    if (slash == std::string::npos || slash + 1 >= p.size()) return false;
    std::snprintf(leaf, size, "%s", p.c_str() + slash + 1);
    return true;
}

// The dialog stands centred on Vorn's client window, 25 pixels below its
// top, when it fits on the screen there.
void placeChooser(HWND dialog) {
    RECT d{}, client{};
    if (!GetWindowRect(dialog, &d)) return;
    if (!GetWindowRect(static_cast<HWND>(GetHostClientWindow()), &client)) return;
    const int32_t w = rectWidth(d);
    const int32_t h = rectHeight(d);
    // With the client window from 100 to 900 and a dialog 400 wide, x is 500 - 200 = 300.
    const int32_t x = (client.left + client.right) / 2 - w / 2;
    const int32_t y = client.top + kChooserTopOffset;
    // If any edge would leave the screen area, the dialog stays where the system put it.
    if (x < 0 || x + w > GetSystemMetrics(SM_CXFULLSCREEN) || y < 0 ||
        y + h > GetSystemMetrics(SM_CYFULLSCREEN))
        return;
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The Folder button names the dialog's current folder.
void showFolderButton(HWND panel, HWND dialog) {
    char path[MAX_PATH] = "";
    char leaf[MAX_PATH] = "";
    std::string text = kNoFolder;
    // CDM_GETFOLDERPATH answers with a negative number on failure; then, and for a drive's root,
    // the button keeps "-None-".
    if (SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path)) > 0 &&
        folderLeaf(path, leaf, sizeof leaf))
        text = std::string("Browse Folder: ") + leaf;
    SetDlgItemTextA(panel, kFolderButton, text.c_str());
}

UINT_PTR CALLBACK chooserHook(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    // In an Explorer-style dialog the hook gets the template's panel, a child window; the dialog
    // proper is its parent, and placing, CDM_ messages and closing must go there.
    HWND dialog = GetParent(panel);
    switch (message) {
        case WM_INITDIALOG: placeChooser(dialog); return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header) return 0;
            switch (header->code) {
                case CDN_SHAREVIOLATION:
                    MessageBoxA(panel, "File Sharing violation.", "Browser", MB_OK);
                    break;
                case CDN_INITDONE:
                case CDN_SELCHANGE:
                // All three can change the current folder or come before the first label, so the
                // button is named again each time.
                case CDN_FOLDERCHANGE: showFolderButton(panel, dialog); break;
                default: break;
            }
            return 1;
        }
        case WM_COMMAND: {
            if (LOWORD(wParam) != kFolderButton) return 0;
            char text[kButtonTextSize] = "";
            GetDlgItemTextA(panel, kFolderButton, text, sizeof text);
            // A label of "-None-" means there is no folder to browse; the press beeps and the
            // dialog stays open.
            if (!text[0] || std::strcmp(text, kNoFolder) == 0 || !activeChooser) {
                MessageBeep(0);
                return TRUE;
            }
            // Recorded before the dialog ends, since chooseExperimentFile reads the state as soon
            // as GetOpenFileNameA returns.
            activeChooser->folderChosen = 1;
            SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH,
                         reinterpret_cast<LPARAM>(activeChooser->folderPath));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        default: return 0;
    }
}

// The text after a path's last backslash (256 bytes). A path of 260
// characters or more, one without a backslash or one that ends in it has
// none.
int leafNameOf(const char* path, char* leaf) {
    const size_t n = std::strlen(path);
    // Refused before copying, with a line in the host's history; the second check below turns away
    // paths without a file name.
    if (n >= MAX_PATH) {
        ZULHistoryNotice("getLeafName overwrite\r");
        return VORN_ERR_FILE_PATH_TOO_LONG;
    }
    const char* slash = std::strrchr(path, '\\');
    if (!slash || !slash[1]) return VORN_ERR_FILE_OPEN;
    std::snprintf(leaf, kLeafNameSize, "%s", slash + 1);
    return 0;
}

// The window's rectangle in the coordinates of Vorn's client window.
RECT frameRectOf(HWND w) {
    // MoveWindow places a child window in its parent's client coordinates, so the screen rectangle
    // is converted; the 2 stands for the rectangle's two corners.
    RECT r = windowRect(w);
    MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

// ---- the file --------------------------------------------------------------------------

int vornObjectBrowser::chooseExperimentFile(int32_t* volume, int32_t* directory, char* leafName,
                                            int32_t* isFile) {
    // Returns 0 with the outputs set, -1 when the dialog gave no choice, or a path error. leafName
    // must hold kLeafNameSize bytes.
    chooserState state;
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = static_cast<HWND>(GetHostClientWindow());
    ofn.hInstance = module().moduleHandle;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = kFilterIndex;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "Browse Experiments";
    // The hook and template fields count only with their ENABLE flags. OFN_ENABLESIZING is named
    // because a dialog with a hook or template is otherwise not resizable.
    ofn.Flags = OFN_READONLY | OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
    ofn.lpTemplateName = MAKEINTRESOURCEA(kChooserTemplate);
    ofn.lpfnHook = chooserHook;
    activeChooser = &state;
    const BOOL chosen = GetOpenFileNameA(&ofn);
    activeChooser = nullptr;
    // The outputs are still untouched here; the caller treats -1 as a quiet cancel.
    if (!chosen) return -1;
    *isFile = state.folderChosen ? 0 : 1;
    if (state.folderChosen) {
        // The folder has no file name: its own name stands for the
        // experiment in the block and in the history.
        if (!folderLeaf(state.folderPath, leafName, kLeafNameSize)) leafName[0] = '\0';
        // The conversion is given a folder path that ends in a backslash, so one is added when it
        // is absent.
        std::string path = state.folderPath;
        if (path.empty() || path.back() != '\\') path += '\\';
        return GetVRefNumAndDirIDFromWinMacDirPath(path.c_str(), volume, directory);
    }
    if (int err = leafNameOf(file, leafName)) return err;
    return GetVRefNumDirIDAndLeafNameFromWinMacPathAndLeafName(file, volume, directory, leafName);
}

int vornObjectBrowser::openExperimentFile(int32_t volume, int32_t directory, const char* leafName,
                                          int32_t isFile) {
    // Clearing first leaves the pair of volume and directory that is not chosen below at 0, and
    // nothing remains from an earlier session.
    std::memset(&loadBlock, 0, sizeof loadBlock);
    loadBlock.version = kLoadBlockVersion;
    loadBlock.word284 = 1;
    loadBlock.word288 = 1;
    loadBlock.loadWaves = 1;
    loadBlock.loadVariables = 1;
    loadBlock.loadStrings = 1;
    loadBlock.folderChosen = isFile ? 0 : 1;
    std::snprintf(loadBlock.leafName, sizeof loadBlock.leafName, "%s", leafName ? leafName : "");
    if (isFile) {
        loadBlock.fileVolume = volume;
        loadBlock.fileDirectory = directory;
    } else {
        loadBlock.folderVolume = volume;
        loadBlock.folderDirectory = directory;
    }
    fileReference = 0;
    folderTree = nullptr;
    // The host writes the file reference and folder tree through the two addresses.
    const int err = BeginExperimentLoad(&loadBlock, ToItem(&fileReference), ToItem(&folderTree));
    // Set only on success, so closeExperimentFile after a failed opening does nothing.
    experimentOpen = err == 0 ? 1 : 0;
    return err;
}

int vornObjectBrowser::closeExperimentFile() {
    // Makes a second call harmless, which the error path and leaveExperimentBrowsing rely on.
    if (!experimentOpen) return 0;
    int err = 0;
    {
        quietHost quiet(this);
        // Must get the same loadBlock, reference and tree that the opening filled.
        err = EndExperimentLoad(&loadBlock, ToItem(static_cast<long long>(fileReference)),
                                ToItem(folderTree));
    }
    // Reset even when the host reports an error, so the closing is not tried twice.
    experimentOpen = 0;
    folderTree = nullptr;
    fileReference = 0;
    // The list held the same tree pointer, which must not be used after the closing.
    if (experimentList) experimentList->folderTree = nullptr;
    return err;
}

// Needs folderTree, loadBlock and fileReference from a successful openExperimentFile. On failure
// the caller deletes the list and closes the file.
int vornObjectBrowser::makeExperimentList() {
    HWND control = experimentTree;
    if (!control) return BUILD_FAILED;
    SetWindowLongA(control, GWL_STYLE, GetWindowLongA(control, GWL_STYLE) | kExperimentTreeStyles);
    subclassTree(control);
    delete experimentList;
    // The nothrow form turns lack of memory into a null pointer and an error code, so no exception
    // passes through.
    experimentList = new (std::nothrow) vistrel::experimentList(this, this);
    if (!experimentList) return EXPERIMENT_NO_MEMORY;
    experimentList->treeWindow = control;
    experimentList->window = control;
    experimentList->id = CTL_EXPT_TREE;
    experimentList->visible = 1;
    // Takes no part in resizing until enterExperimentBrowsing has widened the window and sets
    // RESIZE_BOTH.
    experimentList->resizeMode = RESIZE_NONE;
    experimentList->showWaves = showWaves;
    experimentList->showVariables = showVariables;
    experimentList->showStrings = showStrings;
    // Font and images come before measureRowHeight, since both can change the height of a row.
    if (listFont) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), FALSE);
    experimentList->imageList = makeRowImages(control, module().moduleHandle);
    RECT first{};
    int32_t height = 0;
    measureRowHeight(control, &first, &height);
    // An unusable measurement falls back on the object list's row height.
    experimentList->setRowMetrics(height > 0 ? height : listRowHeight);
    return experimentList->buildTree(folderTree, loadBlock, fileReference);
}

// ---- the switch ------------------------------------------------------------------------

int vornObjectBrowser::enterExperimentBrowsing() {
    // Returns 0 when a session is already running or the window is maximized, and -1 on cancel or
    // error; 0 therefore does not prove that a file was opened.
    if (experimentBrowsing) return 0;
    if (IsZoomed(window)) {
        MessageBoxA(window, kMaximizedAlert, "Vistrel Alert", MB_OK);
        return 0;
    }
    int32_t volume = 0, directory = 0, isFile = 1;
    char leaf[kLeafNameSize] = "";
    int err = 0;
    {
        quietHost quiet(this);
        err = chooseExperimentFile(&volume, &directory, leaf, &isFile);
    }
    if (err) {
        // -1 is the user's cancel and is not reported.
        if (err != -1) VornError("Browser ", err);
        return -1;
    }

    // The lists and panes keep their widths while the window widens.
    myPane* heightOnly[] = {objectList, infoPane, plotPane};
    int32_t keptModes[3] = {};
    for (int i = 0; i < 3; ++i)
        if (heightOnly[i]) {
            // The old modes are needed only if the opening fails; after success
            // leaveExperimentBrowsing sets fixed ones.
            keptModes[i] = heightOnly[i]->resizeMode;
            heightOnly[i]->resizeMode = RESIZE_HEIGHT;
        }
    {
        quietHost quiet(this);
        err = openExperimentFile(volume, directory, leaf, isFile);
        // The list is built only from a file that opened, as it reads the tree the host returned.
        if (!err) err = makeExperimentList();
    }
    if (err) {
        VornError("Browser ", err);
        // The pointer is deleted and nulled before closeExperimentFile, which writes to the list
        // if there is one. That call closes the file when only the list failed, and does nothing
        // when the opening did.
        delete experimentList;
        experimentList = nullptr;
        closeExperimentFile();
        if (experimentTree) ShowWindow(experimentTree, SW_HIDE);
        for (int i = 0; i < 3; ++i)
            if (heightOnly[i]) heightOnly[i]->resizeMode = keptModes[i];
        return -1;
    }
    std::snprintf(experimentFile, sizeof experimentFile, "%s", leaf);
    experimentList->objectList = objectList;
    experimentList->setShownKinds(showWaves, showVariables, showStrings);
    // Set after the last step that can fail, so the flag is never left on by an error.
    experimentBrowsing = 1;
    EnableWindow(GetDlgItem(window, CTL_BROWSE_EXPT), FALSE);
    EnableWindow(GetDlgItem(window, CTL_EXEC_CMD), FALSE);

    // The tree stands 10 pixels right of the object list, 200 wide and as
    // high as the list; the window's client area ends 10 pixels beyond it.
    const RECT frame = frameRectOf(window);
    const RECT list = controlRect(CTL_OBJECT_TREE);
    MoveWindow(experimentTree, list.right + kTreeGap, list.top, kTreeWidth, rectHeight(list), TRUE);
    // With the list's right edge at 300 and a client width of 310, the window grows by 300 + 10 +
    // 200 + 10 - 310 = 210. The frame takes the same amount, its borders being unchanged.
    const int32_t grow = list.right + kTreeGap + kTreeWidth + kTreeGap - clientRect.right;
    MoveWindow(window, frame.left, frame.top, rectWidth(frame) + grow, rectHeight(frame), TRUE);
    // The stored rectangles are read again after the move, because the root pane is laid out from
    // clientRect.
    GetClientRect(window, &clientRect);
    GetWindowRect(window, &windowRect);
    if (rootPane) rootPane->setRect(clientRect);

    // The tree was moved directly, so the list has to pick up its new rectangle before laying out.
    experimentList->trackTreeRect();
    experimentList->layOut();
    ShowWindow(experimentTree, SW_SHOW);
    experimentList->resizeMode = RESIZE_BOTH;
    experimentList->placeDoneButton();
    if (auto* info = dynamic_cast<vistrel::experimentInfoPane*>(experimentInfoPane);
        info && infoShown)
        info->setShown(1, 0);
    if (auto* plot = dynamic_cast<vistrel::experimentPlotPane*>(experimentPlotPane);
        plot && plotShown)
        plot->showPane(0, 1);
    SetFocus(experimentTree);
    return 0;
}

void vornObjectBrowser::leaveExperimentBrowsing() {
    // While the list has the mouse held nothing is done and the session goes on; leaving takes
    // another call.
    if (experimentList && experimentList->mouseHeld) return;
    // Any one of the three is enough to go on, so a half-ended session is still cleared up.
    if (!experimentBrowsing && !experimentList && !experimentOpen) return;
    experimentBrowsing = 0;
    if (experimentList) experimentList->visible = 0;
    auto* info = dynamic_cast<vistrel::experimentInfoPane*>(experimentInfoPane);

    // The previewed object goes before the file closes; the panes forget it.
    if (info) info->setShown(0, 0);
    if (auto* plot = dynamic_cast<vistrel::experimentPlotPane*>(experimentPlotPane)) {
        plot->showPane(0, 0);
        plot->clearWave();
    }
    // Comes after the panes let go of the object and before the file closes.
    if (experimentList) experimentList->releasePreview();
    closeExperimentFile();
    experimentFile[0] = '\0';

    ShowWindow(GetDlgItem(window, CTL_DONE_BROWSING), SW_HIDE);
    if (experimentTree) {
        // Deleting TVI_ROOT empties the whole tree; it happens while experimentList still exists.
        SendMessageA(experimentTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
        ShowWindow(experimentTree, SW_HIDE);
    }
    EnableWindow(GetDlgItem(window, CTL_BROWSE_EXPT), TRUE);
    // Enabled again only if the object list has a selection for a command to work on.
    EnableWindow(GetDlgItem(window, CTL_EXEC_CMD), objectList && objectList->countSelected() > 0);

    // The object list, info pane and plot pane are held still while the window shrinks, then set
    // to RESIZE_BOTH below for ordinary resizing.
    if (objectList) objectList->resizeMode = RESIZE_NONE;
    delete experimentList;
    experimentList = nullptr;

    // Back to 10 pixels beyond the object list, at the same height.
    for (myPane* p : {infoPane, plotPane})
        if (p) p->resizeMode = RESIZE_NONE;
    const RECT frame = frameRectOf(window);
    const RECT list = controlRect(CTL_OBJECT_TREE);
    // The reverse of the growth: list edge 300 and client width 520 give 300 + 10 - 520 = -210.
    const int32_t shrink = list.right + kTreeGap - clientRect.right;
    MoveWindow(window, frame.left, frame.top, rectWidth(frame) + shrink, rectHeight(frame), TRUE);
    GetClientRect(window, &clientRect);
    GetWindowRect(window, &windowRect);
    if (rootPane) rootPane->setRect(clientRect);
    for (myPane* p : {static_cast<myPane*>(objectList), infoPane, plotPane, splitterPane})
        if (p) p->resizeMode = RESIZE_BOTH;
}

// ---- the experiment panes --------------------------------------------------------------

void vornObjectBrowser::showExperimentSelectionInPanes() {
    if (!experimentList || !experimentListShown() || !(infoShown || plotShown)) return;
    objectDescriptor shown;
    int32_t waves = 0, variables = 0, strings = 0;
    const int32_t n = experimentList->countSelected(&waves, &variables, &strings);
    // Only a single selected object is loaded from the file; for none or several the descriptor
    // carries just the counts.
    if (n == 1) shown.fillError = experimentList->loadPreview(&shown);
    // Filled in after loadPreview, so the counts describe the list's selection whatever the
    // preview wrote.
    shown.selectedCount = n;
    shown.selectedWaves = waves;
    shown.selectedVariables = variables;
    shown.selectedStrings = strings;
    if (auto* info = dynamic_cast<vistrel::experimentInfoPane*>(experimentInfoPane))
        info->setObject(shown);
    // The plot pane is updated only while plots are shown; the info pane gets the object even when
    // hidden.
    if (auto* plot = dynamic_cast<vistrel::experimentPlotPane*>(experimentPlotPane);
        plot && plotShown)
        plot->showObject(shown);
}

}  // namespace vistrel
