// Callbacks of the menus and of the modules' windows: run-time menu IDs to
// resource IDs (62), Vorn's menu items for plug-in windows (69), installed
// menus (72), and what modules report of their windows (210).
#include "vorn/Host.h"
#include "vorn/Module.h"

#include "Frame.h"
#include "Services.h"

#include <algorithm>

namespace vorn {
namespace {

// One per reported window. The status is the last one reported, 1 to 4, since 5 removes the
// record.
struct WindowRecord {
    HWND window;
    ZulModule* module;
    int32_t status;
};

struct WindowTable {
    std::vector<WindowRecord> windows;
    // Null, or a window that also has a record in windows.
    HWND front = nullptr;
};

WindowTable& table() {
    static auto* t = new WindowTable;
    return *t;
}

// The result points into the vector, so it holds only until a record is added or erased.
WindowRecord* findWindow(HWND window) {
    for (WindowRecord& r : table().windows)
        if (r.window == window) return &r;
    return nullptr;
}

// Gives 0 when the run-time ID is not that of a menu installed for the calling module.
ZULResult menuIdToResourceId(CallbackCall& call) {
    return frame::resourceIdOfMenu(call.module, wordItem(call, 0));
}

ZULResult setHostMenuItemState(CallbackCall& call) {
    frame::setWindowCommandState(call.module, wordItem(call, 0), wordItem(call, 1) != 0,
                                 textItem(call, 2), wordItem(call, 3));
    return 0;
}

ZULResult installedMenuHandle(CallbackCall& call) {
    return reinterpret_cast<ZULResult>(installedMenu(call.module, wordItem(call, 0)));
}

ZULResult windowStatus(CallbackCall& call) {
    HWND window = pointerItem<HWND__>(call, 0);
    const int32_t status = wordItem(call, 1);
    // Other codes are ignored and leave the table unchanged.
    if (!window || status < 1 || status > 5) return 0;
    WindowTable& t = table();
    if (status == 5) {  // about to be destroyed
        t.windows.erase(std::remove_if(t.windows.begin(), t.windows.end(),
                                       [&](const WindowRecord& r) { return r.window == window; }),
                        t.windows.end());
        if (t.front == window) t.front = nullptr;
        return 0;
    }
    if (WindowRecord* r = findWindow(window)) {
        // A repeated report updates the record, so a window appears once and belongs to the module
        // that reported it last.
        r->module = &call.module;
        r->status = status;
    } else {
        t.windows.push_back({window, &call.module, status});
    }
    // 3 brings the window to the front; 1 or 4 clears the front only if this window held it. If B
    // reports 3 before A reports 4, B stays in front.
    if (status == 3)
        t.front = window;
    else if ((status == 1 || status == 4) && t.front == window)
        t.front = nullptr;
    return 0;
}

}  // namespace

VORN_SERVICE(62, menuIdToResourceId);
VORN_SERVICE(69, setHostMenuItemState);
VORN_SERVICE(72, installedMenuHandle);
VORN_SERVICE(210, windowStatus);

// 0 means that the window has no record, as reported statuses start at 1.
int32_t pluginWindowStatus(void* window) {
    const WindowRecord* r = findWindow(static_cast<HWND>(window));
    return r ? r->status : 0;
}

void* frontPluginWindow() {
    return table().front;
}

namespace frame {

// The reported front window comes first; window may be null if the caller wants only the module.
ZulModule* frontWindowModule(HWND* window) {
    WindowTable& t = table();
    const WindowRecord* r = t.front ? findWindow(t.front) : nullptr;
    if (window) *window = r ? r->window : nullptr;
    if (r) return r->module;
    // A module window that reports nothing of itself: the client's active
    // child, owned by the module whose instance registered its class.
    HWND client = existingClient();
    auto active =
        client ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
    // An active window with a record is not taken: its own reports decide, and they did not put it
    // in front.
    if (!active || findWindow(active)) return nullptr;
    ZulModule* module =
        ZulModule::fromInstance(reinterpret_cast<void*>(GetClassLongPtrA(active, GCLP_HMODULE)));
    if (module && window) *window = active;
    return module;
}

// Each module appears once, in the order of its first recorded window.
std::vector<ZulModule*> modulesWithWindows() {
    std::vector<ZulModule*> modules;
    for (const WindowRecord& r : table().windows)
        if (std::find(modules.begin(), modules.end(), r.module) == modules.end())
            modules.push_back(r.module);
    return modules;
}

ZulModule* moduleOfWindow(HWND window) {
    const WindowRecord* r = findWindow(window);
    return r ? r->module : nullptr;
}

// Returns a copy, so a caller can go through it while reports change the table.
std::vector<HWND> pluginWindows() {
    std::vector<HWND> out;
    for (const WindowRecord& r : table().windows) out.push_back(r.window);
    return out;
}

HWND topPluginWindow() {
    HWND client = existingClient();
    if (!client) return nullptr;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below, so the first visible
    // recorded window is the highest.
    for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if ((GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) && findWindow(w)) return w;
    return nullptr;
}

void forgetModuleWindows(const ZulModule& module) {
    WindowTable& t = table();
    // Must come before the erase: the front window's module is known only through its record.
    // Records hold plain module pointers, so none may outlast the module.
    if (const WindowRecord* r = t.front ? findWindow(t.front) : nullptr; r && r->module == &module)
        t.front = nullptr;
    t.windows.erase(std::remove_if(t.windows.begin(), t.windows.end(),
                                   [&](const WindowRecord& r) { return r.module == &module; }),
                    t.windows.end());
}

}  // namespace frame
}  // namespace vorn
