// Every number that a plot window, its scene or its objects keep reads back
// from the window's macro: each numeric property of every kind and each
// numeric ModifyTrivex keyword, given NaN, the infinities, numbers beyond
// the float range and the largest and smallest finite numbers, is either
// refused with the macro left as it was, or kept so that the macro
// replayed in a new run makes the same macro. With them: the zooms a view
// can be drawn with, the output resolution factors a capture can use, the
// messages of the outer box, and the waves each kind keeps, which are in
// use while it keeps them.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

enum : int {
    kOutOfRange = 823,
    kBadParameter = 10067,
    kBadOuterBox = 10073,
    kCaptureNotMade = 10076,
};

// The waves the scene draws from; a replay makes them again before it runs
// the macro, as an experiment brings them along.
const char* const kWaves[] = {
    "Make/O/N=(4,4) turn4x4 = (p == q)",
    "Make/O/N=(2,2) cornerCoords = p + q / 2",
    "Make/O/N=(8,8) m = sin(p / 2) * cos(q / 3)",
    "Make/O/N=(12,3) track = (q == 0) * p / 11 + (q == 1) * sin(p / 2) + (q == 2) * 0.5",
    "Make/O/N=(6,3) xyz = (p - 2.5) * (q + 1) / 4",
    "Make/O/N=(6,5,4) vol = p * q + r",
};

// One object of every kind, and an attribute and an operation entry.
const char* const kScene[] = {
    "NewTrivex/N=Kept/W=(20,20,320,240)",
    "ModifyTrivex startRecMacro",
    "AppendToTrivex/D line={0,0,0,1,1,1},name=ln",
    "ModifyTrivex ModifyObject=ln property={COLORTYPE,2}",
    "AppendToTrivex/D triangle={0,0,0,1,0,0,0,1,0},name=tri",
    "AppendToTrivex/D quad={0,0,0,1,0,0,1,1,0,0,1,0},name=qd",
    "AppendToTrivex/D box={1,2,3},name=bx",
    "AppendToTrivex/D tetrahedron=tet",
    "ModifyTrivex ModifyObject=tet property={style,15}",
    "AppendToTrivex/D pieWedge=wedge",
    "ModifyTrivex ModifyObject=wedge property={colorMode,2}",
    "AppendToTrivex/D sphere={1,12,7},name=ball",
    "AppendToTrivex/D cylinder={1,0.5,2.25,9,3},name=can",
    "AppendToTrivex/D disk={0.2,1,8,2,15,90},name=plate",
    "AppendToTrivex/D string=\"x\",strFont=\"Arial\",name=label",
    "AppendToTrivex/D texture=skin",
    "AppendToTrivex/D light=Positional,name=lamp",
    "AppendToTrivex/D fog=mist",
    "AppendToTrivex/D freeAxesCue={0,0,0,1},name=cue",
    "AppendToTrivex matrix4x4=turn4x4,name=turn",
    "AppendToTrivex/D scatter=xyz,name=sc",
    "AppendToTrivex/D surface=m,name=s1",
    "AppendToTrivex/D isoSurface=vol,name=iso",
    "AppendToTrivex/D voxelgram=vol,name=vox",
    "ModifyTrivex ModifyObject=vox property={valueRGBA,0,5,1,0,0,1}",
    "AppendToTrivex/D path=track,name=pa",
    "AppendToTrivex/D ribbon=track,name=band",
    "AppendToTrivex/D colorScale=cs",
    "AppendToTrivex/D axes=boxAxes,name=ax",
    "ModifyTrivex ModifyObject=ax,property={0,AXISLABEL,1}",
    "AppendToTrivex/D axes=CustomAxis,name=rule",
    "AppendToTrivex/D attribute=color={0.5,0,1,0.5},name=violet",
    "ModifyTrivex opName=move, operation=translate, data={0.1,0.2,0.3}",
};

// A command that takes count numbers between its head and its tail.
struct numericCommand {
    const char* head;
    int count;
    const char* tail = "}";
};

// Every numeric property of every kind, as a command reaches it.
const numericCommand kProperties[] = {
    // Line, triangle and quad (the line stands for all three), and the box.
    {"ModifyObject=ln,property={COLORTYPE,", 1},
    {"ModifyObject=ln,property={COLORVALUE,", 5},
    {"ModifyObject=ln,property={VERTEX,", 6},
    {"ModifyObject=tri,property={VERTEX,", 9},
    {"ModifyObject=qd,property={COLORVALUE,", 5},
    {"ModifyObject=ln,property={CLIPPED,", 1},
    {"ModifyObject=ln,property={CALCNORMALS,", 1},
    {"ModifyObject=ln,property={TEXTURETYPE,", 1},
    {"ModifyObject=ln,property={COLORMATERIALFRONT,", 1},
    {"ModifyObject=ln,property={COLORMATERIALBACK,", 1},
    {"ModifyObject=ln,property={SHININESS,", 1},
    {"ModifyObject=bx,property={CLIPPED,", 1},
    {"ModifyObject=bx,property={TEXTURETYPE,", 1},
    // Tetrahedron and pie wedge.
    {"ModifyObject=tet,property={VERTEX0,", 3},
    {"ModifyObject=tet,property={VERTEX3,", 3},
    {"ModifyObject=tet,property={STYLE,", 1},
    {"ModifyObject=tet,property={RADII,", 4},
    {"ModifyObject=tet,property={RGBA1,", 4},
    {"ModifyObject=tet,property={WIRERGBA,", 4},
    {"ModifyObject=tet,property={CALCNORMALS,", 1},
    {"ModifyObject=wedge,property={RMIN,", 1},
    {"ModifyObject=wedge,property={RMAX,", 1},
    {"ModifyObject=wedge,property={ZMIN,", 1},
    {"ModifyObject=wedge,property={ZMAX,", 1},
    {"ModifyObject=wedge,property={STARTANGLE,", 1},
    {"ModifyObject=wedge,property={ENDANGLE,", 1},
    {"ModifyObject=wedge,property={COLORMODE,", 1},
    {"ModifyObject=wedge,property={TOPRGBA,", 4},
    {"ModifyObject=wedge,property={SIDESRGBA,", 4},
    {"ModifyObject=wedge,property={SLICES,", 1},
    {"ModifyObject=wedge,property={TRANSLATE,", 3},
    {"ModifyObject=wedge,property={RADIALOFFSET,", 1},
    {"ModifyObject=wedge,property={CALCNORMALS,", 1},
    // The quadrics.
    {"ModifyObject=ball,property={COLORTYPE,", 1},
    {"ModifyObject=ball,property={RADIUS,", 1},
    {"ModifyObject=ball,property={SLICES,", 1},
    {"ModifyObject=ball,property={STACKS,", 1},
    {"ModifyObject=ball,property={CLIPPED,", 1},
    {"ModifyObject=can,property={BASERADIUS,", 1},
    {"ModifyObject=can,property={TOPRADIUS,", 1},
    {"ModifyObject=can,property={HEIGHT,", 1},
    {"ModifyObject=plate,property={INNERRADIUS,", 1},
    {"ModifyObject=plate,property={OUTERRADIUS,", 1},
    {"ModifyObject=plate,property={STARTANGLE,", 1},
    {"ModifyObject=plate,property={SWEEPANGLE,", 1},
    // String and texture.
    {"ModifyObject=label,property={SIZE,", 1},
    {"ModifyObject=label,property={EXTRUDE,", 1},
    {"ModifyObject=label,property={BEZIERSTEPS,", 1},
    {"ModifyObject=label,property={CLIPPED,", 1},
    {"ModifyObject=label,property={SHININESS,", 1},
    {"ModifyObject=skin,property={DIM,", 1},
    {"ModifyObject=skin,property={PRIORITY,", 1},
    {"ModifyObject=skin,property={WRAPSMODE,", 1},
    {"ModifyObject=skin,property={MAGMODE,", 1},
    {"ModifyObject=skin,property={WIDTH,", 1},
    {"ModifyObject=skin,property={HEIGHT,", 1},
    {"ModifyObject=skin,property={DATATYPE,", 1},
    {"ModifyObject=skin,property={SCOORDINATES,", 4},
    {"ModifyObject=skin,property={TCOORDINATES,", 4},
    {"ModifyObject=skin,property={CLIPPED,", 1},
    // The light, through its object and its own keywords, and the fog.
    {"ModifyObject=lamp,property={EXPONENT,", 1},
    {"ModifyObject=lamp,property={CUTOFF,", 1},
    {"ModifyObject=lamp,property={CONSTATTENUATION,", 1},
    {"ModifyObject=lamp,property={LINEARATTENUATION,", 1},
    {"ModifyObject=lamp,property={QUADRATICATTENUATION,", 1},
    {"ModifyObject=lamp,property={POSITION,", 4},
    {"ModifyObject=lamp,property={DIRECTION,", 3},
    {"ModifyObject=lamp,property={AMBIENT,", 4},
    {"ModifyObject=lamp,property={SPECULAR,", 4},
    {"ModifyObject=lamp,property={DIFFUSE,", 4},
    {"light=lamp position={", 4},
    {"light=lamp direction={", 3},
    {"light=lamp diffuse={", 4},
    {"light=lamp exponent=", 1, ""},
    {"light=lamp cutOff=", 1, ""},
    {"fog=mist mode=", 1, ""},
    {"fog=mist density=", 1, ""},
    {"fog=mist start=", 1, ""},
    {"fog=mist end=", 1, ""},
    {"fog=mist color={", 4},
    {"ModifyObject=cue,property={CLIPPED,", 1},
    // Scatter.
    {"ModifyObject=sc,property={SCATTERCOLORTYPE,", 1},
    {"ModifyObject=sc,property={MARKERTYPE,", 1},
    {"ModifyObject=sc,property={SIZETYPE,", 1},
    {"ModifyObject=sc,property={ROTATIONTYPE,", 1},
    {"ModifyObject=sc,property={SHAPE,", 1},
    {"ModifyObject=sc,property={SIZE,", 1},
    {"ModifyObject=sc,property={COLOR,", 4},
    {"ModifyObject=sc,property={INVERSECTAB,", 1},
    {"ModifyObject=sc,property={CTABALPHA,", 1},
    {"ModifyObject=sc,property={CTABSCALING,", 1},
    {"ModifyObject=sc,property={MINRGBA,", 5},
    {"ModifyObject=sc,property={MAXRGBA,", 5},
    {"ModifyObject=sc,property={DROPLINES,", 1},
    {"ModifyObject=sc,property={DROPLINECOLORTYPE,", 1},
    {"ModifyObject=sc,property={DROPLINERGBA,", 4},
    {"ModifyObject=sc,property={DROPLINEWIDTH,", 1},
    {"ModifyObject=sc,property={ROTATEFIRST,", 1},
    {"ModifyObject=sc,property={QUATERNARY,", 1},
    // Surface, isosurface and voxelgram.
    {"ModifyObject=s1,property={SURFACECOLORTYPE,", 1},
    {"ModifyObject=s1,property={LINECOLORTYPE,", 1},
    {"ModifyObject=s1,property={LINEWIDTHTYPE,", 1},
    {"ModifyObject=s1,property={FILLMODE,", 1},
    {"ModifyObject=s1,property={LINEWIDTH,", 1},
    {"ModifyObject=s1,property={SRCMODE,", 1},
    {"ModifyObject=s1,property={FRONTCOLOR,", 4},
    {"ModifyObject=s1,property={BACKCOLOR,", 4},
    {"ModifyObject=s1,property={LINECOLOR,", 4},
    {"ModifyObject=s1,property={PLANE,", 1},
    {"ModifyObject=s1,property={INVERSESURFACECTAB,", 1},
    {"ModifyObject=s1,property={XSTEP,", 1},
    {"ModifyObject=s1,property={YSTEP,", 1},
    {"ModifyObject=s1,property={SURFACECTABSCALING,", 1},
    {"ModifyObject=s1,property={SURFACEMINRGBA,", 5},
    {"ModifyObject=s1,property={SURFACEMAXRGBA,", 5},
    {"ModifyObject=s1,property={SURFACECTABALPHA,", 1},
    {"ModifyObject=s1,property={LINEMINRGBA,", 5},
    {"ModifyObject=s1,property={LINECTABALPHA,", 1},
    {"ModifyObject=s1,property={CLIPPED,", 1},
    {"ModifyObject=s1,property={TEXTURETYPE,", 1},
    {"ModifyObject=s1,property={SHININESS,", 1},
    {"ModifyObject=iso,property={ISOVALUE,", 1},
    {"ModifyObject=iso,property={LINEWIDTH,", 1},
    {"ModifyObject=iso,property={FRONTCOLOR,", 4},
    {"ModifyObject=iso,property={USECUBE,", 1},
    {"ModifyObject=vox,property={VALUERGBA,", 6},
    {"ModifyObject=vox,property={MODE,", 1},
    {"ModifyObject=vox,property={TOLERANCE,", 1},
    {"ModifyObject=vox,property={POINTSIZE,", 1},
    {"ModifyObject=vox,property={CALCNORMALS,", 1},
    {"ModifyObject=vox,property={CLIPPED,", 1},
    // Path and ribbon.
    {"ModifyObject=pa,property={PATHCOLORTYPE,", 1},
    {"ModifyObject=pa,property={LINEWIDTHTYPE,", 1},
    {"ModifyObject=pa,property={LINEWIDTH,", 1},
    {"ModifyObject=pa,property={PATHCOLOR,", 4},
    {"ModifyObject=pa,property={QUATERNARY,", 1},
    {"ModifyObject=band,property={LINEWIDTH,", 1},
    {"ModifyObject=band,property={PATHCOLOR,", 4},
    // Colour scale.
    {"ModifyObject=cs,property={MODE,", 1},
    {"ModifyObject=cs,property={DRAWAXIS,", 1},
    {"ModifyObject=cs,property={WIDTH,", 1},
    {"ModifyObject=cs,property={ALPHA,", 1},
    {"ModifyObject=cs,property={DRAWFRAME,", 1},
    {"ModifyObject=cs,property={FRAMELINEWIDTH,", 1},
    {"ModifyObject=cs,property={OFFSET,", 3},
    {"ModifyObject=cs,property={ROTATION,", 3},
    {"ModifyObject=cs,property={INVERSECTAB,", 1},
    {"ModifyObject=cs,property={CTABSCALING,", 1},
    {"ModifyObject=cs,property={MINRGBA,", 5},
    {"ModifyObject=cs,property={MAXRGBA,", 5},
    {"ModifyObject=cs,property={CTABALPHA,", 1},
    {"ModifyObject=cs,property={POSITION,", 6},
    {"ModifyObject=cs,property={SCALE,", 3},
    {"ModifyObject=cs,property={TICKMARKS,", 3},
    {"ModifyObject=cs,property={TICKLENGTH,", 1},
    {"ModifyObject=cs,property={EXTRUDE,", 1},
    {"ModifyObject=cs,property={AXISRGB,", 3},
    {"ModifyObject=cs,property={FONTSCALE,", 1},
    {"ModifyObject=cs,property={DEPTH,", 1},
    // Axes: the object's own, each axis's (one and all), the faces and
    // the volume grids.
    {"ModifyObject=ax,property={AXISMODE,", 1},
    {"ModifyObject=ax,property={EXTRUDE,", 1},
    {"ModifyObject=ax,property={VOLUMEGRIDS,", 1},
    {"ModifyObject=ax,property={CLIPPED,", 1},
    {"ModifyObject=ax,property={-1,AXISRANGE,", 6},
    {"ModifyObject=ax,property={0,LINEWIDTH,", 1},
    {"ModifyObject=ax,property={0,AXISTYPE,", 1},
    {"ModifyObject=ax,property={0,AXISSCALINGMODE,", 1},
    {"ModifyObject=ax,property={0,AXISCOLOR,", 4},
    {"ModifyObject=ax,property={0,AXISSCALE,", 1},
    {"ModifyObject=ax,property={0,TICKS,", 1},
    {"ModifyObject=ax,property={0,LABELROTATIONAXIS,", 3},
    {"ModifyObject=ax,property={0,LABELROTATIONANGLE,", 1},
    {"ModifyObject=ax,property={0,LABELOFFSET,", 3},
    {"ModifyObject=ax,property={0,TICKSCALING,", 1},
    {"ModifyObject=ax,property={0,CANONICALTICK,", 1},
    {"ModifyObject=ax,property={0,CANONICALINCREMENT,", 1},
    {"ModifyObject=ax,property={0,CANONICALPOWER,", 1},
    {"ModifyObject=ax,property={0,CANONICALDIGITS,", 1},
    {"ModifyObject=ax,property={0,LABELCOLOR,", 4},
    {"ModifyObject=ax,property={0,FONTSCALEFACTOR,", 1},
    {"ModifyObject=ax,property={0,NUMTICKS,", 1},
    {"ModifyObject=ax,property={-1,HIGHTRIP,", 1},
    {"ModifyObject=ax,property={-1,LOWTRIP,", 1},
    {"ModifyObject=ax,property={0,TICKMARKTYPE,", 1},
    {"ModifyObject=ax,property={0,AXISLABELCENTER,", 1},
    {"ModifyObject=ax,property={0,AXISLABELDISTANCE,", 1},
    {"ModifyObject=ax,property={0,AXISLABELSCALE,", 1},
    {"ModifyObject=ax,property={0,AXISLABELRGBA,", 4},
    {"ModifyObject=ax,property={0,AXISLABELTILT,", 1},
    {"ModifyObject=ax,property={0,AXISLABELFLIP,", 1},
    {"ModifyObject=ax,property={0,VISIBLE,", 1},
    {"ModifyObject=ax,property={0,AXISLABELRGB,", 3},
    {"ModifyObject=ax,property={0,GRIDTYPE,", 1},
    {"ModifyObject=ax,property={1,GRIDPLANECOLOR,", 4},
    {"ModifyObject=ax,property={1,GRIDLINESCOLOR,", 4},
    {"ModifyObject=ax,property={1,GRIDPRIMARYCOUNT,", 1},
    {"ModifyObject=ax,property={1,GRIDSECONDARYCOUNT,", 1},
    {"ModifyObject=ax,property={1,GRIDLINEWIDTH,", 1},
    {"ModifyObject=ax,property={-1,VOLUMEGRIDSRGBA,", 4},
    {"ModifyObject=ax,property={-1,VOLUMEGRIDSLINEWIDTH,", 1},
    {"ModifyObject=rule,property={0,AXISMINVALUE,", 1},
    {"ModifyObject=rule,property={0,AXISMAXVALUE,", 1},
    {"ModifyObject=rule,property={0,AXISRANGE,", 6},
};

// Every numeric ModifyTrivex keyword of the window and its scene, but
// those that print, end the command or only time recompiles.
const numericCommand kWindowKeywords[] = {
    {"zoomLevel=", 1, ""},
    {"scalingMode=", 1, ""},
    {"scalingOption=", 1, ""},
    {"autoscaling=", 1, ""},
    {"aspectRatio=", 1, ""},
    {"setOuterBox={", 6},
    {"euler={", 3},
    {"setQuaternion={", 4},
    {"setRotationMatrix={", 16},
    {"idleEventRotation={", 2},
    {"home={", 3},
    {"mass=", 1, ""},
    {"hookEvents=", 1, ""},
    {"lockMouseRotation=", 1, ""},
    {"showAxisCue=", 1, ""},
    {"crystalFlag=", 1, ""},
    {"transformationMode=", 1, ""},
    {"defaultLight=", 1, ""},
    {"debug=", 1, ""},
    {"userLevel=", 1, ""},
    {"listMode=", 1, ""},
    {"skipHitTest=", 1, ""},
    {"bezierSteps=", 1, ""},
    {"outputResFactor=", 1, ""},
    {"stencilIndex=", 1, ""},
    {"version=", 1, ""},
    {"update=", 1, ""},
    {"infoWindow={", 4},
    {"setDisplayList=0, opName=move, operation=translate, data={", 3},
    {"opName=scale1, operation=scale, data={", 3},
    {"modifyAttribute={violet,", 4},
};

// The numbers that no form keeps exactly: NaN and the infinities (written
// as the language reads them), numbers beyond the float range, the
// largest float, and the largest and smallest doubles.
const char* const kExtremes[] = {
    "-NaN",
    "1e999",
    "-1e999",
    "1e39",
    "-1e39",
    "3.4028234663852886e38",
    "1.7976931348623157e308",
    "-1.7976931348623157e308",
    "4.9406564584124654e-324",
};

std::string numbersWith(int count, int at, const std::string& extreme) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        text += i == at ? extreme : "0.5";
    }
    return text;
}

class KeptValuesTest : public TrivexTest {
protected:
    HWND buildScene() {
        for (const char* c : kWaves) runOk(c);
        for (const char* c : kScene) runOk(c);
        return windowNamed("Kept");
    }

    // The first line where two macros part, for a failure's message.
    static std::string firstDifference(const std::string& a, const std::string& b) {
        const std::vector<std::string> x = lines(a), y = lines(b);
        for (size_t i = 0; i < x.size() || i < y.size(); ++i) {
            const std::string l = i < x.size() ? x[i] : "<end>";
            const std::string r = i < y.size() ? y[i] : "<end>";
            if (l != r) return "line " + std::to_string(i + 1) + ":\n  " + l + "\n  " + r;
        }
        return "none";
    }

    // Each command with the extreme in each of its places: a command that
    // fails leaves the macro as it was.
    void applyEverywhere(HWND window, const numericCommand* commands, size_t count,
                         const std::string& extreme) {
        for (size_t c = 0; c < count; ++c) {
            const numericCommand& command = commands[c];
            for (int at = 0; at < command.count; ++at) {
                const std::string line = std::string("ModifyTrivex ") + command.head +
                                         numbersWith(command.count, at, extreme) + command.tail;
                if (std::getenv("KEPT_TRACE"))
                    std::printf("%s\n", line.c_str()), std::fflush(stdout);
                const std::string before = macroOf(window);
                const int code = run(line);
                if (code != 0) {
                    const std::string after = macroOf(window);
                    EXPECT_TRUE(after == before)
                        << line << " failed with " << code << " but changed the macro at "
                        << firstDifference(before, after);
                }
            }
        }
    }

    // The window's macro replayed in a new run makes the same macro.
    void expectReplaysToItself(const std::string& label) {
        if (std::getenv("KEPT_TRACE"))
            std::printf("replay %s\n", label.c_str()), std::fflush(stdout);
        const std::string before = windowMacro("Kept");
        const std::string path = saveWindowMacros("kept-values.vorn", {"Kept"});
        freshHost();
        for (const char* c : kWaves) runOk(c);
        const int loaded = loadMacroFile(path);
        EXPECT_EQ(loaded, 0) << label << ": the macro does not replay\n"
                             << vorn::commandErrorText(loaded) << "\n"
                             << vorn::history();
        const std::string after = windowNamed("Kept") ? windowMacro("Kept") : std::string();
        EXPECT_TRUE(after == before)
            << label << ": the replayed macro differs at " << firstDifference(before, after);
    }
};

TEST_F(KeptValuesTest, EveryNumberOfEveryKindReadsBackOrIsRefused) {
    for (const char* extreme : kExtremes) {
        SCOPED_TRACE(extreme);
        const HWND window = buildScene();
        ASSERT_TRUE(window);
        applyEverywhere(window, kProperties, std::size(kProperties), extreme);
        expectReplaysToItself(std::string("properties given ") + extreme);
        freshHost();
    }
}

TEST_F(KeptValuesTest, EveryNumericKeywordOfTheWindowReadsBackOrIsRefused) {
    for (const char* extreme : kExtremes) {
        SCOPED_TRACE(extreme);
        const HWND window = buildScene();
        ASSERT_TRUE(window);
        applyEverywhere(window, kWindowKeywords, std::size(kWindowKeywords), extreme);
        expectReplaysToItself(std::string("keywords given ") + extreme);
        freshHost();
    }
}

// Short command sequences drawn from the tables above with valid and
// invalid values: no crash, every failure names itself in words, and the
// window's macro replays to itself. TRIVEX_SEED=n runs the sequences of
// seed n again.
TEST_F(KeptValuesTest, SeededCommandSequences) {
    const char* const values[] = {"0.5", "0",     "1",    "-1",    "3",        "2.5",       "100",
                                  "1e9", "-1e39", "1e39", "1e300", "1e-300",   "5e-324",    "-NaN",
                                  "NaN", "Inf",   "-Inf", "1e999", "GL_LINES", "nosuchword"};
    const char* const seedText = std::getenv("TRIVEX_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10))
                                   : std::random_device{}();
    SCOPED_TRACE("TRIVEX_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
    auto command = [&]() {
        const bool property = pick(2) == 0;
        const numericCommand& c = property ? kProperties[pick(std::size(kProperties))]
                                           : kWindowKeywords[pick(std::size(kWindowKeywords))];
        // Now and then a number too few or too many.
        const int count = c.count + (pick(6) == 0 ? static_cast<int>(pick(3)) - 1 : 0);
        std::string numbers;
        for (int i = 0; i < count; ++i) {
            if (i) numbers += ',';
            numbers += pick(3) == 0 ? "0.5" : values[pick(std::size(values))];
        }
        return std::string("ModifyTrivex ") + c.head + numbers + c.tail;
    };
    for (int round = 0; round < 3; ++round) {
        const HWND window = buildScene();
        ASSERT_TRUE(window);
        for (int sequence = 0; sequence < 40; ++sequence) {
            const size_t length = 1 + pick(4);
            for (size_t i = 0; i < length; ++i) {
                const std::string line = command();
                const int code = run(line);
                if (code == 0) continue;
                const std::string text = vorn::commandErrorText(code);
                EXPECT_TRUE(!text.empty() && text.rfind("Error ", 0) != 0)
                    << line << " failed with " << code << " and no text";
            }
        }
        expectReplaysToItself("round " + std::to_string(round));
        freshHost();
    }
}

// The values the issue named, each refused with the keyword's own code.
TEST_F(KeptValuesTest, NumbersNoLineReadsBackAreRefused) {
    const HWND window = buildScene();
    ASSERT_TRUE(window);
    const struct {
        const char* command;
        int code;
    } cases[] = {
        {"ModifyTrivex ModifyObject=sc property={ size,1e999}", kBadParameter},
        {"ModifyTrivex ModifyObject=ax property={0,labelOffset,1e999,0,0}", kBadParameter},
        {"ModifyTrivex ModifyObject=ax property={-1,highTrip,-NaN}", kBadParameter},
        {"ModifyTrivex ModifyObject=cs property={ tickLength,1e999}", kOutOfRange},
        {"ModifyTrivex ModifyObject=cs property={ tickLength,1e39}", kOutOfRange},
        {"ModifyTrivex light=lamp property={ position,1e999,0,1,0}", kBadParameter},
        {"ModifyTrivex setOuterBox={0,1,0,1e39,0,1}", kBadOuterBox},
        {"ModifyTrivex euler={-NaN,0,0}", kBadParameter},
        {"ModifyTrivex modifyAttribute={violet,-NaN,0,0,1}", 10036},
        {"ModifyTrivex opName=move, operation=translate, data={1e999,0,0}", kBadParameter},
    };
    for (const auto& c : cases) {
        const std::string before = macroOf(window);
        EXPECT_EQ(run(c.command), c.code) << c.command;
        EXPECT_TRUE(macroOf(window) == before) << c.command;
    }
}

// The outer box answers its own message for any value that is no usable
// number, a word too.
TEST_F(KeptValuesTest, OuterBoxNamesItsLimitsForEveryValueThatIsNoNumber) {
    runOk("NewTrivex/N=Box");
    const HWND window = windowNamed("Box");
    for (const char* box : {"{NaN,1,0,1,0,1}", "{0,Inf,0,1,0,1}", "{0,1,-Inf,1,0,1}",
                            "{0,1,0,1,0,GL_NOSUCHNAME}", "{0,1,0,1e999,0,1}", "{0,1,0,1,1,0}"}) {
        const std::string before = macroOf(window);
        EXPECT_EQ(run(std::string("ModifyTrivex setOuterBox=") + box), kBadOuterBox) << box;
        EXPECT_TRUE(macroOf(window) == before) << box;
    }
    runOk("ModifyTrivex setOuterBox={0,1,0,2,0,3}");
}

// A zoom that cannot be drawn is refused and the view draws on; the
// smallest and largest zooms draw without a GL error, the smallest the
// plot's middle magnified.
TEST_F(KeptValuesTest, ZoomsThatCannotBeDrawnAreRefused) {
    runOk("NewTrivex/N=Zoom/W=(20,20,320,240)");
    runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=red");
    runOk("AppendToTrivex/D quad={-1,-1,0,1,-1,0,1,1,0,-1,1,0},name=q");
    const HWND window = windowNamed("Zoom");
    for (const char* zoom : {"0", "-0", "5e-324", "1e-300", "1e-7", "200", "1e300", "-1", "-2"}) {
        const std::string before = macroOf(window);
        vorn::clearHistory();
        EXPECT_EQ(run(std::string("ModifyTrivex zoomLevel=") + zoom), kBadParameter) << zoom;
        EXPECT_TRUE(macroOf(window) == before) << zoom;
        runOk("ModifyTrivex update=0");
        EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos)
            << zoom << "\n"
            << vorn::history();
    }
    for (const char* zoom : {"9.5367431640625e-07", "0.5", "128"}) {
        vorn::clearHistory();
        runOk(std::string("ModifyTrivex zoomLevel=") + zoom);
        EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos)
            << zoom << "\n"
            << vorn::history();
        EXPECT_NE(lineStarting(macroOf(window), "\tModifyTrivex zoomLevel="), "") << zoom;
    }
    // The smallest zoom shows the middle of the red quad across the window.
    runOk("ModifyTrivex zoomLevel=9.5367431640625e-07");
    int width = 0, height = 0;
    const std::vector<unsigned char> frame = windowFrame(width, height);
    ASSERT_GT(width * height, 0);
    size_t red = 0;
    for (size_t i = 0; i + 2 < frame.size(); i += 3)
        if (frame[i] > 100 && frame[i + 1] < 60 && frame[i + 2] < 60) ++red;
    EXPECT_EQ(red, static_cast<size_t>(width) * height);
}

// A factor that no capture of the window could be made with is refused
// when set, and never reaches the next window; one that could is kept.
TEST_F(KeptValuesTest, OutputFactorThatNoCaptureCanUseIsRefused) {
    constexpr size_t kOutputResFactor = 8;
    auto storedFactor = [] {
        std::ifstream in(vorn::preferencesFolder() + "\\trivex.zul.prefs", std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        double factor = 0;
        if (bytes.size() >= kOutputResFactor + sizeof factor)
            std::memcpy(&factor, &bytes[kOutputResFactor], sizeof factor);
        return factor;
    };
    runOk("NewTrivex/N=Big/W=(20,20,320,220)");
    runOk("ModifyTrivex outputResFactor=2");
    for (const char* factor : {"60", "1000", "1e9"})
        EXPECT_EQ(run(std::string("ModifyTrivex outputResFactor=") + factor), kCaptureNotMade)
            << factor;
    // Factors of 0 and below are passed over, as ever.
    runOk("ModifyTrivex outputResFactor=0");
    runOk("ModifyTrivex outputResFactor=-3");
    closeWindow(windowNamed("Big"), 1);
    EXPECT_EQ(storedFactor(), 2);
    runOk("NewTrivex/N=Next/W=(20,20,320,220)");
    runOk("ModifyTrivex outputResFactor=3");
    closeWindow(windowNamed("Next"), 1);
    EXPECT_EQ(storedFactor(), 3);
}

// Each wave that a kind keeps, named by its property (or as the kind's
// data), is in use while the object keeps it: KillWaves leaves it, and
// kills it once the object is gone.
TEST_F(KeptValuesTest, EveryWaveAKindKeepsIsInUse) {
    const struct {
        const char* wave;
        const char* make;
        std::vector<const char*> setup;
    } cases[] = {
        {"w", "Make/O/N=(6,5) w = p * q", {"AppendToTrivex surface=w,name=o"}},
        {"w",
         "Make/O/N=(8,8,4) w = 0.25 * r",
         {"AppendToTrivex surface=m,name=o",
          "ModifyTrivex ModifyObject=o property={surfaceColorType,3}",
          "ModifyTrivex ModifyObject=o property={surfaceColorWave,w}"}},
        {"w",
         "Make/O/N=(8,8,4) w = 0.25 * r",
         {"AppendToTrivex surface=m,name=o",
          "ModifyTrivex ModifyObject=o property={lineColorType,3}",
          "ModifyTrivex ModifyObject=o property={lineColorWave,w}"}},
        // The reproduction: a surface's texture coordinates.
        {"tc",
         "Make/O/N=(20,20,2) tc = (r==0)*p/19 + (r==1)*q/19",
         {"Make/O/N=(20,20) hm = sin(p/3)*cos(q/4)", "AppendToTrivex surface=hm,name=o",
          "ModifyTrivex ModifyObject=o property={textureType,2}",
          "ModifyTrivex ModifyObject=o property={textureCWave,tc}"}},
        {"w", "Make/O/N=(6,5,4) w = p * q + r", {"AppendToTrivex isoSurface=w,name=o"}},
        {"w",
         "Make/O/N=(6,5,4) w = 0.25 * r",
         {"AppendToTrivex isoSurface=vol,name=o",
          "ModifyTrivex ModifyObject=o property={surfaceColorType,3}",
          "ModifyTrivex ModifyObject=o property={surfaceColorWave,w}"}},
        {"w",
         "Make/O/N=(10,4) w = 0.25 * q",
         {"AppendToTrivex isoSurface=vol,name=o",
          "ModifyTrivex ModifyObject=o property={lineColorType,3}",
          "ModifyTrivex ModifyObject=o property={lineColorWave,w}"}},
        {"w", "Make/O/N=(6,5,4) w = p * q + r", {"AppendToTrivex voxelgram=w,name=o"}},
        {"w", "Make/O/N=(6,3) w = p + q", {"AppendToTrivex scatter=w,name=o"}},
        {"w",
         "Make/O/N=6 w = mod(p, 3)",
         {"AppendToTrivex scatter=xyz,name=o",
          "ModifyTrivex ModifyObject=o property={typeWave,w}"}},
        {"w",
         "Make/O/N=(6,4) w = 0.2 * q",
         {"AppendToTrivex scatter=xyz,name=o",
          "ModifyTrivex ModifyObject=o property={colorWave,w}"}},
        {"w",
         "Make/O/N=(6,4) w = (q == 3)",
         {"AppendToTrivex scatter=xyz,name=o",
          "ModifyTrivex ModifyObject=o property={rotationWave,w}"}},
        {"w",
         "Make/O/N=(6,3) w = 0.05",
         {"AppendToTrivex scatter=xyz,name=o",
          "ModifyTrivex ModifyObject=o property={sizeWave,w}"}},
        {"w",
         "Make/O/T/N=6 w = \"t\"",
         {"AppendToTrivex scatter=xyz,name=o", "ModifyTrivex ModifyObject=o property={Shape,9}",
          "ModifyTrivex ModifyObject=o property={textWave,w}"}},
        {"w", "Make/O/N=(12,3) w = p + q", {"AppendToTrivex path=w,name=o"}},
        {"w",
         "Make/O/N=(12,4) w = 0.25 * q",
         {"AppendToTrivex path=track,name=o",
          "ModifyTrivex ModifyObject=o property={pathColorWave,w}"}},
        {"w", "Make/O/N=(12,3) w = p + q", {"AppendToTrivex ribbon=w,name=o"}},
        {"w",
         "Make/O/N=(12,4) w = 0.25 * q",
         {"AppendToTrivex ribbon=track,name=o",
          "ModifyTrivex ModifyObject=o property={pathColorWave,w}"}},
        {"w",
         "Make/O/N=(5,3) w = 0.2 * p",
         {"AppendToTrivex colorScale=o", "ModifyTrivex ModifyObject=o property={colorWave,w}"}},
        {"w",
         "Make/O/N=(4,4,3) w = 16 * p + q",
         {"AppendToTrivex texture=o", "ModifyTrivex ModifyObject=o property={SRCWAVE,w}"}},
        {"w", "Make/O/N=(4,4) w = (p == q)", {"AppendToTrivex matrix4x4=w,name=o"}},
        {"w",
         "Make/O/N=3 w = {0.5, 1, 2}",
         {"AppendToTrivex axes=boxAxes,name=o",
          "ModifyTrivex ModifyObject=o,property={0,tickLevelWave,w}"}},
        {"w",
         "Make/O/T/N=3 w = {\"a\", \"b\", \"c\"}",
         {"AppendToTrivex axes=boxAxes,name=o",
          "ModifyTrivex ModifyObject=o,property={1,tickLabelWave,w}"}},
    };
    for (const char* c : kWaves) runOk(c);
    runOk("NewTrivex/N=Uses");
    const char* const kinds[] = {"line={0,0,0,1,1,1}", "triangle={0,0,0,1,0,0,0,1,0}",
                                 "quad={0,0,0,1,0,0,1,1,0,0,1,0}", "box={1,2,3}"};
    std::vector<std::vector<std::string>> textured;
    for (const char* kind : kinds)
        textured.push_back({std::string("AppendToTrivex ") + kind + ",name=o",
                            "ModifyTrivex ModifyObject=o property={textureType,2}",
                            "ModifyTrivex ModifyObject=o property={textureCWave,w}"});
    auto check = [this](const std::string& label, const char* wave, const char* make,
                        const std::vector<std::string>& setup) {
        SCOPED_TRACE(label);
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        runOk(make);
        for (const std::string& s : setup) runOk(s);
        EXPECT_NE(run(std::string("KillWaves ") + wave), 0);
        EXPECT_TRUE(findWave(wave));
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        EXPECT_EQ(run(std::string("KillWaves ") + wave), 0);
        EXPECT_FALSE(findWave(wave));
    };
    for (const auto& c : cases) {
        std::vector<std::string> setup(c.setup.begin(), c.setup.end());
        check(setup.back(), c.wave, c.make, setup);
    }
    for (size_t k = 0; k < std::size(kinds); ++k)
        check(kinds[k], "w", "Make/O/N=(2,2) w = p + q / 2", textured[k]);
}

}  // namespace
