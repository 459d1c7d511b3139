// Offscreen pictures: row lengths, erasing in each pixel format, colour
// tables, the current port, and rectangles.
#include "Pictures.h"

#include <windows.h>

namespace {

// The row length is checked in two places: the exact value from QTGetPixMapHandleRowBytes, and the
// 16-bit rowBytes field, whose top bit is set and whose low 14 bits hold the length as far as it
// fits.
TEST(QuickDraw, RowBytes) {
    struct Case {
        int16_t depth;
        int16_t width;
        int32_t rowBytes;
        int16_t pixelSize;
    };
    // Depth 8 is indexed with rows rounded to 4 bytes; every other depth is 32-bit.
    for (Case c : {Case{32, 3, 12, 32}, Case{8, 3, 4, 8}, Case{8, 5, 8, 8}, Case{0, 7, 28, 32},
                   Case{16, 2, 8, 32}, Case{32, 5000, 20000, 32}}) {
        GWorldPtr world = nullptr;
        // Rect lists top, left, bottom, right, so this picture is four rows high with its left
        // edge at 20, and a width of 5 puts the right edge at 25. The origin away from zero shows
        // that rows follow the width, not the right edge.
        Rect bounds{10, 20, 14, static_cast<int16_t>(20 + c.width)};
        ASSERT_EQ(NewGWorld(&world, c.depth, &bounds, nullptr, nullptr, 0), noErr);
        PixMapHandle pm = GetGWorldPixMap(world);
        ASSERT_NE(pm, nullptr);
        EXPECT_TRUE(LockPixels(pm));
        EXPECT_EQ(QTGetPixMapHandleRowBytes(pm), c.rowBytes) << c.depth << " " << c.width;
        EXPECT_EQ((*pm)->rowBytes & 0x8000, 0x8000);
        // The length in the field stops at 0x3FFF: the 5000-pixel row of 20000 bytes reads 16383
        // here, so code that steps through rows needs the function's value instead.
        EXPECT_EQ((*pm)->rowBytes & 0x3FFF, std::min(c.rowBytes, 0x3FFF));
        EXPECT_EQ((*pm)->pixelSize, c.pixelSize);
        EXPECT_EQ((*pm)->bounds.left, 20);
        EXPECT_NE(GetPixBaseAddr(pm), nullptr);
        EXPECT_NE(GetGWorldDevice(world), nullptr);
        UnlockPixels(pm);
        DisposeGWorld(world);
    }
}

TEST(QuickDraw, RefusesBadPictures) {
    // Starting from a non-null value gives the null check below its meaning: the refused call
    // itself must clear the output.
    GWorldPtr world = reinterpret_cast<GWorldPtr>(1);
    Rect inverted{0, 10, 5, 0};
    EXPECT_EQ(NewGWorld(&world, 32, &inverted, nullptr, nullptr, 0), paramErr);
    EXPECT_EQ(world, nullptr);
    Rect bounds{0, 0, 2, 2};
    EXPECT_EQ(NewGWorld(nullptr, 32, &bounds, nullptr, nullptr, 0), paramErr);
    uint8_t pixels[16];
    // Two 32-bit pixels need 8 bytes a row, and 7 are offered.
    EXPECT_EQ(
        QTNewGWorldFromPtr(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0, pixels, 7),
        paramErr);  // rows shorter than the width
    // A row length of 8 is enough, which leaves the pixel format as the reason to refuse.
    EXPECT_EQ(
        QTNewGWorldFromPtr(&world, FOUR_CHAR_CODE("YUV2"), &bounds, nullptr, nullptr, 0, pixels, 8),
        paramErr);
    // A colour table that says it has more entries than its handle holds.
    Handle shortTable = NewHandleClear(8 + 2 * 8);
    // ctSize is the last index, not a count: 255 claims 256 entries, or 8 + 256 * 8 = 2056 bytes,
    // while the handle holds 24.
    reinterpret_cast<ColorTable*>(*shortTable)->ctSize = 255;
    EXPECT_EQ(NewGWorld(&world, 8, &bounds, reinterpret_cast<CTabHandle>(shortTable), nullptr, 0),
              paramErr);
    DisposeHandle(shortTable);
    EXPECT_EQ(GetGWorldPixMap(nullptr), nullptr);
}

TEST(QuickDraw, EraseFillsWithBackgroundInEachFormat) {
    // The picture bgra draws straight into this array, four rows of 16 bytes, so the array has to
    // outlive it.
    uint8_t callerPixels[4 * 4 * 4] = {};
    GWorldPtr argb = nullptr, bgra = nullptr, gray = qtest::grayPicture(4, 4);
    Rect bounds{0, 0, 4, 4};
    ASSERT_EQ(NewGWorld(&argb, 32, &bounds, nullptr, nullptr, 0), noErr);
    ASSERT_EQ(QTNewGWorldFromPtr(&bgra, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0,
                                 callerPixels, 16),
              noErr);
    CGrafPtr saved = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&saved, &savedDevice);
    const RGBColor teal{0x1000, 0x8000, 0x9F00};
    for (GWorldPtr world : {argb, bgra, gray}) {
        SetGWorld(world, nullptr);
        CGrafPtr now = nullptr;
        GetGWorld(&now, nullptr);
        ASSERT_EQ(now, world);
        Rect all{0, 0, 4, 4};
        EraseRect(&all);  // white by default
        // This colour must not carry over to the next picture in the loop, whose first erase is
        // again expected to be white.
        RGBBackColor(&teal);
        Rect part{1, 1, 3, 9};  // runs past the right edge: clipped
        EraseRect(&part);
        std::vector<uint8_t> px = qtest::argbOf(world);
        // argbOf turns all three formats into alpha, red, green, blue, so channel 1 is red
        // whichever picture is current.
        auto at = [&](int x, int y) { return &px[(y * 4 + x) * 4]; };
        EXPECT_EQ(at(0, 0)[1], 0xFF);
        EXPECT_EQ(at(3, 3)[3], 0xFF);
        if (world == gray) {
            // The nearest gray to teal: its components average near 0x56.
            EXPECT_EQ(at(1, 1)[1], at(1, 1)[3]);
            // The mean is (16 + 128 + 159) / 3 = 101, and grays from 61 to 141 pass, so the test
            // does not depend on how nearness is weighted.
            EXPECT_NEAR(at(2, 2)[1], (0x10 + 0x80 + 0x9F) / 3, 40);
        } else {
            EXPECT_EQ(at(1, 1)[0], 0xFF);
            EXPECT_EQ(at(1, 1)[1], 0x10);
            EXPECT_EQ(at(3, 2)[2], 0x80);
            EXPECT_EQ(at(2, 1)[3], 0x9F);
        }
        EXPECT_EQ(at(1, 3)[1], 0xFF) << "below the erased rows";
    }
    // The caller's memory holds blue, green, red, alpha.
    EXPECT_EQ(callerPixels[(1 * 4 + 1) * 4 + 0], 0x9F);
    // Pixel (1, 1) starts at byte (1 * 4 + 1) * 4 = 20, which puts blue at 20 and red at 22.
    EXPECT_EQ(callerPixels[(1 * 4 + 1) * 4 + 2], 0x10);
    // The earlier port comes back before the pictures go, so that none of them is current when
    // disposed.
    SetGWorld(saved, savedDevice);
    for (GWorldPtr world : {argb, bgra, gray}) DisposeGWorld(world);
}

TEST(QuickDraw, IndexedPictureKeepsACopyOfTheTable) {
    CTabHandle table = qtest::grayTable();
    Rect bounds{0, 0, 2, 2};
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 8, &bounds, table, nullptr, 0), noErr);
    (*table)->ctTable[0].rgb.red = 0xFFFF;  // the caller's table changes afterwards
    DisposeHandle(reinterpret_cast<Handle>(table));
    PixMapHandle pm = GetGWorldPixMap(world);
    EXPECT_EQ((*pm)->pixelFormat, k8IndexedPixelFormat);
    ASSERT_NE((*pm)->pmTable, nullptr);
    EXPECT_EQ((*(*pm)->pmTable)->ctSize, 255);
    EXPECT_EQ((*(*pm)->pmTable)->ctTable[0].rgb.red, 0);
    // Entry 255 of the gray table is 255 * 256 = 0xFF00, still readable although the caller's
    // handle is gone.
    EXPECT_EQ((*(*pm)->pmTable)->ctTable[255].rgb.blue, 0xFF00);
    DisposeGWorld(world);
}

// After the disposal the pointer is used only as a value, to compare and to hand to SetGWorld,
// which must recognise it as stale. The port found at the start is set again at the end for the
// tests that follow.
TEST(QuickDraw, CurrentPortFallsBackWhenDisposed) {
    CGrafPtr own = nullptr;
    GetGWorld(&own, nullptr);
    ASSERT_NE(own, nullptr);
    GWorldPtr world = qtest::patternPicture(2, 2);
    MacSetPort(world);
    CGrafPtr now = nullptr;
    GetGWorld(&now, nullptr);
    EXPECT_EQ(now, world);
    DisposeGWorld(world);
    GetGWorld(&now, nullptr);
    EXPECT_NE(now, world);
    Rect r{0, 0, 5, 5};
    EraseRect(&r);              // on the layer's own port: harmless
    SetGWorld(world, nullptr);  // a disposed picture is not followed
    GetGWorld(&now, nullptr);
    EXPECT_NE(now, world);
    SetGWorld(own, nullptr);
}

TEST(QuickDraw, RectanglesAndSeeds) {
    Rect r;
    // The arguments run left, top, right, bottom, unlike the order of the fields in Rect, so each
    // field is checked by name.
    MacSetRect(&r, 1, 2, 30, 40);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    // Both corners move by the same amounts, so the size stays 29 by 38.
    MacOffsetRect(&r, -1, -2);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 29);
    EXPECT_EQ(r.bottom, 38);
    int32_t a = GetCTSeed(), b = GetCTSeed();
    EXPECT_NE(a, b);
}

}  // namespace
