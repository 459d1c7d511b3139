// Numbers that no line of a window's macro would read back (NaN, the
// infinities, numbers beyond the float range where the value is kept in
// single precision) are refused, each with its keyword's own code, and the
// macro stays as it was. With them: the zooms a view is drawn with, the
// output resolution factors a capture can use, the outer box's message for
// every value that is no number, and the waves each kind keeps, which are
// in use while it keeps them.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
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

class KeptValuesTest : public TrivexTest {
protected:
    HWND buildScene() {
        for (const char* c : kWaves) runOk(c);
        for (const char* c : kScene) runOk(c);
        return windowNamed("Kept");
    }
};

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

// What a number typed into a field must be for the field to keep it.
enum fieldRule {
    kWhole,  // finite, and cut toward zero within 32 signed bits
    kReal,   // finite
    kFloat,  // rounds to a finite float
};

// The values each rule refuses: NaN, the infinities (typed as Vorn
// evaluates them, and beyond the double range), and the numbers just
// beyond a whole-number field's 32 bits or the float range.
std::vector<std::string> refusedValues(fieldRule rule) {
    std::vector<std::string> values = {"0/0", "1/0", "-1/0", "1e999", "-NaN"};
    if (rule == kWhole)
        for (const char* v : {"2147483648", "-2147483649", "9007199254740993"}) values.push_back(v);
    if (rule == kFloat) values.push_back("-3.4028236e38");
    return values;
}

// Every road that reads a number into the scene or the window: the window's
// settings and actions, the lists' positions, the fog's keywords, the
// braces of object creation value by value, and the properties whose
// fields are whole numbers or kept their old value without a word. Each
// refuses what its field cannot keep with a code that has a text, and the
// macro stays as it was; a value the field takes is still taken. "%" is
// the number; "#" a name of its own for each command that makes an
// object.
TEST_F(KeptValuesTest, EveryRoadRefusesNumbersItsFieldCannotKeep) {
    const HWND window = buildScene();
    ASSERT_TRUE(window);
    const struct {
        const char* command;
        fieldRule rule;
        const char* taken;  // a number the field takes, or null
    } cases[] = {
        // The window's settings.
        {"ModifyTrivex scalingMode=%", kWhole, "2"},
        {"ModifyTrivex autoscaling=%", kWhole, "1"},
        {"ModifyTrivex scalingOption=%", kWhole, "0"},
        {"ModifyTrivex aspectRatio=%", kWhole, "0"},
        {"ModifyTrivex hookEvents=%", kWhole, "0"},
        {"ModifyTrivex lockMouseRotation=%", kWhole, "0"},
        {"ModifyTrivex showAxisCue=%", kWhole, "0"},
        {"ModifyTrivex crystalFlag=%", kWhole, "0"},
        {"ModifyTrivex transformationMode=%", kWhole, "0"},
        {"ModifyTrivex outputResFactor=%", kWhole, "1"},
        {"ModifyTrivex stencilIndex=%", kWhole, "0"},
        {"ModifyTrivex defaultLight=%", kWhole, "1"},
        {"ModifyTrivex debug=%", kWhole, "0"},
        {"ModifyTrivex userLevel=%", kWhole, "0"},
        {"ModifyTrivex listMode=%", kWhole, "1"},
        {"ModifyTrivex skipHitTest=%", kWhole, "0"},
        {"ModifyTrivex bezierSteps=%", kWhole, "4"},
        {"ModifyTrivex zoomLevel=%", kReal, "1"},
        {"ModifyTrivex mass=%", kReal, "1"},
        {"ModifyTrivex home={%,0,0}", kFloat, "0"},
        // The window's actions and the lists' positions.
        {"ModifyTrivex update=%", kWhole, "0"},
        {"ModifyTrivex version=%", kWhole, "0"},
        {"ModifyTrivex test=%", kWhole, "1"},
        {"ModifyTrivex test={%,0}", kWhole, nullptr},
        {"ModifyTrivex compile=%", kReal, "1"},
        {"ModifyTrivex startRecMacro=%", kReal, "1"},
        {"ModifyTrivex infoWindow={%,0,200,200}", kWhole, "10"},
        {"ModifyTrivex makeColorWave={m,Rainbow,%}", kWhole, "1"},
        {"ModifyTrivex setDisplayList=%,object=ln", kWhole, "0"},
        {"ModifyTrivex insertDisplayList=%,object=ln", kWhole, nullptr},
        {"ModifyTrivex threading=%", kWhole, nullptr},
        {"RemoveFromTrivex displayItemNumber=%", kWhole, nullptr},
        // The fog's keywords.
        {"ModifyTrivex fog=mist mode=%", kWhole, "2048"},
        {"ModifyTrivex fog=mist density=%", kFloat, "0.5"},
        {"ModifyTrivex fog=mist start=%", kFloat, "0.5"},
        // Object creation, value by value.
        {"AppendToTrivex/D sphere={%,10,10},name=#", kReal, "0.2"},
        {"AppendToTrivex/D sphere={0.2,%,10},name=#", kWhole, "12"},
        {"AppendToTrivex/D sphere={0.2,10,%},name=#", kWhole, "12"},
        {"AppendToTrivex/D cylinder={%,1,1,10,10},name=#", kReal, "0.5"},
        {"AppendToTrivex/D cylinder={1,%,1,10,10},name=#", kReal, "0.5"},
        {"AppendToTrivex/D cylinder={1,1,%,10,10},name=#", kReal, "0.5"},
        {"AppendToTrivex/D cylinder={1,1,1,%,10},name=#", kWhole, "12"},
        {"AppendToTrivex/D cylinder={1,1,1,10,%},name=#", kWhole, "12"},
        {"AppendToTrivex/D disk={%,1,10,10,0,360},name=#", kReal, "0.5"},
        {"AppendToTrivex/D disk={0,%,10,10,0,360},name=#", kReal, "0.5"},
        {"AppendToTrivex/D disk={0,1,%,10,0,360},name=#", kWhole, "12"},
        {"AppendToTrivex/D disk={0,1,10,%,0,360},name=#", kWhole, "12"},
        {"AppendToTrivex/D disk={0,1,10,10,%,360},name=#", kReal, "15"},
        {"AppendToTrivex/D disk={0,1,10,10,0,%},name=#", kReal, "90"},
        {"AppendToTrivex/D line={0,0,0,1,%,1},name=#", kReal, "0.5"},
        {"AppendToTrivex/D triangle={0,0,0,1,0,0,0,1,%},name=#", kReal, "0.5"},
        {"AppendToTrivex/D quad={%,0,0,1,0,0,1,1,0,0,1,0},name=#", kReal, "0.5"},
        {"AppendToTrivex/D box={1,%,1},name=#", kReal, "0.5"},
        {"AppendToTrivex/D freeAxesCue={0,0,0,%},name=#", kReal, "0.5"},
        {"AppendToTrivex/D freeAxesCue={%,0,0,1},name=#", kReal, "0.5"},
        {"AppendToTrivex axes=#,axesType=%", kWhole, "4194304"},
        // Whole-number properties.
        {"ModifyTrivex ModifyObject=ball property={SLICES,%}", kWhole, "30"},
        {"ModifyTrivex ModifyObject=ball property={STACKS,%}", kWhole, "30"},
        {"ModifyTrivex ModifyObject=ball property={SHININESS,%}", kWhole, "20"},
        {"ModifyTrivex ModifyObject=ball property={COLORTYPE,%}", kWhole, "1"},
        {"ModifyTrivex ModifyObject=can property={SLICES,%}", kWhole, "30"},
        {"ModifyTrivex ModifyObject=plate property={STACKS,%}", kWhole, "3"},
        {"ModifyTrivex ModifyObject=ln property={COLORTYPE,%}", kWhole, "1"},
        {"ModifyTrivex ModifyObject=qd property={TEXTURETYPE,%}", kWhole, "0"},
        {"ModifyTrivex ModifyObject=s1 property={ xStep,%}", kWhole, "2"},
        {"ModifyTrivex ModifyObject=s1 property={ yStep,%}", kWhole, "2"},
        {"ModifyTrivex ModifyObject=s1 property={ srcMode,%}", kWhole, "0"},
        {"ModifyTrivex ModifyObject=s1 property={ plane,%}", kWhole, "0"},
        {"ModifyTrivex ModifyObject=ax property={0,NUMTICKS,%}", kWhole, "6"},
        {"ModifyTrivex ModifyObject=ax property={0,TICKS,%}", kWhole, "3"},
        {"ModifyTrivex ModifyObject=ax property={0,GRIDPRIMARYCOUNT,%}", kWhole, "4"},
        {"ModifyTrivex ModifyObject=ax property={%,TICKS,3}", kWhole, "1"},
        {"ModifyTrivex ModifyObject=wedge property={SLICES,%}", kWhole, "30"},
        {"ModifyTrivex ModifyObject=wedge property={COLORMODE,%}", kWhole, "1"},
        {"ModifyTrivex ModifyObject=tet property={STYLE,%}", kWhole, "7"},
        {"ModifyTrivex ModifyObject=vox property={ mode,%}", kWhole, "1"},
        {"ModifyTrivex ModifyObject=sc property={ shape,%}", kWhole, "1"},
        {"ModifyTrivex ModifyObject=label property={ size,%}", kWhole, "14"},
        {"ModifyTrivex ModifyObject=cs property={ Mode,%}", kWhole, "1"},
        {"ModifyTrivex ModifyObject=cs property={ tickMarks,0,1,%}", kWhole, "4"},
        {"ModifyTrivex ModifyObject=pa property={ pathColorType,%}", kWhole, "0"},
        // Real fields that kept their old value without a word.
        {"ModifyTrivex ModifyObject=cs property={ extrude,%}", kFloat, "0.02"},
        {"ModifyTrivex ModifyObject=cs property={ fontScale,%}", kFloat, "1.5"},
        {"ModifyTrivex ModifyObject=cs property={ depth,%}", kFloat, "0.05"},
        {"ModifyTrivex ModifyObject=cs property={ frameLineWidth,%}", kFloat, "2"},
        {"ModifyTrivex ModifyObject=tet property={wireRGBA,0.5,%,0.5,1}", kFloat, "0.25"},
        {"ModifyTrivex ModifyObject=tet property={RGBA2,%,0.5,0.5,1}", kFloat, "0.25"},
        {"ModifyTrivex ModifyObject=wedge property={topRGBA,0.5,0.5,%,1}", kFloat, "0.25"},
        {"ModifyTrivex ModifyObject=wedge property={sidesRGBA,0.5,0.5,0.5,%}", kFloat, "0.25"},
        {"ModifyTrivex light=lamp property={constAttenuation=%}", kFloat, "2"},
        {"ModifyTrivex ModifyObject=label property={ EXTRUDE,%}", kFloat, "0.2"},
    };
    int made = 0;
    auto command = [&made](const char* pattern, const std::string& number) {
        std::string text = pattern;
        text.replace(text.find('%'), 1, number);
        const size_t name = text.find('#');
        if (name != std::string::npos) text.replace(name, 1, "made" + std::to_string(made++));
        return text;
    };
    for (const auto& c : cases) {
        for (const std::string& value : refusedValues(c.rule)) {
            const std::string line = command(c.command, value);
            const std::string before = macroOf(window);
            const int code = run(line);
            EXPECT_NE(code, 0) << line << " was taken";
            if (code != 0) {
                const std::string text = vorn::commandErrorText(code);
                EXPECT_TRUE(!text.empty() && text.rfind("Error ", 0) != 0) << line << ": " << code;
            }
            EXPECT_TRUE(macroOf(window) == before) << line << " changed the macro";
        }
        if (c.taken) {
            const std::string line = command(c.command, c.taken);
            EXPECT_EQ(run(line), 0) << line;
        }
    }
}

// A sphere is drawn whole in the box it widens the view to, whatever its
// radius: a box as wide as the sphere but of the default depth showed a
// radius of 3 as a ring around a hole and 2^53+1 as no pixel at all. The
// window shows the sphere filling its box (its middle drawn), and the macro
// keeps the radius as given.
TEST_F(KeptValuesTest, SpheresOfAnyFiniteRadiusAreDrawnWhole) {
    runOk("Make/O/N=(8,8) m = sin(p / 2) * cos(q / 3)");
    const struct {
        const char* radius;
        const char* written;
    } cases[] = {{"3", "sphere={3,"},
                 {"9007199254740993", "sphere={9007199254740992,"},
                 {"1e37", "sphere={9.9999999999999995e+36,"},
                 {"1e100", "sphere={1e+100,"}};
    for (const auto& c : cases) {
        runOk("NewTrivex/N=Big/W=(20,20,220,220)");
        runOk("AppendToTrivex/D surface=m,name=s");
        runOk(std::string("AppendToTrivex/D sphere={") + c.radius + ",12,12},name=ball");
        const std::vector<unsigned char> rgb = redrawnFrame();
        ASSERT_FALSE(rgb.empty());
        // The middle pixel and the share of the window drawn (a disc
        // filling a square is 79 % of it).
        const size_t middle = (rgb.size() / 3 / 2 + 100) * 3;
        const bool middleDrawn =
            rgb[middle] != rgb[0] || rgb[middle + 1] != rgb[1] || rgb[middle + 2] != rgb[2];
        const double share = static_cast<double>(drawnBytes(rgb)) / static_cast<double>(rgb.size());
        EXPECT_TRUE(middleDrawn) << c.radius;
        EXPECT_GT(share, 0.5) << c.radius;
        EXPECT_NE(macroOf(windowNamed("Big")).find(c.written), std::string::npos) << c.radius;
        closeWindow(windowNamed("Big"), 1);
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

// A zoom of 0 leaves no view and is refused; any other is kept, so that a
// window an earlier build saved with it (eight zoom-outs give 256) reads
// back, and is drawn with its size held within the zooms a view can be
// drawn with: no GL error, and a tiny zoom shows the plot's middle
// magnified as the smallest does, mirrored or not.
TEST_F(KeptValuesTest, ZoomsAreKeptAndDrawnWithinTheirBounds) {
    runOk("NewTrivex/N=Zoom/W=(20,20,320,240)");
    runOk("AppendToTrivex/D attribute=color={1,0,0,1},name=red");
    runOk("AppendToTrivex/D quad={-1,-1,0,1,-1,0,1,1,0,-1,1,0},name=q");
    const HWND window = windowNamed("Zoom");
    for (const char* zoom : {"0", "-0"}) {
        const std::string before = macroOf(window);
        EXPECT_EQ(run(std::string("ModifyTrivex zoomLevel=") + zoom), kBadParameter) << zoom;
        EXPECT_TRUE(macroOf(window) == before) << zoom;
    }
    for (const char* zoom : {"5e-324", "1e-300", "1e-7", "0.5", "128", "256", "1e300", "-1", "-2",
                             "9.5367431640625e-07"}) {
        vorn::clearHistory();
        runOk(std::string("ModifyTrivex zoomLevel=") + zoom);
        runOk("ModifyTrivex update=0");
        EXPECT_EQ(vorn::history().find("openGL reports error"), std::string::npos)
            << zoom << "\n"
            << vorn::history();
        const std::string line = lineStarting(macroOf(window), "\tModifyTrivex zoomLevel=");
        ASSERT_NE(line, "") << zoom;
        EXPECT_EQ(std::strtod(line.substr(line.find('=') + 1).c_str(), nullptr),
                  std::strtod(zoom, nullptr))
            << line;
    }
    // The smallest zoom, and any below it, show the middle of the red quad
    // across the window.
    for (const char* zoom : {"9.5367431640625e-07", "1e-300", "-1e-300"}) {
        runOk(std::string("ModifyTrivex zoomLevel=") + zoom);
        int width = 0, height = 0;
        const std::vector<unsigned char> frame = windowFrame(width, height);
        ASSERT_GT(width * height, 0);
        size_t red = 0;
        for (size_t i = 0; i + 2 < frame.size(); i += 3)
            if (frame[i] > 100 && frame[i + 1] < 60 && frame[i + 2] < 60) ++red;
        EXPECT_EQ(red, static_cast<size_t>(width) * height) << zoom;
    }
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
