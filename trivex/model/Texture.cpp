#include "Texture.h"

#include "FieldRows.h"
#include "GLConstants.h"
#include "GLValues.h"
#include "ObjectKinds.h"
#include "PropertyTable.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>

namespace trivex {
namespace {

// The data types are GL_BYTE (5120) and the ten after it. DATATYPE takes
// either the offset from GL_BYTE (1 is GL_UNSIGNED_BYTE, 6 GL_FLOAT, as
// older macros write it) or the GL value itself (a number from 5120 on, or
// a constant name such as GL_FLOAT), which is what the recreation lines
// write: both read back as the same type.
constexpr int32_t kFirstDataType = GLV_BYTE;

int32_t dataTypeFromValue(double value) {
    const int32_t number = TruncateToInt32(value);
    return number < kFirstDataType ? number + kFirstDataType : number;
}

}  // namespace

texture::texture() {
    kind = KIND_TEXTURE;
}

texture::texture(const texture& source) : itemObject(source) {
    textureTarget = source.textureTarget;
    genCoordinate = source.genCoordinate;
    priority = source.priority;
    wrapS = source.wrapS;
    wrapT = source.wrapT;
    magFilter = source.magFilter;
    minFilter = source.minFilter;
    envMode = source.envMode;
    sGenMode = source.sGenMode;
    tGenMode = source.tGenMode;
    width = source.width;
    height = source.height;
    dataType = source.dataType;
    dataFormat = source.dataFormat;
    sPlaneSet = source.sPlaneSet;
    tPlaneSet = source.tPlaneSet;
    rPlaneSet = source.rPlaneSet;
    for (int i = 0; i < 4; ++i) {
        sPlane[i] = source.sPlane[i];
        tPlane[i] = source.tPlane[i];
        rPlane[i] = source.rPlane[i];
    }
    sourceWave = source.sourceWave;
}

texture::~texture() {
    releaseDrawResources(*this);
}

void texture::setSourceWave(WaveHandle wave) {
    sourceWave = wave;
}

int32_t texture::componentCount(int32_t format) {
    switch (format) {
        case GLV_RED:
        case GLV_GREEN:
        case GLV_BLUE:
        case GLV_ALPHA:
        case GLV_LUMINANCE: return 1;
        case GLV_LUMINANCE_ALPHA: return 2;
        case GLV_RGB: return 3;
        case GLV_RGBA: return 4;
        default: return 0;
    }
}

int32_t texture::bytesPerValue(int32_t type) {
    switch (type) {
        case GLV_BYTE:
        case GLV_UNSIGNED_BYTE: return 1;
        case GLV_SHORT:
        case GLV_UNSIGNED_SHORT: return 2;
        case GLV_INT:
        case GLV_UNSIGNED_INT:
        case GLV_FLOAT: return 4;
        default: return 0;
    }
}

int64_t texture::bytesNeeded() const {
    if (width <= 0 || height <= 0) return 0;
    const int64_t pixelBytes =
        static_cast<int64_t>(componentCount(dataFormat)) * bytesPerValue(dataType);
    // Below 2^62: sides of the largest size.
    const int64_t pixels = static_cast<int64_t>(width) * height;
    if (pixelBytes > 0 && pixels > INT64_MAX / pixelBytes) return INT64_MAX;
    return pixelBytes * pixels;
}

int texture::dataChanged() const {
    if (!sourceWave) return 0;
    return GetWaveChangeStamp(sourceWave) != savedDataStamp ? 1 : 0;
}

namespace {

// A GL setting of the texture, written where it differs from its default.
// A value not given leaves it.
template <int32_t texture::*Field, int32_t Default>
constexpr propertyRow<texture> settingRow(const char* keyword, const char* line) {
    return {keyword,
            valueShape::optionalNumbers,
            1,
            [](texture& item, const propertyValue& value) -> int {
                if (!std::isnan(value.numbers[0])) item.*Field = TruncateToInt32(value.numbers[0]);
                return 0;
            },
            [](const texture& item, propertyValue& value) { value = oneNumber(item.*Field); },
            line,
            valueFormat::integer,
            [](const texture& item) { return item.*Field != Default; }};
}

// A GL setting of the texture that GL takes only some values of (Takes):
// any other is passed over, with a line in the history, and the setting
// keeps its own; GL would refuse it at every draw. The keyword is the
// setting's name in that line.
template <int32_t texture::*Field, int32_t Default, bool (*Takes)(double), const char* Keyword>
constexpr propertyRow<texture> takenSettingRow(const char* line) {
    return {Keyword,
            valueShape::optionalNumbers,
            1,
            setTakenNumber<Field, Takes, Keyword>,
            [](const texture& item, propertyValue& value) { value = oneNumber(item.*Field); },
            line,
            valueFormat::integer,
            [](const texture& item) { return item.*Field != Default; }};
}

inline constexpr char kDimName[] = "DIM";
inline constexpr char kWrapSName[] = "WRAPSMODE";
inline constexpr char kWrapTName[] = "WRAPTMODE";
inline constexpr char kMagName[] = "MAGMODE";
inline constexpr char kMinName[] = "MINMODE";
inline constexpr char kEnvModeName[] = "ENVMODE";
inline constexpr char kSGenName[] = "SGENMODE";
inline constexpr char kTGenName[] = "TGENMODE";

// A size in pixels, written always: a value whose whole part is not above 0
// leaves it. The draw samples the data down to what GL makes; a size
// beyond 32 bits is refused by the row's whole-number rule.
template <int32_t texture::*Field>
constexpr propertyRow<texture> sizeRow(const char* keyword, const char* line) {
    return {keyword,
            valueShape::optionalNumbers,
            1,
            [](texture& item, const propertyValue& value) -> int {
                if (value.numbers[0] >= 1) item.*Field = TruncateToInt32(value.numbers[0]);
                return 0;
            },
            [](const texture& item, propertyValue& value) { value = oneNumber(item.*Field); },
            line,
            valueFormat::integer};
}

// The plane of a generated coordinate, written once it is set: four
// numbers, each not given keeping its own.
template <float (texture::*Plane)[4], int32_t texture::*Set>
constexpr propertyRow<texture> planeRow(const char* keyword, const char* line) {
    return {keyword,
            valueShape::listNumbers,
            4,
            [](texture& item, const propertyValue& value) -> int {
                for (int i = 0; i < 4; ++i) (item.*Plane)[i] = static_cast<float>(value.numbers[i]);
                item.*Set = 1;
                return 0;
            },
            [](const texture& item, propertyValue& value) {
                value.count = 4;
                for (int i = 0; i < 4; ++i) value.numbers[i] = (item.*Plane)[i];
            },
            line,
            valueFormat::exactFloat,
            [](const texture& item) { return item.*Set != 0; }};
}

constexpr numberRange kPriorityRange{0, 1};

constexpr propertyRow<texture> kTextureRows[] = {
    takenSettingRow<&texture::textureTarget, GLV_TEXTURE_2D, isTextureTarget, kDimName>(
        " property={ DIM,"),
    settingRow<&texture::genCoordinate, GLV_S>("DIRECTION", " property={ DIRECTION,"),
    // 0 to 1, as GL takes it; the command and the dialog refuse others.
    ranged(
        kPriorityRange.minimum, kPriorityRange.maximum,
        refusing<texture>(ERR_BAD_VALUE, {"PRIORITY", valueShape::optionalNumbers, 1,
                                          [](texture& item, const propertyValue& value) -> int {
                                              const double priority = value.numbers[0];
                                              if (std::isnan(priority)) return 0;
                                              if (!kPriorityRange.holds(priority))
                                                  return ERR_BAD_VALUE;
                                              item.priority = static_cast<float>(priority);
                                              return 0;
                                          },
                                          getNumber<&texture::priority>, " property={ PRIORITY,",
                                          valueFormat::exactFloat,
                                          [](const texture& item) { return item.priority != 1; }})),
    takenSettingRow<&texture::wrapS, GLV_REPEAT, isTextureWrapMode, kWrapSName>(
        " property={ WRAPSMODE,"),
    takenSettingRow<&texture::wrapT, GLV_REPEAT, isTextureWrapMode, kWrapTName>(
        " property={ WRAPTMODE,"),
    takenSettingRow<&texture::magFilter, GLV_LINEAR, isTextureMagFilter, kMagName>(
        " property={ MAGMODE,"),
    takenSettingRow<&texture::minFilter, GLV_LINEAR, isTextureMinFilter, kMinName>(
        " property={ MINMODE,"),
    takenSettingRow<&texture::envMode, GLV_MODULATE, isTextureEnvMode, kEnvModeName>(
        " property={ ENVMODE,"),
    // 0 generates no coordinate.
    takenSettingRow<&texture::sGenMode, GLV_OBJECT_LINEAR, isTextureGenMode, kSGenName>(
        " property={ SGENMODE,"),
    takenSettingRow<&texture::tGenMode, GLV_OBJECT_LINEAR, isTextureGenMode, kTGenName>(
        " property={ TGENMODE,"),
    sizeRow<&texture::width>("WIDTH", " property={ WIDTH,"),
    sizeRow<&texture::height>("HEIGHT", " property={ HEIGHT,"),
    {"DATATYPE", valueShape::optionalNumbers, 1,
     [](texture& item, const propertyValue& value) -> int {
         if (value.numbers[0] >= 0) item.dataType = dataTypeFromValue(value.numbers[0]);
         return 0;
     },
     getNumber<&texture::dataType>, " property={ DATATYPE,", valueFormat::integer,
     [](const texture& item) { return item.dataType != GLV_UNSIGNED_BYTE; }},
    settingRow<&texture::dataFormat, GLV_RGB>("DATAFORMAT", " property={ DATAFORMAT,"),
    {"SRCWAVE", valueShape::wave, 0,
     // A name that is no wave lets go of the wave the texture had.
     [](texture& item, const propertyValue& value) -> int {
         item.setSourceWave(value.wave);
         return value.wave ? 0 : ERR_NO_WAVE;
     },
     [](const texture& item, propertyValue& value) { value.wave = item.sourceWave; },
     " property={ SRCWAVE,", valueFormat::wavePath,
     [](const texture& item) { return item.sourceWave != nullptr; }},
    planeRow<&texture::sPlane, &texture::sPlaneSet>("SCOORDINATES", " property={ SCoordinates,"),
    planeRow<&texture::tPlane, &texture::tPlaneSet>("TCOORDINATES", " property={ TCoordinates,"),
    planeRow<&texture::rPlane, &texture::rPlaneSet>("RCOORDINATES", " property={ RCoordinates,"),
    inheritedRow<texture, baseRow::clipped>(getNumber<&texture::clipped>, " property={ CLIPPED,",
                                            valueFormat::integer,
                                            [](const texture& item) { return item.clipped == 0; }),
};
constexpr propertyTable kTextureProperties(kTextureRows);

}  // namespace

const propertySet& texture::properties() const {
    return kTextureProperties;
}

int texture::writeRecreation(recreationText& text) {
    return text.appendLineFormatted("\tAppendToTrivex texture=%s", name);
}

}  // namespace trivex
