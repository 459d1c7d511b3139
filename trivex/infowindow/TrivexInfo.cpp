/*
 * Runs the window that shows a scene's display entries, objects and attributes in three tree
 * panes, each with a clear button below. create makes the bare window; attachLists must follow, as
 * it binds the scene and its lists, copies the controls out of a dialog template, fills the panes
 * and shows the window. Messages reach infoFrameProc first and then infoClassProc, which offers
 * them to the host before and after handleMessage passes them to layout, paint, the drag methods
 * or clearList. Pending changes gather as bits in updateBits until idleUpdatePanes refreshes the
 * marked panes. Closing goes through the scene, which deletes the object.
 */
#include "TrivexInfo.h"

#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexBase.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

namespace trivex {
namespace {

constexpr char kClassName[] = "QV_TrivexInfo";
// The info window's words: the owner scene at word 0, the window object at
// word 8.
constexpr int kInfoObjectWord = 8;
constexpr int kPlaceX = 50;
constexpr int kPlaceY = 50;
// Side of the square that setFrame falls back to when it is given an unusable rectangle.
constexpr int32_t kFallbackFrame = 300;
constexpr int kLayoutTemplate = 1100;
// The same number as the layout template does not clash: one names a bitmap resource, the other a
// dialog.
constexpr int kFirstRowImage = 1100;
// The bitmaps 1100 to 1103 must stand in the order of the image numbers that the rows use, so that
// image 2, an operation, is resource 1102.
constexpr int kRowImageCount = 4;
constexpr int kRowImageSize = 12;

// Layout of the panes in the window's client area.
constexpr int kMinLayoutWidth = 250;
constexpr int kMinLayoutHeight = 100;
constexpr int kPaneMargin = 15;
constexpr int kPaneGap = 30;
// Room kept below the panes for the clear buttons. A button starts 5 below its pane, which leaves
// 28 of the 33 for it and the bottom edge.
constexpr int kBelowPanes = 33;
constexpr int kMinPaneHeight = 50;
constexpr int kButtonGap = 5;
// The titles stand this far above the panes; the menu arrow's corners.
constexpr int kTitleAbove = 15;
// menuArrowClick tests for the same box of 12 by 9 with numbers of its own, so a change here has
// to be made there as well.
constexpr int kArrowWidth = 12;
constexpr int kArrowHeight = 9;
// The tip stays 3 above the pane and the base 9 above it, so the arrow is 6 high.
constexpr int kArrowTip = 3;

// In the order of paneAt's indexes; paint uses one index for both.
const char* const kPaneTitles[3] = {"Display List", "Object List", "Attribute List"};

// Callers take null to mean that the window is not bound, and leave the message to the default
// handling.
trivexInfo* objectOf(HWND window) {
    return static_cast<trivexInfo*>(boundObject(window, kInfoObjectWord));
}

// The host sees a message twice. A nonzero answer to the first call ends it here; the answer to
// the second is ignored. The default procedure runs only when handleMessage did not claim the
// message.
LRESULT CALLBACK infoClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ForwardWinMessageToHost(window, message, wParam, lParam, 0)) return 0;
    bool handled = false;
    LRESULT result = 0;
    if (trivexInfo* info = objectOf(window))
        result = info->handleMessage(message, wParam, lParam, &handled);
    // A close may have deleted the object by now, so from here on only the locals and the window
    // handle are used.
    ForwardWinMessageToHost(window, message, wParam, lParam, 1);
    return handled ? result : DefMDIChildProcA(window, message, wParam, lParam);
}

// The subclass that sees the window's messages first.
LRESULT CALLBACK infoFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The word is read directly here, without asking whether the window is bound, because the
    // previous procedure must be found before binding too.
    auto* self = reinterpret_cast<trivexInfo*>(windowWord(window, kInfoObjectWord));
    WNDPROC previous = self ? self->framePrevious : nullptr;
    trivexInfo* info = objectOf(window);
    if (info) {
        switch (message) {
            case WM_CLOSE:
                // Closing with Shift held only hides the window and tells the host so. A plain
                // close goes on to handleMessage.
                if (GetKeyState(VK_SHIFT) & 0x8000) {
                    ConcealWindow(window);
                    ReportWindowStatus(window, WINDOW_HIDDEN, nullptr);
                    return 0;
                }
                break;
            case WM_NCLBUTTONDBLCLK: return 0;
            // The menu arrows lie on the window itself, so their clicks arrive here and not at a
            // pane. A click that hits one is used up.
            case WM_LBUTTONDOWN: {
                POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                ClientToScreen(window, &p);
                if (info->menuArrowClick(p)) return 0;
                break;
            }
            case WM_MDIACTIVATE:
                // Both windows that take part in a change get this message: lParam names the one
                // coming up and wParam the one going back, hence the two comparisons.
                if (reinterpret_cast<HWND>(lParam) == window) {
                    ReportWindowStatus(window, WINDOW_ACTIVATED, nullptr);
                    // The plot window of the scene shown here comes back with
                    // it, not whichever window commands act on.
                    if (info->owner) info->owner->showPlotWindow();
                    fitWindowInFrame(window);
                } else if (reinterpret_cast<HWND>(wParam) == window) {
                    ReportWindowStatus(window, WINDOW_DEACTIVATED, nullptr);
                }
                break;
            default: break;
        }
    }
    return previous ? CallWindowProcA(previous, window, message, wParam, lParam)
                    : DefMDIChildProcA(window, message, wParam, lParam);
}

// The layout dialog is only read: its procedure handles nothing.
INT_PTR CALLBACK layoutProc(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

}  // namespace

// Returns an object whose window exists but has no panes, lists or scene yet, or null with nothing
// left allocated.
trivexInfo* trivexInfo::create() {
    trivexInfo* info = new (std::nothrow) trivexInfo;
    if (!info) return nullptr;
    info->hwnd = info->createWindow(nullptr);
    if (!info->hwnd) {
        delete info;
        return nullptr;
    }
    HWND w = static_cast<HWND>(info->hwnd);
    // The frame procedure finds the object through word 8 even before the
    // window is bound; the marker keeps it from acting until then.
    setWindowWord(w, kInfoObjectWord, reinterpret_cast<LONG_PTR>(info));
    info->framePrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(infoFrameProc)));
    // The frame's user data holds the module, unlike that of the panes, which holds the info
    // object.
    SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(GetThisZULModule()));
    return info;
}

trivexInfo::~trivexInfo() {
    // A drag still going on is undone here, since drop will no longer come to release the mouse
    // and bring the cursor back.
    if (dragging) {
        ImageList_EndDrag();
        ReleaseCapture();
        ShowCursor(TRUE);
    }
    if (hwnd) {
        // The window's procedures stop reaching this object.
        setWindowWord(hwnd, kMarkerWord, 0);
        setWindowWord(hwnd, kInfoObjectWord, 0);
        if (framePrevious)
            SetWindowLongPtrA(static_cast<HWND>(hwnd), GWLP_WNDPROC,
                              reinterpret_cast<LONG_PTR>(framePrevious));
    }
    // The panes go after the window's words are cleared, so notices they send to their parent
    // while dying no longer find the object. The image list goes after the panes that draw from
    // it.
    for (HWND* control : {&displayPane, &objectPane, &attributePane, &clearButtons[0],
                          &clearButtons[1], &clearButtons[2]}) {
        if (*control) DestroyWindow(*control);
        *control = nullptr;
    }
    // The titles' font is the system's stock font (see makePanes): it is
    // not deleted.
    if (imageList) ImageList_Destroy(imageList);
    paneFont = nullptr;
    imageList = nullptr;
}

// The result is 0 in either case. A failure is only noted in the host's history, and only when its
// Windows error converts to a nonzero one; a class that is really missing shows up when
// createWindow returns no window.
int trivexInfo::registerWindowClass(uint16_t* atom) {
    if (!registerPluginClass(kClassName, infoClassProc, GetSysColorBrush(COLOR_3DLIGHT), atom) &&
        WindowsErrorToVornError(static_cast<int32_t>(GetLastError())) != 0)
        ZULHistoryNotice("Failed in RegisterZULWindowClass\r");
    return 0;
}

void* trivexInfo::createWindow(void*) {
    registerWindowClass(&classAtom);
    // The upper bits are forced on and the lower 16 come from the clock: a tick count of
    // 0x00012345 gives the id 0xF1F12345.
    const auto id = static_cast<UINT_PTR>(GetTickCount() | 0xF1F10000u);
    return createOffFrameChild(WS_EX_TOOLWINDOW | WS_EX_MDICHILD, kClassName, "TrivexInfo",
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                   WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                               reinterpret_cast<HMENU>(id));
}

void trivexInfo::show() {
    ShowWindow(static_cast<HWND>(hwnd), SW_SHOW);
    fitWindowInFrame(hwnd);
}

void trivexInfo::setTitle(const char* title) {
    SetWindowTextA(static_cast<HWND>(hwnd), title);
}

namespace {

// The whole window painted afresh: a window placed before it was first
// painted would otherwise keep what stood on the screen there.
void repaintAll(void* window) {
    RedrawWindow(static_cast<HWND>(window), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace

void trivexInfo::setContentSize(int32_t width, int32_t height) {
    baseWindow::setContentSize(width, height);
    repaintAll(hwnd);
}

void trivexInfo::moveTo(int32_t left, int32_t top) {
    baseWindow::moveTo(left, top);
    repaintAll(hwnd);
}

// The order is top, left, bottom, right, in the coordinates of the host's client window. Callers
// that need left first must swap, as writeRecreation does.
void trivexInfo::getFrameRect(int32_t rect[4]) const {
    RECT r{};
    GetWindowRect(static_cast<HWND>(hwnd), &r);
    MapWindowPoints(nullptr, static_cast<HWND>(GetHostClientWindow()), reinterpret_cast<POINT*>(&r),
                    2);
    rect[0] = r.top;
    rect[1] = r.left;
    rect[2] = r.bottom;
    rect[3] = r.right;
}

namespace {

// Copies the layout dialog's panes and buttons into the window; 0, 1 when a
// control cannot be made, or the Windows error of reading one.
int copyLayoutControls(HWND layout, trivexInfo& info) {
    HWND window = static_cast<HWND>(info.hwnd);
    HINSTANCE module = static_cast<HINSTANCE>(GetThisZULModule());
    // Relies on the control ids running without a gap from the display pane to the last clear
    // button, the panes before the buttons.
    for (int id = INFO_DISPLAY_PANE; id <= INFO_CLEAR_ATTRIBUTES; ++id) {
        HWND source = GetDlgItem(layout, id);
        // A control that the template lacks is passed over and its member stays null, which is why
        // layout and the image list code test the panes.
        if (!source) continue;
        char className[64] = "";
        if (!GetClassNameA(source, className, sizeof className))
            return static_cast<int>(GetLastError());
        char text[255] = "";
        GetWindowTextA(source, text, sizeof text);
        const auto style = static_cast<DWORD>(GetWindowLongA(source, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(GetWindowLongA(source, GWL_EXSTYLE));
        // The control's place in the dialog's client area is its place in
        // the window's.
        RECT r;
        GetWindowRect(source, &r);
        MapWindowPoints(nullptr, layout, reinterpret_cast<POINT*>(&r), 2);
        HWND copy =
            CreateWindowExA(exStyle, className, text, style | WS_VISIBLE, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), module, nullptr);
        if (!copy) return 1;
        if (id <= INFO_ATTRIBUTE_PANE) {
            (id == INFO_DISPLAY_PANE  ? info.displayPane
             : id == INFO_OBJECT_PANE ? info.objectPane
                                      : info.attributePane) = copy;
            // The user data has to be in place before the procedure is replaced, since
            // infoPaneProc reads the object from it.
            SetWindowLongPtrA(copy, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&info));
            const auto previous = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(copy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(infoPaneProc)));
            // Only the first pane's old procedure is kept and it serves all three, so the panes
            // must be controls of the same class.
            if (!info.panePrevious) info.panePrevious = previous;
        } else {
            // The ids map to the indexes 0, 1 and 2, the order of the panes that the buttons
            // belong to.
            info.clearButtons[id - INFO_CLEAR_DISPLAY] = copy;
            SendMessageA(copy, WM_SETFONT, reinterpret_cast<WPARAM>(info.paneFont), FALSE);
        }
    }
    return 0;
}

// A pointer is kept and not the number, so a changed level counts at the next menu. What it points
// to must live as long as it is set here.
const int32_t* userLevelSetting = nullptr;

}  // namespace

void setInfoUserLevel(const int32_t* level) {
    userLevelSetting = level;
}

// With no setting registered the level is 0.
int32_t infoUserLevel() {
    return userLevelSetting ? *userLevelSetting : 0;
}

// The order matters: the font is chosen before the controls are copied because the buttons take it
// then, and the panes must exist before they can be given the image list. Returns 0, or the error
// that stopped it.
int trivexInfo::makePanes() {
    HWND window = static_cast<HWND>(hwnd);
    // The dialog serves as a ruler: Windows turns the template's dialog units into pixels, and the
    // finished controls are measured and copied.
    HWND layout = CreateDialogParamA(static_cast<HINSTANCE>(GetThisZULModule()),
                                     MAKEINTRESOURCEA(kLayoutTemplate), window, layoutProc, 0);
    if (!layout) return 1;
    RECT client;
    GetClientRect(layout, &client);
    // This comes before the panes exist, so layout returns early if the new size reaches it and
    // the controls keep the places the dialog gives them.
    setContentSize(client.right, client.bottom);
    // The titles' and buttons' font; the host's Geneva face is not offered
    // here, so the system's GUI font stands in, as it does for a host that
    // names none.
    paneFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SelectObject(GetDC(window), paneFont);
    const int err = copyLayoutControls(layout, *this);
    // The dialog goes before the error is looked at, so neither way out leaves it behind.
    DestroyWindow(layout);
    if (err) return err;

    InitCommonControls();
    imageList = ImageList_Create(kRowImageSize, kRowImageSize, ILC_COLOR24, kRowImageCount, 0);
    for (int n = 0; imageList && n < kRowImageCount; ++n) {
        HBITMAP picture = LoadBitmapA(static_cast<HINSTANCE>(GetThisZULModule()),
                                      MAKEINTRESOURCEA(kFirstRowImage + n));
        // The list takes a copy of the picture, so the bitmap can be deleted right after.
        if (picture) ImageList_Add(imageList, picture, nullptr);
        if (picture) DeleteObject(picture);
    }
    // All four pictures or none: if 1101 failed to load, the operation picture would move to index
    // 1 and stand beside attributes. Without the list the rows show text alone.
    if (imageList && ImageList_GetImageCount(imageList) < kRowImageCount) {
        ImageList_Destroy(imageList);
        imageList = nullptr;
    }
    if (imageList)
        for (HWND pane : {displayPane, objectPane, attributePane})
            if (pane)
                SendMessageA(pane, TVM_SETIMAGELIST, TVSIL_NORMAL,
                             reinterpret_cast<LPARAM>(imageList));
    return 0;
}

int trivexInfo::attachLists(displayList* displayOfScene, objectList* objectsOfScene,
                            attributeList* attributesOfScene, trivexBase* scene) {
    display = displayOfScene;
    objects = objectsOfScene;
    attributes = attributesOfScene;
    owner = scene;
    // The members are set before these words, because once the marker stands messages reach
    // handleMessage, and that already happens while makePanes works.
    setWindowWord(hwnd, kObjectWord, reinterpret_cast<LONG_PTR>(scene));
    setWindowWord(hwnd, kMarkerWord, kBoundMarker);
    setWindowWord(hwnd, kInfoObjectWord, reinterpret_cast<LONG_PTR>(this));
    if (int err = makePanes()) return err;
    baseWindow::moveTo(kPlaceX, kPlaceY);
    // An error while filling is reported only after the window is shown, with the rows that were
    // made so far.
    const int err = fillPanes();
    show();
    return err;
}

// Each refresh works in place on its own pane. The marks are cleared together afterwards, so
// several changes to one list cost a single refresh.
void trivexInfo::updateMarkedPanes() {
    if (updateBits & PANE_DISPLAY) refreshDisplayPane();
    if (updateBits & PANE_OBJECTS) refreshObjectPane();
    if (updateBits & PANE_ATTRIBUTES) refreshAttributePane();
    updateBits = 0;
}

void trivexInfo::idleUpdatePanes() {
    if (updateBits) updateMarkedPanes();
}

// The returned value counts only when handled is set; otherwise infoClassProc gives the message to
// the default procedure.
LRESULT trivexInfo::handleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = false;
    switch (message) {
        case WM_SIZE:
            layout(LOWORD(lParam), HIWORD(lParam));
            *handled = true;
            return 0;
        case WM_PAINT:
            paint();
            *handled = true;
            return 0;
        case WM_CLOSE:
            if (!owner) return 0;
            *handled = true;
            // The scene deletes this object.
            owner->closeChildWindow(hwnd);
            // Nothing of this object may be used after the call.
            return 0;
        case WM_NOTIFY: {
            const auto* note = reinterpret_cast<const NMHDR*>(lParam);
            // Either form of the notice is read through the ANSI structure. That works because
            // beginDrag uses only handles and the point, which lie at the same place in both, and
            // never the text.
            if (note && (note->code == TVN_BEGINDRAGA || note->code == TVN_BEGINDRAGW)) {
                beginDrag(*reinterpret_cast<const NMTREEVIEWA*>(lParam));
                *handled = true;
            }
            return 0;
        }
        case WM_MOUSEMOVE:
            if (dragging) {
                // Under the capture the pointer can be left of or above the window, so the
                // coordinates are read as signed.
                moveDrag(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
                *handled = true;
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging) {
                drop();
                *handled = true;
            }
            return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id >= INFO_CLEAR_DISPLAY && id <= INFO_CLEAR_ATTRIBUTES &&
                HIWORD(wParam) == BN_CLICKED) {
                clearList(id);
                *handled = true;
            }
            return 0;
        }
        default: return 0;
    }
}

void trivexInfo::layout(int width, int height) {
    // At or below 250 by 100 the controls stay where they were, which also covers the size of 0
    // that a minimized window reports.
    if (width <= kMinLayoutWidth || height <= kMinLayoutHeight || !displayPane || !objectPane ||
        !attributePane)
        return;
    HWND window = static_cast<HWND>(hwnd);
    RECT r;
    // The top is read back from the display pane, so the height that the dialog gave it lasts
    // through each resize.
    GetWindowRect(displayPane, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    const int top = r.top;
    // A height of 300 with the panes at 25 leaves 242. A height of 110 would leave 52, and
    // anything that comes out below 50 is raised to 50.
    int paneHeight = height - kBelowPanes - top;
    if (paneHeight < kMinPaneHeight) paneHeight = kMinPaneHeight;
    // The 60 is four margins of 15. A width of 660 gives panes of 200 at 15, 230 and 445, with 15
    // between them and 15 at the right edge.
    const int paneWidth = (width - 60) / 3;
    const int lefts[3] = {kPaneMargin, paneWidth + kPaneGap, width - paneWidth - kPaneMargin};
    for (int i = 0; i < 3; ++i) {
        MoveWindow(paneAt(*this, i), lefts[i], top, paneWidth, paneHeight, TRUE);
        if (HWND button = clearButtons[i]) {
            // The button keeps its own height; its place and width follow the pane.
            RECT b;
            GetWindowRect(button, &b);
            MoveWindow(button, lefts[i], top + paneHeight + kButtonGap, paneWidth, b.bottom - b.top,
                       TRUE);
        }
    }
}

void trivexInfo::paint() {
    HWND window = static_cast<HWND>(hwnd);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // Even with nothing to draw, BeginPaint and EndPaint must both run, or Windows would go on
    // asking for the same area to be painted.
    if (!displayPane) {
        EndPaint(window, &ps);
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, paneFont);
    RECT top;
    GetWindowRect(displayPane, &top);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&top), 2);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    for (int i = 0; i < 3; ++i) {
        HWND pane = paneAt(*this, i);
        RECT r;
        GetWindowRect(pane, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        TextOutA(dc, r.left, top.top - kTitleAbove, kPaneTitles[i],
                 static_cast<int>(std::strlen(kPaneTitles[i])));
        // A triangle that points down at the pane. For a pane with its right edge at 215 and its
        // top at 25 the corners are 203,16 and 215,16 and 209,22.
        const POINT arrow[3] = {{r.right - kArrowWidth, r.top - kArrowHeight},
                                {r.right, r.top - kArrowHeight},
                                {r.right - kArrowWidth / 2, r.top - kArrowTip}};
        Polygon(dc, arrow, 3);
    }
    // The brush that was there before goes back into the device context before painting ends.
    SelectObject(dc, oldBrush);
    SetBkMode(dc, OPAQUE);
    EndPaint(window, &ps);
}

// Writes the command that shows the window before the one that places it, so run in order they
// give the frame a window to act on. The first error ends the writing and is returned.
int trivexInfo::writeRecreation(recreationText& text) {
    if (int err = text.appendLine("\tModifyTrivex showInfo")) return err;
    int32_t frame[4];  // top, left, bottom, right
    getFrameRect(frame);
    char line[128];
    // The indexes swap each pair, as the command wants left, top, right, bottom: a frame of 50,
    // 60, 350, 460 is written as {60,50,460,350}.
    std::snprintf(line, sizeof line, "\tModifyTrivex infoWindow={%d,%d,%d,%d}", frame[1], frame[0],
                  frame[3], frame[2]);
    return text.appendLine(line);
}

// Any negative edge, or a rectangle without width or height, gives a square of 300 at the origin:
// left 200 with right 150 ends as 0, 0, 300, 300.
void trivexInfo::setFrame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left < 0 || top < 0 || right < 0 || bottom < 0 || right <= left || bottom <= top) {
        left = top = 0;
        right = bottom = kFallbackFrame;
    }
    MoveWindow(static_cast<HWND>(hwnd), left, top, right - left, bottom - top, TRUE);
    repaintAll(hwnd);
}

infoWindow* makeTrivexInfo() {
    return trivexInfo::create();
}

}  // namespace trivex
