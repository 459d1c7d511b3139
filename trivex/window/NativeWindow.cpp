/*
 * Creates the native MDI child window and routes its messages to the plotWindow bound to it.
 * trivexWindowProc offers a message to Vorn first, then looks up the bound object and lets it
 * answer, and leaves what remains unhandled to the default MDI child procedure. attach() makes
 * that lookup succeed and detach() ends it. The remaining methods move and measure the window and
 * feed cursor positions and tick counts to its trackball.
 */
#include "NativeWindow.h"

#include "BaseWindow.h"
#include "SmallRoutines.h"
#include "PlotWindow.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

namespace trivex {
namespace {

constexpr char kClassName[] = "QV_TrivexWindow";
constexpr DWORD kStyle = 0x56CC0000;  // child, visible, clipping, caption, system menu, frame

// The second layer: the object's handling while the window is bound to it.
LRESULT dispatchTrivexMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              bool* handled) {
    *handled = false;
    plotWindow* object = trivexOfWindow(window);
    if (!object) return 0;
    return object->handleWindowMessage(window, message, wParam, lParam, handled);
}

// The class's procedure: Vorn sees every message before and after the
// window's own handling, and may take it first.
LRESULT CALLBACK trivexWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A non-zero answer means Vorn took the message: the object, the second forwarding and the
    // default procedure are all skipped.
    if (ForwardWinMessageToHost(window, message, wParam, lParam, 0)) return 0;
    bool handled = false;
    const LRESULT result = dispatchTrivexMessage(window, message, wParam, lParam, &handled);
    // Vorn's second look comes before DefMDIChildProcA, so the default handling of a message the
    // object left alone has not happened yet.
    ForwardWinMessageToHost(window, message, wParam, lParam, 1);
    return handled ? result : DefMDIChildProcA(window, message, wParam, lParam);
}

void registerTrivexWindowClass(uint16_t* atom) {
    // No CS_DBLCLKS: the window finds double clicks itself.
    if (!registerPluginClass(kClassName, trivexWindowProc,
                             static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), atom))
        WindowsErrorToVornError(static_cast<int32_t>(GetLastError()));
}

HWND createTrivexWindow(uint16_t* atom) {
    registerTrivexWindowClass(atom);
    return createOffFrameChild(WS_EX_MDICHILD, kClassName, "Trivex", kStyle, nullptr);
}

}  // namespace

plotWindow* trivexOfWindow(void* window) {
    return static_cast<plotWindow*>(boundObject(window, kObjectWord));
}

trivexWindow::trivexWindow() {
    trackball.spinning = 0;
    trackball.dragging = 0;
    trackball.composeCount = 0;
    hwnd = createTrivexWindow(&classAtom);
    // hwnd stays null after a failed creation, which is what ok() reports; the steps below need a
    // real handle.
    if (!hwnd) return;
    HWND w = static_cast<HWND>(hwnd);
    SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(GetThisZULModule()));
    RECT client{};
    GetClientRect(w, &client);
    trackball.init(client.right - client.left, client.bottom - client.top);
}

trivexWindow::~trivexWindow() {
    destroyChildWindow(hwnd);
    hwnd = nullptr;
}

void trivexWindow::attach(plotWindow* window) {
    SetLastError(0);
    setWindowWord(hwnd, kObjectWord, reinterpret_cast<LONG_PTR>(window));
    setWindowWord(hwnd, kMarkerWord, kBoundMarker);
}

// Word 0 keeps the address. plotWindow's destructor calls this before deleting the window, so that
// messages sent during destruction no longer reach a half-destroyed object.
void trivexWindow::detach() {
    setWindowWord(hwnd, kMarkerWord, 0);
}

void trivexWindow::invalidateClient(const int32_t* rect) {
    HWND w = static_cast<HWND>(hwnd);
    RECT r;
    if (rect) {
        r = {rect[0], rect[1], rect[2], rect[3]};
    } else {
        GetClientRect(w, &r);
    }
    // Offsets by the device context's viewport origin, as drawing sees it.
    if (HDC dc = GetDC(w)) {
        POINT origin{};
        GetViewportOrgEx(dc, &origin);
        ReleaseDC(w, dc);
        OffsetRect(&r, origin.x, origin.y);
    }
    InvalidateRect(w, &r, TRUE);
}

void trivexWindow::moveTo(int32_t x, int32_t y) {
    moveClientTo(hwnd, x, y);
}

void trivexWindow::setContentSize(int32_t width, int32_t height) {
    setClientSize(hwnd, width, height);
}

void trivexWindow::fitInFrame() {
    fitWindowInFrame(hwnd);
}

void trivexWindow::getContentRect(int32_t rect[4]) const {
    HWND w = static_cast<HWND>(hwnd);
    RECT r{};
    GetClientRect(w, &r);
    // The RECT is passed as two points, its top-left and bottom-right corners.
    MapWindowPoints(w, static_cast<HWND>(GetHostClientWindow()), reinterpret_cast<POINT*>(&r), 2);
    rect[0] = r.top;
    rect[1] = r.left;
    rect[2] = r.bottom;
    rect[3] = r.right;
}

void trivexWindow::setContentRect(const int32_t rect[4]) {
    HWND w = static_cast<HWND>(hwnd);
    // A content rectangle {40, 60, 340, 460} becomes left 60, top 40, right 460, bottom 340; the
    // next call grows it by the frame, leaving a 400 by 300 client area.
    RECT r{rect[1], rect[0], rect[3], rect[2]};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)), FALSE, WS_EX_MDICHILD);
    MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

void trivexWindow::beginDrag(int32_t x, int32_t y) {
    // Capture keeps the mouse messages coming when the cursor leaves the window during the drag.
    SetCapture(static_cast<HWND>(hwnd));
    trackball.beginDrag(x, y, TickCount());
}

void trivexWindow::endDrag() {
    ReleaseCapture();
    trackball.endDrag();
}

int trivexWindow::stepTrackball(rotationMatrix matrix) {
    POINT cursor{};
    // Without a drag the cursor is not read and step() gets (0, 0).
    if (trackball.dragging) {
        GetCursorPos(&cursor);
        ScreenToClient(static_cast<HWND>(hwnd), &cursor);
    }
    return trackball.step(matrix, cursor.x, cursor.y, TickCount());
}

}  // namespace trivex
