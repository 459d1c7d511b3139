/*
 * Binds the fields of the two settings kinds, lights and fog, to command keywords and to the
 * command lines that recreate them. Each kind has one constant table, whose rows join a keyword
 * and its value shape to a setter, a getter and the text of a line. Reading a command and writing
 * a recreation therefore go through the same row. The setters filter or adjust numbers before they
 * reach the object, and readLightItem picks its row by the lightKeyword number, which ties the
 * order of the light's table to that enum.
 */
#include "LightFog.h"

#include "ArgReaders.h"
#include "FieldRows.h"
#include "GLConstants.h"
#include "ObjectKinds.h"
#include "PropertyCommands.h"
#include "PropertyTable.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <string>
#include <string_view>

namespace trivex {

namespace {

// Compares exactly, without a tolerance, and includes alpha: an ambient of {0,0,0,0.5} already
// counts as different from the default {0,0,0,1}. The numbers passed in below are 0 and 1, which
// single precision holds exactly.
bool colorEquals(const float color[4], float r, float g, float b, float a) {
    return color[0] == r && color[1] == g && color[2] == b && color[3] == a;
}

// The command of the light's lines.
constexpr char kLightCommand[] = "light=";

// A spot or attenuation number that GL does not take is passed over, the
// light keeping its own: GL would refuse it at every draw.
bool isNotNegative(double number) {
    // Takes 0 itself; a NaN fails the comparison and is therefore passed over like a negative
    // number.
    return number >= 0;
}
// These names are arrays with static storage because they are passed as template arguments of
// setTakenNumber, where a string literal is not allowed.
inline constexpr char kExponentName[] = "Exponent";
inline constexpr char kCutoffName[] = "CutOff";
inline constexpr char kConstName[] = "constAttenuation";
inline constexpr char kLinearName[] = "linearAttenuation";
inline constexpr char kQuadraticName[] = "quadraticAttenuation";

// The position, the spot direction and the colours are count numbers with
// or without braces around them, each not given keeping its own.
constexpr propertyRow<light> kLightRows[] = {
    {"EXPONENT", valueShape::plainNumbers, 1,
     setTakenNumber<&light::spotExponent, isSpotExponent, kExponentName>,
     getNumber<&light::spotExponent>, " property={ Exponent=", valueFormat::exactFloat,
     differs<&light::spotExponent, 0.0f>, kLightCommand},
    {"CUTOFF", valueShape::plainNumbers, 1,
     setTakenNumber<&light::spotCutoff, isSpotCutoff, kCutoffName>, getNumber<&light::spotCutoff>,
     " property={ CutOff=", valueFormat::exactFloat, differs<&light::spotCutoff, 180.0f>,
     kLightCommand},
    {"CONSTATTENUATION", valueShape::plainNumbers, 1,
     setTakenNumber<&light::constAttenuation, isNotNegative, kConstName>,
     getNumber<&light::constAttenuation>, " property={ constAttenuation=", valueFormat::exactFloat,
     differs<&light::constAttenuation, 1.0f>, kLightCommand},
    {"LINEARATTENUATION", valueShape::plainNumbers, 1,
     setTakenNumber<&light::linearAttenuation, isNotNegative, kLinearName>,
     getNumber<&light::linearAttenuation>, " property={ linearAttenuation=",
     valueFormat::exactFloat, differs<&light::linearAttenuation, 0.0f>, kLightCommand},
    {"QUADRATICATTENUATION", valueShape::plainNumbers, 1,
     setTakenNumber<&light::quadraticAttenuation, isNotNegative, kQuadraticName>,
     getNumber<&light::quadraticAttenuation>, " property={ quadraticAttenuation=",
     valueFormat::exactFloat, differs<&light::quadraticAttenuation, 0.0f>, kLightCommand},
    {"LIVEUPDATE", valueShape::plainNumbers, 1,
     [](light& item, const propertyValue& value) -> int {
         // Any number above 0 is stored as 1, so 0.5 and 7 both switch it on, while 0, -1 and NaN
         // switch it off.
         item.liveUpdate = value.numbers[0] > 0 ? 1 : 0;
         return 0;
     },
     [](const light& item, propertyValue& value) { value = oneNumber(item.liveUpdate ? 1 : 0); },
     " property={ liveUpdate,", valueFormat::integer, differs<&light::liveUpdate, 0>,
     kLightCommand},
    // A w other than 0 makes the light positional; a w of 0 leaves a
    // positional light positional.
    {"POSITION", valueShape::optionallyBracedNumbers, 4,
     [](light& item, const propertyValue& value) -> int {
         setNumbers<&light::position>(item, value);
         // Tests the stored w, not the value just read, so it must follow setNumbers. Starting
         // from {0,0,1,0}, the value {2,3,4,1} stores w = 1 and turns type 1 into 2; {2,3,4} alone
         // keeps w at 0 and the type at 1.
         if (item.position[3] != 0) item.lightType = 2;
         return 0;
     },
     getNumbers<&light::position>, " property={ position,", valueFormat::exactFloat, nullptr,
     kLightCommand},
    {"DIRECTION", valueShape::optionallyBracedNumbers, 3, setNumbers<&light::spotDirection>,
     getNumbers<&light::spotDirection>, " property={ direction,", valueFormat::exactFloat, nullptr,
     kLightCommand},
    {"AMBIENT", valueShape::optionallyBracedNumbers, 4, setNumbers<&light::ambient>,
     getNumbers<&light::ambient>, " property={ ambient,", valueFormat::exactFloat,
     [](const light& l) { return !colorEquals(l.ambient, 0, 0, 0, 1); }, kLightCommand},
    {"SPECULAR", valueShape::optionallyBracedNumbers, 4, setNumbers<&light::specular>,
     getNumbers<&light::specular>, " property={ specular,", valueFormat::exactFloat, nullptr,
     kLightCommand},
    {"DIFFUSE", valueShape::optionallyBracedNumbers, 4, setNumbers<&light::diffuse>,
     getNumbers<&light::diffuse>, " property={ diffuse,", valueFormat::exactFloat,
     [](const light& l) { return !colorEquals(l.diffuse, 1, 1, 1, 1); }, kLightCommand},
    {"PROPERTY", valueShape::plainNumbers, 0, [](light&, const propertyValue&) { return 0; },
     nullptr},
};
constexpr propertyTable kLightProperties(kLightRows);
// readLightItem indexes the table with the enum's numbers, so a new row needs its enumerator at
// the same place. A row inserted before LIVEUPDATE alone would move that row from 5 to 6 and stop
// the build here. Only these three rows are compared; the order of the others has to be kept by
// hand.
static_assert(std::string_view(kLightRows[LIGHT_PROPERTY].keyword) == "PROPERTY" &&
                  std::string_view(kLightRows[LIGHT_DIFFUSE].keyword) == "DIFFUSE" &&
                  std::string_view(kLightRows[LIGHT_LIVEUPDATE].keyword) == "LIVEUPDATE",
              "the light's keyword numbers are its rows");

// ---- the fog's rows: "\tModifyTrivex fog=NAME  Mode=9729" and so on, two
// blanks after the name ----

// The command of the fog's lines.
constexpr char kFogCommand[] = "fog=";

// A mode that is none of GL's, or a negative density, is passed over: GL
// would refuse it at every draw.
inline constexpr char kFogModeName[] = "Mode";
inline constexpr char kDensityName[] = "Density";

// Mode and density pass a test before they are stored; START and END use plain setNumber, so
// negative distances are taken too, and neither is compared with the other.
constexpr propertyRow<fog> kFogRows[] = {
    {"MODE", valueShape::plainNumbers, 1, setTakenNumber<&fog::fogMode, isFogMode, kFogModeName>,
     getNumber<&fog::fogMode>, "  Mode=", valueFormat::integer, nullptr, kFogCommand},
    {"DENSITY", valueShape::plainNumbers, 1,
     setTakenNumber<&fog::fogDensity, isNotNegative, kDensityName>, getNumber<&fog::fogDensity>,
     "  Density=", valueFormat::exactFloat, nullptr, kFogCommand},
    {"START", valueShape::plainNumbers, 1, setNumber<&fog::fogStart>, getNumber<&fog::fogStart>,
     "  Start=", valueFormat::exactFloat, nullptr, kFogCommand},
    {"END", valueShape::plainNumbers, 1, setNumber<&fog::fogEnd>, getNumber<&fog::fogEnd>,
     "  End=", valueFormat::exactFloat, nullptr, kFogCommand},
    // "{r,g,b}" keeps the alpha.
    {"COLOR", valueShape::rgbaColor, 4, setNumbers<&fog::fogColor>, getNumbers<&fog::fogColor>,
     "  Color={", valueFormat::exactFloat, nullptr, kFogCommand},
};
constexpr propertyTable kFogProperties(kFogRows);

}  // namespace

// ---- light ---------------------------------------------------------------

bool isSpotCutoff(double degrees) {
    // The range has a gap: 90 and 180 pass, 90.5 and 179 do not. NaN fails all three comparisons.
    return (degrees >= 0 && degrees <= 90) || degrees == 180;
}

bool isSpotExponent(double exponent) {
    return exponent >= 0 && exponent <= 128;
}

// Everything but the kind comes from the member initialisers: a directional light with white
// diffuse and specular colours, black ambient and no spot cone.
light::light() {
    kind = KIND_LIGHT;
}

// The base part makes new copies of the wave reference, vertex block and attribute names and may
// leave the copy incomplete, so the creator has to check that flag. The light's own members are
// plain numbers copied one by one, lightIndex included, so both lights name the same slot until
// the creator changes it.
light::light(const light& source) = default;

light::~light() = default;

// The table is a constant with static storage, so the reference stays valid for the whole run and
// all lights share it.
const propertySet& lightProperties() {
    return kLightProperties;
}

// The keyword must be one of the lightKeyword numbers, since it is used as a table index without a
// range check. The next character decides between the two forms of reading, and the row's own
// setter then stores the value.
int light::readLightItem(int32_t keyword) {
    // Answered before anything is peeked at, so the command text stays where it is for the caller.
    if (keyword == LIGHT_LIVEUPDATE || keyword == LIGHT_PROPERTY) return 0;
    // The position's braces may always be left out.
    const bool braced = keyword == LIGHT_DIRECTION || keyword == LIGHT_AMBIENT ||
                        keyword == LIGHT_DIFFUSE || keyword == LIGHT_SPECULAR;
    // Checked here because the rows themselves take these lists with or without braces; without
    // this test, a bare list of colour numbers would be read.
    if (braced && PeekCmdChar() != '{') return ERR_BRACE_EXPECTED;
    if (PeekCmdChar() != '{') return readRowValue(*this, kLightProperties, keyword);
    // Gives the reader a readable form of the list, for example "DIRECTION={...}" for keyword 7.
    // The string is a named local so that the pointer from c_str() stays valid throughout the
    // call.
    const std::string list = std::string(kLightProperties[keyword].keyword) + "={...}";
    return readRowValue(*this, kLightProperties, keyword, list.c_str());
}

// Writes no setting lines, unlike the fog's version. Any type other than 2 is written as
// Directional, so a light named key whose position has w = 1 gives "AppendToTrivex
// light=Positional,name=key".
int light::writeRecreation(recreationText& text) {
    return text.appendLineFormatted("\tAppendToTrivex light=%s,name=%s",
                                    lightType == 2 ? "Positional" : "Directional", name);
}

// ---- fog -----------------------------------------------------------------

fog::fog() {
    kind = KIND_FOG;
}

fog::~fog() = default;

const propertySet& fogProperties() {
    return kFogProperties;
}

// The creation line comes first because the row lines address the fog by its name; if it fails, no
// row line is tried. The table is named directly since properties() is not overridden for fog and
// would answer with the base's rows.
int fog::writeRecreation(recreationText& text) {
    if (int err = text.appendLineFormatted("\tAppendToTrivex fog=%s", name)) return err;
    return writeRowLines(text, *this, kFogProperties, name);
}

}  // namespace trivex
