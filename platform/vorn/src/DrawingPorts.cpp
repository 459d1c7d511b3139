// Drawing on the current port and the offscreen ports that modules draw
// into: the pen, the foreground colour, lines and rectangles, host
// rectangles computed, and 8-bit offscreen images with a memory device
// context whose pixels a module may also write itself.
//
// A port is an offscreen port made here, or a window (a window handle or a
// window pointer). Each port keeps its pen position and foreground colour
// (black at first). Lines follow the host's pen of one pixel: both end
// points are drawn. An offscreen port's coordinates are those of its
// rectangle: the rectangle's top left corner is the image's first pixel,
// for the drawing routines and for GDI on its device context alike.
#include "vorn/Host.h"

#include "Export.h"
#include "Ports.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace vorn {
namespace {

struct Pen {
    int16_t h = 0;
    int16_t v = 0;
    COLORREF colour = RGB(0, 0, 0);
};

// An offscreen port: the memory device context with the image selected,
// the image's pixels and its geometry. The image may outlive the port
// (DisposOSImage releases it); while the port lives it holds the image.
struct OffscreenPort {
    HDC dc = nullptr;
    HGDIOBJ originalBitmap = nullptr;  // selected back before the image goes
    HBITMAP image = nullptr;
    uint8_t* bits = nullptr;  // the bottom row
    int16_t rect[4] = {};     // top, left, bottom, right
    int32_t width = 0, height = 0, depth = 0;
    int32_t rowBytes = 0;
};

struct DrawingState {
    std::vector<std::unique_ptr<OffscreenPort>> offscreen;  // in creation order
    std::vector<HBITMAP> images;                            // images not yet released
    std::map<void*, Pen> pens;
};

DrawingState& state() {
    static auto* s = new DrawingState;
    return *s;
}

OffscreenPort* findOffscreen(void* port) {
    for (const auto& p : state().offscreen)
        if (p.get() == port) return p.get();
    return nullptr;
}

Pen& penOf(void* port) {
    return state().pens[port];
}

COLORREF fromHostColour(const uint16_t* rgb) {
    return RGB(rgb[0] >> 8, rgb[1] >> 8, rgb[2] >> 8);
}

RECT fromHostRect(const int16_t* r) {
    return RECT{r[1], r[0], r[3], r[2]};
}

// The device context of the current port for one drawing call: the
// offscreen port's own, or the window's, taken and released around it.
class PortDC {
public:
    PortDC() : port_(currentDrawingPort()) {
        if (OffscreenPort* offscreen = findOffscreen(port_)) {
            dc_ = offscreen->dc;
        } else if ((window_ = static_cast<HWND>(windowOfPort(port_)))) {
            dc_ = GetDC(window_);
        }
    }
    ~PortDC() {
        if (window_ && dc_) ReleaseDC(window_, dc_);
    }
    PortDC(const PortDC&) = delete;
    PortDC& operator=(const PortDC&) = delete;

    void* port() const { return port_; }
    HDC dc() const { return dc_; }

private:
    void* port_;
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// A line of the pen from its position to (h, v), both ends drawn (GDI's
// LineTo leaves out the last pixel); the pen ends at (h, v).
void lineTo(int16_t h, int16_t v) {
    PortDC target;
    Pen& pen = penOf(target.port());
    if (HDC dc = target.dc()) {
        HPEN gdiPen = CreatePen(PS_SOLID, 1, pen.colour);
        if (gdiPen) {
            HGDIOBJ old = SelectObject(dc, gdiPen);
            MoveToEx(dc, pen.h, pen.v, nullptr);
            LineTo(dc, h, v);
            SelectObject(dc, old);
            DeleteObject(gdiPen);
        }
        SetPixelV(dc, h, v, pen.colour);
    }
    pen.h = h;
    pen.v = v;
}

// The image's colour table: the palette's entries (those it lacks black),
// or without a palette a grey ramp.
void fillColourTable(RGBQUAD* colours, HPALETTE palette) {
    std::memset(colours, 0, 256 * sizeof(RGBQUAD));
    if (!palette) {
        for (int i = 0; i < 256; ++i)
            colours[i] =
                RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        return;
    }
    PALETTEENTRY entries[256] = {};
    const UINT n = std::min<UINT>(GetPaletteEntries(palette, 0, 256, entries), 256);
    for (UINT i = 0; i < n; ++i)
        colours[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
}

// Releases an offscreen port: its image is selected out (it stays, for
// DisposOSImage) and its device context deleted.
void releasePort(OffscreenPort& port) {
    if (port.dc) {
        if (port.originalBitmap) SelectObject(port.dc, port.originalBitmap);
        DeleteDC(port.dc);
    }
    forgetDrawingPort(&port);
    state().pens.erase(&port);
    DrawingState& s = state();
    s.offscreen.erase(std::find_if(s.offscreen.begin(), s.offscreen.end(),
                                   [&](const auto& p) { return p.get() == &port; }));
}

void releaseImage(HBITMAP image) {
    DrawingState& s = state();
    auto it = std::find(s.images.begin(), s.images.end(), image);
    if (it == s.images.end()) return;
    // A port that still holds the image lets go of it first.
    for (const auto& port : s.offscreen) {
        if (port->image != image) continue;
        if (port->originalBitmap) SelectObject(port->dc, port->originalBitmap);
        port->originalBitmap = nullptr;
        port->image = nullptr;
        port->bits = nullptr;
    }
    DeleteObject(image);
    s.images.erase(it);
}

}  // namespace

std::vector<OffscreenView> offscreenPorts() {
    GdiFlush();
    std::vector<OffscreenView> views;
    for (const auto& port : state().offscreen) {
        OffscreenView view;
        view.port = port.get();
        std::copy(port->rect, port->rect + 4, view.rect);
        view.width = port->width;
        view.height = port->height;
        view.depth = port->depth;
        view.rowBytes = port->rowBytes;
        if (port->image) {
            RGBQUAD colours[256] = {};
            const UINT n = GetDIBColorTable(port->dc, 0, 256, colours);
            for (UINT i = 0; i < n; ++i)
                view.colours.push_back(
                    {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue});
            view.pixels.resize(static_cast<size_t>(port->rowBytes) * port->height);
            // The image lies bottom row first; the view is top row first.
            for (int32_t y = 0; y < port->height; ++y)
                std::memcpy(view.pixels.data() + static_cast<size_t>(y) * port->rowBytes,
                            port->bits + static_cast<size_t>(port->height - 1 - y) * port->rowBytes,
                            static_cast<size_t>(port->rowBytes));
        }
        views.push_back(std::move(view));
    }
    return views;
}

void resetDrawingPorts() {
    DrawingState& s = state();
    while (!s.offscreen.empty()) releasePort(*s.offscreen.back());
    while (!s.images.empty()) releaseImage(s.images.back());
    s.pens.clear();
}

}  // namespace vorn

// ---- the pen and the foreground colour ----------------------------------------

VORN_EXPORT void ZUL_CDECL MoveTo(int16_t h, int16_t v) {
    vorn::Pen& pen = vorn::penOf(vorn::currentDrawingPort());
    pen.h = h;
    pen.v = v;
}

VORN_EXPORT void ZUL_CDECL QVLineTo(int16_t h, int16_t v) {
    vorn::lineTo(h, v);
}

VORN_EXPORT void ZUL_CDECL Line(int16_t dh, int16_t dv) {
    const vorn::Pen& pen = vorn::penOf(vorn::currentDrawingPort());
    vorn::lineTo(static_cast<int16_t>(pen.h + dh), static_cast<int16_t>(pen.v + dv));
}

VORN_EXPORT void ZUL_CDECL RGBForeColor(const uint16_t* rgb) {
    if (rgb) vorn::penOf(vorn::currentDrawingPort()).colour = vorn::fromHostColour(rgb);
}

// ---- rectangles: drawn on the current port ------------------------------------

VORN_EXPORT void ZUL_CDECL EraseRect(const int16_t* rect) {
    if (!rect) return;
    vorn::PortDC target;
    if (!target.dc()) return;
    const RECT r = vorn::fromHostRect(rect);
    FillRect(target.dc(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// A frame one pixel wide just inside the rectangle.
VORN_EXPORT void ZUL_CDECL QVFrameRect(const int16_t* rect) {
    if (!rect) return;
    vorn::PortDC target;
    if (!target.dc()) return;
    HBRUSH brush = CreateSolidBrush(vorn::penOf(target.port()).colour);
    if (!brush) return;
    const RECT r = vorn::fromHostRect(rect);
    FrameRect(target.dc(), &r, brush);
    DeleteObject(brush);
}

// ---- rectangles: computed only -----------------------------------------------------

VORN_EXPORT void ZUL_CDECL QVOffsetRect(int16_t* rect, int16_t dh, int16_t dv) {
    if (!rect) return;
    rect[0] = static_cast<int16_t>(rect[0] + dv);
    rect[1] = static_cast<int16_t>(rect[1] + dh);
    rect[2] = static_cast<int16_t>(rect[2] + dv);
    rect[3] = static_cast<int16_t>(rect[3] + dh);
}

VORN_EXPORT void ZUL_CDECL QVSetRect(int16_t* rect, int16_t left, int16_t top, int16_t right,
                                     int16_t bottom) {
    if (!rect) return;
    rect[0] = top;
    rect[1] = left;
    rect[2] = bottom;
    rect[3] = right;
}

// Each side moves inwards by dh (left and right) and dv (top and bottom);
// negative distances move them outwards.
VORN_EXPORT void ZUL_CDECL InsetRect(int16_t* rect, int16_t dh, int16_t dv) {
    if (!rect) return;
    rect[0] = static_cast<int16_t>(rect[0] + dv);
    rect[1] = static_cast<int16_t>(rect[1] + dh);
    rect[2] = static_cast<int16_t>(rect[2] - dv);
    rect[3] = static_cast<int16_t>(rect[3] - dh);
}

// ---- offscreen ports -----------------------------------------------------------

// An offscreen port of the rectangle's size into the block: its port, its
// memory device context and its image (bottom row first, 8 bits per pixel
// through a colour table of 256 entries taken from the palette), and the
// port current now. 0, or an error with nothing made and the block empty.
// The flags and the reserved word are not used.
VORN_EXPORT int32_t ZUL_CDECL NewInitOSPortWin(OSPortWin* block, const int16_t* rect, int32_t,
                                               int32_t, int32_t depth, void* palette) {
    if (!block) return vorn::VORN_ERR_BAD_OFFSCREEN;
    *block = OSPortWin{};
    if (!rect || depth != 8) return vorn::VORN_ERR_BAD_OFFSCREEN;
    const int32_t width = rect[3] - rect[1];
    const int32_t height = rect[2] - rect[0];
    if (width < 1 || height < 1) return vorn::VORN_ERR_BAD_OFFSCREEN;
    HPALETTE hostPalette = static_cast<HPALETTE>(palette);
    if (hostPalette && GetObjectType(hostPalette) != OBJ_PAL) return vorn::VORN_ERR_BAD_OFFSCREEN;

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;  // bottom-up
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = 256;
    vorn::fillColourTable(info.colours, hostPalette);

    auto port = std::unique_ptr<vorn::OffscreenPort>(new (std::nothrow) vorn::OffscreenPort);
    if (!port) return VORN_ERR_NOMEM;
    void* bits = nullptr;
    port->image = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                   &bits, nullptr, 0);
    if (!port->image || !bits) {
        if (port->image) DeleteObject(port->image);
        return VORN_ERR_NOMEM;
    }
    port->dc = CreateCompatibleDC(nullptr);
    port->originalBitmap = port->dc ? SelectObject(port->dc, port->image) : nullptr;
    if (!port->originalBitmap) {
        if (port->dc) DeleteDC(port->dc);
        DeleteObject(port->image);
        return VORN_ERR_NOMEM;
    }
    SetWindowOrgEx(port->dc, rect[1], rect[0], nullptr);
    port->bits = static_cast<uint8_t*>(bits);
    std::copy(rect, rect + 4, port->rect);
    port->width = width;
    port->height = height;
    port->depth = depth;
    port->rowBytes = (width + 3) / 4 * 4;

    vorn::DrawingState& s = vorn::state();
    try {
        s.offscreen.reserve(s.offscreen.size() + 1);
        s.images.reserve(s.images.size() + 1);
    } catch (const std::bad_alloc&) {
        SelectObject(port->dc, port->originalBitmap);
        DeleteDC(port->dc);
        DeleteObject(port->image);
        return VORN_ERR_NOMEM;
    }
    block->port = port.get();
    block->dc = port->dc;
    block->image = port->image;
    block->restorePort = vorn::currentDrawingPort();
    s.images.push_back(port->image);
    s.offscreen.push_back(std::move(port));
    return 0;
}

// Releases the block's port and device context (not its image); the block
// forgets both. A current port that was this one gives way to the default.
VORN_EXPORT void ZUL_CDECL DisposOSPort(OSPortWin* block) {
    if (!block) return;
    if (vorn::OffscreenPort* port = vorn::findOffscreen(block->port)) vorn::releasePort(*port);
    block->port = nullptr;
    block->dc = nullptr;
}

VORN_EXPORT void ZUL_CDECL DisposOSImage(void* image) {
    if (image) vorn::releaseImage(static_cast<HBITMAP>(image));
}

// The current port's pixels: for an offscreen port the address of the
// picture's top row and the bytes from one row to the next, negative since
// the bottom row lies lowest in memory; for any other port null and 0.
VORN_EXPORT void ZUL_CDECL GetColorData(void** base, int32_t* rowStride) {
    const vorn::OffscreenPort* port = vorn::findOffscreen(vorn::currentDrawingPort());
    if (!port || !port->bits) {
        if (base) *base = nullptr;
        if (rowStride) *rowStride = 0;
        return;
    }
    GdiFlush();
    if (base) *base = port->bits + static_cast<size_t>(port->height - 1) * port->rowBytes;
    if (rowStride) *rowStride = -port->rowBytes;
}
