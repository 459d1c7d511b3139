// The plot pane's colours and pictures: the colour table made from a table
// of the host, its logical palette, and the 8-bit offscreen images in
// Vorn's offscreen ports.
#include "PlotPane.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Vorn's SetPort, not the print spooler's (windows.h came after ZULHost.h).
#undef SetPort

namespace vistrel {
namespace {

constexpr int32_t kPaletteDepth = 8;
constexpr int32_t kPaletteVersion = 0x300;
// Hosts before 5.50 report a row stride of 16 bits.
constexpr int32_t kWideStrideVersion = 550;

}  // namespace

// ---- colour tables and palettes --------------------------------------------------------------

int32_t screenBitsPerPixel() {
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    const int32_t bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
    return bits;
}

namespace {

// The screen's reserved palette entries on a palette screen, else 0.
int32_t reservedEntries() {
    if (screenBitsPerPixel() > kPaletteDepth) return 0;
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    const int32_t reserved = GetDeviceCaps(dc, NUMRESERVED);
    ReleaseDC(nullptr, dc);
    return reserved;
}

}  // namespace

int32_t nanColourIndex() {
    return reservedEntries() / 2;
}

std::unique_ptr<colourTableEntry[]> buildColourTable(const char* name, int32_t* colourCount) {
    if (!name) return nullptr;
    void* saved = nullptr;
    GetPort(&saved);
    std::unique_ptr<colourTableEntry[]> table;
    void* hostTable = nullptr;
    char described[256] = "";
    int32_t count = 0;
    if (FindColorTable(name, &hostTable) == 0 && hostTable &&
        DescribeColorTable(hostTable, described, &count) == 0 && count > 0) {
        std::unique_ptr<ColorTableEntry[]> records(new (std::nothrow) ColorTableEntry[count]);
        std::unique_ptr<hostColour[]> colours(new (std::nothrow) hostColour[count]);
        if (records && colours &&
            GetColorTableColors(hostTable, 0, count - 1, 0, records.get()) == 0) {
            for (int32_t i = 0; i < count; ++i)
                colours[i] = hostColour{records[i].red, records[i].green, records[i].blue};
            table.reset(new (std::nothrow) colourTableEntry[kColourTableSize]);
            if (table) fillColourTable(colours.get(), count, table.get(), colourCount);
        }
    }
    SetPort(saved);
    return table;
}

HPALETTE makePaletteFromTable(const colourTableEntry* table, int32_t entries) {
    if (!table || entries <= 0) return nullptr;
    const int32_t reserved = reservedEntries();
    const int32_t half = reserved / 2;
    const int32_t total = entries + reserved;
    // The palette's header and its entries in one zeroed block.
    const size_t bytes =
        offsetof(LOGPALETTE, palPalEntry) + sizeof(PALETTEENTRY) * static_cast<size_t>(total);
    auto* logical = static_cast<LOGPALETTE*>(std::calloc(1, bytes));
    if (!logical) return nullptr;
    logical->palVersion = kPaletteVersion;
    logical->palNumEntries = static_cast<WORD>(total);
    PALETTEENTRY* out = logical->palPalEntry;
    if (half > 0) {
        // The system's own colours keep both ends of the palette.
        HDC dc = GetDC(nullptr);
        if (dc) {
            const int32_t size = GetDeviceCaps(dc, SIZEPALETTE);
            GetSystemPaletteEntries(dc, 0, static_cast<UINT>(half), out);
            GetSystemPaletteEntries(dc, static_cast<UINT>(size - half), static_cast<UINT>(half),
                                    out + total - half);
            ReleaseDC(nullptr, dc);
        }
    }
    // Every entry of the table has its own index as its value: all of them
    // go into the palette, at the same offset.
    for (int32_t i = 0; i < entries; ++i) {
        out[half + i] = PALETTEENTRY{static_cast<BYTE>(table[i].red / 256),
                                     static_cast<BYTE>(table[i].green / 256),
                                     static_cast<BYTE>(table[i].blue / 256), PC_NOCOLLAPSE};
    }
    HPALETTE palette = CreatePalette(logical);
    std::free(logical);
    return palette;
}

// ---- offscreen images ----------------------------------------------------------------------

hostRect offscreenImage::localRect() const {
    return hostRect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
}

int offscreenImage::createOffscreen(void* madeOn, const hostRect* r, const colourTableEntry* table,
                                    int32_t tableEntries, int32_t bitsPerPixel) {
    if (!r) return -1;
    void* saved = nullptr;
    GetPort(&saved);
    if (madeOn) SetPort(madeOn);
    GetPort(&creationPort);
    rect = *r;
    width = r->right - r->left;
    height = r->bottom - r->top;
    depth = bitsPerPixel;
    HPALETTE previous = palette;
    if (table) palette = makePaletteFromTable(table, tableEntries);
    // The port's coordinates start at 0, 0; the pane places the picture.
    const hostRect local = localRect();
    const int32_t err = NewInitOSPortWin(&port, &local.top, flags, 0, depth, palette);
    if (previous && previous != palette) DeleteObject(previous);
    SetPort(saved);
    return err;
}

void offscreenImage::disposeOffscreen() {
    void* saved = nullptr;
    GetPort(&saved);
    const bool wasCurrent = saved && saved == port.port;
    port.restorePort = nullptr;
    if (port.port || port.dc) DisposOSPort(&port);
    if (!wasCurrent) SetPort(saved);
    if (port.image) DisposOSImage(port.image);
    port = OSPortWin{};
    if (palette) DeleteObject(palette);
    palette = nullptr;
}

uint8_t* offscreenImage::pixelRowStart() {
    if (!port.port) return nullptr;
    void* saved = nullptr;
    GetPort(&saved);
    SetPort(port.port);
    void* base = nullptr;
    int32_t stride = 0;
    GetColorData(&base, &stride);
    SetPort(saved);
    if (hostVersion < kWideStrideVersion) stride = static_cast<int16_t>(stride);
    rowStride = stride;
    rowPadding = std::abs(stride) - width;
    if (!base || stride == 0) return nullptr;
    auto* top = static_cast<uint8_t*>(base);
    // Bottom row first in memory: the lowest row is the last one from the top.
    return stride < 0 ? top + static_cast<ptrdiff_t>(height - 1) * stride : top;
}

namespace {

// The picture stretched into the destination. A mirrored destination (its
// top below its bottom) covers the same rows as the upright one: a negative
// height counts from the row the start names, so the start is the
// rectangle's last row, not the row below it.
void stretchInto(HDC dc, const hostRect& d, HDC source, int32_t width, int32_t height, DWORD rop) {
    SetStretchBltMode(dc, COLORONCOLOR);
    const int32_t rows = d.bottom - d.top;
    const int32_t start = rows < 0 ? d.top - 1 : d.top;
    StretchBlt(dc, d.left, start, d.right - d.left, rows, source, 0, 0, width, height, rop);
}

}  // namespace

void offscreenImage::copyTo(HDC dc, const hostRect& d) const {
    if (!dc || !port.dc) return;
    stretchInto(dc, d, deviceContext(), width, height, SRCCOPY);
}

void offscreenImage::orTo(HDC dc, const hostRect& d) const {
    if (!dc || !port.dc) return;
    stretchInto(dc, d, deviceContext(), width, height, SRCPAINT);
}

void offscreenImage::makeCurrent() const {
    if (port.port) SetPort(port.port);
}

void offscreenImage::restorePort() const {
    if (port.restorePort) SetPort(port.restorePort);
}

void offscreenImage::frame() const {
    hostRect r = localRect();
    QVFrameRect(&r.top);
}

// ---- the pane's palette -----------------------------------------------------------------------

int plotPane::rebuildPalette() {
    mainImage.reset();
    chunk = 0;
    layer = 0;
    state = PREVIEW_START;
    std::unique_ptr<offscreenImage> made(new (std::nothrow) offscreenImage);
    if (!made) return 1;
    colourTable = buildColourTable(paletteName, &colourCount);
    if (!colourTable) {
        ZULHistoryNotice("Vistrel: Bad palette");
        colourCount = 0;
    }
    int result = made->createOffscreen(nullptr, &plotRect, colourTable.get(), kColourTableSize,
                                       kPaletteDepth);
    if (result != 0) return result;
    mainImage = std::move(made);
    if (wave && dimensionCount >= 3) {
        compositeImage.reset(new (std::nothrow) offscreenImage);
        if (!compositeImage) return 1;
        result = compositeImage->createOffscreen(nullptr, &frameRect, colourTable.get(),
                                                 kColourTableSize, kPaletteDepth);
        if (result != 0) {
            compositeImage.reset();
            return result;
        }
        if (HDC dc = compositeImage->deviceContext(); dc && font) SelectObject(dc, font);
    }
    return result;
}

}  // namespace vistrel
