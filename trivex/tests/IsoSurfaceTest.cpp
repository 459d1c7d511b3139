// The isosurface and the voxelgram of a real plot window: made by
// AppendToTrivex, set by their properties, written to the window's
// recreation macro, and the isosurface's triangles saved to a wave.
#include "IsoExtract.h"
#include "TrivexFixture.h"

#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class IsoSurfaceTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
    }

    // A double wave of rows x columns x layers whose element (i, j, k) is
    // value(i, j, k).
    static WaveHandle makeVolume(const std::string& name, int32_t rows, int32_t columns,
                                 int32_t layers,
                                 const std::function<double(int, int, int)>& value) {
        vorn::data::Wave* wave = nullptr;
        const int32_t err = vorn::data::createWave(vorn::data::current(), name, 4,
                                                   {rows, columns, layers, 0}, true, &wave);
        EXPECT_EQ(err, 0) << "making " << name;
        if (err || !wave) return nullptr;
        int64_t at = 0;
        for (int k = 0; k < layers; ++k)
            for (int j = 0; j < columns; ++j)
                for (int i = 0; i < rows; ++i)
                    vorn::writeWaveValue(4, vorn::waveData(wave->handle), at++, value(i, j, k));
        return wave->handle;
    }

    // Draws the window now.
    void drawWindow(const std::string& name = "Plot") {
        HWND window = windowNamed(name);
        ASSERT_TRUE(window);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        pump(50);
    }

    // The rows of a rows x 3 wave as points.
    static std::vector<std::array<double, 3>> points(const std::string& name) {
        const Grid g = waveGrid(findWave(name));
        std::vector<std::array<double, 3>> out;
        if (g.sizes[1] != 3) return out;
        const int32_t rows = g.sizes[0];
        for (int32_t r = 0; r < rows; ++r)
            out.push_back({g.values[r], g.values[r + rows], g.values[r + 2 * rows]});
        return out;
    }

    std::vector<std::string> propertyLines(const std::string& object) {
        std::vector<std::string> out;
        const std::string prefix = "\tModifyTrivex ModifyObject=" + object + " property={";
        for (const std::string& line : lines(windowMacro("Plot")))
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
};

TEST_F(IsoSurfaceTest, SaveToWaveWritesTheTetrahedraOfTheDataAsTheyAreNow) {
    // Corner 0 of a 2 x 2 x 2 volume holds 1, the others 0; at iso value
    // 0.5 each of the six tetrahedra gives one triangle through the
    // midpoints of three edges from corner 0.
    WaveHandle vol =
        makeVolume("vol", 2, 2, 2, [](int i, int j, int k) { return i + j + k == 0 ? 1.0 : 0.0; });
    for (int d = 0; d < 3; ++d) vorn::setWaveDimScale(vol, d, 2, 10.0 * d);
    runOk("AppendToTrivex/D isoSurface=vol,name=iso");
    runOk("ModifyTrivex ModifyObject=iso property={isoValue,0.5}");
    // A drawing by marching cubes (one triangle) comes first: the save
    // still writes the six triangles of the tetrahedra.
    runOk("ModifyTrivex ModifyObject=iso property={useCube,1}");
    drawWindow();
    runOk("ModifyTrivex ModifyObject=iso property={saveToWave,\"tris\"}");
    const auto saved = points("tris");
    ASSERT_EQ(saved.size(), 18u);
    EXPECT_EQ(waveType("tris"), 2);
    // Data coordinates: corner 0 at the offsets (0, 10, 20), the edges two
    // long; every vertex is the midpoint of an edge from corner 0.
    const std::set<std::array<double, 3>> midpoints = {
        {1, 10, 20}, {0, 11, 20}, {0, 10, 21}, {1, 11, 20}, {1, 10, 21}, {0, 11, 21}, {1, 11, 21}};
    std::set<std::array<double, 3>> seen;
    for (const auto& p : saved) {
        EXPECT_TRUE(midpoints.count(p)) << p[0] << "," << p[1] << "," << p[2];
        seen.insert(p);
    }
    // The three cube edges and the three face diagonals from corner 0, and
    // the cell's diagonal.
    EXPECT_EQ(seen, midpoints);

    // The data change after the drawing: no corner above 0.5 any more, so
    // no triangles; nothing is made and the history says why.
    runOk("vol = 0");
    runOk("KillWaves tris");
    runOk("ModifyTrivex ModifyObject=iso property={saveToWave,\"tris\"}");
    EXPECT_FALSE(findWave("tris"));
    EXPECT_NE(vorn::history().find("A valid isosurface is needed for this command."),
              std::string::npos);
}

TEST_F(IsoSurfaceTest, AVolumeOfAnyMagnitudeSavesWhereItsIsoValueLies) {
    // Corner 0 holds four times the iso value, the others 0: every vertex
    // lies a quarter of its edge from corner 0, whether the values are
    // beyond single precision's range or below its normal numbers.
    std::vector<std::array<double, 3>> atOne;
    const double scales[] = {1.0, 1e39, 4e-40};
    for (int n = 0; n < 3; ++n) {
        const double scale = scales[n];
        SCOPED_TRACE(scale);
        const std::string name = std::to_string(n);
        makeVolume("vol" + name, 2, 2, 2,
                   [scale](int i, int j, int k) { return i + j + k == 0 ? 4 * scale : 0.0; });
        runOk("AppendToTrivex/D isoSurface=vol" + name + ",name=iso" + name);
        char iso[40];
        std::snprintf(iso, sizeof iso, "%.17g", scale);
        runOk("ModifyTrivex ModifyObject=iso" + name + " property={isoValue," + iso + "}");
        runOk("ModifyTrivex ModifyObject=iso" + name + " property={saveToWave,\"tris" + name +
              "\"}");
        const auto saved = points("tris" + name);
        ASSERT_EQ(saved.size(), 18u);
        if (n == 0) atOne = saved;
        for (size_t r = 0; r < saved.size(); ++r)
            for (int c = 0; c < 3; ++c) {
                ASSERT_TRUE(std::isfinite(saved[r][c])) << "row " << r;
                EXPECT_NEAR(saved[r][c], atOne[r][c], 1e-6) << "row " << r;
            }
    }
}

TEST_F(IsoSurfaceTest, AVolumeOfAnyMagnitudeIsShadedAsAtMagnitudeOne) {
    // The two blobs lit by their gradient's normals, with values scaled far
    // beyond single precision's squares and far below them: the same
    // picture as at magnitude 1 (a normal taken in double precision may
    // differ in its last bit, a shade by a level), not a black or an unlit
    // shape.
    const char* const scales[] = {"1", "1e25", "1e-22"};
    const char* const isoValues[] = {"0.5", "5e24", "5e-23"};
    std::vector<unsigned char> atOne;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(scales[n]);
        const std::string name = std::to_string(n);
        runOk("NewTrivex/N=Blobs" + name + "/W=(20,20,260,220)");
        runOk("Make/O/D/N=(24,24,24) vol" + name + " = " + scales[n] +
              "*(exp(-((p-8)^2 + (q-11.5)^2 + (r-11.5)^2)/18) + "
              "exp(-((p-15)^2 + (q-11.5)^2 + (r-11.5)^2)/18))");
        runOk("AppendToTrivex/D light=Directional,name=L1");
        runOk("ModifyTrivex light=L1 position={0,0,-1,0}");
        runOk("AppendToTrivex/D isoSurface=vol" + name + ", name=iso");
        runOk("ModifyTrivex ModifyObject=iso, property={isoValue," + std::string(isoValues[n]) +
              "}");
        runOk("ModifyTrivex ModifyObject=iso, property={surfaceColorType,1}");
        runOk("ModifyTrivex ModifyObject=iso, property={FRONTCOLOR,0.1,0.6,0.3,1}");
        runOk("ModifyTrivex ModifyObject=iso, property={calcNormals,1}");
        drawWindow("Blobs" + name);
        int w = 0, h = 0;
        const std::vector<unsigned char> frame = windowFrame(w, h);
        ASSERT_GT(w, 0);
        if (n == 0) {
            // Lit: many shades over the shape.
            std::set<std::array<int, 3>> shades;
            for (size_t p = 0; p + 2 < frame.size(); p += 3)
                shades.insert({frame[p], frame[p + 1], frame[p + 2]});
            EXPECT_GT(shades.size(), 40u);
            atOne = frame;
            continue;
        }
        ASSERT_EQ(frame.size(), atOne.size());
        int largest = 0;
        for (size_t p = 0; p < frame.size(); ++p)
            largest = std::max(largest, std::abs(frame[p] - atOne[p]));
        EXPECT_LE(largest, 1);
    }
}

TEST_F(IsoSurfaceTest, ASingleLayerHasNoIsosurface) {
    makeVolume("flat", 3, 3, 1, [](int i, int, int) { return i; });
    runOk("AppendToTrivex isoSurface=flat,name=iso");
    runOk("ModifyTrivex ModifyObject=iso property={isoValue,0.5}");
    runOk("ModifyTrivex ModifyObject=iso property={saveToWave,\"tris\"}");
    EXPECT_FALSE(findWave("tris"));
    EXPECT_NE(vorn::history().find("A valid isosurface is needed for this command."),
              std::string::npos);
    // A name in use by a variable: the triangles go to a free name.
    makeVolume("ramp", 2, 2, 2, [](int i, int, int) { return i; });
    runOk("AppendToTrivex isoSurface=ramp,name=iso2");
    runOk("Variable taken = 1");
    runOk("ModifyTrivex ModifyObject=iso2 property={isoValue,0.5}");
    runOk("ModifyTrivex ModifyObject=iso2 property={saveToWave,\"taken\"}");
    EXPECT_FALSE(findWave("taken"));
    EXPECT_FALSE(findWave("taken0") == nullptr && findWave("taken1") == nullptr);
}

// A save named as a folder makes a wave of that name beside it (a folder's
// name is no wave's); a path through the folder still reaches its waves,
// typed or as the browser's context menu writes it.
TEST_F(IsoSurfaceTest, ASaveNamedAsAFolderLeavesPathsThroughTheFolder) {
    makeVolume("ramp", 2, 2, 2, [](int i, int, int) { return i; });
    runOk("AppendToTrivex isoSurface=ramp,name=iso");
    runOk("ModifyTrivex ModifyObject=iso property={isoValue,0.5}");
    runOk("NewDataFolder qq; Make/N=(5,4) :qq:m2 = p * q");
    runOk("ModifyTrivex ModifyObject=iso property={saveToWave,\"qq\"}");
    ASSERT_TRUE(findWave("qq"));
    EXPECT_EQ(waveGrid(findWave("qq")).sizes[1], 3);
    for (const char* line :
         {"AppendToTrivex surface=root:qq:m2,name=s1", "AppendToTrivex surface=:QQ:m2,name=s2",
          "AppendToTrivex DefaultSurface=root:qq:m2"})
        EXPECT_EQ(run(line), 0) << line << "\n" << vorn::history();
    EXPECT_EQ(objectNames().rfind("iso;s1;s2;", 0), 0u) << objectNames();
}

TEST_F(IsoSurfaceTest, AppendRefusesAWaveThatIsNotAVolume) {
    runOk("Make/N=(3,3) plane");
    EXPECT_EQ(run("AppendToTrivex isoSurface=plane"), 10056);
    EXPECT_EQ(run("AppendToTrivex voxelgram=plane"), 10056);
}

// Each row: properties given in turn, the code of the last, and the
// object's property lines in the recreation macro.
struct propertyCase {
    std::vector<std::string> properties;
    int code;
    std::vector<std::string> lines;
};

const std::vector<std::string> kDefaultIsoLines = {
    " surfaceColorType,2}", " lineColorType,0}", " lineWidthType,0}",    " fillMode,2}",
    " lineWidth,1}",        " isoValue,0}",      " surfaceCTab,Rainbow}"};

std::vector<std::string> isoLinesWith(std::vector<std::string> changed) {
    std::vector<std::string> out = kDefaultIsoLines;
    for (const std::string& line : changed) {
        const std::string keyword = line.substr(0, line.find(','));
        auto at = std::find_if(out.begin(), out.end(), [&](const std::string& l) {
            return l.substr(0, l.find(',')) == keyword;
        });
        if (at != out.end())
            *at = line;
        else
            out.push_back(line);
    }
    return out;
}

TEST_F(IsoSurfaceTest, IsoSurfacePropertiesAndTheirRecreationLines) {
    makeVolume("vol", 3, 3, 3, [](int i, int j, int k) { return i + j + k; });
    runOk("Make/N=(3,3,4) colors");
    const std::vector<propertyCase> cases = {
        {{}, 0, kDefaultIsoLines},
        {{"isoValue,-0.1"}, 0, isoLinesWith({" isoValue,-0.1}"})},
        {{"useCube,0.7"}, 0, kDefaultIsoLines},
        {{"useCube,2"}, 0, isoLinesWith({" useCube,1}"})},
        {{"lineWidth,-1"}, 0, kDefaultIsoLines},
        {{"lineWidth,2.5", "fillMode,3", "lineWidthType,1"},
         0,
         isoLinesWith({" lineWidth,2.5}", " fillMode,3}", " lineWidthType,1}"})},
        {{"surfaceColorType,1", "frontColor,0.1,0.2,0.3,0.4"},
         0,
         {" surfaceColorType,1}", " lineColorType,0}", " lineWidthType,0}", " fillMode,2}",
          " lineWidth,1}", " isoValue,0}", " frontColor,0.1,0.2,0.3,0.4}", " backColor,0,0,1,1}"}},
        {{"lineColorType,2", "lineCTab,Grays"},
         0,
         isoLinesWith({" lineColorType,2}", " lineCTab,Grays}"})},
        {{"surfaceColorType,3", "surfaceColorWave,colors"},
         0,
         {" surfaceColorType,3}", " lineColorType,0}", " lineWidthType,0}", " fillMode,2}",
          " lineWidth,1}", " isoValue,0}", " surfaceColorWave,root:colors}"}},
        {{"lineColorWave,colors"}, 10009, kDefaultIsoLines},
        {{"surfaceCTab,NoSuchTable"}, 10044, kDefaultIsoLines},
        {{"clipped,0"}, 0, isoLinesWith({" CLIPPED,0}"})},
        {{"shininess,-3", "calcNormals,1"}, 0, kDefaultIsoLines},
        {{"srcMode,4"}, 83, kDefaultIsoLines},
    };
    for (const propertyCase& c : cases) {
        run("RemoveFromTrivex object=*");
        runOk("AppendToTrivex isoSurface=vol,name=iso");
        int code = 0;
        for (const std::string& p : c.properties)
            code = run("ModifyTrivex ModifyObject=iso property={" + p + "}");
        const std::string label = c.properties.empty() ? "default" : c.properties.back();
        EXPECT_EQ(code, c.code) << label;
        EXPECT_EQ(propertyLines("iso"), c.lines) << label;
    }
}

TEST_F(IsoSurfaceTest, VoxelgramPropertiesAndTheirRecreationLines) {
    makeVolume("vol", 4, 3, 2, [](int, int, int) { return 1; });
    const std::vector<propertyCase> cases = {
        {{}, 0, {" mode,0}"}},
        {{"valueRGBA,0,1,1,0,0,1", "mode,1"}, 0, {" valueRGBA,0,1,1,0,0,1}", " mode,1}"}},
        {{"valueRGBA,4.9,7,0,0,1,0.5", "valueRGBA,0,1,0,1,0,1"},
         0,
         {" valueRGBA,0,1,0,1,0,1}", " mode,0}"}},
        {{"valueRGBA,2,3,0,0,0,1", "valueRGBA,0,1,0,0,0,1"},
         0,
         {" valueRGBA,0,1,0,0,0,1}", " mode,0}"}},
        // A list of fewer numbers than a level takes is refused whole (the
        // level keeps what it had); a level given no value (NaN) ends the
        // levels drawn.
        {{"valueRGBA,0,1,1,0,0,1", "valueRGBA,0,2"},
         10025,
         {" valueRGBA,0,1,1,0,0,1}", " mode,0}"}},
        {{"valueRGBA,0,1,1,0,0,1", "valueRGBA,1,2,0,1,0,1", "valueRGBA,2,3,0,0,1,1",
          "valueRGBA,1,0/0,0,1,0,1"},
         0,
         {" valueRGBA,0,1,1,0,0,1}", " mode,0}"}},
        {{"valueRGBA,5,1,1,1,1,1"}, 3, {" mode,0}"}},
        {{"valueRGBA,-1,1,1,1,1,1"}, 3, {" mode,0}"}},
        // calcNormals is a flag: any whole number but 0 sets it to 1, which
        // the base's line writes too.
        {{"tolerance,0.0001", "pointSize,3", "calcNormals,2", "clipped,0"},
         0,
         {" mode,0}", " tolerance,0.0001}", " pointSize,3}", " calcNormals,1}", " CLIPPED,0}"}},
        {{"tolerance,-1", "pointSize,-1"}, 0, {" mode,0}"}},
        {{"isoValue,1"}, 83, {" mode,0}"}},
    };
    for (const propertyCase& c : cases) {
        run("RemoveFromTrivex object=*");
        runOk("AppendToTrivex voxelgram=vol,name=vox");
        int code = 0;
        for (const std::string& p : c.properties)
            code = run("ModifyTrivex ModifyObject=vox property={" + p + "}");
        const std::string label = c.properties.empty() ? "default" : c.properties.back();
        EXPECT_EQ(code, c.code) << label;
        EXPECT_EQ(propertyLines("vox"), c.lines) << label;
    }
}

}  // namespace

// The colour and lighting of an isosurface's fill as the user sees it: the
// BMP file of ExportTrivex and the window's own frame, pixel by pixel.
struct shadingCase {
    const char* what;
    const char* setup;  // commands after the isosurface was made, before the export
    bool lightFirst;    // a light ahead of the isosurface in the display list
    // Expected: one colour for the whole shape (flatColor, or any green one
    // when its first value is -1), else a lit green whose brightness varies
    // over the shape.
    bool flat;
    std::array<int, 3> flatColor;
};

void PrintTo(const shadingCase& c, std::ostream* out) {
    *out << c.what;
}

class IsoSurfaceShadingTest : public IsoSurfaceTest,
                              public ::testing::WithParamInterface<shadingCase> {};

TEST_P(IsoSurfaceShadingTest, FileAndWindowShowTheFillInItsColourAndLight) {
    const shadingCase& c = GetParam();
    runOk("NewTrivex/N=Blobs/W=(20,20,260,220)");
    runOk(
        "Make/O/N=(24,24,24) density = exp(-((p-8)^2 + (q-11.5)^2 + (r-11.5)^2)/18) + "
        "exp(-((p-15)^2 + (q-11.5)^2 + (r-11.5)^2)/18)");
    // A directional light on the side of the scene that the default view
    // shows.
    if (c.lightFirst) {
        runOk("AppendToTrivex/D light=Directional,name=L1");
        runOk("ModifyTrivex light=L1 position={0,0,-1,0}");
    }
    runOk("AppendToTrivex/D isoSurface=density, name=iso");
    runOk("ModifyTrivex ModifyObject=iso, property={isoValue,0.5}");
    runOk("ModifyTrivex ModifyObject=iso, property={FRONTCOLOR,0.1,0.6,0.3,1}");
    runOk("ModifyTrivex ModifyObject=iso, property={BACKCOLOR,0.1,0.6,0.3,1}");
    for (const std::string& line : lines(c.setup)) runOk(line);

    const std::string path = vorn::executableFolder() + "trivex-iso-shading.bmp";
    std::remove(path.c_str());
    runOk("ExportTrivex AS=" + quoted(path));
    int w = 0, h = 0;
    const std::vector<unsigned char> file = bitmapFilePixels(path, w, h);
    ASSERT_GT(w, 0) << "no 24-bit bitmap in " << path;
    int fw = 0, fh = 0;
    const std::vector<unsigned char> frame = windowFrame(fw, fh);
    ASSERT_EQ(fw, w);
    ASSERT_EQ(fh, h);

    size_t shape = 0, differing = 0, notGreen = 0;
    int greenLow = 255, greenHigh = 0;
    std::set<std::array<int, 3>> colors;
    for (size_t p = 0; p < file.size(); p += 3) {
        const std::array<int, 3> rgb{file[p], file[p + 1], file[p + 2]};
        bool same = true;
        for (int k = 0; k < 3; ++k) same = same && std::abs(rgb[k] - frame[p + k]) <= 2;
        differing += same ? 0 : 1;
        if (rgb == std::array<int, 3>{255, 255, 255}) continue;
        ++shape;
        colors.insert(rgb);
        if (c.flat && c.flatColor[0] >= 0) continue;
        notGreen += rgb[1] > rgb[0] && rgb[1] > rgb[2] ? 0 : 1;
        greenLow = std::min(greenLow, rgb[1]);
        greenHigh = std::max(greenHigh, rgb[1]);
    }
    EXPECT_EQ(notGreen, 0u) << c.what << ": shape pixels that are not green";
    // The peanut covers a fair part of the window.
    EXPECT_GT(shape, file.size() / 3 / 40) << c.what;
    // The window shows what the file holds (a few pixels of the outline
    // may round apart).
    EXPECT_LT(differing, shape / 100 + 10) << c.what;
    if (c.flat) {
        ASSERT_EQ(colors.size(), 1u) << c.what;
        if (c.flatColor[0] >= 0) {
            // The colour's 0..1 values to 8 bits, rounded either way.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR((*colors.begin())[k], c.flatColor[k], 1) << c.what << ", channel " << k;
        }
    } else {
        // Lit from the front: bright where the surface faces the viewer
        // (ambient 0.2 plus the diffuse light on the material's 0.6 green),
        // dark at the outline, where it turns away.
        EXPECT_GT(greenHigh, 170) << c.what;
        EXPECT_LT(greenLow, 90) << c.what;
        EXPECT_GT(colors.size(), 30u) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fills, IsoSurfaceShadingTest,
    ::testing::Values(
        // The colours set apply with the constant colour type; without a
        // light the white ambient model shows them as they are.
        shadingCase{"constant colour, no light",
                    "ModifyTrivex ModifyObject=iso, property={surfaceColorType,1}",
                    false,
                    true,
                    {26, 153, 77}},
        // Any other colour type draws in the current colour: black unless
        // a colour attribute comes first.
        shadingCase{"colour table type, no light", "", false, true, {0, 0, 0}},
        // One normal for the whole fill: one colour, the light's share
        // included.
        shadingCase{"constant colour, lit, no normals",
                    "ModifyTrivex ModifyObject=iso, property={surfaceColorType,1}",
                    true,
                    true,
                    {-1, -1, -1}},
        shadingCase{"constant colour, lit, tetrahedra with normals",
                    "ModifyTrivex ModifyObject=iso, property={surfaceColorType,1}\r"
                    "ModifyTrivex ModifyObject=iso, property={calcNormals,1}",
                    true,
                    false,
                    {}},
        shadingCase{"constant colour, lit, cubes with normals",
                    "ModifyTrivex ModifyObject=iso, property={surfaceColorType,1}\r"
                    "ModifyTrivex ModifyObject=iso, property={calcNormals,1}\r"
                    "ModifyTrivex ModifyObject=iso, property={useCube,1}",
                    true,
                    false,
                    {}}),
    [](const ::testing::TestParamInfo<shadingCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

namespace {

// Without a light each side of a fill shows its constant colour as it is: a
// plane seen from one side and then from the other shows the front colour
// on one view and the back colour on the other, for the isosurface and the
// surface alike, in the window as it drew itself.
TEST_F(IsoSurfaceTest, AnUnlitFillShowsItsFrontColourOnOneSideAndItsBackColourOnTheOther) {
    runOk("Make/O/N=(24,24,24) density = r/23");
    runOk("Make/O/N=(12,12) flat = 0");
    const struct {
        const char* window;
        const char* append;
    } kinds[] = {
        {"IsoSides", "AppendToTrivex/D isoSurface=density, name=obj"},
        {"SurfaceSides", "AppendToTrivex/D surface=flat, name=obj"},
    };
    using rgb = std::array<int, 3>;
    const rgb front{230, 26, 26};
    const rgb back{26, 26, 230};
    for (const auto& k : kinds) {
        runOk(std::string("NewTrivex/N=") + k.window + "/W=(20,20,260,220)");
        runOk(k.append);
        if (k.window == std::string("IsoSides"))
            runOk("ModifyTrivex ModifyObject=obj, property={isoValue,0.5}");
        runOk("ModifyTrivex ModifyObject=obj, property={surfaceColorType,1}");
        runOk("ModifyTrivex ModifyObject=obj, property={frontColor,0.9,0.1,0.1,1}");
        runOk("ModifyTrivex ModifyObject=obj, property={backColor,0.1,0.1,0.9,1}");
        // The colours of the shape (what is not the white background) as
        // the window shows the plane turned one way and then the other.
        std::vector<std::set<rgb>> seen;
        for (const char* turn : {"ModifyTrivex EULER={0,30,0}", "ModifyTrivex EULER={0,150,0}"}) {
            runOk(turn);
            int w = 0, h = 0;
            const std::vector<unsigned char> frame = windowFrame(w, h);
            ASSERT_GT(w, 0) << k.window;
            std::set<rgb> colors;
            size_t shape = 0;
            for (size_t p = 0; p < frame.size(); p += 3) {
                const rgb c{frame[p], frame[p + 1], frame[p + 2]};
                if (c == rgb{255, 255, 255}) continue;
                ++shape;
                colors.insert(c);
            }
            EXPECT_GT(shape, frame.size() / 3 / 20) << k.window << ", " << turn;
            seen.push_back(colors);
        }
        const std::vector<std::set<rgb>> frontFirst{{front}, {back}};
        const std::vector<std::set<rgb>> backFirst{{back}, {front}};
        EXPECT_TRUE(seen == frontFirst || seen == backFirst)
            << k.window << ": the sides show " << seen[0].size() << " and " << seen[1].size()
            << " colours, the first " << (*seen[0].begin())[0] << "," << (*seen[0].begin())[1]
            << "," << (*seen[0].begin())[2];
    }
}

// A surface of many thousand triangles, which the extraction hands on in
// several blocks: the save writes every triangle of the tetrahedra, in the
// extraction's order and at its coordinates, into the wave's three columns,
// and a second save of the same name writes the same rows into a wave of a
// free name beside the first.
TEST_F(IsoSurfaceTest, ASaveOfManyBlocksHoldsEveryTriangleInOrder) {
    const int32_t n = 40;
    WaveHandle vol = makeVolume("ball", n, n, n, [](int i, int j, int k) {
        return std::sqrt((i - 19.3) * (i - 19.3) + (j - 20.1) * (j - 20.1) +
                         (k - 18.7) * (k - 18.7));
    });
    ASSERT_TRUE(vol);
    for (int d = 0; d < 3; ++d) vorn::setWaveDimScale(vol, d, 0.5, -3.0 + d);
    runOk("AppendToTrivex/D isoSurface=ball,name=iso");
    runOk("ModifyTrivex ModifyObject=iso property={isoValue,15.25}");

    trivex::sampleGrid grid;
    const int32_t sizes[4] = {n, n, n, 0};
    ASSERT_EQ(grid.init(vorn::waveData(vol), 4, sizes), 0);
    for (int d = 0; d < 3; ++d) {
        grid.deltas[d] = 0.5;
        grid.offsets[d] = -3.0 + d;
    }
    trivex::isoRequest request;
    request.iso = 15.25;
    trivex::isoMesh mesh;
    ASSERT_EQ(trivex::extractIsoSurface(grid, request, mesh), 0);
    // More triangles than a few blocks of the extraction hold.
    ASSERT_GT(mesh.triangleCount(), 3 * 4096);

    // The wave written holds every vertex of the mesh, in order.
    auto expectSaved = [this](const trivex::isoMesh& expected, const std::string& written) {
        runOk("ModifyTrivex ModifyObject=iso property={saveToWave,\"tris\"}");
        const auto saved = points(written);
        ASSERT_EQ(static_cast<int64_t>(saved.size()), expected.vertexCount());
        int64_t differing = 0;
        for (size_t v = 0; v < saved.size(); ++v)
            for (int c = 0; c < 3; ++c)
                if (saved[v][c] != expected.vertices[3 * v + c]) ++differing;
        EXPECT_EQ(differing, 0);
    };
    for (const char* written : {"tris", "tris0"}) {
        SCOPED_TRACE(written);
        expectSaved(mesh, written);
    }

    // Data written in place without a word to Vorn (its change stamp stays)
    // differ from the last fill: the save does not hold to the fill's
    // number of triangles, but counts them again.
    auto* values = reinterpret_cast<double*>(vorn::waveData(vol));
    for (int32_t i = 0; i < n * n * n; ++i) values[i] *= 1.25;
    trivex::isoMesh changed;
    ASSERT_EQ(trivex::extractIsoSurface(grid, request, changed), 0);
    ASSERT_NE(changed.vertexCount(), mesh.vertexCount());
    expectSaved(changed, "tris1");
}

}  // namespace
