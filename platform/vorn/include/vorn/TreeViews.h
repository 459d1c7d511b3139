// A tree-view control read as a user sees it, for tests of the windows that
// show one: the item next to another in one of the control's directions
// (TVGN_ROOT, TVGN_NEXT, TVGN_CHILD, TVGN_NEXTVISIBLE, ...) and an item's
// text.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace vorn::test {

// The item in direction `how` from `item` (null with TVGN_ROOT); null when
// there is none.
inline HTREEITEM treeItem(HWND control, HTREEITEM item, UINT how) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(control, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

inline std::string treeItemText(HWND control, HTREEITEM item) {
    char text[256] = "";
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    SendMessageA(control, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return text;
}

}  // namespace vorn::test
