#include "Texture.h"

#include "ArgReaders.h"
#include "GLValues.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>

namespace trivex {
namespace {

enum {
    T_DIM,
    T_DIRECTION,
    T_PRIORITY,
    T_WRAPSMODE,
    T_WRAPTMODE,
    T_MAGMODE,
    T_MINMODE,
    T_ENVMODE,
    T_SGENMODE,
    T_TGENMODE,
    T_WIDTH,
    T_HEIGHT,
    T_DATATYPE,
    T_DATAFORMAT,
    T_SRCWAVE,
    T_SCOORDINATES,
    T_TCOORDINATES,
    T_RCOORDINATES,
    T_CLIPPED,
};
const char* const kTextureKeywords[] = {"DIM",          "DIRECTION",    "PRIORITY", "WRAPSMODE",
                                        "WRAPTMODE",    "MAGMODE",      "MINMODE",  "ENVMODE",
                                        "SGENMODE",     "TGENMODE",     "WIDTH",    "HEIGHT",
                                        "DATATYPE",     "DATAFORMAT",   "SRCWAVE",  "SCOORDINATES",
                                        "TCOORDINATES", "RCOORDINATES", "CLIPPED",  ""};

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

// Four floats of a coordinate plane, each after an optional ",".
int readPlane(float plane[4]) {
    float values[4] = {plane[0], plane[1], plane[2], plane[3]};
    for (float& value : values)
        if (int err = parseFloat(&value)) return err;
    for (int i = 0; i < 4; ++i) plane[i] = values[i];
    return 0;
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
    return static_cast<int64_t>(componentCount(dataFormat)) * bytesPerValue(dataType) * width *
           height;
}

int texture::dataChanged() const {
    if (!sourceWave) return 0;
    return GetWaveChangeStamp(sourceWave) != savedDataStamp ? 1 : 0;
}

int texture::usesWave(WaveHandle wave) const {
    return wave && wave == sourceWave ? 1 : 0;
}

int texture::parseProperty() {
    int32_t index = -1;
    if (int err = beginProperty(kTextureKeywords, &index)) return err;
    skipEqualSign();
    if (index == T_SRCWAVE) {
        if (PeekCmdChar() == ',') TakeCmdChar();
        char waveName[NAME_BUFFER_SIZE] = "";
        FolderHandle folder = nullptr;
        if (int err = ParseCmdFolderAndName(&folder, waveName, 0)) return err;
        WaveHandle wave = folder ? FindWaveInFolder(folder, waveName) : FindWaveByName(waveName);
        if (!wave) return ERR_NO_WAVE;
        setSourceWave(wave);
        endProperty();
        return 0;
    }
    if (index == T_SCOORDINATES || index == T_TCOORDINATES || index == T_RCOORDINATES) {
        float* plane = index == T_SCOORDINATES ? sPlane : index == T_TCOORDINATES ? tPlane : rPlane;
        int32_t* flag = index == T_SCOORDINATES   ? &sPlaneSet
                        : index == T_TCOORDINATES ? &tPlaneSet
                                                  : &rPlaneSet;
        if (int err = readPlane(plane)) return err;
        *flag = 1;
        endProperty();
        return 0;
    }
    // A command that ends where the value belongs leaves the field alone.
    double value = std::nan("");
    if (int err = parseDouble(&value)) return err;
    if (!std::isnan(value)) {
        switch (index) {
            case T_DIM: textureTarget = TruncateToInt32(value); break;
            case T_DIRECTION: genCoordinate = TruncateToInt32(value); break;
            case T_PRIORITY:
                if (!(value >= 0 && value <= 1)) return ERR_BAD_VALUE;
                priority = static_cast<float>(value);
                break;
            case T_WRAPSMODE: wrapS = TruncateToInt32(value); break;
            case T_WRAPTMODE: wrapT = TruncateToInt32(value); break;
            case T_MAGMODE: magFilter = TruncateToInt32(value); break;
            case T_MINMODE: minFilter = TruncateToInt32(value); break;
            case T_ENVMODE: envMode = TruncateToInt32(value); break;
            case T_SGENMODE: sGenMode = TruncateToInt32(value); break;
            case T_TGENMODE: tGenMode = TruncateToInt32(value); break;
            case T_WIDTH:
                if (value > 0) width = TruncateToInt32(value);
                break;
            case T_HEIGHT:
                if (value > 0) height = TruncateToInt32(value);
                break;
            case T_DATATYPE:
                if (value >= 0) dataType = dataTypeFromValue(value);
                break;
            case T_DATAFORMAT: dataFormat = TruncateToInt32(value); break;
            case T_CLIPPED: clipped = value > 0 ? 1 : 0; break;
            default: return ERR_UNKNOWN_PROPERTY;
        }
    }
    endProperty();
    return 0;
}

int texture::writeRecreation(recreationText& text) {
    if (int err = text.appendLineFormatted("\tAppendToTrivex texture=%s", name)) return err;
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex ModifyObject=%s property={", name);
    struct setting {
        const char* keyword;
        int32_t value;
        bool written;
    };
    const setting settings[] = {
        {"DIM", textureTarget, textureTarget != GLV_TEXTURE_2D},
        {"DIRECTION", genCoordinate, genCoordinate != GLV_S},
    };
    for (const setting& s : settings)
        if (s.written)
            if (int err = text.appendLineFormatted("%s %s,%d}", prefix, s.keyword, s.value))
                return err;
    if (priority != 1)
        if (int err =
                text.appendLineFormatted("%s PRIORITY,%s}", prefix, exactFloat(priority).text))
            return err;
    const setting modes[] = {
        {"WRAPSMODE", wrapS, wrapS != GLV_REPEAT},
        {"WRAPTMODE", wrapT, wrapT != GLV_REPEAT},
        {"MAGMODE", magFilter, magFilter != GLV_LINEAR},
        {"MINMODE", minFilter, minFilter != GLV_LINEAR},
        {"ENVMODE", envMode, envMode != GLV_MODULATE},
        {"SGENMODE", sGenMode, sGenMode != GLV_OBJECT_LINEAR},
        {"TGENMODE", tGenMode, tGenMode != GLV_OBJECT_LINEAR},
        {"WIDTH", width, true},
        {"HEIGHT", height, true},
        {"DATATYPE", dataType, dataType != GLV_UNSIGNED_BYTE},
        {"DATAFORMAT", dataFormat, dataFormat != GLV_RGB},
    };
    for (const setting& s : modes)
        if (s.written)
            if (int err = text.appendLineFormatted("%s %s,%d}", prefix, s.keyword, s.value))
                return err;
    if (sourceWave) {
        char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
        if (int err = getWavePath(sourceWave, path)) return err;
        if (int err = text.appendLineFormatted("%s SRCWAVE,%s}", prefix, path)) return err;
    }
    const struct {
        const char* keyword;
        const float* plane;
        int32_t set;
    } planes[] = {{"SCoordinates", sPlane, sPlaneSet},
                  {"TCoordinates", tPlane, tPlaneSet},
                  {"RCoordinates", rPlane, rPlaneSet}};
    for (const auto& p : planes)
        if (p.set)
            if (int err = text.appendLineFormatted(
                    "%s %s,%s,%s,%s,%s}", prefix, p.keyword, exactFloat(p.plane[0]).text,
                    exactFloat(p.plane[1]).text, exactFloat(p.plane[2]).text,
                    exactFloat(p.plane[3]).text))
                return err;
    if (clipped == 0)
        if (int err = text.appendLineFormatted("%s CLIPPED,0}", prefix)) return err;
    return 0;
}

}  // namespace trivex
