// The Trivex form of the dialog base: its dialog and pane procedures,
// Cancel through the `cancel` slot, and tab panes made from templates.
#include "dialogbase/MyDialog.h"

#include <commctrl.h>

#include <cctype>
#include <cstring>

namespace dialogbase {

myDialog::~myDialog() {
    // A non-null `window` means the dialog is still open, so it is ended here with the current
    // result. With a pane shown, `window` is the pane, hence topWindow().
    if (window) EndDialog(topWindow(), result);
    // Frees only the array of pointers; the templates themselves are resource memory of the
    // module.
    delete[] paneTemplates;
}

void myDialog::runModal(int templateId, void* module, void* parent) {
    // Set before the modal run, because setupTabPanes and selectTab use module_ while runModalWith
    // has not yet returned.
    module_ = module ? module : GetThisZULModule();
    runModalWith(dialogProc, templateId, module_, parent);
}

intptr_t myDialog::standardCommand(HWND dialog, WPARAM wParam) {
    if (LOWORD(wParam) == IDCANCEL) {
        cancel();
        return 1;
    }
    return dialogCore::standardCommand(dialog, wParam);
}

intptr_t myDialog::drawItem(int, DRAWITEMSTRUCT*) {
    return 0;
}

void myDialog::storePane(int) {}

void myDialog::cancel() {
    result = kDialogCancelled;
    // A shown pane may be in `window`; without tabs dialogWindow is null and `window` stays as it
    // is.
    if (dialogWindow) window = dialogWindow;
}

void myDialog::timer() {}

// ---- procedures -------------------------------------------------------------------

INT_PTR CALLBACK myDialog::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG has bound the object, hence the checks
    // below. WM_MEASUREITEM can come that early, and its case does without self.
    auto* self = static_cast<myDialog*>(fromWindow(dialog));
    switch (message) {
        case WM_INITDIALOG:
            if (bindAndInit(dialog, lParam)) {
                BringWindowToTop(dialog);
                ShowWindow(dialog, SW_SHOW);
            }
            return 1;
        case WM_DRAWITEM: {
            if (!self) return 0;
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (self->drawItem(static_cast<int>(wParam), item))
                MeasureOrDrawTabControl(item->hwndItem, message, wParam, lParam);
            return 1;
        }
        case WM_MEASUREITEM:
            MeasureOrDrawTabControl(GetDlgItem(dialog, static_cast<int>(wParam)), message, wParam,
                                    lParam);
            return 0;
        case WM_NOTIFY: {
            const auto* note = reinterpret_cast<const NMHDR*>(lParam);
            // Windows sends TCN_SELCHANGE after the selection has moved, so TCM_GETCURSEL already
            // gives the new tab.
            if (note && note->code == TCN_SELCHANGE && self && self->tabControl) {
                const auto tab = SendMessageA(self->tabControl, TCM_GETCURSEL, 0, 0);
                self->selectTab(static_cast<int>(tab), 0);
            }
            return 0;
        }
        case WM_TIMER:
            if (self) self->timer();
            return 1;
        case WM_MOUSEMOVE:
        case WM_PARENTNOTIFY: return 0;
        default: return forward(self, dialog, message, wParam, lParam);
    }
}

INT_PTR CALLBACK myDialog::paneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<myDialog*>(fromWindow(pane));
    switch (message) {
        case WM_ERASEBKGND:
        case WM_CTLCOLORSTATIC: return TabPaneProcHelper(pane, message, wParam, lParam);
        case WM_DRAWITEM:
            if (!self) return 0;
            if (self->drawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam)))
                MeasureOrDrawTabControl(pane, message, wParam, lParam);
            return 1;
        case WM_HELP: return 1;
        case WM_MEASUREITEM: MeasureOrDrawTabControl(pane, message, wParam, lParam); return 0;
        case WM_SETFONT:
        case WM_MOUSEMOVE:
        case WM_PARENTNOTIFY: return 0;
        case WM_INITDIALOG:
            if (!lParam) return 1;
            // The pane shares the dialog's object, so it only records the pointer; bindAndInit and
            // initDialog are not run again. Answering 0 keeps Windows from moving the focus into
            // the pane.
            SetWindowLongPtrA(pane, DWLP_USER, lParam);
            return 0;
        default: return forward(self, pane, message, wParam, lParam);
    }
}

// ---- tab panes ----------------------------------------------------------------------

namespace {

// Copies the text up to the next ';' into piece (cut to size - 1); the
// position behind that ';', or null when there is none.
const char* nextPiece(const char* list, char* piece, size_t size) {
    const char* end = std::strchr(list, ';');
    // A piece counts only when a ';' ends it: "Axis;Ticks" yields "Axis" and then null, while
    // "Axis;Ticks;" yields both.
    if (!end) return nullptr;
    size_t n = static_cast<size_t>(end - list);
    if (n > size - 1) n = size - 1;
    std::memcpy(piece, list, n);
    piece[n] = '\0';
    return end + 1;
}

// The first word of the list (up to a blank or ';', cut to size - 1).
void firstWord(const char* list, char* word, size_t size) {
    while (*list && std::isspace(static_cast<unsigned char>(*list))) ++list;
    size_t n = 0;
    // The cast matters because isspace is undefined for negative char values, which accented
    // letters can have.
    while (list[n] && list[n] != ';' && !std::isspace(static_cast<unsigned char>(list[n])) &&
           n < size - 1) {
        word[n] = list[n];
        ++n;
    }
    word[n] = '\0';
}

}  // namespace

int myDialog::setupTabPanes(int count, const char* labels, const char* templates) {
    if (count <= 0 || !labels || !templates) return 1;
    delete[] paneTemplates;
    tabCount_ = 0;
    // The trailing () zeroes the entries, so a tab without a template reads as null in selectTab.
    paneTemplates = new (std::nothrow) const DLGTEMPLATE*[count]();
    if (!paneTemplates) return 1;
    // Needs dialogWindow, so initDialog must set it before calling this.
    tabControl = GetDlgItem(dialogWindow, kTabControlId);
    if (!tabControl) return 1;
    SendMessageA(tabControl, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 TRUE);
    const auto module = static_cast<HMODULE>(module_ ? module_ : GetThisZULModule());

    const char* label = labels;
    const char* names = templates;
    for (int i = 0; i < count; ++i) {
        char text[kDialogTextSize];
        label = nextPiece(label, text, sizeof text);
        // Running out of labels is no failure: fewer than `count` tabs are made and the answer is
        // still 0.
        if (!label) break;
        char name[kDialogTextSize];
        firstWord(names ? names : "", name, sizeof name);
        if (names) {
            names = std::strchr(names, ';');
            if (names) ++names;
        }

        TCITEMA tab = {};
        tab.mask = TCIF_TEXT | TCIF_IMAGE;
        tab.iImage = -1;
        tab.pszText = text;
        SendMessageA(tabControl, TCM_INSERTITEMA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&tab));
        // A name such as "#1137" makes FindResourceA look for the integer id 1137.
        const HRSRC found = FindResourceA(module, name, RT_DIALOG);
        const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const void* dialogTemplate = loaded ? LockResource(loaded) : nullptr;
        if (!dialogTemplate) return 1;
        paneTemplates[i] = static_cast<const DLGTEMPLATE*>(dialogTemplate);
        // Counts only tabs whose template was found. If the third is missing, the function answers
        // 1 with tabCount_ at 2, and selectTab accepts tabs 0 and 1 only.
        tabCount_ = i + 1;
        SetTabControlLabel(tabControl, i, text);
        TabControlLabelSize(tabControl, i, 0);
    }
    SubclassTabControl(tabControl);
    SetTabAllEnabled(tabControl);
    return 0;
}

// Leaves currentTab alone; the override sets it after this call. It must also call storePane
// first, since the old pane's controls are destroyed here.
void myDialog::selectTab(int tab, int) {
    if (tab == currentTab) return;
    // Checked before anything is destroyed, so a refused tab leaves the old pane in place.
    if (tab < 0 || tab >= tabCount_ || !paneTemplates[tab]) return;
    if (paneWindow) DestroyWindow(paneWindow);
    paneWindow = nullptr;
    // If the new pane cannot be created, the helpers then address the dialog and not a destroyed
    // window.
    window = dialogWindow;

    // Sends WM_INITDIALOG to paneProc before it returns. The pointer travels as dialogCore*, the
    // type that fromWindow hands back.
    const HWND pane = CreateDialogIndirectParamA(
        static_cast<HINSTANCE>(module_), paneTemplates[tab], dialogWindow, paneProc,
        reinterpret_cast<LPARAM>(static_cast<dialogCore*>(this)));
    if (!pane) return;
    window = paneWindow = pane;

    RECT paneRect, tabRect;
    GetClientRect(pane, &paneRect);
    GetClientRect(tabControl, &tabRect);
    // The pane is a child of the dialog, not of the tab control, so the position must be in dialog
    // coordinates. A tab control whose client area starts at (10, 8) puts the pane at (30, 38).
    MapWindowPoints(tabControl, dialogWindow, reinterpret_cast<POINT*>(&tabRect), 2);
    MoveWindow(pane, tabRect.left + 20, tabRect.top + 30, paneRect.right, paneRect.bottom, TRUE);
    // Needed when code and not a click chose the tab; TCM_SETCURSEL sends no TCN_SELCHANGE, so
    // selectTab is not entered again.
    SendMessageA(tabControl, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    ShowWindow(pane, SW_SHOW);
}

}  // namespace dialogbase
