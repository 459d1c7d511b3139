// Graphics exporters ('grex'): an offscreen picture written as a BMP, GIF,
// JPEG, PNG or TIFF file through WIC's encoders, or as a QuickDraw picture
// file, into a handle or a file.
//
// The depth decides the layout. 1 to 8: 8-bit indexed (an indexed
// picture keeps its indices and colour table, a 32-bit picture's colours
// are reduced as for GIF); 33 to 40 (QuickTime's gray depths): 8-bit gray;
// 32: colour with alpha where the format has it (BMP, PNG, TIFF); anything
// else: 24-bit colour. JPEG has no indexed images: depths 1 to 8 of a
// picture with a gray table give gray, other depths but the gray ones
// 24-bit colour. GIF is always indexed: an indexed picture's own table,
// else the picture's colours when they are 256 or fewer, else a 3-3-2
// colour cube. Gray is written as 8-bit gray by PNG, TIFF and JPEG and as
// indices into 256 grays by BMP and GIF. A picture over a caller's BGRA
// memory (a DIB section that GDI paints, with no meaningful alpha) is
// exported opaque.
#include "Internal.h"
#include "Wic.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

namespace {

constexpr OSType kType = FOUR_CHAR_CODE("grex");
constexpr OSType kBmp = FOUR_CHAR_CODE("BMPf");
constexpr OSType kGif = FOUR_CHAR_CODE("GIFf");
constexpr OSType kJpeg = FOUR_CHAR_CODE("JPEG");
constexpr OSType kPict = FOUR_CHAR_CODE("PICT");
constexpr OSType kPng = FOUR_CHAR_CODE("PNGf");
constexpr OSType kTiff = FOUR_CHAR_CODE("TIFF");

class GraphicsExporter : public OpaqueComponentInstance {
public:
    explicit GraphicsExporter(OSType subType) : OpaqueComponentInstance(kType, subType) {}
    CodecQ quality = codecNormalQuality;
    int32_t depth = 0;
    Fixed hRes = 0x00480000;
    Fixed vRes = 0x00480000;
    CGrafPtr input = nullptr;
    Handle outputHandle = nullptr;
    std::string outputPath;
};

GraphicsExporter* live(ComponentInstance ci) {
    return static_cast<GraphicsExporter*>(qtl::LiveInstance(ci, kType));
}

// ---- the QuickDraw picture file ----

class BigEndian {
public:
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint32_t v) {
        u8(static_cast<uint8_t>(v >> 8));
        u8(static_cast<uint8_t>(v));
    }
    void u32(uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void rect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
        u16(static_cast<uint32_t>(top));
        u16(static_cast<uint32_t>(left));
        u16(static_cast<uint32_t>(bottom));
        u16(static_cast<uint32_t>(right));
    }
    std::vector<uint8_t> bytes;
};

// PackBits: runs of three or more equal bytes as (1 - n, byte), the rest
// as literal runs (n - 1, bytes), at most 128 bytes each.
void packBits(const uint8_t* in, size_t n, std::vector<uint8_t>* out) {
    size_t i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i]) ++run;
        if (run >= 3) {
            out->push_back(static_cast<uint8_t>(257 - run));
            out->push_back(in[i]);
            i += run;
            continue;
        }
        size_t start = i;
        while (i < n && i - start < 128 && !(i + 2 < n && in[i] == in[i + 1] && in[i] == in[i + 2]))
            ++i;
        out->push_back(static_cast<uint8_t>(i - start - 1));
        out->insert(out->end(), in + start, in + i);
    }
}

// A version 2 picture file: the 512-byte header, the picture's size and
// frame, the version and header opcodes, the clip region, one
// DirectBitsRect of 32-bit pixels (rows packed by component: red, green,
// blue), the end opcode.
OSErr pictFile(const std::vector<uint8_t>& argb, int32_t width, int32_t height, Fixed hRes,
               Fixed vRes, std::vector<uint8_t>* file) {
    // Row lengths are held in 14 bits; at least 8, so every row is packed.
    int32_t rowBytes = std::max(width * 4, 8);
    if (rowBytes > 0x3FFF) return paramErr;
    BigEndian p;
    p.u16(0);  // the picture's size, filled in at the end
    p.rect(0, 0, height, width);
    p.u16(0x0011);  // version
    p.u16(0x02FF);
    p.u16(0x0C00);  // extended header
    p.u16(0xFFFE);
    p.u16(0);
    p.u32(static_cast<uint32_t>(hRes));
    p.u32(static_cast<uint32_t>(vRes));
    p.rect(0, 0, height, width);
    p.u32(0);
    p.u16(0x001E);  // default highlight
    p.u16(0x0001);  // clip region: the frame
    p.u16(10);
    p.rect(0, 0, height, width);
    p.u16(0x009A);  // DirectBitsRect
    p.u32(0x000000FF);
    p.u16(0x8000 | static_cast<uint32_t>(rowBytes));
    p.rect(0, 0, height, width);
    p.u16(0);  // pixel map version
    p.u16(4);  // packed by component
    p.u32(0);
    p.u32(static_cast<uint32_t>(hRes));
    p.u32(static_cast<uint32_t>(vRes));
    p.u16(16);  // direct colours
    p.u16(32);
    p.u16(3);  // components
    p.u16(8);
    p.u32(0);
    p.u32(0);
    p.u32(0);
    p.rect(0, 0, height, width);  // source
    p.rect(0, 0, height, width);  // destination
    p.u16(0);                     // copy
    size_t opcodeStart = p.bytes.size();
    std::vector<uint8_t> planes(static_cast<size_t>(width) * 3), packed;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = argb.data() + static_cast<size_t>(y) * width * 4;
        for (int32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                planes[static_cast<size_t>(c) * width + x] = row[x * 4 + 1 + c];
        packed.clear();
        packBits(planes.data(), planes.size(), &packed);
        if (rowBytes > 250)
            p.u16(static_cast<uint32_t>(packed.size()));
        else
            p.u8(static_cast<uint8_t>(packed.size()));
        p.bytes.insert(p.bytes.end(), packed.begin(), packed.end());
    }
    if ((p.bytes.size() - opcodeStart) % 2) p.u8(0);  // opcodes start on even bytes
    p.u16(0x00FF);                                    // end
    uint32_t size = static_cast<uint32_t>(p.bytes.size());
    p.bytes[0] = static_cast<uint8_t>(size >> 8);
    p.bytes[1] = static_cast<uint8_t>(size);
    file->assign(512, 0);
    file->insert(file->end(), p.bytes.begin(), p.bytes.end());
    return noErr;
}

// ---- pixels for WIC's encoders ----

struct Source {
    std::vector<uint8_t> argb;  // the picture's colours
    int32_t width = 0;
    int32_t height = 0;
    bool indexed = false;  // an 8-bit picture: its indices and table follow
    std::vector<uint8_t> indices;
    std::vector<uint32_t> table;  // 0xAARRGGBB
    bool grayTable = false;
};

uint32_t packed(const uint8_t* argb) {
    return (uint32_t{argb[0]} << 24) | (uint32_t{argb[1]} << 16) | (uint32_t{argb[2]} << 8) |
           argb[3];
}

OSErr readSource(OpaqueGrafPort* port, Source* s) {
    if (!qtl::ReadPixels(port, &s->argb, &s->width, &s->height)) return paramErr;
    if (s->width <= 0 || s->height <= 0) return paramErr;
    const PixMap& pm = port->pixMap;
    if (pm.pixelFormat == k32BGRAPixelFormat)
        for (size_t i = 0; i < s->argb.size(); i += 4) s->argb[i] = 0xFF;
    if (pm.pixelFormat != k8IndexedPixelFormat || pm.pmTable == nullptr) return noErr;
    s->indexed = true;
    int32_t entries = (*pm.pmTable)->ctSize + 1;
    s->grayTable = true;
    const ColorSpec* specs = (*pm.pmTable)->ctTable;
    for (int32_t i = 0; i < entries; ++i) {
        const RGBColor& c = specs[i].rgb;
        uint8_t argb[4] = {0xFF, static_cast<uint8_t>(c.red >> 8),
                           static_cast<uint8_t>(c.green >> 8), static_cast<uint8_t>(c.blue >> 8)};
        s->table.push_back(packed(argb));
        if (argb[1] != argb[2] || argb[1] != argb[3]) s->grayTable = false;
    }
    s->indices.resize(static_cast<size_t>(s->width) * s->height);
    for (int32_t y = 0; y < s->height; ++y)
        std::memcpy(
            s->indices.data() + static_cast<size_t>(y) * s->width,
            reinterpret_cast<const uint8_t*>(pm.baseAddr) + static_cast<size_t>(y) * port->rowBytes,
            static_cast<size_t>(s->width));
    return noErr;
}

// Indices and a palette of at most 256 colours for the picture's colours.
void quantize(const Source& s, std::vector<uint8_t>* indices, std::vector<uint32_t>* palette) {
    size_t count = static_cast<size_t>(s.width) * s.height;
    indices->resize(count);
    std::unordered_map<uint32_t, uint8_t> seen;
    for (size_t i = 0; i < count && seen.size() <= 256; ++i) {
        uint32_t c = packed(&s.argb[i * 4]) | 0xFF000000u;
        auto found = seen.find(c);
        if (found == seen.end()) {
            if (seen.size() == 256) {
                seen.emplace(c, 0);  // one too many: the cube it is
                break;
            }
            found = seen.emplace(c, static_cast<uint8_t>(palette->size())).first;
            palette->push_back(c);
        }
        (*indices)[i] = found->second;
    }
    if (seen.size() <= 256) return;
    palette->clear();
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = (i >> 5) * 255 / 7, g = ((i >> 2) & 7) * 255 / 7, b = (i & 3) * 255 / 3;
        palette->push_back(0xFF000000u | (r << 16) | (g << 8) | b);
    }
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &s.argb[i * 4];
        uint32_t r = (p[1] * 7 + 127) / 255, g = (p[2] * 7 + 127) / 255, b = (p[3] * 3 + 127) / 255;
        (*indices)[i] = static_cast<uint8_t>((r << 5) | (g << 2) | b);
    }
}

// The gray level of every pixel: the luminance of its colour.
std::vector<uint8_t> grayLevels(const Source& s) {
    std::vector<uint8_t> levels(static_cast<size_t>(s.width) * s.height);
    for (size_t i = 0; i < levels.size(); ++i) {
        const uint8_t* p = &s.argb[i * 4];
        levels[i] = static_cast<uint8_t>((p[1] * 299 + p[2] * 587 + p[3] * 114 + 500) / 1000);
    }
    return levels;
}

qtl::wic::Format formatOf(OSType subType) {
    switch (subType) {
        case kBmp: return qtl::wic::Format::Bmp;
        case kGif: return qtl::wic::Format::Gif;
        case kJpeg: return qtl::wic::Format::Jpeg;
        case kPng: return qtl::wic::Format::Png;
        default: return qtl::wic::Format::Tiff;
    }
}

OSErr encode(const GraphicsExporter& e, const Source& s, std::vector<uint8_t>* bytes) {
    using qtl::wic::Layout;
    bool indexedDepth = e.depth >= 1 && e.depth <= 8;
    bool gray = (e.depth >= 33 && e.depth <= 40) || (indexedDepth && s.indexed && s.grayTable);
    bool grayLayout = e.subType == kJpeg || e.subType == kPng || e.subType == kTiff;
    Layout layout = Layout::Bgr24;
    if (gray)
        layout = grayLayout ? Layout::Gray8 : Layout::Indexed8;
    else if (e.subType == kGif || (indexedDepth && e.subType != kJpeg))
        layout = Layout::Indexed8;
    else if (e.depth == 32 && e.subType != kJpeg)
        layout = Layout::Bgra32;

    qtl::wic::Pixels pixels;
    pixels.layout = layout;
    pixels.width = s.width;
    pixels.height = s.height;
    std::vector<uint8_t> data;
    size_t count = static_cast<size_t>(s.width) * s.height;
    switch (layout) {
        case Layout::Indexed8:
            pixels.stride = s.width;
            if (gray) {
                data = grayLevels(s);
                for (uint32_t i = 0; i < 256; ++i)
                    pixels.palette.push_back(0xFF000000u | i * 0x10101u);
            } else if (s.indexed) {
                data = s.indices;
                pixels.palette = s.table;
            } else {
                quantize(s, &data, &pixels.palette);
            }
            break;
        case Layout::Gray8:
            pixels.stride = s.width;
            data = grayLevels(s);
            break;
        case Layout::Bgra32:
            pixels.stride = s.width * 4;
            data.resize(count * 4);
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* p = &s.argb[i * 4];
                uint8_t* q = &data[i * 4];
                q[0] = p[3];
                q[1] = p[2];
                q[2] = p[1];
                q[3] = p[0];
            }
            break;
        case Layout::Bgr24:
            pixels.stride = (s.width * 3 + 3) & ~3;
            data.resize(static_cast<size_t>(pixels.stride) * s.height);
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) {
                    const uint8_t* p = &s.argb[(static_cast<size_t>(y) * s.width + x) * 4];
                    uint8_t* q = &data[static_cast<size_t>(y) * pixels.stride + x * 3];
                    q[0] = p[3];
                    q[1] = p[2];
                    q[2] = p[1];
                }
            break;
    }
    pixels.data = data.data();
    qtl::wic::EncodeOptions options;
    options.quality = e.quality >= codecLosslessQuality
                          ? 1.0f
                          : static_cast<float>(e.quality) / codecLosslessQuality;
    options.dpiX = e.hRes / 65536.0;
    options.dpiY = e.vRes / 65536.0;
    HRESULT hr = qtl::wic::Encode(formatOf(e.subType), pixels, options, bytes);
    if (hr == E_OUTOFMEMORY) return memFullErr;
    return FAILED(hr) ? codecErr : noErr;
}

OSErr writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD why = GetLastError();
        return why == ERROR_PATH_NOT_FOUND ? fnfErr : why == ERROR_ACCESS_DENIED ? permErr : ioErr;
    }
    DWORD written = 0;
    bool ok = bytes.empty() ||
              (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    ok = CloseHandle(file) && ok;
    return ok ? noErr : ioErr;
}

struct Extension {
    OSType subType;
    OSType extension;
};
constexpr Extension kExtensions[] = {
    {kBmp, FOUR_CHAR_CODE("bmp ")},  {kGif, FOUR_CHAR_CODE("gif ")},
    {kJpeg, FOUR_CHAR_CODE("jpg ")}, {kPict, FOUR_CHAR_CODE("pict")},
    {kPng, FOUR_CHAR_CODE("png ")},  {kTiff, FOUR_CHAR_CODE("tif ")}};

}  // namespace

namespace qtl {

ComponentInstance OpenGraphicsExporter(OSType subType) {
    return new (std::nothrow) GraphicsExporter(subType);
}

}  // namespace qtl

extern "C" {

ComponentResult GraphicsExportSetCompressionQuality(GraphicsExportComponent ci, CodecQ quality) {
    GraphicsExporter* e = live(ci);
    if (e == nullptr) return badComponentInstance;
    e->quality = quality > codecLosslessQuality ? codecLosslessQuality : quality;
    return noErr;
}

ComponentResult GraphicsExportSetDepth(GraphicsExportComponent ci, int32_t depth) {
    GraphicsExporter* e = live(ci);
    if (e == nullptr) return badComponentInstance;
    if (depth < 0) return paramErr;
    e->depth = depth;
    return noErr;
}

ComponentResult GraphicsExportSetResolution(GraphicsExportComponent ci, Fixed horizontal,
                                            Fixed vertical) {
    GraphicsExporter* e = live(ci);
    if (e == nullptr) return badComponentInstance;
    if (horizontal <= 0 || vertical <= 0) return paramErr;
    e->hRes = horizontal;
    e->vRes = vertical;
    return noErr;
}

ComponentResult GraphicsExportSetInputGWorld(GraphicsExportComponent ci, GWorldPtr picture) {
    GraphicsExporter* e = live(ci);
    if (e == nullptr) return badComponentInstance;
    OpaqueGrafPort* port = qtl::LivePort(picture);
    if (port == nullptr || port->kind != OpaqueGrafPort::Kind::Offscreen) return paramErr;
    e->input = picture;
    return noErr;
}

ComponentResult GraphicsExportSetOutputHandle(GraphicsExportComponent ci, Handle h) {
    GraphicsExporter* e = live(ci);
    if (e == nullptr) return badComponentInstance;
    if (!qtl::IsHandle(h)) return paramErr;
    e->outputHandle = h;
    e->outputPath.clear();
    return noErr;
}

ComponentResult GraphicsExportSetOutputFile(GraphicsExportComponent ci, const FSSpec* file) {
    GraphicsExporter* e = live(ci);
    if (e == nullptr) return badComponentInstance;
    if (file == nullptr) return paramErr;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        std::string path = qtl::PathOf(*file);
        if (path.empty()) return paramErr;
        e->outputPath = std::move(path);
        e->outputHandle = nullptr;
        return noErr;
    });
}

ComponentResult GraphicsExportDoExport(GraphicsExportComponent ci, uint32_t* sizeWritten) {
    GraphicsExporter* e = live(ci);
    if (e == nullptr) return badComponentInstance;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        OpaqueGrafPort* port = qtl::LivePort(e->input);
        if (port == nullptr || (e->outputHandle == nullptr && e->outputPath.empty()))
            return paramErr;
        Source source;
        OSErr err = readSource(port, &source);
        if (err != noErr) return err;
        std::vector<uint8_t> bytes;
        err = e->subType == kPict
                  ? pictFile(source.argb, source.width, source.height, e->hRes, e->vRes, &bytes)
                  : encode(*e, source, &bytes);
        if (err != noErr) return err;
        if (e->outputHandle) {
            if (!qtl::IsHandle(e->outputHandle)) return paramErr;  // disposed of since
            err = qtl::SetHandleBytes(e->outputHandle, bytes.data(), bytes.size());
        } else {
            err = writeFile(e->outputPath, bytes);
        }
        if (err != noErr) return err;
        if (sizeWritten) *sizeWritten = static_cast<uint32_t>(bytes.size());
        return noErr;
    });
}

ComponentResult GraphicsExportGetDefaultFileNameExtension(GraphicsExportComponent ci,
                                                          OSType* extension) {
    GraphicsExporter* e = live(ci);
    if (e == nullptr) return badComponentInstance;
    if (extension == nullptr) return paramErr;
    for (const Extension& x : kExtensions)
        if (x.subType == e->subType) *extension = x.extension;
    return noErr;
}

ComponentResult GraphicsExportGetDefaultFileTypeAndCreator(GraphicsExportComponent ci,
                                                           OSType* fileType, OSType* creator) {
    GraphicsExporter* e = live(ci);
    if (e == nullptr) return badComponentInstance;
    if (fileType) *fileType = e->subType;
    if (creator) *creator = FOUR_CHAR_CODE("ogle");
    return noErr;
}

}  // extern "C"
