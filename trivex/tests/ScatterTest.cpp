// The scatter plot as Vorn users drive it: made by AppendToTrivex, edited
// by ModifyTrivex's properties, written into the recreation macro, drawn
// into a real plot window and read back from its pixels.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

constexpr int kBadValue = 3, kBadKeyword = 83, kBadWaveSpec = 10009, kUnknownTable = 10044,
              kBadParameter = 10067, kUnknownGLConstant = 10032;
const char kPrefix[] = "\tModifyTrivex ModifyObject=sc property={";

class ScatterTest : public TrivexTest {
protected:
    // A rows x columns single-precision wave, values given row by row.
    static void makeMatrix(const std::string& name, int32_t rows, int32_t columns,
                           const std::vector<double>& rowValues) {
        vorn::data::Wave* wave = nullptr;
        ASSERT_EQ(vorn::data::createWave(vorn::data::current(), name, 2, {rows, columns, 0, 0},
                                         true, &wave),
                  0);
        char* bytes = vorn::waveData(wave->handle);
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t j = 0; j < columns; ++j)
                vorn::writeWaveValue(2, bytes, int64_t{i} + int64_t{rows} * j,
                                     rowValues[static_cast<size_t>(i * columns + j)]);
    }

    // "xyz": rows points 0.01 apart along x, in a scene emptied for them.
    static void freshRowOfPoints(int32_t rows) {
        std::vector<double> values;
        for (int32_t i = 0; i < rows; ++i) values.insert(values.end(), {i * 0.01, 0, 0});
        makeMatrix("xyz", rows, 3, values);
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
    }

    // The lines the scatter writes of its own properties, in order.
    std::vector<std::string> kindLines(const std::string& window = "P") {
        std::vector<std::string> out;
        for (const std::string& line : lines(macroOf(windowNamed(window))))
            if (line.rfind(kPrefix, 0) == 0) out.push_back(line.substr(sizeof kPrefix - 1));
        return out;
    }

    static int countOf(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // The plot window's client pixels as the last draw left them (rows from
    // the bottom, RGB).
    std::vector<unsigned char> readBack(HWND w, int& width, int& height) {
        EXPECT_EQ(w, windowNamed(nameOf(w)));
        return windowFrame(width, height);
    }

    // The centre of the pixels that are not background white within a
    // square around (x, y) (pixels from the bottom left); the count of such
    // pixels in *found.
    static void blobNear(const std::vector<unsigned char>& pixels, int width, int height, double x,
                         double y, int half, double& cx, double& cy, int* found) {
        double sx = 0, sy = 0;
        int n = 0;
        for (int py = std::max(0, static_cast<int>(y) - half);
             py < std::min(height, static_cast<int>(y) + half); ++py)
            for (int px = std::max(0, static_cast<int>(x) - half);
                 px < std::min(width, static_cast<int>(x) + half); ++px) {
                const unsigned char* p = &pixels[static_cast<size_t>((py * width + px) * 3)];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) continue;
                sx += px;
                sy += py;
                ++n;
            }
        *found = n;
        cx = n ? sx / n : -1;
        cy = n ? sy / n : -1;
    }
    static int darkPixels(const std::vector<unsigned char>& pixels) {
        int n = 0;
        for (size_t i = 0; i + 2 < pixels.size(); i += 3)
            if (!(pixels[i] > 200 && pixels[i + 1] > 200 && pixels[i + 2] > 200)) ++n;
        return n;
    }
};

TEST_F(ScatterTest, DefaultScatterWritesItsSevenKindLines) {
    runOk("NewTrivex/N=P");
    makeMatrix("xyz", 4, 3, {0, 0, 0, 1, 1, 1, 2, 0, 1, 0, 2, 2});
    runOk("AppendToTrivex scatter=xyz,name=sc");
    const std::vector<std::string> expected = {
        " scatterColorType,0}", " markerType,0}", " sizeType,0}",
        " rotationType,0}",     " Shape,2}",      " size,1}",
        " color,0,0,0,1}"};
    EXPECT_EQ(kindLines(), expected) << macroOf(windowNamed("P"));
}

TEST_F(ScatterTest, SettingsReplayToTheSameMacro) {
    runOk("NewTrivex/N=P");
    makeMatrix("xyz", 3, 3, {0, 0, 0, 1, 1, 1, 2, 0, 1});
    makeMatrix("rgba", 3, 4, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5});
    makeMatrix("sizes", 3, 3, {1, 2, 3, 1, 1, 1, 0.5, 0.5, 0.5});
    makeMatrix("turns", 3, 4, {90, 0, 0, 1, 45, 1, 0, 0, 0, 0, 1, 0});
    runOk("Make/N=3 kinds");
    const char* const commands[] = {
        "AppendToTrivex/D scatter=xyz,name=sc",
        "ModifyTrivex ModifyObject=sc property={scatterColorType,1}",
        "ModifyTrivex ModifyObject=sc property={colorWave,rgba}",
        "ModifyTrivex ModifyObject=sc property={sizeType,1}",
        "ModifyTrivex ModifyObject=sc property={sizeWave,sizes}",
        "ModifyTrivex ModifyObject=sc property={rotationType,1}",
        "ModifyTrivex ModifyObject=sc property={rotationWave,turns}",
        "ModifyTrivex ModifyObject=sc property={markerType,1}",
        "ModifyTrivex ModifyObject=sc property={typeWave,kinds}",
        "ModifyTrivex ModifyObject=sc property={size,0.30000000000000004}",
        "ModifyTrivex ModifyObject=sc property={inverseCTAB,1}",
        "ModifyTrivex ModifyObject=sc property={CTABALPHA,0.1}",
        "ModifyTrivex ModifyObject=sc property={MinRGBA,-0.1,0.2,0.3,0.4,1}",
        "ModifyTrivex ModifyObject=sc property={MaxRGBA,7,1,0,0,1}",
        "ModifyTrivex ModifyObject=sc property={DropLines,1029}",
        "ModifyTrivex ModifyObject=sc property={DropLineColorType,1}",
        "ModifyTrivex ModifyObject=sc property={dropLineRGBA,0.1,0.2,0.7,1}",
        "ModifyTrivex ModifyObject=sc property={DropLineWidth,2.5}",
        "ModifyTrivex ModifyObject=sc property={RotateFirst,3}",
        "ModifyTrivex ModifyObject=sc property={CLIPPED,0}",
        "ModifyTrivex ModifyObject=sc property={colorMaterialFront,5634}",
    };
    for (const char* c : commands) runOk(c);
    const std::vector<std::string> written = kindLines();
    // The minimum flag and the maximum flag together, and their colours as
    // the single-precision values they are kept in.
    for (const char* line :
         {" CTABScaling,96}", " MinRGBA,-0.1,0.2,0.3,0.4,1}", " size,0.30000000000000004}",
          " RotateFirst,1}", " CTABALPHA,0.1}", " DropLines,1029}"})
        EXPECT_NE(std::find(written.begin(), written.end(), line), written.end()) << line;
    const std::string before = windowMacro("P");
    const std::string path = saveWindowMacros("scatter.vorn", {"P"});
    freshHost();
    makeMatrix("xyz", 3, 3, {0, 0, 0, 1, 1, 1, 2, 0, 1});
    makeMatrix("rgba", 3, 4, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5});
    makeMatrix("sizes", 3, 3, {1, 2, 3, 1, 1, 1, 0.5, 0.5, 0.5});
    makeMatrix("turns", 3, 4, {90, 0, 0, 1, 45, 1, 0, 0, 0, 0, 1, 0});
    runOk("Make/N=3 kinds");
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(windowMacro("P"), before);
}

// Each row: a property command on scatter sc and the code it gives.
struct propertyCase {
    const char* property;
    int code;
};

TEST_F(ScatterTest, PropertyReaderRefusesWhatItCannotTake) {
    runOk("NewTrivex/N=P");
    makeMatrix("xyz", 3, 3, {0, 0, 0, 1, 1, 1, 2, 0, 1});
    makeMatrix("rgb", 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    runOk("Make/N=3 line1D");
    runOk("Make/N=(3,4) quads");
    runOk("Make/T/N=3 labels");
    runOk("AppendToTrivex scatter=xyz,name=sc");
    const propertyCase cases[] = {
        {"SIZE,2", kBadValue},  // no brace
        {"{NOSUCHWORD,1}", kBadKeyword},
        {"{COLORWAVE,rgb}", kBadWaveSpec},  // three columns, not four
        {"{COLORWAVE,nowave}", kBadWaveSpec},
        {"{SIZEWAVE,quads}", kBadWaveSpec},  // four columns, not three
        {"{ROTATIONWAVE,line1D}", kBadWaveSpec},
        {"{TYPEWAVE,quads}", kBadWaveSpec},   // two dimensions, not one
        {"{TEXTWAVE,line1D}", kBadWaveSpec},  // numeric
        {"{MARKERCTAB,NoSuchTable}", kUnknownTable},
        {"{OBJECTNAME,sc}", kBadParameter},  // the scatter itself
        {"{TEXTWAVE,labels}", 0},
        {"{SIZEWAVE,xyz}", 0},
        {"{SIZE,-1}", 0},
        {"{SHAPE,-3}", 0},
        {"{DROPLINEWIDTH,-2}", 0},
    };
    for (const propertyCase& c : cases)
        EXPECT_EQ(run(std::string("ModifyTrivex ModifyObject=sc property=") + c.property), c.code)
            << c.property;
    // The ignored values left size, shape and width as they were, and the
    // failed table name kept none.
    const std::vector<std::string> written = kindLines();
    EXPECT_EQ(written[4], " Shape,2}");
    EXPECT_EQ(written[5], " size,1}");
    // A size of 0 is stored, and so is a drop-line width of 0 (no lines are
    // drawn); a width that GL's single precision holds as 0 is passed over
    // and the width stays 1 (written by no line).
    runOk("ModifyTrivex ModifyObject=sc property={SIZE,0}");
    runOk("ModifyTrivex ModifyObject=sc property={DROPLINEWIDTH,1e-300}");
    std::vector<std::string> zeros = kindLines();
    EXPECT_EQ(zeros[5], " size,0}");
    EXPECT_TRUE(std::none_of(zeros.begin(), zeros.end(), [](const std::string& line) {
        return line.find("DropLineWidth") != std::string::npos;
    }));
    runOk("ModifyTrivex ModifyObject=sc property={DROPLINEWIDTH,0}");
    zeros = kindLines();
    EXPECT_TRUE(std::any_of(zeros.begin(), zeros.end(), [](const std::string& line) {
        return line.find("DropLineWidth,0}") != std::string::npos;
    }));
}

// A list of values that the command cannot read to its end leaves the
// whole setting as it was, not its first values changed; a wave name that
// is no wave's drops the old wave as a refused wave does.
TEST_F(ScatterTest, RefusedValueLeavesTheSettingWhole) {
    runOk("NewTrivex/N=P");
    makeMatrix("xyz", 3, 3, {0, 0, 0, 1, 1, 1, 2, 0, 1});
    makeMatrix("rgba", 3, 4, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5});
    runOk("AppendToTrivex scatter=xyz,name=sc");
    runOk("ModifyTrivex ModifyObject=sc property={DropLineColorType,1}");
    runOk("ModifyTrivex ModifyObject=sc property={MinRGBA,-1,0.5,0.5,0.5,1}");
    runOk("ModifyTrivex ModifyObject=sc property={MaxRGBA,1,0.25,0.25,0.25,1}");
    const struct {
        const char* property;
        const char* kept;
    } cases[] = {
        {"color,0.5,0.5,nonsense,1}", " color,0,0,0,1}"},
        {"dropLineRGBA,0.5,nonsense}", " dropLineRGBA,0,0,0,1}"},
        {"MinRGBA,7,1,1,nonsense}", " MinRGBA,-1,0.5,0.5,0.5,1}"},
        {"MaxRGBA,7,nonsense}", " MaxRGBA,1,0.25,0.25,0.25,1}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(std::string("ModifyTrivex ModifyObject=sc property={") + c.property),
                  kUnknownGLConstant)
            << c.property;
        const std::vector<std::string> written = kindLines();
        EXPECT_NE(std::find(written.begin(), written.end(), c.kept), written.end())
            << c.property << " left " << macroOf(windowNamed("P"));
    }

    runOk("ModifyTrivex ModifyObject=sc property={scatterColorType,1}");
    runOk("ModifyTrivex ModifyObject=sc property={colorWave,rgba}");
    ASSERT_EQ(kindLines()[6], " colorWave,root:rgba}");
    EXPECT_EQ(run("ModifyTrivex ModifyObject=sc property={colorWave,noSuchWave}"), kBadWaveSpec);
    for (const std::string& line : kindLines())
        EXPECT_EQ(line.find("colorWave"), std::string::npos);
}

TEST_F(ScatterTest, MarkerThatLeadsBackIsRefused) {
    runOk("NewTrivex/N=P");
    makeMatrix("xyz", 3, 3, {0, 0, 0, 1, 1, 1, 2, 0, 1});
    runOk("AppendToTrivex/D scatter=xyz,name=sc");
    runOk("AppendToTrivex/D scatter=xyz,name=other");
    runOk("AppendToTrivex sphere={0.25,8,8},name=ball");
    // Through another scatter: other draws sc, so sc may not draw other.
    runOk("ModifyTrivex ModifyObject=other property={OBJECTNAME,sc}");
    EXPECT_EQ(run("ModifyTrivex ModifyObject=sc property={OBJECTNAME,other}"), kBadParameter);
    EXPECT_EQ(lineStarting(macroOf(windowNamed("P")), std::string(kPrefix) + " objectName,other"),
              "");
    runOk("ModifyTrivex ModifyObject=sc property={OBJECTNAME,ball}");
    EXPECT_NE(lineStarting(macroOf(windowNamed("P")), std::string(kPrefix) + " objectName,ball}"),
              "");

    // A pending name that turns out to lead back is not taken at the draw,
    // and the draw ends; the macro writes the name as it was set.
    runOk("AppendToTrivex/D scatter=xyz,name=first");
    runOk("ModifyTrivex ModifyObject=first property={OBJECTNAME,later}");
    runOk("AppendToTrivex scatter=xyz,name=later");
    runOk("ModifyTrivex ModifyObject=later property={OBJECTNAME,first}");
    vorn::clearHistory();
    runOk("ModifyTrivex ModifyObject=first property={size,2}");
    const std::string macro = macroOf(windowNamed("P"));
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex ModifyObject=first property={ Shape,"),
              "\tModifyTrivex ModifyObject=first property={ Shape,7}");
    EXPECT_EQ(lineStarting(macro, "\tModifyTrivex ModifyObject=first property={ objectName,"),
              "\tModifyTrivex ModifyObject=first property={ objectName,later}");
    EXPECT_NE(vorn::history().find("inside itself"), std::string::npos) << vorn::history();
}

// The lines a draw writes about a marker it cannot draw come once per
// cause, however many markers share it: a wave of 30 rows writes as many
// as a wave of 3.
TEST_F(ScatterTest, DrawWritesEachProblemOnce) {
    runOk("NewTrivex/N=P");
    struct causeCase {
        const char* property;
        const char* line;
    };
    const causeCase causes[] = {
        {"{OBJECTNAME,notYet}", "Uknown scatter object notYet assinged to sc"},
        {"{SHAPE,8}", "Missing Text Wave."},
    };
    for (const causeCase& cause : causes) {
        int counts[2] = {};
        for (int k = 0; k < 2; ++k) {
            freshRowOfPoints(k ? 30 : 3);
            runOk("AppendToTrivex/D scatter=xyz,name=sc");
            vorn::clearHistory();
            runOk(std::string("ModifyTrivex ModifyObject=sc property=") + cause.property);
            counts[k] = countOf(vorn::history(), cause.line);
        }
        EXPECT_GE(counts[0], 1) << cause.line;
        EXPECT_EQ(counts[1], counts[0]) << cause.line;
    }
}

// With the window's crystal setting every marker is turned back by the
// scene's matrix "inverseM"; without one the history says so once a draw,
// however many markers there are.
TEST_F(ScatterTest, CrystalMarkersTurnBackByTheInverseMatrix) {
    runOk("NewTrivex/N=P");
    runOk("ModifyTrivex crystalFlag=1");
    int counts[2] = {};
    for (int k = 0; k < 2; ++k) {
        freshRowOfPoints(k ? 30 : 3);
        vorn::clearHistory();
        runOk("AppendToTrivex/D scatter=xyz,name=sc");
        counts[k] = countOf(vorn::history(), "Missing inverseM");
    }
    EXPECT_EQ(counts[0], 1) << vorn::history();
    EXPECT_EQ(counts[1], 1);
    runOk("Make/O/N=(4,4) turn = p == q");
    runOk("AppendToTrivex matrix4x4=turn,name=inverseM");
    vorn::clearHistory();
    runOk("ModifyTrivex ModifyObject=sc property={SHAPE,1}");
    EXPECT_EQ(countOf(vorn::history(), "Missing inverseM"), 0) << vorn::history();
}

TEST_F(ScatterTest, RemovedMarkerObjectClearsTheReference) {
    runOk("NewTrivex/N=P");
    makeMatrix("xyz", 3, 3, {0, 0, 0, 1, 1, 1, 2, 0, 1});
    runOk("AppendToTrivex sphere={0.25,8,8},name=ball");
    runOk("AppendToTrivex/D scatter=xyz,name=sc");
    runOk("ModifyTrivex ModifyObject=sc property={OBJECTNAME,ball}");
    runOk("RemoveFromTrivex object=ball");
    // A redraw after the removal must not reach the freed object.
    runOk("ModifyTrivex ModifyObject=sc property={size,2}");
    const std::vector<std::string> written = kindLines();
    EXPECT_EQ(written[1], " markerType,2}");
    EXPECT_EQ(written[4], " Shape,7}");
    for (const std::string& line : written) EXPECT_EQ(line.find("objectName"), std::string::npos);
}

// Sphere markers in the compiled list call one compiled sphere: the
// memory the list commits grows by far less than a sphere's 200 triangles
// per marker (about 21 KB each here when every marker was recorded whole,
// about 4 KB now), and the list draws the very pixels that drawing each
// sphere directly draws.
TEST_F(ScatterTest, SphereMarkersShareOneCompiledMarker) {
    runOk("NewTrivex/N=M");
    HWND w = windowNamed("M");
    ASSERT_TRUE(w);
    // The window and its GL drawn once with one marker; then the scatter
    // takes its many rows.
    runOk("Make/O/N=(1,3) xyz = 0.5");
    runOk("AppendToTrivex/D scatter=xyz,name=sc");
    int width = 0, height = 0;
    readBack(w, width, height);
    const double before = privateMB();
    ASSERT_GT(before, 0) << "no memory figure";
    constexpr int kMarkers = 20000;
    runOk("Make/O/N=(" + std::to_string(kMarkers) + ",3) xyz = mod(p*0.6180339*(q+1.37),1)");
    runOk("ModifyTrivex ModifyObject=sc property={SIZE,0.2}");
    const std::vector<unsigned char> compiled = readBack(w, width, height);
    const double grown = privateMB() - before;
    EXPECT_LT(grown, kMarkers * 8192.0 / (1 << 20)) << "MB for " << kMarkers << " markers";
    runOk("ModifyTrivex listMode=0");
    const std::vector<unsigned char> direct = readBack(w, width, height);
    ASSERT_EQ(compiled.size(), direct.size());
    size_t differ = 0;
    for (size_t i = 0; i < compiled.size(); ++i) differ += compiled[i] != direct[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_GT(darkPixels(compiled), 1000);
}

// A point marker of each composition, one at a time, is drawn where the
// tetrahedron puts it (scene x and y, seen along z in the plot box of
// -2..2).
TEST_F(ScatterTest, RenderedMarkersStandAtTheirData) {
    runOk("NewTrivex/N=P");
    HWND w = windowNamed("P");
    ASSERT_TRUE(w);
    struct placedCase {
        std::vector<double> row;  // x, y, z or a, b, c
        int quaternary;
        double sceneX, sceneY;
    };
    // Plain rows: the marker and a second row at the other corner of the
    // data box, which maps onto -1..1 (data within 1, so that the plot box
    // stays -2..2). Compositions: the marker twice.
    const placedCase cases[] = {
        {{0, 0, 0}, 0, -1, -1},           {{1, 0.5, 0.25}, 0, 1, 1},
        {{1, 0, 0}, 1, 0.6124, -0.3536},  {{0, 1, 0}, 1, 0, 0.7071},
        {{0, 0, 1}, 1, -0.6124, -0.3536}, {{0.25, 0.25, 0.25}, 1, 0, 0},
    };
    for (const placedCase& c : cases) {
        std::vector<double> values = c.row;
        if (c.quaternary)
            values.insert(values.end(), c.row.begin(), c.row.end());
        else
            values.insert(values.end(), {1 - c.row[0], 0.5 - c.row[1], 0.25 - c.row[2]});
        makeMatrix("xyz", 2, 3, values);
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        runOk("AppendToTrivex/D scatter=xyz,name=sc");
        runOk("ModifyTrivex ModifyObject=sc property={SHAPE,1}");
        runOk("ModifyTrivex ModifyObject=sc property={COLOR,1,0,0,1}");
        if (c.quaternary) runOk("ModifyTrivex ModifyObject=sc property={quaternary,1}");
        runOk("ModifyTrivex ModifyObject=sc property={size,5}");
        int width = 0, height = 0;
        const std::vector<unsigned char> pixels = readBack(w, width, height);
        ASSERT_FALSE(pixels.empty());
        const double px = (c.sceneX + 2) / 4 * width, py = (c.sceneY + 2) / 4 * height;
        double cx = 0, cy = 0;
        int found = 0;
        blobNear(pixels, width, height, px, py, 8, cx, cy, &found);
        EXPECT_GT(found, 0) << c.sceneX << "," << c.sceneY;
        EXPECT_NEAR(cx, px, 2) << c.sceneX << "," << c.sceneY;
        EXPECT_NEAR(cy, py, 2) << c.sceneX << "," << c.sceneY;
        // Nothing else of the scatter is drawn than its markers.
        EXPECT_LE(darkPixels(pixels), 2 * 36) << c.sceneX << "," << c.sceneY;
    }
}

// An axes marker is a set of triplet axes with unit ends, scaled by the
// marker size: a red line along x and a green one along y from the marker
// (the blue z line points at the viewer).
TEST_F(ScatterTest, AxesMarkersDrawTheirThreeAxes) {
    runOk("NewTrivex/N=P");
    makeMatrix("xyz", 2, 3, {0, 0, 0, 1, 0.5, 0.25});
    runOk("AppendToTrivex/D scatter=xyz,name=sc");
    runOk("ModifyTrivex ModifyObject=sc property={SHAPE,6}");
    runOk("ModifyTrivex ModifyObject=sc property={size,0.5}");
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = readBack(windowNamed("P"), width, height);
    ASSERT_FALSE(pixels.empty());
    auto pixelX = [&](double x) { return static_cast<int>((x + 2) / 4 * width); };
    auto pixelY = [&](double y) { return static_cast<int>((y + 2) / 4 * height); };
    auto at = [&](int px, int py) { return &pixels[static_cast<size_t>((py * width + px) * 3)]; };
    auto isRed = [](const unsigned char* p) { return p[0] > 150 && p[1] < 100 && p[2] < 100; };
    auto isGreen = [](const unsigned char* p) { return p[1] > 150 && p[0] < 100 && p[2] < 100; };
    // Along x from scene (-1, -1) to (-0.5, -1), and along y to (-1, -0.5).
    int red = 0, green = 0;
    for (int px = pixelX(-0.9); px < pixelX(-0.6); ++px)
        for (int dy = -2; dy <= 2; ++dy) red += isRed(at(px, pixelY(-1) + dy)) ? 1 : 0;
    for (int py = pixelY(-0.9); py < pixelY(-0.6); ++py)
        for (int dx = -2; dx <= 2; ++dx) green += isGreen(at(pixelX(-1) + dx, py)) ? 1 : 0;
    EXPECT_GE(red, pixelX(-0.6) - pixelX(-0.9)) << vorn::history();
    EXPECT_GE(green, pixelY(-0.6) - pixelY(-0.9));
    // Nothing beyond the unit ends.
    int beyond = 0;
    for (int px = pixelX(-0.4); px < pixelX(-0.1); ++px)
        for (int dy = -2; dy <= 2; ++dy) beyond += isRed(at(px, pixelY(-1) + dy)) ? 1 : 0;
    EXPECT_EQ(beyond, 0);
}

// Drop lines in a colour of their own are followed by a marker in the
// scatter's colour again: the colour given once for markers of one colour
// is given anew after them.
TEST_F(ScatterTest, MarkerAfterColouredDropLinesTakesTheScatterColour) {
    runOk("NewTrivex/N=P");
    makeMatrix("xyz", 2, 3, {0, 0, 0, 1, 0.5, 0.25});
    runOk("AppendToTrivex/D scatter=xyz,name=sc");
    runOk("ModifyTrivex ModifyObject=sc property={COLOR,1,0,0,1}");
    // Lines back to the lowest z, seen end on: each hides behind its marker.
    runOk("ModifyTrivex ModifyObject=sc property={DROPLINES,16}");
    runOk("ModifyTrivex ModifyObject=sc property={DROPLINERGBA,0,1,0,1}");
    runOk("ModifyTrivex ModifyObject=sc property={DROPLINECOLORTYPE,1}");
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = readBack(windowNamed("P"), width, height);
    ASSERT_FALSE(pixels.empty());
    // The second marker, at scene (1, 1), drawn after the first one's line.
    const int cx = static_cast<int>(3.0 / 4 * width), cy = static_cast<int>(3.0 / 4 * height);
    int red = 0, green = 0;
    for (int py = cy - 6; py <= cy + 6; ++py)
        for (int px = cx - 6; px <= cx + 6; ++px) {
            const unsigned char* p = &pixels[static_cast<size_t>((py * width + px) * 3)];
            red += p[0] > 150 && p[1] < 100 && p[2] < 100 ? 1 : 0;
            green += p[1] > 150 && p[0] < 100 && p[2] < 100 ? 1 : 0;
        }
    EXPECT_GT(red, 20) << vorn::history();
    EXPECT_LT(green, red / 10);
}

// Text markers come from the font that the redraw builds and are drawn in
// the text pass: a marker's glyphs start at its place, and an empty text
// draws nothing.
TEST_F(ScatterTest, TextMarkersStandAtTheirRows) {
    runOk("NewTrivex/N=P");
    makeMatrix("xyz", 2, 3, {0, 0, 0, 1, 0.5, 0.25});
    runOk("Make/T/N=2 labels = {\"\", \"W\"}");
    runOk("AppendToTrivex/D scatter=xyz,name=sc");
    runOk("ModifyTrivex ModifyObject=sc property={TEXTWAVE,labels}");
    runOk("ModifyTrivex ModifyObject=sc property={COLOR,1,0,0,1}");
    runOk("ModifyTrivex ModifyObject=sc property={SHAPE,8}");
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = readBack(windowNamed("P"), width, height);
    ASSERT_FALSE(pixels.empty());
    // Scene (1, 1) and the glyph's box above and right of it; scene (-1, -1)
    // with its surroundings.
    auto pixelX = [&](double x) { return (x + 2) / 4 * width; };
    auto pixelY = [&](double y) { return (y + 2) / 4 * height; };
    double cx = 0, cy = 0;
    int text = 0, empty = 0;
    const int half = static_cast<int>(pixelX(0.55) - pixelX(0));
    blobNear(pixels, width, height, pixelX(1.45), pixelY(1.45), half, cx, cy, &text);
    blobNear(pixels, width, height, pixelX(-1), pixelY(-1), half, cx, cy, &empty);
    EXPECT_GT(text, 20) << vorn::history();
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(text, darkPixels(pixels));
}

}  // namespace
