// Graphics exporters: every format round-tripped through the importer that
// reads its files, depths and resolution, the QuickDraw picture file read
// back opcode by opcode, and exports that cannot be made.
#include "Pictures.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Exports small pictures through the graphics exporters and checks what was written. exportTo sets
// up an exporter and writes to a file, or to a handle when the path is empty; importFile reads a
// file back as ARGB pixels with a copy of its image description. Most tests run one after the
// other and compare the pixels with the source, exactly or within a tolerance. The picture file
// test instead walks the raw bytes with Reader and unpackBits, and the last test calls one
// exporter step by step to see its error codes.
OSType code(const char* four) {
    return FOUR_CHAR_CODE(*reinterpret_cast<const char(*)[5]>(four));
}

// Binary mode keeps line ends untranslated. A file that cannot be opened gives an empty vector, so
// a comparison fails without a special case.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Export {
    ComponentResult result = 0;
    // What the exporter reports, kept apart from the data so that tests can hold it against the
    // real length.
    uint32_t size = 0;
    std::vector<uint8_t> bytes;  // of the handle
};

// Exports a picture as Glimsey does: exporter, settings, input, output.
Export exportTo(const char* subType, GWorldPtr picture, int32_t depth, const std::string& path,
                CodecQ quality = codecLosslessQuality, Fixed resolution = 0) {
    Export e;
    ComponentInstance ex = nullptr;
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and this
    // function returns an Export.
    EXPECT_EQ(OpenADefaultComponent(FOUR_CHAR_CODE("grex"), code(subType), &ex), noErr);
    EXPECT_EQ(GraphicsExportSetCompressionQuality(ex, quality), noErr);
    // Zero depth, and likewise zero resolution below, means not set: the call is left out and the
    // exporter's own default applies.
    if (depth) {
        EXPECT_EQ(GraphicsExportSetDepth(ex, depth), noErr);
    }
    if (resolution) {
        EXPECT_EQ(GraphicsExportSetResolution(ex, resolution, resolution), noErr);
    }
    EXPECT_EQ(GraphicsExportSetInputGWorld(ex, picture), noErr);
    Handle out = nullptr;
    if (path.empty()) {
        // Starts empty; the exporter makes it as large as the data it writes.
        out = NewHandle(0);
        EXPECT_EQ(GraphicsExportSetOutputHandle(ex, out), noErr);
    } else {
        FSSpec spec = qtest::specOf(path);
        EXPECT_EQ(GraphicsExportSetOutputFile(ex, &spec), noErr);
    }
    // The result is returned and not checked here, so that the caller decides what it should be.
    e.result = GraphicsExportDoExport(ex, &e.size);
    CloseComponent(ex);
    if (out) {
        // The handle belongs to this function and not to the exporter, so it outlives the closed
        // component and is copied before it is disposed of.
        e.bytes.assign(*out, *out + GetHandleSize(out));
        DisposeHandle(out);
    }
    return e;
}

struct Imported {
    OSErr err = noErr;
    std::vector<uint8_t> argb;
    int width = 0, height = 0;
    ImageDescription description{};
};

Imported importFile(const std::string& path) {
    Imported i;
    FSSpec spec = qtest::specOf(path);
    ComponentInstance importer = nullptr;
    // On failure the caller gets the error with no pixels and zero size, and there is no importer
    // to close.
    i.err = GetGraphicsImporterForFile(&spec, &importer);
    if (i.err != noErr) return i;
    ImageDescriptionHandle d = nullptr;
    EXPECT_EQ(GraphicsImportGetImageDescription(importer, &d), noErr);
    // Copies the fixed part of the description, which holds the name, depth and resolution the
    // tests read, so that it outlives the handle.
    if (d) std::memcpy(&i.description, *d, sizeof i.description);
    DisposeHandle(reinterpret_cast<Handle>(d));
    i.argb = qtest::importedArgb(importer, &i.width, &i.height);
    CloseComponent(importer);
    return i;
}

TEST(GraphicsExport, EveryFormatRoundTrips) {
    struct Case {
        const char* subType;
        const char* file;
        // JPEG loses a little even at codecLosslessQuality, so it is allowed 8; the other formats
        // must come back exactly.
        int tolerance;
        const char* described;  // the name the importer's description gives
    };
    // 12 x 10 pixels of 120 colours: GIF keeps them all.
    GWorldPtr picture = qtest::patternPicture(12, 10);
    std::vector<uint8_t> original = qtest::argbOf(picture);
    for (Case c : {Case{"BMPf", "rt.bmp", 0, "BMP"}, Case{"PNGf", "rt.png", 0, "PNG"},
                   Case{"TIFF", "rt.tif", 0, "TIFF"}, Case{"GIFf", "rt.gif", 0, "GIF"},
                   Case{"JPEG", "rt.jpg", 8, "Photo - JPEG"}}) {
        std::string path = qtest::tempPath(c.file);
        Export toFile = exportTo(c.subType, picture, 0, path);
        ASSERT_EQ(toFile.result, noErr) << c.subType;
        std::vector<uint8_t> written = fileBytes(path);
        EXPECT_EQ(toFile.size, written.size());
        // The same bytes go into a handle.
        Export toHandle = exportTo(c.subType, picture, 0, "");
        ASSERT_EQ(toHandle.result, noErr);
        EXPECT_EQ(toHandle.bytes, written) << c.subType;
        Imported back = importFile(path);
        ASSERT_EQ(back.err, noErr) << c.subType;
        EXPECT_EQ(back.width, 12);
        EXPECT_EQ(back.height, 10);
        // The name is a Pascal string: its first byte is the length and the text follows.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back.description.name + 1),
                              back.description.name[0]),
                  c.described);
        EXPECT_LE(qtest::largestColourDifference(back.argb, original), c.tolerance) << c.subType;
        // Replaced, not appended to, by a second export.
        exportTo(c.subType, picture, 0, path);
        // An export that appended would leave a file twice as long.
        EXPECT_EQ(fileBytes(path), written);
        DeleteFileA(path.c_str());
    }
    DisposeGWorld(picture);
}

TEST(GraphicsExport, Depths) {
    enum Input { Colour, Gray };
    // Which pixels should come back: the source colours and opaque, the source colours with the
    // first pixel's alpha, or grays worked out from the colours.
    enum Expect { Same, WithAlpha, Luminance };
    struct Case {
        const char* subType;
        Input input;
        int32_t depth;
        int16_t importedDepth;
        Expect expect;
    };
    GWorldPtr colour = qtest::patternPicture(8, 6);  // 48 colours
    // One pixel half transparent: kept only where the depth says 32.
    uint8_t* base = reinterpret_cast<uint8_t*>(GetPixBaseAddr(GetGWorldPixMap(colour)));
    // Pixels are stored alpha first, so this byte is the alpha of the top left pixel.
    base[0] = 0x80;
    GWorldPtr gray = qtest::grayPicture(8, 6);
    std::vector<uint8_t> colourPixels = qtest::argbOf(colour), grayPixels = qtest::argbOf(gray);
    std::vector<uint8_t> luminance = colourPixels;
    for (size_t i = 0; i < luminance.size(); i += 4) {
        // Weighted in thousandths, with 500 added to round to the nearest: red 200, green 100,
        // blue 50 gives 124700 / 1000 = 124.
        int level =
            (luminance[i + 1] * 299 + luminance[i + 2] * 587 + luminance[i + 3] * 114 + 500) / 1000;
        luminance[i + 1] = luminance[i + 2] = luminance[i + 3] = static_cast<uint8_t>(level);
    }
    // Depth 40 means 8-bit gray. A colour picture asked for at 8 comes back at 24, and a gray one
    // stays at 8 unless 24 is asked for. At 32, PNG and TIFF keep alpha, while JPEG, which has
    // none, gives 24.
    const Case cases[] = {
        {"PNGf", Colour, 32, 32, WithAlpha}, {"TIFF", Colour, 32, 32, WithAlpha},
        {"PNGf", Colour, 24, 24, Same},      {"PNGf", Colour, 0, 24, Same},
        {"JPEG", Colour, 32, 24, Same},      {"PNGf", Colour, 8, 24, Same},
        {"BMPf", Colour, 8, 24, Same},       {"PNGf", Colour, 40, 8, Luminance},
        {"BMPf", Colour, 40, 8, Luminance},  {"JPEG", Colour, 40, 8, Luminance},
        {"GIFf", Colour, 40, 8, Luminance},  {"PNGf", Gray, 8, 8, Same},
        {"TIFF", Gray, 8, 8, Same},          {"BMPf", Gray, 8, 8, Same},
        {"JPEG", Gray, 8, 8, Same},          {"GIFf", Gray, 8, 8, Same},
        {"PNGf", Gray, 24, 24, Same},
    };
    for (const Case& c : cases) {
        // One name serves every format, and its extension names none of them, so the importer has
        // to recognise the contents.
        std::string path = qtest::tempPath("depth.img");
        ASSERT_EQ(exportTo(c.subType, c.input == Gray ? gray : colour, c.depth, path).result,
                  noErr);
        Imported back = importFile(path);
        ASSERT_EQ(back.err, noErr);
        SCOPED_TRACE(std::string(c.subType) + " depth " + std::to_string(c.depth));
        EXPECT_EQ(back.description.depth, c.importedDepth);
        const std::vector<uint8_t>& expected = c.input == Gray         ? grayPixels
                                               : c.expect == Luminance ? luminance
                                                                       : colourPixels;
        EXPECT_LE(qtest::largestColourDifference(back.argb, expected), c.subType[0] == 'J' ? 8 : 0);
        // Alpha is checked by itself. The source pixel has 0x80, which survives only in the
        // WithAlpha cases; elsewhere it must come back opaque.
        EXPECT_EQ(back.argb[0], c.expect == WithAlpha ? 0x80 : 0xFF);
        DeleteFileA(path.c_str());
    }
    DisposeGWorld(colour);
    DisposeGWorld(gray);
}

TEST(GraphicsExport, PictureOverCallerMemoryIsOpaque) {
    // A DIB section that GDI painted leaves alpha 0: the export stays visible.
    std::vector<uint8_t> bgra(4 * 3 * 4, 0);
    // The bytes run blue, green, red, alpha, so index 1 is green and index 3 stays 0.
    for (size_t i = 0; i < bgra.size(); i += 4) bgra[i + 1] = 0xC0;  // green, alpha 0
    GWorldPtr picture = nullptr;
    Rect bounds{0, 0, 3, 4};
    // 16 bytes a row is four pixels of four bytes. The picture draws on the vector's own memory,
    // so `bgra` has to outlive it.
    ASSERT_EQ(QTNewGWorldFromPtr(&picture, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0,
                                 bgra.data(), 16),
              noErr);
    std::string path = qtest::tempPath("opaque.png");
    // Depth 32 is the one that keeps alpha, so taking the zeros as they are would make every pixel
    // invisible.
    ASSERT_EQ(exportTo("PNGf", picture, 32, path).result, noErr);
    Imported back = importFile(path);
    ASSERT_EQ(back.err, noErr);
    EXPECT_EQ(back.argb[0], 0xFF);
    EXPECT_EQ(back.argb[2], 0xC0);
    DeleteFileA(path.c_str());
    DisposeGWorld(picture);
}

TEST(GraphicsExport, ManyColoursAsGifComeNear) {
    GWorldPtr picture = nullptr;
    Rect bounds{0, 0, 20, 20};
    ASSERT_EQ(NewGWorld(&picture, 32, &bounds, nullptr, nullptr, 0), noErr);
    uint8_t* base = reinterpret_cast<uint8_t*>(GetPixBaseAddr(GetGWorldPixMap(picture)));
    // All 400 colours differ: green changes with every second pixel, and the two pixels that share
    // a green differ by 7 in red. That is more than the 256 a GIF palette can hold.
    for (int i = 0; i < 400; ++i) {
        uint8_t* p = base + i * 4;
        p[0] = 0xFF, p[1] = static_cast<uint8_t>(i * 7), p[2] = static_cast<uint8_t>(i / 2);
        p[3] = static_cast<uint8_t>(255 - i / 3);
    }
    std::string path = qtest::tempPath("many.gif");
    ASSERT_EQ(exportTo("GIFf", picture, 0, path).result, noErr);
    Imported back = importFile(path);
    ASSERT_EQ(back.err, noErr);
    // Eight levels of red and green, four of blue.
    std::vector<uint8_t> original = qtest::argbOf(picture);
    for (size_t i = 0; i < original.size(); i += 4) {
        // Eight levels over 0 to 255 lie about 36.4 apart, so the nearest is at most 18.2 away.
        // Four levels lie 85 apart, which gives 42.5 for blue.
        EXPECT_LE(std::abs(original[i + 1] - back.argb[i + 1]), 19);
        EXPECT_LE(std::abs(original[i + 2] - back.argb[i + 2]), 19);
        EXPECT_LE(std::abs(original[i + 3] - back.argb[i + 3]), 43);
    }
    DeleteFileA(path.c_str());
    DisposeGWorld(picture);
}

TEST(GraphicsExport, ResolutionInTheFile) {
    GWorldPtr picture = qtest::patternPicture(4, 4);
    struct Case {
        const char* subType;
        double dpi;
        double tolerance;  // PNG and BMP store pixels per metre
    };
    // Whole pixels per metre cannot hold every value: 96 dpi is 3779.5 a metre, and 3780 reads
    // back as 96.012, within 0.1 but not within 0.01.
    for (Case c : {Case{"TIFF", 144, 0.01}, Case{"JPEG", 300, 0.01}, Case{"PNGf", 144, 0.1},
                   Case{"BMPf", 96, 0.1}}) {
        std::string path = qtest::tempPath("dpi.img");
        // Resolutions are 16.16 fixed point, so 144 dpi is passed as 144 * 65536 and divided back
        // below.
        ASSERT_EQ(exportTo(c.subType, picture, 0, path, codecNormalQuality,
                           static_cast<Fixed>(c.dpi * 65536))
                      .result,
                  noErr);
        Imported back = importFile(path);
        ASSERT_EQ(back.err, noErr);
        EXPECT_NEAR(back.description.hRes / 65536.0, c.dpi, c.tolerance) << c.subType;
        EXPECT_NEAR(back.description.vRes / 65536.0, c.dpi, c.tolerance) << c.subType;
        DeleteFileA(path.c_str());
    }
    DisposeGWorld(picture);
}

// ---- the QuickDraw picture file ----

struct Reader {
    // A reference, so the bytes must outlive the reader.
    const std::vector<uint8_t>& b;
    // The test also moves this forward itself, to pass over fields it does not check.
    size_t at;
    // Once false it stays false, so one check at the end covers every read before it.
    bool ok = true;
    uint32_t u8() {
        // The comma expression notes the failure and then returns 0; `at` does not move.
        if (at >= b.size()) return ok = false, 0;
        return b[at++];
    }
    uint32_t u16() { return (u8() << 8) | u8(); }
    uint32_t u32() { return (u16() << 16) | u16(); }
};

// Undoes PackBits. `count` is the number of packed bytes, not of pixels. A lead byte n from 0 to
// 127 is followed by n + 1 bytes to copy; from -1 to -127, by one byte to repeat 1 - n times; -128
// stands for nothing. So FE 07 gives three sevens, and 02 01 02 03 gives 1, 2, 3.
std::vector<uint8_t> unpackBits(Reader& r, size_t count) {
    std::vector<uint8_t> out;
    size_t end = r.at + count;
    // The check of `ok` is what ends the loop on a file cut short: at the end of the data `at`
    // stops moving and might never reach `end`.
    while (r.ok && r.at < end) {
        int n = static_cast<int8_t>(r.u8());
        if (n >= 0) {
            for (int i = 0; i <= n; ++i) out.push_back(static_cast<uint8_t>(r.u8()));
        } else if (n != -128) {
            uint8_t v = static_cast<uint8_t>(r.u8());
            out.insert(out.end(), static_cast<size_t>(1 - n), v);
        }
    }
    return out;
}

TEST(GraphicsExport, PictFileHeaderAndOpcodes) {
    // Width 70 needs at least 280 bytes a row, past the 250 above which a packed row's length
    // takes two bytes and not one.
    for (int width : {1, 5, 70}) {
        const int height = 3;
        GWorldPtr picture = qtest::patternPicture(width, height);
        std::string path = qtest::tempPath("pict.pct");
        Export e = exportTo("PICT", picture, 0, path, codecNormalQuality, 144 << 16);
        ASSERT_EQ(e.result, noErr);
        std::vector<uint8_t> b = fileBytes(path);
        ASSERT_EQ(b.size(), e.size);
        // Makes sure that the 512 header bytes, and some of the picture after them, are there
        // before they are indexed.
        ASSERT_GT(b.size(), 600u);
        for (int i = 0; i < 512; ++i) ASSERT_EQ(b[i], 0) << "the header is empty";
        Reader r{b, 512};
        // The size field has 16 bits, so it holds the low part of the length without the header:
        // 70000 bytes would be stored as 4464.
        EXPECT_EQ(r.u16(), (b.size() - 512) & 0xFFFF) << "picture size";
        // Top, left, bottom, right. Values in a braced list are evaluated from left to right, so
        // they are read in file order.
        uint32_t frame[4] = {r.u16(), r.u16(), r.u16(), r.u16()};
        EXPECT_EQ(frame[2], static_cast<uint32_t>(height));
        EXPECT_EQ(frame[3], static_cast<uint32_t>(width));
        EXPECT_EQ(r.u16(), 0x0011u);
        EXPECT_EQ(r.u16(), 0x02FFu) << "version 2";
        EXPECT_EQ(r.u16(), 0x0C00u);
        // Marks the extended version 2 header, the kind that carries a resolution.
        EXPECT_EQ(r.u16(), 0xFFFEu);
        r.u16();
        EXPECT_EQ(r.u32(), 144u << 16) << "horizontal resolution";
        // Passes over the vertical resolution, the source rectangle and a reserved field.
        r.at += 4 + 8 + 4;
        // Opcodes up to the pixels: highlight and clip region.
        std::vector<uint32_t> opcodes;
        uint32_t op;
        // 0x009A introduces pixels stored directly, without a colour table. The check of `ok` ends
        // the search if the file runs out first.
        while (r.ok && (op = r.u16()) != 0x009A) {
            opcodes.push_back(op);
            // A region's length counts its own two bytes, so a length of 10 leaves 8 to skip. The
            // highlight opcode has no data.
            if (op == 0x0001) r.at += r.u16() - 2;
        }
        EXPECT_EQ(opcodes, (std::vector<uint32_t>{0x001E, 0x0001}));
        EXPECT_EQ(r.u32(), 0xFFu);
        // The top two bits are flags and not part of the length: 0x8118 means 280 bytes.
        uint32_t rowBytes = r.u16() & 0x3FFF;
        EXPECT_GE(rowBytes, static_cast<uint32_t>(width) * 4);
        // The bounds and the pixel map's version.
        r.at += 8 + 2;
        EXPECT_EQ(r.u16(), 4u) << "packed by component";
        // The packed size and the pixel map's own two resolutions.
        r.at += 4 + 8;
        EXPECT_EQ(r.u16(), 16u);
        EXPECT_EQ(r.u16(), 32u) << "bits per pixel";
        EXPECT_EQ(r.u16(), 3u) << "components";
        EXPECT_EQ(r.u16(), 8u);
        // The rest of the pixel map, the source and destination rectangles and the transfer mode;
        // the packed rows start right after.
        r.at += 12 + 8 + 8 + 2;
        size_t start = r.at;
        std::vector<uint8_t> original = qtest::argbOf(picture);
        for (int y = 0; y < height; ++y) {
            size_t count = rowBytes > 250 ? r.u16() : r.u8();
            std::vector<uint8_t> row = unpackBits(r, count);
            // Three components although a pixel has 32 bits: alpha is not stored.
            ASSERT_EQ(row.size(), static_cast<size_t>(width) * 3) << y;
            // A row holds all its reds, then its greens, then its blues: at width 5, the green of
            // pixel 2 is at index 7. The source has the components of a pixel side by side, with
            // alpha first.
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(row[c * width + x], original[(y * width + x) * 4 + 1 + c]);
        }
        // Opcodes in version 2 start on even offsets, so pixel data of odd length is followed by
        // one byte of padding.
        if ((r.at - start) % 2) r.at++;
        EXPECT_EQ(r.u16(), 0x00FFu) << "the end";
        EXPECT_EQ(r.at, b.size());
        EXPECT_TRUE(r.ok);
        DeleteFileA(path.c_str());
        DisposeGWorld(picture);
    }
}

TEST(GraphicsExport, ExportsThatCannotBeMade) {
    GWorldPtr picture = qtest::patternPicture(4, 4);
    // One exporter serves all the cases, and its settings build up, so each export fails for the
    // one thing still wrong.
    ComponentInstance ex = OpenDefaultComponent(FOUR_CHAR_CODE("grex"), FOUR_CHAR_CODE("PNGf"));
    uint32_t size = 0;
    EXPECT_EQ(GraphicsExportDoExport(ex, &size), paramErr) << "no input";
    EXPECT_EQ(GraphicsExportSetInputGWorld(ex, picture), noErr);
    EXPECT_EQ(GraphicsExportDoExport(ex, &size), paramErr) << "no output";
    FSSpec missingFolder = qtest::specOf(qtest::tempPath("no such folder\\x.png"));
    EXPECT_EQ(GraphicsExportSetOutputFile(ex, &missingFolder), noErr);
    // Setting the file was accepted; the missing folder shows only when the export tries to write.
    EXPECT_EQ(GraphicsExportDoExport(ex, &size), fnfErr);
    Handle out = NewHandle(0);
    // Takes the place of the file, so the next failure cannot come from the missing folder.
    EXPECT_EQ(GraphicsExportSetOutputHandle(ex, out), noErr);
    // Goes while the exporter still has it as input: the export must then report an error, and the
    // old pointer must be refused when it is set again.
    DisposeGWorld(picture);
    EXPECT_EQ(GraphicsExportDoExport(ex, &size), paramErr) << "the input has gone";
    EXPECT_EQ(GraphicsExportSetInputGWorld(ex, picture), paramErr);
    DisposeHandle(out);
    CloseComponent(ex);
}

}  // namespace
