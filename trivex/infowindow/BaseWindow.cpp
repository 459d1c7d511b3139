/*
 * Keeps an object's pointer in its window's extra memory and creates, sizes and destroys the MDI
 * children that carry it. A class is registered first, then a hidden child is made from it, and
 * its owner binds an object by writing the object word and the marker word. The geometry functions
 * work from the client area and add the frame that the window's current styles give it.
 */
#include "BaseWindow.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

namespace trivex {
namespace {

constexpr int kOffFrameX = 10050;
constexpr int kOffFrameY = 50;
constexpr int kOffFrameWidth = 300;
constexpr int kOffFrameHeight = 500;

// Scales a 32-bit offset to the build's pointer size: word 4 stays 4 with 4-byte words and becomes
// 8 with 8-byte words.
int slot(int word) {
    return word * static_cast<int>(sizeof(LONG_PTR)) / 4;
}

}  // namespace

LONG_PTR windowWord(void* window, int word) {
    return GetWindowLongPtrA(static_cast<HWND>(window), slot(word));
}

void setWindowWord(void* window, int word, LONG_PTR value) {
    SetWindowLongPtrA(static_cast<HWND>(window), slot(word), value);
}

void* boundObject(void* window, int objectWord) {
    // The marker is tested before the object word is read. Windows zeroes the extra bytes, so a
    // window still being created yields null.
    if (!window || windowWord(window, kMarkerWord) != kBoundMarker) return nullptr;
    return reinterpret_cast<void*>(windowWord(window, objectWord));
}

bool registerPluginClass(const char* name, WNDPROC procedure, HBRUSH background, uint16_t* atom) {
    HINSTANCE module = static_cast<HINSTANCE>(GetThisZULModule());
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // For a class already registered, *atom is left as it was, so success does not imply that an
    // atom was written.
    if (GetClassInfoExA(module, name, &existing)) return true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.cbWndExtra = kWindowExtraBytes;
    wc.hInstance = module;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    *atom = RegisterClassExA(&wc);
    return *atom != 0;
}

HWND createOffFrameChild(DWORD extendedStyle, const char* className, const char* title, DWORD style,
                         HMENU id) {
    HWND w =
        CreateWindowExA(extendedStyle, className, title, style, kOffFrameX, kOffFrameY,
                        kOffFrameWidth, kOffFrameHeight, static_cast<HWND>(GetHostClientWindow()),
                        id, static_cast<HINSTANCE>(GetThisZULModule()), nullptr);
    if (!w) return nullptr;
    ShowWindow(w, SW_HIDE);
    MoveWindow(w, kOffFrameX, kOffFrameY, kOffFrameWidth, kOffFrameHeight, FALSE);
    return w;
}

void moveClientTo(void* window, int32_t x, int32_t y) {
    HWND w = static_cast<HWND>(window);
    RECT client;
    if (!w || !GetClientRect(w, &client)) return;
    // The window goes to (x, y) at the size that keeps its client area.
    RECT frame = client;
    // With a frame of 8 at the sides and bottom and 31 on top, a 300 by 200 client becomes -8,
    // -31, 308, 208, hence a window of 316 by 239.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(w, GWL_EXSTYLE)));
    MoveWindow(w, x, y, frame.right - frame.left, frame.bottom - frame.top, TRUE);
}

void setClientSize(void* window, int32_t width, int32_t height) {
    HWND w = static_cast<HWND>(window);
    RECT r;
    if (!w || !GetClientRect(w, &r)) return;
    // The client rectangle in the parent's coordinates.
    MapWindowPoints(w, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
    // Only the right and bottom edges change, so the client's top left corner stays where it is in
    // the parent.
    if (width > 0) r.right = r.left + width;
    if (height > 0) r.bottom = r.top + height;
    // The frame of the window's own styles: a tool window's caption is
    // lower than an ordinary one's.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(w, GWL_EXSTYLE)));
    MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void destroyChildWindow(void* window) {
    // The report goes out while the handle is still valid; the send below returns only after the
    // message has been handled.
    ReportWindowStatus(window, WINDOW_ABOUT_TO_BE_DESTROYED, nullptr);
    if (window)
        SendMessageA(static_cast<HWND>(GetHostClientWindow()), WM_MDIDESTROY,
                     reinterpret_cast<WPARAM>(window), 0);
}

baseWindow::~baseWindow() {
    destroyChildWindow(hwnd);
    hwnd = nullptr;
}

}  // namespace trivex
