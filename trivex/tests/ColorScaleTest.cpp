// The colour scale and the colour-wave builders as Vorn users drive them:
// AppendToTrivex colorScale, its properties through ModifyTrivex, its
// recreation lines in the window's macro, and ModifyTrivex makeColorWave
// and makeTripletColorWave.
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class ColorScaleTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
        window = windowNamed("Plot");
        ASSERT_TRUE(window);
    }

    // The macro's lines of the object, in order.
    std::string linesOf(const std::string& object) {
        std::string out;
        for (const std::string& line : lines(macroOf(window)))
            if (line.find("colorScale=" + object) != std::string::npos ||
                line.find("odifyObject=" + object + " ") != std::string::npos ||
                line.find("odifyObject=" + object + ",") != std::string::npos)
                out += line + "\n";
        return out;
    }

    int property(const std::string& object, const std::string& setting) {
        return run("ModifyTrivex ModifyObject=" + object + " property={" + setting + "}");
    }

    HWND window = nullptr;
};

TEST_F(ColorScaleTest, DefaultStripAndItsLines) {
    runOk("AppendToTrivex/D colorScale=cs");
    const std::string p = "\tModifyTrivex ModifyObject=cs property={";
    EXPECT_EQ(linesOf("cs"), "\tAppendToTrivex colorScale=cs\n" + p + " Mode,1}\n" + p +
                                 " width,0.1}\n" + p + " colorTable,Rainbow}\n" + p +
                                 " position,0,0,-1,0,0,1}\n" + p + " tickMarks,0,1,5}\n" + p +
                                 " tickLength,0.02}\n" + p + " extrude,0.01}\n" + p +
                                 " axisRGB,0,0,0}\n" + p + " CLIPPED,1}\n");
}

// A value outside its range is 823 and changes nothing.
TEST_F(ColorScaleTest, ValuesOutOfRangeChangeNothing) {
    runOk("AppendToTrivex colorScale=cs");
    const std::string before = linesOf("cs");
    for (const char* setting : {"MODE,5", "ALPHA,1.5", "AXISRGB,0,0,2", "DRAWAXIS,2", "WIDTH,-1",
                                "OFFSET,1,0/0,2", "TICKMARKS,0,0/0,4"}) {
        EXPECT_EQ(property("cs", setting), 823) << setting;
        EXPECT_EQ(linesOf("cs"), before) << setting;
    }
    EXPECT_EQ(property("cs", "MODE,3"), 0);
    EXPECT_NE(linesOf("cs").find("Mode,3}"), std::string::npos);
}

// Settings written back read as the same settings: the macro of a
// rebuilt colour scale equals the one it came from.
TEST_F(ColorScaleTest, LinesRebuildTheColourScale) {
    runOk("AppendToTrivex colorScale=cs");
    for (const char* setting :
         {"ALPHA,0.25", "MINRGBA,0.1,0.2,0.3,0.4,0.5", "MAXRGBA,7,1,0,0.5,1", "CTABALPHA,0.3",
          "DEPTH,0.05", "OFFSET,1,2,3", "TICKMARKS,-2,0.5,8", "INVERSECTAB,1", "DRAWFRAME,0"})
        EXPECT_EQ(property("cs", setting), 0) << setting;
    const std::string written = linesOf("cs");
    EXPECT_NE(written.find("MinRGBA,0.1,0.2,0.3,0.4,0.5}"), std::string::npos) << written;
    EXPECT_NE(written.find("CTABAlpha,0.3}"), std::string::npos) << written;
    runOk("RemoveFromTrivex object=cs");
    ASSERT_EQ(linesOf("cs"), "");
    size_t start = 0;
    for (size_t end; (end = written.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string command = written.substr(start + 1, end - start - 1);
        EXPECT_EQ(run(command), 0) << command;
    }
    EXPECT_EQ(linesOf("cs"), written);
}

// Before each draw the colour scale takes its range by its mode: mode 3 the
// scene's z range (-1..1 without data), mode 2 the object it depends on.
// The macro writes the tick marks the user set, which those modes draw
// without.
TEST_F(ColorScaleTest, ModesTakeTheirRangeAtTheDraw) {
    runOk("AppendToTrivex/D colorScale=cs");
    EXPECT_EQ(property("cs", "MODE,3"), 0);
    EXPECT_NE(linesOf("cs").find("tickMarks,0,1,5}"), std::string::npos) << linesOf("cs");
    // A name that no object has yet is taken (the lines that rebuild a
    // scene may name the object before they make it); the draw says, once,
    // that the object is missing.
    const size_t mark = vorn::history().size();
    EXPECT_EQ(property("cs", "DEPENDSON,nowhere"), 0);
    EXPECT_NE(linesOf("cs").find("dependsOn,nowhere}"), std::string::npos) << linesOf("cs");
    const std::string missing =
        "colorScale cs: no object named \"nowhere\" to take its colors "
        "from; drawn with its color table.\r";
    runOk("ModifyTrivex test=2");
    const size_t said = vorn::history().find(missing, mark);
    EXPECT_NE(said, std::string::npos) << vorn::history().substr(mark);
    EXPECT_EQ(vorn::history().find(missing, said + 1), std::string::npos);
    const std::string bug = "BUG: bad colorScale dependence specification.\r";
    EXPECT_EQ(vorn::history().find(bug, mark), std::string::npos);
    runOk("AppendToTrivex sphere={0.5,5,5},name=ball");
    const size_t later = vorn::history().size();
    EXPECT_EQ(property("cs", "DEPENDSON,ball"), 0);
    runOk("ModifyTrivex test=1");
    EXPECT_EQ(vorn::history().find(bug, later), std::string::npos);
    EXPECT_EQ(vorn::history().find("no object named", later), std::string::npos);
    const std::string written = linesOf("cs");
    EXPECT_NE(written.find("Mode,2}"), std::string::npos) << written;
    EXPECT_NE(written.find("dependsOn,ball}"), std::string::npos) << written;
    EXPECT_EQ(written.find("colorTable,"), std::string::npos) << written;
}

TEST_F(ColorScaleTest, ColourWaveNeedsThreeOrFourColumns) {
    runOk("AppendToTrivex colorScale=cs");
    runOk("Make/N=(6,5) five");
    runOk("Make/N=6 flat");
    runOk("Make/N=(6,3) three");
    const std::string before = linesOf("cs");
    EXPECT_EQ(property("cs", "COLORWAVE,five"), 10009);
    EXPECT_EQ(property("cs", "COLORWAVE,flat"), 10009);
    EXPECT_EQ(property("cs", "COLORWAVE,noSuchWave"), 2);
    EXPECT_EQ(linesOf("cs"), before);
    EXPECT_EQ(property("cs", "COLORWAVE,three"), 0);
    const std::string after = linesOf("cs");
    EXPECT_NE(after.find("Mode,4}"), std::string::npos) << after;
    EXPECT_NE(after.find("colorWave,"), std::string::npos) << after;
    EXPECT_NE(after.find("three}"), std::string::npos) << after;
}

// The colours of Rainbow by index, from the builder itself: a ramp of as
// many values as the table has colours maps value i onto colour i + 1.
class ColorWaveTest : public ColorScaleTest {
protected:
    std::vector<std::array<double, 4>> rampColours(int32_t n, int inverse = 0) {
        runOk("Make/O/N=" + std::to_string(n) + " ramp = p");
        runOk("ModifyTrivex makeColorWave={ramp,Rainbow" + std::string(inverse ? ",1}" : "}"));
        const Grid g = waveGrid(findWave("ramp_C"));
        EXPECT_EQ(g.sizes[0], n);
        EXPECT_EQ(g.sizes[1], 4);
        std::vector<std::array<double, 4>> out(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            for (int q = 0; q < 4; ++q) out[i][q] = g.values[i + static_cast<size_t>(n) * q];
        return out;
    }
    static constexpr int32_t kRainbowColours = 100;
};

TEST_F(ColorWaveTest, TwoDimensionalWaveWithALongName) {
    const auto ramp = rampColours(kRainbowColours);
    // Neighbouring colours differ: the ramp tells the table's colours apart.
    EXPECT_NE(ramp[0], ramp[kRainbowColours - 1]);
    const std::string name = "abcdefghijklmnopqrstuvwxyzABC";
    ASSERT_EQ(name.size(), 29u);
    runOk("Make/N=(10,20) " + name + " = mod(p + 10 * q, 100)");
    runOk("ModifyTrivex makeColorWave={" + name + ",Rainbow}");
    const auto* out = findWave(name.substr(0, 28) + "_C");
    ASSERT_TRUE(out);
    EXPECT_EQ(waveType(name.substr(0, 28) + "_C"), 2);
    const Grid g = waveGrid(out);
    EXPECT_EQ(g.sizes[0], 10);
    EXPECT_EQ(g.sizes[1], 20);
    EXPECT_EQ(g.sizes[2], 4);
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 10; ++r) {
            const int value = (r + 10 * c) % 100;
            for (int q = 0; q < 4; ++q)
                ASSERT_FLOAT_EQ(g.values[r + 10 * c + 200 * q], ramp[value][q])
                    << "row " << r << " column " << c << " component " << q;
        }
    // The inverse table runs the other way.
    const auto reversed = rampColours(kRainbowColours, 1);
    EXPECT_EQ(reversed[0], ramp[kRainbowColours - 1]);
}

TEST_F(ColorWaveTest, EqualDataOneColourAndNaNClear) {
    const auto ramp = rampColours(kRainbowColours);
    runOk("Make/N=(3,2) level = 7");
    runOk("level[1][1] = NaN");
    runOk("ModifyTrivex makeColorWave={level,Rainbow}");
    const Grid g = waveGrid(findWave("level_C"));
    ASSERT_EQ(g.values.size(), 24u);
    for (int e = 0; e < 6; ++e) {
        const bool blank = e == 4;
        for (int q = 0; q < 4; ++q) {
            const double want = blank ? (q < 3 ? 1 : 0) : ramp[0][q];
            EXPECT_FLOAT_EQ(g.values[e + 6 * q], want) << "element " << e << " component " << q;
        }
    }
}

TEST_F(ColorWaveTest, TripletWaveTakesItsThirdColumn) {
    const auto ramp = rampColours(kRainbowColours);
    runOk("Make/N=(100,3) xyz = (q == 2) * (99 - p)");
    runOk("ModifyTrivex makeTripletColorWave={xyz,Rainbow}");
    const Grid g = waveGrid(findWave("xyz_C"));
    EXPECT_EQ(g.sizes[0], 100);
    EXPECT_EQ(g.sizes[1], 4);
    EXPECT_EQ(g.sizes[2], 0);
    for (int r = 0; r < 100; r += 33)
        for (int q = 0; q < 4; ++q) EXPECT_FLOAT_EQ(g.values[r + 100 * q], ramp[99 - r][q]) << r;
}

TEST_F(ColorWaveTest, BuildersRefuseUnfitSources) {
    runOk("Make/N=(5,4) four");
    runOk("Make/N=(2,2,2) cube");
    runOk("Make/T/N=3 words");
    runOk("Make/C/N=3 complexes");
    runOk("Make/N=3 fine");
    const struct {
        const char* command;
        int code;
    } cases[] = {
        {"makeTripletColorWave={four,Rainbow}", 10024},
        {"makeColorWave={cube,Rainbow}", 10024},
        {"makeColorWave={words,Rainbow}", 10058},
        {"makeTripletColorWave={complexes,Rainbow}", 10058},
        {"makeColorWave={fine,NoSuchTable}", 10044},
        {"makeColorWave={noSuchWave,Rainbow}", 2},
        {"makeColorWave=fine,Rainbow", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(std::string("ModifyTrivex ") + c.command), c.code) << c.command;
    EXPECT_FALSE(findWave("four_C"));
    EXPECT_FALSE(findWave("words_C"));
}

}  // namespace
