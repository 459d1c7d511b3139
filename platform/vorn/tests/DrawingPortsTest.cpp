// Drawing on ports and offscreen ports, called as a module calls them: the
// host-support library inside a started probe module binds the routines by
// name from this executable. Also the rectangle routines and the colour
// tables that a test adds, read through the colour-table callbacks.
#include "vorn/Host.h"
#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>
// The print spooler's SetPort (SetPortA or SetPortW) is not Vorn's routine.
#undef SetPort

#include <string>
#include <vector>

namespace {

using namespace vorn;

// The colours of the test palette: white, black, red, green, blue.
constexpr PALETTEENTRY kPaletteColours[] = {
    {255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
constexpr int kPaletteSize = 5;

class DrawingPortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetHost();
        probe = test::loadModule(test::testPluginPath("probe5x.zul"));
        ASSERT_TRUE(probe && probe->started());
        HMODULE m = static_cast<HMODULE>(probe->instance());
        newPort = test::exportedRoutine<NewPortFn>(m, "NewInitOSPortWin");
        disposePort = test::exportedRoutine<void(OSPortWin*)>(m, "DisposOSPort");
        disposeImage = test::exportedRoutine<void(void*)>(m, "DisposOSImage");
        colorData = test::exportedRoutine<void(void**, int32_t*)>(m, "GetColorData");
        getPort = test::exportedRoutine<void(void**)>(m, "GetPort");
        setPort = test::exportedRoutine<void(void*)>(m, "SetPort");
        moveTo = test::exportedRoutine<void(int16_t, int16_t)>(m, "MoveTo");
        lineTo = test::exportedRoutine<void(int16_t, int16_t)>(m, "QVLineTo");
        line = test::exportedRoutine<void(int16_t, int16_t)>(m, "Line");
        foreColour = test::exportedRoutine<void(const uint16_t*)>(m, "RGBForeColor");
        erase = test::exportedRoutine<void(const int16_t*)>(m, "EraseRect");
        frame = test::exportedRoutine<void(const int16_t*)>(m, "QVFrameRect");

        std::vector<char> memory(sizeof(LOGPALETTE) + kPaletteSize * sizeof(PALETTEENTRY));
        auto* logical = reinterpret_cast<LOGPALETTE*>(memory.data());
        logical->palVersion = 0x300;
        logical->palNumEntries = kPaletteSize;
        for (int i = 0; i < kPaletteSize; ++i) logical->palPalEntry[i] = kPaletteColours[i];
        palette = CreatePalette(logical);
        ASSERT_TRUE(palette);
    }
    void TearDown() override {
        probe.reset();
        test::resetHost();
        if (palette) DeleteObject(palette);
    }

    // The port of 10 x 5 pixels whose top left corner is (30, 20).
    static constexpr int16_t kRect[4] = {20, 30, 25, 40};

    // The offscreen port's pixels as rows of digits (colour indexes).
    static std::vector<std::string> picture(const OffscreenView& view) {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < view.height; ++y) {
            std::string row;
            for (int32_t x = 0; x < view.width; ++x) row += static_cast<char>('0' + view.at(x, y));
            rows.push_back(row);
        }
        return rows;
    }

    using NewPortFn = int32_t(OSPortWin*, const int16_t*, int32_t, int32_t, int32_t, void*);
    NewPortFn* newPort = nullptr;
    void (*disposePort)(OSPortWin*) = nullptr;
    void (*disposeImage)(void*) = nullptr;
    void (*colorData)(void**, int32_t*) = nullptr;
    void (*getPort)(void**) = nullptr;
    void (*setPort)(void*) = nullptr;
    void (*moveTo)(int16_t, int16_t) = nullptr;
    void (*lineTo)(int16_t, int16_t) = nullptr;
    void (*line)(int16_t, int16_t) = nullptr;
    void (*foreColour)(const uint16_t*) = nullptr;
    void (*erase)(const int16_t*) = nullptr;
    void (*frame)(const int16_t*) = nullptr;
    HPALETTE palette = nullptr;
    std::unique_ptr<ZulModule> probe;
};

// The image is 8 bits deep with the palette's colours, bottom row first:
// GetColorData answers the top row and a negative stride of whole 4-byte
// words, and what a module writes there is what the image holds.
TEST_F(DrawingPortsTest, OffscreenPixelsAreReachedThroughTheTopRowAndANegativeStride) {
    void* before = nullptr;
    getPort(&before);
    OSPortWin block{};
    ASSERT_EQ(newPort(&block, kRect, 0, 0, 8, palette), 0);
    EXPECT_TRUE(block.port && block.dc && block.image);
    EXPECT_EQ(block.restorePort, before);

    const std::vector<OffscreenView> views = offscreenPorts();
    ASSERT_EQ(views.size(), 1u);
    const OffscreenView& view = views[0];
    EXPECT_EQ(view.port, block.port);
    EXPECT_EQ(view.width, 10);
    EXPECT_EQ(view.height, 5);
    EXPECT_EQ(view.depth, 8);
    EXPECT_EQ(view.rowBytes, 12);
    ASSERT_EQ(view.colours.size(), 256u);
    for (int i = 0; i < kPaletteSize; ++i) {
        const std::array<uint8_t, 3> expected{kPaletteColours[i].peRed, kPaletteColours[i].peGreen,
                                              kPaletteColours[i].peBlue};
        EXPECT_EQ(view.colours[i], expected) << i;
    }
    EXPECT_EQ(view.colours[kPaletteSize], (std::array<uint8_t, 3>{0, 0, 0}));

    setPort(block.port);
    void* base = nullptr;
    int32_t stride = 0;
    colorData(&base, &stride);
    EXPECT_EQ(stride, -12);
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectA(block.image, sizeof dib, &dib), static_cast<int>(sizeof dib));
    EXPECT_EQ(dib.dsBmih.biHeight, 5);  // bottom-up
    EXPECT_EQ(static_cast<uint8_t*>(base) + 4 * stride, dib.dsBm.bmBits);

    // Column 3 of the second row from the top, and the last column of the
    // bottom row.
    static_cast<uint8_t*>(base)[1 * stride + 3] = 2;
    static_cast<uint8_t*>(base)[4 * stride + 9] = 4;
    const OffscreenView after = offscreenPorts().at(0);
    EXPECT_EQ(picture(after), (std::vector<std::string>{"0000000000", "0002000000", "0000000000",
                                                        "0000000000", "0000000004"}));

    // A window port has no pixels to give.
    setPort(before);
    colorData(&base, &stride);
    EXPECT_EQ(base, nullptr);
    EXPECT_EQ(stride, 0);
    disposePort(&block);
    disposeImage(block.image);
}

// Lines draw both end points in the port's foreground colour (black at
// first), rectangles are erased to white and framed just inside, all in
// the port's coordinates (its rectangle's), and the pixels take the
// palette's indexes of the colours.
TEST_F(DrawingPortsTest, LinesAndRectanglesLandOnThePalettesIndexes) {
    OSPortWin block{};
    ASSERT_EQ(newPort(&block, kRect, 0, 0, 8, palette), 0);
    setPort(block.port);
    const int16_t all[4] = {20, 30, 25, 40};
    erase(all);
    moveTo(30, 20);
    lineTo(30, 20);  // one point, in black
    const uint16_t red[3] = {65535, 0, 0};
    foreColour(red);
    moveTo(31, 21);
    lineTo(35, 21);
    line(0, 2);
    line(-2, 0);
    EXPECT_EQ(picture(offscreenPorts().at(0)),
              (std::vector<std::string>{"1000000000", "0222220000", "0000020000", "0002220000",
                                        "0000000000"}));

    erase(all);
    const uint16_t blue[3] = {0, 0, 65535};
    foreColour(blue);
    const int16_t framed[4] = {21, 31, 24, 36};  // top, left, bottom, right
    frame(framed);
    const int16_t cleared[4] = {22, 38, 24, 40};
    const uint16_t green[3] = {0, 65535, 0};
    foreColour(green);
    frame(all);
    erase(cleared);
    EXPECT_EQ(picture(offscreenPorts().at(0)),
              (std::vector<std::string>{"3333333333", "3444440003", "3400040000", "3444440000",
                                        "3333333333"}));
    disposePort(&block);
    disposeImage(block.image);
}

// Releasing the current offscreen port makes the default port current
// again; the image goes with DisposOSImage. Requests the host cannot serve
// make nothing and leave the block empty.
TEST_F(DrawingPortsTest, DisposingAndRefusedRequests) {
    void* defaultPort = nullptr;
    getPort(&defaultPort);
    OSPortWin block{};
    ASSERT_EQ(newPort(&block, kRect, 0, 0, 8, nullptr), 0);
    // Without a palette the colours are a grey ramp.
    const OffscreenView view = offscreenPorts().at(0);
    ASSERT_EQ(view.colours.size(), 256u);
    EXPECT_EQ(view.colours[200], (std::array<uint8_t, 3>{200, 200, 200}));

    setPort(block.port);
    void* image = block.image;
    disposePort(&block);
    EXPECT_EQ(block.port, nullptr);
    EXPECT_EQ(block.dc, nullptr);
    void* current = nullptr;
    getPort(&current);
    EXPECT_EQ(current, defaultPort);
    EXPECT_TRUE(offscreenPorts().empty());
    EXPECT_EQ(GetObjectType(image), static_cast<DWORD>(OBJ_BITMAP));
    disposeImage(image);
    EXPECT_EQ(GetObjectType(image), 0u);
    disposePort(nullptr);
    disposeImage(nullptr);

    const int16_t empty[4] = {20, 30, 20, 40};
    const struct {
        const int16_t* rect;
        int32_t depth;
        void* palette;
    } refused[] = {
        {kRect, 4, nullptr},
        {kRect, 32, nullptr},
        {empty, 8, nullptr},
        {nullptr, 8, nullptr},
        {kRect, 8, GetStockObject(WHITE_BRUSH)},
    };
    for (const auto& r : refused) {
        OSPortWin refusedBlock{&block, &block, &block, &block};
        EXPECT_EQ(newPort(&refusedBlock, r.rect, 0, 0, r.depth, r.palette), VORN_ERR_BAD_OFFSCREEN)
            << r.depth;
        EXPECT_EQ(refusedBlock.port, nullptr);
        EXPECT_EQ(refusedBlock.image, nullptr);
    }
    EXPECT_TRUE(offscreenPorts().empty());
}

// The rectangle routines only compute, on host rectangles (top, left,
// bottom, right); the executable exports them by their own names.
TEST_F(DrawingPortsTest, RectangleArithmetic) {
    HMODULE host = GetModuleHandleA(nullptr);
    auto inset = test::exportedRoutine<void(int16_t*, int16_t, int16_t)>(host, "InsetRect");
    auto offset = test::exportedRoutine<void(int16_t*, int16_t, int16_t)>(host, "QVOffsetRect");
    auto set = test::exportedRoutine<void(int16_t*, int16_t, int16_t, int16_t, int16_t)>(
        host, "QVSetRect");
    ASSERT_TRUE(inset && offset && set);
    using Rect = std::array<int16_t, 4>;
    const struct {
        char routine;  // i inset, o offset, s set
        int16_t a, b, c, d;
        Rect expected;
    } cases[] = {
        {'i', 2, 3, 0, 0, Rect{13, 22, 47, 78}},
        {'i', -1, -2, 0, 0, Rect{8, 19, 52, 81}},
        {'o', 5, -7, 0, 0, Rect{3, 25, 43, 85}},
        {'s', 1, 2, 3, 4, Rect{2, 1, 4, 3}},
    };
    for (const auto& c : cases) {
        Rect r{10, 20, 50, 80};
        if (c.routine == 'i') inset(r.data(), c.a, c.b);
        if (c.routine == 'o') offset(r.data(), c.a, c.b);
        if (c.routine == 's') set(r.data(), c.a, c.b, c.c, c.d);
        EXPECT_EQ(r, c.expected) << c.routine;
    }
}

// A colour table added by a test follows the host's own in the list of
// names and gives its colours by the documented formula.
TEST_F(DrawingPortsTest, AddedColourTableThroughTheCallbacks) {
    HMODULE m = static_cast<HMODULE>(probe->instance());
    auto name = test::exportedRoutine<int(int32_t, char*)>(m, "GetColorTableName");
    auto find = test::exportedRoutine<int(const char*, void**)>(m, "FindColorTable");
    auto describe = test::exportedRoutine<int(void*, char*, int32_t*)>(m, "DescribeColorTable");
    auto colours = test::exportedRoutine<int(void*, int32_t, int32_t, ZULItem, ColorTableEntry*)>(
        m, "GetColorTableColors");
    char text[256] = {};
    int32_t builtIn = 0;
    while (name(builtIn, text) == 0) ++builtIn;
    ASSERT_GT(builtIn, 0);

    ASSERT_TRUE(addColorTable("Test1024", 1024));
    EXPECT_FALSE(addColorTable("test1024", 10));
    EXPECT_FALSE(addColorTable("Rainbow", 10));
    ASSERT_EQ(name(builtIn, text), 0);
    EXPECT_STREQ(text, "Test1024");
    EXPECT_NE(name(builtIn + 1, text), 0);

    void* table = nullptr;
    ASSERT_EQ(find("TEST1024", &table), 0);
    int32_t count = 0;
    ASSERT_EQ(describe(table, text, &count), 0);
    EXPECT_EQ(count, 1024);
    std::vector<ColorTableEntry> entries(1024);
    ASSERT_EQ(colours(table, 0, 1023, 0, entries.data()), 0);
    std::vector<bool> greens(256, false);
    for (int32_t k = 0; k < 256; ++k) {
        const ColorTableEntry& e = entries[4 * k];
        EXPECT_EQ(e.red, 257 * (4 * k % 256));
        EXPECT_EQ(e.blue, 257 * (4 * k / 256));
        ASSERT_EQ(e.green % 257, 0);
        EXPECT_FALSE(greens[e.green / 257]) << k;  // every fourth colour its own green
        greens[e.green / 257] = true;
    }
    EXPECT_EQ(entries[1023].red, 257 * 255);
    EXPECT_EQ(entries[1023].green, 257 * 255);
    EXPECT_EQ(entries[1023].blue, 257 * 3);

    // The host's reset forgets the table.
    test::resetHost();
    EXPECT_NE(find("Test1024", &table), 0);
    EXPECT_NE(name(builtIn, text), 0);
}

}  // namespace
