/*
 * Keeps a 1D or 2D GL texture in step with a wave that holds its pixels, and describes its
 * settings for macros. The work is done in draw: it drops a stale GL name, binds a new one, sets
 * the GL state and uploads the wave when the data suffice. Whether an upload is due rests on
 * uploaded and savedDataStamp: a changed wave or releaseResources leads to uploaded being cleared,
 * and the next draw starts again with a new name. The settings are read and written through the
 * rows of kTextureRows, which work directly on the members.
 */
#include "Texture.h"

#include "ObjectKinds.h"
#include "PropertyTable.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

namespace trivex {
namespace {

// The data types are GL_BYTE (5120) and the ten after it. DATATYPE takes
// either the offset from GL_BYTE (1 is GL_UNSIGNED_BYTE, 6 GL_FLOAT, as
// older macros write it) or the GL value itself (a number from 5120 on, or
// a constant name such as GL_FLOAT), which is what the recreation lines
// write: both read back as the same type.
constexpr int32_t kFirstDataType = GL_BYTE;

// The caller passes values of 0 or more, so 6 gives 5126, which is GL_FLOAT, and 5126 stays 5126.
int32_t dataTypeFromValue(double value) {
    const int32_t number = TruncateToInt32(value);
    return number < kFirstDataType ? number + kFirstDataType : number;
}

}  // namespace

texture::texture() {
    kind = KIND_TEXTURE;
}

// textureName, uploaded and savedDataStamp are left out: a shared GL name would be deleted by both
// destructors, so the copy uploads for itself.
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
    // The name belongs to the context it was made in; without a current
    // context it went with that context.
    if (textureName && wglGetCurrentContext()) glDeleteTextures(1, &textureName);
}

void texture::setSourceWave(WaveHandle wave) {
    sourceWave = wave;
}

// 0 marks a format whose size is not known here; it makes bytesNeeded 0, and draw then uploads
// nothing.
int32_t texture::componentCount(int32_t format) {
    switch (format) {
        case GL_RED:
        case GL_GREEN:
        case GL_BLUE:
        case GL_ALPHA:
        case GL_LUMINANCE: return 1;
        case GL_LUMINANCE_ALPHA: return 2;
        case GL_RGB: return 3;
        case GL_RGBA: return 4;
        default: return 0;
    }
}

int32_t texture::bytesPerValue(int32_t type) {
    switch (type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT: return 2;
        case GL_INT:
        case GL_UNSIGNED_INT:
        case GL_FLOAT: return 4;
        default: return 0;
    }
}

// Takes the rows as packed without padding, which matches the unpack alignment of 1 in draw: 256 x
// 256 pixels of GL_RGB and GL_UNSIGNED_BYTE need 3 * 1 * 256 * 256 = 196608 bytes. The cast on the
// first factor makes the whole product 64-bit; 32768 x 32768 pixels of GL_RGBA floats need
// 17179869184 bytes, too many for 32 bits.
int64_t texture::bytesNeeded() const {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<int64_t>(componentCount(dataFormat)) * bytesPerValue(dataType) * width *
           height;
}

int texture::dataChanged() const {
    if (!sourceWave) return 0;
    return GetWaveChangeStamp(sourceWave) != savedDataStamp ? 1 : 0;
}

// A null wave matches nothing, not even a texture that has no source.
int texture::usesWave(WaveHandle wave) const {
    return wave && wave == sourceWave ? 1 : 0;
}

// Only marks the upload as due: the next draw deletes the old GL name and makes a new one.
void texture::releaseResources() {
    uploaded = 0;
}

// Needs a current GL context. The steps depend on their order: drop a stale name, make and bind
// one, set the state, then upload if needed.
void texture::draw(drawContext* context) {
    (void)context;
    // The stamp must be checked before the name: a changed wave clears uploaded, and that is what
    // makes the next test delete the old texture.
    if (dataChanged()) uploaded = 0;
    if (!uploaded && textureName) {
        glDeleteTextures(1, &textureName);
        textureName = 0;
    }
    if (!textureName) {
        glGenTextures(1, &textureName);
        if (!textureName) return;
    }
    glBindTexture(static_cast<GLenum>(textureTarget), textureName);

    // These go into the bound texture object, so glBindTexture must come first. Only level 0 is
    // uploaded below, so a mipmap filter in minFilter would leave the texture incomplete and GL
    // would draw without it.
    auto setParameters = [this](GLenum target) {
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapS);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapT);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    };
    auto generate = [](GLenum enableBit, GLenum coordinate, int32_t mode) {
        glEnable(enableBit);
        glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, mode);
    };

    const int64_t needed = bytesNeeded();
    // Too little data, or a format or type whose size is unknown, uploads
    // nothing: GL would read past the wave.
    const bool enoughData =
        sourceWave && needed > 0 && static_cast<int64_t>(waveByteSize(sourceWave)) >= needed;
    // Saving the stamp together with the flag keeps dataChanged at 0 until the wave changes again.
    auto uploadDone = [this] {
        uploaded = 1;
        savedDataStamp = GetWaveChangeStamp(sourceWave);
    };
    char line[128];

    if (textureTarget == GL_TEXTURE_2D) {
        // The enable, the environment mode and the coordinate generation belong to the context and
        // not to the texture object, so they are set on each draw, also when the image is already
        // uploaded.
        glEnable(GL_TEXTURE_2D);
        setParameters(GL_TEXTURE_2D);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(envMode));
        if (sGenMode > 0) generate(GL_TEXTURE_GEN_S, GL_S, sGenMode);
        if (sPlaneSet) glTexGenfv(GL_S, GL_OBJECT_PLANE, sPlane);
        if (tGenMode > 0) generate(GL_TEXTURE_GEN_T, GL_T, tGenMode);
        if (tPlaneSet) glTexGenfv(GL_T, GL_OBJECT_PLANE, tPlane);
        // A texture without its source wave waits for one: its sizes are
        // the user's, and shrinking them would find no data either.
        if (uploaded || !sourceWave) return;
        if (enoughData) {
            // Rows in the wave are taken as packed. With GL's default alignment of 4, a row of 3
            // RGB byte pixels, 9 bytes long, would be read as 12 and the image would shear.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0,
                         static_cast<GLenum>(dataFormat), static_cast<GLenum>(dataType),
                         GetWaveDataPtr(sourceWave));
            uploadDone();
        } else {
            std::snprintf(line, sizeof line,
                          "Bad 2D texture specification %s; adjusting height and width\r", name);
            ZULHistoryNotice(line);
            // Halving both sizes quarters the need, and the next draw tries again: 256 x 256 RGB
            // bytes need 196608, so a wave of 50000 bytes fails once and fits at 128 x 128 with
            // 49152.
            height /= 2;
            width /= 2;
        }
        return;
    }
    if (textureTarget == GL_TEXTURE_1D) {
        glEnable(GL_TEXTURE_1D);
        setParameters(GL_TEXTURE_1D);
        // A 1D texture generates just the one coordinate chosen by DIRECTION, where the 2D branch
        // can generate both.
        if (genCoordinate == GL_S) generate(GL_TEXTURE_GEN_S, GL_S, sGenMode);
        if (genCoordinate == GL_T) generate(GL_TEXTURE_GEN_T, GL_T, tGenMode);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLfloat>(envMode));
    }
    if (uploaded || !sourceWave) return;
    if (enoughData) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, width, 0, static_cast<GLenum>(dataFormat),
                     static_cast<GLenum>(dataType), GetWaveDataPtr(sourceWave));
        uploadDone();
    } else {
        std::snprintf(line, sizeof line, "Bad 1D texture specification %s; adjusting width\r",
                      name);
        ZULHistoryNotice(line);
        width /= 2;
    }
}

namespace {

// A GL setting of the texture, written where it differs from its default.
// A value not given leaves it.
template <int32_t texture::*Field, int32_t Default>
constexpr propertyRow<texture> settingRow(const char* keyword, const char* line) {
    // Field and Default are template arguments, so the lambdas need no captures. NaN stands for a
    // value not given.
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

// A size in pixels, written always: a value not above 0 leaves it.
template <int32_t texture::*Field>
constexpr propertyRow<texture> sizeRow(const char* keyword, const char* line) {
    return {keyword,
            valueShape::optionalNumbers,
            1,
            [](texture& item, const propertyValue& value) -> int {
                if (value.numbers[0] > 0) item.*Field = TruncateToInt32(value.numbers[0]);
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
                // All four are stored without a NaN test, so numbers not given must already hold
                // the plane's current values when this runs; the lambda below yields those values.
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

constexpr propertyRow<texture> kTextureRows[] = {
    settingRow<&texture::textureTarget, GL_TEXTURE_2D>("DIM", " property={ DIM,"),
    settingRow<&texture::genCoordinate, GL_S>("DIRECTION", " property={ DIRECTION,"),
    {"PRIORITY", valueShape::optionalNumbers, 1,
     [](texture& item, const propertyValue& value) -> int {
         const double priority = value.numbers[0];
         if (std::isnan(priority)) return 0;
         // NaN is handled above because this negated test would refuse it; 0 and 1 are both
         // accepted.
         if (!(priority >= 0 && priority <= 1)) return ERR_BAD_VALUE;
         item.priority = static_cast<float>(priority);
         return 0;
     },
     [](const texture& item, propertyValue& value) { value = oneNumber(item.priority); },
     " property={ PRIORITY,", valueFormat::exactFloat,
     [](const texture& item) { return item.priority != 1; }},
    settingRow<&texture::wrapS, GL_REPEAT>("WRAPSMODE", " property={ WRAPSMODE,"),
    settingRow<&texture::wrapT, GL_REPEAT>("WRAPTMODE", " property={ WRAPTMODE,"),
    settingRow<&texture::magFilter, GL_LINEAR>("MAGMODE", " property={ MAGMODE,"),
    settingRow<&texture::minFilter, GL_LINEAR>("MINMODE", " property={ MINMODE,"),
    settingRow<&texture::envMode, GL_MODULATE>("ENVMODE", " property={ ENVMODE,"),
    settingRow<&texture::sGenMode, GL_OBJECT_LINEAR>("SGENMODE", " property={ SGENMODE,"),
    settingRow<&texture::tGenMode, GL_OBJECT_LINEAR>("TGENMODE", " property={ TGENMODE,"),
    sizeRow<&texture::width>("WIDTH", " property={ WIDTH,"),
    sizeRow<&texture::height>("HEIGHT", " property={ HEIGHT,"),
    {"DATATYPE", valueShape::optionalNumbers, 1,
     [](texture& item, const propertyValue& value) -> int {
         // A negative number or NaN keeps the type. The line written holds the GL value, such as
         // 5126, which dataTypeFromValue returns unchanged.
         if (value.numbers[0] >= 0) item.dataType = dataTypeFromValue(value.numbers[0]);
         return 0;
     },
     [](const texture& item, propertyValue& value) { value = oneNumber(item.dataType); },
     " property={ DATATYPE,", valueFormat::integer,
     [](const texture& item) { return item.dataType != GL_UNSIGNED_BYTE; }},
    settingRow<&texture::dataFormat, GL_RGB>("DATAFORMAT", " property={ DATAFORMAT,"),
    {"SRCWAVE", valueShape::folderWave, 0,
     [](texture& item, const propertyValue& value) -> int {
         if (!value.wave) return ERR_NO_WAVE;
         item.setSourceWave(value.wave);
         return 0;
     },
     [](const texture& item, propertyValue& value) { value.wave = item.sourceWave; },
     " property={ SRCWAVE,", valueFormat::wavePath,
     [](const texture& item) { return item.sourceWave != nullptr; }},
    planeRow<&texture::sPlane, &texture::sPlaneSet>("SCOORDINATES", " property={ SCoordinates,"),
    planeRow<&texture::tPlane, &texture::tPlaneSet>("TCOORDINATES", " property={ TCoordinates,"),
    planeRow<&texture::rPlane, &texture::rPlaneSet>("RCOORDINATES", " property={ RCoordinates,"),
    inheritedRow<texture, baseRow::clipped>(
        [](const texture& item, propertyValue& value) { value = oneNumber(item.clipped); },
        " property={ CLIPPED,", valueFormat::integer,
        [](const texture& item) { return item.clipped == 0; }),
};
constexpr propertyTable kTextureProperties(kTextureRows);

}  // namespace

const propertySet* texture::properties() const {
    return &kTextureProperties;
}

// Writes just the line that creates the texture; the texts of the setting lines stand in
// kTextureRows.
int texture::writeRecreation(recreationText& text) {
    return text.appendLineFormatted("\tAppendToTrivex texture=%s", name);
}

}  // namespace trivex
