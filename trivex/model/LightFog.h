// The two kinds that hold settings of the scene instead of geometry: a
// light, one of the scene's eight lights with its colours, position, spot
// and attenuation, and fog with its mode, range and colour. What the
// drawing makes of them is in LightFogDraw.cpp.
#pragma once

#include "Item.h"

#include <cstdint>

namespace trivex {

// The light's rows, in the order of its recreation lines: the property
// command reads them, and so does ModifyTrivex's light item
// (light::readLightItem), which names them by these numbers.
enum lightKeyword : int32_t {
    LIGHT_EXPONENT,
    LIGHT_CUTOFF,
    LIGHT_CONSTATTENUATION,
    LIGHT_LINEARATTENUATION,
    LIGHT_QUADRATICATTENUATION,
    LIGHT_LIVEUPDATE,
    LIGHT_POSITION,
    LIGHT_DIRECTION,
    LIGHT_AMBIENT,
    LIGHT_SPECULAR,
    LIGHT_DIFFUSE,
    LIGHT_PROPERTY,
};
const propertySet& lightProperties();

// The spot numbers GL takes (as a light holds them, in single precision):
// a cone's half angle from 0 to 90 degrees, or 180 for no cone; an
// exponent from 0 to 128. Attenuations and a fog's density take any
// number of 0 or more.
bool isSpotCutoff(double degrees);
bool isSpotExponent(double exponent);

// The parameters a light can leave at the GL defaults (defaultMask bits).
enum : int32_t {
    LIGHT_DEFAULT_AMBIENT = 1,
    LIGHT_DEFAULT_DIFFUSE = 2,
    LIGHT_DEFAULT_SPECULAR = 4,
    LIGHT_DEFAULT_POSITION = 8,
    LIGHT_DEFAULT_SPOT_DIRECTION = 0x10,
};

class light : public itemObject {
public:
    light();
    // Copies every setting; the creator then gives the copy a light slot
    // of its own.
    light(const light& source);
    ~light() override;

    // A light occupies no space.
    void getBounds(boxLimits& limits) override { (void)limits; }
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(light)); }
    // {KEYWORD=value} or {KEYWORD,value}; PROPERTY is accepted and ignored.
    const propertySet& properties() const override { return lightProperties(); }
    // The creation line.
    int writeRecreation(recreationText& text) override;

    // The value of one keyword of ModifyTrivex's light item, read after the
    // keyword (and its "=") as the property command reads it, except that
    // the colours and the direction must stand inside braces
    // (ERR_BRACE_EXPECTED) and LIVEUPDATE reads nothing. PROPERTY, which
    // the item hands to the object's property command, reads nothing
    // here. 0 or the reader's code.
    int readLightItem(int32_t keyword);

    int32_t lightType = 1;  // 1 directional, 2 positional
    int32_t lightsMode = 0;
    int32_t liveUpdate = 0;
    int32_t lightIndex = 0;
    int32_t defaultMask = 0;
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float position[4] = {0, 0, 1, 0};
    float spotDirection[3] = {0, 0, -1};
    float spotExponent = 0;
    float spotCutoff = 180;
    float constAttenuation = 1;
    float linearAttenuation = 0;
    float quadraticAttenuation = 0;
};

// The fog's rows, in the order of its recreation lines: ModifyTrivex's fog
// item reads them (fog=NAME KEYWORD=value ...) and its lines write them
// back. The fog's property command keeps the rows every kind has.
const propertySet& fogProperties();

class fog : public itemObject {
public:
    fog();
    fog(const fog& source) = default;
    ~fog() override;

    void getBounds(boxLimits& limits) override { (void)limits; }
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(fog)); }
    // The creation line, then the lines of fogProperties' rows.
    int writeRecreation(recreationText& text) override;

    int32_t fogMode = 9729;  // GL_LINEAR
    float fogColor[4] = {0.8f, 0.8f, 0.8f, 1};
    float fogStart = 0;
    float fogEnd = 1;
    float fogDensity = 1;
};

}  // namespace trivex
