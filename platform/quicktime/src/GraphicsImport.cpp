// Graphics importers ('grip'): BMP, GIF, JPEG, PNG and TIFF images, from a
// file (chosen by the file's content) or from data in a handle, described
// and drawn into a port through WIC's decoders. The bytes are read once and
// kept; a damaged image is answered with codecErr when it is used.
#include "Internal.h"
#include "Wic.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Decodes still images held in memory and draws them into a port. An importer starts either from
// GetGraphicsImporterForFile, which reads and identifies a file, or empty from
// OpenGraphicsImporter, in which case GraphicsImportSetDataHandle has to supply bytes before
// anything can be asked of it. Bounds, description, image count and drawing first go through the
// importer's facts(), which inspects the bytes and remembers the outcome, failure included. The
// setters only store state that GraphicsImportDraw consults later, so they may be called in any
// order before it. Each entry point that takes an instance resolves it through live() before
// touching it.
constexpr OSType kType = FOUR_CHAR_CODE("grip");
constexpr int32_t kLargestFile = 0x40000000;  // larger files are refused, not read

class GraphicsImporter : public OpaqueComponentInstance {
public:
    explicit GraphicsImporter(OSType subType) : OpaqueComponentInstance(kType, subType) {}

    // The encoded image bytes. Replace them through setData(), because a direct assignment would
    // leave the remembered facts describing the old image.
    std::vector<uint8_t> data;
    CGrafPtr port = nullptr;  // null: the current port when drawing
    // While this is false, drawing uses the decoded size at the origin and ignores bounds.
    bool hasBounds = false;
    Rect bounds{};
    CodecQ quality = codecNormalQuality;

    // What the data holds, found once.
    OSErr facts(qtl::wic::Facts* out) {
        // Having no data is reported before the flag is touched, so an importer queried too early
        // still inspects properly once bytes arrive.
        if (data.empty()) return paramErr;
        if (!inspected_) {
            // The flag is set whatever the result, so a damaged image is inspected once and later
            // calls repeat the same factsErr_.
            inspected_ = true;
            HRESULT hr = qtl::wic::Inspect(data.data(), data.size(), &facts_);
            factsErr_ = hr == E_OUTOFMEMORY ? memFullErr : FAILED(hr) ? codecErr : noErr;
        }
        *out = facts_;
        return factsErr_;
    }
    void setData(std::vector<uint8_t> bytes) {
        data = std::move(bytes);
        // Forgets the earlier result, an error included, so the next facts() call looks at the new
        // bytes.
        inspected_ = false;
    }

private:
    bool inspected_ = false;
    qtl::wic::Facts facts_;
    OSErr factsErr_ = noErr;
};

// The downcast relies on LiveInstance being asked for kType; a null result is what callers turn
// into badComponentInstance.
GraphicsImporter* live(ComponentInstance ci) {
    return static_cast<GraphicsImporter*>(qtl::LiveInstance(ci, kType));
}

// Zero stands for a format with no importer, and GetGraphicsImporterForFile refuses the file on
// it.
OSType subTypeOf(qtl::wic::Format format) {
    switch (format) {
        case qtl::wic::Format::Bmp: return FOUR_CHAR_CODE("BMPf");
        case qtl::wic::Format::Gif: return FOUR_CHAR_CODE("GIFf");
        case qtl::wic::Format::Jpeg: return FOUR_CHAR_CODE("JPEG");
        case qtl::wic::Format::Png: return FOUR_CHAR_CODE("PNGf");
        case qtl::wic::Format::Tiff: return FOUR_CHAR_CODE("TIFF");
        default: return 0;
    }
}

// The codec type and name an image description gives each format.
struct Described {
    CodecType codec;
    const char* name;
};
Described describedAs(qtl::wic::Format format) {
    switch (format) {
        case qtl::wic::Format::Bmp: return {FOUR_CHAR_CODE("WRLE"), "BMP"};
        case qtl::wic::Format::Gif: return {FOUR_CHAR_CODE("gif "), "GIF"};
        case qtl::wic::Format::Jpeg: return {FOUR_CHAR_CODE("jpeg"), "Photo - JPEG"};
        case qtl::wic::Format::Png: return {FOUR_CHAR_CODE("png "), "PNG"};
        default: return {FOUR_CHAR_CODE("tiff"), "TIFF"};
    }
}

// Converts to 16.16 fixed point: 96 dpi becomes 96 * 65536 = 0x00600000. Zero, negative, NaN or
// too large values fall back to 72 dpi (0x00480000); 32768 is excluded because 32768 * 65536 no
// longer fits a signed 32-bit number.
Fixed toFixed(double dpi) {
    return dpi > 0 && dpi < 32768 ? static_cast<Fixed>(std::lround(dpi * 65536)) : 0x00480000;
}

// Reads the whole file into bytes. An empty file succeeds with an empty vector, which the caller
// has to handle.
OSErr readFile(const std::string& path, std::vector<uint8_t>* bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD why = GetLastError();
        // Every other failure to open, such as a sharing violation while another program is
        // writing the file, is reported as permErr.
        return why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND ? fnfErr : permErr;
    }
    OSErr err = noErr;
    LARGE_INTEGER size{};
    // The size is checked before the buffer is allocated. The limit also keeps the length within
    // the DWORD that ReadFile takes; a file of exactly kLargestFile bytes is still read.
    if (!GetFileSizeEx(file, &size)) {
        err = ioErr;
    } else if (size.QuadPart > kLargestFile) {
        err = memFullErr;
    } else {
        bytes->resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // A read that returns fewer bytes than the size promised counts as an error, so a
        // truncated image is not passed on.
        if (!bytes->empty() &&
            (!ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) ||
             read != bytes->size()))
            err = ioErr;
    }
    CloseHandle(file);
    return err;
}

}  // namespace

namespace qtl {

// The new importer has no data yet. Null is returned when allocation fails, since nothrow new is
// used.
ComponentInstance OpenGraphicsImporter(OSType subType) {
    return new (std::nothrow) GraphicsImporter(subType);
}

}  // namespace qtl

extern "C" {

// The caller's instance is cleared first and set only at the end, so it stays null when any step
// in between fails.
OSErr GetGraphicsImporterForFile(const FSSpec* file, ComponentInstance* ci) {
    if (file == nullptr || ci == nullptr) return paramErr;
    *ci = nullptr;
    return qtl::Guarded<OSErr>(memFullErr, [&]() -> OSErr {
        std::vector<uint8_t> bytes;
        OSErr err = readFile(qtl::PathOf(*file), &bytes);
        if (err != noErr) return err;
        // The importer is chosen by what the file holds, not by its name.
        qtl::wic::Format format = qtl::wic::Format::Other;
        if (bytes.empty() || FAILED(qtl::wic::Identify(bytes.data(), bytes.size(), &format)) ||
            subTypeOf(format) == 0)
            return cantFindHandler;
        auto* importer = new (std::nothrow) GraphicsImporter(subTypeOf(format));
        if (importer == nullptr) return memFullErr;
        importer->setData(std::move(bytes));
        *ci = importer;
        return noErr;
    });
}

// Copies the handle's contents, so later changes to the handle, or its disposal, do not affect the
// importer. The bytes are not examined here: an empty handle is accepted, and the next query
// answers paramErr.
ComponentResult GraphicsImportSetDataHandle(GraphicsImportComponent ci, Handle h) {
    GraphicsImporter* importer = live(ci);
    if (importer == nullptr) return badComponentInstance;
    if (!qtl::IsHandle(h)) return paramErr;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*h);
        importer->setData(std::vector<uint8_t>(bytes, bytes + GetHandleSize(h)));
        return noErr;
    });
}

// Rect runs top, left, bottom, right, so an image 640 wide and 480 high gives {0, 0, 480, 640}. On
// error the caller's rectangle is left alone.
ComponentResult GraphicsImportGetNaturalBounds(GraphicsImportComponent ci, Rect* r) {
    GraphicsImporter* importer = live(ci);
    if (importer == nullptr) return badComponentInstance;
    if (r == nullptr) return paramErr;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        qtl::wic::Facts facts;
        OSErr err = importer->facts(&facts);
        if (err == noErr)
            *r = Rect{0, 0, static_cast<int16_t>(facts.height), static_cast<int16_t>(facts.width)};
        return err;
    });
}

// The caller must initialise *description: a live handle is resized and refilled, null asks for a
// new one, which is then handed back through the same pointer.
ComponentResult GraphicsImportGetImageDescription(GraphicsImportComponent ci,
                                                  ImageDescriptionHandle* description) {
    GraphicsImporter* importer = live(ci);
    if (importer == nullptr) return badComponentInstance;
    if (description == nullptr) return paramErr;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        qtl::wic::Facts facts;
        OSErr err = importer->facts(&facts);
        if (err != noErr) return err;
        Handle h = reinterpret_cast<Handle>(*description);
        if (h) {
            if (!qtl::IsHandle(h)) return paramErr;
            SetHandleSize(h, sizeof(ImageDescription));
            // SetHandleSize returns nothing, so its failure is only visible through MemError.
            if ((err = MemError()) != noErr) return err;
        } else if ((h = NewHandleClear(sizeof(ImageDescription))) == nullptr) {
            return MemError();
        }
        Described as = describedAs(facts.format);
        // Zeroed first, so fields not assigned below are zero in the result.
        ImageDescription d{};
        d.idSize = sizeof(ImageDescription);
        d.cType = as.codec;
        d.spatialQuality = codecNormalQuality;
        d.width = static_cast<int16_t>(facts.width);
        d.height = static_cast<int16_t>(facts.height);
        d.hRes = toFixed(facts.dpiX);
        d.vRes = toFixed(facts.dpiY);
        d.dataSize = static_cast<int32_t>(importer->data.size());
        d.frameCount = 1;
        // The name is a length-prefixed string: "PNG" is stored as the byte 3 followed by its
        // three letters.
        d.name[0] = static_cast<uint8_t>(std::strlen(as.name));
        std::memcpy(d.name + 1, as.name, d.name[0]);
        d.depth = facts.depth;
        d.clutID = -1;
        // Dereferences h only now, after the resizing, which may have moved the block.
        std::memcpy(*h, &d, sizeof d);
        *description = reinterpret_cast<ImageDescriptionHandle>(h);
        return noErr;
    });
}

ComponentResult GraphicsImportGetImageCount(GraphicsImportComponent ci, uint32_t* count) {
    GraphicsImporter* importer = live(ci);
    if (importer == nullptr) return badComponentInstance;
    if (count == nullptr) return paramErr;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        qtl::wic::Facts facts;
        OSErr err = importer->facts(&facts);
        if (err == noErr) *count = facts.frames;
        return err;
    });
}

// A null port is accepted and means whichever port is current at the time of drawing. The device
// argument is ignored.
ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent ci, CGrafPtr port, GDHandle) {
    GraphicsImporter* importer = live(ci);
    if (importer == nullptr) return badComponentInstance;
    if (port && qtl::LivePort(port) == nullptr) return paramErr;
    importer->port = port;
    return noErr;
}

// Copies the rectangle. It stays in force for later draws, even after new data is set.
ComponentResult GraphicsImportSetBoundsRect(GraphicsImportComponent ci, const Rect* bounds) {
    GraphicsImporter* importer = live(ci);
    if (importer == nullptr) return badComponentInstance;
    if (bounds == nullptr) return paramErr;
    importer->bounds = *bounds;
    importer->hasBounds = true;
    return noErr;
}

ComponentResult GraphicsImportSetQuality(GraphicsImportComponent ci, CodecQ quality) {
    GraphicsImporter* importer = live(ci);
    if (importer == nullptr) return badComponentInstance;
    importer->quality = quality;
    return noErr;
}

// Decodes afresh on every call, as the pixels are not kept between draws.
ComponentResult GraphicsImportDraw(GraphicsImportComponent ci) {
    GraphicsImporter* importer = live(ci);
    if (importer == nullptr) return badComponentInstance;
    return qtl::Guarded<ComponentResult>(memFullErr, [&]() -> ComponentResult {
        qtl::wic::Facts facts;
        OSErr err = importer->facts(&facts);
        if (err != noErr) return err;
        // A stored port is looked up again because it may have been disposed of since
        // GraphicsImportSetGWorld accepted it.
        CGrafPtr port = importer->port ? qtl::LivePort(importer->port) : qtl::CurrentPort();
        if (port == nullptr) return paramErr;  // the port given has gone since
        std::vector<uint8_t> argb;
        int32_t width = 0, height = 0;
        HRESULT hr =
            qtl::wic::Decode(importer->data.data(), importer->data.size(), &argb, &width, &height);
        if (hr == E_OUTOFMEMORY) return memFullErr;
        if (FAILED(hr)) return codecErr;
        Rect target = importer->hasBounds
                          ? importer->bounds
                          : Rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
        // The decoded rows are contiguous at four bytes a pixel, so a 640-pixel row has a stride
        // of 2560.
        qtl::DrawPixels(port, target, argb.data(), width, height, width * 4);
        return noErr;
    });
}

}  // extern "C"
