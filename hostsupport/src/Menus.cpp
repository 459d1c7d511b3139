// Menus and windows: Vorn's menu routines and menu callbacks, menus filled
// from lists, window placement and measurement in Vorn's MDI frame.
#include "hostsupport/ZULHost.h"

#include "HostAnswer.h"
#include "ListItems.h"

#include <windows.h>

#include <cstring>

namespace {

using zul_lib::nextListItem;
using zul_lib::result;

HWND asWindow(void* window) {
    return static_cast<HWND>(window);
}

// A list service (WaveList, PathList or WinList) into a temporary handle,
// then into the menu.
using ListService = int (*)(TextHandle, const char*, const char*, const char*);

// The handle starts empty and belongs to this function, which frees it once the menu is filled.
// The list's address and size are read only after the service has run, since the service sets
// both. The return value is the service's own error; a service that leaves the list empty adds no
// items.
int fillMenuFromService(ListService service, void* menu, const char* match, const char* options,
                        int32_t afterItem) {
    TextHandle list = NewHandle(0);
    if (!list) return VORN_ERR_NOMEM;
    const int err = service(list, match, ";", options);
    FillMenuFromList(menu, *list, GetHandleSize(list), afterItem);
    DisposeHandle(list);
    return err;
}

// Returns 0 when the dialog has no such item and 1 otherwise. The result of ShowWindow is not
// passed on, because it tells whether the control was visible before, not whether the call worked.
int showItem(void* dialog, int item, int command) {
    HWND control = GetDlgItem(asWindow(dialog), item);
    if (!control) return 0;
    ShowWindow(control, command);
    return 1;
}

}  // namespace

intptr_t ForwardWinMessageToHost(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                 int32_t flag) {
    return HandleZULWinMessage(GetThisZULModule(), window, message, wParam, lParam, flag);
}

void BreakWithMessage(const char*) {
    // Only a debugger may stop here. Without one, DebugBreak would raise an
    // exception that nobody handles and end Vorn with the plug-in in it, so
    // the break is skipped and the plug-in goes on.
    if (IsDebuggerPresent()) DebugBreak();
}

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

void* LoadZULMenu(int16_t resourceId) {
    // The resource is looked up in the plug-in's own module, so resourceId must be that of a menu
    // built into the plug-in.
    return QVGetMenuFromModule(GetThisZULModule(), resourceId);
}

void* GetInstalledMenuHandle(int32_t resourceId) {
    return reinterpret_cast<void*>(HostCall1(CB_INSTALLED_MENU_HANDLE, ToItem(resourceId)));
}

int32_t MenuIDToResourceID(int32_t menuId) {
    return static_cast<int32_t>(HostCall1(CB_MENU_ID_TO_RESOURCE_ID, ToItem(menuId)));
}

int SetHostMenuItemState(int32_t messageCode, int32_t enable, const char* text, int32_t option) {
    return result(HostCall4(CB_SET_HOST_MENU_ITEM_STATE, ToItem(messageCode), ToItem(enable),
                            ToItem(text), ToItem(option)));
}

int CallbackWrapper61(ZULItem a) {
    return result(HostCall1(61, a));
}

int CallbackWrapper63(ZULItem a, ZULItem b) {
    return result(HostCall2(63, a, b));
}

int CallbackWrapper64(ZULItem a, ZULItem b) {
    return result(HostCall2(64, a, b));
}

// Raising the insertion point after each item keeps the order of the list: "A;B" after item 2
// makes A item 3 and B item 4. An empty entry, as in "A;;B", is inserted as an empty text, while a
// closing ";" adds nothing. The text goes to insertmenuitem directly, so characters that Vorn
// reads as instructions take effect here, unlike in FillMenuFromList. An error ends the loop, and
// the items already inserted stay.
int InsertMenuItemsFromList(void* menu, const char* list, int32_t length, int32_t afterItem) {
    char text[MENU_ITEM_TEXT_MAX + 1];
    int32_t position = 0;
    int32_t after = afterItem;
    while (nextListItem(list, length, &position, text)) {
        const int err = insertmenuitem(menu, after, text);
        if (err) return err;
        ++after;
    }
    return 0;
}

int FillMenuFromList(void* menu, const char* list, int32_t length, int32_t afterItem) {
    int32_t after = afterItem;
    // An afterItem of MENU_APPEND_ITEM or more means the end of the menu. It is replaced by the
    // real item count, because setmenuitemtext below has to be given the actual number of the new
    // item.
    if (afterItem + 1 > MENU_APPEND_ITEM) after = CountMItems(menu);
    char text[MENU_ITEM_TEXT_MAX + 1];
    int32_t position = 0;
    while (nextListItem(list, length, &position, text)) {
        // A placeholder first: Vorn reads characters of an inserted item's
        // text as instructions, but takes a text it sets as it is.
        int err = insertmenuitem(menu, after, "x");
        if (err) return err;
        // The placeholder now stands one place after the old insertion point, so the raised number
        // both names it for setmenuitemtext and is where the next item follows.
        ++after;
        err = setmenuitemtext(menu, after, text);
        if (err) return err;
    }
    return 0;
}

int FillMenuWithWaves(void* menu, const char* match, const char* options, int32_t afterItem) {
    return fillMenuFromService(WaveList, menu, match, options, afterItem);
}

int FillMenuWithPaths(void* menu, const char* match, const char* options, int32_t afterItem) {
    return fillMenuFromService(PathList, menu, match, options, afterItem);
}

int FillMenuWithWindows(void* menu, const char* match, const char* options, int32_t afterItem) {
    return fillMenuFromService(WinList, menu, match, options, afterItem);
}

void TrimMenuAfterItem(void* menu, int32_t item) {
    const int32_t count = CountMItems(menu);
    // The items behind a deleted one move up, so the same number is deleted each time. With 5
    // items and item 2, item 3 is deleted three times and items 1 and 2 remain. Item 0 empties the
    // menu, and an item at or past the count deletes nothing.
    for (int32_t i = item; i < count; ++i) DeleteMenuItem(menu, item + 1);
}

// ---------------------------------------------------------------------------
// Windows and rectangles
// ---------------------------------------------------------------------------

void PlaceWindowInClient(void* window, void* reference) {
    // Without a reference window, the position is taken from the host's client window.
    HWND ref = asWindow(reference ? reference : GetHostClientWindow());
    const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    RECT refRect{};
    GetWindowRect(ref, &refRect);

    WINDOWPLACEMENT placement{};
    // Windows requires the length to be set before the call, or GetWindowPlacement fails.
    placement.length = sizeof placement;
    if (!GetWindowPlacement(asWindow(window), &placement)) return;
    // The restored rectangle gives the size, so a minimized or maximized window is placed by its
    // normal size, not by the one it has now.
    const RECT& restored = placement.rcNormalPosition;
    const LONG width = restored.right - restored.left;
    const LONG height = restored.bottom - restored.top;

    RECT r;
    r.top = refRect.top + 20;
    // Centred across the reference, 20 pixels below its top. A reference from 100 to 900 and a
    // width of 300 give a left edge of 500 - 150 = 350.
    r.left = (refRect.left + refRect.right) / 2 - width / 2;
    if (r.left < 0) r.left = 0;
    r.right = r.left + width;
    r.bottom = r.top + height;
    // Past the right or bottom edge the window is moved back, not shrunk. These tests come after
    // the one for the left edge, so they have the last word on the position.
    if (r.right > screenWidth) {
        r.right = screenWidth;
        r.left = r.right - width;
    }
    if (r.bottom > screenHeight) {
        r.bottom = screenHeight;
        r.top = r.bottom - height;
    }
    // Only the restored rectangle and the flags change; the show command goes back as it was read.
    placement.rcNormalPosition = r;
    placement.flags = 0;
    SetWindowPlacement(asWindow(window), &placement);
}

int IsItemHitNotification(void* dialog, int item, int notificationCode) {
    // The control's class has to be known first, because notification codes overlap between
    // classes: 1 is CBN_SELCHANGE from a combo box but BN_PAINT from a button.
    HWND control = GetDlgItem(asWindow(dialog), item);
    if (!control) return 0;
    char className[32];
    if (GetClassNameA(control, className, sizeof className) == 0) return 0;
    if (CompareTextNoCase(className, "BUTTON") == 0 ||
        CompareTextNoCase(className, "RADIOBUTTON") == 0 ||
        CompareTextNoCase(className, "CHECKBOX") == 0)
        return notificationCode == BN_CLICKED;
    // Windows sends EN_CHANGE also when a program sets the text, so the notification counts only
    // while settingItemText is not set.
    if (CompareTextNoCase(className, "EDIT") == 0)
        return notificationCode == EN_CHANGE && !settingItemText;
    if (CompareTextNoCase(className, "COMBOBOX") == 0) {
        // While the list is open, moving through it changes the selection without being a choice
        // yet, so the closing counts instead. With the list closed, as when the arrow keys are
        // used, each change of selection counts at once.
        if (notificationCode == CBN_CLOSEUP) return 1;
        return notificationCode == CBN_SELCHANGE &&
               !SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0);
    }
    return 0;
}

int HideItemWindow(void* dialog, int item) {
    return showItem(dialog, item, SW_HIDE);
}

int ShowItemWindow(void* dialog, int item) {
    return showItem(dialog, item, SW_SHOW);
}

void ConcealWindow(void* window) {
    ShowWindow(asWindow(window), SW_HIDE);
}

void RevealWindow(void* window) {
    ShowWindow(asWindow(window), SW_SHOW);
}

void RectFromWinRECT(const RECT* winRect, Rect* rect) {
    // The casts keep 16 bits, so only coordinates from -32768 to 32767 come through unchanged.
    rect->left = static_cast<int16_t>(winRect->left);
    rect->top = static_cast<int16_t>(winRect->top);
    rect->right = static_cast<int16_t>(winRect->right);
    rect->bottom = static_cast<int16_t>(winRect->bottom);
}

void WinRECTFromRect(const Rect* rect, RECT* winRect) {
    winRect->left = rect->left;
    winRect->top = rect->top;
    winRect->right = rect->right;
    winRect->bottom = rect->bottom;
}

void ScaleRectPointsPixels(int direction, FloatRect* rect) {
    // Any other direction leaves the rectangle as it is.
    if (direction != SCALE_PIXELS_TO_POINTS && direction != SCALE_POINTS_TO_PIXELS) return;
    HDC screen = GetDC(nullptr);
    const double dx = GetDeviceCaps(screen, LOGPIXELSX);
    const double dy = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The offset is in points and applies to top and bottom only. It is added after scaling to
    // points and taken off before scaling to pixels, which makes the two directions inverse. At 96
    // pixels per inch, a left of 96 pixels is 72 points, and a top of 96 pixels is 72 points plus
    // the offset.
    const double offset = WINDOW_POINTS_TOP_OFFSET;
    if (direction == SCALE_PIXELS_TO_POINTS) {
        rect->left = rect->left / dx * 72;
        rect->right = rect->right / dx * 72;
        rect->top = rect->top / dy * 72 + offset;
        rect->bottom = rect->bottom / dy * 72 + offset;
    } else {
        rect->left = dx * (rect->left / 72);
        rect->right = dx * (rect->right / 72);
        rect->top = dy * ((rect->top - offset) / 72);
        rect->bottom = dy * ((rect->bottom - offset) / 72);
    }
}

void GetWindowPosAndState(void* window, FloatRect* rect, int32_t* state) {
    HWND w = asWindow(window);
    *state = (IsWindowVisible(w) ? WINDOW_STATE_VISIBLE : 0) |
             (IsIconic(w) ? WINDOW_STATE_MINIMIZED : 0);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // The state is already stored here, but rect stays untouched when the placement cannot be
    // read.
    if (!GetWindowPlacement(w, &placement)) return;
    const RECT& r = placement.rcNormalPosition;
    const int frameWidth = GetSystemMetrics(SM_CXFRAME);
    const int frameHeight = GetSystemMetrics(SM_CYFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // The frame and caption are taken off the outer rectangle, leaving the content area. With a
    // frame of 4 and a caption of 23, an outer corner at 100, 100 becomes 104, 127, still in
    // pixels until the scaling below.
    rect->left = r.left + frameWidth;
    rect->top = r.top + frameHeight + caption;
    rect->right = r.right - frameWidth;
    rect->bottom = r.bottom - frameHeight;
    ScaleRectPointsPixels(SCALE_PIXELS_TO_POINTS, rect);
}

#if !ZUL_OLD_LEVEL
// Despite its name, unused is handed on to the host as the third argument.
int ReportWindowStatus(void* window, int32_t status, void* unused) {
    return result(HostCall3(CB_WINDOW_STATUS, ToItem(window), ToItem(status), ToItem(unused)));
}
#endif
