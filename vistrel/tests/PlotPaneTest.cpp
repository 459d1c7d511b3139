// The plot pane below the object list: what it says and draws for the
// selected wave, its keys, menu commands and animation, its double click,
// and the colours of its pictures, through the real vistrel.zul.
#include "ObjectListFixture.h"

#include "vorn/Data.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace vistreltest {
namespace {

namespace data = vorn::data;

constexpr int kPlotPane = 34;
constexpr int kShowPlot = 31;
constexpr int kReverseColours = 4;
constexpr int kFirstColourTable = 100;

// A wave of a number type and shape whose point at linear index i holds
// value(i) (real part of a complex wave).
void makeGrid(const std::string& name, int32_t type, std::array<int32_t, 4> sizes,
              const std::function<double(int64_t)>& value) {
    data::Wave* wave = nullptr;
    ASSERT_EQ(data::createWave(data::current(), name, type, sizes, true, &wave), 0) << name;
    int64_t n = 1;
    for (int32_t s : sizes)
        if (s > 0) n *= s;
    const int64_t slots = (type & 1) ? 2 : 1;
    if (type != 0)
        for (int64_t i = 0; i < n; ++i)
            vorn::writeWaveValue(type & ~1, vorn::waveData(wave->handle), i * slots, value(i));
}

class PlotPaneTest : public ObjectListTest {
protected:
    // The browser with its plot pane shown.
    void openWithPlot() {
        ASSERT_TRUE(openFromMenu());
        if (!(GetWindowLongA(pane(), GWL_STYLE) & WS_VISIBLE))
            SendMessageA(browser(), WM_COMMAND, MAKEWPARAM(kShowPlot, BN_CLICKED),
                         reinterpret_cast<LPARAM>(item(kShowPlot)));
        settle();
    }
    void settle(int n = 3) {
        for (int i = 0; i < n; ++i) idle();
    }
    // One object alone (a plain click on its row), or several added to the
    // selection.
    void show(const std::vector<std::string>& paths) {
        if (paths.size() == 1)
            press(onText(rowOf(paths[0].substr(paths[0].rfind(':') + 1))));
        else
            select(paths);
        settle();
    }
    static HWND pane() { return item(kPlotPane); }
    // What the pane says after it painted: its message, or a volume's labels.
    static std::string says() {
        SendMessageA(pane(), WM_PAINT, 0, 0);
        char text[128] = "";
        GetWindowTextA(pane(), text, sizeof text);
        return text;
    }
    static void command(int id) { SendMessageA(pane(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    static void key(int virtualKey) { SendMessageA(pane(), WM_KEYDOWN, virtualKey, 0); }
    // The commands a double click on the pane sent.
    static std::vector<std::string> doubleClick() {
        vorn::clearCommandLog();
        SendMessageA(pane(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
        return sent();
    }
};

TEST_F(PlotPaneTest, DoubleClickSendsTheDisplayCommands) {
    struct Case {
        std::string name;
        int32_t type;
        std::array<int32_t, 4> sizes;
        int upKeys;
        std::string settings;  // ModifyBrowser keywords
        std::vector<std::string> expected;
    };
    const std::string plain = "SLASHK=0, PALETTE=Rainbow";
    const Case cases[] = {
        {"w1", 4, {10, 0, 0, 0}, 0, plain, {"Display/K=0 w1"}},
        {"w2", 4, {10, 0, 0, 0}, 0, "SLASHK=2", {"Display/K=2 w2"}},
        {"m1",
         2,
         {6, 5, 0, 0},
         0,
         plain,
         {"NewImage/K=0 m1", "ModifyImage m1 ctab={*,*,Rainbow,0}"}},
        {"m2",
         2,
         {6, 5, 0, 0},
         0,
         "SLASHK=1, PALETTE=Grays",
         {"NewImage/K=1 m2", "ModifyImage m2 ctab={*,*,Grays,0}"}},
        {"v1", 4, {6, 5, 4, 0}, 2, plain, {"NewImage v1;ModifyImage v1 plane=2"}},
        {"t1", 0, {4, 0, 0, 0}, 0, plain, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHost();
        makeGrid(c.name, c.type, c.sizes, [](int64_t i) { return static_cast<double>(i); });
        runOk("NewDataFolder root:elsewhere");
        openWithPlot();
        ASSERT_EQ(modify(c.settings), 0);
        show({"root:" + c.name});
        runOk("SetDataFolder root:elsewhere");
        const data::Folder* elsewhere = &data::current();
        for (int i = 0; i < c.upKeys; ++i) key(VK_UP);
        EXPECT_EQ(doubleClick(), c.expected);
        EXPECT_EQ(&data::current(), elsewhere);
    }
}

TEST_F(PlotPaneTest, SaysWhyItShowsNoPlot) {
    struct Case {
        std::string name;
        std::function<void()> make;
        std::vector<std::string> selection;
        std::string expected;
    };
    const auto ramp = [](int64_t i) { return static_cast<double>(i); };
    const Case cases[] = {
        {"two waves",
         [&] {
             makeGrid("a", 4, {5, 0, 0, 0}, ramp);
             makeGrid("b", 4, {5, 0, 0, 0}, ramp);
         },
         {"root:a", "root:b"},
         "Select a wave icon to see a plot"},
        {"a variable",
         [] { runOk("Variable/G v = 3"); },
         {"root:v"},
         "Select a wave icon to see a plot"},
        {"a complex image",
         [&] {
             makeGrid("c", 5, {4, 4, 0, 0}, ramp);
         },
         {"root:c"},
         "Complex 2D waves are not shown"},
        {"a text wave",
         [&] {
             makeGrid("t", 0, {4, 0, 0, 0}, ramp);
         },
         {"root:t"},
         "Can't display this wave5"},
        {"one point",
         [&] {
             makeGrid("p", 4, {1, 0, 0, 0}, ramp);
         },
         {"root:p"},
         "Plotting requires at least two points"},
        {"a line plot",
         [&] {
             makeGrid("w", 4, {50, 0, 0, 0}, ramp);
         },
         {"root:w"},
         ""},
        {"an image",
         [&] {
             makeGrid("m", 4, {20, 30, 0, 0}, ramp);
         },
         {"root:m"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHost();
        c.make();
        openWithPlot();
        show(c.selection);
        EXPECT_EQ(says(), c.expected);
    }
}

TEST_F(PlotPaneTest, KeysAndColourTablesMoveThroughLayers) {
    struct Case {
        std::string name;
        std::array<int32_t, 4> sizes;
        std::vector<int> keys;
        std::string expected;
    };
    const Case cases[] = {
        {"up twice", {5, 5, 4, 0}, {VK_UP, VK_UP}, "Layer: 2"},
        {"down wraps", {5, 5, 4, 0}, {VK_DOWN}, "Layer: 3"},
        {"up wraps", {5, 5, 4, 0}, {VK_END, VK_UP}, "Layer: 0"},
        {"home", {5, 5, 4, 0}, {VK_UP, VK_UP, VK_HOME}, "Layer: 0"},
        {"end of a 4-D wave", {5, 5, 4, 3}, {VK_END}, "Layer: 3 Chunk: 2"},
        {"chunks", {5, 5, 4, 3}, {VK_UP, VK_PRIOR, VK_PRIOR, VK_PRIOR}, "Layer: 1 Chunk: 0"},
        {"a colour table resets",
         {5, 5, 4, 3},
         {VK_UP, VK_PRIOR, kFirstColourTable + 1},
         "Layer: 0 Chunk: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHost();
        makeGrid("v", 4, c.sizes, [](int64_t i) { return static_cast<double>(i % 7); });
        openWithPlot();
        show({"root:v"});
        for (int k : c.keys) k >= kFirstColourTable ? command(k) : key(k);
        settle();
        EXPECT_EQ(says(), c.expected);
    }
}

TEST_F(PlotPaneTest, AnimationPassesThroughTheLayers) {
    freshHost();
    makeGrid("v", 4, {6, 6, 6, 0}, [](int64_t i) { return static_cast<double>(i % 11); });
    makeGrid("h", 4, {4, 4, 3, 2}, [](int64_t i) { return static_cast<double>(i % 5); });
    openWithPlot();
    ASSERT_EQ(modify("ANIMATION=1"), 0);
    vorn::setClock(1000);

    // A volume turns once through all six layers in about 60 ticks.
    show({"root:v"});
    std::vector<int> layerAt;  // the tick at which each new layer showed
    std::string last = says();
    ASSERT_EQ(last, "Layer: 0");
    int tick = 0;
    for (; tick < 200 && layerAt.size() < 6; ++tick) {
        vorn::advanceClock(1);
        idle();
        const std::string now = says();
        if (now != last) {
            EXPECT_EQ(now, "Layer: " + std::to_string((layerAt.size() + 1) % 6)) << tick;
            layerAt.push_back(tick);
            last = now;
        }
    }
    ASSERT_EQ(layerAt.size(), 6u);
    EXPECT_GE(layerAt.back(), 60);
    EXPECT_LE(layerAt.back(), 80);

    // A 4-D wave steps a layer per computed frame, then the chunk.
    show({"root:h"});
    std::vector<std::string> seen{says()};
    for (int i = 0; i < 40 && seen.size() < 7; ++i) {
        vorn::advanceClock(1);
        idle();
        if (says() != seen.back()) seen.push_back(says());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Layer: 0 Chunk: 0", "Layer: 1 Chunk: 0",
                                              "Layer: 2 Chunk: 0", "Layer: 0 Chunk: 1",
                                              "Layer: 1 Chunk: 1", "Layer: 2 Chunk: 1",
                                              "Layer: 0 Chunk: 0"}));
}

TEST_F(PlotPaneTest, AWaveThatIsGoneIsNoLongerDrawn) {
    freshHost();
    const auto ramp = [](int64_t i) { return static_cast<double>(i); };
    makeGrid("w", 4, {50, 0, 0, 0}, ramp);
    makeGrid("v", 4, {50, 0, 0, 0}, ramp);
    openWithPlot();
    const std::string nothing = "Select a wave icon to see a plot";
    // Killed: the rebuilt list selects nothing, and the pane follows.
    show({"root:v"});
    ASSERT_EQ(says(), "");
    runOk("KillWaves v");
    settle();
    EXPECT_EQ(says(), nothing);
    // A new experiment clears the pane at once, before any idle time.
    show({"root:w"});
    ASSERT_EQ(says(), "");
    runOk("KillWaves w");
    module->sendMessage(4);
    EXPECT_EQ(says(), nothing);
}

TEST_F(PlotPaneTest, AnImageCoversTheWholeLinePlotBeforeIt) {
    freshHost();
    // A red line whose largest values reach the plot's top row, then a
    // constant image (one colour of the middle of the table, far from
    // red): no red of the line may stay.
    makeGrid("line", 4, {200, 0, 0, 0}, [](int64_t i) { return static_cast<double>(i % 2); });
    makeGrid("image", 4, {20, 30, 0, 0}, [](int64_t) { return 3.0; });
    ShownFrame visible;
    // Large enough that the whole pane is on the screen.
    MoveWindow(ShownFrame::frame(), 0, 0, 1200, 1000, TRUE);
    openWithPlot();
    const auto redInPane = [] {
        RECT client{};
        GetClientRect(pane(), &client);
        return redPixels(pane(), client);
    };
    show({"root:line"});
    says();
    ASSERT_GT(redInPane(), 0) << "the line is drawn in red";
    show({"root:image"});
    says();
    EXPECT_EQ(redInPane(), 0);
}

// The pane's newest offscreen picture (the one its preview is drawn in).
vorn::OffscreenView newestPicture() {
    const std::vector<vorn::OffscreenView> ports = vorn::offscreenPorts();
    EXPECT_FALSE(ports.empty());
    return ports.empty() ? vorn::OffscreenView{} : ports.back();
}

TEST_F(PlotPaneTest, ImagesAreColourIndexes) {
    freshHost();
    makeGrid("flat", 4, {20, 30, 0, 0}, [](int64_t) { return 3.0; });
    // The smallest value, 0.7, lies above its nearest 32-bit float.
    makeGrid("rows", 4, {20, 30, 0, 0},
             [](int64_t i) { return 0.7 + static_cast<double>(i % 20); });
    openWithPlot();

    // A constant image is index 55 everywhere, the row padding included.
    show({"root:flat"});
    vorn::OffscreenView picture = newestPicture();
    ASSERT_GT(picture.width, 0);
    ASSERT_NE(picture.width, picture.rowBytes) << "a width with row padding";
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), uint8_t{55}),
              static_cast<std::ptrdiff_t>(picture.pixels.size()));

    // Values rising along the rows span the colours from the left edge of
    // the bottom row to its right edge; reversed, the other way round.
    show({"root:rows"});
    for (const auto& [reversed, low, high] :
         {std::tuple{false, 1, 100}, std::tuple{true, 100, 1}}) {
        SCOPED_TRACE(reversed);
        if (reversed) command(kReverseColours);
        picture = newestPicture();
        const int32_t bottom = picture.height - 1;
        EXPECT_EQ(picture.at(0, bottom), low);
        EXPECT_EQ(picture.at(picture.width - 1, bottom), high);
    }
}

TEST_F(PlotPaneTest, TheAspectRatioMakesAWideImageAStrip) {
    freshHost();
    makeGrid("wide", 4, {100, 10, 0, 0}, [](int64_t i) { return static_cast<double>(i); });
    openWithPlot();
    show({"root:wide"});
    const vorn::OffscreenView free = newestPicture();
    ASSERT_EQ(modify("ASPECTRATIO=1"), 0);
    settle();
    const vorn::OffscreenView kept = newestPicture();
    // As wide as before (up to the halving of odd sizes), a tenth as high.
    EXPECT_NEAR(kept.width, free.width, 1);
    EXPECT_NEAR(static_cast<double>(kept.width) / kept.height, 10.0, 1.0);
    EXPECT_GT(free.height, 2 * kept.height);
}

TEST_F(PlotPaneTest, ALinePlotKeepsItsEndsInsideThePicture) {
    freshHost();
    makeWave("w", {0, 0, 1});
    openWithPlot();
    show({"root:w"});
    const vorn::OffscreenView picture = newestPicture();
    const auto red = [&](int32_t x, int32_t y) {
        return picture.colours[picture.at(x, y)] == std::array<uint8_t, 3>{255, 0, 0};
    };
    // The smallest values lie on the bottom row, the last point on the
    // right column.
    int32_t bottomRow = 0, rightColumn = 0;
    for (int32_t x = 0; x < picture.width; ++x) bottomRow += red(x, picture.height - 1);
    for (int32_t y = 0; y < picture.height; ++y) rightColumn += red(picture.width - 1, y);
    EXPECT_GE(bottomRow, picture.width / 3);
    EXPECT_GT(rightColumn, 0);
}

TEST_F(PlotPaneTest, AShortWaveInEnvelopeModeShowsEveryPoint) {
    // Fewer than 1025 points but more than the pane's columns: one spike
    // between the points of the first pass must reach the final picture.
    freshHost();
    makeGrid("spike", 4, {1000, 0, 0, 0}, [](int64_t i) { return i == 1 ? 100.0 : 0.0; });
    openWithPlot();
    show({"root:spike"});
    settle(20);
    const vorn::OffscreenView picture = newestPicture();
    ASSERT_LT(picture.width, 1000);
    int32_t topRow = 0;
    for (int32_t x = 0; x < picture.width; ++x)
        topRow += picture.colours[picture.at(x, 0)] == std::array<uint8_t, 3>{255, 0, 0};
    EXPECT_GT(topRow, 0);
}

TEST_F(PlotPaneTest, ThePaneFollowsTheInfoPane) {
    openWithPlot();
    const RECT alone = clientRectOf(pane());
    for (int shown : {1, 0}) {
        SCOPED_TRACE(shown);
        SendMessageA(browser(), WM_COMMAND, MAKEWPARAM(30, BN_CLICKED),
                     reinterpret_cast<LPARAM>(item(30)));
        settle();
        const RECT plot = clientRectOf(pane());
        EXPECT_EQ(plot.top, shown ? clientRectOf(item(32)).bottom + 5 : alone.top);
        EXPECT_EQ(plot.bottom - plot.top, alone.bottom - alone.top);
        RECT client{};
        GetClientRect(browser(), &client);
        EXPECT_EQ(client.bottom, plot.bottom + 20);
    }
}

TEST_F(PlotPaneTest, AChangedWaveIsComputedAgain) {
    freshHost();
    makeGrid("p", 4, {1, 0, 0, 0}, [](int64_t) { return 1.0; });
    openWithPlot();
    show({"root:p"});
    EXPECT_EQ(says(), "Plotting requires at least two points");
    runOk("Make/O/D/N=50 p = sin(x / 5)");
    settle();
    EXPECT_EQ(says(), "");
}

TEST_F(PlotPaneTest, PalettesComeFromTheHostsColourTables) {
    using rgb = std::array<uint8_t, 3>;
    ASSERT_TRUE(vorn::addColorTable("Test252", 252));
    ASSERT_TRUE(vorn::addColorTable("Test1024", 1024));
    makeGrid("m", 4, {20, 30, 0, 0}, [](int64_t i) { return static_cast<double>(i); });
    openWithPlot();
    show({"root:m"});

    // Rainbow, 100 colours: white, the colours, one free entry, black, red,
    // green and blue, then greys rising by 436 / 256 per entry.
    std::vector<rgb> colours = newestPicture().colours;
    ASSERT_EQ(colours.size(), 256u);
    EXPECT_EQ(colours[0], (rgb{255, 255, 255}));
    EXPECT_EQ(colours[1], (rgb{255, 0, 0}));
    EXPECT_EQ(colours[100], (rgb{255, 0, 255}));
    const rgb fixed[] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(colours[102 + i], fixed[i]) << 102 + i;
    for (int k = 1; k <= 150; ++k) {
        const auto grey = static_cast<uint8_t>(k * 436 / 256);
        EXPECT_EQ(colours[105 + k], (rgb{grey, grey, grey})) << 105 + k;
    }

    // 252 colours: white and the colours, nothing fixed after them.
    ASSERT_EQ(modify("PALETTE=Test252"), 0);
    colours = newestPicture().colours;
    EXPECT_EQ(colours[0], (rgb{255, 255, 255}));
    for (int i = 0; i < 252; ++i)
        EXPECT_EQ(colours[1 + i], (rgb{static_cast<uint8_t>(i), static_cast<uint8_t>(i / 4), 0}))
            << i;
    EXPECT_EQ(colours[254], (rgb{0, 0, 0}));

    // 1024 colours: every fourth one, and no white.
    ASSERT_EQ(modify("PALETTE=Test1024"), 0);
    colours = newestPicture().colours;
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(colours[i], (rgb{static_cast<uint8_t>(4 * i), static_cast<uint8_t>(i),
                                   static_cast<uint8_t>(4 * i / 256)}))
            << i;

    vorn::clearHistory();
    ASSERT_EQ(modify("PALETTE=NoSuchTable"), 0);
    EXPECT_NE(vorn::history().find("Vistrel: Bad palette"), std::string::npos) << vorn::history();
}

TEST_F(PlotPaneTest, StoredSettingsReachThePaneAndComeBack) {
    constexpr size_t kAnimate = 220, kReverse = 352, kKeepAspect = 2240;
    // Animation on, colours in order, aspect kept: the menu turns the
    // animation off and reverses the colours.
    restartWith(recordWith({{kAnimate, 1}, {kReverse, 0}, {kKeepAspect, 1}}));
    openWithPlot();
    command(2);
    command(kReverseColours);
    module->sendMessage(MSG_CLOSE, {reinterpret_cast<ZULItem>(browser())});
    Record saved = stored();
    EXPECT_EQ(saved.word(kAnimate), 0);
    EXPECT_EQ(saved.word(kReverse), 1);
    EXPECT_EQ(saved.word(kKeepAspect), 1);

    restartWith(saved);
    openWithPlot();
    ASSERT_EQ(modify("ASPECTRATIO=0"), 0);
    module->sendMessage(MSG_CLOSE, {reinterpret_cast<ZULItem>(browser())});
    saved = stored();
    EXPECT_EQ(saved.word(kAnimate), 0);
    EXPECT_EQ(saved.word(kReverse), 1);
    EXPECT_EQ(saved.word(kKeepAspect), 0);
}

}  // namespace
}  // namespace vistreltest
