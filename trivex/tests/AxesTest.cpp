// Axes objects through the plug-in's commands: the families AppendToTrivex
// makes, the property keywords with their axis index, the recreation lines
// (written once for all axes when they agree), their refusals, and a
// recreation macro that rebuilds the same axes.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class AxesTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
    }

    // The lines that set the axes' own properties, from the object list's
    // recreation text, in order.
    std::vector<std::string> axesLines(const std::string& name = "ax") {
        runOk("GetTrivex objectList");
        std::vector<std::string> out;
        const std::string text = strVar("S_trivexObjectList");
        const std::string own = "\tModifyTrivex ModifyObject=" + name + ",property={";
        size_t start = 0;
        for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1) {
            const std::string line = text.substr(start, end - start);
            if (line.rfind(own, 0) == 0) out.push_back(line.substr(own.size()));
        }
        return out;
    }

    // The lines of one keyword ("{index,keyword,...}" without the prefix).
    std::vector<std::string> linesOf(const std::string& keyword, const std::string& name = "ax") {
        std::vector<std::string> out;
        for (const std::string& line : axesLines(name)) {
            const size_t comma = line.find(',');
            if (comma != std::string::npos &&
                line.compare(comma + 1, keyword.size() + 1, keyword + ",") == 0)
                out.push_back(line);
        }
        return out;
    }

    static int occurrences(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    int modify(const std::string& property, const std::string& name = "ax") {
        return run("ModifyTrivex ModifyObject=" + name + ",property=" + property);
    }
};

TEST_F(AxesTest, NewBoxAxesWriteEachRangeAndOneLineForWhatAllAgreeOn) {
    runOk("AppendToTrivex axes=boxAxes,name=ax");
    runOk("GetTrivex objectList");
    EXPECT_NE(strVar("S_trivexObjectList").find("\tAppendToTrivex Axes=boxAxes,name=ax;"),
              std::string::npos);
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) expected.push_back(std::to_string(i) + ",axisRange,0,0,0,0,0,0}");
    expected.push_back("-1,axisScalingMode,1}");
    expected.push_back("-1,axisColor,0,0,0,1}");
    EXPECT_EQ(axesLines(), expected);
}

TEST_F(AxesTest, AnIndexAddressesOneAxisAndMinusOneAll) {
    runOk("AppendToTrivex axes=boxAxes,name=ax");
    EXPECT_EQ(modify("{12,LINEWIDTH,2}"), 10055);
    EXPECT_TRUE(linesOf("lineWidth").empty());
    runOk("ModifyTrivex ModifyObject=ax,property={-1,LINEWIDTH,2}");
    EXPECT_EQ(linesOf("lineWidth"), std::vector<std::string>{"-1,lineWidth,2}"});
    runOk("ModifyTrivex ModifyObject=ax,property={3,lineWidth=0.25}");
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back(std::to_string(i) + (i == 3 ? ",lineWidth,0.25}" : ",lineWidth,2}"));
    EXPECT_EQ(linesOf("lineWidth"), expected);
}

TEST_F(AxesTest, RoleBitsAreWrittenForEveryAxisOnceOneDiffers) {
    runOk("AppendToTrivex axes=boxAxes,name=ax");
    EXPECT_TRUE(linesOf("axisType").empty());
    runOk("ModifyTrivex ModifyObject=ax,property={5,AXISTYPE,4194305}");
    const std::vector<std::string> types = linesOf("axisType");
    ASSERT_EQ(types.size(), 12u);
    EXPECT_EQ(types[0], "0,axisType,4194305}");
    EXPECT_EQ(types[5], "5,axisType,4194305}");
    EXPECT_EQ(types[11], "11,axisType," + std::to_string(0x400000 | 0x800) + "}");
}

TEST_F(AxesTest, TripletAxesWriteTheirThreeColours) {
    runOk("AppendToTrivex axes=tripletAxes,name=ax");
    runOk("GetTrivex objectList");
    EXPECT_NE(strVar("S_trivexObjectList").find("\tAppendToTrivex Axes=tripletAxes,name=ax;"),
              std::string::npos);
    EXPECT_EQ(linesOf("axisColor"),
              (std::vector<std::string>{"0,axisColor,1,0,0,1}", "1,axisColor,0,1,0,1}",
                                        "2,axisColor,0,0,1,1}"}));
}

TEST_F(AxesTest, ACustomAxisWritesItsOneEntryWithItsDataRange) {
    runOk("AppendToTrivex axes=CustomAxis,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={0,AXISMAXVALUE,2.5}");
    runOk("GetTrivex objectList");
    EXPECT_NE(strVar("S_trivexObjectList").find("\tAppendToTrivex Axes=CustomAxis,name=ax;"),
              std::string::npos);
    EXPECT_EQ(axesLines(), (std::vector<std::string>{"0,axisRange,0,0,0,0,0,0}",
                                                     "0,axisScalingMode,1}", "0,axisColor,0,0,0,1}",
                                                     "0,axisMinValue,0}", "0,axisMaxValue,2.5}"}));
    EXPECT_EQ(modify("{1,LINEWIDTH,2}"), 10055);
}

TEST_F(AxesTest, RefusedPropertiesChangeNothing) {
    runOk("AppendToTrivex axes=boxAxes,name=ax");
    makeWave("levels", {0, 1, 2});
    const std::vector<std::string> before = axesLines();
    const struct {
        std::string property;
        int code;
    } cases[] = {
        {"LINEWIDTH,2}", 3},
        {"{6,GRIDTYPE,1}", 3},
        {"{11,GRIDLINEWIDTH,2}", 3},
        {"{7,GRIDPLANECOLOR,1,0,0,1}", 3},
        {"{12,AXISCOLOR,1,0,0,1}", 10055},
        {"{-2,TICKS,3}", 10055},
        {"{TICKLEVELWAVE,levels}", 10055},
        {"{-1,TICKLABELWAVE,levels}", 10055},
        {"{0,NOSUCHWORD,1}", 83},
        {"{CALCNORMALS,1}", 83},
        {"{}", 83},
    };
    for (const auto& c : cases) EXPECT_EQ(modify(c.property), c.code) << c.property;
    EXPECT_EQ(axesLines(), before);

    // A face name too long for a font is refused, with a word in the history.
    EXPECT_EQ(modify("{-1,FONTNAME,\"" + std::string(32, 'F') + "\"}"), 10067);
    EXPECT_NE(vorn::history().find("Bad font name."), std::string::npos);
    EXPECT_EQ(run("AppendToTrivex axes=other,axesType=5"), 10054);
    runOk("GetTrivex objectNameList");
    EXPECT_EQ(strVar("S_ObjectNames"), "ax;");
}

// A label's face name takes up to 31 characters; a longer one is refused
// with a word in the history and leaves the name as it was.
TEST_F(AxesTest, ALabelFaceNameFitsTheFontRecord) {
    runOk("AppendToTrivex axes=boxAxes,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={4,AXISLABEL,1}");
    const std::string longest(31, 'F');
    const size_t historyMark = vorn::history().size();
    EXPECT_EQ(modify("{4,AXISLABELFONT,\"" + longest + "\"}"), 0);
    const std::vector<std::string> expected{"4,axisLabelFont,\"" + longest + "\"}"};
    EXPECT_EQ(linesOf("axisLabelFont"), expected);
    EXPECT_EQ(vorn::history().substr(historyMark), "");
    EXPECT_EQ(modify("{4,AXISLABELFONT,\"" + std::string(32, 'G') + "\"}"), 10067);
    EXPECT_NE(vorn::history().find("Bad font name.", historyMark), std::string::npos);
    EXPECT_EQ(linesOf("axisLabelFont"), expected);
}

// A label's red, green and blue are floats: a number beyond them is
// refused with 10067 and the label keeps its colour.
TEST_F(AxesTest, ALabelsColourIsKeptInFloats) {
    runOk("AppendToTrivex axes=boxAxes,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={4,AXISLABEL,1}");
    EXPECT_EQ(modify("{4,AXISLABELRGB,0.5,0.25,1}"), 0);
    const std::vector<std::string> expected{"4,axisLabelRGBA,0.5,0.25,1,1}"};
    EXPECT_EQ(linesOf("axisLabelRGBA"), expected);
    for (const char* values : {"1e39,0,0", "0,-1e39,0", "0,0,1.7976931348623157e308"})
        EXPECT_EQ(modify(std::string("{4,AXISLABELRGB,") + values + "}"), 10067) << values;
    EXPECT_EQ(linesOf("axisLabelRGBA"), expected);
}

// A colour's components go through the readers of GL constant names, all
// but the last, which is a plain number that must be there; a label's text
// is read whole, however long, and refused past 255 characters.
TEST_F(AxesTest, ColoursAndLabelTextsAreReadWhole) {
    runOk("AppendToTrivex axes=CustomAxis,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={0,AXISLABEL,1}");
    const struct {
        std::string property;
        bool accepted;
        std::string keyword, line;
    } cases[] = {
        {"{0,AXISCOLOR,GL_ONE,0,0.5,0.25}", true, "axisColor", "0,axisColor,1,0,0.5,0.25}"},
        {"{0,AXISCOLOR,1,0,0}", false, "axisColor", "0,axisColor,1,0,0.5,0.25}"},
        {"{0,axisLabelRGBA,0.5,0.25,0.125,0.75}", true, "axisLabelRGBA",
         "0,axisLabelRGBA,0.5,0.25,0.125,0.75}"},
        // Red, green and blue only: the alpha stays.
        {"{0,axisLabelRGB,1,GL_ZERO,1}", true, "axisLabelRGBA", "0,axisLabelRGBA,1,0,1,0.75}"},
        {"{0,axisLabelText,\"" + std::string(255, 'a') + "\"}", true, "axisLabelText",
         "0,axisLabelText,\"" + std::string(255, 'a') + "\"}"},
        {"{0,axisLabelText,\"" + std::string(256, 'b') + "\"}", false, "axisLabelText",
         "0,axisLabelText,\"" + std::string(255, 'a') + "\"}"},
    };
    for (const auto& c : cases) {
        const int code = modify(c.property);
        if (c.accepted)
            EXPECT_EQ(code, 0) << c.property;
        else
            EXPECT_NE(code, 0) << c.property;
        EXPECT_EQ(linesOf(c.keyword), std::vector<std::string>{c.line}) << c.property;
    }
    EXPECT_EQ(modify("{0,axisLabelText,\"" + std::string(300, 'c') + "\"}"), 10067);
}

TEST_F(AxesTest, FacesVolumeGridsAndClippingWriteTheirLines) {
    runOk("AppendToTrivex axes=boxAxes,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={0,GRIDTYPE,33}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,GRIDPLANECOLOR,0.5,0.25,0.125,1}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,GRIDPRIMARYCOUNT,4}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,GRIDLINEWIDTH,-3}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,VOLUMEGRIDS,5.7}");
    runOk("ModifyTrivex ModifyObject=ax,property={4,VOLUMEGRIDSRGBA,0.1,0.2,0.3,0.4}");
    runOk("ModifyTrivex ModifyObject=ax,property={CLIPPED,1}");
    const std::vector<std::string> lines = axesLines();
    const std::vector<std::string> head(lines.begin(), lines.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "-1,volumeGrids,5}",
                        "1,VOLUMEGRIDSRGBA,0.375,0.375,1,1}",
                        "1,volumeGridsLineWidth,1}",
                        "4,VOLUMEGRIDSRGBA,0.1,0.2,0.3,0.4}",
                        "4,volumeGridsLineWidth,1}",
                        "0,gridType,33}",
                        "0,gridPlaneColor,0.5,0.25,0.125,1}",
                        "0,gridLinesColor,0.375,0.375,1,1}",
                        "0,gridPrimaryCount,4}",
                    }));
    EXPECT_EQ(lines[9], "0,gridSecondaryCount,0}");
    EXPECT_EQ(lines[10], "CLIPPED,1}");
}

// A default surface brings box axes with tick marks and labels on its main
// x, y and z axes, once: a scene that shows axes gets no more.
TEST_F(AxesTest, ADefaultSurfaceBringsBoxAxesOnce) {
    runOk("Make/O/N=(5,5) m = p * q");
    runOk("AppendToTrivex DEFAULTSURFACE=m");
    runOk("AppendToTrivex DEFAULTSURFACE=m");
    runOk("GetTrivex objectList");
    const std::string text = strVar("S_trivexObjectList");
    const std::string creation = "\tAppendToTrivex Axes=boxAxes,name=";
    ASSERT_EQ(occurrences(text, creation), 1) << text;
    const size_t at = text.find(creation) + creation.size();
    const std::string name = text.substr(at, text.find(';', at) - at);
    std::vector<std::string> ticks = linesOf("ticks", name);
    EXPECT_EQ(ticks, (std::vector<std::string>{"0,ticks,3}", "1,ticks,3}", "2,ticks,3}"}));
}

TEST_F(AxesTest, TheWindowMacroRebuildsTheSameAxes) {
    runOk("AppendToTrivex/D axes=boxAxes,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={3,LINEWIDTH,0.1}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,AXISCOLOR,0.3333333333333333,0,1,0.5}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,axisMode,1}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,extrude,0.2}");
    runOk("ModifyTrivex ModifyObject=ax,property={2,GRIDTYPE,53}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,VOLUMEGRIDS,7}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,CANONICALINCREMENT,0.25}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,TICKMARKTYPE,2}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,TICKS,3}");
    runOk("ModifyTrivex ModifyObject=ax,property={5,VISIBLE,0}");
    runOk("ModifyTrivex ModifyObject=ax,property={1,LABELOFFSET,0.5,-0.5,1e-7}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,AXISLABEL,1}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,AXISLABELTEXT,\"Time \\\"t\\\"\"}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,AXISLABELTILT,30}");
    runOk("ModifyTrivex ModifyObject=ax,property={-1,AXISLABELFONT,\"Courier New\"}");
    makeWave("levels", {0, 0.5, 1});
    makeWave("names", {0, 0, 0}, 0);
    runOk("ModifyTrivex ModifyObject=ax,property={1,TICKLEVELWAVE,levels}");
    runOk("ModifyTrivex ModifyObject=ax,property={1,TICKLABELWAVE,names}");
    const std::string before = windowMacro("Plot");
    EXPECT_EQ(occurrences(before, "tickLevelWave,"), 1) << before;
    EXPECT_EQ(occurrences(before, "tickLabelWave,"), 1) << before;
    for (const char* line : {"{-1,axisColor,0.3333333333333333,0,1,0.5}",
                             "{0,axisLabelText,\"Time \\\"t\\\"\"}", "{0,axisLabelTilt,30}",
                             "{0,axisLabelFont,\"Courier New\"}", "{1,labelOffset,0.5,-0.5,1e-07}"})
        EXPECT_NE(before.find(line), std::string::npos) << line << "\n" << before;
    // Only the entry with a label takes label settings.
    EXPECT_EQ(before.find("{1,axisLabel"), std::string::npos);
    const std::string path = saveWindowMacros("axes-plot.vorn", {"Plot"});
    freshHost();
    // The experiment brings its waves with it.
    makeWave("levels", {0, 0.5, 1});
    makeWave("names", {0, 0, 0}, 0);
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(windowMacro("Plot"), before);
}

// Extents (x min, x max, y min, y max, in points) of what an EPS file of
// gl2ps draws: the smooth-shaded triangles ("ST") and the line vertices
// ("LS", "L", "LE").
struct pageExtents {
    double triangles[4] = {kHuge, -kHuge, kHuge, -kHuge};
    double lines[4] = {kHuge, -kHuge, kHuge, -kHuge};
    static constexpr double kHuge = std::numeric_limits<double>::max();

    static void widen(double* e, double x, double y) {
        e[0] = std::min(e[0], x), e[1] = std::max(e[1], x);
        e[2] = std::min(e[2], y), e[3] = std::max(e[3], y);
    }

    explicit pageExtents(const std::string& path) {
        forEachPageOperator(
            path, [this](const std::string& word, const std::vector<double>& numbers) {
                if (word == "ST" && numbers.size() == 15) {
                    for (size_t i = 0; i < 15; i += 5) widen(triangles, numbers[i], numbers[i + 1]);
                } else if ((word == "LS" || word == "L" || word == "LE") && numbers.size() == 2) {
                    widen(lines, numbers[0], numbers[1]);
                }
            });
    }
};

// The box axes hold the data: exported as EPS, the box's edges and the
// surface span the same rectangle seen from the side (x across, z up) and
// from above (x across, y up), and in the window's turned default view no
// part of the surface lies beyond the box.
TEST_F(AxesTest, BoxAxesSpanTheSurfacesLimitsInEveryDirection) {
    runOk("Make/O/N=(40,40) surf = sin(p/5)*cos(q/5)");
    runOk("AppendToTrivex/D surface=surf");
    runOk("AppendToTrivex/D axes=boxAxes,name=ax");
    const struct {
        const char* quaternion;
        bool sameExtent;
    } views[] = {
        {"{-0.7071068,0,0,0.7071068}", true},
        {"{0,0,0,1}", true},
        {"{0.535993,-0.191531,-0.283415,0.771818}", false},
    };
    const std::string path = vorn::executableFolder() + "trivex-box-axes.eps";
    for (const auto& v : views) {
        runOk(std::string("ModifyTrivex SETQUATERNION=") + v.quaternion);
        std::remove(path.c_str());
        runOk("ExportTrivex AS=" + quoted(path) + ", EPS");
        const pageExtents page(path);
        ASSERT_LT(page.triangles[0], page.triangles[1]) << v.quaternion;
        ASSERT_LT(page.lines[0], page.lines[1]) << v.quaternion;
        // A tenth of a point apart at most where the extents must agree.
        for (int i = 0; i < 4; ++i) {
            const double outward = (i % 2 == 0 ? 1 : -1) * (page.lines[i] - page.triangles[i]);
            EXPECT_LE(outward, 0.1) << v.quaternion << " side " << i;
            if (v.sameExtent) {
                EXPECT_GE(outward, -0.1) << v.quaternion << " side " << i;
            }
        }
    }
    std::remove(path.c_str());
}

}  // namespace
