// The plot pane below the object list (and the info pane): it previews the
// selected wave. A 1-D wave is a line plot of its values (the imaginary
// part too for a complex wave), a 2-D wave an image of its values through a
// colour table of the host, a 3-D or 4-D wave the image of one layer drawn
// inside a box in oblique projection, with keys and an animation that step
// through the layers and chunks; any real wave can show a histogram of its
// values instead. Everything is computed in slices at the browser's idle
// time, drawn into 8-bit offscreen images and copied to the pane's window.
#pragma once

#include "Pane.h"
#include "PreviewCompute.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cstdint>
#include <memory>

namespace vistrel {

// ---- offscreen images ------------------------------------------------------------------
// An 8-bit picture in one of Vorn's offscreen ports, with the logical
// palette made from the pane's colour table. The port's own coordinates
// start at 0, 0: the pane draws into it relative to the image's rectangle.
struct offscreenImage {
    offscreenImage() = default;
    ~offscreenImage() { disposeOffscreen(); }
    offscreenImage(const offscreenImage&) = delete;
    offscreenImage& operator=(const offscreenImage&) = delete;

    // Makes the port of the rectangle's size (the port, when given, is made
    // current first); 0, -1 without a rectangle, else Vorn's error.
    int createOffscreen(void* port, const hostRect* r, const colourTableEntry* table,
                        int32_t tableEntries, int32_t bitsPerPixel);
    void disposeOffscreen();
    // The lowest pixel row in memory (the picture's bottom row); sets
    // rowStride and rowPadding. Null when the port reports no pixels.
    uint8_t* pixelRowStart();
    // The whole picture stretched into the destination (a host rectangle
    // in the device context's coordinates; top and bottom exchanged mirror
    // it vertically), copied or ORed onto what is there.
    void copyTo(HDC dc, const hostRect& destination) const;
    void orTo(HDC dc, const hostRect& destination) const;
    void makeCurrent() const;
    void restorePort() const;
    // Frames the picture's own rectangle in the current port.
    void frame() const;
    HDC deviceContext() const { return static_cast<HDC>(port.dc); }
    // The picture's rectangle in its own coordinates (0, 0 at its top left).
    hostRect localRect() const;

    int32_t flags = 0;
    OSPortWin port{};
    HPALETTE palette = nullptr;
    int32_t width = 0, height = 0, depth = 0;
    int32_t rowStride = 0;
    int32_t rowPadding = 0;
    void* creationPort = nullptr;
    hostRect rect{};
};

// The pane's colour table from a colour table of the host: 256 entries, and
// the number of colours the preview uses into *colourCount. Null when the
// host has no table of that name or memory runs out.
std::unique_ptr<colourTableEntry[]> buildColourTable(const char* name, int32_t* colourCount);
// A logical palette of the table's entries, after the screen's reserved
// entries on a palette screen. Null when it cannot be made.
HPALETTE makePaletteFromTable(const colourTableEntry* table, int32_t entries);
int32_t screenBitsPerPixel();
// The colour index of empty pixels: half the screen's reserved palette
// entries on a palette screen, else 0.
int32_t nanColourIndex();

// ---- text ---------------------------------------------------------------------------------
int32_t textWidth(HDC dc, const char* text);
// Left-aligned with its baseline at (x, y), on an opaque background.
void drawTextAt(HDC dc, int32_t x, int32_t y, const char* text);
// style bits: 1 bold, 2 italic, 4 underline.
HFONT makeFont(const char* face, int32_t size, int32_t angle, int32_t style);
// The client rectangle inset by one pixel framed in the highlight colour
// (on) or white (off).
void drawFocusFrame(HWND window, int32_t on);

// The texts the pane shows when it has nothing to draw.
enum paneMessageCode : int32_t {
    MESSAGE_SELECT = 0,
    MESSAGE_COMPLEX = 1,
    MESSAGE_CANNOT_DISPLAY = 2,
    MESSAGE_NO_DIMENSIONS = 3,
    MESSAGE_LOOKUP_FAILED = 4,
    MESSAGE_TWO_POINTS = 5,
};

// Commands of the context menu; colour table k of the host is
// PLOT_FIRST_COLOUR_TABLE + k.
enum plotCommand : int32_t {
    PLOT_SHOW_BOX = 1,
    PLOT_ANIMATE = 2,
    PLOT_KEEP_ASPECT = 3,
    PLOT_REVERSE_COLOURS = 4,
    PLOT_SHOW_HISTOGRAM = 5,
    PLOT_SHOW_PLOT = 6,
    PLOT_FIRST_COLOUR_TABLE = 100,
};

constexpr int32_t kPaletteNameSize = 64;
constexpr int32_t kBoxCorners = 12;

class plotPane : public paintedRect, public previewComputation {
public:
    plotPane();
    ~plotPane() override;
    plotPane(const plotPane&) = delete;
    plotPane& operator=(const plotPane&) = delete;

    // ---- pane operations ---------------------------------------------------------------
    void draw() override;
    void update() override;
    int click() override { return 0; }
    int keyDown(int32_t key) override;
    int setUp() override;
    int idle() override;
    void loseFocus() override {}
    int editCommand(int32_t) override { return 0; }
    void selectAll() override {}
    void resize(int32_t dx, int32_t dy) override;
    void activate() override {}
    int limitResize(const sizeChange&, int32_t*) override { return 0; }

    // Sends the commands that display the wave in a window of Vorn's.
    virtual int doubleClick();
    // Shows (flag 1) or hides the pane; the first argument is not used.
    virtual int showPane(int32_t unused, int32_t flag);
    // Places the window below the info pane or the object list.
    virtual void fitToLayout(int32_t force);
    // The browser's new selection.
    virtual void showObject(const objectDescriptor& descriptor);
    // Finds the shown wave again by its folder and name.
    virtual void refreshObject();

    // ---- its own operations ------------------------------------------------------------
    void setAspect(int32_t flag);
    void setPaletteName(const char* name);
    void clearWave();
    void setWave(WaveHandle shown);
    void reloadWave();
    // 0, or 1 when the pane is left without an image.
    int computeLayout();
    int rebuildPalette();
    void contextMenu(POINT client);
    void menuCommand(int32_t id);

    // ---- drawing ------------------------------------------------------------------------
    void renderPreview(int32_t flag) override;
    void drawLinePlot(int32_t flag);
    void drawHistogram(int32_t flag);
    void mapImageToIndexes(int32_t flag);
    void showPreview(int32_t background);
    // The text of paneMessage.
    void messageText(char* text, size_t size) const;

    // ---- fields --------------------------------------------------------------------------
    uint32_t lastLayerTick = 0;
    HFONT font = nullptr;
    std::unique_ptr<offscreenImage> mainImage;
    std::unique_ptr<offscreenImage> compositeImage;
    hostRect frameRect{}, plotRect{}, innerRect{};
    int32_t changeStamp = 0;
    uint32_t lastFrameTick = 0;
    uint32_t frameInterval = 0;
    // Twelve x, then twelve y positions of the box's corners.
    int32_t boxCorners[2 * kBoxCorners] = {};
    std::unique_ptr<colourTableEntry[]> colourTable;
    int32_t boxFaceWidth = 0, boxFaceHeight = 0;
    char paletteName[kPaletteNameSize] = "Rainbow";
    int32_t animate = 0;
    int32_t showBox = 0;
    int32_t keepAspect = 0;
    objectDescriptor object;
    WaveHandle wave = nullptr;
    int32_t paneMessage = MESSAGE_SELECT;

    int32_t boxX() const { return boxCorners[2]; }
    int32_t boxY() const { return boxCorners[kBoxCorners + 2]; }

private:
    // The window's client rectangle; empty without a window.
    RECT clientArea() const;
    // The client area inside a one-pixel border in the window colour.
    void eraseInside();
    void setBoxGeometry();
    void drawColumns(const double* low, const double* high, double bottomValue, double topValue,
                     bool histogram);
    bool columnsDrawable();
    void columnsDrawn(int32_t flag);
};

// The procedure of the window class of the plot panes; the pane is the
// window's user data.
LRESULT CALLBACK plotPaneProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vistrel
