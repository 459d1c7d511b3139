// The plot window's own handling of the messages of its native window:
// size, paint, close, keys, wheel, mouse presses and drags, the timer,
// activation and the context-menu commands.
#include "DisplayList.h"
#include "InfoWindow.h"
#include "ObjectList.h"
#include "PlotWindow.h"
#include "WindowList.h"

#include <hostsupport/ZULHost.h>

#include <windowsx.h>

#include <cstdlib>

namespace trivex {
namespace {

// The last left-button press of any plot window: position and tick count.
int32_t lastPressX = -1;
int32_t lastPressY = -1;
// Unsigned, so that a later tick count minus this one stays right even when the count wraps round
// to zero.
uint32_t lastPressTick = 0;

// The comparison is strict: offsets of up to 2 pixels in both x and y still count as the same
// spot.
constexpr int32_t kDoubleClickSlop = 3;
// Turns the milliseconds of GetDoubleClickTime into ticks: 500 ms / 17 gives 29 ticks.
constexpr uint32_t kMillisecondsPerTick = 17;
constexpr float kKeyTurn = 0.034906585f;  // 2 degrees
constexpr float kWheelNotchesPerDelta = 60.0f;

// The ids arrive in the low word of a WM_COMMAND and are carried out by doContextCommand, which
// ignores an id without a case there.
enum ContextCommand : int32_t {
    CMD_TOGGLE_LIGHTS = 100,
    CMD_RECOMPILE = 101,
    CMD_COPY = 102,
    CMD_PRINT = 103,
    CMD_REMOVE_PICKED = 104,
    CMD_EDIT_PICKED = 105,
    CMD_BACKGROUND = 106,
    CMD_SHOW_INFO = 107,
    CMD_ZOOM_IN = 108,
    CMD_ZOOM_OUT = 109,
    CMD_STOP = 110,
    CMD_SET_HOME = 111,
    CMD_GO_HOME = 112,
    CMD_AXIS_CUE = 113,
    CMD_KILL_THREAD = 114,
};

constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

// handled becomes true just for an erase with a surface, a close, and the left button's press and
// release. The other cases leave it false, even those that return 1, so the return value alone
// doesn't tell what was dealt with here.
LRESULT plotWindow::handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        bool* handled) {
    *handled = false;
    // Read as signed numbers, since mouse coordinates can be negative. They mean something only in
    // the mouse button cases; other messages pack other data into lParam.
    const int32_t x = GET_X_LPARAM(lParam);
    const int32_t y = GET_Y_LPARAM(lParam);
    switch (message) {
        case WM_SIZE:
            if (threadBusy) return 0;
            nativeWindow->trackball.setSize(LOWORD(lParam), HIWORD(lParam));
            // The resources belong to the window's rendering context and are released in it. The
            // context is let go before the hook event, because a hook can run commands that come
            // back into the plug-in.
            makeCurrent();
            display->releaseObjectResources();
            releaseCurrent();
            sendHookEvent("resize");
            modified = 1;
            return 0;
        case WM_PAINT: redraw(); return 0;
        case WM_ERASEBKGND:
            // Under Wine the frame is drawn into the client area before the
            // default painting erases it: the frame covers the whole area.
            if (!surface) return 0;
            *handled = true;
            // A non-zero answer tells Windows that the background needs no more erasing.
            return 1;
        case WM_CLOSE:
            *handled = true;
            if (!theWindowList) return 0;
            // The high bit says that Shift is down at this moment: the window is then hidden
            // instead of closed.
            if (GetAsyncKeyState(VK_SHIFT) & 0x8000)
                theWindowList->hideWindow(window);
            else
                theWindowList->requestClose(window);
            return 0;
        case WM_WINDOWPOSCHANGING: display->releaseObjectResources(); return 0;
        case WM_HELP: ZULSilentCommand("DisplayHelpTopic \"Trivex\""); return 0;
        case WM_KEYDOWN:
            // The arrow codes run from VK_LEFT to VK_DOWN without a gap. Letters are taken from
            // WM_CHAR instead, which tells x from X.
            if (wParam >= VK_LEFT && wParam <= VK_DOWN) handleKey(static_cast<int32_t>(wParam));
            return 0;
        case WM_CHAR: handleKey(static_cast<int32_t>(wParam)); return 0;
        case WM_COMMAND: doContextCommand(LOWORD(wParam)); return 0;
        case WM_TIMER: periodicStep(); return 1;
        case WM_MOUSEMOVE:
            // Only the plot window at the top of its siblings reports mouse movement.
            if (GetWindow(window, GW_HWNDFIRST) == window) sendHookEvent("mouseMoved");
            return 0;
        case WM_LBUTTONDOWN:
            *handled = true;
            pressLeftButton(x, y);
            return 0;
        case WM_LBUTTONUP:
            *handled = true;
            nativeWindow->endDrag();
            return 0;
        case WM_RBUTTONDOWN: showContextMenu(window, x, y); return 0;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            // The delta is signed, so the high word is cast before the division. A standard notch
            // of 120 gives 2, twice the step of an arrow key.
            const float d = static_cast<int16_t>(HIWORD(wParam)) / kWheelNotchesPerDelta;
            // Horizontal amount first, then the vertical one with its sign reversed: a vertical
            // delta of 120 gives {0, -2}, a horizontal one {2, 0}. The trackball turns only when
            // the hook event returns non-zero.
            const double deltas[2] = {message == WM_MOUSEWHEEL ? 0.0 : d,
                                      message == WM_MOUSEWHEEL ? -d : 0.0};
            if (sendHookEvent("wheel", deltas))
                nativeWindow->trackball.wheel(static_cast<float>(deltas[0]),
                                              static_cast<float>(deltas[1]));
            return 1;
        }
        // Windows sends this to both windows of a switch, with the one losing activation in wParam
        // and the one gaining it in lParam, so each window finds its own role by comparing
        // handles.
        case WM_MDIACTIVATE:
            if (reinterpret_cast<HWND>(wParam) == window) {
                sendHookEvent("deactivate");
                ReportWindowStatus(window, WINDOW_DEACTIVATED, nullptr);
            } else if (reinterpret_cast<HWND>(lParam) == window) {
                sendHookEvent("activate");
                ReportWindowStatus(window, WINDOW_ACTIVATED, nullptr);
            }
            return 0;
        case WM_COPY: return ReportFailedCopy(window, "Trivex", copyImageToClipboard());
        default: return 0;
    }
}

void plotWindow::pressLeftButton(int32_t x, int32_t y) {
    sendHookEvent("mouseDown");
    stopRotation();
    const uint32_t now = TickCount();
    const uint32_t doubleClickTicks = GetDoubleClickTime() / kMillisecondsPerTick;
    const bool nearLast =
        std::abs(x - lastPressX) < kDoubleClickSlop && std::abs(y - lastPressY) < kDoubleClickSlop;
    // With a double-click time of 500 ms, a second press up to 28 ticks after the first opens the
    // editor.
    if (now - lastPressTick < doubleClickTicks && nearLast) {
        editObjectAt(x, y);
    } else if (!lockMouseRotation && x != lastPressX && y != lastPressY && lastPressX > 0) {
        nativeWindow->beginDrag(x, y);
        redraw();
    }
    // Kept after every press, a double click included. The tick was read before any editing, so
    // time spent in editObjectAt counts towards the next interval.
    lastPressX = x;
    lastPressY = y;
    lastPressTick = now;
}

// Arrow keys push the trackball one wheel step and return at once. Capital letters turn it by 2
// degrees about their axis, small letters by the same angle the other way, and other codes do
// nothing.
void plotWindow::handleKey(int32_t code) {
    rotationController& ball = nativeWindow->trackball;
    float axis[3] = {0, 0, 0};
    float angle = kKeyTurn;
    switch (code) {
        case VK_LEFT: ball.wheel(1, 0); return;
        case VK_UP: ball.wheel(0, 1); return;
        case VK_RIGHT: ball.wheel(-1, 0); return;
        case VK_DOWN: ball.wheel(0, -1); return;
        case 'X': axis[0] = 1; break;
        case 'Y': axis[1] = 1; break;
        case 'Z': axis[2] = 1; break;
        case 'x':
            axis[0] = 1;
            angle = -kKeyTurn;
            break;
        case 'y':
            axis[1] = 1;
            angle = -kKeyTurn;
            break;
        case 'z':
            axis[2] = 1;
            angle = -kKeyTurn;
            break;
        default: return;
    }
    // Exactly one component of the axis is 1 here, since codes without an axis have already
    // returned.
    quaternion q;
    axisToQuaternion(axis, angle, q);
    ball.applyRotation(q);
}

// Callers must ask this before using picked.object; it is also false when nothing was picked or
// there is no object list.
bool plotWindow::pickedStillInScene() {
    // Something may have removed the object since the right click: it is
    // found again by its name, never through the pointer kept then.
    picked.object = picked.object && objects ? objects->findByName(picked.name) : nullptr;
    return picked.object != nullptr;
}

void plotWindow::doContextCommand(int32_t id) {
    rotationController& ball = nativeWindow->trackball;
    switch (id) {
        case CMD_TOGGLE_LIGHTS: toggleLightsMode(); break;
        case CMD_RECOMPILE: recompilePending = 2; break;
        case CMD_SHOW_INFO: showInfoWindow(); break;
        case CMD_ZOOM_IN:
        // Zooming in halves the factor and zooming out doubles it: 1 becomes 0.5 or 2, and one
        // step undoes the other exactly.
        case CMD_ZOOM_OUT: {
            // Past the sizes the view is drawn with it stays as it is.
            const double zoomed = zoomFactor * (id == CMD_ZOOM_IN ? 0.5 : 2.0);
            if (drawnZoom(zoomed) != zoomed) {
                MessageBeep(MB_OK);
                break;
            }
            zoomFactor = zoomed;
            // The view box depends on the zoom, so it is marked for recomputing before the redraw.
            autoscaleNeeded = 1;
            redraw();
            break;
        }
        case CMD_STOP: ball.stop(); break;
        case CMD_SET_HOME: {
            double a, b, c;
            ball.getEulerAngles(&a, &b, &c);
            // The trackball works in radians, the preferences in degrees of the opposite sign:
            // 0.5236 is kept as about -30. CMD_GO_HOME reverses both, so the two conversions must
            // change together.
            prefs.homeAngles[0] = static_cast<float>(a / -kRadiansPerDegree);
            prefs.homeAngles[1] = static_cast<float>(b / -kRadiansPerDegree);
            prefs.homeAngles[2] = static_cast<float>(c / -kRadiansPerDegree);
            break;
        }
        case CMD_GO_HOME:
            ball.setEulerAngles(-prefs.homeAngles[0] * kRadiansPerDegree,
                                -prefs.homeAngles[1] * kRadiansPerDegree,
                                -prefs.homeAngles[2] * kRadiansPerDegree);
            break;
        case CMD_AXIS_CUE:
            showAxisCue = !showAxisCue;
            redraw();
            break;
        case CMD_KILL_THREAD: killDrawingThread(); break;
        case CMD_COPY: ReportFailedCopy(nativeHandle(), "Trivex", copyImageToClipboard()); break;
        case CMD_PRINT: printImage(0); break;
        case CMD_REMOVE_PICKED:
            // The object leaves the display, not the scene's object list.
            if (!pickedStillInScene()) break;
            makeCurrent();
            // The name is read through the picked pointer, which may therefore be cleared only
            // afterwards.
            display->removeByName(picked.object->name);
            releaseCurrent();
            picked.object = nullptr;
            if (info) {
                info->markForUpdate(PANE_DISPLAY);
                info->updateMarkedPanes();
            }
            modified = 1;
            redraw();
            break;
        case CMD_EDIT_PICKED:
            if (!pickedStillInScene()) break;
            // Confirmed, the change is drawn at once; cancelled, nothing
            // changed.
            itemEdited(editObject(picked.object, nullptr));
            // Cleared whatever the outcome, so a further edit or remove command does nothing until
            // an object is picked again.
            picked.object = nullptr;
            break;
        case CMD_BACKGROUND: editBackgroundColor(); break;
        default: break;
    }
}

}  // namespace trivex
