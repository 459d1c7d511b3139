// One picture however a scene is drawn: a window of several objects
// exported as a BMP file from its compiled lists and again after
// ModifyTrivex listMode=0 (each object drawn directly, as picking and the
// EPS and PDF pages draw it) gives the same pixels. Most objects alone drew
// the same both ways; what differed was what the next object took over:
// the current colour a fill's last vertex left, the normal a lit surface
// left to the axes' grid planes, a texture uploaded only inside a list;
// and four-cornered faces, which Mesa draws otherwise inside a list (a
// quad of corner colours split along another diagonal, fog, a positional
// light or a texture across a box or a grid plane shaded otherwise).
//
// The scenes come from a seeded generator (TRIVEX_LISTS_SEED replays a
// seed; the test prints the one it used).
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

constexpr uint32_t kDefaultSeed = 8402;
constexpr int kScenes = 12;

struct scene {
    std::string label;
    std::vector<std::string> lines;
};

class sceneMaker {
public:
    explicit sceneMaker(uint32_t seed) : rng(seed) {}

    // Scene k of the table: fills followed by objects drawn in the current
    // colour, textures before surfaces and isosurfaces, lit fills followed
    // by axes and their grids, in turn.
    scene make(int k) {
        scene s;
        switch (k % 3) {
            case 0: fillThenCurrentColour(s); break;
            case 1: textureBeforeFill(s); break;
            default: litFillThenAxes(s); break;
        }
        s.lines.push_back("ModifyTrivex EULER={" + number(-80, 80) + "," + number(-80, 80) + "," +
                          number(-80, 80) + "}");
        return s;
    }

private:
    std::mt19937 rng;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(rng);
    }
    std::string number(double low, double high) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", uniform(low, high));
        return text;
    }
    std::string colour() { return number(0, 1) + "," + number(0, 1) + "," + number(0, 1) + ",1"; }
    static std::string property(const std::string& name, const std::string& value) {
        return "ModifyTrivex ModifyObject=" + name + " property={" + value + "}";
    }

    // A filled isosurface or surface: in its constant colours (type 1), by
    // its colour table (2), or in the current colour (0).
    void fill(scene& s, const std::string& name, int colourType, bool volume) {
        const char* shapes[] = {"isoSurface=vol", "isoSurface=bubble"};
        const char* grids[] = {"surface=hills", "surface=ripple"};
        s.lines.push_back(std::string("AppendToTrivex/D ") +
                          (volume ? shapes[pick(2)] : grids[pick(2)]) + ",name=" + name);
        if (volume) s.lines.push_back(property(name, "isoValue," + number(4, 12)));
        s.lines.push_back(property(name, "surfaceColorType," + std::to_string(colourType)));
        if (colourType == 1) {
            s.lines.push_back(property(name, "frontColor," + colour()));
            s.lines.push_back(property(name, "backColor," + colour()));
        }
        if (pick(2)) s.lines.push_back(property(name, "calcNormals,1"));
    }

    void fillThenCurrentColour(scene& s) {
        s.label = "a fill, then objects in the current colour";
        // Sometimes the colour the later objects should take is an entry's.
        if (pick(2)) s.lines.push_back("AppendToTrivex/D attribute=color={" + colour() + "}");
        const bool firstVolume = pick(2);
        fill(s, "first", pick(2) ? 1 : 2, firstVolume);
        fill(s, "second", 0, !firstVolume || pick(2));
        if (pick(2))
            s.lines.push_back("AppendToTrivex/D sphere={" + number(0.2, 0.6) + ",24,24},name=ball");
    }

    void textureBeforeFill(scene& s) {
        s.label = "a texture before a surface or an isosurface";
        s.lines.push_back("AppendToTrivex/D texture=skin");
        s.lines.push_back(property("skin", "SRCWAVE,texels"));
        s.lines.push_back(property("skin", "WIDTH,16"));
        s.lines.push_back(property("skin", "HEIGHT,2"));
        if (pick(2)) s.lines.push_back(property("skin", "MAGMODE,GL_NEAREST"));
        if (pick(2)) s.lines.push_back(property("skin", "WRAPSMODE,GL_CLAMP"));
        if (pick(2)) s.lines.push_back(property("skin", "ENVMODE,GL_DECAL"));
        fill(s, "first", pick(3), pick(2));
        if (pick(2)) fill(s, "second", pick(3), pick(2));
    }

    void litFillThenAxes(scene& s) {
        s.label = "a lit fill, then axes with grids";
        s.lines.push_back("AppendToTrivex/D light=Directional,name=sun");
        s.lines.push_back("ModifyTrivex light=sun property={position," + number(-1, 1) + "," +
                          number(-1, 1) + "," + number(0.2, 1) + ",0}");
        fill(s, "land", pick(2) ? 1 : 2, false);
        s.lines.push_back(property("land", "calcNormals,1"));
        s.lines.push_back("AppendToTrivex/D axes=boxAxes,name=box");
        const int face = pick(6);
        s.lines.push_back("ModifyTrivex ModifyObject=box,property={" + std::to_string(face) +
                          ",GRIDTYPE," + (pick(2) ? "1" : "33") + "}");
        if (pick(2)) {
            s.lines.push_back("ModifyTrivex ModifyObject=box,property={-1,TICKS,3}");
            s.lines.push_back("ModifyTrivex ModifyObject=box,property={" +
                              std::to_string((face + 1 + pick(5)) % 6) + ",GRIDTYPE,1}");
        }
    }
};

// The smallest scenes found to differ, before the seeded ones.
const std::vector<scene> kFoundScenes = {
    {"an isosurface in its constant colour, then one in the current colour",
     {"AppendToTrivex/D isoSurface=vol,name=first",
      "ModifyTrivex ModifyObject=first property={isoValue,10}",
      "ModifyTrivex ModifyObject=first property={surfaceColorType,1}",
      "AppendToTrivex/D isoSurface=bubble,name=second",
      "ModifyTrivex ModifyObject=second property={isoValue,6}",
      "ModifyTrivex ModifyObject=second property={surfaceColorType,0}"}},
    {"a texture of 16 x 2 texels before a surface",
     {"AppendToTrivex/D texture=skin", "ModifyTrivex ModifyObject=skin property={SRCWAVE,texels}",
      "ModifyTrivex ModifyObject=skin property={WIDTH,16}",
      "ModifyTrivex ModifyObject=skin property={HEIGHT,2}", "AppendToTrivex/D surface=ripple"}},
    {"a light, a lit surface, box axes with a grid plane",
     {"AppendToTrivex/D light=Directional,name=sun", "AppendToTrivex/D surface=wide,name=land",
      "ModifyTrivex ModifyObject=land property={calcNormals,1}",
      "AppendToTrivex/D axes=boxAxes,name=box",
      "ModifyTrivex ModifyObject=box,property={0,GRIDTYPE,1}", "ModifyTrivex EULER={-60,20,-30}"}},
    // The labels after a plane took the plane's grey drawn directly.
    {"tick labels after grid planes",
     {"AppendToTrivex/D surface=hills,name=land", "AppendToTrivex/D axes=boxAxes,name=box",
      "ModifyTrivex ModifyObject=box,property={-1,TICKS,3}",
      "ModifyTrivex ModifyObject=box,property={5,GRIDTYPE,1}",
      "ModifyTrivex ModifyObject=box,property={2,GRIDTYPE,1}",
      "ModifyTrivex EULER={38.8,-4.4,-68.8}"}},
    // An edge of the box lies in a plane's edge.
    {"box edges along grid planes",
     {"AppendToTrivex/D light=Directional,name=sun",
      "ModifyTrivex light=sun property={position,-0.163,0.867,0.498,0}",
      "AppendToTrivex/D surface=hills,name=land",
      "ModifyTrivex ModifyObject=land property={calcNormals,1}",
      "AppendToTrivex/D axes=boxAxes,name=box",
      "ModifyTrivex ModifyObject=box,property={3,GRIDTYPE,33}",
      "ModifyTrivex ModifyObject=box,property={-1,TICKS,3}",
      "ModifyTrivex ModifyObject=box,property={4,GRIDTYPE,1}",
      "ModifyTrivex EULER={56.6,14.5,-28.3}"}},
    // Mesa splits a quad along one diagonal compiled into a list and along
    // the other drawn directly: corners whose colours do not vary evenly
    // over the quad (the sums across its diagonals differ) then blend
    // differently.
    {"a quad of four corner colours",
     {"AppendToTrivex/D quad={-0.9,-0.9,0,0.9,-0.9,0,0.9,0.9,0,-0.9,0.9,0},name=qd",
      "ModifyTrivex ModifyObject=qd property={COLORTYPE,2}",
      "ModifyTrivex ModifyObject=qd property={COLORVALUE,0,0,1,0,1}",
      "ModifyTrivex ModifyObject=qd property={COLORVALUE,1,0,0,1,1}",
      "ModifyTrivex ModifyObject=qd property={COLORVALUE,2,1,1,0,1}",
      "ModifyTrivex ModifyObject=qd property={COLORVALUE,3,0,1,1,1}"}},
    // Mesa draws a four-cornered face compiled into a list otherwise than
    // one drawn directly: fog, a positional light or a texture across it
    // shaded it otherwise. Boxes, box markers, grid planes, a colour
    // scale's boxes and a voxelgram's cubes.
    {"fog before a box and a textured box",
     {"AppendToTrivex/D fog=f", "AppendToTrivex/D attribute=color={0.9,0.6,0.3,1}",
      "AppendToTrivex/D box={1.2,1.2,1.2},name=b", "AppendToTrivex/D texture=skin",
      "ModifyTrivex ModifyObject=skin property={SRCWAVE,texels}",
      "ModifyTrivex ModifyObject=skin property={WIDTH,16}",
      "ModifyTrivex ModifyObject=skin property={HEIGHT,2}",
      "AppendToTrivex/D box={0.8,1.6,0.9},name=lid",
      "ModifyTrivex ModifyObject=lid property={textureType,1}", "ModifyTrivex EULER={13,33,51}"}},
    {"fog before box axes with grid planes and a colour scale of boxes",
     {"AppendToTrivex/D fog=f", "AppendToTrivex/D surface=ripple,name=land",
      "AppendToTrivex/D axes=boxAxes,name=box",
      "ModifyTrivex ModifyObject=box,property={0,GRIDTYPE,1}",
      "ModifyTrivex ModifyObject=box,property={2,GRIDTYPE,1}", "AppendToTrivex/D colorScale=cs",
      "ModifyTrivex ModifyObject=cs property={depth,0.1}",
      "ModifyTrivex ModifyObject=cs property={width,0.3}", "ModifyTrivex EULER={-60,20,-30}"}},
    {"a positional light before a shiny box and a scatter of box markers",
     {"AppendToTrivex/D light=Positional,name=lamp",
      "ModifyTrivex light=lamp property={position,0.3,0.4,1.2,1}",
      "ModifyTrivex light=lamp property={specular,1,1,1,1}",
      "AppendToTrivex attribute specular={1,1,1,1,1032},name=shiny",
      "AppendToTrivex attribute shininess={30,1032},name=polish",
      "AppendToTrivex/D box={1,1,1},name=b",
      "ModifyTrivex setObjectAttribute={b,shiny}, setObjectAttribute={b,polish}",
      "Make/O/N=(6,3) spots = 0.7 * sin(p + q * 2)", "AppendToTrivex/D scatter=spots,name=sc",
      "ModifyTrivex ModifyObject=sc property={Shape,5}",
      "ModifyTrivex ModifyObject=sc property={size,0.4}", "ModifyTrivex EULER={25,-35,10}"}},
    {"fog before a voxelgram's cubes and a sphere",
     {"AppendToTrivex/D fog=f", "AppendToTrivex/D voxelgram=bubble,name=vox",
      "ModifyTrivex ModifyObject=vox property={valueRGBA,0,6,1,0.5,0,1}",
      "ModifyTrivex ModifyObject=vox property={mode,1}",
      "ModifyTrivex ModifyObject=vox property={tolerance,2}",
      "ModifyTrivex ModifyObject=vox property={calcNormals,1}",
      "AppendToTrivex/D sphere={0.3,24,24},name=ball", "ModifyTrivex EULER={40,-20,15}"}},
};

class ListsAgreeTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("Make/O/N=(10,10,10) vol = (p - 4.5)^2 + (q - 4.5)^2 + (r - 4.5)^2");
        runOk("Make/O/N=(9,11,8) bubble = (p - 3)^2 + (q - 6)^2 / 2 + (r - 4)^2 * 1.5");
        runOk("Make/O/N=(40,60) hills = sin(p / 6) * cos(q / 9)");
        runOk("Make/O/N=(20,20) ripple = cos(sqrt((p - 10)^2 + (q - 10)^2) / 2)");
        runOk("Make/O/N=(189,338) wide = sin(p / 20) * cos(q / 25)");
        // 16 x 2 texels whose rows differ, four bytes each (the texture
        // reads three of them).
        runOk("Make/B/U/O/N=(16,2,4) texels = mod(37 * p + 91 * q + 53 * r, 256)");
    }

    // The current window exported as a BMP file beside the test program.
    std::vector<unsigned char> exported(const std::string& name, int& width, int& height) {
        const std::string path = vorn::executableFolder() + name;
        std::remove(path.c_str());
        EXPECT_EQ(run("ExportTrivex AS=" + quoted(path)), 0) << vorn::history();
        return bitmapFilePixels(path, width, height);
    }
};

TEST_F(ListsAgreeTest, ScenesExportTheSamePixelsWithAndWithoutLists) {
    uint32_t seed = kDefaultSeed;
    if (const char* given = std::getenv("TRIVEX_LISTS_SEED"))
        seed = static_cast<uint32_t>(std::strtoul(given, nullptr, 10));
    std::printf("TRIVEX_LISTS_SEED=%u\n", static_cast<unsigned>(seed));
    sceneMaker maker(seed);
    const int found = static_cast<int>(kFoundScenes.size());
    for (int k = 0; k < found + kScenes; ++k) {
        const scene s = k < found ? kFoundScenes[k] : maker.make(k - found);
        std::string script;
        for (const std::string& line : s.lines) script += "\n  " + line;
        SCOPED_TRACE((k < found ? "scene " : "seed " + std::to_string(seed) + ", scene ") +
                     std::to_string(k) + ": " + s.label + script);
        const std::string window = "Lists" + std::to_string(k);
        runOk("NewTrivex/N=" + window + "/W=(10,10,250,250)");
        for (const std::string& line : s.lines) runOk(line);
        int width = 0, height = 0;
        const std::vector<unsigned char> listed = exported("trivex-lists.bmp", width, height);
        runOk("ModifyTrivex listMode=0");
        int w = 0, h = 0;
        const std::vector<unsigned char> direct = exported("trivex-direct.bmp", w, h);
        ASSERT_GT(width, 0);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        // The scene is drawn: many pixels are not white.
        size_t drawn = 0;
        for (size_t i = 0; i + 2 < direct.size(); i += 3)
            drawn += direct[i] != 255 || direct[i + 1] != 255 || direct[i + 2] != 255;
        EXPECT_GT(drawn, 2000u);
        size_t differing = 0;
        for (size_t i = 0; i + 2 < direct.size(); i += 3)
            differing += direct[i] != listed[i] || direct[i + 1] != listed[i + 1] ||
                         direct[i + 2] != listed[i + 2];
        EXPECT_EQ(differing, 0u);
        runOk("DoWindow/K " + window);
    }
}

}  // namespace
