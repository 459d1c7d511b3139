// The window's pixel format and rendering context, and the drawing pass:
// the fixed sequence of steps that turns the display list into a frame,
// with a GL error check after each step that names the step.
#include "GLConstants.h"
#include "GLStacks.h"
#include "OutlineFonts.h"
#include "PlotWindow.h"
#include "RetainedVertices.h"

#include <hostsupport/ZULHost.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

namespace trivex {
namespace {

constexpr GLbitfield kAllAttributeBits = 0xFFFFF;
constexpr double kFixedBox = 2.0;

PIXELFORMATDESCRIPTOR windowPixelFormat() {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cAlphaBits = 1;
    pfd.cDepthBits = 32;
    pfd.cStencilBits = 1;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

void history(const char* format, unsigned long value) {
    char line[128];
    std::snprintf(line, sizeof line, format, value);
    ZULHistoryNotice(line);
}

// Smooth shading unless the list has a shading-model entry; lighting and
// the depth test on.
void shadingLightingDepth(displayList& display) {
    if (!display.hasShadingModel()) glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

int plotWindow::setUpRenderingContext() {
    HWND w = static_cast<HWND>(nativeWindow->hwnd);
    HDC dc = GetDC(w);
    if (!dc) return 1;
    SetMapMode(dc, MM_TEXT);
    if (runningUnderWine()) {
        // The child keeps no pixel format: the context goes on a hidden
        // window and the child only shows the finished frames.
        ReleaseDC(w, dc);
        surface = new (std::nothrow) hiddenSurface;
        dc = surface ? surface->create() : nullptr;
        if (!dc) {
            history("Failed to create the hidden drawing surface.  Last Error=%lu\r",
                    GetLastError());
            return 1;
        }
    }
    deviceContext = dc;
    pixelFormat = windowPixelFormat();
    pixelFormatIndex = ChoosePixelFormat(dc, &pixelFormat);
    if (pixelFormatIndex == 0) {
        history("Failed to obtain a pixel format.  Last Error=%lu\r", GetLastError());
        return 1;
    }
    if (!SetPixelFormat(dc, pixelFormatIndex, &pixelFormat)) {
        ZULHistoryNotice("Alternate Pixel Format attempted.\r");
        pixelFormatIndex = ChoosePixelFormat(dc, &pixelFormat);
        if (!SetPixelFormat(dc, pixelFormatIndex, &pixelFormat)) {
            ZULHistoryNotice("Failed to set pixel format\r");
            return -1;
        }
    }
    HGLRC rc = wglCreateContext(dc);
    if (!rc) {
        history("Failed to create wgl context.  Last Error=%lu\r", GetLastError());
        return 1;
    }
    renderingContext = rc;
    if (surface) {
        RECT client{};
        GetClientRect(w, &client);
        if (!surface->attach(rc, client.right, client.bottom)) {
            ZULHistoryNotice("Failed to create the frame buffer of the drawing surface.\r");
            return 1;
        }
    }
    return 0;
}

void plotWindow::makeCurrent() {
    wglMakeCurrent(static_cast<HDC>(deviceContext), static_cast<HGLRC>(renderingContext));
    // The window's own context (not a capture's) renders into the surface at
    // the client area's own size, whatever the output factor.
    if (surface && renderingContext == surface->context()) {
        RECT client{};
        GetClientRect(static_cast<HWND>(nativeWindow->hwnd), &client);
        surface->bind(client.right, client.bottom);
    }
}

void plotWindow::showFrame(HDC dc) {
    if (surface && renderingContext == surface->context())
        surface->present(static_cast<HWND>(nativeWindow->hwnd));
    else
        SwapBuffers(dc);
}

void plotWindow::releaseCurrent() {
    wglMakeCurrent(nullptr, nullptr);
}

int32_t plotWindow::clientWidth() const {
    RECT r{};
    GetClientRect(static_cast<HWND>(nativeWindow->hwnd), &r);
    return static_cast<int32_t>((r.right - r.left) * renderScale);
}

int32_t plotWindow::clientHeight() const {
    RECT r{};
    GetClientRect(static_cast<HWND>(nativeWindow->hwnd), &r);
    return static_cast<int32_t>((r.bottom - r.top) * renderScale);
}

void plotWindow::checkGLError(const char* label) {
    if (threading) return;
    const GLenum error = takeGLError();
    if (error == GL_NO_ERROR) return;
    char name[64];
    if (!glConstantName(error, name)) std::snprintf(name, sizeof name, "%u", error);
    char line[160];
    std::snprintf(line, sizeof line, "At %s openGL reports error=%s\r", label ? label : " ", name);
    ZULHistoryNotice(line);
}

void plotWindow::startProjection() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (pickArea.active) {
        GLint viewport[4];
        std::copy(pickArea.viewport, pickArea.viewport + 4, viewport);
        gluPickMatrix(pickArea.x, pickArea.y, pickRegion::kSize, pickRegion::kSize, viewport);
    }
}

void plotWindow::applyProjection() {
    glViewport(0, 0, clientWidth(), clientHeight());
    startProjection();
    if (!display->applyProjections()) {
        const double* b = viewBox.viewBox;  // x min, x max, y max, y min, z min, z max
        glOrtho(b[0], b[1], b[3], b[2], b[4], b[5]);
    }
    glMatrixMode(GL_MODELVIEW);
}

void plotWindow::applyViewTransform() {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    nativeWindow->trackball.getMatrix(rotationMatrix);
    glMultMatrixf(rotationMatrix);
    applyProjection();
}

void plotWindow::applyDrawingTransform() {
    const int32_t mode = transformationMode;
    if (mode < 0 || mode > 2) {
        // The objects are drawn through the matrices GL holds; a pick pass
        // puts its region in front of that projection.
        if (pickArea.active) {
            GLdouble projection[16];
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            startProjection();
            glMultMatrixd(projection);
            glMatrixMode(GL_MODELVIEW);
        }
        return;
    }
    glViewport(0, 0, clientWidth(), clientHeight());
    if (mode == 0 && display->hasNoMainTransform()) {
        applyViewTransform();
        return;
    }
    // Mode 1, and mode 0 with a main transform entry (which applies the
    // rotation and all projections where it stands): the first projection
    // entry. Mode 2: the fixed box.
    startProjection();
    if (mode == 2 || !display->applyFirstProjection())
        glOrtho(-kFixedBox, kFixedBox, -kFixedBox, kFixedBox, -kFixedBox, kFixedBox);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

double drawnZoom(double factor) {
    const double size = std::clamp(std::fabs(factor), kSmallestZoom, kLargestZoom);
    return factor < 0 ? -size : size;
}

void plotWindow::applyZoom() {
    zoomViewBox(zoomFactor);
}

void plotWindow::zoomViewBox(double factor) {
    viewBoxZoom = factor;
    if (factor == 1) return;
    const double f = drawnZoom(factor);
    auto scale = [f](double& low, double& high) {
        const double m = (low + high) / 2;
        low = m - f * (m - low);
        high = m + f * (high - m);
    };
    double* b = viewBox.viewBox;
    scale(b[0], b[1]);
    scale(b[3], b[2]);
    scale(b[4], b[5]);
}

namespace {

// The box the objects' bounds widen when a view box is computed.
boxLimits startingViewBox() {
    boxLimits box;
    const double reset[6] = {-kFixedBox, kFixedBox, kFixedBox, -kFixedBox, -kFixedBox, kFixedBox};
    std::copy(reset, reset + 6, box.viewBox);
    std::fill(box.data, box.data + 6, std::numeric_limits<double>::quiet_NaN());
    return box;
}

}  // namespace

int plotWindow::computeViewBox() {
    viewBox = startingViewBox();
    autoscaleNeeded = 0;
    for (double& v : limits.viewBox) v = 0;
    for (double& d : limits.data) d = std::numeric_limits<double>::quiet_NaN();
    const int result = display->computeViewBox(viewBox, limits, &objectsBox);
    // A box made anew, not yet zoomed.
    viewBoxZoom = 1;
    const int lights = placeViewBox();
    return lightsMode ? lights : result;
}

int plotWindow::recomputeViewBox() {
    const int result = computeViewBox();
    applyZoom();
    return result;
}

std::vector<bool> plotWindow::entriesGivingObjectsBox() const {
    return display->entriesGivingViewBox(startingViewBox(), objectsBox);
}

int plotWindow::placeViewBox() {
    // The box keeps the zoom it was made with: a zoom changed since
    // changes no held box.
    const double zoom = viewBoxZoom;
    viewBox = objectsBox;
    display->projectViewBox(viewBox);
    // The lights widen the box the projections leave.
    const int result = lightsMode ? display->getLightBounds(viewBox, false) : 0;
    zoomViewBox(zoom);
    return result;
}

namespace {

// A box's six values between the order in which the window keeps them (x
// min, x max, y max, y min, z min, z max) and the order of the commands (y
// min before y max).
void boxInCommandOrder(const boxLimits& box, double values[6]) {
    const double* b = box.viewBox;
    const double ordered[6] = {b[0], b[1], b[3], b[2], b[4], b[5]};
    std::copy(ordered, ordered + 6, values);
}

void boxFromCommandOrder(const double values[6], boxLimits& box) {
    const double kept[6] = {values[0], values[1], values[3], values[2], values[4], values[5]};
    std::copy(kept, kept + 6, box.viewBox);
}

}  // namespace

void plotWindow::holdViewBox(const double shown[6], const double objects[6]) {
    // The box is that of the data as they are now: a wave changed before
    // (or a property that counts as a change, a rebuilt surface's) is
    // taken in here, not later in place of the box.
    takeChangedData();
    autoScaling = 0;
    boxFromCommandOrder(objects, objectsBox);
    boxFromCommandOrder(shown, viewBox);
    viewBoxZoom = 1;
    // The entries the shown box was placed for are those of the list now:
    // the drawing pass places the box again only when they change.
    boxLimits placed = objectsBox;
    display->projectViewBox(placed);
}

void plotWindow::heldViewBox(double shown[6], double objects[6]) const {
    boxInCommandOrder(viewBox, shown);
    boxInCommandOrder(objectsBox, objects);
}

void plotWindow::disableStuff() {
    const GLenum pending = glGetError();
    glPopAttrib();
    if (glGetError() == GL_STACK_UNDERFLOW)
        ZULHistoryNotice(pending != GL_NO_ERROR ? "trivex::disableStuff (pre-existing)\r"
                                                : "trivex::disableStuff\r");
    const GLfloat none[4] = {0, 0, 0, 0};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
    if (glIsEnabled(GL_LIGHTING)) glDisable(GL_LIGHTING);
    glColor4d(0, 0, 0, 1);
    if (context.colorMaterialState) glDisable(GL_COLOR_MATERIAL);
    display->disableLights();
    if (glIsEnabled(GL_BLEND)) glDisable(GL_BLEND);
    if (glIsEnabled(GL_LINE_SMOOTH)) glDisable(GL_LINE_SMOOTH);
}

int plotWindow::drawScene(int32_t play) {
    return drawPass(play, false);
}

int plotWindow::drawSceneForExport() {
    return drawPass(1, true);
}

int plotWindow::drawPass(int32_t play, bool exporting) {
    // A pass that stops early, exports, or says anything in the history
    // leaves the next command's draw to be made.
    frameCurrent = false;
    const uint32_t notesBefore = ZULHistoryNoticeCount();
    context.threaded = threading;
    recompilePending = 0;
    context.colorMaterialState = 0;
    context.window = this;
    context.crystal = crystalFlag;
    context.debug = debug;
    context.applyInverseMatrix = [](drawContext* state) {
        return static_cast<plotWindow*>(state->window)->applyInverseMatrix();
    };
    // The texts that turn with the view (tick labels of z axes) follow this
    // window's own rotation, not that of whichever window turned last.
    if (nativeWindow) {
        double a = 0, b = 0, c = 0;
        nativeWindow->trackball.getEulerAngles(&a, &b, &c);
        context.eulerADegrees = a * kDegreesPerRadian;
    }

    // An empty scene is white, painted without OpenGL.
    if (!display || display->count() == 0) {
        if (exporting) return 0;
        releaseCurrent();
        HWND w = static_cast<HWND>(nativeWindow->hwnd);
        if (HDC dc = GetDC(w)) {
            RECT r{};
            GetClientRect(w, &r);
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            ReleaseDC(w, dc);
        }
        return 0;
    }

    if (!exporting) makeCurrent();
    display->prioritizeTextures();
    display->setScalingMode(scalingMode, userBox);

    // The pass leaves GL's stacks at the depths it found, whatever its
    // objects pushed (the display list's play keeps its entries' own).
    int fontResult = 0;
    int failure = 0;
    {
        const glStackFloor floor;
        failure = drawFrame(play, exporting, fontResult);
    }
    glFlush();
    // The window's back buffer holds nothing of the feedback pass: no swap.
    if (exporting) return failure ? failure : fontResult;
    if (failure) {
        showFrame(static_cast<HDC>(deviceContext));
        releaseCurrent();
        return failure;
    }
    checkGLError("glFlush");

    showFrame(threading ? threadDeviceContext : static_cast<HDC>(deviceContext));
    checkGLError("SwapBuffers");
    releaseCurrent();
    frameCurrent = play && fontResult == 0 && ZULHistoryNoticeCount() == notesBefore;
    return fontResult;
}

int plotWindow::drawFrame(int32_t play, bool exporting, int& fontResult) {
    // The export checks only the steps that can leave an error in the
    // feedback pass itself.
    auto check = [this, exporting](const char* label, bool alsoExporting) {
        if (!exporting || alsoExporting) checkGLError(label);
    };
    auto fail = [this](int code) {
        disableStuff();
        return code;
    };
    glPushAttrib(kAllAttributeBits);
    check("GL_ALL_ATTRIB_BITS", false);

    shadingLightingDepth(*display);
    glFrontFace(GL_CW);
    glRasterPos3f(0, 0, 0);
    check("GL_DEPTH_TEST", true);

    glColor4d(0, 0, 0, 1);
    // With autoscaling the view box is that of the objects and projections
    // the list shows now, as a window rebuilt from its macro finds it.
    // Without, the objects' box is kept, and the projections the list holds
    // now are placed over it: one replaced, removed or cleared since leaves
    // none behind.
    if (autoScaling && (autoscaleNeeded || display->objectsMovedSinceViewBox() ||
                        display->projectionsMovedSinceViewBox())) {
        recomputeViewBox();
    } else if (display->projectionsMovedSinceViewBox()) {
        placeViewBox();
    }
    check("autoScale", false);

    display->computeDataLimits(limits, scalingOption, 1);
    display->setWaveScaling(limits, aspectRatio, 0);
    display->fitAxesToLimits(limits);
    display->setWaveScaling(limits, aspectRatio, 1);
    check("setWaveScaling", true);
    // Lists made for another placing of the objects are made again: drawn
    // from them, the window showed what the direct drawing, the bitmap
    // and the page no longer show.
    if (display->compiledForOtherScene()) compileNeeded = 1;
    if (exporting && hookFunction[0]) {
        if (limits.differsFrom(watch.lastLimits)) watch.scaleChanged = 1;
        watch.lastLimits = limits;
    }

    // A font that cannot be had leaves its text out; the rest of the scene
    // is drawn and the pass answers the font's code.
    if (compileNeeded) {
        if (int err = display->compileLists(context)) return fail(err);
        compileNeeded = 0;
        check("compileLists", true);
        fontResult = display->processFonts(fontList->list);
    } else {
        // The blocks no shown text uses any more go after this redraw.
        clearUsedFlags(fontList->list);
        fontResult = display->processFonts(fontList->list);
        updatedUsedFonts(fontList->list);
        check("processFonts", true);
    }

    display->processClear();
    check("processClear", true);

    applyDrawingTransform();
    check("playCTM", false);

    if (!exporting && limits.differsFrom(watch.lastLimits)) {
        watch.scaleChanged = 1;
        watch.lastLimits = limits;
    }

    display->setLightsMode(lightsMode);
    check("setLightsMode", false);

    if (display->hasNoLights() == 1 && defaultLight == 1) {
        const GLfloat white[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    }
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1);
    check("addDefLights", false);

    shadingLightingDepth(*display);
    check("glEnable(GL_DEPTH_TEST)", true);

    glBegin(GL_POINTS);
    glEnd();

    if (play || exporting) {
        display->setAxisCueShown(showAxisCue);
        if (int err = display->play(0, &context)) return fail(err);
        check("play", false);
    }

    disableStuff();
    return 0;
}

bool plotWindow::frameShowsScene() const {
    return frameCurrent && !compileNeeded && !recompilePending &&
           !(autoScaling && (autoscaleNeeded || display->objectsMovedSinceViewBox())) &&
           !display->projectionsMovedSinceViewBox();
}

}  // namespace trivex
