// The plot pane: what it shows, when it computes, how it follows the
// browser's layout, its keys, context menu, double click and window
// procedure.
#include "PlotPane.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

// Vorn's SetPort, not the print spooler's (windows.h came after ZULHost.h).
#undef SetPort

namespace vistrel {
namespace {

// Drives a preview pane: it takes the selected wave, lays out its picture and lets the browser's
// idle calls compute and draw it a slice at a time. setWave() stores the type and sizes, has
// computeLayout() make the rectangles and buffers, and puts state at the start; idle() then moves
// on through computeStep() and renderPreview(). Keys and the animation only change layer or chunk
// and put state back to the start. changeStamp keeps the wave's change count from setWave(), so
// the next idle call notices an edited wave.
constexpr int32_t kMaximumHostType = 256;
// Above this many points setWave() wipes the old picture at once instead of leaving it up until
// the new one is drawn.
constexpr int32_t kBigWave = 2000;
// Up to this many points idle() goes on to draw in the same call that computed.
constexpr int32_t kSliceLimit = 1024;
constexpr uint32_t kTurnTicks = 60;
constexpr int32_t kFontSize = 12;
// States above this neither compute nor draw at idle time.
constexpr int32_t kLastDrawnState = 200;

// setWave() passes the code with its complex bit still set, idle() the code with that bit cleared.
bool validType(int32_t type) {
    return type != 0 && type < kMaximumHostType;
}

// No wave counts as 0, the same value clearWave() leaves in changeStamp.
int32_t waveChangeCount(WaveHandle wave) {
    return wave ? GetWaveChangeCount(wave) : 0;
}

void beep() {
    MessageBeep(MB_ICONWARNING);
}

}  // namespace

plotPane::plotPane() {
    font = makeFont("Arial", kFontSize, 0, 0);
    object.clearDescriptor();
    clearWave();
}

plotPane::~plotPane() {
    // The window forgets the pane: a late message finds none.
    if (window && IsWindow(window) &&
        GetWindowLongPtrA(window, GWLP_USERDATA) ==
            reinterpret_cast<LONG_PTR>(static_cast<myPane*>(this)))
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    freeColumns();
    freeImage();
    mainImage.reset();
    compositeImage.reset();
    colourTable.reset();
    if (font) DeleteObject(font);
}

RECT plotPane::clientArea() const {
    RECT r{};
    if (window) GetClientRect(window, &r);
    return r;
}

void plotPane::eraseInside() {
    if (!window) return;
    RECT r = clientArea();
    InflateRect(&r, -1, -1);
    HDC dc = GetDC(window);
    if (!dc) return;
    fillWithWindowColour(dc, r);
    ReleaseDC(window, dc);
}

// ---- what is shown ---------------------------------------------------------------------

void plotPane::clearWave() {
    // The columns and dimensionSizes stay as they are: with wave null, idle() returns before it
    // computes and computeLayout() skips the steps that read the sizes.
    wave = nullptr;
    dimensionCount = 0;
    changeStamp = 0;
    isComplex = 0;
    state = PREVIEW_START;
    chunk = 0;
    layer = 0;
    position = 0;
    lastFrameTick = 0;
    freeImage();
    paneMessage = MESSAGE_SELECT;
    if (window) InvalidateRect(window, nullptr, TRUE);
}

void plotPane::setWave(WaveHandle shown) {
    // A hidden pane takes no wave, so showPane() has to set visible before it calls this.
    if (!shown || !visible) {
        clearWave();
        return;
    }
    // The same wave with an unchanged count keeps its picture and its place in the computation. A
    // caller that wants a restart must clear the wave first, as reloadWave() does.
    if (shown == wave && waveChangeCount(shown) == changeStamp) return;
    wave = shown;
    const int32_t type = GetWaveNumType(shown);
    numberType = type;
    paneMessage = validType(type) ? MESSAGE_SELECT : MESSAGE_CANNOT_DISPLAY;
    isComplex = (type & PREVIEW_COMPLEX) ? 1 : 0;
    // The element type switch of the computation knows only codes without the complex bit; from
    // here on isComplex alone carries that fact.
    numberType &= ~PREVIEW_COMPLEX;
    int32_t count = 0;
    int32_t sizes[11] = {};
    if (GetWaveDimSizes(shown, &count, sizes) != 0) return;
    dimensionCount = count;
    std::memcpy(dimensionSizes, sizes, sizeof sizes);
    // Counted in ticks and compared with a strict greater-than: a frame begun at tick 500 lets the
    // next one begin at 502.
    if (dimensionCount >= 3) frameInterval = 1;
    if (dimensionCount == 0) paneMessage = MESSAGE_NO_DIMENSIONS;
    if (dimensionCount >= 2 && isComplex) {
        // Complex images are not previewed: the pane says so.
        paneMessage = MESSAGE_COMPLEX;
        state = PREVIEW_NOTHING;
        pointCount = 0;
        // Storing the count on this early return too keeps idle() from taking the wave for a
        // changed one at each call.
        changeStamp = waveChangeCount(shown);
        showPreview(0);
        return;
    }
    pointCount = GetWavePointCount(shown);
    // The layout reads the sizes, the dimension count and isComplex (which decides whether the
    // imaginary columns are allocated), so it comes after all of them are stored.
    computeLayout();
    if (numberType != 0 && paneMessage != MESSAGE_COMPLEX) {
        state = PREVIEW_START;
    } else {
        state = PREVIEW_NOTHING;
        showPreview(0);
    }
    position = 0;
    chunk = 0;
    layer = 0;
    changeStamp = waveChangeCount(shown);
    // The old picture goes at once while a big wave is computed.
    if (pointCount > kBigWave) eraseInside();
}

void plotPane::reloadWave() {
    // The handle is kept in a local because clearWave() nulls the member; clearing is what gets
    // setWave() past its test for an unchanged wave.
    WaveHandle shown = wave;
    clearWave();
    setWave(shown);
}

void plotPane::showObject(const objectDescriptor& descriptor) {
    object.copyDescriptor(descriptor);
    if (descriptor.fillError) {
        setWave(nullptr);
        // Set after setWave(nullptr), whose clearWave() puts the message back to MESSAGE_SELECT.
        paneMessage = MESSAGE_LOOKUP_FAILED;
        draw();
        return;
    }
    // Only a selection of exactly one object that is a wave is previewed; two waves, or a wave and
    // a variable, empty the pane.
    if (descriptor.selectedCount == 1 && descriptor.selectedWaves == 1)
        setWave(descriptor.waveHandle);
    else
        setWave(nullptr);
}

void plotPane::refreshObject() {
    if (!wave) return;
    // idle() calls this before anything else, so the handle it tests and reads in a slice is the
    // one this lookup has just given.
    object.refreshDescriptor();
    wave = object.waveHandle;
}

int plotPane::showPane(int32_t, int32_t flag) {
    // Must come before setWave() below, which clears the pane while visible is 0.
    visible = flag;
    if (flag) {
        ShowWindow(window, SW_SHOW);
        int32_t waves = 0, variables = 0, strings = 0;
        const int32_t n = owner ? owner->countSelected(&waves, &variables, &strings) : 0;
        objectDescriptor shown;
        if (n == 1 && waves == 1 && owner && owner->describeSelection(&shown) == 0 &&
            shown.waveHandle) {
            // The descriptor is stored along with the wave: refreshObject() looks the wave up
            // through it, and idle() compares its name to detect a rename.
            object.copyDescriptor(shown);
            setWave(shown.waveHandle);
        } else {
            clearWave();
        }
    } else {
        // Hiding keeps the wave and the buffers; idle() stops at its visible test, and showing the
        // same unchanged wave again finds the picture as it was.
        hasFocus = 0;
        ShowWindow(window, SW_HIDE);
    }
    if (window) InvalidateRect(window, nullptr, TRUE);
    return 0;
}

void plotPane::setAspect(int32_t flag) {
    if (flag == keepAspect) return;
    keepAspect = flag;
    layer = 0;
    chunk = 0;
    // computeLayout() replaces the columns and the image with empty ones, so the computation has
    // to begin again.
    state = PREVIEW_START;
    computeLayout();
    if (visible) draw();
}

void plotPane::setPaletteName(const char* name) {
    if (!name || std::strcmp(name, paletteName) == 0) return;
    // A name that does not fit is cut to 63 characters plus the terminating zero.
    std::snprintf(paletteName, sizeof paletteName, "%s", name);
    rebuildPalette();
}

// ---- idle ------------------------------------------------------------------------------

int plotPane::idle() {
    refreshObject();
    if (!wave || !visible) return 0;
    // A wave can lose all its points while it is shown; it is dropped before a data pointer is
    // asked for.
    if (GetWavePointCount(wave) <= 0) {
        clearWave();
        return 0;
    }
    if (waveChangeCount(wave) != changeStamp) {
        // clearWave() nulls the member, so the handle is saved for the name lookup and for
        // setWave().
        WaveHandle changed = wave;
        clearWave();
        char name[NAME_BUFFER_SIZE + 4] = "";
        GetWaveNameText(changed, name);
        if (std::strcmp(name, object.objectName) != 0) {
            // Renamed: the browser hands the list's selection to the panes.
            if (owner) owner->showSelectionInPanes();
        } else {
            setWave(changed);
        }
        // The restarted computation begins at the next idle call, after this one has only updated
        // what is shown.
        return 0;
    }
    if (!validType(numberType)) {
        clearWave();
        // Follows clearWave(), which would overwrite the message.
        paneMessage = MESSAGE_CANNOT_DISPLAY;
        return 0;
    }
    const uint32_t now = TickCount();
    const int32_t layers = dimensionSizes[2];
    const int32_t chunks = dimensionSizes[3];
    // The next frame waits until the current one is finished and the interval has passed since
    // that frame began, so a slow layer delays the animation rather than being cut short.
    if (animate && state >= PREVIEW_FINISHED && now > lastFrameTick + frameInterval && layers > 0) {
        if (dimensionCount == 3) {
            // A whole turn through the layers takes at least 60 ticks, each
            // frame still computed in full.
            state = PREVIEW_START;
            // With 10 layers, 6 elapsed ticks give 60 and the layer stays; 7 give 70 and it steps.
            // With more than 60 layers one elapsed tick is enough. When the layer stays, the same
            // one is computed again. The unsigned difference stays right when the tick counter
            // wraps.
            if (static_cast<uint32_t>((now - lastLayerTick) * static_cast<uint32_t>(layers)) >
                kTurnTicks) {
                ++layer;
                lastLayerTick = now;
            }
            if (layer >= layers) layer = 0;
        } else if (dimensionCount == 4) {
            // A 4-D wave steps a layer with each frame, without the turn limit above; after the
            // last layer comes the first layer of the next chunk, and after the last chunk the
            // first.
            ++layer;
            state = PREVIEW_START;
            if (layer >= layers) {
                layer = 0;
                if (++chunk >= chunks) chunk = 0;
            }
        }
    }
    // Stamped as a frame starts, not as it ends, and also when a key or a new wave caused the
    // restart.
    if (dimensionCount > 2 && state == PREVIEW_START) lastFrameTick = now;
    if (state > kLastDrawnState) return 0;
    if (state < PREVIEW_COMPLETE) {
        // Fetched again for each slice, since refreshObject() may have replaced the handle since
        // the last one.
        data = GetWaveDataPtr(wave);
        computeStep();
        // A larger wave leaves here and relies on the renderPreview(1) calls inside computeStep();
        // the drawing below is reached in a later call, when state has got to PREVIEW_COMPLETE and
        // this block is skipped.
        if (pointCount > kSliceLimit) return 0;
    }
    // A line plot's envelope is drawn as final only once every pass is
    // done: drawn after its first pass, a short wave would keep a point
    // sample of its values.
    const bool envelopePending =
        dimensionCount == 1 && !showHistogram && xMode == 2 && passesDone < passesNeeded;
    if (state < PREVIEW_FINISHED && !envelopePending) renderPreview(0);
    return 0;
}

// ---- layout ----------------------------------------------------------------------------

int plotPane::setUp() {
    computeLayout();
    return 0;
}

void plotPane::resize(int32_t, int32_t) {
    // The size differences are not used: the place is asked from the owner again, and the force
    // flag recomputes the layout even if the window did not move.
    fitToLayout(1);
}

void plotPane::update() {
    // Without force the layout and its buffers are kept when the window is already in place.
    fitToLayout(0);
    draw();
}

void plotPane::draw() {
    showPreview(0);
}

// The box of a volume: its back face is the picture's place, the front
// face lies 30 pixels left and down.
void plotPane::setBoxGeometry() {
    // For a client area of 300 by 200 the frame is top 1, left 2, bottom 199, right 298. Then cx
    // is 150, the face 98 wide and 158 high, the back face spans x 120 to 218 and y 6 to 164, and
    // the front face starts at x 90 and ends at y 194.
    const int32_t t = frameRect.top, l = frameRect.left, b = frameRect.bottom, r = frameRect.right;
    const int32_t cx = (l + r) / 2;
    boxFaceWidth = (r - l) / 3;
    const int32_t e = cx - 30;
    const int32_t g = e + boxFaceWidth;
    boxFaceHeight = b - t - 40;
    innerRect = hostRect{static_cast<int16_t>(t + 5), static_cast<int16_t>(e),
                         static_cast<int16_t>(b - 35), static_cast<int16_t>(g)};
    const int32_t points[kBoxCorners][2] = {
        {e, b - 35}, {g, b - 35}, {g - 30, b - 5},  {e - 30, b - 5}, {e, b - 35}, {g, b - 35},
        {g, t + 5},  {e, t + 5},  {e - 30, t + 35}, {e - 30, b - 5}, {e, b - 35}, {e, t + 5}};
    // The x values fill the first half and the y values the second, the arrangement boxX() and
    // boxY() read. Both use corner 2, the lower right one of the front face.
    for (int32_t i = 0; i < kBoxCorners; ++i) {
        boxCorners[i] = points[i][0];
        boxCorners[kBoxCorners + i] = points[i][1];
    }
}

int plotPane::computeLayout() {
    const RECT client = clientArea();
    frameRect = hostRect{
        static_cast<int16_t>(client.top + 2 - 1), static_cast<int16_t>(client.left + 2),
        static_cast<int16_t>(client.bottom - 2 + 1), static_cast<int16_t>(client.right - 2)};
    innerRect = hostRect{
        static_cast<int16_t>(frameRect.top + 1), static_cast<int16_t>(frameRect.left + 1),
        static_cast<int16_t>(frameRect.bottom - 1), static_cast<int16_t>(frameRect.right - 1)};
    // The old columns were sized for the old width and must not outlive it.
    freeColumns();
    const int32_t rows = dimensionSizes[0];
    const int32_t columns = dimensionSizes[1];
    if (wave && keepAspect && dimensionCount > 1 && !showHistogram && rows > 0 && columns > 0) {
        // One scale serves both directions, the smaller of the two that fit. 64 rows by 32 columns
        // in a frame of 296 by 198 give min(4.625, 6.1875), so the picture is 296 by 148, centred
        // on the inner rectangle.
        const double f = std::min(static_cast<double>(frameRect.right - frameRect.left) / rows,
                                  static_cast<double>(frameRect.bottom - frameRect.top) / columns);
        const int32_t w = std::max(static_cast<int32_t>(rows * f), 1);
        const int32_t h = std::max(static_cast<int32_t>(columns * f), 1);
        const int32_t cx = (innerRect.left + innerRect.right) / 2;
        const int32_t cy = (innerRect.top + innerRect.bottom) / 2;
        // Half sizes of at least 1 keep a very long or very narrow wave from getting an empty
        // rectangle.
        const int32_t hw = std::max(w / 2, 1), hh = std::max(h / 2, 1);
        innerRect = hostRect{static_cast<int16_t>(cy - hh), static_cast<int16_t>(cx - hw),
                             static_cast<int16_t>(cy + hh), static_cast<int16_t>(cx + hw)};
        // The picture may now be smaller than the one before it, whose edges would stay visible
        // around it.
        eraseInside();
    }
    // Replaces innerRect, including one just fitted to the aspect ratio, so for a volume the box
    // decides the picture's place.
    if (wave && dimensionCount >= 3) setBoxGeometry();
    plotRect = innerRect;
    // In a very small pane the insets can put right before left; clamping to 0 lets the tests
    // below and the allocators see an empty plot.
    plotWidth = std::max(plotRect.right - plotRect.left, 0);
    plotHeight = std::max(plotRect.bottom - plotRect.top, 0);
    pixelCount = plotWidth * plotHeight;
    // Two fewer than the columns, so a bin number also fits the column arrays. It can be negative
    // in a tiny pane, and histogramStep() then counts nothing.
    binCount = plotWidth - 2;
    if (wave && pixelCount > 0) {
        setSampling();
        if (dimensionCount > 1) {
            freeImage();
            allocateImage();
        }
    }
    // Columns are allocated for images too, because their histogram counts into them. Without
    // columns the offscreen image goes as well, and the result is 1.
    if (plotWidth > 0 && allocateColumns()) return rebuildPalette();
    mainImage.reset();
    return 1;
}

void plotPane::fitToLayout(int32_t force) {
    if (resizeMode == RESIZE_NONE || !window || !owner) return;
    HWND parent = GetParent(window);
    const RECT was = windowRectIn(window, parent);
    int32_t right = was.right;
    // The owner supplies the top and may change right; left and height stay as the window has
    // them.
    const int32_t top = owner->plotPaneTop(&right);
    RECT now{was.left, top, right, top + rectHeight(was)};
    const bool moved = !EqualRect(&was, &now);
    if (moved) MoveWindow(window, now.left, now.top, rectWidth(now), rectHeight(now), TRUE);
    setRect(now);
    // A layout that is recomputed loses its columns and image, so an unmoved window skips it
    // unless forced.
    if (force || moved) {
        InvalidateRect(window, nullptr, TRUE);
        computeLayout();
    }
}

// ---- keys, menu, double click ------------------------------------------------------------

int plotPane::keyDown(int32_t key) {
    if (dimensionCount < 3) return 0;
    // A missing dimension counts as one step, so the End key gives 0 and not -1.
    const int32_t layers = std::max(dimensionSizes[2], 1);
    const int32_t chunks = std::max(dimensionSizes[3], 1);
    const bool volumes = dimensionCount == 4;
    switch (key) {
        // Only switches the stepping in idle(); the layer on show is not computed again.
        case VK_RETURN: animate = !animate; return 0;
        // Both directions wrap: with 5 layers, up from 4 gives 0 and down from 0 gives 4.
        case VK_UP: layer = layer + 1 >= layers ? 0 : layer + 1; break;
        case VK_DOWN: layer = layer <= 0 ? layers - 1 : layer - 1; break;
        case VK_RIGHT:
        case VK_PRIOR:
            // A 3-D wave has no chunks to step through, so these keys leave its picture alone.
            if (!volumes) return 0;
            chunk = chunk + 1 >= chunks ? 0 : chunk + 1;
            break;
        case VK_LEFT:
        case VK_NEXT:
            if (!volumes) return 0;
            chunk = chunk <= 0 ? chunks - 1 : chunk - 1;
            break;
        case VK_HOME:
            layer = 0;
            chunk = 0;
            break;
        case VK_END:
            layer = layers - 1;
            if (volumes) chunk = chunks - 1;
            break;
        default: beep(); return 0;
    }
    // Reached only by keys that chose a position; idle() then computes the new layer.
    state = PREVIEW_START;
    return 0;
}

void plotPane::contextMenu(POINT client) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    const auto checked = [](int32_t on) { return MF_STRING | (on ? MF_CHECKED : MF_UNCHECKED); };
    if (showHistogram) {
        AppendMenuA(menu, MF_STRING, PLOT_SHOW_PLOT, "Show Plot");
    } else {
        if (dimensionCount > 2) {
            AppendMenuA(menu, checked(showBox), PLOT_SHOW_BOX, "3D box");
            AppendMenuA(menu, checked(animate), PLOT_ANIMATE, "Animation");
        } else if (dimensionCount == 2) {
            AppendMenuA(menu, checked(keepAspect), PLOT_KEEP_ASPECT, "Preserve aspect ratio");
            AppendMenuA(menu, checked(reverseColours), PLOT_REVERSE_COLOURS, "Reverse Colormap");
        }
        if (dimensionCount <= 2) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING, PLOT_SHOW_HISTOGRAM, "Show Histogram");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        char name[256] = "";
        // The host's tables are numbered from 0 and the first number it refuses ends the list. The
        // command is the number plus 100, so table 3 becomes 103 and menuCommand() subtracts it
        // again.
        for (int32_t k = 0; GetColorTableName(k, name) == 0; ++k)
            AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(PLOT_FIRST_COLOUR_TABLE + k), name);
    }
    POINT screen = client;
    ClientToScreen(window, &screen);
    // The choice is not returned here: it arrives as a WM_COMMAND message, which plotPaneProc()
    // hands to menuCommand().
    TrackPopupMenu(menu, TPM_LEFTBUTTON, screen.x, screen.y, 0, window, nullptr);
    update();
    DestroyMenu(menu);
}

void plotPane::menuCommand(int32_t id) {
    switch (id) {
        case PLOT_SHOW_BOX:
            showBox = !showBox;
            draw();
            return;
        case PLOT_ANIMATE: animate = !animate; return;
        case PLOT_KEEP_ASPECT:
            keepAspect = !keepAspect;
            computeLayout();
            draw();
            return;
        case PLOT_REVERSE_COLOURS:
            reverseColours = !reverseColours;
            // The values stay valid, since the reversal is applied only when they are turned into
            // colour indexes.
            renderPreview(0);
            draw();
            return;
        case PLOT_SHOW_HISTOGRAM:
        case PLOT_SHOW_PLOT:
            // Both commands flip the same flag; the menu offers just the one that fits the current
            // view.
            showHistogram = !showHistogram;
            reloadWave();
            return;
        default: break;
    }
    // Numbers between the last fixed command and the first colour table mean nothing here.
    if (id < PLOT_FIRST_COLOUR_TABLE) return;
    char name[256] = "";
    if (GetColorTableName(id - PLOT_FIRST_COLOUR_TABLE, name) != 0) return;
    std::snprintf(paletteName, sizeof paletteName, "%s", name);
    rebuildPalette();
}

int plotPane::doubleClick() {
    if (!object.folderHandle || !wave) return 0;
    // The object's folder is current while the commands run; the one that
    // was current before comes back on every path.
    ScopedCurrentFolder keep;
    if (!keep.Saved() || keep.Enter(object.folderHandle) != 0) return 0;
    char name[NAME_BUFFER_SIZE + 4] = "";
    std::snprintf(name, sizeof name, "%s", object.objectName);
    // Done before any command is built, so that a name with special characters is read as one name
    // by the commands below.
    QuoteNameIfNeeded(name);
    if (GetWaveNumType(wave) == 0) {
        beep();
        return 0;
    }
    const int32_t kill = owner ? owner->windowKillSetting() : 0;
    char command[3 * NAME_BUFFER_SIZE + kPaletteNameSize + 64];
    switch (dimensionCount) {
        case 1:
            std::snprintf(command, sizeof command, "Display/K=%d %s", static_cast<int>(kill), name);
            if (owner) owner->runCommand(command);
            break;
        case 2:
            std::snprintf(command, sizeof command, "NewImage/K=%d %s", static_cast<int>(kill),
                          name);
            // The colours are set only if the image window was made; ModifyImage has nothing to
            // act on otherwise.
            if (!owner || owner->runCommand(command) != 0) break;
            std::snprintf(command, sizeof command, "ModifyImage %s ctab={*,*,%s,%d}", name,
                          paletteName, reverseColours ? 1 : 0);
            owner->runCommand(command);
            break;
        case 3:
        case 4:
            std::snprintf(command, sizeof command, "NewImage %s;ModifyImage %s plane=%d", name,
                          name, static_cast<int>(layer));
            if (owner) owner->runCommand(command);
            break;
        default: break;
    }
    return 0;
}

// ---- the window procedure ------------------------------------------------------------------

LRESULT CALLBACK plotPaneProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // The cast back goes through myPane, the type stored in the window, and gives null both for a
    // window without a pane and for a pane of another kind. Such windows get the default handling.
    auto* pane =
        dynamic_cast<plotPane*>(reinterpret_cast<myPane*>(GetWindowLongPtrA(w, GWLP_USERDATA)));
    if (!pane) return DefWindowProcA(w, message, wParam, lParam);
    switch (message) {
        case WM_KILLFOCUS:
            pane->hasFocus = 0;
            drawFocusFrame(w, 0);
            return 0;
        case WM_KEYDOWN: pane->keyDown(static_cast<int32_t>(wParam)); return 0;
        case WM_COMMAND: pane->menuCommand(LOWORD(wParam)); return 0;
        case WM_MOUSEMOVE: SetCursor(LoadCursor(nullptr, IDC_ARROW)); return 0;
        case WM_LBUTTONDOWN:
            pane->hasFocus = 1;
            drawFocusFrame(w, 1);
            pane->takeFocus();
            SetFocus(w);
            return 0;
        case WM_LBUTTONDBLCLK:
            // A result of 0, which plotPane's own doubleClick() gives on every path, leads to a
            // redraw.
            if (pane->doubleClick()) return 0;
            pane->draw();
            return 0;
        case WM_PAINT: {
            // The default procedure validates the window, without which WM_PAINT would keep
            // coming. The pane draws afterwards, so that erasing the background cannot wipe its
            // picture.
            const LRESULT result = DefWindowProcA(w, message, wParam, lParam);
            pane->draw();
            return result;
        }
        case WM_RBUTTONDOWN:
            // The macros keep the sign of the coordinates, unlike LOWORD and HIWORD.
            pane->contextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_COPY: return 0;
        default: return DefWindowProcA(w, message, wParam, lParam);
    }
}

}  // namespace vistrel
