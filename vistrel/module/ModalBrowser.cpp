// The modal browser that CreateBrowser's PROMPT runs: the user picks
// objects, and OK or Cancel ends it with V_Flag and S_BrowserList in the
// data folder that was current when it started. It runs its own message
// loop while Vorn's frame window is disabled.
#include "Browser.h"
#include "ItemsList.h"
#include "VistrelResources.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdio>

namespace vistrel {
namespace {

constexpr UINT_PTR kModalTimerId = 1140;
constexpr UINT kModalTimerPeriod = 200;
constexpr int32_t kDefaultScreenEdge = 40;
constexpr int32_t kShowMaskSelect = 0x10;
constexpr int32_t kFindSelectAll = 0x40;

bool modalDone = false;

// The prompt field never takes the focus: a key sends it to the browser.
WNDPROC promptProcedure = nullptr;

LRESULT CALLBACK promptFieldProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
        case WM_CHAR: SetFocus(GetParent(w)); return 0;
        case WM_SETFOCUS:
        case WM_LBUTTONDOWN: return 0;
        default: return CallWindowProcA(promptProcedure, w, message, wParam, lParam);
    }
}

}  // namespace

void vornObjectBrowser::showPrompt(const char* prompt) {
    HWND field = GetDlgItem(window, CTL_PROMPT);
    if (!field) return;
    SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(ANSI_FIXED_FONT)),
                 FALSE);
    ShowWindow(field, SW_SHOW);
    SetWindowTextA(field, prompt ? prompt : "");
    promptProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(promptFieldProc)));
}

// The arguments of CreateBrowser's PROMPT.
void vornObjectBrowser::applyModalArguments() {
    const openArguments& a = args_;
    showPrompt(a.prompt);
    if (a.command1) std::snprintf(command1, sizeof command1, "%s", a.command1);
    if (a.command2) std::snprintf(command2, sizeof command2, "%s", a.command2);
    if (a.exitCommand) std::snprintf(exitCommand, sizeof exitCommand, "%s", a.exitCommand);
    if (a.executeMode >= 0) executeMode = a.executeMode;
    // A mask of the select bit alone (SELECT without a show keyword) keeps
    // the stored show flags; any other mask sets them from its bits.
    if (a.showMask >= 0 && a.showMask != kShowMaskSelect) {
        showWaves = (a.showMask & 1) ? 1 : 0;
        showVariables = (a.showMask & 2) ? 1 : 0;
        showStrings = (a.showMask & 4) ? 1 : 0;
        applyShowFilters();
    }
    if (a.showMask >= 0 && (a.showMask & 8) && objectList) objectList->expandAll(0);
}

void vornObjectBrowser::startModal() {
    isModalRun = 1;
    ArrowCursor();
    if (rememberGeometry) {
        RECT r{};
        GetWindowRect(window, &r);
        const int32_t left =
            prefs.windowLeftScreen > 0 ? prefs.windowLeftScreen : kDefaultScreenEdge;
        const int32_t top = prefs.windowTopScreen > 0 ? prefs.windowTopScreen : kDefaultScreenEdge;
        MoveWindow(window, left, top, rectWidth(r), rectHeight(r), TRUE);
    }
    restoreStoredPanes();
    GetCurrentFolder(&outputFolder);
    {
        ScopedCurrentFolder keep;
        if (outputFolder) keep.Enter(outputFolder);
        SetOrCreateStrVar("S_BrowserList", "", 0);
    }
    for (int id : {CTL_PREFERENCES, CTL_FOLDER_TEXT, CTL_NEW_FOLDER, CTL_HELP, CTL_DELETE,
                   CTL_SAVE_COPY, CTL_BROWSE_EXPT, CTL_EXEC_CMD, CTL_FOLDER_LABEL})
        if (HWND c = GetDlgItem(window, id)) ShowWindow(c, SW_HIDE);
    for (int id : {CTL_MODAL_CANCEL, CTL_MODAL_OK})
        if (HWND c = GetDlgItem(window, id)) ShowWindow(c, SW_SHOW);
    fitWindowBottom();
    if (HWND toggle = GetDlgItem(window, CTL_STATS_TOGGLE))
        SendMessageA(toggle, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(statsOffBitmap));
    showFolder(folderHistory ? folderHistory->head()->folder : nullptr);
    ShowWindow(window, SW_SHOW);
    if (args_.showMask >= 0 && (args_.showMask & kShowMaskSelect) && args_.selectText &&
        args_.selectText[0]) {
        std::snprintf(findText, sizeof findText, "%s", args_.selectText);
        findFlags |= kFindSelectAll;
        find(4);
    }
    modalDone = false;
    HWND client = static_cast<HWND>(GetHostClientWindow());
    savedOwner = client ? GetParent(client) : nullptr;
    if (savedOwner) EnableWindow(savedOwner, FALSE);
    SetTimer(window, kModalTimerId, kModalTimerPeriod, nullptr);
    MSG message;
    while (!modalDone && GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (window) KillTimer(window, kModalTimerId);
    if (savedOwner) {
        EnableWindow(savedOwner, TRUE);
        BringWindowToTop(savedOwner);
    }
}

void vornObjectBrowser::endModal() {
    modalDone = true;
}

// OK: V_Flag 1, then the command on the selection, the exit command, or the
// selection's full paths in S_BrowserList. Cancel: V_Flag 0.
void vornObjectBrowser::finishModal(bool accepted) {
    // Once: a close that OK's own commands issue does not end the run again
    // (as Cancel).
    if (finishingModal_) return;
    finishingModal_ = true;
    setResultFlag(accepted ? 1 : 0);
    if (accepted) {
        if (command1[0]) {
            modalCommandResult_ = runOnSelection(nullptr);
        } else if (exitCommand[0]) {
            runExitCommand(&modalCommandResult_);
        } else if (objectList) {
            itemText list;
            if (objectList->selectionText(list, SEPARATOR_SEMICOLON)) {
                ScopedCurrentFolder keep;
                if (outputFolder) keep.Enter(outputFolder);
                SetOrCreateStrVar("S_BrowserList", list.text(), 0);
            }
        }
    }
    HWND w = window;
    window = nullptr;
    DestroyWindow(w);
}

}  // namespace vistrel
