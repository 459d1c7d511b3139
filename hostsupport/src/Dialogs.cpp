// Dialog controls, pop-up menus (combo boxes) and alerts over the Windows
// dialog manager.
#include "hostsupport/ZULHost.h"

#include "ListItems.h"
#include "ThreadCheck.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// An item of a list text is cut to this many characters.
constexpr int kMaxListItem = 255;

HWND asWindow(void* dialog) {
    return static_cast<HWND>(dialog);
}

// The item's window, or null when the dialog has none of that ID.
HWND itemWindow(void* dialog, int item) {
    // A null dialog is answered here, so the callers below test only the returned window and treat
    // both cases alike.
    if (!dialog) return nullptr;
    return GetDlgItem(asWindow(dialog), item);
}

LRESULT sendToItem(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(control, message, wParam, lParam);
}

// A null title becomes an empty caption, because MessageBoxA would otherwise show its default
// "Error". The result is the ID of the button pressed, or 0 when the box could not be shown.
int messageBox(const char* title, const char* message, UINT buttons) {
    return MessageBoxA(static_cast<HWND>(GetHostClientWindow()), message ? message : "",
                       title ? title : "", buttons);
}

// Reads one number at the start of the item's text with the given format.
template <typename T>
int readItemNumber(void* dialog, int item, const char* format, T* value) {
    *value = 0;
    char text[DIALOG_TEXT_BUFFER_SIZE];
    GetItemText(dialog, item, text);
    // sscanf skips leading blanks and ignores what follows the number, so "12 cm" read with "%d"
    // stores 12 and returns 0. Empty or non-numeric text returns 1 and leaves the zero stored
    // above.
    return std::sscanf(text, format, value) == 1 ? 0 : 1;
}

// The combo box's count of entries, or -1 when it cannot be read.
int popupCount(HWND combo) {
    const LRESULT n = sendToItem(combo, CB_GETCOUNT);
    return n == CB_ERR ? -1 : static_cast<int>(n);
}

// Copies entry `index` into a buffer of DIALOG_TEXT_BUFFER_SIZE bytes,
// cutting a longer entry; the combo box itself writes the whole entry, so a
// long one goes through a buffer of its own size first.
void copyPopupEntry(HWND combo, int index, char* text) {
    // Clearing the text first means that both early returns below leave a valid empty string.
    text[0] = '\0';
    const LRESULT length = sendToItem(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length == CB_ERR || length <= 0) return;
    // CB_GETLBTEXTLEN leaves out the terminating NUL, which CB_GETLBTEXT does write, hence the
    // extra byte.
    std::string entry(static_cast<size_t>(length) + 1, '\0');
    const LRESULT got = sendToItem(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(entry.data()));
    if (got == CB_ERR || got <= 0) return;
    // Takes the smaller of the length reported now and the length announced before. For "abc" the
    // string has 4 bytes and got is 3, so n is 3. The next step then cuts n to leave room for the
    // NUL in the caller's buffer.
    size_t n =
        static_cast<size_t>(got) < entry.size() - 1 ? static_cast<size_t>(got) : entry.size() - 1;
    if (n > DIALOG_TEXT_BUFFER_SIZE - 1) n = DIALOG_TEXT_BUFFER_SIZE - 1;
    std::memcpy(text, entry.data(), n);
    text[n] = '\0';
}

// Fills a temporary text handle from one of Vorn's list services and
// inserts its names into the pop-up.
using ListService = int (*)(TextHandle, const char*, const char*, const char*);

// Returns the service's own error code, or VORN_ERR_NOMEM when no handle could be made. On an
// error the pop-up keeps its entries as they were. The text is measured by the handle's size, not
// by a terminating NUL.
int fillPopupFromService(ListService service, void* dialog, int item, const char* match,
                         const char* options, int position) {
    TextHandle list = NewHandle(0);
    if (!list) return VORN_ERR_NOMEM;
    const int err = service(list, match, ";", options);
    if (err == 0) {
        // Nothing below allocates Vorn memory, so the text stays in place.
        InsertPopupItems(dialog, item, *list, GetHandleSize(list), position);
    }
    // Reached after success and failure alike, since the handle belongs to this function and the
    // combo box holds its own copies of the names.
    DisposeHandle(list);
    return err;
}

}  // namespace

// ---------------------------------------------------------------------------
// Alerts
// ---------------------------------------------------------------------------

int ZULOKAlert(const char* title, const char* message) {
    ZUL_MAIN_THREAD_ONLY("ZULOKAlert", 0);
    return messageBox(title, message, MB_OK);
}

int ZULOKCancelAlert(const char* title, const char* message) {
    ZUL_MAIN_THREAD_ONLY("ZULOKCancelAlert", -1);
    // Anything but OK gives -1, which covers Cancel, closing the box and a box that failed to
    // open.
    return messageBox(title, message, MB_OKCANCEL) == IDOK ? 1 : -1;
}

int ZULYesNoAlert(const char* title, const char* message) {
    ZUL_MAIN_THREAD_ONLY("ZULYesNoAlert", 2);
    // A box that could not be shown returns 0 and so counts as No.
    return messageBox(title, message, MB_YESNO) == IDYES ? 1 : 2;
}

int ZULYesNoCancelAlert(const char* title, const char* message) {
    ZUL_MAIN_THREAD_ONLY("ZULYesNoCancelAlert", -1);
    switch (messageBox(title, message, MB_YESNOCANCEL)) {
        case IDYES: return 1;
        case IDNO: return 2;
        // Takes in both IDCANCEL and the 0 of a box that could not be shown.
        default: return -1;
    }
}

int SetDialogBalloonHelpID(int32_t /*id*/) {
    ZUL_MAIN_THREAD_ONLY("SetDialogBalloonHelpID", 0);
    return 0;
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

void GetItemRect(void* dialog, int item, Rect* rect) {
    // Starts as zeros, so a missing item yields an empty rectangle at the origin.
    RECT r{};
    if (HWND control = itemWindow(dialog, item)) {
        if (GetWindowRect(control, &r)) {
            // GetWindowRect answers in screen coordinates; this turns them into the dialog's
            // client coordinates. The RECT is passed as two points, its top left and bottom right
            // corners.
            MapWindowPoints(nullptr, asWindow(dialog), reinterpret_cast<POINT*>(&r), 2);
        } else {
            r = RECT{};
        }
    }
    RectFromWinRECT(&r, rect);
}

void SetItemEnabled(void* dialog, int item, int enable) {
    if (enable)
        EnableDlgItem(dialog, item);
    else
        DisableDlgItem(dialog, item);
}

void EnableDlgItem(void* dialog, int item) {
    if (HWND control = itemWindow(dialog, item)) EnableWindow(control, TRUE);
}

void DisableDlgItem(void* dialog, int item) {
    if (HWND control = itemWindow(dialog, item)) EnableWindow(control, FALSE);
}

// Clears the other buttons before checking the chosen one. With first 10, last 12 and chosen 11,
// items 10 and 12 are cleared and then 11 is set. IDs without a control are skipped, and a chosen
// item outside the range is still checked.
void SelectRadioInRange(void* dialog, int first, int last, int chosen) {
    for (int id = first; id <= last; ++id) {
        if (id == chosen) continue;
        if (HWND control = itemWindow(dialog, id)) sendToItem(control, BM_SETCHECK, BST_UNCHECKED);
    }
    if (HWND control = itemWindow(dialog, chosen)) sendToItem(control, BM_SETCHECK, BST_CHECKED);
}

int IsButtonSet(void* dialog, int item) {
    HWND control = itemWindow(dialog, item);
    if (!control) return 0;
    // The indeterminate state of a three-state box counts as not set.
    return sendToItem(control, BM_GETCHECK) == BST_CHECKED ? 1 : 0;
}

int IsCheckBoxSet(void* dialog, int item) {
    return IsButtonSet(dialog, item);
}

// Returns the state it was given, without reading it back from the control, or 0 when there is no
// such item.
int SetItemCheck(void* dialog, int item, int state) {
    HWND control = itemWindow(dialog, item);
    if (!control) return 0;
    sendToItem(control, BM_SETCHECK, static_cast<WPARAM>(state));
    return state;
}

int FlipItemCheck(void* dialog, int item) {
    if (!itemWindow(dialog, item)) return 0;
    // An indeterminate box becomes checked, because IsButtonSet reports it as 0. The result is the
    // new state.
    return SetItemCheck(dialog, item, IsButtonSet(dialog, item) ? BST_UNCHECKED : BST_CHECKED);
}

// The buffer must hold DIALOG_TEXT_BUFFER_SIZE bytes. Longer text is cut, and a result of 0 means
// either empty text or no such item.
int GetItemText(void* dialog, int item, char* text) {
    text[0] = '\0';
    HWND control = itemWindow(dialog, item);
    if (!control) return 0;
    // WM_GETTEXT writes at most the given count, the NUL included.
    const int n = GetWindowTextA(control, text, DIALOG_TEXT_BUFFER_SIZE);
    if (n <= 0) {
        text[0] = '\0';
        return 0;
    }
    text[DIALOG_TEXT_BUFFER_SIZE - 1] = '\0';
    return static_cast<int>(std::strlen(text));
}

// The control can notify the dialog during SetWindowTextA, as an edit box does with EN_CHANGE, and
// code run by that notice can see the flag at 1. Putting back the previous value, rather than 0,
// keeps the flag raised for an outer call when calls nest. The result is that previous value, not
// a success code.
int SetItemText(void* dialog, int item, const char* text) {
    const int previous = settingItemText;
    settingItemText = 1;
    if (HWND control = itemWindow(dialog, item)) SetWindowTextA(control, text ? text : "");
    settingItemText = previous;
    return previous;
}

int PutItemText(void* dialog, int item, const char* text) {
    return SetItemText(dialog, item, text);
}

int GetItemLong(void* dialog, int item, int32_t* value) {
    int number = 0;
    // "%d" stops at a decimal point, so "3.7" gives 3 with result 0. The caller's value is written
    // in either case and is 0 after a failure.
    const int result = readItemNumber(dialog, item, "%d", &number);
    *value = number;
    return result;
}

void SetItemLong(void* dialog, int item, int32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    SetItemText(dialog, item, text);
}

int GetItemInt64(void* dialog, int item, int64_t* value) {
    long long number = 0;
    const int result = readItemNumber(dialog, item, "%lld", &number);
    *value = number;
    return result;
}

void SetItemInt64(void* dialog, int item, int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters and the NUL.
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    SetItemText(dialog, item, text);
}

int GetItemDouble(void* dialog, int item, double* value) {
    return readItemNumber(dialog, item, "%lf", value);
}

void SetItemDouble(void* dialog, int item, const double* value) {
    char text[64];
    // "%g" keeps six significant digits, so 0.1234567 is shown as 0.123457 and GetItemDouble reads
    // back the rounded number.
    std::snprintf(text, sizeof text, "%g", *value);
    SetItemText(dialog, item, text);
}

void SelectItemText(void* dialog, int item) {
    // Item 0 stands for no item, and the focus then stays where it is.
    if (item == 0) return;
    HWND control = itemWindow(dialog, item);
    if (!control) return;
    // Selects from the first character to the text's end, so that typing replaces the whole text
    // once the control has the focus.
    sendToItem(control, EM_SETSEL, 0, GetWindowTextLengthA(control));
    SetFocus(control);
}

void* DialogAsWindow(void* dialog) {
    // The dialog pointer is already the window handle, as asWindow relies on too.
    return dialog;
}

// ---------------------------------------------------------------------------
// Pop-up menus
// ---------------------------------------------------------------------------

int IsPopupMenuItem(void* dialog, int item) {
    HWND control = itemWindow(dialog, item);
    if (!control) return 0;
    // Large enough that a longer class name is never cut to "ComboBox".
    char className[64] = "";
    if (!GetClassNameA(control, className, sizeof className)) return 0;
    if (lstrcmpiA(className, "COMBOBOX") != 0) return 0;
    const LONG_PTR style = GetWindowLongPtrA(control, GWL_STYLE);
    // The low two bits hold the combo box kind: 1 simple, 2 drop-down, 3 drop-down list.
    return (style & 3) != 0 ? 1 : 0;
}

void InitPopupFromList(void* dialog, int item, int32_t /*unused*/, const char* list,
                       int selection) {
    // The entries go in before the selection is made, since the selected number may refer to one
    // of them. Entries already present stay and come first in an unsorted box.
    AppendPopupItems(dialog, item, list);
    SelectPopupItem(dialog, item, selection);
}

void AppendPopupItems(void* dialog, int item, const char* list) {
    // A null list gets length 0 here and is then turned away by InsertPopupItems.
    InsertPopupItems(dialog, item, list, list ? static_cast<int32_t>(std::strlen(list)) : 0,
                     POPUP_APPEND_POSITION);
}

// Positions count from 0, and POPUP_APPEND_POSITION or more adds at the end. Names longer than
// kMaxListItem characters are cut.
void InsertPopupItems(void* dialog, int item, const char* list, int32_t length, int position) {
    HWND combo = itemWindow(dialog, item);
    if (!combo || !list) return;
    char entry[kMaxListItem + 1];
    int32_t at = 0;
    while (zul_lib::nextListItem(list, length, &at, entry)) {
        if (position < POPUP_APPEND_POSITION) {
            sendToItem(combo, CB_INSERTSTRING, static_cast<WPARAM>(position),
                       reinterpret_cast<LPARAM>(entry));
            // Moving on after an insertion keeps the list's order: two names inserted at 2 land at
            // 2 and 3. With a fixed position they would end up reversed.
            ++position;
        } else {
            sendToItem(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        }
    }
}

void SelectPopupItem(void* dialog, int item, int selection) {
    if (HWND combo = itemWindow(dialog, item))
        sendToItem(combo, CB_SETCURSEL, static_cast<WPARAM>(selection - 1));
}

// The selection counts from 1, and 0 reports that the item does not exist. The text may be null;
// otherwise it needs DIALOG_TEXT_BUFFER_SIZE bytes.
void GetPopupSelection(void* dialog, int item, int* selection, char* text) {
    if (text) text[0] = '\0';
    HWND combo = itemWindow(dialog, item);
    if (!combo) {
        *selection = 0;
        return;
    }
    const LRESULT index = sendToItem(combo, CB_GETCURSEL);
    // With nothing chosen the answer is 1 with empty text, so the number alone does not tell this
    // from a chosen first entry.
    if (index == CB_ERR || index < 0) {
        *selection = 1;
        return;
    }
    *selection = static_cast<int>(index) + 1;
    if (text) copyPopupEntry(combo, static_cast<int>(index), text);
}

int SelectPopupByText(void* dialog, int item, const char* text) {
    HWND combo = itemWindow(dialog, item);
    if (!combo || !text) return 0;
    // Starting at -1 searches from the first entry. The whole entry must match, but letter case
    // does not matter.
    const LRESULT index = sendToItem(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text));
    // Without a match the current choice is left alone and 0 is returned; otherwise the result
    // counts from 1.
    if (index == CB_ERR || index < 0) return 0;
    sendToItem(combo, CB_SETCURSEL, static_cast<WPARAM>(index));
    return static_cast<int>(index) + 1;
}

int FillPopupWithWaves(void* dialog, int item, const char* match, const char* options,
                       int position) {
    return fillPopupFromService(WaveList, dialog, item, match, options, position);
}

int FillPopupWithPaths(void* dialog, int item, const char* match, const char* options,
                       int position) {
    return fillPopupFromService(PathList, dialog, item, match, options, position);
}

int FillPopupWithWindows(void* dialog, int item, const char* match, const char* options,
                         int position) {
    return fillPopupFromService(WinList, dialog, item, match, options, position);
}

void TrimPopupItems(void* dialog, int item, int keep) {
    HWND combo = itemWindow(dialog, item);
    if (!combo) return;
    const int count = popupCount(combo);
    if (count < 0) return;
    // Deletes from the end, so the indexes still to be visited do not shift. With 5 entries and
    // keep 2, it removes 4, 3 and 2. A keep of 0 or less empties the box.
    for (int index = count - 1; index >= keep && index >= 0; --index)
        sendToItem(combo, CB_DELETESTRING, static_cast<WPARAM>(index));
}
