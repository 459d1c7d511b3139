// QuickDraw's share of the layer: rectangles, the current port, offscreen
// pictures (32-bit ARGB, 32-bit BGRA over a caller's memory, 8-bit indexed
// with a colour table), erasing, colours and pictures of pixels. Window
// ports are drawn through GDI.
#include "Internal.h"

#include <windows.h>

#include <atomic>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// One process-wide record behind every port lookup; code touching live or current takes lock
// first. The port own is never put in live, so each check for a live port has to test for it
// separately.
struct Ports {
    std::recursive_mutex lock;
    std::unordered_set<OpaqueGrafPort*> live;
    OpaqueGrafPort own;  // the 1x1 picture that is current when no other is
    CGrafPtr current = nullptr;
};

Ports& ports();

// Negative for a rectangle whose sides are reversed, which callers test for. The result needs 32
// bits: left -32768 and right 32767 give 65535, too much for int16_t.
int32_t widthOf(const Rect& r) {
    return static_cast<int32_t>(r.right) - r.left;
}
int32_t heightOf(const Rect& r) {
    return static_cast<int32_t>(r.bottom) - r.top;
}

// The colour table entries that follow a table's header; the count is
// checked against the handle when the table is copied.
int32_t entriesOf(CTabHandle table) {
    // ctSize holds the count minus one, so a full table says 255 and yields 256. A null table or
    // an empty handle counts as having no entries.
    return table && *table ? (*table)->ctSize + 1 : 0;
}

// Bytes before the first entry. A table of n entries takes this plus n * sizeof(ColorSpec), the
// sum copyTable both checks and allocates.
constexpr size_t kTableHeader = offsetof(ColorTable, ctTable);

// Fills a port's pixel map for pixels at base with rows of rowBytes.
void setPixMap(OpaqueGrafPort* port, const Rect& bounds, OSType format, uint8_t* base,
               int32_t rowBytes, CTabHandle table) {
    // The port keeps the true row length, because the 16-bit field in the PixMap cannot hold every
    // one. Address arithmetic must use this copy.
    port->rowBytes = rowBytes;
    PixMap& pm = port->pixMap;
    pm.baseAddr = reinterpret_cast<Ptr>(base);
    // The high bit marks the record as a PixMap rather than an old BitMap, and the length is
    // capped at 14 bits. A row of 20000 bytes is stored as 0xBFFF, while port->rowBytes still says
    // 20000.
    pm.rowBytes = static_cast<int16_t>(0x8000 | (rowBytes > 0x3FFF ? 0x3FFF : rowBytes));
    pm.bounds = bounds;
    pm.pixelSize = format == k8IndexedPixelFormat ? 8 : 32;
    pm.pixelFormat = format;
    pm.pmTable = table;
    // The address of pixMapPtr serves as the PixMapHandle, and it points into the port itself. A
    // port must therefore stay at one address once this has run; a copied port would still point
    // at the old one's map.
    port->pixMapPtr = &port->pixMap;
}

// The static's initializer runs once, even when several threads arrive together. Nothing destroys
// the record, so port calls made late in the process still find it.
Ports& ports() {
    static Ports* p = [] {
        auto* made = new Ports;  // lives until the process ends
        static uint8_t ownPixel[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        setPixMap(&made->own, Rect{0, 0, 1, 1}, k32ARGBPixelFormat, ownPixel, 4, nullptr);
        // From here on current is never null: SetGWorld and RemoveLivePort fall back to own as
        // well.
        made->current = &made->own;
        return made;
    }();
    return *p;
}

// A copy of a caller's colour table in a handle of the layer; a table
// that is no handle of the layer or is shorter than its count says is
// refused. Without a table, 256 grays from black (0) to white (255).
OSErr copyTable(CTabHandle source, CTabHandle* copy) {
    int32_t entries = 256;
    if (source) {
        Handle h = reinterpret_cast<Handle>(source);
        if (!qtl::IsHandle(h)) return paramErr;
        int32_t size = GetHandleSize(h);
        // The header must be present before entriesOf reads ctSize out of it; only then can the
        // size be checked against the entries it announces.
        if (size < static_cast<int32_t>(kTableHeader)) return paramErr;
        entries = entriesOf(source);
        // The upper limit of 256 keeps each index within the one byte that an indexed pixel has.
        if (entries < 1 || entries > 256 ||
            size < static_cast<int32_t>(kTableHeader + entries * sizeof(ColorSpec)))
            return paramErr;
    }
    int32_t size = static_cast<int32_t>(kTableHeader + entries * sizeof(ColorSpec));
    Handle made = NewHandleClear(size);
    if (made == nullptr) return memFullErr;
    if (source) {
        // The header is copied along with the entries, so the copy keeps the source's seed.
        std::memcpy(*made, *source, static_cast<size_t>(size));
    } else {
        auto* table = reinterpret_cast<ColorTable*>(*made);
        table->ctSeed = GetCTSeed();
        table->ctSize = 255;
        for (int i = 0; i < 256; ++i) {
            // Multiplying by 0x101 repeats the byte in both halves: 0x80 becomes 0x8080 and 255
            // becomes 0xFFFF. Taking the high byte, as the pixel code does, gives i back.
            uint16_t level = static_cast<uint16_t>(i * 0x101);
            table->ctTable[i] = ColorSpec{static_cast<int16_t>(i), RGBColor{level, level, level}};
        }
    }
    *copy = reinterpret_cast<CTabHandle>(made);
    return noErr;
}

// The index of the table entry nearest to a colour of 8-bit components.
uint8_t nearestIndex(CTabHandle table, uint8_t r, uint8_t g, uint8_t b) {
    // Compares squared distances over the high bytes of each component. In the gray table, the
    // colour (10, 20, 30) lands on entry 20 with distance 100 + 0 + 100 = 200.
    int32_t entries = entriesOf(table);
    int32_t best = 0;
    int64_t bestDistance = INT64_MAX;
    // A distance of zero cannot be beaten, so an exact match ends the search. With no entries the
    // loop does not run and the result is 0.
    for (int32_t i = 0; i < entries && bestDistance > 0; ++i) {
        const RGBColor& c = (*table)->ctTable[i].rgb;
        int64_t dr = (c.red >> 8) - r, dg = (c.green >> 8) - g, db = (c.blue >> 8) - b;
        int64_t distance = dr * dr + dg * dg + db * db;
        // Strictly smaller, so among equally near entries the one with the lowest index wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// Writes ARGB colours into one offscreen port's pixels in its format.
class PixelWriter {
public:
    // The port is only borrowed and must outlive the writer. Make a new writer after changing a
    // port's colour table, since remembered indices are not looked up again.
    explicit PixelWriter(OpaqueGrafPort* port) : port_(port) {}
    void put(uint8_t* at, const uint8_t* argb) {
        switch (port_->pixMap.pixelFormat) {
            case k32BGRAPixelFormat:
                at[0] = argb[3];
                at[1] = argb[2];
                at[2] = argb[1];
                at[3] = argb[0];
                break;
            case k8IndexedPixelFormat: {
                // Alpha is left out because an indexed pixel cannot hold it. Red 0x12, green 0x34
                // and blue 0x56 make the key 0x123456.
                uint32_t key = (uint32_t{argb[1]} << 16) | (uint32_t{argb[2]} << 8) | argb[3];
                auto found = nearest_.find(key);
                // The table search can visit 256 entries per pixel, so each distinct colour is
                // searched for once and then taken from the map. Growing the map can throw, which
                // is why the drawing calls run inside Guarded.
                if (found == nearest_.end())
                    found = nearest_
                                .emplace(key, nearestIndex(port_->pixMap.pmTable, argb[1], argb[2],
                                                           argb[3]))
                                .first;
                at[0] = found->second;
                break;
            }
            // The remaining format is 32-bit ARGB, whose bytes already stand in the order of the
            // input.
            default: std::memcpy(at, argb, 4);
        }
    }
    // 1 for indexed ports and 4 for the others; callers advance their target pointer by it.
    int32_t bytesPerPixel() const { return port_->pixMap.pixelSize / 8; }

private:
    OpaqueGrafPort* port_;
    std::unordered_map<uint32_t, uint8_t> nearest_;
};

// Reads one pixel of an offscreen port as ARGB.
void getPixel(const OpaqueGrafPort* port, const uint8_t* at, uint8_t* argb) {
    switch (port->pixMap.pixelFormat) {
        case k32BGRAPixelFormat:
            argb[0] = at[3];
            argb[1] = at[2];
            argb[2] = at[1];
            argb[3] = at[0];
            break;
        case k8IndexedPixelFormat: {
            CTabHandle table = port->pixMap.pmTable;
            // Table colours carry no alpha, so indexed pixels read as opaque.
            argb[0] = 0xFF;
            // An index past the end of a short table reads as black instead of reaching beyond the
            // entries.
            if (at[0] < entriesOf(table)) {
                const RGBColor& c = (*table)->ctTable[at[0]].rgb;
                argb[1] = static_cast<uint8_t>(c.red >> 8);
                argb[2] = static_cast<uint8_t>(c.green >> 8);
                argb[3] = static_cast<uint8_t>(c.blue >> 8);
            } else {
                argb[1] = argb[2] = argb[3] = 0;
            }
            break;
        }
        default: std::memcpy(argb, at, 4);
    }
}

// Coordinates are the port's own, counted from the corner of its bounds, which need not be 0, 0.
// With bounds starting at left 10 and top 5, rows of 400 bytes and 4-byte pixels, x 12 and y 6 lie
// at 400 + 8 = 408. Nothing is checked here: callers clip or test the area first.
uint8_t* pixelAt(const OpaqueGrafPort* port, int32_t x, int32_t y) {
    const PixMap& pm = port->pixMap;
    return reinterpret_cast<uint8_t*>(pm.baseAddr) +
           static_cast<ptrdiff_t>(y - pm.bounds.top) * port->rowBytes +
           static_cast<ptrdiff_t>(x - pm.bounds.left) * (pm.pixelSize / 8);
}

// The part of r inside the port's bounds; false when nothing is.
bool clip(const OpaqueGrafPort* port, const Rect& r, Rect* inside) {
    // The intersection is written even when the result is false, so callers must not use it then.
    // A port without pixels has a null base address and also gives false.
    const Rect& b = port->pixMap.bounds;
    inside->left = std::max(r.left, b.left);
    inside->top = std::max(r.top, b.top);
    inside->right = std::min(r.right, b.right);
    inside->bottom = std::min(r.bottom, b.bottom);
    return inside->left < inside->right && inside->top < inside->bottom &&
           port->pixMap.baseAddr != nullptr;
}

bool isOffscreen(const OpaqueGrafPort* port) {
    return port && port->kind == OpaqueGrafPort::Kind::Offscreen;
}

// Draws into a window's client area through GDI, scaled to dst.
void drawToWindow(OpaqueGrafPort* port, const Rect& dst, const uint8_t* argb, int32_t width,
                  int32_t height, int32_t rowBytes) {
    HWND hwnd = static_cast<HWND>(port->window);
    // The program may have destroyed the window while its port stayed registered.
    if (!IsWindow(hwnd)) return;
    // The rows are packed without padding; at 4 bytes a pixel they meet the 32-bit row alignment a
    // DIB needs. The allocation can throw, and DrawPixels catches that through Guarded.
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = argb + static_cast<ptrdiff_t>(y) * rowBytes;
        uint8_t* to = bgra.data() + static_cast<size_t>(y) * width * 4;
        for (int32_t x = 0; x < width; ++x, from += 4, to += 4) {
            // GDI's 32-bit BI_RGB pixels hold blue first, so the four bytes are reversed.
            to[0] = from[3];
            to[1] = from[2];
            to[2] = from[1];
            to[3] = from[0];
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return;
    // When shrinking, this mode drops surplus rows and columns instead of combining their colours,
    // which suits the unblended scaling of offscreen ports.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, dst.left, dst.top, widthOf(dst), heightOf(dst), 0, 0, width, height,
                  bgra.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(hwnd, dc);
}

// A picture of pixels in a handle of the layer: the Picture record, a tag,
// the size, then the ARGB rows of width * 4 bytes.
constexpr size_t kPictureTag = 12;
constexpr size_t kPictureWidth = 16;
constexpr size_t kPictureHeight = 20;
// The rows follow directly after the 4-byte height at offset 20. NewPixelPicture and DrawPicture
// both rely on these offsets, so they must change together.
constexpr size_t kPicturePixels = 24;
constexpr uint32_t kPixelPictureTag = FOUR_CHAR_CODE("pxpc");

// Copying the bytes avoids any demand on the alignment of the address.
int32_t readInt32(const char* at) {
    int32_t v;
    std::memcpy(&v, at, 4);
    return v;
}

}  // namespace

namespace qtl {

CGrafPtr CurrentPort() {
    Ports& p = ports();
    std::lock_guard guard(p.lock);
    return p.current;
}

// Looks up the address without reading through it, so a pointer to a port that has been disposed
// of can be passed and yields null, as long as the address has not been reused.
OpaqueGrafPort* LivePort(CGrafPtr port) {
    Ports& p = ports();
    std::lock_guard guard(p.lock);
    if (port == &p.own || (port && p.live.count(port))) return port;
    return nullptr;
}

// A PixMapHandle is the address of a port's pixMapPtr, so the owner is found by comparing
// addresses over the live ports. Window ports are passed over.
OpaqueGrafPort* PortOfPixMap(PixMapHandle pm) {
    if (pm == nullptr) return nullptr;
    Ports& p = ports();
    std::lock_guard guard(p.lock);
    if (pm == &p.own.pixMapPtr) return &p.own;
    for (OpaqueGrafPort* port : p.live)
        if (isOffscreen(port) && &port->pixMapPtr == pm) return port;
    return nullptr;
}

void AddLivePort(OpaqueGrafPort* port) {
    Ports& p = ports();
    std::lock_guard guard(p.lock);
    p.live.insert(port);
}

void RemoveLivePort(OpaqueGrafPort* port) {
    Ports& p = ports();
    std::lock_guard guard(p.lock);
    p.live.erase(port);
    // Without this, the current port would go on pointing at a port its owner is about to delete.
    if (p.current == port) p.current = &p.own;
}

// The area must lie wholly inside the bounds; unlike drawing, reading does not clip. The result is
// packed ARGB whatever the port's format, and width and height are set only on success.
bool ReadPixMap(PixMapHandle pm, const Rect& area, std::vector<uint8_t>* argb, int32_t* width,
                int32_t* height) {
    OpaqueGrafPort* port = PortOfPixMap(pm);
    if (port == nullptr || argb == nullptr || width == nullptr || height == nullptr) return false;
    const Rect& b = port->pixMap.bounds;
    if (area.left < b.left || area.top < b.top || area.right > b.right || area.bottom > b.bottom ||
        area.left > area.right || area.top > area.bottom)
        return false;
    int32_t w = widthOf(area), h = heightOf(area);
    // An empty area succeeds with an empty vector, even on a port that has no pixels.
    if (w > 0 && h > 0 && port->pixMap.baseAddr == nullptr) return false;
    argb->resize(static_cast<size_t>(w) * h * 4);
    uint8_t* to = argb->data();
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x, to += 4)
            getPixel(port, pixelAt(port, x, y), to);
    *width = w;
    *height = h;
    return true;
}

bool ReadPixels(CGrafPtr port, std::vector<uint8_t>* argb, int32_t* width, int32_t* height) {
    OpaqueGrafPort* live = LivePort(port);
    // A window's port keeps no pixels here to read back, and a port that is not live arrives as
    // null; both give false.
    if (!isOffscreen(live)) return false;
    return ReadPixMap(&live->pixMapPtr, live->pixMap.bounds, argb, width, height);
}

void DrawPixels(CGrafPtr port, const Rect& dst, const uint8_t* argb, int32_t width, int32_t height,
                int32_t rowBytes) {
    OpaqueGrafPort* live = LivePort(port);
    // Reversed or empty targets are turned away below, which also keeps the scaling from dividing
    // by zero.
    int32_t dstWidth = widthOf(dst), dstHeight = heightOf(dst);
    if (live == nullptr || argb == nullptr || width <= 0 || height <= 0 ||
        rowBytes < int64_t{width} * 4 || dstWidth <= 0 || dstHeight <= 0)
        return;
    // Drawing calls report nothing, as QuickDraw's do: out of memory, the
    // picture stays as far as it got.
    (void)Guarded([&] {
        if (live->kind == OpaqueGrafPort::Kind::Window) {
            drawToWindow(live, dst, argb, width, height, rowBytes);
            return;
        }
        // Clipping limits only which pixels are written. The scale still comes from the whole of
        // dst, so a picture partly outside the port is cut off, not squeezed.
        Rect inside;
        if (!clip(live, dst, &inside)) return;
        // Nearest neighbour: each target pixel takes the source pixel under
        // its top-left corner.
        std::vector<int32_t> columns;
        // The source columns are the same for each row, so they are worked out once. A source 2
        // wide drawn 4 wide gives 0, 0, 1, 1. The product is formed in 64 bits, as width times
        // offset can exceed 32.
        for (int32_t x = inside.left; x < inside.right; ++x)
            columns.push_back(static_cast<int32_t>(int64_t{x - dst.left} * width / dstWidth));
        // One writer serves the whole picture, so colours met in earlier rows need no second table
        // search.
        PixelWriter writer(live);
        int32_t step = writer.bytesPerPixel();
        for (int32_t y = inside.top; y < inside.bottom; ++y) {
            // The offset is below dstHeight, so sy stays below height and the row lies inside the
            // source.
            int64_t sy = int64_t{y - dst.top} * height / dstHeight;
            const uint8_t* row = argb + sy * rowBytes;
            uint8_t* to = pixelAt(live, inside.left, y);
            for (int32_t sx : columns) {
                writer.put(to, row + static_cast<ptrdiff_t>(sx) * 4);
                to += step;
            }
        }
    });
}

// Copies the pixels, so the caller may release argb afterwards. Sides stop at 0x7FFF because
// picFrame stores them as 16-bit numbers.
PicHandle NewPixelPicture(const uint8_t* argb, int32_t width, int32_t height, int32_t rowBytes) {
    if (argb == nullptr || width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF ||
        rowBytes < width * 4)
        return nullptr;
    // Counted in 64 bits and then limited, as a handle's size is an int32_t. A picture of 100 by
    // 50 takes 24 + 20000 = 20024 bytes.
    uint64_t size = kPicturePixels + uint64_t{static_cast<uint32_t>(width)} * height * 4;
    if (size > INT32_MAX) return nullptr;
    Handle h = NewHandleClear(static_cast<int32_t>(size));
    if (h == nullptr) return nullptr;
    char* at = *h;
    auto* picture = reinterpret_cast<Picture*>(at);
    // Only the low 16 bits fit: a 200 by 200 picture of 160024 bytes stores 28952. DrawPicture
    // goes by the handle's size instead.
    picture->picSize = static_cast<int16_t>(size & 0xFFFF);
    picture->picFrame = Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    std::memcpy(at + kPictureTag, &kPixelPictureTag, 4);
    std::memcpy(at + kPictureWidth, &width, 4);
    std::memcpy(at + kPictureHeight, &height, 4);
    // Copying row by row drops any padding of the source, so DrawPicture can count on rows of
    // exactly width * 4 bytes.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(at + kPicturePixels + static_cast<size_t>(y) * width * 4,
                    argb + static_cast<ptrdiff_t>(y) * rowBytes, static_cast<size_t>(width) * 4);
    return reinterpret_cast<PicHandle>(h);
}

}  // namespace qtl

extern "C" {

void MacSetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // Rect lists top before left and bottom before right, unlike the parameters.
    if (r) *r = Rect{top, left, bottom, right};
}

void MacOffsetRect(Rect* r, int16_t dh, int16_t dv) {
    if (r == nullptr) return;
    r->left = static_cast<int16_t>(r->left + dh);
    r->right = static_cast<int16_t>(r->right + dh);
    r->top = static_cast<int16_t>(r->top + dv);
    r->bottom = static_cast<int16_t>(r->bottom + dv);
}

void GetGWorld(CGrafPtr* port, GDHandle* device) {
    CGrafPtr current = qtl::CurrentPort();
    if (port) *port = current;
    // The device handle is the address of a field in the current port, so it is good only while
    // that port exists.
    if (device) *device = &current->device;
}

// A null port selects the layer's own 1x1 picture. The device argument is ignored, since each port
// carries its own.
void SetGWorld(CGrafPtr port, GDHandle) {
    Ports& p = ports();
    std::lock_guard guard(p.lock);
    // A port that is not live is not followed: the current port stays.
    if (port == nullptr)
        p.current = &p.own;
    else if (port == &p.own || p.live.count(port))
        p.current = port;
}

void MacSetPort(GrafPtr port) {
    SetGWorld(port, nullptr);
}

OSErr NewGWorld(GWorldPtr* offscreen, int16_t depth, const Rect* bounds, CTabHandle table, GDHandle,
                GWorldFlags) {
    if (offscreen == nullptr || bounds == nullptr) return paramErr;
    *offscreen = nullptr;
    int32_t width = widthOf(*bounds), height = heightOf(*bounds);
    if (width < 0 || height < 0) return paramErr;
    return qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        // A depth of 8 gives an indexed picture; any other depth gives 32-bit ARGB.
        bool indexed = depth == 8;
        // Indexed rows are rounded up to a multiple of 4 bytes, so a width of 5 takes 8. At 4
        // bytes a pixel the rows are multiples of 4 already.
        int32_t rowBytes = indexed ? (width + 3) & ~3 : width * 4;
        // Bounds may span 65535 each way, and 262140 bytes times 65535 rows needs more than 32
        // bits.
        uint64_t bytes = uint64_t{static_cast<uint32_t>(rowBytes)} * static_cast<uint32_t>(height);
        if (bytes > static_cast<uint64_t>(PTRDIFF_MAX)) return memFullErr;
        CTabHandle copy = nullptr;
        if (indexed) {
            // The port gets a copy of its own, so the caller stays free to change or dispose of
            // the table passed in.
            OSErr err = copyTable(table, &copy);
            if (err != noErr) return err;
        }
        auto* port = new (std::nothrow) OpaqueGrafPort;
        if (port == nullptr) {
            // No port owns the copy yet, so it has to be released here.
            DisposeHandle(reinterpret_cast<Handle>(copy));
            return memFullErr;
        }
        // Caught on the spot because the port and the table copy must both be released before
        // memFullErr is returned.
        try {
            // Zeroed pixels are transparent black in ARGB and entry 0 of the table in an indexed
            // picture.
            port->ownPixels.assign(static_cast<size_t>(bytes), 0);
        } catch (...) {
            delete port;
            DisposeHandle(reinterpret_cast<Handle>(copy));
            return memFullErr;
        }
        port->ownTable = copy;
        // Must come after the pixels are allocated, as it stores their address; resizing ownPixels
        // later would leave the map pointing at freed memory. Empty bounds give a null base
        // address, which clip and ReadPixMap look for.
        setPixMap(port, *bounds, indexed ? k8IndexedPixelFormat : k32ARGBPixelFormat,
                  port->ownPixels.empty() ? nullptr : port->ownPixels.data(), rowBytes, copy);
        qtl::AddLivePort(port);
        *offscreen = port;
        return noErr;
    });
}

// The port draws straight into the caller's memory and does not own it: the memory must outlast
// the port, and DisposeGWorld leaves it alone. The colour table argument is ignored, as only the
// two 32-bit formats are accepted.
OSErr QTNewGWorldFromPtr(GWorldPtr* offscreen, OSType pixelFormat, const Rect* bounds, CTabHandle,
                         GDHandle, GWorldFlags, void* baseAddr, int32_t rowBytes) {
    if (offscreen == nullptr || bounds == nullptr || baseAddr == nullptr) return paramErr;
    *offscreen = nullptr;
    int32_t width = widthOf(*bounds), height = heightOf(*bounds);
    // A row may be longer than its pixels but not shorter. For a width of 100, rowBytes must be at
    // least 400.
    if (width < 0 || height < 0 || rowBytes < width * 4) return paramErr;
    if (pixelFormat != k32BGRAPixelFormat && pixelFormat != k32ARGBPixelFormat) return paramErr;
    auto* port = new (std::nothrow) OpaqueGrafPort;
    if (port == nullptr) return memFullErr;
    setPixMap(port, *bounds, pixelFormat, static_cast<uint8_t*>(baseAddr), rowBytes, nullptr);
    // Registering the port can run out of memory. The port is then deleted, and the caller's
    // pointer stays null because it is set only after success.
    if (!qtl::Guarded(false, [&] {
            qtl::AddLivePort(port);
            return true;
        })) {
        delete port;
        return memFullErr;
    }
    *offscreen = port;
    return noErr;
}

// Ports that are not live, window ports and the layer's own picture are left untouched.
void DisposeGWorld(GWorldPtr offscreen) {
    OpaqueGrafPort* port = qtl::LivePort(offscreen);
    if (!isOffscreen(port) || port == &ports().own) return;
    // Taken off the list before anything is freed, so that no lookup returns a half-destroyed
    // port; if it was current, the layer's own picture takes over.
    qtl::RemoveLivePort(port);
    DisposeHandle(reinterpret_cast<Handle>(port->ownTable));
    delete port;
}

PixMapHandle GetGWorldPixMap(GWorldPtr offscreen) {
    OpaqueGrafPort* port = qtl::LivePort(offscreen);
    // The handle points into the port, so it ends with the port and must not be disposed of
    // separately.
    return port ? &port->pixMapPtr : nullptr;
}

GDHandle GetGWorldDevice(GWorldPtr offscreen) {
    OpaqueGrafPort* port = qtl::LivePort(offscreen);
    return port ? &port->device : nullptr;
}

// Pixel memory does not move in this layer, so there is nothing to pin; the result only says
// whether a handle was given.
Boolean LockPixels(PixMapHandle pm) {
    return pm != nullptr;
}

void UnlockPixels(PixMapHandle) {}

Ptr GetPixBaseAddr(PixMapHandle pm) {
    return pm && *pm ? (*pm)->baseAddr : nullptr;
}

int32_t QTGetPixMapHandleRowBytes(PixMapHandle pm) {
    // The port is asked first because the field in the PixMap is capped. A row of 20000 bytes is
    // reported in full here, while the fallback below would give 16383.
    if (OpaqueGrafPort* port = qtl::PortOfPixMap(pm)) return port->rowBytes;
    return pm && *pm ? (*pm)->rowBytes & 0x3FFF : 0;
}

void EraseRect(const Rect* r) {
    if (r == nullptr) return;
    OpaqueGrafPort* port = qtl::CurrentPort();
    // Erasing paints with the current port's background colour, as last set through RGBBackColor.
    RGBColor c = port->backColor;
    if (port->kind == OpaqueGrafPort::Kind::Window) {
        HWND hwnd = static_cast<HWND>(port->window);
        HDC dc = IsWindow(hwnd) ? GetDC(hwnd) : nullptr;
        if (dc == nullptr) return;
        // GDI takes 8-bit components, so the high byte of each 16-bit one is used: 0xFFFF becomes
        // 255.
        HBRUSH brush = CreateSolidBrush(RGB(c.red >> 8, c.green >> 8, c.blue >> 8));
        RECT area{r->left, r->top, r->right, r->bottom};
        if (brush) FillRect(dc, &area, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
        return;
    }
    Rect inside;
    if (!clip(port, *r, &inside)) return;
    uint8_t argb[4] = {0xFF, static_cast<uint8_t>(c.red >> 8), static_cast<uint8_t>(c.green >> 8),
                       static_cast<uint8_t>(c.blue >> 8)};
    // Drawing calls report nothing, as QuickDraw's do: out of memory, the
    // rectangle stays as far as it got.
    (void)qtl::Guarded([&] {
        PixelWriter writer(port);
        int32_t step = writer.bytesPerPixel();
        uint8_t first[4];
        // The colour is converted once into the port's format and its bytes are then repeated. For
        // an indexed port this means a single table search for the whole rectangle.
        writer.put(first, argb);
        for (int32_t y = inside.top; y < inside.bottom; ++y) {
            uint8_t* to = pixelAt(port, inside.left, y);
            for (int32_t x = inside.left; x < inside.right; ++x, to += step)
                std::memcpy(to, first, static_cast<size_t>(step));
        }
    });
}

void RGBForeColor(const RGBColor* c) {
    if (c) qtl::CurrentPort()->foreColor = *c;
}

void RGBBackColor(const RGBColor* c) {
    if (c) qtl::CurrentPort()->backColor = *c;
}

int32_t GetCTSeed(void) {
    static std::atomic<int32_t> seed{1024};
    // The first seed handed out is 1025. The atomic increment keeps two threads from receiving the
    // same one.
    return ++seed;
}

void DrawPicture(PicHandle picture, const Rect* frame) {
    Handle h = reinterpret_cast<Handle>(picture);
    if (!qtl::IsHandle(h)) return;
    int32_t size = GetHandleSize(h);
    // The fixed fields must be there before the tag and the sizes are read from them.
    if (size < static_cast<int32_t>(kPicturePixels)) return;
    const char* at = *h;
    uint32_t tag;
    std::memcpy(&tag, at + kPictureTag, 4);
    int32_t width = readInt32(at + kPictureWidth), height = readInt32(at + kPictureHeight);
    // The sizes come from the handle's bytes, so they are compared with what the handle really
    // holds. Both are below 2^31, so their product times 4 still fits in 64 bits.
    if (tag != kPixelPictureTag || width <= 0 || height <= 0 ||
        uint64_t{static_cast<uint32_t>(size)} - kPicturePixels <
            uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * 4)
        return;
    // Without a frame the picture is drawn at its stored size, with its corner at 0, 0 of the
    // current port.
    Rect target = frame ? *frame : reinterpret_cast<const Picture*>(at)->picFrame;
    qtl::DrawPixels(qtl::CurrentPort(), target,
                    reinterpret_cast<const uint8_t*>(at) + kPicturePixels, width, height,
                    width * 4);
}

void KillPicture(PicHandle picture) {
    DisposeHandle(reinterpret_cast<Handle>(picture));
}

}  // extern "C"
