// Shared by the layer's tests: offscreen pictures with known pixels, and
// the pixels of a picture as ARGB, read the way a caller reads them.
#pragma once

#include "quicktime/QuickTime.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include <cstring>
#include <string>
#include <vector>

namespace qtest {

// A colour of a test pattern at (x, y): every channel varies, smoothly
// enough for JPEG to keep it close.
inline void patternPixel(int x, int y, uint8_t* argb) {
    argb[0] = 0xFF;
    argb[1] = static_cast<uint8_t>(x * 4);
    argb[2] = static_cast<uint8_t>(y * 5 + 10);
    argb[3] = static_cast<uint8_t>(250 - (x + y) * 2);
}

// The pixels of an offscreen picture as ARGB rows of width * 4 bytes.
inline std::vector<uint8_t> argbOf(GWorldPtr world) {
    PixMapHandle pm = GetGWorldPixMap(world);
    const Rect& b = (*pm)->bounds;
    int w = b.right - b.left, h = b.bottom - b.top;
    const uint8_t* base = reinterpret_cast<const uint8_t*>(GetPixBaseAddr(pm));
    int32_t rowBytes = QTGetPixMapHandleRowBytes(pm);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = base + y * rowBytes;
            uint8_t* q = &out[(static_cast<size_t>(y) * w + x) * 4];
            if ((*pm)->pixelFormat == k32BGRAPixelFormat) {
                q[0] = p[x * 4 + 3], q[1] = p[x * 4 + 2], q[2] = p[x * 4 + 1], q[3] = p[x * 4];
            } else if ((*pm)->pixelFormat == k8IndexedPixelFormat) {
                const RGBColor& c = (*(*pm)->pmTable)->ctTable[p[x]].rgb;
                q[0] = 0xFF, q[1] = c.red >> 8, q[2] = c.green >> 8, q[3] = c.blue >> 8;
            } else {
                std::memcpy(q, p + x * 4, 4);
            }
        }
    return out;
}

// A new 32-bit picture of the pattern.
inline GWorldPtr patternPicture(int w, int h) {
    GWorldPtr world = nullptr;
    Rect bounds{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
    EXPECT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    PixMapHandle pm = GetGWorldPixMap(world);
    uint8_t* base = reinterpret_cast<uint8_t*>(GetPixBaseAddr(pm));
    int32_t rowBytes = QTGetPixMapHandleRowBytes(pm);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) patternPixel(x, y, base + y * rowBytes + x * 4);
    return world;
}

// Draws what an importer holds into a new 32-bit picture of its natural
// bounds erased white, as a caller does, and gives its pixels.
inline std::vector<uint8_t> importedArgb(ComponentInstance importer, int* width, int* height) {
    Rect bounds{};
    EXPECT_EQ(GraphicsImportGetNaturalBounds(importer, &bounds), noErr);
    *width = bounds.right - bounds.left;
    *height = bounds.bottom - bounds.top;
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr) return {};
    CGrafPtr saved = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&saved, &savedDevice);
    SetGWorld(world, nullptr);
    EraseRect(&bounds);
    EXPECT_EQ(GraphicsImportSetGWorld(importer, world, nullptr), noErr);
    EXPECT_EQ(GraphicsImportSetBoundsRect(importer, &bounds), noErr);
    EXPECT_EQ(GraphicsImportSetQuality(importer, 255), noErr);
    EXPECT_EQ(GraphicsImportDraw(importer), noErr);
    SetGWorld(saved, savedDevice);
    std::vector<uint8_t> pixels = argbOf(world);
    DisposeGWorld(world);
    return pixels;
}

// A JPEG importer over a copy of bytes in a handle of the layer.
inline ComponentInstance importerOfBytes(const void* bytes, size_t size) {
    ComponentInstance importer = nullptr;
    EXPECT_EQ(OpenADefaultComponent(FOUR_CHAR_CODE("grip"), FOUR_CHAR_CODE("JPEG"), &importer),
              noErr);
    Handle h = NewHandle(static_cast<int32_t>(size));
    std::memcpy(*h, bytes, size);
    EXPECT_EQ(GraphicsImportSetDataHandle(importer, h), noErr);
    DisposeHandle(h);
    return importer;
}

// The gray colour table a caller makes for 8-bit gray pictures: entry i
// is i * 256 in every component.
inline CTabHandle grayTable() {
    Handle h = NewHandleClear(8 + 256 * 8);
    auto* table = reinterpret_cast<ColorTable*>(*h);
    table->ctSeed = GetCTSeed();
    table->ctSize = 255;
    for (int i = 0; i < 256; ++i) {
        uint16_t level = static_cast<uint16_t>(i * 256);
        table->ctTable[i] = ColorSpec{static_cast<int16_t>(i), RGBColor{level, level, level}};
    }
    return reinterpret_cast<CTabHandle>(h);
}

// An 8-bit gray picture whose index at (x, y) is (x * 7 + y * 5) & 0xFF.
inline GWorldPtr grayPicture(int w, int h) {
    CTabHandle table = grayTable();
    GWorldPtr world = nullptr;
    Rect bounds{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
    EXPECT_EQ(NewGWorld(&world, 8, &bounds, table, nullptr, 0), noErr);
    DisposeHandle(reinterpret_cast<Handle>(table));
    PixMapHandle pm = GetGWorldPixMap(world);
    uint8_t* base = reinterpret_cast<uint8_t*>(GetPixBaseAddr(pm));
    int32_t rowBytes = QTGetPixMapHandleRowBytes(pm);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) base[y * rowBytes + x] = static_cast<uint8_t>(x * 7 + y * 5);
    return world;
}

// A file in the test's temporary folder, removed first.
inline std::string tempPath(const std::string& name) {
    char folder[260] = {};
    GetTempPathA(sizeof folder, folder);
    std::string path = std::string(folder) + "qtlayer_" + name;
    DeleteFileA(path.c_str());
    return path;
}

inline FSSpec specOf(const std::string& path) {
    FSSpec spec{};
    Str255 name = {static_cast<uint8_t>(path.size())};
    std::memcpy(name + 1, path.data(), path.size());
    FSMakeFSSpec(0, 0, name, &spec);
    return spec;
}

// Largest difference of any channel between two ARGB buffers, alpha aside.
inline int largestColourDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (i % 4) most = std::max(most, std::abs(int{a[i]} - int{b[i]}));
    return a.size() == b.size() ? most : 256;
}

}  // namespace qtest
