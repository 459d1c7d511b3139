// The surface as Vorn users make it: AppendToTrivex surface=, its
// properties through ModifyTrivex, its lines in the window's recreation
// macro, and a fill that stops on a colour wave of the wrong shape.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class SurfaceTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
        runOk("Make/O/N=(5,4) m = p * q");
    }

    // The surface's own lines of the recreation macro, after the prefix
    // that names it.
    std::vector<std::string> ownLines(const std::string& name) {
        const std::string prefix = "\tModifyTrivex ModifyObject=" + name + " property={";
        std::vector<std::string> out;
        for (const std::string& line : lines(macroOf(windowNamed("Plot"))))
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
};

TEST_F(SurfaceTest, AppendingNeedsAMatrixOrAVolume) {
    runOk("Make/O/N=10 line1");
    runOk("Make/O/N=(2,3,4,5) chunks");
    EXPECT_EQ(run("AppendToTrivex surface=line1"), 10040);
    EXPECT_EQ(run("AppendToTrivex surface=chunks"), 10040);
    runOk("AppendToTrivex surface=m,name=s");
    runOk("GetTrivex objectNameList");
    EXPECT_EQ(strVar("S_ObjectNames"), "s;");
}

// Each property on a new surface: the command's code and the surface's
// lines afterwards.
TEST_F(SurfaceTest, PropertiesAndTheirLines) {
    const std::vector<std::string> defaults = {" srcMode,0}", " surfaceCTab,Rainbow}"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = defaults;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    runOk("Make/O/N=10 flat");
    const struct {
        const char* property;
        int code;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 0, defaults},
        // Values below their bounds change nothing.
        {"{lineWidth,-1}", 0, defaults},
        {"{xStep,0}", 0, defaults},
        {"{plane,-2}", 0, defaults},
        {"{lineWidth,0.1}", 0, {" lineWidth,0.1}", " srcMode,0}", " surfaceCTab,Rainbow}"}},
        {"{xStep,3}", 0, with({" xStep,3}"})},
        {"{textureType,3}", 10067, defaults},
        {"{textureType,1}", 0, with({" textureType,1}"})},
        // A user minimum turns its flag on before the line that holds it.
        {"{surfaceMinRGBA,0.25,1,0,0,1}", 0,
         with({" SurfaceCTABScaling,32}", " surfaceMinRGBA,0.25,1,0,0,1}"})},
        {"{surfaceCTab,NoSuchTable}", 10044, defaults},
        {"{surfaceCTab,Grays}", 0, {" srcMode,0}", " surfaceCTab,Grays}"}},
        {"{surfaceColorWave,flat}", 10009, defaults},
        {"{surfaceColorType,1}",
         0,
         {" surfaceColorType,1}", " srcMode,0}", " frontColor,1,0,0,1}", " backColor,0,0,1,1}"}},
        {"{clipped,0}", 0, with({" CLIPPED,0}"})},
        {"{noSuchKeyword,1}", 83, defaults},
        {"lineWidth,2}", 3, defaults},
    };
    for (const auto& c : cases) {
        runOk("RemoveFromTrivex object=*");
        runOk("AppendToTrivex surface=m,name=s");
        if (c.property[0]) {
            EXPECT_EQ(run(std::string("ModifyTrivex ModifyObject=s, property=") + c.property),
                      c.code)
                << c.property;
        }
        EXPECT_EQ(ownLines("s"), c.lines) << c.property;
    }
}

// A surface with a value for every line reads its own lines back into the
// same surface.
TEST_F(SurfaceTest, ReplayedMacroRebuildsTheSurface) {
    const std::vector<std::string> waves = {"Make/O/N=(5,4,3) vol = p * q + r",
                                            "Make/O/N=(5,4,4) cw = 0.25"};
    for (const std::string& w : waves) runOk(w);
    runOk("AppendToTrivex/D surface=vol,name=s");
    const char* const properties[] = {"{surfaceColorType,1}",
                                      "{lineColorType,3}",
                                      "{lineWidthType,1}",
                                      "{fillMode,7}",
                                      "{lineWidth,0.1}",
                                      "{srcMode,2}",
                                      "{frontColor,0.1,0.2,0.3,0.4}",
                                      "{backColor,0.5,0.6,0.7,0.8}",
                                      "{lineColorWave,cw}",
                                      "{plane,2}",
                                      "{inverseSurfaceCTAB,1}",
                                      "{inverseLineCTAB,1}",
                                      "{xStep,2}",
                                      "{yStep,3}",
                                      "{surfaceCTABScaling,4}",
                                      "{surfaceMinRGBA,-1.5,0,0,1,1}",
                                      "{surfaceMaxRGBA,7.25,1,0,0,0.5}",
                                      "{surfaceCTABAlpha,0.3}",
                                      "{lineCTABScaling,1}",
                                      "{lineMaxRGBA,3,0,1,0,1}",
                                      "{lineCTABAlpha,0.6}",
                                      "{clipped,0}",
                                      "{textureType,1}"};
    for (const char* p : properties)
        runOk(std::string("ModifyTrivex ModifyObject=s, property=") + p);
    const std::string before = windowMacro("Plot");
    ASSERT_EQ(ownLines("s").size(), 23u) << before;
    const std::string path = saveWindowMacros("surface-replay.vorn", {"Plot"});
    freshHost();
    for (const std::string& w : waves) runOk(w);
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(windowMacro("Plot"), before);
}

// A colour wave of two layers over a matrix stops the fill with the fill's
// own line; one of three layers draws.
TEST_F(SurfaceTest, TwoLayerColourWaveStopsTheFill) {
    const struct {
        int layers;
        bool stopped;
    } cases[] = {{2, true}, {3, false}};
    for (const auto& c : cases) {
        runOk("RemoveFromTrivex object=*, displayItemNumber=-1");
        runOk("Make/O/N=(5,4," + std::to_string(c.layers) + ") cw = 0.5");
        runOk("AppendToTrivex surface=m,name=s");
        runOk("ModifyTrivex ModifyObject=s, property={surfaceColorType,3}");
        runOk("ModifyTrivex ModifyObject=s, property={surfaceColorWave,cw}");
        const size_t before = vorn::history().size();
        runOk("ModifyTrivex setDisplayList=0, object=s");
        const std::string printed = vorn::history().substr(before);
        // The fill's own line alone: the stopping code's text is not written.
        const std::string stop = "Trivex error caught in surface fill.\r";
        EXPECT_EQ(printed.find(stop) != std::string::npos, c.stopped)
            << c.layers << ": " << printed;
        EXPECT_EQ(printed.find("Color wave does not match"), std::string::npos) << printed;
    }
}

}  // namespace
