#include "LightFog.h"

#include "ArgReaders.h"
#include "ObjectKinds.h"
#include "PropertyCommands.h"
#include "PropertyTable.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cstdio>
#include <string_view>

namespace trivex {

namespace {

bool colorEquals(const float color[4], float r, float g, float b, float a) {
    return color[0] == r && color[1] == g && color[2] == b && color[3] == a;
}

// The command of the light's lines.
constexpr char kLightCommand[] = "light=";

// A single-precision setting, written where it differs from its default.
template <float light::*Field>
constexpr propertyRow<light> singleRow(const char* keyword, const char* line,
                                       bool (*written)(const light&)) {
    return {keyword,
            valueShape::plainNumbers,
            1,
            [](light& item, const propertyValue& value) -> int {
                item.*Field = static_cast<float>(value.numbers[0]);
                return 0;
            },
            [](const light& item, propertyValue& value) { value = oneNumber(item.*Field); },
            line,
            valueFormat::exactFloat,
            written,
            kLightCommand};
}

// The position, the spot direction or a colour: count numbers with or
// without braces around them, each not given keeping its own.
template <int32_t Count, float (light::*Field)[Count]>
constexpr propertyRow<light> vectorRow(const char* keyword, const char* line,
                                       bool (*written)(const light&)) {
    return {keyword,
            valueShape::optionallyBracedNumbers,
            Count,
            [](light& item, const propertyValue& value) -> int {
                for (int32_t i = 0; i < Count; ++i)
                    (item.*Field)[i] = static_cast<float>(value.numbers[i]);
                return 0;
            },
            [](const light& item, propertyValue& value) {
                value.count = Count;
                for (int32_t i = 0; i < Count; ++i) value.numbers[i] = (item.*Field)[i];
            },
            line,
            valueFormat::exactFloat,
            written,
            kLightCommand};
}

constexpr propertyRow<light> kLightRows[] = {
    singleRow<&light::spotExponent>(
        "EXPONENT", " property={ Exponent=", [](const light& l) { return l.spotExponent != 0; }),
    singleRow<&light::spotCutoff>(
        "CUTOFF", " property={ CutOff=", [](const light& l) { return l.spotCutoff != 180; }),
    singleRow<&light::constAttenuation>("CONSTATTENUATION", " property={ constAttenuation=",
                                        [](const light& l) { return l.constAttenuation != 1; }),
    singleRow<&light::linearAttenuation>("LINEARATTENUATION", " property={ linearAttenuation=",
                                         [](const light& l) { return l.linearAttenuation != 0; }),
    singleRow<&light::quadraticAttenuation>(
        "QUADRATICATTENUATION", " property={ quadraticAttenuation=",
        [](const light& l) { return l.quadraticAttenuation != 0; }),
    {"LIVEUPDATE", valueShape::plainNumbers, 1,
     [](light& item, const propertyValue& value) -> int {
         item.liveUpdate = value.numbers[0] > 0 ? 1 : 0;
         return 0;
     },
     [](const light& item, propertyValue& value) { value = oneNumber(item.liveUpdate ? 1 : 0); },
     " property={ liveUpdate,", valueFormat::integer,
     [](const light& item) { return item.liveUpdate != 0; }, kLightCommand},
    // A w other than 0 makes the light positional; a w of 0 leaves a
    // positional light positional.
    {"POSITION", valueShape::optionallyBracedNumbers, 4,
     [](light& item, const propertyValue& value) -> int {
         for (int i = 0; i < 4; ++i) item.position[i] = static_cast<float>(value.numbers[i]);
         if (item.position[3] != 0) item.lightType = 2;
         return 0;
     },
     [](const light& item, propertyValue& value) {
         value.count = 4;
         for (int i = 0; i < 4; ++i) value.numbers[i] = item.position[i];
     },
     " property={ position,", valueFormat::exactFloat, nullptr, kLightCommand},
    vectorRow<3, &light::spotDirection>("DIRECTION", " property={ direction,", nullptr),
    vectorRow<4, &light::ambient>(
        "AMBIENT", " property={ ambient,",
        [](const light& l) { return !colorEquals(l.ambient, 0, 0, 0, 1); }),
    vectorRow<4, &light::specular>("SPECULAR", " property={ specular,", nullptr),
    vectorRow<4, &light::diffuse>(
        "DIFFUSE", " property={ diffuse,",
        [](const light& l) { return !colorEquals(l.diffuse, 1, 1, 1, 1); }),
    {"PROPERTY", valueShape::plainNumbers, 0, [](light&, const propertyValue&) { return 0; },
     nullptr},
};
constexpr propertyTable kLightProperties(kLightRows);
static_assert(std::string_view(kLightRows[LIGHT_PROPERTY].keyword) == "PROPERTY" &&
                  std::string_view(kLightRows[LIGHT_DIFFUSE].keyword) == "DIFFUSE" &&
                  std::string_view(kLightRows[LIGHT_LIVEUPDATE].keyword) == "LIVEUPDATE",
              "the light's keyword numbers are its rows");

}  // namespace

// ---- light ---------------------------------------------------------------

light::light() {
    kind = KIND_LIGHT;
}

light::light(const light& source) = default;

light::~light() = default;

const propertySet& lightProperties() {
    return kLightProperties;
}

int light::readLightItem(int32_t keyword) {
    if (keyword == LIGHT_LIVEUPDATE || keyword == LIGHT_PROPERTY) return 0;
    // The position's braces may always be left out.
    const bool braced = keyword == LIGHT_DIRECTION || keyword == LIGHT_AMBIENT ||
                        keyword == LIGHT_DIFFUSE || keyword == LIGHT_SPECULAR;
    if (braced && PeekCmdChar() != '{') return ERR_BRACE_EXPECTED;
    return readRowValue(*this, kLightProperties, keyword);
}

int light::writeRecreation(recreationText& text) {
    return text.appendLineFormatted("\tAppendToTrivex light=%s,name=%s",
                                    lightType == 2 ? "Positional" : "Directional", name);
}

// ---- fog -----------------------------------------------------------------

fog::fog() {
    kind = KIND_FOG;
}

fog::~fog() = default;

int fog::writeRecreation(recreationText& text) {
    if (int err = text.appendLineFormatted("\tAppendToTrivex fog=%s", name)) return err;
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex fog=%s ", name);
    if (int err = text.appendLineFormatted("%s Mode=%d", prefix, fogMode)) return err;
    const struct {
        const char* format;
        float value;
    } values[] = {{"%s Density=%s", fogDensity}, {"%s Start=%s", fogStart}, {"%s End=%s", fogEnd}};
    for (const auto& v : values)
        if (int err = text.appendLineFormatted(v.format, prefix, exactFloat(v.value).text))
            return err;
    return text.appendLineFormatted("%s Color={%s,%s,%s,%s}", prefix, exactFloat(fogColor[0]).text,
                                    exactFloat(fogColor[1]).text, exactFloat(fogColor[2]).text,
                                    exactFloat(fogColor[3]).text);
}

}  // namespace trivex
