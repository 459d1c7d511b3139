// Pop-up menus in module tests: the items of the menu that a window shows
// (TrackPopupMenu), read as the menu opens; the menu is then dismissed with
// Escape. A test chooses a command by sending the owner the WM_COMMAND the
// menu would have sent.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vorn::test {

struct menuItem {
    std::string text;  // "-" for a separator
    UINT id;
    bool grayed;
};

namespace detail {
inline std::vector<menuItem>* capturedItems = nullptr;
inline HHOOK menuHook = nullptr;

inline LRESULT CALLBACK watchMenus(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == WM_INITMENUPOPUP && capturedItems &&
        capturedItems->empty()) {
        HMENU menu = reinterpret_cast<HMENU>(message->wParam);
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            char text[128] = "";
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            // A submenu item keeps its item count in the high byte.
            const bool separator = !(state & MF_POPUP) && (state & MF_SEPARATOR);
            capturedItems->push_back(
                {separator ? "-" : text, GetMenuItemID(menu, i), (state & MF_GRAYED) != 0});
        }
        PostMessageA(message->hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    }
    return CallNextHookEx(menuHook, code, wParam, lParam);
}
}  // namespace detail

// The items of the pop-up menu that open() makes the thread show, read as
// it opens; the menu is then dismissed with Escape.
template <class Open>
std::vector<menuItem> menuOpenedBy(Open open) {
    std::vector<menuItem> items;
    detail::capturedItems = &items;
    detail::menuHook =
        SetWindowsHookExA(WH_CALLWNDPROC, detail::watchMenus, nullptr, GetCurrentThreadId());
    EXPECT_TRUE(detail::menuHook);
    open();
    UnhookWindowsHookEx(detail::menuHook);
    detail::capturedItems = nullptr;
    return items;
}

}  // namespace vorn::test
