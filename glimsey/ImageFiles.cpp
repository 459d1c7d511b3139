// Image files through QuickTime's graphics importers and exporters: the
// size of an image file, an image file or in-memory JPEG data read into
// red, green and blue planes, gray or colour data written as an image file
// or as JPEG data in memory, a picture drawn by Vorn rendered into the
// bytes of any exporter's format, and the list of exporters.
//
// Inside the three import and export functions every failure is thrown as
// an integer code and caught at the function's end, where what was made is
// released (by the scoped owners) and the code returned.
#include "Glimsey.h"
#include "GlimseyCore.h"
#include "GlimseyRecords.h"
#include "QuickTimeGlue.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace glimsey {
namespace {

constexpr OSType kImporterType = FOUR_CHAR_CODE("grip");
constexpr OSType kExporterType = FOUR_CHAR_CODE("grex");
constexpr OSType kJPEG = FOUR_CHAR_CODE("JPEG");
constexpr OSType kPICT = FOUR_CHAR_CODE("PICT");
constexpr OSType kBMP = FOUR_CHAR_CODE("BMPf");
constexpr CodecQ kImportQuality = 255;
constexpr int32_t kMaxImageSide = 32767;
constexpr size_t kMaxImagePath = 259;  // Windows' own limit, and then some

// A failure inside an import or export function.
struct Failure {
    int32_t code;
};

void Check(ComponentResult result) {
    if (result != noErr) throw Failure{result};
}

// The code of a function body that fails by throwing Failure; nothing else
// crosses the export.
template <typename Body>
int32_t Guarded(Body body) {
    try {
        body();
        return GLM_OK;
    } catch (const Failure& f) {
        return f.code;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    } catch (...) {
        return paramErr;
    }
}

// Rewrites a path in its own buffer into a length-prefixed name (the
// characters move one place right, the first byte holds the length) and
// makes an FSSpec of it.
OSErr SpecOfPathInPlace(char* path, FSSpec* spec) {
    const size_t n = std::strlen(path);
    std::memmove(path + 1, path, n);
    path[0] = static_cast<char>(static_cast<uint8_t>(n));
    return FSMakeFSSpec(0, 0, reinterpret_cast<const uint8_t*>(path), spec);
}

// The importer of a file named by a path rewritten in place.
void OpenFileImporter(char* path, OwnedComponent* importer) {
    FSSpec spec;
    Check(SpecOfPathInPlace(path, &spec));
    Check(GetGraphicsImporterForFile(&spec, importer->Out()));
    if (!importer->Get()) throw Failure{cantFindHandler};
}

// The image description an importer gives, in a handle of its own.
// GraphicsImportGetImageDescription fills the handle given, or hands back
// another one: either way the handle kept is the one that holds it.
ComponentResult GetImageDescription(GraphicsImportComponent importer, LayerHandle* description) {
    auto h = reinterpret_cast<ImageDescriptionHandle>(description->Get());
    const ComponentResult result = GraphicsImportGetImageDescription(importer, &h);
    description->Reset(reinterpret_cast<Handle>(h));
    if (result) return result;
    if (!h || GetHandleSize(reinterpret_cast<Handle>(h)) < int32_t(sizeof(ImageDescription)))
        return badImageDescription;
    return noErr;
}

const ImageDescription& DescriptionIn(const LayerHandle& h) {
    return *reinterpret_cast<const ImageDescription*>(*h.Get());
}

// Reads an image through its importer into the result's planes.
void ReadImage(GraphicsImportComponent importer, ImageReadResult* result) {
    LayerHandle description(NewHandle(sizeof(ImageDescription)));
    if (!description.Get()) throw Failure{GLM_NO_HANDLE};
    Check(GetImageDescription(importer, &description));
    const int32_t width = DescriptionIn(description).width;
    const int32_t height = DescriptionIn(description).height;
    if (width <= 0 || height <= 0) throw Failure{badImageDescription};
    result->width = width;
    result->height = height;
    // The planes are one block of at most 2^31 - 1 bytes (what a 32-bit
    // Vorn can address and size); a larger one cannot be had.
    const int64_t bytes = int64_t{width} * height * 3;
    result->pixels =
        bytes <= INT32_MAX ? static_cast<uint8_t*>(std::malloc(size_t(bytes))) : nullptr;
    if (!result->pixels) throw Failure{memFullErr};

    // The picture has the size the planes have (the description's): an
    // image whose natural bounds differ is drawn scaled into it, so that
    // every byte of the planes comes from the picture.
    Rect bounds;
    MacSetRect(&bounds, 0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));
    OwnedGWorld picture;
    Check(NewGWorld(picture.Out(), 32, &bounds, nullptr, nullptr, 0));
    if (!picture.Get()) throw Failure{GLM_NO_HANDLE};
    {
        SavedPort saved;
        SetGWorld(picture.Get(), nullptr);
        EraseRect(&bounds);
        Check(GraphicsImportSetGWorld(importer, picture.Get(), nullptr));
        PixMapHandle pixels = GetGWorldPixMap(picture.Get());
        if (!pixels) throw Failure{GLM_NO_HANDLE};
        LockPixels(pixels);
        Check(GraphicsImportSetBoundsRect(importer, &bounds));
        GraphicsImportSetQuality(importer, kImportQuality);
        Check(GraphicsImportDraw(importer));
    }
    PixMapHandle pixels = GetGWorldPixMap(picture.Get());
    const auto* base = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pixels));
    if (!base) throw Failure{GLM_NO_HANDLE};
    UnpackARGBPlanes(base, QTGetPixMapHandleRowBytes(pixels), width, height, result->pixels);
}

// The picture QTsaveImageFile exports: gray 8-bit data in an 8-bit picture
// over the gray colour table, anything else in a 32-bit picture.
void FillPicture(const void* data, const ImageDims& dims, double min, double max,
                 int32_t numberType, OwnedGWorld* picture, LayerHandle* grayTable) {
    Rect bounds;
    MacSetRect(&bounds, 0, 0, static_cast<int16_t>(dims.width), static_cast<int16_t>(dims.height));
    const bool gray = dims.planes == 0;
    const bool indexed = gray && IsByteType(numberType);
    if (indexed) {
        grayTable->Reset(NewHandle(kGrayColorTableBytes));
        if (!grayTable->Get()) throw Failure{GLM_NO_HANDLE};
        FillGrayColorTable(reinterpret_cast<ColorTable*>(*grayTable->Get()), GetCTSeed());
        Check(NewGWorld(picture->Out(), 8, &bounds, reinterpret_cast<CTabHandle>(grayTable->Get()),
                        nullptr, 0));
    } else {
        Check(NewGWorld(picture->Out(), 32, &bounds, nullptr, nullptr, 0));
    }
    if (!picture->Get()) throw Failure{GLM_NO_HANDLE};
    PixMapHandle pixels = GetGWorldPixMap(picture->Get());
    if (!pixels) throw Failure{GLM_NO_HANDLE};
    LockPixels(pixels);
    auto* base = reinterpret_cast<uint8_t*>(GetPixBaseAddr(pixels));
    const int32_t rowBytes = QTGetPixMapHandleRowBytes(pixels);
    if (!base) {
        UnlockPixels(pixels);
        throw Failure{GLM_NO_HANDLE};
    }
    if (indexed)
        CopyGrayBytes(data, dims.width, dims.height, base, rowBytes);
    else if (gray)
        PackGrayPixels(data, numberType, dims.width, dims.height, min, max, base, rowBytes);
    else
        PackRGBPixels(data, numberType, dims.width, dims.height, base, rowBytes);
    UnlockPixels(pixels);
}

// Vorn's routines of the picture export: one paints, one takes the bytes.
using PictureDrawProc = int32_t(__cdecl*)(HDC dc, void* drawArg, int32_t scale);
using ExportedBytesProc = int32_t(__cdecl*)(const void* bytes, int32_t size, void* userArg1,
                                            void* userArg2);

// The screen's resolution times scale, as a 16.16 number.
Fixed ScaledResolution(int32_t scale) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const int64_t dotsPerInch = int64_t{dpi} * scale;
    return static_cast<Fixed>(std::clamp<int64_t>(dotsPerInch, 0, INT16_MAX) << 16);
}

}  // namespace
}  // namespace glimsey

using namespace glimsey;

// The size, depth, quality and frame count of an image file, and its number
// of images. The path buffer is left as a length-prefixed name.
GLIMSEY_EXPORT getImageFileInfoWork(char* path, void* /*ignored*/, ImageFileInfo* info) {
    if (!glue::Started()) return GLM_NOT_STARTED;
    if (!path || !info || std::strlen(path) > kMaxSpecPath) return paramErr;
    OwnedComponent importer;
    FSSpec spec;
    if (OSErr err = SpecOfPathInPlace(path, &spec)) return err;
    if (OSErr err = GetGraphicsImporterForFile(&spec, importer.Out())) return err;
    if (!importer.Get()) return cantFindHandler;

    LayerHandle description(NewHandle(sizeof(ImageDescription)));
    if (description.Get() && GetImageDescription(importer.Get(), &description) == noErr) {
        const ImageDescription& d = DescriptionIn(description);
        info->width = d.width;
        info->height = d.height;
        info->depth = d.depth;
        info->spatialQuality = static_cast<int32_t>(d.spatialQuality);
        info->frameCount = d.frameCount;
    }
    uint32_t count = 0;
    if (GraphicsImportGetImageCount(importer.Get(), &count) == noErr)
        info->imageCount = static_cast<int32_t>(count);
    return GLM_OK;
}

// Reads an image file (or, with source->inMemory, JPEG data in
// source->dataHandle) into red, green and blue planes that the caller
// releases with releaseMem.
GLIMSEY_EXPORT QT_readImage(char* path, void* /*ignored*/, void* /*ignored*/,
                            ImageMemoryDesc* source, ImageReadResult* result) {
    if (!glue::Started()) return GLM_NOT_STARTED;
    const bool inMemory = source && source->inMemory;
    if (!result || (!inMemory && (!path || std::strlen(path) > kMaxSpecPath))) return paramErr;
    return Guarded([&] {
        OwnedComponent importer;
        if (inMemory) {
            Check(OpenADefaultComponent(kImporterType, kJPEG, importer.Out()));
            Check(GraphicsImportSetDataHandle(importer.Get(), source->dataHandle));
        } else {
            OpenFileImporter(path, &importer);
        }
        ReadImage(importer.Get(), result);
    });
}

// Releases the planes of QT_readImage; null is ignored.
GLIMSEY_EXPORT releaseMem(void* pixels) {
    std::free(pixels);
    return GLM_OK;
}

// Writes gray (dims->planes 0) or colour (3) data as an image file of the
// file type (an empty text: BMP), or with memory->inMemory as JPEG data in
// a new handle.
GLIMSEY_EXPORT QTsaveImageFile(const void* data, const ImageDims* dims, double min, double max,
                               int32_t numberType, const char* path, void* /*ignored*/,
                               int32_t depth, const char* fileType, double quality,
                               ImageMemoryDesc* memory) {
    if (!glue::Started()) return GLM_NOT_STARTED;
    const bool inMemory = memory && memory->inMemory;
    const size_t pathLength = path ? std::strlen(path) : 0;
    // A length-prefixed name holds 255 characters: a longer path would
    // name another file.
    if (pathLength > kMaxSpecPath) return GLM_IMAGE_TOO_LARGE;
    if (!data || !dims || (!inMemory && !path)) return paramErr;
    FSSpec spec{};
    if (!inMemory) {
        Str255 name;
        name[0] = static_cast<uint8_t>(pathLength);
        std::memcpy(name + 1, path, pathLength);
        const OSErr err = FSMakeFSSpec(0, 0, name, &spec);
        if (err != noErr && err != fnfErr) return err;
    }
    if (dims->width < 0 || dims->width > kMaxImageSide || dims->height < 0 ||
        dims->height > kMaxImageSide)
        return GLM_IMAGE_TOO_LARGE;
    if (dims->planes != 0 && dims->planes != 3) return GLM_BAD_PLANE_COUNT;
    if (!IsImageNumberType(numberType)) return paramErr;

    return Guarded([&] {
        OwnedGWorld picture;
        LayerHandle grayTable;
        FillPicture(data, *dims, min, max, numberType, &picture, &grayTable);

        const OSType type = fileType && *fileType ? CodeOfText(fileType) : kBMP;
        OwnedComponent exporter;
        Check(OpenADefaultComponent(kExporterType, inMemory ? kJPEG : type, exporter.Out()));
        GraphicsExportSetCompressionQuality(exporter.Get(), QualityCode(quality));
        GraphicsExportSetDepth(exporter.Get(), ExportDepth(depth));
        Check(GraphicsExportSetInputGWorld(exporter.Get(), picture.Get()));
        if (inMemory) {
            Handle out = NewHandle(0);
            if (!out) throw Failure{GLM_NO_HANDLE};
            memory->dataHandle = out;
            Check(GraphicsExportSetOutputHandle(exporter.Get(), out));
        } else {
            Check(GraphicsExportSetOutputFile(exporter.Get(), &spec));
        }
        uint32_t written = 0;
        Check(GraphicsExportDoExport(exporter.Get(), &written));
        exporter.Close();
        if (inMemory) memory->dataSize = GetHandleSize(memory->dataHandle);
    });
}

// Renders a picture that drawProc paints into the bytes of an exporter's
// format, and hands them to bytesProc.
GLIMSEY_EXPORT GLMDLL_GetFlattendPictureBits(void* drawProc, void* bytesProc, int32_t width,
                                             int32_t height, void* drawArg, int32_t scale,
                                             OSType exporterType, int32_t quality, int32_t depth,
                                             void* userArg1, void* userArg2) {
    if (!glue::Started()) return GLM_NOT_STARTED;
    const auto draw = reinterpret_cast<PictureDrawProc>(drawProc);
    const auto take = reinterpret_cast<ExportedBytesProc>(bytesProc);
    if (!draw || !take) return paramErr;
    const Fixed resolution = ScaledResolution(scale);
    OwnedComponent exporter;
    if (OSErr err = OpenADefaultComponent(kExporterType, exporterType, exporter.Out())) return err;

    // A size the picture's 16-bit bounds cannot hold has no bitmap: it is
    // not cut to another size.
    const bool sizeFits =
        width > 0 && width <= kMaxImageSide && height > 0 && height <= kMaxImageSide;
    if (!sizeFits) return GLM_NO_FRAME_BITMAP;
    FrameBitmap bitmap(width, height);
    if (!bitmap.Made()) return GLM_NO_FRAME_BITMAP;
    LayerHandle output;
    int32_t result;
    {
        Rect bounds;
        MacSetRect(&bounds, 0, 0, static_cast<int16_t>(width), static_cast<int16_t>(height));
        OwnedGWorld picture;
        SavedPort saved;
        result = QTNewGWorldFromPtr(picture.Out(), k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0,
                                    bitmap.Pixels(), bitmap.RowBytes());
        if (!result) {
            LockPixels(GetGWorldPixMap(picture.Get()));
            SetGWorld(picture.Get(), nullptr);
            EraseRect(&bounds);
            draw(bitmap.Dc(), drawArg, scale);
            GdiFlush();
            result = GraphicsExportSetInputGWorld(exporter.Get(), picture.Get());
        }
        if (!result) {
            output.Reset(NewHandle(0));
            result = output.Get() ? GraphicsExportSetOutputHandle(exporter.Get(), output.Get())
                                  : GLM_NO_HANDLE;
        }
        if (!result) {
            if (depth != 0) GraphicsExportSetDepth(exporter.Get(), depth);
            if (quality > 0) GraphicsExportSetCompressionQuality(exporter.Get(), quality);
            if (scale > 1) GraphicsExportSetResolution(exporter.Get(), resolution, resolution);
            uint32_t written = 0;
            result = GraphicsExportDoExport(exporter.Get(), &written);
        }
        exporter.Close();
    }
    if (result) return result;
    const int32_t size = GetHandleSize(output.Get());
    if (size <= 0) return GLM_NO_EXPORTED_BYTES;
    HLock(output.Get());
    result = take(*output.Get(), size, userArg1, userArg2);
    HUnlock(output.Get());
    return result;
}

// The code, file type, creator and file name extension of an exporter.
GLIMSEY_EXPORT GLMDLL_GetQTExportStuff(const char* typeText, OSType* outType, OSType* outFileType,
                                       OSType* outCreator, char* outExtension) {
    if (!glue::Started()) return GLM_NOT_STARTED;
    if (!typeText) return paramErr;
    const OSType code = CodeOfText(typeText);
    if (outType) *outType = code;
    OwnedComponent exporter;
    if (OSErr err = OpenADefaultComponent(kExporterType, code, exporter.Out())) return err;
    OSType extension = 0;
    if (GraphicsExportGetDefaultFileNameExtension(exporter.Get(), &extension) == noErr &&
        outExtension) {
        char text[5];
        TextOfCode(extension, text);
        std::memcpy(outExtension, text, 3);
        outExtension[3] = '\0';
    }
    OSType fileType = 0, creator = 0;
    GraphicsExportGetDefaultFileTypeAndCreator(exporter.Get(), &fileType, &creator);
    if (outFileType) *outFileType = fileType;
    if (outCreator) *outCreator = creator;
    return GLM_OK;
}

// The subtype of the n-th graphics exporter (from 0, the PICT exporter left
// out): 1 when there is one, else 0.
GLIMSEY_EXPORT GLMDLL_FindNthQTGraphicsExporterComponent(int32_t n, char* outSubtypeA,
                                                         char* outSubtypeB) {
    if (!glue::Started() || n < 0) return 0;
    LayerHandle name(NewHandle(0));
    ComponentDescription looking{kExporterType, 0, 0, 0, 1};
    Component found = nullptr;
    ComponentDescription description{};
    for (int32_t k = 0; k <= n; ++k) {
        do {
            found = FindNextComponent(found, &looking);
            if (!found) return 0;
            GetComponentInfo(found, &description, name.Get(), nullptr, nullptr);
        } while (description.componentSubType == kPICT);
    }
    char text[5];
    TextOfCode(description.componentSubType, text);
    if (outSubtypeA) std::memcpy(outSubtypeA, text, sizeof text);
    if (outSubtypeB) std::memcpy(outSubtypeB, text, sizeof text);
    return 1;
}
