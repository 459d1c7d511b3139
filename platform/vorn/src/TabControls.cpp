// The routines that Vorn exports for the plug-ins' dialogs: centring a
// dialog, and the tab controls of tabbed dialogs with their panes.
#include "Export.h"
#include "vorn/Host.h"

#include <hostsupport/ZULTypes.h>

#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

namespace {

// Marks a tab control that the host has taken over.
constexpr char kHostTabProperty[] = "VornTabControl";
// The disabled tabs of a taken-over control, one bit per tab (tabs 0..63
// on 64-bit builds, 0..31 on 32-bit ones; later tabs stay enabled).
constexpr char kDisabledTabsProperty[] = "VornDisabledTabs";
// The control's own window procedure, behind the host's.
constexpr char kTabProcedureProperty[] = "VornTabProcedure";
constexpr int kTabBits = static_cast<int>(sizeof(uintptr_t) * 8);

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
    SendMessageA(tabControl, TCM_GETITEMA, static_cast<WPARAM>(tab),
                 reinterpret_cast<LPARAM>(&item));
}

uintptr_t disabledTabs(HWND tabControl) {
    return reinterpret_cast<uintptr_t>(GetPropA(tabControl, kDisabledTabsProperty));
}

bool tabDisabled(HWND tabControl, int tab) {
    return tab >= 0 && tab < kTabBits && (disabledTabs(tabControl) >> tab) & 1;
}

// A click on a disabled tab selects nothing: the user hears a beep.
LRESULT CALLBACK hostTabProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto own = reinterpret_cast<WNDPROC>(GetPropA(w, kTabProcedureProperty));
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
        TCHITTESTINFO hit = {};
        hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const auto tab =
            static_cast<int>(SendMessageA(w, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (tabDisabled(w, tab)) {
            MessageBeep(0);
            return 0;
        }
    }
    if (message == WM_NCDESTROY) {
        RemovePropA(w, kDisabledTabsProperty);
        RemovePropA(w, kTabProcedureProperty);
        RemovePropA(w, kHostTabProperty);
        if (own) SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    }
    return own ? CallWindowProcA(own, w, message, wParam, lParam)
               : DefWindowProcA(w, message, wParam, lParam);
}

}  // namespace

namespace vorn {

bool tabEnabled(void* tabControl, int tab) {
    return !tabDisabled(asWindow(tabControl), tab);
}

}  // namespace vorn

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
    if (GetPropA(tab, kHostTabProperty)) return 0;
    SetPropA(tab, kHostTabProperty, reinterpret_cast<HANDLE>(1));
    const LONG_PTR own =
        SetWindowLongPtrA(tab, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostTabProc));
    SetPropA(tab, kTabProcedureProperty, reinterpret_cast<HANDLE>(own));
    return 0;
}

VORN_EXPORT int32_t ZUL_CDECL SetTabControlLabel(void* tabControl, int32_t tab, const char* label) {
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
    RemovePropA(w, kDisabledTabsProperty);
    InvalidateRect(w, nullptr, TRUE);
    return 0;
}

// Enables (non-zero) or disables one tab; the control shows it at the next
// InvalTabControlIndicators. 1 for a missing control or a tab out of range.
VORN_EXPORT int32_t ZUL_CDECL SetTabEnabled(void* tabControl, int32_t tab, int32_t enabled) {
    const HWND w = asWindow(tabControl);
    if (!IsWindow(w) || tab < 0 || tab >= kTabBits ||
        tab >= static_cast<int32_t>(SendMessageA(w, TCM_GETITEMCOUNT, 0, 0)))
        return 1;
    uintptr_t bits = disabledTabs(w);
    const uintptr_t bit = uintptr_t{1} << tab;
    bits = enabled ? bits & ~bit : bits | bit;
    if (bits)
        SetPropA(w, kDisabledTabsProperty, reinterpret_cast<HANDLE>(bits));
    else
        RemovePropA(w, kDisabledTabsProperty);
    return 0;
}

// Redraws the tabs so that they show their enabled state.
VORN_EXPORT int32_t ZUL_CDECL InvalTabControlIndicators(void* tabControl) {
    const HWND w = asWindow(tabControl);
    if (!IsWindow(w)) return 1;
    InvalidateRect(w, nullptr, TRUE);
    return 0;
}

// Draws an owner-drawn tab: its label centred on the dialog's face colour,
// greyed when the tab is disabled.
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
    const bool off = tabDisabled(item->hwndItem, static_cast<int>(item->itemID));
    SetTextColor(item->hDC, GetSysColor(off ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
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
        default: return 0;
    }
}
