/*
 * Runs the bar that divides the lists above it from the info panes below. Once setUp has
 * subclassed the bar's window, separatorProc finds the object in the window's user data and hands
 * it paint, key and mouse messages. A press stays inside click until the button is released, and
 * each step of the drag goes through moveBoundary, which shifts the bar and resizes its neighbours
 * together. The remaining methods place the bar from outside. Positions are in the parent's client
 * coordinates, and the stored rect is set again after each move because later placing reads it.
 */
#include "Splitter.h"

#include <hostsupport/ZULHost.h>

#include <initializer_list>

namespace vistrel {
namespace {

constexpr int kSplitCursor = 137;
constexpr int kObjectTree = 15;
constexpr int kExperimentTree = 25;
constexpr int kInfoPane = 32;
constexpr int kExperimentInfoPane = 37;
constexpr COLORREF kLineColours[3] = {0xDDDDDD, 0xBBBBBB, 0x666666};
// A press shorter than this is no drag: the bar goes back.
constexpr uint32_t kShortPress = 10;
constexpr int32_t kInfoRoomKept = 16;
constexpr int32_t kBelowButtons = 20;
constexpr int32_t kInfoGap = 6;
constexpr int32_t kDefaultInfoGap = 20;

void moveBy(HWND w, int32_t dx, int32_t dy) {
    if (!w) return;
    const RECT r = windowRectIn(w, GetParent(w));
    MoveWindow(w, r.left + dx, r.top + dy, rectWidth(r), rectHeight(r), TRUE);
}

// One edge moves; the others stay.
void moveEdge(HWND w, bool top, int32_t dy) {
    // With top 100, bottom 200 and dy 10, moving the top edge gives top 110 and height 90, so the
    // bottom stays at 200.
    if (!w) return;
    RECT r = windowRectIn(w, GetParent(w));
    (top ? r.top : r.bottom) += dy;
    MoveWindow(w, r.left, r.top, rectWidth(r), rectHeight(r), TRUE);
}

void setSplitCursor() {
    if (HCURSOR c =
            LoadCursorA(static_cast<HINSTANCE>(GetThisZULModule()), MAKEINTRESOURCEA(kSplitCursor)))
        SetCursor(c);
}

}  // namespace

HWND heightSeparator::control(int id) const {
    return GetDlgItem(GetParent(window), id);
}

// The cast holds only while the user data of these controls is either 0 or a myPane pointer.
myPane* heightSeparator::paneOf(int id) const {
    HWND w = control(id);
    return w ? reinterpret_cast<myPane*>(GetWindowLongPtrA(w, GWLP_USERDATA)) : nullptr;
}

heightSeparator::~heightSeparator() {
    // The old procedure goes back first, so that no later message reaches separatorProc with a
    // pointer to a deleted bar.
    if (window && previousProc) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    }
}

int heightSeparator::setUp() {
    // The height from the layout is replaced by kSplitterHeight, in the stored rect and in the
    // window alike.
    RECT r = rect;
    r.bottom = r.top + kSplitterHeight;
    setRect(r);
    if (window) {
        const RECT w = windowRectIn(window, GetParent(window));
        MoveWindow(window, w.left, w.top, rectWidth(w), kSplitterHeight, FALSE);
    }
    if (window)
        previousProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&separatorProc)));
    return 0;
}

void heightSeparator::draw() {
    if (!window) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    RECT client{};
    GetClientRect(window, &client);
    for (int i = 0; i < 3; ++i) {
        // A pen of width 0 draws one pixel wide. The old pen must be selected back before
        // DeleteObject, since a pen still selected into a DC cannot be deleted.
        HPEN pen = CreatePen(PS_SOLID, 0, kLineColours[i]);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, client.left, client.top + i, nullptr);
        LineTo(dc, client.right, client.top + i);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    ReleaseDC(window, dc);
}

void heightSeparator::resize(int32_t dx, int32_t dy) {
    InvalidateRect(window, nullptr, FALSE);
    RECT r = windowRectIn(window, GetParent(window));
    // A change of height moves the whole bar and keeps its thickness; a change of width moves only
    // its right edge.
    if (resizeMode == RESIZE_BOTH || resizeMode == RESIZE_HEIGHT) OffsetRect(&r, 0, dy);
    if (resizeMode == RESIZE_BOTH || resizeMode == RESIZE_WIDTH) r.right += dx;
    MoveWindow(window, r.left, r.top, rectWidth(r), rectHeight(r), TRUE);
    setRect(r);
}

int heightSeparator::limitResize(const sizeChange&, int32_t* dy) {
    if (!visible || !dy) return 0;
    const RECT r = windowRectIn(window, GetParent(window));
    // With the bar at 120, minimumTop 100 and a dy of -50, the bar would land at 70, so dy becomes
    // -20 and the bar stops at 100.
    if (r.top + *dy >= minimumTop) return 0;
    *dy = minimumTop - r.top;
    return 1;
}

// The lists' bottom edges and the info panes' top edges move by the same dy, so what one side
// gains the other loses. Each info pane is laid out only after its edge has moved.
void heightSeparator::moveBoundary(int32_t dy) {
    if (!dy) return;
    moveBy(window, 0, dy);
    setRect(windowRectIn(window, GetParent(window)));
    moveEdge(control(kObjectTree), false, dy);
    if (HWND tree = control(kExperimentTree); controlShown(tree)) moveEdge(tree, false, dy);
    for (int id : {kInfoPane, kExperimentInfoPane}) {
        moveEdge(control(id), true, dy);
        if (myPane* pane = paneOf(id)) pane->layOut();
    }
    repaintAround();
}

int heightSeparator::click() {
    HWND parent = GetParent(window);
    const uint32_t now = TickCount();
    // The unsigned difference stays right when the tick count wraps; a lastClickTime of 0 means no
    // earlier press.
    if (lastClickTime != 0 && now - lastClickTime <= GetDblTime()) {
        if (owner) owner->closeInfo();
        lastClickTime = now;
        return 0;
    }
    const POINT start = cursorIn(parent);
    lastClickTime = now;
    const RECT bar = windowRectIn(window, parent);
    int32_t room = 0;
    if (linkedInfoPane && linkedInfoPane->window) {
        RECT client{};
        GetClientRect(linkedInfoPane->window, &client);
        room = rectHeight(client) - kInfoRoomKept;
    }
    // The bar may go down until kInfoRoomKept pixels of the info pane are left: a press at y 300
    // over a client area 116 high gives 400. Without a linked pane the room is 0 and the bar can
    // only go up.
    const int32_t lowest = start.y + room;
    if (!PtInRect(&bar, start)) return 0;

    int32_t lastY = start.y;
    while (StillDown()) {
        const int32_t y = cursorIn(parent).y;
        // A position out of range is skipped, not clamped. lastY keeps the last accepted position,
        // so the bar catches up by the whole difference once the mouse is back in range.
        if (y == lastY || y < minimumTop || y > lowest) continue;
        moveBoundary(y - lastY);
        lastY = y;
    }
    const RECT moved = windowRectIn(window, parent);
    if (TickCount() - now > kShortPress) {
        const POINT last = cursorIn(parent);
        if (PtInRect(&moved, last)) {
            if (owner) owner->hideInfoIfSqueezed(moved.top);
        } else {
            // The drag kept the distance between the mouse and the bar's top. Released off the
            // bar, the top goes to lastY itself: a bar gripped 3 pixels below its top moves 3
            // further down.
            moveBoundary(lastY > lowest ? 0 : lastY - moved.top);
        }
    } else if (moved.top != bar.top) {
        // Too short for a drag, so the neighbours' edges go back along with the bar.
        moveBoundary(bar.top - moved.top);
    }
    if (owner) owner->splitterReleased();
    repaintAround();
    return 1;
}

void heightSeparator::showBar(int32_t shown) {
    visible = shown;
    ShowWindow(window, shown ? SW_SHOW : SW_HIDE);
    InvalidateRect(window, nullptr, FALSE);
}

RECT heightSeparator::barRectInParent() const {
    return windowRectIn(window, GetParent(window));
}

void heightSeparator::placeBelowButtons(int32_t buttonAreaBottom) {
    // For a button area ending at 200 and a bar at 250, dy is -30; both info panes move by it too
    // and keep their distance from the bar.
    const int32_t dy = buttonAreaBottom + kBelowButtons - barRectInParent().top;
    moveBy(window, 0, dy);
    moveBy(control(kInfoPane), 0, dy);
    moveBy(control(kExperimentInfoPane), 0, dy);
    setRect(barRectInParent());
}

void heightSeparator::placeAt(int32_t y, bool always) {
    if (!visible && !always) return;
    const RECT r = barRectInParent();
    moveBy(window, 0, y - r.top);
    // rect must be current before the info pane is placed, because its new top is taken from
    // rect.bottom.
    setRect(barRectInParent());
    if (HWND info = control(kInfoPane)) {
        const RECT i = windowRectIn(info, GetParent(info));
        MoveWindow(info, i.left, rect.bottom + kInfoGap, rectWidth(i), rectHeight(i), TRUE);
        if (linkedInfoPane) linkedInfoPane->layOut();
    }
}

void heightSeparator::placeAtDefault(int32_t areaTop) {
    const RECT r = barRectInParent();
    MoveWindow(window, r.left, areaTop, rectWidth(r), rectHeight(r), TRUE);
    setRect(barRectInParent());
    if (HWND info = control(kInfoPane)) {
        const RECT i = windowRectIn(info, GetParent(info));
        // Unlike placeAt, this also lines the info pane's left edge up with the bar's.
        MoveWindow(info, rect.left, rect.bottom + kDefaultInfoGap, rectWidth(i), rectHeight(i),
                   TRUE);
        if (linkedInfoPane) linkedInfoPane->layOut();
    }
}

void heightSeparator::stretchTo(int32_t x) {
    const RECT r = barRectInParent();
    // x is the new right edge, so the width is what remains from the bar's left.
    MoveWindow(window, r.left, r.top, x - r.left, rectHeight(r), TRUE);
    setRect(barRectInParent());
}

void heightSeparator::repaintAround() {
    InvalidateRect(window, nullptr, FALSE);
    draw();
    if (linkedInfoPane) linkedInfoPane->layOut();
    HWND parent = GetParent(window);
    // SendMessageA calls each window's procedure at once, so the neighbours are painted during the
    // drag without waiting for the message loop.
    for (HWND w : {parent, control(kInfoPane), control(kExperimentInfoPane), control(kObjectTree),
                   control(kExperimentTree)})
        if (controlShown(w)) SendMessageA(w, WM_PAINT, 0, 0);
}

LRESULT CALLBACK separatorProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* bar = reinterpret_cast<heightSeparator*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    // previousProc is still null while setUp is swapping the procedures, so a message arriving
    // then gets the default handling.
    if (!bar || !bar->previousProc) return DefWindowProcA(w, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: {
            // The control paints first; the bar's three lines would otherwise be painted over.
            const LRESULT result = CallWindowProcA(bar->previousProc, w, message, wParam, lParam);
            bar->draw();
            return result;
        }
        case WM_KEYDOWN: bar->keyDown(static_cast<int32_t>(wParam)); return 0;
        // These messages are swallowed and never reach the control's own procedure.
        case WM_MOVE:
        case WM_COPY:
        case WM_PASTE: return 0;
        case WM_MOUSEMOVE: setSplitCursor(); return 0;
        case WM_LBUTTONDOWN:
            setSplitCursor();
            bar->click();
            return 0;
        case WM_LBUTTONDBLCLK:
            if (bar->owner) bar->owner->closeInfo();
            // Recording the time makes click treat a press that follows quickly as another double
            // click, not as the start of a drag.
            bar->lastClickTime = TickCount();
            return 0;
        default: return CallWindowProcA(bar->previousProc, w, message, wParam, lParam);
    }
}

}  // namespace vistrel
