// The host's side of plug-in windows: the messages their procedures hand
// to Vorn (HandleZULWinMessage), their names as their modules give them,
// the name space of windows, and the mouse state that StillDown and
// GetMouse report.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"

#include "Export.h"
#include "Frame.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>

namespace vorn {
namespace {

// Limit of the message log; past it the oldest entry is dropped for each new one.
constexpr size_t kForwardedKept = 10000;
// Asks a module to write a window's name into the buffer passed as the second item.
constexpr int kWindowNameMessage = 17;

// The mouse has three sources: a fixed scripted state, a scripted drag, or the real mouse when
// both flags are false. The setters never leave both flags true.
struct PluginWindowState {
    std::deque<ForwardedMessage> forwarded;
    std::set<uint32_t> claimed;
    bool scriptedMouse = false;
    int32_t mouseX = 0, mouseY = 0;
    bool mouseDown = false;
    bool scriptedDrag = false;
    std::deque<DragStep> dragSteps;
    std::vector<Balloon> balloons;
};

PluginWindowState& state() {
    static auto* s = new PluginWindowState;
    return *s;
}

}  // namespace

// The mouse position and button are left as they are, since scriptMouse sets them again whenever
// it turns the scripted mouse on.
void resetPluginWindowState() {
    PluginWindowState& s = state();
    s.forwarded.clear();
    s.claimed.clear();
    s.scriptedMouse = false;
    s.scriptedDrag = false;
    s.dragSteps.clear();
    s.balloons.clear();
}

// A copy, oldest first, so it does not change as more messages arrive.
std::vector<ForwardedMessage> forwardedMessages() {
    return {state().forwarded.begin(), state().forwarded.end()};
}

void clearForwardedMessages() {
    state().forwarded.clear();
}

// Claiming only changes the answer HandleZULWinMessage gives; messages are logged either way.
void hostHandlesWindowMessage(uint32_t message, bool handles) {
    if (handles)
        state().claimed.insert(message);
    else
        state().claimed.erase(message);
}

// Sent as a nested message, because the name may be wanted while the module is handling another
// one. The result code is ignored: a module that writes nothing leaves the name empty, as does a
// window that is gone or has no module.
std::string pluginWindowName(void* window) {
    HWND w = static_cast<HWND>(window);
    // The module that reported the window names it.
    ZulModule* module = frame::moduleOfWindow(w);
    if (!module || !IsWindow(w)) return {};
    char name[NAME_BUFFER_SIZE + 1] = "";
    module->sendNestedMessage(kWindowNameMessage,
                              {reinterpret_cast<ZULItem>(window), reinterpret_cast<ZULItem>(name)});
    // The buffer has one byte more than NAME_BUFFER_SIZE, so an answer that fills it without a NUL
    // still ends here.
    name[NAME_BUFFER_SIZE] = '\0';
    return name;
}

void* pluginWindowNamed(const std::string& name) {
    for (HWND window : frame::pluginWindows())
        if (data::namesEqual(pluginWindowName(window), name)) return window;
    return nullptr;
}

// The plug-in windows come last because each must be asked by a message to its module; the other
// names are looked up first.
bool windowNameTaken(const std::string& name) {
    if (ZulModule::knowsCommandOrFunction(name)) return true;
    for (const HostWindow& w : hostWindows())
        if (data::namesEqual(w.name, name)) return true;
    return pluginWindowNamed(name) != nullptr;
}

void scriptMouse(int32_t x, int32_t y, bool buttonDown) {
    PluginWindowState& s = state();
    s.scriptedMouse = true;
    s.scriptedDrag = false;
    s.dragSteps.clear();
    s.mouseX = x;
    s.mouseY = y;
    s.mouseDown = buttonDown;
}

// Dispatches this thread's messages until the time is up. At least one pass is made, even for 0
// milliseconds.
void pumpMessages(uint32_t milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        // The signed difference copes with the tick count wrapping: with an end of 0x10, a count
        // of 0xFFFFFFF8 gives -24 and the loop goes on. It holds for waits below 2^31
        // milliseconds.
        if (static_cast<LONG>(GetTickCount() - end) >= 0) return;
        Sleep(5);
    }
}

void useRealMouse() {
    state().scriptedMouse = false;
    state().scriptedDrag = false;
    state().dragSteps.clear();
}

// Each StillDown call uses up one step. When they run out the button reads as up, and the drag
// stays in force until another mouse setting or a reset.
void scriptDrag(std::vector<DragStep> steps) {
    PluginWindowState& s = state();
    s.scriptedMouse = false;
    s.scriptedDrag = true;
    s.dragSteps.assign(steps.begin(), steps.end());
}

size_t dragStepsLeft() {
    return state().dragSteps.size();
}

const std::vector<Balloon>& balloons() {
    return state().balloons;
}

void clearBalloons() {
    state().balloons.clear();
}

}  // namespace vorn

VORN_EXPORT intptr_t ZUL_CDECL HandleZULWinMessage(void*, void* window, uint32_t message,
                                                   uintptr_t wParam, intptr_t, int32_t flag) {
    vorn::PluginWindowState& s = vorn::state();
    s.forwarded.push_back({window, message, wParam, flag});
    if (s.forwarded.size() > vorn::kForwardedKept) s.forwarded.pop_front();
    // A nonzero flag gets 0 even for a claimed message.
    return flag == 0 && s.claimed.count(message) ? 1 : 0;
}

// Whether the mouse button is down.
VORN_EXPORT int32_t ZUL_CDECL StillDown(void) {
    vorn::PluginWindowState& s = vorn::state();
    if (s.scriptedDrag) {
        if (s.dragSteps.empty()) return 0;
        const vorn::DragStep step = s.dragSteps.front();
        s.dragSteps.pop_front();
        // The clock moves before the step is answered, so a module that times its drag loop sees
        // the step's ticks as already passed.
        if (step.ticks) vorn::advanceClock(step.ticks);
        // The real cursor is moved because GetMouse reads it during a scripted drag; steps are
        // therefore in screen coordinates.
        SetCursorPos(step.x, step.y);
        return step.down ? 1 : 0;
    }
    if (s.scriptedMouse) return s.mouseDown ? 1 : 0;
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? 1 : 0;
}

// The mouse position: vertical first, then horizontal, in the client
// coordinates of the front plug-in window (or of the MDI client).
VORN_EXPORT void ZUL_CDECL GetMouse(int16_t* where) {
    if (!where) return;
    const vorn::PluginWindowState& s = vorn::state();
    POINT p{s.mouseX, s.mouseY};
    // Scripted positions are returned as given, so they must already be client coordinates. Only
    // the real cursor's position, which a scripted drag also uses, is converted.
    if (!s.scriptedMouse) {
        GetCursorPos(&p);
        HWND front = static_cast<HWND>(vorn::frontPluginWindow());
        ScreenToClient(front ? front : static_cast<HWND>(vorn::clientWindow()), &p);
    }
    where[0] = static_cast<int16_t>(p.y);
    where[1] = static_cast<int16_t>(p.x);
}

// Records the balloon; the stand-in shows none.
VORN_EXPORT void ZUL_CDECL ShowSimpleBalloon(const char* text, const int16_t* rect) {
    vorn::Balloon b;
    if (text) b.text = text;
    if (rect) std::memcpy(b.rect, rect, sizeof b.rect);
    vorn::state().balloons.push_back(std::move(b));
}
