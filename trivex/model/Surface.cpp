// The surface's data model: construction and copying, its property
// keywords, its recreation lines, the bounds it reports and the waves it
// watches. The drawing is in SurfaceDraw.cpp.
#include "Surface.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "ExactNumber.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

enum surfaceKeyword : int32_t {
    SK_SURFACECOLORTYPE,
    SK_LINECOLORTYPE,
    SK_LINEWIDTHTYPE,
    SK_FILLMODE,
    SK_LINEWIDTH,
    SK_FRONTCOLOR,
    SK_BACKCOLOR,
    SK_LINECOLOR,
    SK_SURFACECOLORWAVE,
    SK_LINECOLORWAVE,
    SK_SURFACECTAB,
    SK_LINECTAB,
    SK_SRCMODE,
    SK_CALCNORMALS,
    SK_PLANE,
    SK_INVERSESURFACECTAB,
    SK_INVERSELINECTAB,
    SK_TEXTURETYPE,
    SK_TEXTURECWAVE,
    SK_SURFACECTABSCALING,
    SK_SURFACEMINRGBA,
    SK_SURFACEMAXRGBA,
    SK_SURFACECTABALPHA,
    SK_LINECTABSCALING,
    SK_LINEMINRGBA,
    SK_LINEMAXRGBA,
    SK_LINECTABALPHA,
    SK_XSTEP,
    SK_YSTEP,
    SK_COLORMATERIALFRONT,
    SK_COLORMATERIALBACK,
    SK_SHININESS,
    SK_CLIPPED,
};

const char* const kSurfaceKeywords[] = {"SURFACECOLORTYPE",
                                        "LINECOLORTYPE",
                                        "LINEWIDTHTYPE",
                                        "FILLMODE",
                                        "LINEWIDTH",
                                        "FRONTCOLOR",
                                        "BACKCOLOR",
                                        "LINECOLOR",
                                        "SURFACECOLORWAVE",
                                        "LINECOLORWAVE",
                                        "SURFACECTAB",
                                        "LINECTAB",
                                        "SRCMODE",
                                        "CALCNORMALS",
                                        "PLANE",
                                        "INVERSESURFACECTAB",
                                        "INVERSELINECTAB",
                                        "TEXTURETYPE",
                                        "TEXTURECWAVE",
                                        "SURFACECTABSCALING",
                                        "SURFACEMINRGBA",
                                        "SURFACEMAXRGBA",
                                        "SURFACECTABALPHA",
                                        "LINECTABSCALING",
                                        "LINEMINRGBA",
                                        "LINEMAXRGBA",
                                        "LINECTABALPHA",
                                        "XSTEP",
                                        "YSTEP",
                                        "COLORMATERIALFRONT",
                                        "COLORMATERIALBACK",
                                        "SHININESS",
                                        "CLIPPED",
                                        ""};

// What a value stays when the command ends where it belongs: the readers
// below then leave their fields alone.
const double kNoValue = std::nan("");

// A number stored when it is at least `bound`.
int readDoubleAtLeast(double* field, double bound) {
    double value = kNoValue;
    if (int err = parseDouble(&value)) return err;
    if (value >= bound) *field = value;
    return 0;
}

// A user limit and the colour beyond it, each stored as it is read; the
// limit's flag is set once the limit is there.
int readLimitColor(ctabScaling& scaling, bool top) {
    double limit = top ? scaling.userMax : scaling.userMin;
    if (int err = parseDouble(&limit)) return err;
    (top ? scaling.userMax : scaling.userMin) = limit;
    scaling.scalingFlags |= top ? CTAB_USER_MAX : CTAB_USER_MIN;
    float* color = top ? scaling.aboveColor : scaling.belowColor;
    for (int i = 0; i < 4; ++i)
        if (int err = parseFloat(&color[i])) return err;
    return 0;
}

// The recreation lines of one object: the property prefix with its name,
// then the rest of each line.
class surfaceLines {
public:
    surfaceLines(recreationText& text, const char* name) : text_(text) {
        std::snprintf(prefix_, sizeof prefix_, "\tModifyTrivex ModifyObject=%s property={", name);
    }
    template <typename... Args>
    int add(const char* format, Args... args) {
        char rest[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 160];
        std::snprintf(rest, sizeof rest, format, args...);
        return text_.appendLineFormatted("%s %s", prefix_, rest);
    }
    int addColor(const char* keyword, const double c[4]) {
        return add("%s,%s,%s,%s,%s}", keyword, exactDouble(c[0]).text, exactDouble(c[1]).text,
                   exactDouble(c[2]).text, exactDouble(c[3]).text);
    }
    int addLimit(const char* keyword, double limit, const float c[4]) {
        return add("%s,%s,%s,%s,%s,%s}", keyword, exactDouble(limit).text, exactFloat(c[0]).text,
                   exactFloat(c[1]).text, exactFloat(c[2]).text, exactFloat(c[3]).text);
    }
    // The line of a colour wave, when the wave's path can be had.
    int addWave(const char* keyword, const waveRef* ref) {
        if (!ref || !ref->wave) return 0;
        char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
        if (getWavePath(ref->wave, path) != 0) return 0;
        return add("%s,%s}", keyword, path);
    }
    // The scaling lines of one colour table: flags, then the user limits.
    int addScaling(const char* flagsWord, const char* minWord, const char* maxWord,
                   const char* alphaWord, const ctabScaling& s) {
        if (s.scalingFlags != 0) {
            if (int err = add("%s,%d}", flagsWord, static_cast<int>(s.scalingFlags))) return err;
            if (s.scalingFlags & CTAB_USER_MIN)
                if (int err = addLimit(minWord, s.userMin, s.belowColor)) return err;
            if (s.scalingFlags & CTAB_USER_MAX)
                if (int err = addLimit(maxWord, s.userMax, s.aboveColor)) return err;
        }
        if (s.ctabAlpha != 1) return add("%s,%s}", alphaWord, exactFloat(s.ctabAlpha).text);
        return 0;
    }

private:
    recreationText& text_;
    char prefix_[96];
};

}  // namespace

int readPropertyNumber(double* value) {
    *value = std::nan("");
    return parseDouble(value);
}

int readIntAtLeast(int32_t* field, int32_t bound) {
    double value;
    if (int err = readPropertyNumber(&value)) return err;
    if (value >= bound) *field = TruncateToInt32(value);
    return 0;
}

int readColorProperty(double color[4]) {
    for (int i = 0; i < 4; ++i)
        if (int err = parseDouble(&color[i])) return err;
    return 0;
}

int readColorWaveProperty(std::unique_ptr<struct waveRef>& ref, int32_t dims, int32_t lastSize,
                          int32_t altDims, int32_t altLastSize) {
    if (PeekCmdChar() == ',') TakeCmdChar();
    ref = parseWaveReference(dims, lastSize, altDims, altLastSize);
    return ref ? 0 : ERR_BAD_WAVE_SPEC;
}

int readColorTableProperty(char* name, std::unique_ptr<float[]>& colors, int32_t& count) {
    if (PeekCmdChar() == ',') TakeCmdChar();
    char text[NAME_BUFFER_SIZE] = "";
    if (int err = parseColorTableName(text)) return err;
    std::memcpy(name, text, sizeof text);
    colors.reset();
    count = 0;
    return 0;
}

int32_t limitsLayoutOf(int32_t sourceMode) {
    switch (sourceMode) {
        case SRC_PARAMETRIC: return kLayoutParametric;
        case SRC_QUADS: return kLayoutQuadLayers;
        case SRC_DISJOINT_QUADS: return kLayoutQuadColumns;
        default: return kLayoutByShape;
    }
}

int32_t reloadLayoutOf(const itemObject* object) {
    if (object->kind != KIND_SURFACE) return kLayoutByShape;
    return limitsLayoutOf(static_cast<const surface*>(object)->srcMode);
}

std::unique_ptr<waveRef> parseWaveReference(int32_t dims, int32_t lastSize, int32_t altDims,
                                            int32_t altLastSize) {
    WaveHandle wave = ParseCmdWave();
    if (!wave) return nullptr;
    int32_t count = 0;
    int32_t sizes[10] = {};
    if (GetWaveDimSizes(wave, &count, sizes) != 0) return nullptr;
    if (dims >= 1) {
        if (count != dims && !(altDims >= 0 && count == altDims)) return nullptr;
        if (lastSize > 0) {
            const bool first = dims <= 10 && sizes[dims - 1] == lastSize;
            const bool second = altDims > 0 && altDims <= 10 && altLastSize > 0 &&
                                sizes[altDims - 1] == altLastSize;
            if (!first && !second) return nullptr;
        }
    }
    FolderHandle folder = nullptr;
    if (GetWaveFolder(wave, &folder) != 0 || !folder) return nullptr;
    std::unique_ptr<waveRef> ref(new (std::nothrow) waveRef);
    if (!ref) return nullptr;
    ref->wave = wave;
    ref->folder = folder;
    ref->dimCount = count;
    std::memcpy(ref->dimSizes, sizes, sizeof ref->dimSizes);
    return ref;
}

surface::surface() {
    kind = KIND_SURFACE;
    surfaceScaling.present = 1;
    lineScaling.present = 1;
}

surface::surface(const surface& source)
    : itemObject(source),
      surfaceColorType(source.surfaceColorType),
      lineColorType(source.lineColorType),
      lineWidthType(source.lineWidthType),
      fillMode(source.fillMode),
      srcMode(source.srcMode),
      lineWidth(source.lineWidth),
      colorRangeMax(source.colorRangeMax),
      colorRangeMin(source.colorRangeMin),
      xStep(source.xStep),
      yStep(source.yStep),
      plane(source.plane),
      surfaceScaling(source.surfaceScaling),
      lineScaling(source.lineScaling) {
    if (copyWaveRef(source.surfaceColorWave.get(), surfaceColorWave) ||
        copyWaveRef(source.lineColorWave.get(), lineColorWave))
        incomplete = true;
    std::memcpy(frontColor, source.frontColor, sizeof frontColor);
    std::memcpy(backColor, source.backColor, sizeof backColor);
    std::memcpy(lineColor, source.lineColor, sizeof lineColor);
    std::memcpy(surfaceCTab, source.surfaceCTab, sizeof surfaceCTab);
    std::memcpy(lineCTab, source.lineCTab, sizeof lineCTab);
}

surface::~surface() = default;

int surface::openDialog(objectNameSpace* names) {
    return itemObject::openDialog(names);
}

int surface::usesWave(WaveHandle wave) const {
    if (!wave) return 0;
    if (waveRef && waveRef->wave == wave) return 1;
    if (surfaceColorWave && surfaceColorWave->wave == wave) return 1;
    if (lineColorWave && lineColorWave->wave == wave) return 1;
    return 0;
}

void surface::getColorScaleRange(char* nameBuffer, double* first, double* step,
                                 int32_t colorCount) {
    if (surfaceCTab[0])
        std::memcpy(nameBuffer, surfaceCTab, sizeof surfaceCTab);
    else if (lineCTab[0])
        std::memcpy(nameBuffer, lineCTab, sizeof lineCTab);
    *first = sceneScaling.zOrigin;
    *step = 2.0 / (colorCount * sceneScaling.zScale);
}

void surface::getColorTableScaling(ctabScaling* scaling) const {
    if (surfaceCTab[0])
        *scaling = surfaceScaling;
    else if (lineCTab[0])
        *scaling = lineScaling;
}

void surface::getColorTableName(char* buffer) const {
    std::memcpy(buffer, surfaceCTab, sizeof surfaceCTab);
}

int32_t surface::otherWavesChanged() const {
    const int32_t fill = takeWaveChange(surfaceColorWave.get());
    return fill + takeWaveChange(lineColorWave.get());
}

int surface::parseProperty() {
    int32_t index = -1;
    int err = beginProperty(kSurfaceKeywords, &index);
    if (err == 0) {
        switch (index) {
            case SK_SURFACECOLORTYPE: err = readIntAtLeast(&surfaceColorType, 0); break;
            case SK_LINECOLORTYPE: err = readIntAtLeast(&lineColorType, 0); break;
            case SK_LINEWIDTHTYPE: err = readIntAtLeast(&lineWidthType, 0); break;
            case SK_FILLMODE: err = readIntAtLeast(&fillMode, 0); break;
            case SK_LINEWIDTH: err = readDoubleAtLeast(&lineWidth, 0); break;
            case SK_FRONTCOLOR: err = readColorProperty(frontColor); break;
            case SK_BACKCOLOR: err = readColorProperty(backColor); break;
            case SK_LINECOLOR: err = readColorProperty(lineColor); break;
            case SK_SURFACECOLORWAVE:
                err = readColorWaveProperty(surfaceColorWave, 2, 4, 3, 4);
                break;
            case SK_LINECOLORWAVE: err = readColorWaveProperty(lineColorWave, 2, 4, 3, 4); break;
            case SK_SURFACECTAB:
                err = readColorTableProperty(surfaceCTab, surfaceColors, surfaceColorCount);
                break;
            case SK_LINECTAB:
                err = readColorTableProperty(lineCTab, lineColors, lineColorCount);
                break;
            case SK_SRCMODE: {
                double value = kNoValue;
                if ((err = parseDouble(&value)) || std::isnan(value)) break;
                srcMode = TruncateToInt32(value);
                if (srcMode != 0 && waveRef)
                    err = computeWaveLimits(waveRef, limitsLayoutOf(srcMode));
                break;
            }
            case SK_CALCNORMALS: err = parseFlag(&calcNormals, flagRule::positive); break;
            case SK_PLANE: err = readIntAtLeast(&plane, 0); break;
            case SK_INVERSESURFACECTAB:
                err = parseFlag(&surfaceScaling.inverse, flagRule::nonZero);
                break;
            case SK_INVERSELINECTAB:
                err = parseFlag(&lineScaling.inverse, flagRule::nonZero);
                break;
            case SK_TEXTURETYPE: {
                double value = kNoValue;
                if ((err = parseDouble(&value)) || std::isnan(value)) break;
                if (!(value >= 0 && value <= 2)) {
                    err = ERR_BAD_PARAMETER;
                    break;
                }
                textureType = TruncateToInt32(value);
                break;
            }
            case SK_TEXTURECWAVE:
                if (PeekCmdChar() == ',') TakeCmdChar();
                textureCoordWave = ParseCmdWave();
                if (!textureCoordWave) err = ERR_NO_WAVE;
                break;
            case SK_SURFACECTABSCALING:
            case SK_LINECTABSCALING: {
                ctabScaling& s = index == SK_SURFACECTABSCALING ? surfaceScaling : lineScaling;
                double value = kNoValue;
                if ((err = parseDouble(&value)) || std::isnan(value)) break;
                s.scalingFlags = static_cast<uint32_t>(TruncateToInt32(value));
                break;
            }
            case SK_SURFACEMINRGBA: err = readLimitColor(surfaceScaling, false); break;
            case SK_SURFACEMAXRGBA: err = readLimitColor(surfaceScaling, true); break;
            case SK_LINEMINRGBA: err = readLimitColor(lineScaling, false); break;
            case SK_LINEMAXRGBA: err = readLimitColor(lineScaling, true); break;
            case SK_SURFACECTABALPHA: err = parseFloat(&surfaceScaling.ctabAlpha); break;
            case SK_LINECTABALPHA: err = parseFloat(&lineScaling.ctabAlpha); break;
            case SK_XSTEP: err = readIntAtLeast(&xStep, 1); break;
            case SK_YSTEP: err = readIntAtLeast(&yStep, 1); break;
            case SK_COLORMATERIALFRONT: err = readIntAtLeast(&colorMaterialFront, 0); break;
            case SK_COLORMATERIALBACK: err = readIntAtLeast(&colorMaterialBack, 0); break;
            case SK_SHININESS: err = readIntAtLeast(&shininess, 0); break;
            case SK_CLIPPED: err = parseFlag(&clipped, flagRule::positive); break;
            default: err = ERR_UNKNOWN_PROPERTY; break;
        }
        if (err == 0) endProperty();
    }
    // Whatever happened, the next change check sees the object as changed.
    savedDataStamp = 0;
    return err;
}

int surface::writeRecreation(recreationText& text) {
    surfaceLines lines(text, name);
    int err = 0;
    auto put = [&err](int result) {
        if (err == 0) err = result;
    };
    if (surfaceColorType != COLOR_TYPE_TABLE)
        put(lines.add("surfaceColorType,%d}", surfaceColorType));
    if (lineColorType != COLOR_TYPE_NONE) put(lines.add("lineColorType,%d}", lineColorType));
    if (lineWidthType != 0) put(lines.add("lineWidthType,%d}", lineWidthType));
    if (fillMode != FILL_SURFACE) put(lines.add("fillMode,%d}", fillMode));
    if (lineWidth != 1) put(lines.add("lineWidth,%s}", exactDouble(lineWidth).text));
    put(lines.add("srcMode,%d}", srcMode));
    if (surfaceColorType == COLOR_TYPE_CONSTANT) {
        put(lines.addColor("frontColor", frontColor));
        put(lines.addColor("backColor", backColor));
    }
    if (lineColorType == COLOR_TYPE_CONSTANT) put(lines.addColor("lineColor", lineColor));
    if (surfaceColorType == COLOR_TYPE_WAVE)
        put(lines.addWave("surfaceColorWave", surfaceColorWave.get()));
    if (lineColorType == COLOR_TYPE_WAVE) put(lines.addWave("lineColorWave", lineColorWave.get()));
    if (surfaceColorType == COLOR_TYPE_TABLE) put(lines.add("surfaceCTab,%s}", surfaceCTab));
    if (lineColorType == COLOR_TYPE_TABLE) put(lines.add("lineCTab,%s}", lineCTab));
    if (plane > 0) put(lines.add("plane,%d}", plane));
    if (surfaceScaling.inverse) put(lines.add("inverseSurfaceCTAB,1}"));
    if (lineScaling.inverse) put(lines.add("inverseLineCTAB,1}"));
    if (xStep != 1) put(lines.add("xStep,%d}", xStep));
    if (yStep != 1) put(lines.add("yStep,%d}", yStep));
    put(lines.addScaling("SurfaceCTABScaling", "surfaceMinRGBA", "surfaceMaxRGBA",
                         "surfaceCTABAlpha", surfaceScaling));
    put(lines.addScaling("lineCTABScaling", "lineMinRGBA", "lineMaxRGBA", "lineCTABAlpha",
                         lineScaling));
    if (!clipped) put(lines.add("CLIPPED,0}"));
    if (err) return err;
    return writeCommonRecreation(text);
}

void surface::getBounds(boxLimits& limits) {
    if (waveRef && waveRef->wave && dataChanged()) {
        computeWaveLimits(waveRef, limitsLayoutOf(srcMode));
        savedDataStamp = GetWaveChangeStamp(waveRef->wave);
    }
    if (!waveRef) return;
    const gridLimits& g = waveRef->limits;
    double v[6] = {g.xMin, g.xMax, g.yMin, g.yMax, g.zMin, g.zMax};
    if (scalingMode & (2 | 4 | 8)) {
        const double origins[3] = {sceneScaling.xOrigin, sceneScaling.yOrigin,
                                   sceneScaling.zOrigin};
        const double scales[3] = {sceneScaling.xScale, sceneScaling.yScale, sceneScaling.zScale};
        for (int i = 0; i < 6; ++i) v[i] = (v[i] - origins[i / 2]) * scales[i / 2];
    }
    double m = 0;
    for (double value : v) {
        // A NaN limit makes the bound NaN, as the largest of the six.
        if (std::isnan(value)) {
            m = value;
            break;
        }
        m = std::fmax(m, std::fabs(value));
    }
    const double b = 1.5 * m;
    if (std::isnan(b)) return;
    // The view box reaches -b..b on every axis; the data limits take the
    // wave's own range.
    limits.reachViewBox(b);
    waveRef->extendLimits(limits);
}

}  // namespace trivex
