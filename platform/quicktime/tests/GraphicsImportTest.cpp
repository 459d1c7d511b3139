// Graphics importers: chosen by a file's content, descriptions, image
// counts of multi-image files, JPEG data in a handle drawn scaled, and
// damaged or foreign files answered with an error.
#include "Pictures.h"

#include <objbase.h>
#include <wincodec.h>

#include <fstream>
#include <iterator>

namespace {

// Binary mode keeps Windows from turning each 0x0A byte into CR LF, which would corrupt image
// data. The stream closes when it goes out of scope, so the bytes are on disk before an importer
// opens the path.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The bytes a layer exporter makes of a picture.
std::vector<uint8_t> exported(OSType subType, GWorldPtr picture) {
    ComponentInstance ex = OpenDefaultComponent(FOUR_CHAR_CODE("grex"), subType);
    // The export starts from an empty handle and grows it, so the length is taken from the handle
    // afterwards. `*out` is read after the export because growing a handle can move its block, and
    // the bytes are copied before the handle is disposed of.
    Handle out = NewHandle(0);
    GraphicsExportSetInputGWorld(ex, picture);
    GraphicsExportSetOutputHandle(ex, out);
    uint32_t size = 0;
    EXPECT_EQ(GraphicsExportDoExport(ex, &size), noErr);
    std::vector<uint8_t> bytes(*out, *out + GetHandleSize(out));
    DisposeHandle(out);
    CloseComponent(ex);
    return bytes;
}

// A file of several images, written with WIC itself.
bool writeFrames(const std::string& path, const GUID& container, int frames) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    // The chain stops at the first failure, which leaves the later pointers null. That is why the
    // release loop at the end tests each pointer.
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_PPV_ARGS(&factory))) &&
              SUCCEEDED(factory->CreateStream(&stream)) &&
              SUCCEEDED(stream->InitializeFromFilename(
                  std::wstring(path.begin(), path.end()).c_str(), GENERIC_WRITE)) &&
              SUCCEEDED(factory->CreateEncoder(container, nullptr, &encoder)) &&
              SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache));
    // One byte per pixel, an index into the two-colour palette below: 0 is opaque black and 1
    // opaque white.
    std::vector<uint8_t> pixels(8 * 8, 0);
    WICColor grays[2] = {0xFF000000, 0xFFFFFFFF};
    IWICPalette* palette = nullptr;
    ok = ok && SUCCEEDED(factory->CreatePalette(&palette)) &&
         SUCCEEDED(palette->InitializeCustom(grays, 2));
    // The pixel buffer is kept between frames, so frame i has i + 1 white pixels at the start of
    // its first row and no two frames are alike.
    for (int i = 0; ok && i < frames; ++i) {
        IWICBitmapFrameEncode* frame = nullptr;
        // SetPixelFormat takes a pointer because WIC may write back a different format, hence a
        // fresh copy for each frame.
        WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
        pixels[static_cast<size_t>(i)] = 1;
        // WIC wants this order: initialize the frame, describe it, write the pixels, commit. The
        // numbers given to WritePixels are 8 rows, a stride of 8 bytes and 8 x 8 = 64 bytes in
        // all.
        ok = SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
             SUCCEEDED(frame->Initialize(nullptr)) && SUCCEEDED(frame->SetSize(8, 8)) &&
             SUCCEEDED(frame->SetPalette(palette)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
             SUCCEEDED(frame->WritePixels(8, 8, 64, pixels.data())) && SUCCEEDED(frame->Commit());
        // Released on failure too, since the frame may have been created before a later step of
        // the chain failed.
        if (frame) frame->Release();
    }
    // The container is completed by the encoder's own commit, which has to follow the commits of
    // its frames.
    ok = ok && SUCCEEDED(encoder->Commit());
    // The list type is spelled out because the four pointers differ in type and share just the
    // base IUnknown. All are released before CoUninitialize, and letting go of the stream frees
    // the file for the importer.
    for (IUnknown* p : std::initializer_list<IUnknown*>{palette, encoder, stream, factory})
        if (p) p->Release();
    CoUninitialize();
    return ok;
}

// Returns the importer for the caller to close with CloseComponent. The error goes out through
// `err`, so that a test can assert on it or, for damaged files, accept a failure.
ComponentInstance importerFor(const std::string& path, OSErr* err) {
    FSSpec spec = qtest::specOf(path);
    ComponentInstance importer = nullptr;
    *err = GetGraphicsImporterForFile(&spec, &importer);
    return importer;
}

// PNG data is stored under a .jpg name, so an importer chosen by extension would report the wrong
// cType or fail to read the file.
TEST(GraphicsImport, ChosenByContentNotName) {
    GWorldPtr picture = qtest::patternPicture(6, 4);
    std::string path = qtest::tempPath("really_a_png.jpg");
    writeFile(path, exported(FOUR_CHAR_CODE("PNGf"), picture));
    OSErr err = noErr;
    ComponentInstance importer = importerFor(path, &err);
    ASSERT_EQ(err, noErr);
    // A null handle asks the call to allocate the description; the test then owns it and disposes
    // of it at the end.
    ImageDescriptionHandle d = nullptr;
    ASSERT_EQ(GraphicsImportGetImageDescription(importer, &d), noErr);
    EXPECT_EQ((*d)->cType, FOUR_CHAR_CODE("png "));
    EXPECT_EQ((*d)->idSize, 86);
    EXPECT_EQ((*d)->width, 6);
    EXPECT_EQ((*d)->height, 4);
    EXPECT_EQ((*d)->depth, 24);
    EXPECT_EQ((*d)->spatialQuality, codecNormalQuality);
    EXPECT_EQ((*d)->frameCount, 1);
    // A caller's handle is filled and sized, not replaced.
    Handle mine = NewHandle(4);
    // Four bytes are too few for the 86 of a description, so the call has to resize this handle.
    // The handle value must stay the same even if the block it points to moves.
    auto mineAsDescription = reinterpret_cast<ImageDescriptionHandle>(mine);
    ASSERT_EQ(GraphicsImportGetImageDescription(importer, &mineAsDescription), noErr);
    EXPECT_EQ(reinterpret_cast<Handle>(mineAsDescription), mine);
    EXPECT_EQ(GetHandleSize(mine), 86);
    // Both descriptions are compared byte for byte, so fields not checked one by one above must
    // agree between the two calls as well.
    EXPECT_EQ(std::memcmp(*mine, *d, 86), 0);
    uint32_t count = 0;
    EXPECT_EQ(GraphicsImportGetImageCount(importer, &count), noErr);
    EXPECT_EQ(count, 1u);
    DisposeHandle(mine);
    DisposeHandle(reinterpret_cast<Handle>(d));
    CloseComponent(importer);
    DeleteFileA(path.c_str());
    DisposeGWorld(picture);
}

TEST(GraphicsImport, ImageCountOfMultiImageFiles) {
    struct Case {
        const char* file;
        GUID container;
        int frames;
    };
    // The counts differ, 3 and 2, so a reader that returns a constant cannot pass both cases.
    for (const Case& c : {Case{"pages.tif", GUID_ContainerFormatTiff, 3},
                          Case{"frames.gif", GUID_ContainerFormatGif, 2}}) {
        std::string path = qtest::tempPath(c.file);
        ASSERT_TRUE(writeFrames(path, c.container, c.frames)) << c.file;
        OSErr err = noErr;
        ComponentInstance importer = importerFor(path, &err);
        ASSERT_EQ(err, noErr) << c.file;
        uint32_t count = 0;
        EXPECT_EQ(GraphicsImportGetImageCount(importer, &count), noErr);
        EXPECT_EQ(count, static_cast<uint32_t>(c.frames)) << c.file;
        CloseComponent(importer);
        DeleteFileA(path.c_str());
    }
}

TEST(GraphicsImport, JpegInAHandleDrawnScaled) {
    GWorldPtr picture = qtest::patternPicture(10, 8);
    std::vector<uint8_t> jpeg = exported(FOUR_CHAR_CODE("JPEG"), picture);
    ComponentInstance importer = qtest::importerOfBytes(jpeg.data(), jpeg.size());
    int w = 0, h = 0;
    // JPEG is lossy, so the scaled drawing is compared with the importer's own unscaled decode and
    // not with the source picture.
    std::vector<uint8_t> direct = qtest::importedArgb(importer, &w, &h);
    ASSERT_EQ(w, 10);
    ASSERT_EQ(h, 8);
    // Twice the size, offset in a larger picture: each pixel becomes 2 x 2.
    GWorldPtr large = nullptr;
    // Rect fields run top, left, bottom, right. The target is therefore 21 - 5 = 16 rows by 23 - 3
    // = 20 columns, twice the 8 by 10 of the image.
    Rect all{0, 0, 30, 30}, target{5, 3, 21, 23};
    ASSERT_EQ(NewGWorld(&large, 32, &all, nullptr, nullptr, 0), noErr);
    ASSERT_EQ(GraphicsImportSetGWorld(importer, large, nullptr), noErr);
    ASSERT_EQ(GraphicsImportSetBoundsRect(importer, &target), noErr);
    ASSERT_EQ(GraphicsImportDraw(importer), noErr);
    std::vector<uint8_t> scaled = qtest::argbOf(large);
    // For x = 7, y = 3 the large picture is read at row 8, column 10, byte (8 * 30 + 10) * 4 =
    // 1000, and the decode at row 1, column 3, byte (1 * 10 + 3) * 4 = 52.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(0, std::memcmp(&scaled[((y + 5) * 30 + x + 3) * 4],
                                     &direct[((y / 2) * 10 + x / 2) * 4], 4))
                << x << "," << y;
    EXPECT_EQ(scaled[0], 0) << "outside the target, untouched";
    CloseComponent(importer);
    DisposeGWorld(large);
    DisposeGWorld(picture);
}

TEST(GraphicsImport, DamagedAndForeignFilesGiveErrors) {
    GWorldPtr picture = qtest::patternPicture(16, 16);
    std::vector<uint8_t> png = exported(FOUR_CHAR_CODE("PNGf"), picture);
    std::vector<uint8_t> jpeg = exported(FOUR_CHAR_CODE("JPEG"), picture);
    std::vector<uint8_t> bmp = exported(FOUR_CHAR_CODE("BMPf"), picture);
    DisposeGWorld(picture);
    std::vector<uint8_t> hugeBmp = bmp;
    // The BMP width is a little-endian 32-bit field at offset 18, so this makes it 0x00FFFFFF =
    // 16777215 pixels while the pixel data stays that of a 16 x 16 image.
    hugeBmp[18] = 0xFF, hugeBmp[19] = 0xFF, hugeBmp[20] = 0xFF, hugeBmp[21] = 0x00;  // width
    // The first 33 bytes of a PNG are its signature and IHDR chunk. Keeping 60 leaves the file
    // recognisable, with its end missing.
    std::vector<uint8_t> cutPng(png.begin(), png.begin() + 60);
    std::vector<uint8_t> cutJpeg(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 3));
    std::vector<uint8_t> scrambledPng = png;
    // Starting at 33 = 8 + 25 spares the signature and IHDR, so the damage falls on the chunks
    // after them. XOR with a non-zero value changes every byte it touches.
    for (size_t i = 33; i < scrambledPng.size(); i += 3) scrambledPng[i] ^= 0x5A;
    std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c :
         {Case{"empty", {}}, Case{"text", text}, Case{"cut PNG", cutPng}, Case{"cut JPEG", cutJpeg},
          Case{"scrambled PNG", scrambledPng}, Case{"huge BMP", hugeBmp}}) {
        std::string path = qtest::tempPath("damaged.img");
        writeFile(path, c.bytes);
        OSErr err = noErr;
        ComponentInstance importer = importerFor(path, &err);
        // Either no importer takes it, or using it fails: never success, never a crash.
        ComponentResult used = err;
        if (err == noErr) {
            Rect r;
            ImageDescriptionHandle d = nullptr;
            // Each call runs only if the one before succeeded, so `used` ends up holding the first
            // failure. Drawing comes last because some damage shows only when the pixels are
            // decoded.
            used = GraphicsImportGetNaturalBounds(importer, &r);
            if (used == noErr) used = GraphicsImportGetImageDescription(importer, &d);
            if (used == noErr) {
                GWorldPtr world = nullptr;
                NewGWorld(&world, 32, &r, nullptr, nullptr, 0);
                GraphicsImportSetGWorld(importer, world, nullptr);
                used = GraphicsImportDraw(importer);
                DisposeGWorld(world);
            }
            // `d` is still null here when the natural bounds already failed.
            DisposeHandle(reinterpret_cast<Handle>(d));
            CloseComponent(importer);
        } else {
            // A refusal at selection must be this one error, so that callers can tell an
            // unsupported file from a missing one, which gives fnfErr below.
            EXPECT_EQ(err, cantFindHandler) << c.what;
        }
        EXPECT_NE(used, noErr) << c.what;
        DeleteFileA(path.c_str());
    }
    OSErr err = noErr;
    importerFor(qtest::tempPath("missing.png"), &err);
    EXPECT_EQ(err, fnfErr);
}

}  // namespace
