/*
 * Builds, maintains and tears down a plot window: its native window, rendering context, timer,
 * info window and preferences. createTrivex constructs the object, which loads the preferences,
 * then calls initialise(), which needs them for the window's position and size; a failure there
 * deletes the half-made object, so the destructor tests the pointers that may still be null. Later
 * changes arrive through invalidate(), which either marks a recompile as pending or reloads data
 * and redraws. The destructor saves the preferences while the native window and its context still
 * exist, and the next window starts from them.
 */
#include "PlotWindow.h"

#include "Axes.h"
#include "ObjectKinds.h"

#include "NameRules.h"
#include "OutlineFonts.h"
#include "RetainedVertices.h"
#include "UserMenu.h"
#include "WindowList.h"

#include <hostsupport/ZULHost.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace trivex {

int32_t userLevel = 0;

namespace {

constexpr UINT kTimerPeriodMs = 200;
// Combined with the address of a window's display list by exclusive or,
// which keeps distinct addresses distinct: the windows' timers get
// distinct identifiers. An inclusive or would fold together addresses that
// differ only in bits the constant sets (two windows' lists 0x20 apart).
constexpr uintptr_t kTimerIdBits = 0xBCDEF123u;
constexpr int32_t kPlotWindowMenu = 107;

lightControlClasses lightClasses{nullptr, nullptr};

}  // namespace

void setLightControlClasses(const lightControlClasses& classes) {
    lightClasses = classes;
}

plotWindow::plotWindow() {
    fontList = new listHolder;
    context = drawContext{};
    viewBox = boxLimits{};
    // The order is x min, x max, y max, y min, z min, z max, so y runs from its maximum to its
    // minimum here.
    const double initialBox[6] = {-1, 1, 1, -1, 0.5, -20};
    for (int i = 0; i < 6; ++i) viewBox.viewBox[i] = initialBox[i];
    for (double& b : viewBox.data) b = std::numeric_limits<double>::quiet_NaN();
    objectsBox = viewBox;
    limits = boxLimits{};
    watch.lastLimits = boxLimits{};
    userStrings = new userStringList;
    modified = 1;
    autoscaleNeeded = 1;
    userLevel = 0;
    namedHooks = new namedHookList;
    for (float& v : userBox) v = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(watch.lastUserBox, userBox, sizeof userBox);
    // listMode, userLevel and skipHitTest must hold their starting values by now, since
    // readPreferences passes them on as the defaults.
    readPreferences();
    watch.transformationChanged = 0;
}

plotWindow::~plotWindow() {
    if (threading && threadBusy) killDrawingThread();
    if (info) info->detachScene();
    beingDestroyed = 1;
    // This has to precede the teardown below: writePreferences reads the window's content
    // rectangle, asks GL for its viewport limit and records whether the info window is open.
    if (nativeWindow && nativeWindow->ok()) writePreferences();
    if (lightClasses.unregisterClasses) lightClasses.unregisterClasses();
    if (timerId && nativeWindow) KillTimer(static_cast<HWND>(nativeWindow->hwnd), timerId);
    // The context is made non-current before it is deleted, and the device context is released
    // only after that. With a hidden surface the device context is not released here.
    wglMakeCurrent(nullptr, nullptr);
    if (renderingContext) {
        forgetRetainedContext(static_cast<HGLRC>(renderingContext));
        wglDeleteContext(static_cast<HGLRC>(renderingContext));
    }
    if (deviceContext && nativeWindow && !surface)
        ReleaseDC(static_cast<HWND>(nativeWindow->hwnd), static_cast<HDC>(deviceContext));
    renderingContext = deviceContext = nullptr;
    delete surface;
    surface = nullptr;
    if (nativeWindow) {
        // Detaching first cuts the link from the native window to this object, because deleting
        // the window can still send it messages.
        if (nativeWindow->ok()) nativeWindow->detach();
        delete nativeWindow;
        nativeWindow = nullptr;
    }
    delete fontList;
    delete userStrings;
    delete namedHooks;
}

int plotWindow::initialise(int32_t mode, int32_t showInfo) {
    nativeWindow = new (std::nothrow) trivexWindow;
    if (!nativeWindow || !nativeWindow->ok()) return 1;
    // Binding comes before the window is placed, so the messages that placing causes already reach
    // this object.
    nativeWindow->attach(this);
    nativeWindow->setContentRect(prefs.windowRect);
    nativeWindow->invalidateClient();

    // The stored rectangle is top, left, bottom, right, so the width is [3] - [1] and the height
    // [2] - [0].
    nativeWindow->trackball.init(prefs.windowRect[3] - prefs.windowRect[1],
                                 prefs.windowRect[2] - prefs.windowRect[0]);
    std::memset(rotationMatrix, 0, sizeof rotationMatrix);

    if (int err = setUpRenderingContext()) return err;

    if (int err = trivexBase::initialise(0, 0)) return err;
    killMode = mode;

    compileNeeded = 0;
    const uintptr_t id = reinterpret_cast<uintptr_t>(display) ^ kTimerIdBits;
    // With no callback given, the timer arrives as WM_TIMER through the window procedure.
    timerId = SetTimer(static_cast<HWND>(nativeWindow->hwnd), id, kTimerPeriodMs, nullptr);

    if (showInfo) {
        if (int err = showInfoWindow()) return err;
        if (info) {
            info->setContentSize(prefs.infoRect[3] - prefs.infoRect[1],
                                 prefs.infoRect[2] - prefs.infoRect[0]);
            info->moveTo(prefs.infoRect[1], prefs.infoRect[0]);
        }
    }

    if (lightClasses.registerClasses)
        if (int err = lightClasses.registerClasses()) return err;

    makeCurrent();
    // The commands check the capabilities they are given against this GL.
    readRunningGLLimits();
    glClearColor(1, 1, 1, 1);
    if (surface) {
        // The surface's one colour buffer is what the window shows.
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        // Clearing the front buffer turns the visible window white at once, without waiting for a
        // first frame; drawing then goes back to the back buffer.
        glDrawBuffer(GL_FRONT);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawBuffer(GL_BACK);
    }
    checkGLError("initializing");
    releaseCurrent();
    return 0;
}

int createTrivex(int32_t killMode, int32_t showInfo, plotWindow** made) {
    if (made) *made = nullptr;
    plotWindow* window = new (std::nothrow) plotWindow;
    if (!window) {
        ZULHistoryNotice("Failed First.\r");
        return 1;
    }
    int err = 0;
    try {
        err = window->initialise(killMode, showInfo);
    } catch (...) {
        // An exception is turned into -1, the same code as a failed set-up, so both give the first
        // history line below; other codes give the second.
        err = -1;
    }
    if (err == -1) ZULHistoryNotice("Failed to initialize the trivex\r");
    if (err != 0) {
        if (err != -1) ZULHistoryNotice("Failed to create a new Trivex.\r");
        delete window;
        return err;
    }
    currentWindow = window;
    if (made) *made = window;
    return 0;
}

void plotWindow::placeNativeWindow(int32_t left, int32_t top, int32_t width, int32_t height) {
    nativeWindow->moveTo(left, top);
    nativeWindow->setContentSize(width, height);
}

bool plotWindow::givesInToRefusedClose(int32_t refusalsBeforeGivingIn) {
    // With a count of 3, the first two refused closes return false and the third returns true. The
    // counter is not reset here.
    if (++closeAttempts < refusalsBeforeGivingIn) return false;
    killMode = KILL_ASK;
    return true;
}

bool plotWindow::contentRect(int32_t rect[4]) const {
    if (!nativeWindow) return false;
    nativeWindow->getContentRect(rect);
    return true;
}

void plotWindow::setTitle(const char* text) {
    copyName(title, text, sizeof title - 1);
    if (nativeWindow && nativeWindow->hwnd)
        SetWindowTextA(static_cast<HWND>(nativeWindow->hwnd), title);
    if (info) {
        // The title holds at most 31 characters, and " Info" with its terminator adds 6, so 37 of
        // the 40 bytes are used at most.
        char infoTitle[sizeof title + 8];
        std::snprintf(infoTitle, sizeof infoTitle, "%s Info", title);
        info->setTitle(infoTitle);
    }
}

void plotWindow::setName(const char* text) {
    // The title follows the name only while the two are equal; a title set separately survives a
    // rename. The comparison must come before name is overwritten.
    if (std::strcmp(title, name) == 0) setTitle(text);
    copyName(name, text, kMaxNameLength);
    modified = 1;
}

// Mode 0 only marks a recompile as pending, mode 1 redraws if a wave or the rotation changed, and
// mode 2 reloads everything and redraws regardless. Other values do nothing.
void plotWindow::invalidate(int32_t mode) {
    if (mode == 0) {
        recompilePending = 2;
        if (info) info->updateMarkedPanes();
        return;
    }
    if (mode == 1) {
        int changed = reloadChangedData();
        if (changed) {
            compileNeeded = 1;
            // Erasing compiled lists is a GL operation and needs this window's context current.
            makeCurrent();
            display->eraseCompiledLists();
            releaseCurrent();
        }
        // The bitwise or, with the call on the left, runs the call even when a change was already
        // found; a short-circuiting || with changed first would skip it.
        changed = copyRotationMatrix() | changed;
        changed = reloadChangedData() | changed;
        if (changed) {
            autoscaleNeeded = 1;
            redraw();
        }
        return;
    }
    if (mode == 2) {
        objects->reloadAllData();
        compileNeeded = 1;
        autoscaleNeeded = 1;
        redraw();
    }
}

int plotWindow::recompile() {
    trivexBase::recompile();
    const int result = redraw();
    recompilePending = 0;
    return result;
}

void plotWindow::closeChildWindow(void* window) {
    // A null window closes the info window if one is open, and the groups' windows are then left
    // alone in this call.
    if (info && (!window || info->windowHandle() == window)) {
        // The frame is saved before the delete, since writePreferences can no longer ask for it
        // once info is null.
        info->getFrameRect(prefs.infoRect);
        delete info;
        info = nullptr;
        return;
    }
    if (objects) objects->closeGroupChildWindows(window);
}

void plotWindow::showPlotWindow() {
    if (beingDestroyed || !nativeWindow || !nativeWindow->hwnd) return;
    ShowWindow(static_cast<HWND>(nativeWindow->hwnd), SW_SHOW);
    ReportWindowStatus(nativeWindow->hwnd, WINDOW_SHOWN, nullptr);
}

void plotWindow::forgetNestedScene(const trivexBase* gone) {
    // The walk goes from the current group up through its parents, so deleting an outer group also
    // clears a selection nested inside it. It reads each scene on the way, so the chain must still
    // exist when this is called.
    for (const trivexBase* scene = currentGroup; scene; scene = scene->parent())
        if (scene == gone) {
            currentGroup = nullptr;
            return;
        }
}

void plotWindow::releaseFonts() {
    // Runs with the window's context current: the blocks' GL lists go too.
    if (fontList) releaseAllFonts(fontList->list);
}

int plotWindow::ownsWindow(void* window) const {
    // Without this test a null argument would match a native window whose handle is null.
    if (!window) return 0;
    if (nativeWindow && nativeWindow->hwnd == window) return 1;
    if (info && info->windowHandle() == window) return 1;
    return objects ? objects->groupOwnsWindow(window) : 0;
}

int plotWindow::windowMessage(void*, int32_t code, const ZULItem* items) {
    if (code == MSG_WAVE_IN_USE && items && objects)
        return objects->usesWave(reinterpret_cast<WaveHandle>(items[0]));
    return 0;
}

int plotWindow::clearDisplayList() {
    makeCurrent();
    if (display) display->clear();
    releaseCurrent();
    invalidate(0);
    return 0;
}

int plotWindow::addDefaultAxes() {
    if (!display || !objects || !display->hasNoAxes()) return 0;
    char name[32] = "";
    const double family = kAxisFamilyBox;
    if (int err = appendObject(KIND_AXES, &family, name)) return err;
    // The object is looked up under the name that appendObject left in the buffer; the cast relies
    // on its having been made as KIND_AXES.
    if (itemObject* made = objects->findByName(name))
        static_cast<axes*>(made)->showMainTickLabels();
    if (int err = display->appendEntry(name, -1, ENTRY_OBJECT, nullptr, 0, 0)) return err;
    if (nativeWindow) {
        const quaternion view = {0.535993f, -0.191531f, -0.283415f, 0.771818f};
        nativeWindow->trackball.setQuaternion(view);
        // The new orientation must reach rotationMatrix before the recompile below draws.
        copyRotationMatrix();
    }
    recompile();
    return 0;
}

int plotWindow::redraw() {
    // A busy drawing thread makes this return 0 without drawing, so 0 does not prove that a new
    // frame was shown.
    if (threadBusy) return 0;
    return drawScene(1);
}

int plotWindow::rebuildUserMenu() {
    rebuildUserMenuItems(GetInstalledMenuHandle(kPlotWindowMenu));
    return 0;
}

void plotWindow::killDrawingThread() {
    // No drawing thread is ever started: the window draws on Vorn's main
    // thread, so threadBusy stays clear and there is nothing to end.
    if (!threadBusy) return;
}

void plotWindow::readPreferences() {
    prefs = loadPrefs(defaultPrefs(listMode, userLevel, skipHitTest));
    // A stored factor whose capture cannot be held at the window's size
    // (kept by an older version) gives way to the default.
    const int32_t* rect = prefs.windowRect;  // top, left, bottom, right
    if (!captureFits(rect[3] - rect[1], rect[2] - rect[0], prefs.outputResFactor))
        prefs.outputResFactor = 1.0;
    outputResFactor = madeResFactor = prefs.outputResFactor;
    listMode = prefs.listMode;
    skipHitTest = prefs.skipHitTest;
    userLevel = prefs.userLevel;
}

bool plotWindow::captureUsable(double factor) {
    const int32_t width = clientWidth();
    const int32_t height = clientHeight();
    // The size check comes first, so a factor that fails it costs no context switch.
    if (!captureFits(width, height, factor)) return false;
    GLint largest[2] = {};
    makeCurrent();
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    releaseCurrent();
    // Sizes are rounded down before the comparison: a width of 333 at factor 1.5 counts as 499
    // pixels.
    return std::floor(width * factor) <= largest[0] && std::floor(height * factor) <= largest[1];
}

void plotWindow::writePreferences() {
    prefs.prefsSize = static_cast<int32_t>(sizeof(trivexPrefs));
    prefs.prefsVersion = kPrefsVersion;
    prefs.infoWindowOpen = info ? 1 : 0;
    prefs.userLevel = userLevel;
    prefs.skipHitTest = skipHitTest;
    nativeWindow->getContentRect(prefs.windowRect);
    // A factor whose capture failed here, or that no capture at this size
    // could use, would make every later window's captures fail.
    const bool usable = outputResFactor != refusedResFactor && captureUsable(outputResFactor);
    prefs.outputResFactor = usable ? outputResFactor : madeResFactor;
    if (info) info->getFrameRect(prefs.infoRect);
    storePrefs(prefs);
}

}  // namespace trivex
