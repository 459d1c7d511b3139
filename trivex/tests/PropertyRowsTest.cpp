// Each kind's property keywords as Vorn users set them: one object made by
// AppendToTrivex, one "ModifyTrivex ModifyObject=o,property..." command,
// then its code and the object's recreation lines from GetTrivex: a value
// taken shows in its line, a refused command leaves every line as it was.
#include "TrivexFixture.h"

#include <hostsupport/NumberTypes.h>
#include <vorn/LanguageErrors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

// The codes the property commands answer.
enum : int {
    kNoWave = 2,
    kBadValue = 3,
    kBadKeyword = 83,
    kOutOfRange = 823,
    kNameTooLong = 10004,
    kBadWaveSpec = 10009,
    // A list that ends before its last number gets this code. VERTEX on a line needs six numbers,
    // so {VERTEX,1,2,3} is refused with it, while {VERTEX,1,2,3,4,5,6} replaces both end points.
    kShortList = 10025,
    kUnknownGLConstant = 10032,
    // Differs from kBadKeyword by what the word is to the kind. On a line NOSUCHWORD gives 83,
    // while RADIUS on a disk, a real keyword of the sphere, gives 10043. Not every kind makes this
    // difference: a texture answers 83 for COLORTYPE.
    kUnknownProperty = 10043,
    kBadParameter = 10067,
};

// The object "o" of each kind, as AppendToTrivex makes it.
std::string appendCommand(const std::string& kind) {
    // The numbers here are quoted again in the expected texts. The cylinder's 1, 0.5 and 2.25, for
    // example, return as "cylinder={1,0.5,3," once HEIGHT is set to 3, so changing a shape here
    // means changing those cases too. The matrix entry needs the wave turn4x4 that SetUp makes.
    const struct {
        const char* kind;
        const char* command;
    } kinds[] = {
        {"light", "AppendToTrivex light=Directional,name=o"},
        {"fog", "AppendToTrivex fog=o"},
        {"matrix", "AppendToTrivex matrix4x4=root:turn4x4,name=o"},
        {"freeAxesCue", "AppendToTrivex freeAxesCue={0,0,0,1},name=o"},
        {"string", "AppendToTrivex string=\"\",strFont=\"Arial\",name=o"},
        {"texture", "AppendToTrivex texture=o"},
        {"line", "AppendToTrivex line={0,0,0,1,1,1},name=o"},
        {"triangle", "AppendToTrivex triangle={0,0,0,1,0,0,0,1,0},name=o"},
        {"quad", "AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=o"},
        {"box", "AppendToTrivex box={1,2,3},name=o"},
        {"cylinder", "AppendToTrivex cylinder={1,0.5,2.25,9,3},name=o"},
        {"disk", "AppendToTrivex disk={0.2,1,8,2,15,90},name=o"},
        {"sphere", "AppendToTrivex sphere={1,25,25},name=o"},
        {"tetrahedron", "AppendToTrivex tetrahedron=o"},
        {"pieWedge", "AppendToTrivex pieWedge=o"},
    };
    for (const auto& k : kinds)
        if (kind == k.kind) return k.command;
    // A misspelt kind is recorded as a failure but does not stop the test: the caller goes on with
    // an empty command. Look at this message first when later checks of the same case fail as
    // well.
    ADD_FAILURE() << "no command makes a " << kind;
    return {};
}

// One case: the kind, what follows "property" in the command, its code,
// and the texts that the object's lines then hold (none: the lines are
// what they were before the command); a property set before the command
// when the lines show the value only with it.
struct propertyCase {
    const char* kind;
    // Appended to "property" with nothing between, so the text brings its own "=" and brace. That
    // lets a case leave them out: " COLORTYPE,1}" becomes "property COLORTYPE,1}", which has
    // neither.
    const char* property;
    // Independent of the shown texts. A command may answer 0 and still change no line, as
    // {RADIUS,-1} on a sphere does, or answer an error after storing part of its list, as
    // {RADII,0.1,-1,0.3,0.4} does.
    int code;
    std::vector<const char*> shown;
    // Follows "property=", unlike the property field, so it starts at the brace. The null default
    // lets a case stop after its shown texts.
    const char* before = nullptr;
};

// Gives the tests one window, Plot, and the two waves that the shared commands name. Tests put the
// object "o" into an emptied scene, change it by command and judge the result by objectLines(), so
// what they check is the recreation text and not the drawing.
class PropertyRowsTest : public TrivexTest {
protected:
    void SetUp() override {
        // This override takes the place of the base fixture's SetUp, which therefore has to be
        // called by hand, ahead of the first command.
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
        // Source for the SRCWAVE cases. It can be given as pixels or as root:pixels, and the line
        // is expected to say root:pixels either way.
        makeWave("pixels", {1, 2, 3}, NT_I8 | NT_UNSIGNED);
        // Must exist before appendCommand("matrix") is run, since that command refers to
        // root:turn4x4.
        runOk("Make/N=(4,4) turn4x4");
    }

    // The scene's recreation lines (one object in it: that object's).
    std::vector<std::string> objectLines() {
        // The command leaves its answer in the string variable S_trivexObjectList, so the variable
        // is read straight after it.
        runOk("GetTrivex objectList");
        std::vector<std::string> out;
        const std::string text = strVar("S_trivexObjectList");
        size_t start = 0;
        // Each piece ends at its semicolon: "a;b;" gives "a" and "b", text after the last
        // semicolon is dropped, and an empty list gives no lines. Quotes are not looked at, so the
        // text of a string object in these tests must hold no semicolon. The tab that begins a
        // line is kept.
        for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1)
            out.push_back(text.substr(start, end - start));
        return out;
    }

    // Each case on a scene of its one new object.
    void runCases(const std::vector<propertyCase>& cases) {
        for (const propertyCase& c : cases) {
            // The expectations below are shared by a whole table, so the trace is what tells which
            // kind and property failed.
            SCOPED_TRACE(std::string(c.kind) + " " + c.property);
            // Clears objects, attributes and display entries alike, so that the name "o" is free
            // again and objectLines() later speaks of the new object alone. Without it a value set
            // by one case could satisfy the search of the next.
            runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
            runOk(appendCommand(c.kind));
            if (c.before) runOk(std::string("ModifyTrivex ModifyObject=o,property=") + c.before);
            // Taken after the preparing property and not before it. Otherwise {COLORTYPE,2} would
            // itself count as a change when the tested command is refused.
            const std::vector<std::string> before = objectLines();
            // An EXPECT and not an ASSERT: with a wrong code the lines are still compared, and the
            // remaining cases still run.
            EXPECT_EQ(run(std::string("ModifyTrivex ModifyObject=o,property") + c.property),
                      c.code);
            const std::vector<std::string> after = objectLines();
            if (c.shown.empty()) {
                // With no texts given, the whole list must match, in number, order and wording.
                // This covers refused commands and also accepted ones whose value is ignored or is
                // not written.
                EXPECT_EQ(after, before);
                continue;
            }
            std::string all;
            for (const std::string& line : after) all += line + ";";
            // Each text has to occur somewhere in the joined lines; neither its line nor its order
            // is checked. Exact lists are the business of RecreationLines. The leading blank in a
            // text such as " size,20}" and its closing brace keep it from matching part of a
            // longer word or number.
            for (const char* text : c.shown)
                EXPECT_NE(all.find(text), std::string::npos) << text << " in " << all;
        }
    }
};

TEST_F(PropertyRowsTest, PrimitivesAndQuadrics) {
    // Has to be there before the cases run: TEXTURECWAVE with this name is taken and written as
    // root:coords, while noSuchWave gives kNoWave.
    makeWave("coords", {0, 0, 1, 1}, NT_FP32);
    // The first number after COLORVALUE is a vertex counted from 0. A line has vertices 0 and 1,
    // so 2 is refused there but taken by a triangle, whose last is 2, and a quad refuses 4.
    // {COLORTYPE,2} goes before these because the lines then list a colour for each vertex. In the
    // RADII case 0.1 is stored, -1 stops the reading and the second radius stays 0.2, so that case
    // has both an error code and a shown text.
    const std::vector<propertyCase> cases = {
        // The brace, the keyword and the table.
        {"line", " COLORTYPE,1}", kBadValue, {}},
        {"line", "={", kBadKeyword, {}},
        {"line", "={NOSUCHWORD,1}", kBadKeyword, {}},
        {"line", "={colorvalue,1,0,0,0,0.75}", 0, {" COLORVALUE,1,0,0,0,0.75}"}, "{COLORTYPE,2}"},
        {"line", "={COLORVALUE,2,1,0,0,1}", kBadValue, {}, "{COLORTYPE,2}"},
        {"triangle", "={COLORVALUE,2,1,0,0,1}", 0, {" COLORVALUE,2,1,0,0,1}"}, "{COLORTYPE,2}"},
        {"quad", "={COLORVALUE,4,1,0,0,1}", kBadValue, {}, "{COLORTYPE,2}"},
        {"line", "={COLORTYPE,3}", kBadValue, {}},
        {"line", "={COLORTYPE,-1}", kBadValue, {}},
        {"line", "={COLORMATERIALFRONT,GL_NOTHING}", kUnknownGLConstant, {}},
        {"box", "={COLORTYPE,1}", kUnknownProperty, {}},
        {"box", "={VERTEX,1,2,3}", kUnknownProperty, {}},
        {"cylinder", "={CLIPPED,0}", kUnknownProperty, {}},
        {"disk", "={CLIPPED,0}", kUnknownProperty, {}},
        {"sphere", "={CLIPPED,0}", 0, {"{Clipped,0}"}},
        {"sphere", "={HEIGHT,2}", kUnknownProperty, {}},
        // Texture settings.
        {"quad", "={TEXTURETYPE,3}", kBadParameter, {}},
        {"quad", "={TEXTURETYPE,-0.5}", kBadParameter, {}},
        {"box", "={TEXTURETYPE,2}", 0, {"textureType,2}"}},
        {"quad", "={TEXTURECWAVE,noSuchWave}", kNoWave, {}, "{TEXTURETYPE,2}"},
        {"quad", "={TEXTURECWAVE,coords}", 0, {" textureCWave,root:coords}"}, "{TEXTURETYPE,2}"},
        // A command that ends where the value belongs changes nothing.
        {"line", "={CLIPPED", 0, {}},
        {"line", "={COLORTYPE", kBadValue, {}},
        {"quad", "={TEXTURETYPE", kBadParameter, {}},
        {"disk", "={CLIPPED", kUnknownProperty, {}},
        {"sphere", "={CLIPPED", 0, {}},
        // Nothing is stored until all the numbers are there: the list is
        // refused as short.
        {"line", "={VERTEX,1,2,3}", kShortList, {}},
        {"tetrahedron", "={RADII,0.1", vorn::lang::ERR_EXPECTED_CLOSE, {}, "{STYLE,15}"},
        // A negative radius stops the list after the radii before it.
        {"tetrahedron", "={RADII,0.1,-1,0.3,0.4}", kOutOfRange, {" radii,0.1,0.2,"}, "{STYLE,15}"},
        // A keyword of another quadric is known but not this one's.
        {"disk", "={RADIUS,2}", kUnknownProperty, {}},
        {"cylinder", "={COLORTYPE,0}", kUnknownProperty, {}},
    };
    runCases(cases);
}

TEST_F(PropertyRowsTest, LightsFogStringsTexturesAndCues) {
    // Constants are taken by name or number but written as numbers: GL_CLAMP comes out as 10496,
    // GL_FRONT as 1028. DATATYPE also takes a short form, 6, which is written as 5126, the value
    // of GL_FLOAT. SIZE is cut towards zero, so -14.7 becomes -14. The long face name has exactly
    // 32 characters and is refused, so shortening it could turn the case into an accepted name.
    // The light's fourth position number decides its type: 1 makes it Positional, and 0 leaves a
    // new light Directional.
    const std::vector<propertyCase> cases = {
        // The light: "=" or "," before the value, braces optional.
        {"light", " position,1,2,3,1}", kBadValue, {}},
        {"light", "={NOSUCH,1}", kBadKeyword, {}},
        {"light", "={position,1,2,3,1}", 0, {"light=Positional,", " position,1,2,3,1}"}},
        {"light", "={position={1,2,3,0.5}}", 0, {" position,1,2,3,0.5}"}},
        {"light", "={position,1,2,3,0}", 0, {"light=Directional,", " position,1,2,3,0}"}},
        // A positional light stays positional.
        {"light",
         "={position,0,0,1,0}",
         0,
         {"light=Positional,", " position,0,0,1,"},
         "{position,0,0,5,1}"},
        {"light", "={CutOff=45}", 0, {" CutOff=45}"}},
        {"light", "={direction,0,1,-0.5}", 0, {" direction,0,1,-0.5}"}},
        {"light", "={diffuse={0.5,0.25,0,1}}", 0, {" diffuse,0.5,0.25,0,1}"}},
        {"light", "={liveUpdate,1}", 0, {" liveUpdate,1}"}},
        // A table keyword without a setting is accepted, not 10043.
        {"light", "={property}", 0, {}},
        // Fog, matrix and free axis cue read the four common keywords.
        {"fog", "={CLIPPED,0}", 0, {"{Clipped,0}"}},
        {"fog", "={DENSITY,2}", kBadKeyword, {}},
        {"matrix", "={MODE,1}", kBadKeyword, {}},
        {"freeAxesCue", "={CLIPPED,0}", 0, {"{Clipped,0}"}},
        // The string.
        {"string", "={SIZE,20}", 0, {" size,20}"}},
        {"string", "={SIZE,-14.7}", 0, {" size,-14}"}},
        {"string", "={SIZE,40000}", kOutOfRange, {}},
        {"string", "={SIZE,NaN}", kOutOfRange, {}},
        {"string", "={EXTRUDE,0.25}", 0, {" EXTRUDE,0.25}"}},
        {"string", "={EXTRUDE,Inf}", kOutOfRange, {}},
        {"string", "={SHININESS,-1}", 0, {}},
        {"string", "={SHININESS,GL_FRONT}", 0, {"{shininess,1028}"}},
        {"string", "={BEZIERSTEPS,5}", 0, {}},
        {"string", "={CLIPPED,1}", 0, {"{CLIPPED,1}"}},
        {"string", "={FONT,\"Courier New\"}", 0, {"strFont=\"Courier New\""}},
        {"string", "={FONT,\"A face name of thirty-two chars.\"}", kNameTooLong, {}},
        {"string", "={NOSUCH,1}", kBadKeyword, {}},
        // The texture.
        {"texture", "={PRIORITY,1.5}", kBadValue, {}},
        {"texture", "={PRIORITY,0}", 0, {" PRIORITY,0}"}},
        {"texture", "={WIDTH,0}", 0, {}},
        {"texture", "={WIDTH,16}", 0, {" WIDTH,16}"}},
        {"texture", "={WRAPSMODE,GL_CLAMP}", 0, {" WRAPSMODE,10496}"}},
        {"texture", "={DATATYPE,6}", 0, {" DATATYPE,5126}"}},
        {"texture", "={DATATYPE,GL_SHORT}", 0, {" DATATYPE,5122}"}},
        {"texture", "={DATATYPE,5126}", 0, {" DATATYPE,5126}"}},
        {"texture", "={DATATYPE,-1}", 0, {}},
        {"texture", "={TCOORDINATES,0,0,2,0.5}", 0, {" TCoordinates,0,0,2,0.5}"}},
        {"texture", "={SRCWAVE,pixels}", 0, {" SRCWAVE,root:pixels}"}},
        {"texture", "={SRCWAVE,root:pixels}", 0, {" SRCWAVE,root:pixels}"}},
        {"texture", "={SRCWAVE,noSuchWave}", kNoWave, {}},
        {"texture", "={COLORTYPE,1}", kBadKeyword, {}},
    };
    runCases(cases);
}

// What a value becomes: whole numbers cut, values out of their range
// refused or brought back to it.
TEST_F(PropertyRowsTest, ValuesTaken) {
    // The same input can end differently by kind: CALCNORMALS 0.5 is cut to 0 by the wedge, but
    // counts as set for the tetrahedron, which writes 1. A colour part out of range becomes 0 and
    // is not brought to the nearest limit: 0.5,2,0.25,1 is stored as 0.5,0,0.25,1. Shape values
    // show up in the creation line, at their place in the list: SLICES 7.9 turns sphere={1,25,25}
    // into one that starts {1,7, and SWEEPANGLE -90 changes the disk's sixth number.
    const std::vector<propertyCase> cases = {
        // The wedge reads its flag as a whole number: a fraction clears it.
        {"pieWedge", "={CALCNORMALS,0.5}", 0, {}},
        {"pieWedge", "={CALCNORMALS,2}", 0, {"{calcNormals,1}"}},
        {"tetrahedron", "={CALCNORMALS,0.5}", 0, {"{calcNormals,1}"}},
        {"line", "={COLORMATERIALBACK,-1}", 0, {}},
        {"quad", "={SHININESS,129}", 0, {"{shininess,129}"}},
        {"pieWedge", "={SHININESS,-3}", 0, {}},
        {"line", "={VERTEX,1,2,3,4,5,6}", 0, {"line={1,2,3,4,5,6}"}},
        {"line", "={COLORTYPE,2.9}", 0, {" COLORTYPE,2}"}},
        {"sphere", "={RADIUS,-1}", 0, {}},
        {"sphere", "={radius,2.5}", 0, {"sphere={2.5,"}},
        {"sphere", "={SLICES,7.9}", 0, {"sphere={1,7,"}},
        {"sphere", "={COLORTYPE,0}", 0, {"{colorType,0}"}},
        {"cylinder", "={HEIGHT,3}", 0, {"cylinder={1,0.5,3,"}},
        {"cylinder", "={TOPRADIUS,-2}", 0, {}},
        {"disk", "={SWEEPANGLE,-90}", 0, {"disk={0.2,1,8,2,15,-90}"}},
        {"disk", "={STACKS,3}", 0, {"disk={0.2,1,8,3,15,90}"}},
        {"pieWedge", "={RMIN,-1}", 0, {}},
        {"pieWedge", "={ZMIN,-1}", 0, {" zMin,-1}"}},
        {"pieWedge", "={TRANSLATE,1,2,3}", 0, {" translate,1,2,3}"}},
        {"pieWedge", "={SLICES,-4}", 0, {}},
        {"pieWedge", "={TOPRGBA,0.5,2,0.25,1}", 0, {" topRGBA,0.5,0,0.25,1}"}, "{COLORMODE,2}"},
        {"tetrahedron", "={RGBA2,0.5,2,0.25,1}", 0, {" RGBA2,0.5,0,0.25,1}"}},
        {"tetrahedron", "={VERTEX3,1,2,3}", 0, {" vertex3,1,2,3}"}},
        {"tetrahedron", "={STYLE,-2}", 0, {}},
    };
    runCases(cases);
}

// A wedge's radial offset moves it along the direction halfway between
// its angles, in x and y; z stays.
TEST_F(PropertyRowsTest, RadialOffsetMovesAlongTheMiddleDirection) {
    constexpr double kPi = 3.14159265358979323846;
    const struct {
        // Chosen so that the middle falls in different directions: 45, 90, 60 and 270 degrees. The
        // third distance is negative and must move the wedge the opposite way, to about x=-0.25,
        // y=-0.433.
        double start, end, distance;
    } cases[] = {{0, 90, 1}, {0, 180, 2}, {30, 90, -0.5}, {200, 340, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        runOk(appendCommand("pieWedge"));
        auto modify = [](const std::string& property, double value) {
            char number[32];
            // Seventeen significant digits are enough for a double to read back as the same value,
            // so the command adds no rounding of its own. The longest such number, with sign and
            // exponent, fits in the 32 bytes.
            std::snprintf(number, sizeof number, "%.17g", value);
            runOk("ModifyTrivex ModifyObject=o,property={" + property + "," + number + "}");
        };
        modify("STARTANGLE", c.start);
        modify("ENDANGLE", c.end);
        // Gives x and y values that the offset must replace, not add to: for 0 to 90 degrees and
        // distance 1 the result is about 0.707 in both, not 7.707 and 8.707. The 9 is there to be
        // found again in z. Angles and translation are set before RADIALOFFSET, which works from
        // them.
        runOk("ModifyTrivex ModifyObject=o,property={TRANSLATE,7,8,9}");
        modify("RADIALOFFSET", c.distance);
        // If no translate line is found these stay kNaN, which is near or equal to nothing, so the
        // checks below fail instead of passing on leftover numbers.
        double x = kNaN, y = kNaN, z = kNaN;
        for (const std::string& line : objectLines()) {
            const size_t at = line.find(" translate,");
            if (at != std::string::npos) {
                // The count of 3 says that all three numbers were read; the tolerance checks below
                // would mean little on a half-read line.
                ASSERT_EQ(std::sscanf(line.c_str() + at, " translate,%lf,%lf,%lf}", &x, &y, &z), 3);
            }
        }
        // The mean of the two angles, turned into radians for cos and sin. For 0 to 180 degrees it
        // is 90 degrees, so a distance of 2 is expected at x=0, y=2.
        const double middle = (c.start + c.end) / 2 * kPi / 180;
        EXPECT_NEAR(x, c.distance * std::cos(middle), 1e-6);
        EXPECT_NEAR(y, c.distance * std::sin(middle), 1e-6);
        // Compared exactly, as z should not go through the cosine and sine at all.
        EXPECT_EQ(z, 9);
    }
}

// A surface's colour wave that is not two- or three-dimensional with four
// columns or layers, or no wave at all, is refused and leaves none.
TEST_F(PropertyRowsTest, SurfaceColourWavesNeedFourComponents) {
    // The surface itself, 3 by 4 points. The waves after it differ in one respect each: layers4
    // has four layers, columns4 has four columns, cube has three layers, and flat has twelve
    // points but one dimension, so the right number of values alone is not enough.
    runOk("Make/O/N=(3,4) m = p + q");
    runOk("Make/O/N=(3,4,4) layers4 = 1");
    runOk("Make/O/N=(3,4) columns4 = 1");
    runOk("Make/O/N=(3,3,3) cube = 1");
    runOk("Make/O/N=12 flat = 1");
    const struct {
        const char* wave;
        int code;
    } cases[] = {{"layers4", 0},
                 {"columns4", 0},
                 {"cube", kBadWaveSpec},
                 {"flat", kBadWaveSpec},
                 {"noSuchWave", kBadWaveSpec}};
    // An empty result means that the object writes no colour wave, which is how the refused cases
    // are recognised.
    auto colourWaveLine = [this] {
        std::string found;
        for (const std::string& line : objectLines())
            if (line.find(" lineColorWave,") != std::string::npos) found += line;
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wave);
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        runOk("AppendToTrivex Surface=root:m,name=o");
        runOk("ModifyTrivex ModifyObject=o,property={lineColorType,3}");
        // Puts a good wave in place before the tested command. A refusal is expected to remove it,
        // and that could not be seen on a surface that never had one.
        runOk("ModifyTrivex ModifyObject=o,property={lineColorWave,layers4}");
        // Proves that the good wave was taken. Without this an empty line after a refusal would
        // pass for the wrong reason.
        ASSERT_NE(colourWaveLine(), "");
        EXPECT_EQ(
            run(std::string("ModifyTrivex ModifyObject=o,property={lineColorWave,") + c.wave + "}"),
            c.code);
        const std::string line = colourWaveLine();
        // An accepted wave is written with its full path, so columns4 must come back as
        // root:columns4. The closing brace in the search makes sure that the name ends there.
        if (c.code == 0)
            EXPECT_NE(line.find(std::string(" lineColorWave,root:") + c.wave + "}"),
                      std::string::npos)
                << line;
        else
            EXPECT_EQ(line, "");
    }
}

// The lines each kind writes of itself after the properties given, all
// of them, in order; only what differs from a new object's defaults where
// the kind leaves defaults out.
TEST_F(PropertyRowsTest, RecreationLines) {
    // These helpers add the start that the expected lines share. The texts are compared character
    // by character, so differences in capitals, commas and blanks matter: m and l leave a blank
    // after the brace, while the unclipped line has none and spells modifyObject with a small m.
    const auto cmd = [](const std::string& rest) { return "\t" + rest; };
    const auto m = [](const std::string& rest) {
        return "\tModifyTrivex ModifyObject=o property={ " + rest;
    };
    const auto l = [](const std::string& rest) {
        return "\tModifyTrivex light=o property={ " + rest;
    };
    // Some kinds write their own CLIPPED,0 line and then this one too, as the line, wedge and
    // texture cases show. A box writes just this one, and a new string writes it without any
    // setup.
    const std::string unclipped = "\tModifyTrivex modifyObject=o property={Clipped,0}";
    // A line with COLORTYPE 1 writes colour 0 alone although colour 1 was set as well; with
    // COLORTYPE 2 it writes one for each vertex, zeros for those not given, hence four for a quad.
    // A wedge adds sidesRGBA in COLORMODE 2 but not in 1. A light given w=1 is written as
    // Positional in its creation line. For a textured quad the CLIPPED,0 line goes ahead of the
    // texture lines and the common one ends the list.
    const struct {
        // The first item is a key for appendCommand; the later ones are run in this order, each
        // placed after "property=" with its braces.
        std::vector<std::string> setup;  // the kind, then properties
        std::vector<std::string> lines;
    } cases[] = {
        {{"line"}, {cmd("AppendToTrivex line={0,0,0,1,1,1}, name=o")}},
        {{"line", "{COLORTYPE,1}", "{COLORVALUE,0,1,0.5,0,1}", "{COLORVALUE,1,0,0,1,1}"},
         {cmd("AppendToTrivex line={0,0,0,1,1,1}, name=o"), m("COLORTYPE,1}"),
          m("COLORVALUE,0,1,0.5,0,1}")}},
        {{"line", "{COLORTYPE,2}", "{COLORVALUE,1,0,0,1,0.5}", "{CLIPPED,0}"},
         {cmd("AppendToTrivex line={0,0,0,1,1,1}, name=o"), m("COLORTYPE,2}"),
          m("COLORVALUE,0,0,0,0,0}"), m("COLORVALUE,1,0,0,1,0.5}"), m("CLIPPED,0}"), unclipped}},
        {{"quad", "{COLORTYPE,2}"},
         {cmd("AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=o"), m("COLORTYPE,2}"),
          m("COLORVALUE,0,0,0,0,0}"), m("COLORVALUE,1,0,0,0,0}"), m("COLORVALUE,2,0,0,0,0}"),
          m("COLORVALUE,3,0,0,0,0}")}},
        {{"tetrahedron", "{VERTEX1,1,2,3}"},
         {cmd("AppendToTrivex tetrahedron=o"), m("vertex0,0,0,0}"), m("vertex1,1,2,3}"),
          m("vertex2,0,0,0}"), m("vertex3,0,0,0}"), m("style,1}")}},
        {{"tetrahedron", "{STYLE,5}", "{RGBA2,0,0,0,0.5}", "{RGBA3,0,0,0.25,1}",
          "{WIRERGBA,1,1,1,1}", "{RADII,0.5,0.25,1,2}", "{CLIPPED,0}"},
         {cmd("AppendToTrivex tetrahedron=o"), m("vertex0,0,0,0}"), m("vertex1,0,0,0}"),
          m("vertex2,0,0,0}"), m("vertex3,0,0,0}"), m("style,5}"), m("radii,0.5,0.25,1,2}"),
          m("RGBA2,0,0,0,0.5}"), m("RGBA3,0,0,0.25,1}"), m("wireRGBA,1,1,1,1}"), m("CLIPPED,0}"),
          unclipped}},
        {{"pieWedge", "{RMIN,0.5}", "{COLORMODE,2}", "{SIDESRGBA,0,1,0,1}", "{TRANSLATE,1,2,3}"},
         {cmd("AppendToTrivex pieWedge=o"), m("rMin,0.5}"), m("rMax,1}"), m("zMin,0}"),
          m("zMax,1}"), m("startAngle,0}"), m("endAngle,90}"), m("colorMode,2}"),
          m("topRGBA,0,0,0,1}"), m("sidesRGBA,0,1,0,1}"), m("slices,20}"), m("translate,1,2,3}")}},
        {{"pieWedge", "{COLORMODE,1}", "{CLIPPED,0}"},
         {cmd("AppendToTrivex pieWedge=o"), m("rMin,0}"), m("rMax,1}"), m("zMin,0}"), m("zMax,1}"),
          m("startAngle,0}"), m("endAngle,90}"), m("colorMode,1}"), m("topRGBA,0,0,0,1}"),
          m("slices,20}"), m("translate,0,0,0}"), m("CLIPPED,0}"), unclipped}},
        {{"box", "{CLIPPED,0}"}, {cmd("AppendToTrivex box={1,2,3},name=o"), unclipped}},
        {{"sphere", "{COLORTYPE,0}"},
         {cmd("AppendToTrivex sphere={1,25,25},name=o"),
          cmd("ModifyTrivex modifyObject=o,property={colorType,0}")}},
        {{"sphere", "{COLORTYPE,1}"}, {cmd("AppendToTrivex sphere={1,25,25},name=o")}},
        {{"quad", "{TEXTURETYPE,1}"},
         {cmd("AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=o"), m("textureType,1}")}},
        {{"quad", "{TEXTURETYPE,2}"},
         {cmd("AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=o"), m("textureType,2}")}},
        {{"quad", "{TEXTURETYPE,2}", "{TEXTURECWAVE,coords}"},
         {cmd("AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=o"), m("textureType,2}"),
          m("textureCWave,root:coords}")}},
        {{"quad", "{TEXTURETYPE,2}", "{TEXTURECWAVE,coords}", "{CLIPPED,0}"},
         {cmd("AppendToTrivex quad={0,0,0,1,0,0,1,1,0,0,1,0},name=o"), m("CLIPPED,0}"),
          m("textureType,2}"), m("textureCWave,root:coords}"), unclipped}},
        {{"box", "{TEXTURETYPE,2}"},
         {cmd("AppendToTrivex box={1,2,3},name=o"), m("textureType,2}")}},
        {{"box"}, {cmd("AppendToTrivex box={1,2,3},name=o")}},
        {{"light"},
         {cmd("AppendToTrivex light=Directional,name=o"), l("position,0,0,1,0}"),
          l("direction,0,0,-1}"), l("specular,1,1,1,1}")}},
        {{"light", "{position,1,2,3,1}", "{Exponent=2.5}", "{CutOff=0.1}",
          "{linearAttenuation,0.3}", "{liveUpdate,1}", "{ambient,0.2,0.2,0.2,1}",
          "{diffuse,1,0.5,1,1}"},
         {cmd("AppendToTrivex light=Positional,name=o"), l("Exponent=2.5}"), l("CutOff=0.1}"),
          l("linearAttenuation=0.3}"), l("liveUpdate,1}"), l("position,1,2,3,1}"),
          l("direction,0,0,-1}"), l("ambient,0.2,0.2,0.2,1}"), l("specular,1,1,1,1}"),
          l("diffuse,1,0.5,1,1}")}},
        {{"fog"},
         {cmd("AppendToTrivex fog=o"), cmd("ModifyTrivex fog=o  Mode=9729"),
          cmd("ModifyTrivex fog=o  Density=1"), cmd("ModifyTrivex fog=o  Start=0"),
          cmd("ModifyTrivex fog=o  End=1"), cmd("ModifyTrivex fog=o  Color={0.8,0.8,0.8,1}")}},
        {{"string"},
         {cmd("AppendToTrivex string=\"\",strFont=\"Arial\",name=o"), m("size,12}"),
          m("EXTRUDE,0.1}"), unclipped}},
        {{"string", "{STRING,\"x = 1/3\"}", "{SIZE,30}", "{EXTRUDE,0.3333333}", "{CLIPPED,1}"},
         {cmd("AppendToTrivex string=\"x = 1/3\",strFont=\"Arial\",name=o"), m("size,30}"),
          m("EXTRUDE,0.3333333}"), cmd("ModifyTrivex ModifyObject=o,property={CLIPPED,1}")}},
        {{"texture"}, {cmd("AppendToTrivex texture=o"), m("WIDTH,64}"), m("HEIGHT,64}")}},
        {{"texture", "{DIM,GL_TEXTURE_1D}", "{DIRECTION,GL_T}", "{PRIORITY,0.3}",
          "{MINMODE,GL_NEAREST}", "{DATATYPE,6}", "{DATAFORMAT,GL_RGBA}", "{SRCWAVE,root:pixels}",
          "{SCOORDINATES,1,0,0,0.1}", "{CLIPPED,0}"},
         {cmd("AppendToTrivex texture=o"), m("DIM,3552}"), m("DIRECTION,8193}"), m("PRIORITY,0.3}"),
          m("MINMODE,9728}"), m("WIDTH,64}"), m("HEIGHT,64}"), m("DATATYPE,5126}"),
          m("DATAFORMAT,6408}"), m("SRCWAVE,root:pixels}"), m("SCoordinates,1,0,0,0.1}"),
          m("CLIPPED,0}"), unclipped}},
        {{"freeAxesCue"}, {cmd("AppendToTrivex freeAxesCue={0,0,0,1},name=o")}},
    };
    // The table above merely names this wave in its texts, so it is soon enough to make it here,
    // before the TEXTURECWAVE setups run.
    makeWave("coords", std::vector<double>(8, 0), NT_FP32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup[0]);
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        runOk(appendCommand(c.setup[0]));
        for (size_t i = 1; i < c.setup.size(); ++i)
            EXPECT_EQ(run("ModifyTrivex ModifyObject=o,property=" + c.setup[i]), 0) << c.setup[i];
        // Compares number, order and wording at once, so an additional line fails just as a
        // changed one does.
        EXPECT_EQ(objectLines(), c.lines);
    }
}

// Numbers are written so that they read back as the same number; a
// texture's data type and a string's quoted text and face read back as
// what was given.
TEST_F(PropertyRowsTest, LinesReadBackAsWritten) {
    // Sixteen digits must survive unshortened, and -1e-7 comes back with a two-digit exponent, as
    // -1e-07, which is the same number.
    runOk("AppendToTrivex freeAxesCue={0.3333333333333333,-1e-7,123456.789,0.5},name=o");
    EXPECT_EQ(objectLines(),
              std::vector<std::string>{"\tAppendToTrivex freeAxesCue={0.3333333333333333,"
                                       "-1e-07,123456.789,0.5},name=o"});
    runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
    runOk(appendCommand("light"));
    // The light keeps fewer digits than the free axis cue: 12.3456789 is expected as 12.345679,
    // eight significant digits. The "};" in the search shows that no further digit follows.
    runOk("ModifyTrivex ModifyObject=o,property={CutOff=12.3456789}");
    std::string all;
    for (const std::string& line : objectLines()) all += line + ";";
    EXPECT_NE(all.find(" CutOff=12.345679};"), std::string::npos) << all;

    // The data type as given and as written are the same type.
    auto dataTypeLine = [this](const std::string& given) {
        // Starts from a new texture on each call, so that a type set by an earlier call cannot
        // show up as the answer to this one.
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        runOk(appendCommand("texture"));
        runOk("ModifyTrivex ModifyObject=o,property={DATATYPE," + given + "}");
        for (const std::string& line : objectLines())
            if (line.find(" DATATYPE,") != std::string::npos) return line;
        return std::string();
    };
    EXPECT_EQ(dataTypeLine("1"), "");  // unsigned bytes, the default
    // Three ways of giving a type: a short number, a constant's name and the constant's own
    // number.
    for (const char* given : {"6", "GL_INT", "5122"}) {
        SCOPED_TRACE(given);
        const std::string written = dataTypeLine(given);
        const size_t at = written.find("DATATYPE,");
        ASSERT_NE(at, std::string::npos);
        // "DATATYPE," is 9 characters long, so the code starts at at + 9 and runs up to the brace.
        // For "DATATYPE,5126}" the brace is at at + 13, which leaves the four digits.
        const std::string code = written.substr(at + 9, written.find('}', at) - at - 9);
        EXPECT_EQ(dataTypeLine(code), written);
    }

    // Quotes and backslashes in a string's text and face are escaped, and
    // the lines run again make the same string.
    const std::string text = "say \\\"hi\\\"\\\\ C:\\\\tab\\there";
    // Two layers of escapes: C++ removes one, so the command receives Odd \"Face\", still escaped
    // for Vorn. As the recreation line must carry the same escapes, text and face serve both to
    // build the command and to build the expected line.
    const std::string face = "Odd \\\"Face\\\"";
    runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
    runOk("AppendToTrivex string=\"" + text + "\",strFont=\"" + face + "\",name=o");
    const std::vector<std::string> lines = objectLines();
    // Guards lines[0] below, which must not be read from an empty list.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "\tAppendToTrivex string=\"" + text + "\",strFont=\"" + face + "\",name=o");
    runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
    // Drops the tab at the start of each line and runs them in the order written: the first
    // creates "o" and the others modify it.
    for (const std::string& line : lines) runOk(line.substr(1));
    EXPECT_EQ(objectLines(), lines);
}

// The readers under the commands: colours in braces or free, lists and
// single values of numbers or GL constant names, colour table names.
TEST_F(PropertyRowsTest, ValueReaders) {
    // The variable has to match the list asked for, since each GetTrivex form is read from its own
    // variable.
    auto listed = [](const char* list, const char* variable) {
        runOk(std::string("GetTrivex ") + list);
        return strVar(variable);
    };
    // Common start of the display entries. A translate takes three numbers, so the data lists
    // below have three values each.
    const std::string move = "ModifyTrivex setDisplayList=0, opName=move, operation=translate, ";
    // Names are matched without regard to case and may be quoted; what is listed is their number,
    // so GL_BLEND,gl_depth_test,4 gives 3042,2929,4. GL_CLIENT_ALL_ATTRIB_BITS has all 32 bits set
    // and must be listed as 4294967295, not as -1.
    const struct {
        std::string command;
        int code;
        const char* shown;  // in the display or attribute list; null: no entry made
    } entries[] = {
        // A list of values, each a number or a constant's name.
        {move + "data={1,2.5,-3}", 0, "data={1,2.5,-3}"},
        {move + "data={GL_BLEND,gl_depth_test,4}", 0, "data={3042,2929,4}"},
        {move + "data={\"GLU_FILL\",2,0}", 0, "data={100012,2,0}"},
        {move + "data={1,GL_NOTHING,2}", kUnknownGLConstant, nullptr},
        {move + "data={1,GL_LINES,0}", 0, "data={1,1,0}"},
        {move + "data={GL_CLIENT_ALL_ATTRIB_BITS,0,0}", 0, "data={4294967295,0,0}"},
        // A single value.
        {"AppendToTrivex attribute lineWidth=2,name=a", 0, "lineWidth=2, name=a"},
        {"AppendToTrivex attribute lineWidth=GL_LINES,name=a", 0, "lineWidth=1, name=a"},
        {"AppendToTrivex attribute lineWidth=NoSuchName,name=a", kUnknownGLConstant, nullptr},
        // The end of the command where the value belongs: nothing is read,
        // and the attribute keeps its kind's default.
        {"AppendToTrivex attribute lineWidth=", 0, "lineWidth=1, name=lineWidth0"},
    };
    for (const auto& c : entries) {
        SCOPED_TRACE(c.command);
        runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
        EXPECT_EQ(run(c.command), c.code);
        // Joined so that one search covers both kinds of entry. With nothing made in either list
        // the result is exactly "|", which is what the refused commands are checked against.
        const std::string all = listed("displayList", "S_DisplayList") + "|" +
                                listed("attributeList", "S_AttributeList");
        if (c.shown)
            EXPECT_NE(all.find(c.shown), std::string::npos) << all;
        else
            EXPECT_EQ(all, "|") << all;
    }

    // A colour in braces keeps the alpha that is not given; without the
    // brace it is refused.
    runOk("AppendToTrivex fog=o");
    // Sets an alpha other than a new fog's 1, so that a colour given without alpha shows whether
    // the old one was kept or the default came back.
    runOk("ModifyTrivex fog=o Color={0.5,0.5,0.5,0.25}");
    // The rows run on the same fog and build on each other, so their order matters: the alpha 0.25
    // kept by the first is replaced by 0.5 in the second, the third keeps that 0.5, and the
    // refused fourth must still show the colour of the third.
    const struct {
        const char* command;
        int code;
        const char* shown;
    } fogColors[] = {
        {"ModifyTrivex fog=o Color={1,0,0}", 0, "Color={1,0,0,0.25}"},
        {"ModifyTrivex fog=o Color={1,0,0,0.5}", 0, "Color={1,0,0,0.5}"},
        {"ModifyTrivex fog=o Color={0.5,0.25,1}", 0, "Color={0.5,0.25,1,0.5}"},
        {"ModifyTrivex fog=o Color=1,0,0,1", 150, "Color={0.5,0.25,1,0.5}"},
    };
    for (const auto& c : fogColors) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(run(c.command), c.code);
        const std::vector<std::string> lines = objectLines();
        // The colour is the last line that a fog writes, so back() is the one to search.
        EXPECT_NE(lines.back().find(c.shown), std::string::npos) << lines.back();
    }

    // A free colour: the brace optional, four numbers needed.
    runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
    runOk(appendCommand("light"));
    EXPECT_EQ(run("ModifyTrivex ModifyObject=o,property={diffuse,1,0.5,0,1}"), 0);
    const std::vector<std::string> before = objectLines();
    EXPECT_NE(before.back().find(" diffuse,1,0.5,0,1}"), std::string::npos) << before.back();
    // Three numbers, then the end of the command. Any error will do here; what counts is the next
    // check, that the three numbers read have not been stored.
    EXPECT_NE(run("ModifyTrivex ModifyObject=o,property={diffuse,1,0.5,0"), 0);
    EXPECT_EQ(objectLines(), before);

    // Colour table names.
    runOk("RemoveFromTrivex object=*, attribute=*, displayItemNumber=-1");
    runOk("AppendToTrivex colorScale=o");
    const std::vector<std::string> fresh = objectLines();
    // The unknown name is tried while the scale is still new, so the comparison with fresh shows
    // that a refusal changes nothing. Rainbow follows to show that the same command does take a
    // table that exists.
    EXPECT_EQ(run("ModifyTrivex ModifyObject=o,property={colorTable,NoSuchTable}"), 10044);
    EXPECT_EQ(objectLines(), fresh);
    EXPECT_EQ(run("ModifyTrivex ModifyObject=o,property={colorTable,Rainbow}"), 0);
    std::string all;
    for (const std::string& line : objectLines()) all += line + ";";
    EXPECT_NE(all.find(" colorTable,Rainbow}"), std::string::npos) << all;
}

}  // namespace
