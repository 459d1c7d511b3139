// The Windows glue: a port for a window (at most one per window), sizing a
// window by its client area, and Windows messages as events.
#include "Internal.h"

#include <windows.h>

#include <mutex>
#include <unordered_map>

namespace {

struct WindowPorts {
    std::mutex lock;
    std::unordered_map<HWND, OpaqueGrafPort*> byWindow;
};

WindowPorts& windowPorts() {
    static WindowPorts* w = new WindowPorts;  // lives until the process ends
    return *w;
}

OpaqueGrafPort* liveWindowPort(CGrafPtr port) {
    OpaqueGrafPort* live = qtl::LivePort(port);
    return live && live->kind == OpaqueGrafPort::Kind::Window ? live : nullptr;
}

// Event kinds and modifier bits of an event record.
enum : uint16_t {
    kNullEvent = 0,
    kMouseDown = 1,
    kMouseUp = 2,
    kKeyDown = 3,
    kKeyUp = 4,
    kUpdateEvt = 6
};
enum : uint16_t {
    kButtonState = 0x80,
    kCmdKey = 0x100,
    kShiftKey = 0x200,
    kAlphaLock = 0x400,
    kOptionKey = 0x800,
    kControlKey = 0x1000
};

// The character of a key: the codes of the arrows and the keys that move
// through a document, else the key's own character (letters in lower case
// unless shifted or locked); 0 for keys with no character.
uint8_t keyCharacter(WPARAM key) {
    switch (key) {
        case VK_HOME: return 0x01;
        case VK_END: return 0x04;
        case VK_PRIOR: return 0x0B;
        case VK_NEXT: return 0x0C;
        case VK_LEFT: return 0x1C;
        case VK_RIGHT: return 0x1D;
        case VK_UP: return 0x1E;
        case VK_DOWN: return 0x1F;
        case VK_DELETE: return 0x7F;
        default: break;
    }
    UINT c = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_CHAR) & 0x7FFF;
    if (c == 0 || c > 0xFF) return 0;
    bool upper = ((GetKeyState(VK_SHIFT) & 0x8000) != 0) != ((GetKeyState(VK_CAPITAL) & 1) != 0);
    if (c >= 'A' && c <= 'Z' && !upper) c += 'a' - 'A';
    return static_cast<uint8_t>(c);
}

uintptr_t scanCode(LPARAM lParam) {
    return (static_cast<uintptr_t>(lParam) >> 16) & 0xFF;
}

// The scan code (with 0x100) of the last key-down made into an event on
// this thread, so the WM_CHAR that follows it makes no second one.
thread_local uintptr_t lastKeyDown = 0;

uint16_t modifiers() {
    uint16_t m = 0;
    if (!(GetKeyState(VK_LBUTTON) & 0x8000)) m |= kButtonState;  // set while the button is up
    if (GetKeyState(VK_CONTROL) & 0x8000) m |= kCmdKey | kControlKey;
    if (GetKeyState(VK_SHIFT) & 0x8000) m |= kShiftKey;
    if (GetKeyState(VK_CAPITAL) & 1) m |= kAlphaLock;
    if (GetKeyState(VK_MENU) & 0x8000) m |= kOptionKey;
    return m;
}

}  // namespace

namespace qtl {

const void* NativeMessage(const EventRecord& event) {
    if (event.what == kKeyDown || event.what == kKeyUp) return nullptr;
    return reinterpret_cast<const void*>(event.message);
}

}  // namespace qtl

extern "C" {

GrafPtr CreatePortAssociation(void* hwnd, Ptr, int32_t) {
    HWND window = static_cast<HWND>(hwnd);
    if (window == nullptr || !IsWindow(window)) return nullptr;
    return qtl::Guarded<GrafPtr>(nullptr, [&]() -> GrafPtr {
        WindowPorts& w = windowPorts();
        std::lock_guard guard(w.lock);
        auto found = w.byWindow.find(window);
        if (found != w.byWindow.end()) return found->second;
        auto* port = new OpaqueGrafPort;
        port->kind = OpaqueGrafPort::Kind::Window;
        port->window = window;
        RECT client{};
        GetClientRect(window, &client);
        port->pixMap.bounds =
            Rect{0, 0, static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)};
        try {
            w.byWindow.emplace(window, port);
            qtl::AddLivePort(port);
        } catch (...) {
            w.byWindow.erase(window);
            delete port;
            return nullptr;
        }
        return port;
    });
}

void DestroyPortAssociation(CGrafPtr port) {
    OpaqueGrafPort* live = liveWindowPort(port);
    if (live == nullptr) return;
    {
        WindowPorts& w = windowPorts();
        std::lock_guard guard(w.lock);
        w.byWindow.erase(static_cast<HWND>(live->window));
    }
    qtl::RemoveLivePort(live);
    delete live;
}

GrafPtr GetNativeWindowPort(void* hwnd) {
    WindowPorts& w = windowPorts();
    std::lock_guard guard(w.lock);
    auto found = w.byWindow.find(static_cast<HWND>(hwnd));
    return found == w.byWindow.end() ? nullptr : found->second;
}

void* GetPortNativeWindow(GrafPtr port) {
    OpaqueGrafPort* live = liveWindowPort(port);
    return live ? live->window : nullptr;
}

void SizeWindow(WindowPtr window, int16_t width, int16_t height, Boolean update) {
    OpaqueGrafPort* live = liveWindowPort(window);
    if (live == nullptr || width < 0 || height < 0) return;
    HWND hwnd = static_cast<HWND>(live->window);
    if (!IsWindow(hwnd)) return;
    // The frame around a client area of that size, from the window's own
    // styles; child windows (MDI children too) have no menu bar.
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
    BOOL menu = !(style & WS_CHILD) && GetMenu(hwnd) != nullptr;
    RECT frame{0, 0, width, height};
    if (!AdjustWindowRectEx(&frame, static_cast<DWORD>(style), menu, static_cast<DWORD>(exStyle)))
        return;
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (!update) flags |= SWP_NOREDRAW;
    SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, flags);
    live->pixMap.bounds = Rect{0, 0, height, width};
}

int32_t WinEventToMacEvent(void* winMsg, EventRecord* event) {
    if (winMsg == nullptr || event == nullptr) return 0;
    const MSG* msg = static_cast<const MSG*>(winMsg);
    *event = EventRecord{};
    event->when = static_cast<uint32_t>(msg->time);
    event->message = reinterpret_cast<uintptr_t>(msg);
    event->modifiers = modifiers();
    event->what = kNullEvent;
    switch (msg->message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            bool down = msg->message != WM_LBUTTONUP && msg->message != WM_RBUTTONUP &&
                        msg->message != WM_MBUTTONUP;
            event->what = down ? kMouseDown : kMouseUp;
            event->where = Point{static_cast<int16_t>(HIWORD(msg->lParam)),
                                 static_cast<int16_t>(LOWORD(msg->lParam))};
            if (down)
                event->modifiers &= static_cast<uint16_t>(~kButtonState);
            else
                event->modifiers |= kButtonState;
            break;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP: {
            uint8_t c = keyCharacter(msg->wParam);
            if (c == 0) break;
            bool down = msg->message != WM_KEYUP;
            event->what = down ? kKeyDown : kKeyUp;
            event->message = c | (scanCode(msg->lParam) << 8);
            if (down) lastKeyDown = scanCode(msg->lParam) | 0x100;
            break;
        }
        case WM_CHAR:
            // A key press sends WM_KEYDOWN and then WM_CHAR: the key-down made
            // the event already. A character on its own makes one.
            if (lastKeyDown == (scanCode(msg->lParam) | 0x100)) {
                lastKeyDown = 0;
                break;
            }
            event->what = kKeyDown;
            event->message = (msg->wParam & 0xFF) | (scanCode(msg->lParam) << 8);
            break;
        case WM_PAINT: event->what = kUpdateEvt; break;
        default: break;
    }
    return event->what != kNullEvent ? 1 : 0;
}

}  // extern "C"
