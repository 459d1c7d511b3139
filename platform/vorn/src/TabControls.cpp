// The routines that Vorn exports for the plug-ins' dialogs: centring a
// dialog, and the tab controls of tabbed dialogs with their panes.
#include "Export.h"

#include <hostsupport/ZULTypes.h>

#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

namespace {

// Marks a tab control that the host has taken over.
constexpr char kHostTabProperty[] = "VornTabControl";

HWND asWindow(void* w) {
    return static_cast<HWND>(w);
}

// The text of a tab, cut to the buffer.
void tabText(HWND tabControl, int tab, char* text, int size) {
    text[0] = '\0';
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = size;
    SendMessageA(tabControl, TCM_GETITEMA, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

VORN_EXPORT void ZUL_CDECL CenterHWND(void* window) {
    const HWND w = asWindow(window);
    if (!IsWindow(w)) return;
    RECT area;
    HWND over = GetWindow(w, GW_OWNER);
    if (!over || !IsWindowVisible(over) || IsIconic(over)) over = nullptr;
    if (over)
        GetWindowRect(over, &area);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    RECT r;
    GetWindowRect(w, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    int x = area.left + (area.right - area.left - width) / 2;
    int y = area.top + (area.bottom - area.top - height) / 2;
    // Never off the top left of the screen: the caption stays reachable.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

VORN_EXPORT int32_t ZUL_CDECL SubclassTabControl(void* tabControl) {
    const HWND tab = asWindow(tabControl);
    if (!IsWindow(tab)) return 1;
    SetPropA(tab, kHostTabProperty, reinterpret_cast<HANDLE>(1));
    return 0;
}

VORN_EXPORT int32_t ZUL_CDECL SetTabControlLabel(void* tabControl, int32_t tab,
                                                 const char* label) {
    const HWND w = asWindow(tabControl);
    if (!IsWindow(w) || !label) return 1;
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(label);
    return SendMessageA(w, TCM_SETITEMA, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item))
               ? 0
               : 1;
}

// The label's width in pixels in the control's font.
VORN_EXPORT int32_t ZUL_CDECL TabControlLabelSize(void* tabControl, int32_t tab, int32_t) {
    const HWND w = asWindow(tabControl);
    if (!IsWindow(w)) return 0;
    char text[256];
    tabText(w, tab, text, sizeof text);
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(w, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return size.cx;
}

VORN_EXPORT int32_t ZUL_CDECL SetTabAllEnabled(void* tabControl) {
    const HWND w = asWindow(tabControl);
    if (!IsWindow(w)) return 1;
    InvalidateRect(w, nullptr, TRUE);
    return 0;
}

// Draws an owner-drawn tab: its label centred on the dialog's face colour.
VORN_EXPORT intptr_t ZUL_CDECL MeasureOrDrawTabControl(void*, uint32_t message, uintptr_t,
                                                        intptr_t lParam) {
    if (message != WM_DRAWITEM || !lParam) return 0;
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item->CtlType != ODT_TAB) return 0;
    char text[256];
    tabText(item->hwndItem, static_cast<int>(item->itemID), text, sizeof text);
    RECT r = item->rcItem;
    FillRect(item->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(item->hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return 1;
}

// A pane continues the body of its dialog's tab control: the theme's tab
// body where a theme draws the tab control, else the dialog's face colour;
// its static texts lie on it without a background of their own.
VORN_EXPORT intptr_t ZUL_CDECL TabPaneProcHelper(void* window, uint32_t message, uintptr_t wParam,
                                                  intptr_t) {
    const HWND pane = asWindow(window);
    const auto dc = reinterpret_cast<HDC>(wParam);
    switch (message) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(pane, &r);
            const HWND tab = FindWindowExA(GetParent(pane), nullptr, WC_TABCONTROLA, nullptr);
            if (HTHEME theme = tab ? OpenThemeData(tab, L"TAB") : nullptr) {
                RECT body;
                GetClientRect(tab, &body);
                MapWindowPoints(tab, pane, reinterpret_cast<POINT*>(&body), 2);
                DrawThemeBackground(theme, dc, TABP_BODY, 0, &body, &r);
                CloseThemeData(theme);
            } else {
                FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            }
            return 1;
        }
        case WM_CTLCOLORSTATIC:
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<intptr_t>(GetStockObject(NULL_BRUSH));
        default:
            return 0;
    }
}
