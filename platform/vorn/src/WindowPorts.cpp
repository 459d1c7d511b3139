// The host's side of plug-in windows as drawing ports: the window pointer
// that stands for an MDI child of the client, and the update bracket that a
// module runs when Vorn asks its window to update.
#include "vorn/Host.h"

#include "Export.h"
#include "Ports.h"

#include <windows.h>

#include <map>
#include <memory>

namespace vorn {
namespace {

// A window pointer: the host's record of one of its MDI children.
struct WindowPort {
    HWND window;
};

struct PortState {
    std::map<HWND, std::unique_ptr<WindowPort>> ports;
    int updates = 0;
};

PortState& state() {
    static auto* s = new PortState;
    return *s;
}

// Ports of windows that are gone are dropped, so that a new window that
// reuses a handle gets a new port.
void dropDeadPorts(PortState& s) {
    for (auto it = s.ports.begin(); it != s.ports.end();)
        it = IsWindow(it->first) ? std::next(it) : s.ports.erase(it);
}

}  // namespace

int updateBracketsRun() {
    return state().updates;
}

void* windowOfPort(void* port) {
    if (!port) return nullptr;
    for (const auto& [window, record] : state().ports)
        if (record.get() == port) return IsWindow(window) ? window : nullptr;
    HWND w = static_cast<HWND>(port);
    return IsWindow(w) ? w : nullptr;
}

void resetWindowPorts() {
    PortState& s = state();
    dropDeadPorts(s);
    s.updates = 0;
}

}  // namespace vorn

// The window pointer of an MDI child of the host's client window; null for
// any other window.
VORN_EXPORT void* ZUL_CDECL GetWindowPtrFromHWND(void* window) {
    HWND w = static_cast<HWND>(window);
    if (!w || !IsWindow(w) || GetParent(w) != static_cast<HWND>(vorn::clientWindow()))
        return nullptr;
    vorn::PortState& s = vorn::state();
    vorn::dropDeadPorts(s);
    std::unique_ptr<vorn::WindowPort>& port = s.ports[w];
    if (!port) port = std::make_unique<vorn::WindowPort>(vorn::WindowPort{w});
    return port.get();
}

// The update bracket: what is drawn between the two counts as drawn, so
// the window's update region is empty afterwards.
VORN_EXPORT void ZUL_CDECL BeginUpdate(void* window) {
    if (window && IsWindow(static_cast<HWND>(window))) ++vorn::state().updates;
}

VORN_EXPORT void ZUL_CDECL EndUpdate(void* window) {
    HWND w = static_cast<HWND>(window);
    if (w && IsWindow(w)) ValidateRect(w, nullptr);
}
