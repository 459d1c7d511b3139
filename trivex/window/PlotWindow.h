// The 3D plot window: the top scene of a window, with its native MDI child
// and trackball, the OpenGL device and rendering contexts and the drawing
// pass, the 200 ms timer and its periodic step, hook events, and the
// settings that ModifyTrivex and GetTrivex read and write.
#pragma once

#include "BoxLimits.h"
#include "DrawContext.h"
#include "HiddenSurface.h"
#include "HookLists.h"
#include "LinkedList.h"
#include "NativeWindow.h"
#include "Prefs.h"
#include "Trackball.h"
#include "TrivexBase.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace trivex {

class recreationText;
struct windowSettings;

// The process-wide user level (menus and dialogs show advanced entries
// above 7); kept in the preferences record.
extern int32_t userLevel;

// Kill modes: closing offers a recreation macro, closes without asking,
// refuses to close.
enum KillMode : int32_t { KILL_ASK = 0, KILL_QUIET = 1, KILL_REFUSE = 2 };

class plotWindow : public trivexBase {
public:
    plotWindow();
    ~plotWindow() override;

    // ---- the scene slots that the window implements ----
    void setName(const char* text) override;
    void invalidate(int32_t mode) override;
    int recompile() override;
    void closeChildWindow(void* window) override;
    void releaseFonts() override;
    int periodicStep() override;
    int ownsWindow(void* window) const override;
    int windowMessage(void* window, int32_t code, const ZULItem* items) override;
    int initialise(int32_t killMode, int32_t showInfo) override;
    int clearDisplayList() override;
    // Box axes with tick marks and labels on the main axes, shown in the
    // window turned to a view from the front and above, when the scene
    // shows no axes yet (nothing happens otherwise).
    int addDefaultAxes() override;
    int redraw() override;
    // ModifyTrivex on the window: every item of the command; a redraw at
    // the end unless a macro is being recorded.
    int modify(int32_t keyword) override;
    int modifyItem(int32_t keyword, modifyState& state) override;
    // Shows the native window unless the window is being destroyed.
    void showPlotWindow() override;
    void makeContextCurrent() override { makeCurrent(); }
    void releaseContext() override { releaseCurrent(); }
    // Clears the current group when it is the deleted scene or lies in it.
    void forgetNestedScene(const trivexBase* gone) override;
    trivexBase* swapCurrentGroup(trivexBase* group) override {
        trivexBase* had = currentGroup;
        currentGroup = group;
        return had;
    }
    // The scene that the group path selects, from the current group (or
    // the window) on: names descend, each further colon of a run steps one
    // scene up, "root" is the window, an empty path the window.
    // ERR_CHILD_NOT_FOUND or ERR_PARENT_NOT_FOUND leave the selection.
    int setCurrentGroup(const char* path);
    // Slot 19: the user items of menu 107, when Vorn installed it.
    int rebuildUserMenu();

    // Cut to 31 characters; also the native window's text and the info
    // window's title ("%s Info").
    void setTitle(const char* text);
    // The recreation macro as a new handle; 0 or an error code (the handle
    // is then not handed out).
    int writeRecreationMacro(TextHandle* macro);
    int hasDisplayItems() const { return display && display->count() > 0; }

    // ---- drawing (the rendering context and the drawing pass) ----
    int setUpRenderingContext();
    int drawScene(int32_t play);
    int32_t clientWidth() const;
    int32_t clientHeight() const;
    void checkGLError(const char* label);
    // The viewport, the projection (the list's projection entries, else the
    // view box) and back to the model-view matrix mode.
    void applyProjection();
    // The trackball's rotation on an identity model-view, then
    // applyProjection: a window's main transform.
    void applyViewTransform();
    // The viewport, projection and model-view that the objects are drawn
    // through, by the transformation mode: the drawing pass's and the pick
    // pass's one set-up.
    void applyDrawingTransform();
    // The projection matrix mode with a fresh matrix: the identity, or in
    // a pick pass the pick region's matrix, which every projection is then
    // multiplied onto.
    void startProjection();
    // The window's zoom factor on the view box (zoomViewBox).
    void applyZoom();
    // Each interval of the view box scaled about its midpoint by the factor,
    // which becomes the zoom the box was made with (viewBoxZoom).
    void zoomViewBox(double factor);
    // The view box from the shown objects, the projection entries and (in
    // lights mode) the lights, not zoomed; the objects' box is kept
    // (objectsBox).
    int computeViewBox();
    // The view box computed, then the window's zoom applied: what a draw
    // with autoscaling makes, and what a command that computes the box
    // again (the aspect-ratio lock, the user box) makes.
    int recomputeViewBox();
    // The display entries that give the kept objects' box (computeViewBox
    // over them finds it): one flag an entry, empty when none do
    // (displayList::entriesGivingViewBox).
    std::vector<bool> entriesGivingObjectsBox() const;
    // The view box from the kept objects' box, the projection entries the
    // list holds now and the lights, at the zoom the box was made with:
    // what autoscaling off shows.
    int placeViewBox();
    // Autoscaling off, holding the view box the window shows and the
    // objects' box it keeps (each x min, x max, y min, y max, z min, z max):
    // a rebuilt window shows the box its macro's window showed, whatever
    // computed it, and places later projection entries as that window
    // would. The projection entries the list holds now count as placed.
    void holdViewBox(const double shown[6], const double objects[6]);
    // The held boxes in that order.
    void heldViewBox(double shown[6], double objects[6]) const;
    void disableStuff();
    // The window's context current on its device context; under Wine also
    // its hidden surface's framebuffer bound at the client area's size.
    void makeCurrent();
    void releaseCurrent();
    // The finished frame to the screen: the swap on the device context, or
    // under Wine the hidden surface's frame drawn into the client area.
    void showFrame(HDC dc);
    // The drawing pass into whatever the current context renders to (gl2ps's
    // feedback buffer): no context handling, no swap. 0, or the code that
    // stopped the drawing (as the window's pass answers it).
    int drawSceneForExport();
    // Whether the last window draw shows the scene as it stands: it ended
    // cleanly, wrote nothing to the history, and nothing was asked of the
    // next draw since (ModifyTrivex items clear it as they begin).
    bool frameShowsScene() const;

    // ---- captures and export (Export.cpp) ----
    // Renders the window at outputResFactor into a new DIB section; on
    // success the caller owns the bitmap. 0 or a non-zero error code; a
    // capture that cannot be made (other than for a busy drawing thread)
    // names the factor and the picture's size in the history first.
    int captureOffscreen(HBITMAP* bitmap, BITMAPINFOHEADER* header, void** bits);
    // Whether a capture of the window at its present size could be made at
    // the factor: its picture held (captureFits) and within the viewport
    // that the window's GL renders.
    bool captureUsable(double factor);
    // The capture on the clipboard as a DIB: 0, the capture's error, or
    // VORN_ERR_CLIPBOARD when the clipboard stayed held or refused it.
    int copyImageToClipboard();
    int printImage(int32_t useDefaultPrinter);
    // SAVEPICT: 0 copies the picture to the clipboard, 1 prints it after
    // the print dialog; other modes do nothing.
    int savePicture(int32_t mode);
    int saveBitmapFile(int32_t flags, const char* pathName, const char* fileName);
    int captureToWave(const char* name);
    // The drawing pass of an EPS or PDF page into the stream, with a
    // feedback buffer of size floats: gl2ps's state of the page; drawn
    // receives the drawing pass's code.
    int32_t drawVectorPage(int32_t format, FILE* stream, int32_t size, int* drawn);
    // EPS (gl2ps format 1) or PDF (3) into the file.
    int exportVector(int32_t format, int32_t flags, const char* pathName, const char* fileName);
    // ExportTrivex on the window: its keywords, with the flags and the /P
    // path already read.
    int exportScene(int32_t flags, const char* pathName);

    // ---- the native window's messages ----
    LRESULT handleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                bool* handled);
    void handleKey(int32_t code);
    void doContextCommand(int32_t id);
    // Sends a window event to the named hooks and, unless they answer it,
    // to the hook function when hookEvents selects it; deltas are the
    // wheel's (x, y). An error code, or the named hooks' answer.
    int sendHookEvent(const char* event, const double* deltas = nullptr);
    // The record of the event to every named hook; 0 and answer 0 without
    // hooks, else callHooks' status and answer.
    int callNamedHooks(const char* event, const double* deltas, int32_t* answer);
    // Copies the trackball's matrix into rotationMatrix; 1 when it changed.
    int copyRotationMatrix();
    // The timer's care for the data: when a shown object's wave changed,
    // the data limits, the box, the axes and the colour ranges take it in
    // and the window draws anew; 1 when it did. A capture asks first, so
    // that a wave changed since the last timer step is drawn in its limits.
    int followChangedData();
    // The data part of it: when a shown object's wave changed, the objects
    // reload their data and limits and the lists are compiled anew; the
    // box is left as it is. 1 when a wave changed.
    int takeChangedData();
    void killDrawingThread();
    void stopRotation() { nativeWindow->trackball.stop(); }

    // ---- picking, the context menu and the menu commands ----
    // The object under a client point when exactly one shown object lies
    // there; null otherwise (nothing, several objects, an empty list).
    itemObject* pickObject(int32_t x, int32_t y);
    // The context menu of a right click at a client point; its command
    // comes back as WM_COMMAND. 0, or 1 when no menu could be made.
    int showContextMenu(HWND window, int32_t x, int32_t y);
    // A double click: the property dialog of the object under the point.
    void editObjectAt(int32_t x, int32_t y);
    int toggleLightsMode();
    // The first clearColor entry's dialog; with no such entry, a new one
    // from the clearColor dialog.
    void editBackgroundColor();
    // Item (from 1) of the plot window menu, and of the 3D Plots submenu on
    // a window just made for it; nothing while a drawing thread is busy.
    void doMenuCommand(int32_t item);
    void doPlotsMenuItem(int32_t item);

    // ---- the preferences record ----
    void readPreferences();
    void writePreferences();

    // ---- what the window list, the entry and the dialogs read ----
    // The native window's handle; null before it is made.
    HWND nativeHandle() const {
        return nativeWindow ? static_cast<HWND>(nativeWindow->hwnd) : nullptr;
    }
    // Places the native window at (left, top) with a content area of the
    // size given.
    void placeNativeWindow(int32_t left, int32_t top, int32_t width, int32_t height);
    void fitInFrame() { nativeWindow->fitInFrame(); }
    int32_t closingMode() const { return killMode; }
    // One more close that the kill mode refused; true once the refusals
    // reach the given count, when the window gives in and asks from now on.
    bool givesInToRefusedClose(int32_t refusalsBeforeGivingIn);
    // A close asked for from inside a message, carried out at the next
    // idle step.
    void requestClose() { closeRequested = 1; }
    bool closeIsRequested() const { return closeRequested != 0; }
    void dropCloseRequest() { closeRequested = 0; }
    // The group scene that ModifyTrivex's group keywords, AppendToTrivex
    // and RemoveFromTrivex address; null while they address the window.
    trivexBase* currentGroupScene() const { return currentGroup; }
    // The scene that the scene commands address: the current group, else
    // the window.
    trivexBase* commandScene() { return currentGroup ? currentGroup : this; }
    // The native window's trackball; null before the window is made.
    const rotationController* trackball() const {
        return nativeWindow ? &nativeWindow->trackball : nullptr;
    }
    // The native window's content rectangle (top, left, bottom, right);
    // false before the window is made.
    bool contentRect(int32_t rect[4]) const;
    bool drawingThreadBusy() const { return threadBusy != 0; }
    int32_t mouseRotationLocked() const { return lockMouseRotation; }
    int32_t axisCueShown() const { return showAxisCue; }
    int32_t autoScalingMode() const { return autoScaling; }
    // The user box (x min, x max, y min, y max, z min, z max) while the
    // scaling goes by it; null otherwise.
    const float* userBoxLimits() const { return scalingMode & 8 ? userBox : nullptr; }
    // The named user string into the string variable that GetTrivex sets.
    int storeUserString(char* stringName) { return userStrings->storeString(stringName); }

private:
    // The rows of the window's settings reach its fields.
    friend struct windowSettings;

    // The drawing pass; exporting leaves the context to the caller, checks
    // fewer steps, always plays and does not swap.
    int drawPass(int32_t play, bool exporting);
    // The pass's steps from its push of GL's state to the play, on the
    // pass's stack floor: 0 or the code that stopped them; the code of a
    // font that could not be had in fontResult.
    int drawFrame(int32_t play, bool exporting, int& fontResult);
    void pressLeftButton(int32_t x, int32_t y);
    void appendNewObject(int32_t item);
    // Whether the scene still holds an object of the name picked by the
    // last right click; picked.object becomes that object, or null.
    bool pickedStillInScene();
    void onTimer();

    // What the "scale" and "transformation" hook events compare against:
    // the values seen at the last check, and the changes found but not yet
    // sent.
    struct changeWatch {
        float lastProjection[16] = {};
        int32_t lastScalingOption = 0;
        float lastUserBox[6] = {};
        boxLimits lastLimits;
        int32_t scaleChanged = 0;
        int32_t transformationChanged = 0;
    };
    // The object under the last right click, kept with its name: the
    // context menu's command finds it again by the name.
    struct pickedItem {
        itemObject* object = nullptr;
        char name[32] = "";
    };
    // While a pick pass runs: the point picked, in GL's window coordinates
    // (rows from the bottom), and the viewport the drawing sets.
    struct pickRegion {
        // The region's width and height in pixels.
        static constexpr double kSize = 5;
        bool active = false;
        double x = 0;
        double y = 0;
        int32_t viewport[4] = {};
    };

    float rotationMatrix[16] = {};
    float clearColor[4] = {1, 1, 1, 1};
    int32_t defaultLight = 1;
    int32_t autoScaling = 1;
    int32_t scalingOption = 0;
    uintptr_t timerId = 0;
    int32_t pixelFormatIndex = 0;
    PIXELFORMATDESCRIPTOR pixelFormat{};
    pickedItem picked;
    pickRegion pickArea;
    double zoomFactor = 1.0;
    // The zoom factor the view box was made with: the window's zoom when
    // the box was computed (by a draw, the lock's command, the user box's),
    // 1 for a typed box. With autoscaling off the box keeps it when the
    // zoom factor changes, also when it is placed again for the projection
    // entries.
    double viewBoxZoom = 1.0;
    int32_t scalingMode = 2;
    double renderScale = 1.0;
    double outputResFactor = 1.0;
    // The factor that later windows inherit when this one goes is the one
    // in use, unless its capture could not be made here: then the factor of
    // the last capture made (or the one the window began with).
    double madeResFactor = 1.0;
    double refusedResFactor = 0.0;
    trivexPrefs prefs{};
    int32_t hookEvents = 0;
    char hookFunction[512] = "";
    int32_t lockMouseRotation = 0;
    int32_t showAxisCue = 0;
    float userBox[6] = {};
    listHolder* fontList = nullptr;
    int32_t skipHitTest = 1;
    namedHookList* namedHooks = nullptr;
    int32_t transformationMode = 0;
    int32_t beingDestroyed = 0;
    drawContext context;
    HDC threadDeviceContext = nullptr;
    int32_t killMode = KILL_ASK;
    int32_t listMode = 1;
    trivexWindow* nativeWindow = nullptr;
    // Under Wine, where the window's frames are rendered (null elsewhere).
    hiddenSurface* surface = nullptr;
    int32_t debug = 0;
    // A close asked for from inside a message, and the closes that the
    // kill mode refused.
    int32_t closeRequested = 0;
    int32_t closeAttempts = 0;
    int32_t lightsMode = 0;
    int32_t aspectRatio = 0;
    int32_t threading = 0;
    int32_t threadBusy = 0;
    // The view box of the drawing pass (x min, x max, y max, y min, z min,
    // z max) and the data bounds of the shown objects.
    boxLimits viewBox;
    boxLimits limits;
    // The view box of the shown objects alone, as the last computeViewBox
    // found it (before it, the initial view box).
    boxLimits objectsBox;
    changeWatch watch;
    // Set by a window draw that ended cleanly and wrote no history line;
    // cleared by every draw pass as it starts and by each ModifyTrivex
    // item (frameShowsScene).
    bool frameCurrent = false;
    int32_t crystalFlag = 0;
    trivexBase* currentGroup = nullptr;
    userStringList* userStrings = nullptr;
    char title[32] = "";
    int32_t bezierSteps = 0;
};

// Whether a capture of a window of the given client size (in pixels) at
// the output resolution factor lies within what a capture can hold: at
// least one pixel each way, and its 32-bit picture within a DIB section's
// 32-bit size.
bool captureFits(int32_t width, int32_t height, double factor);

// Names in the history the capture that could not be made: its size, and
// the window's size and the factor it comes from.
void reportCaptureNotMade(int32_t width, int32_t height, double factor);

// The zoom factor scales the view box about its middle; a negative one
// also turns it inside out (the plot mirrored and seen from behind), as
// the box's arithmetic gives. A window keeps any factor but 0 (which
// leaves no box) and what is no number; it is drawn with its size held
// within kSmallestZoom..kLargestZoom: below the smallest the projection's
// single-precision matrix no longer holds the box apart from its middle,
// beyond the largest the plot is less than a pixel and the box's limits
// would run out of range. The context menu's zoom stops at the same bounds.
constexpr double kSmallestZoom = 1.0 / (1 << 20);
constexpr double kLargestZoom = 1 << 20;
constexpr bool zoomKept(double factor) {
    return factor != 0 && factor - factor == 0;
}
double drawnZoom(double factor);

// Makes a plot window and sets it up, and makes it the current window: 0;
// or the failure's code, the current window left as it was.
int createTrivex(int32_t killMode, int32_t showInfo, plotWindow** made);

// The routines of the light dialog's picture-control classes, which the
// windows register when they are set up and unregister when they go. The
// plug-in installs them; without them nothing is registered.
struct lightControlClasses {
    int (*registerClasses)();
    void (*unregisterClasses)();
};
void setLightControlClasses(const lightControlClasses& classes);

}  // namespace trivex
