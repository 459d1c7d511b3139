// Paths and ribbons in a plot window: their keywords and recreation lines
// through the command language, and what the window shows of them, read
// back from its frame.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace trivextest;

using rows = std::vector<std::vector<double>>;

class PathTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
        // An orthographic view of -2..2 without rotation: the scene's unit
        // cube fills the middle half of the window.
        runOk("ModifyTrivex transformationMode=2");
    }

    // A two-dimensional wave of doubles, one row per entry.
    static void makeRows(const std::string& name, const rows& values, int32_t columns) {
        const int32_t n = static_cast<int32_t>(values.size());
        vorn::data::Wave* wave = nullptr;
        ASSERT_EQ(
            vorn::data::createWave(vorn::data::current(), name, 4, {n, columns, 0, 0}, true, &wave),
            0);
        for (int32_t i = 0; i < n; ++i)
            for (int32_t j = 0; j < columns; ++j)
                vorn::writeWaveValue(4, vorn::waveData(wave->handle), i + int64_t{n} * j,
                                     values[static_cast<size_t>(i)][static_cast<size_t>(j)]);
        vorn::data::noteWaveModified(*wave);
    }

    // The lines the object writes of itself.
    std::vector<std::string> kindLines(const std::string& object) {
        const std::string prefix = "\tModifyTrivex ModifyObject=" + object + " property={";
        std::vector<std::string> out;
        for (const std::string& line : lines(macroOf(windowNamed("Plot"))))
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }

    // The window's last frame as grey levels, bottom row first, read
    // through a GL context of the test's own on the window's device
    // context. The window stays hidden, so its frame never reaches a
    // screen: what it drew is read from the back buffer, which the swap
    // copies out and leaves as it was.
    struct frame {
        int width = 0, height = 0;
        std::vector<uint8_t> grey;
        std::vector<uint8_t> rgb;
        const uint8_t* pixel(int x, int y) const {
            return &rgb[static_cast<size_t>(3 * (y * width + x))];
        }
        bool dark(int x, int y) const { return grey[static_cast<size_t>(y * width + x)] < 128; }
        // The separate dark runs down the middle column.
        int darkRunsDownTheMiddle() const {
            int runs = 0;
            for (int y = 0; y < height; ++y)
                if (dark(width / 2, y) && (y == 0 || !dark(width / 2, y - 1))) ++runs;
            return runs;
        }
        int darkPixels() const {
            int n = 0;
            for (uint8_t g : grey) n += g < 128;
            return n;
        }
    };
    frame readFrame() {
        frame f;
        std::vector<uint8_t> rgb = windowFrame(f.width, f.height);
        EXPECT_FALSE(rgb.empty()) << "no frame of the window";
        for (size_t i = 0; i < rgb.size(); i += 3)
            f.grey.push_back(static_cast<uint8_t>((rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3));
        f.rgb = std::move(rgb);
        return f;
    }
};

// Rows 0 to 4 along the top edge of the scene from left to right, rows 6
// to 9 along the bottom edge; row 5 in the middle, where a line from row 4
// to row 6 would cross the middle column.
rows zigzag(double middle) {
    rows r;
    for (int i = 0; i < 5; ++i) r.push_back({-1 + 0.5 * i, 1, 0});
    r.push_back({middle, middle, 0});
    for (int i = 0; i < 4; ++i) r.push_back({-1 + 2.0 * i / 3, -1, 0});
    return r;
}

TEST_F(PathTest, ANaNRowSplitsThePathInTwoStrips) {
    const struct {
        double middle;
        int runs;
    } cases[] = {{0, 3}, {vorn::test::kNaN, 2}};
    for (const auto& c : cases) {
        makeRows("track", zigzag(c.middle), 3);
        runOk("AppendToTrivex/D path=track,name=p");
        const frame f = readFrame();
        ASSERT_GT(f.width, 0);
        EXPECT_EQ(f.darkRunsDownTheMiddle(), c.runs) << "middle row " << c.middle;
        runOk("RemoveFromTrivex object=p");
    }
}

// A ribbon of four rows is one quadrilateral between its two edges; a NaN
// in its third row leaves strips of two vertices and one, which enclose
// nothing.
TEST_F(PathTest, RibbonFillsTheBandBetweenItsEdges) {
    const struct {
        double third;
        bool filled;
    } cases[] = {{1, true}, {vorn::test::kNaN, false}};
    for (const auto& c : cases) {
        makeRows("band", {{-1, -0.5, 0}, {-1, 0.5, 0}, {c.third, -0.5, 0}, {1, 0.5, 0}}, 3);
        runOk("AppendToTrivex/D ribbon=band,name=r");
        runOk("ModifyTrivex ModifyObject=r property={pathColor,0,0,0,1}");
        RedrawWindow(windowNamed("Plot"), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const frame f = readFrame();
        ASSERT_GT(f.width, 0);
        if (c.filled) {
            // The band's y range fills the scene's -1..1: the middle half
            // of the window's height, in one run.
            EXPECT_EQ(f.darkRunsDownTheMiddle(), 1);
            int rowsDrawn = 0;
            for (int y = 0; y < f.height; ++y) rowsDrawn += f.dark(f.width / 2, y);
            EXPECT_NEAR(rowsDrawn, f.height / 2, 2);
        } else {
            EXPECT_EQ(f.darkPixels(), 0);
        }
        runOk("RemoveFromTrivex object=r");
    }
}

// Ten vertices across the middle of the window take the rows of a
// three-row colour wave in turn (red, green, blue), on a line five pixels
// wide.
TEST_F(PathTest, ColourWaveRowsRepeatAlongTheLine) {
    rows across;
    for (int i = 0; i < 10; ++i) across.push_back({-1 + 2.0 * i / 9, 0, 0});
    makeRows("across", across, 3);
    runOk("AppendToTrivex/D path=across,name=p");
    makeRows("rgba", {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, 4);
    runOk("ModifyTrivex ModifyObject=p property={pathColorWave,rgba}");
    runOk("ModifyTrivex ModifyObject=p property={pathColorType,2}");
    runOk("ModifyTrivex ModifyObject=p property={lineWidthType,1}");
    runOk("ModifyTrivex ModifyObject=p property={lineWidth,5}");
    RedrawWindow(windowNamed("Plot"), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const frame f = readFrame();
    ASSERT_GT(f.width, 0);
    const int middle = f.height / 2;
    for (int i = 0; i < 10; ++i) {
        // The scene's -2..2 spans the window.
        // The end vertices are read a pixel inside the line.
        const int x = static_cast<int>((across[static_cast<size_t>(i)][0] + 2) / 4 * f.width) +
                      (i == 0   ? 1
                       : i == 9 ? -1
                                : 0);
        const uint8_t* c = f.pixel(x, middle);
        const int strongest = c[0] >= c[1] && c[0] >= c[2] ? 0 : c[1] >= c[2] ? 1 : 2;
        EXPECT_EQ(strongest, i % 3)
            << "vertex " << i << ": " << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
        EXPECT_LT(int(c[(strongest + 1) % 3]), int(c[strongest])) << "vertex " << i;
    }
    // The width: four rows about the middle are drawn, the eighth is not.
    const int x = f.width / 2;
    for (int dy = -2; dy <= 1; ++dy)
        EXPECT_LT(f.grey[size_t((middle + dy) * f.width + x)], 250) << dy;
    EXPECT_EQ(f.grey[size_t((middle + 8) * f.width + x)], 255);
}

TEST_F(PathTest, NewObjectsWriteTheirDefaults) {
    makeRows("track", zigzag(0), 3);
    runOk("AppendToTrivex path=track,name=p");
    runOk("AppendToTrivex ribbon=track,name=r");
    EXPECT_EQ(kindLines("p"), (std::vector<std::string>{" pathColorType,1}", " lineWidthType,0}",
                                                        " pathColor,0,0,0,1}"}));
    EXPECT_EQ(kindLines("r"), (std::vector<std::string>{" pathColorType,1}", " lineWidthType,0}",
                                                        " pathColor,0.5,0.5,0.5,1}"}));
}

// Each row: one property command on a new path, its code, and a line that
// the path then writes (empty: none expected) and one it must not write.
TEST_F(PathTest, PropertyKeywords) {
    makeRows("track", zigzag(0), 3);
    makeRows("rgba", {{1, 0, 0, 1}, {0, 1, 0, 1}}, 4);
    makeRows("rgb", {{1, 0, 0}, {0, 1, 0}}, 3);
    makeRows("noRows", {}, 4);
    const struct {
        std::string property;
        int code;
        std::string written, notWritten;
    } cases[] = {
        {"pathColorType,3}", 0, " pathCTab,Rainbow}", " pathColor,0,0,0,1}"},
        {"pathColorType,-1}", 0, " pathColorType,1}", ""},
        {"lineWidth,0.30000000000000004}", 0, " lineWidth,0.30000000000000004}", ""},
        {"lineWidth,-2}", 0, "", " lineWidth,-2}"},
        {"pathColor,0.1,0.2,0.3,0.5}", 0, " pathColor,0.1,0.2,0.3,0.5}", ""},
        {"pathColorWave,rgba}", 0, "", ""},
        {"pathColorWave,rgb}", 10009, "", ""},
        {"pathColorWave,noRows}", 10009, "", ""},
        {"pathColorWave,noSuchWave}", 10009, "", ""},
        {"pathCTab,Grays}", 0, "", ""},
        {"pathCTab,NoSuchTable}", 10044, "", ""},
        {"inverseCTAB,2}", 0, " inverseCTAB,1}", ""},
        {"CTABScaling,4}", 0, " CTABScaling,4}", ""},
        {"MinRGBA,-0.5,1,0,0,0.25}", 0, " MinRGBA,-0.5,1,0,0,0.25}", ""},
        {"MaxRGBA,2,0,0,1,1}", 0, " CTABScaling,64}", ""},
        {"CTABAlpha,0.5}", 0, " CTABAlpha,0.5}", ""},
        {"quaternary,3}", 0, " quaternary,1}", ""},
        {"clipped,0}", 0, " CLIPPED,0}", ""},
        {"clipped,1}", 0, "", " CLIPPED,0}"},
        {"nonsense,1}", 83, "", ""},
        // A colour not read to its end is left whole.
        {"pathColor,0.5,x}", 10032, " pathColor,0,0,0,1}", ""},
    };
    for (const auto& c : cases) {
        runOk("AppendToTrivex path=track,name=p");
        EXPECT_EQ(run("ModifyTrivex ModifyObject=p property={" + c.property), c.code) << c.property;
        const std::vector<std::string> written = kindLines("p");
        auto has = [&](const std::string& line) {
            for (const std::string& w : written)
                if (w == line) return true;
            return false;
        };
        if (!c.written.empty()) {
            EXPECT_TRUE(has(c.written)) << c.property;
        }
        if (!c.notWritten.empty()) {
            EXPECT_FALSE(has(c.notWritten)) << c.property;
        }
        runOk("RemoveFromTrivex object=p");
    }
    EXPECT_EQ(run("AppendToTrivex path=track,name=p"), 0);
    EXPECT_EQ(run("ModifyTrivex ModifyObject=p property=pathColorType,0"), 3);
}

// Every setting goes through the recreation macro and comes back as it was.
TEST_F(PathTest, ReplayedMacroRebuildsTheSameSettings) {
    auto makeWaves = [] {
        makeRows("track", zigzag(0.25), 3);
        makeRows("rgba", {{1, 0, 0, 1}, {0, 0.1, 0.2, 0.3}}, 4);
    };
    makeWaves();
    const char* const commands[] = {
        "AppendToTrivex/D path=track,name=p",
        "AppendToTrivex/D ribbon=track,name=r",
        "ModifyTrivex ModifyObject=p property={lineWidthType,1}",
        "ModifyTrivex ModifyObject=p property={lineWidth,0.30000000000000004}",
        "ModifyTrivex ModifyObject=p property={pathColorType,2}",
        "ModifyTrivex ModifyObject=p property={pathColorWave,rgba}",
        "ModifyTrivex ModifyObject=p property={inverseCTAB,1}",
        "ModifyTrivex ModifyObject=p property={CTABScaling,4}",
        "ModifyTrivex ModifyObject=p property={MinRGBA,-0.1,1,0,0,0.25}",
        "ModifyTrivex ModifyObject=p property={MaxRGBA,1e-9,0,0.1,1,1}",
        "ModifyTrivex ModifyObject=p property={CTABAlpha,0.3}",
        "ModifyTrivex ModifyObject=p property={quaternary,1}",
        "ModifyTrivex ModifyObject=p property={clipped,0}",
        "ModifyTrivex ModifyObject=r property={pathColorType,3}",
        "ModifyTrivex ModifyObject=r property={pathCTab,Grays}",
        "ModifyTrivex ModifyObject=r property={calcNormals,1}",
        "ModifyTrivex ModifyObject=r property={shininess,40}",
    };
    for (const char* c : commands) runOk(c);
    const std::vector<std::string> written = kindLines("p");
    EXPECT_EQ(written,
              (std::vector<std::string>{
                  " pathColorType,2}", " lineWidthType,1}", " lineWidth,0.30000000000000004}",
                  " pathColorWave,root:rgba}", " inverseCTAB,1}", " CTABScaling,100}",
                  " MinRGBA,-0.1,1,0,0,0.25}", " MaxRGBA,1e-09,0,0.1,1,1}", " CTABAlpha,0.3}",
                  " quaternary,1}", " CLIPPED,0}"}));
    const std::string before = windowMacro("Plot");
    const std::string path = saveWindowMacros("path-settings.vorn", {"Plot"});
    freshHost();
    makeWaves();
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(windowMacro("Plot"), before);
}

// A refused colour wave leaves the path without one, so that colour type 2
// writes no wave; an accepted one is written by its path.
TEST_F(PathTest, ColourWaveWithoutRowsIsRefused) {
    makeRows("track", zigzag(0), 3);
    makeRows("rgba", {{0, 0, 0, 1}}, 4);
    makeRows("noRows", {}, 4);
    runOk("AppendToTrivex path=track,name=p");
    runOk("ModifyTrivex ModifyObject=p property={pathColorType,2}");
    runOk("ModifyTrivex ModifyObject=p property={pathColorWave,rgba}");
    EXPECT_EQ(kindLines("p")[2], " pathColorWave,root:rgba}");
    EXPECT_EQ(run("ModifyTrivex ModifyObject=p property={pathColorWave,noRows}"), 10009);
    EXPECT_EQ(kindLines("p").size(), 2u);
}

// A colour wave that loses its rows after it was given is drawn without a
// colour to repeat: nothing, and no division by its row count.
TEST_F(PathTest, ColourWaveThatLosesItsRowsDrawsNothing) {
    makeRows("track", zigzag(0), 3);
    makeRows("rgba", {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}, 4);
    runOk("AppendToTrivex/D path=track,name=p");
    runOk("ModifyTrivex ModifyObject=p property={pathColorType,2}");
    runOk("ModifyTrivex ModifyObject=p property={pathColorWave,rgba}");
    RedrawWindow(windowNamed("Plot"), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(readFrame().darkPixels(), 0);
    makeRows("rgba", {}, 4);
    // The window's timer finds the changed colour wave and draws again.
    pump(1000);
    EXPECT_EQ(readFrame().darkPixels(), 0);
}

}  // namespace
