#include "LightFog.h"

#include "ArgReaders.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cstdio>

namespace trivex {

const char* const kLightKeywords[] = {"POSITION",
                                      "DIRECTION",
                                      "AMBIENT",
                                      "DIFFUSE",
                                      "SPECULAR",
                                      "EXPONENT",
                                      "CUTOFF",
                                      "CONSTATTENUATION",
                                      "LINEARATTENUATION",
                                      "QUADRATICATTENUATION",
                                      "PROPERTY",
                                      "LIVEUPDATE",
                                      ""};

namespace {

bool colorEquals(const float color[4], float r, float g, float b, float a) {
    return color[0] == r && color[1] == g && color[2] == b && color[3] == a;
}

// One number of a light setting, stored as a float.
int readSingle(float* target) {
    double value = 0;
    if (int err = ParseCmdNumber(&value)) return err;
    *target = static_cast<float>(value);
    return 0;
}

// x, y and z of the spot direction, with or without braces around them.
int readDirection(float direction[3], bool bracesRequired) {
    if (PeekCmdChar() == '{')
        TakeCmdChar();
    else if (bracesRequired)
        return ERR_BRACE_EXPECTED;
    float values[3] = {direction[0], direction[1], direction[2]};
    for (float& value : values)
        if (int err = parseFloat(&value)) return err;
    for (int i = 0; i < 3; ++i) direction[i] = values[i];
    return 0;
}

// The four components of a colour or the position.
int readFour(float values[4], bool bracesRequired) {
    float read[4] = {values[0], values[1], values[2], values[3]};
    if (int err = parseRGBA(&read[0], &read[1], &read[2], &read[3], bracesRequired)) return err;
    for (int i = 0; i < 4; ++i) values[i] = read[i];
    return 0;
}

}  // namespace

// ---- light ---------------------------------------------------------------

light::light() {
    kind = KIND_LIGHT;
}

light::light(const light& source) = default;

light::~light() = default;

int light::parseKeywordValue(int32_t keyword, bool bracesRequired, bool readLiveUpdate) {
    switch (keyword) {
        case LIGHT_POSITION: {
            // The position's braces may always be left out.
            if (int err = readFour(position, false)) return err;
            // A w of 0 leaves a positional light positional.
            if (position[3] != 0) lightType = 2;
            return 0;
        }
        case LIGHT_DIRECTION: return readDirection(spotDirection, bracesRequired);
        case LIGHT_AMBIENT: return readFour(ambient, bracesRequired);
        case LIGHT_DIFFUSE: return readFour(diffuse, bracesRequired);
        case LIGHT_SPECULAR: return readFour(specular, bracesRequired);
        case LIGHT_EXPONENT: return readSingle(&spotExponent);
        case LIGHT_CUTOFF: return readSingle(&spotCutoff);
        case LIGHT_CONSTATTENUATION: return readSingle(&constAttenuation);
        case LIGHT_LINEARATTENUATION: return readSingle(&linearAttenuation);
        case LIGHT_QUADRATICATTENUATION: return readSingle(&quadraticAttenuation);
        case LIGHT_PROPERTY: return 0;
        case LIGHT_LIVEUPDATE: {
            if (!readLiveUpdate) return 0;
            double value = 0;
            if (int err = ParseCmdNumber(&value)) return err;
            liveUpdate = value > 0 ? 1 : 0;
            return 0;
        }
        default: return VORN_ERR_BAD_KEYWORD;
    }
}

int light::parseProperty() {
    int32_t index = -1;
    if (int err = beginProperty(kLightKeywords, &index)) return err;
    skipEqualSign();
    if (int err = parseKeywordValue(index, false)) return err;
    endProperty();
    return 0;
}

int light::writeRecreation(recreationText& text) {
    if (int err = text.appendLineFormatted("\tAppendToTrivex light=%s,name=%s",
                                           lightType == 2 ? "Positional" : "Directional", name))
        return err;
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex light=%s property={", name);
    struct single {
        const char* format;
        float value;
        bool written;
    };
    const single singles[] = {
        {"%s Exponent=%s}", spotExponent, spotExponent != 0},
        {"%s CutOff=%s}", spotCutoff, spotCutoff != 180},
        {"%s constAttenuation=%s}", constAttenuation, constAttenuation != 1},
        {"%s linearAttenuation=%s}", linearAttenuation, linearAttenuation != 0},
        {"%s quadraticAttenuation=%s}", quadraticAttenuation, quadraticAttenuation != 0},
    };
    for (const single& s : singles)
        if (s.written)
            if (int err = text.appendLineFormatted(s.format, prefix, exactFloat(s.value).text))
                return err;
    if (liveUpdate)
        if (int err = text.appendLineFormatted("%s liveUpdate,1}", prefix)) return err;
    auto four = [&](const char* keyword, const float v[4]) {
        return text.appendLineFormatted("%s %s,%s,%s,%s,%s}", prefix, keyword,
                                        exactFloat(v[0]).text, exactFloat(v[1]).text,
                                        exactFloat(v[2]).text, exactFloat(v[3]).text);
    };
    if (int err = four("position", position)) return err;
    if (int err = text.appendLineFormatted(
            "%s direction,%s,%s,%s}", prefix, exactFloat(spotDirection[0]).text,
            exactFloat(spotDirection[1]).text, exactFloat(spotDirection[2]).text))
        return err;
    if (!colorEquals(ambient, 0, 0, 0, 1))
        if (int err = four("ambient", ambient)) return err;
    if (int err = four("specular", specular)) return err;
    if (!colorEquals(diffuse, 1, 1, 1, 1))
        if (int err = four("diffuse", diffuse)) return err;
    return 0;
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
