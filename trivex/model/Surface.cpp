// The surface's data model: construction and copying, its property rows
// (the keywords it reads and the recreation lines it writes), the bounds it
// reports and the waves it watches. The drawing is in SurfaceDraw.cpp.
#include "Surface.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "CtabScalingRows.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstring>
#include <new>

namespace trivex {
namespace {

// The path of a colour wave that a surface's line names: written only when
// it can be had.
bool wavePathKnown(const waveRef* ref) {
    char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
    return ref && ref->wave && getWavePath(ref->wave, path) == 0;
}

}  // namespace

int setIntAtLeast(int32_t& field, double value, int32_t bound) {
    if (value >= bound) field = TruncateToInt32(value);
    return 0;
}

int setColor(double color[4], const propertyValue& value) {
    for (int i = 0; i < 4; ++i) color[i] = value.numbers[i];
    return 0;
}

void getColor(const double color[4], propertyValue& value) {
    value.count = 4;
    for (int i = 0; i < 4; ++i) value.numbers[i] = color[i];
}

int setColorWave(std::unique_ptr<struct waveRef>& ref, WaveHandle wave, int32_t dims,
                 int32_t lastSize, int32_t altDims, int32_t altLastSize) {
    ref = makeWaveReference(wave, dims, lastSize, altDims, altLastSize);
    return ref ? 0 : ERR_BAD_WAVE_SPEC;
}

int setColorTableName(char (&name)[32], const std::string& text, std::unique_ptr<float[]>& colors,
                      int32_t& count) {
    copyName(name, text.c_str(), sizeof name - 1);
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
    return makeWaveReference(ParseCmdWave(), dims, lastSize, altDims, altLastSize);
}

std::unique_ptr<waveRef> makeWaveReference(WaveHandle wave, int32_t dims, int32_t lastSize,
                                           int32_t altDims, int32_t altLastSize) {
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

namespace {

// Whatever value the surface takes, the next change check sees it as
// changed, so that its limits are taken again.
int changed(surface& item, int code) {
    item.savedDataStamp = 0;
    return code;
}

int surfaceChanged(surface& item) {
    return changed(item, 0);
}

// A flag from a number by rule; NaN leaves it.
int setFlag(int32_t& field, double value, flagRule rule) {
    if (!std::isnan(value)) field = (rule == flagRule::nonZero ? value != 0 : value > 0) ? 1 : 0;
    return 0;
}

// The value of a flag whose line writes a fixed text.
void fixedLine(propertyValue& value, double current, const char* text) {
    value = oneNumber(current);
    value.text = text;
}

using surfaceScalingRows = ctabScalingRows<surface, &surface::surfaceScaling, surfaceChanged>;
using lineScalingRows = ctabScalingRows<surface, &surface::lineScaling, surfaceChanged>;

constexpr propertyRow<surface> kSurfaceRows[] = {
    {"SURFACECOLORTYPE", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setIntAtLeast(item.surfaceColorType, value.numbers[0], 0));
     },
     [](const surface& item, propertyValue& value) { value = oneNumber(item.surfaceColorType); },
     " property={ surfaceColorType,", valueFormat::integer,
     [](const surface& item) { return item.surfaceColorType != COLOR_TYPE_TABLE; }},
    {"LINECOLORTYPE", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setIntAtLeast(item.lineColorType, value.numbers[0], 0));
     },
     [](const surface& item, propertyValue& value) { value = oneNumber(item.lineColorType); },
     " property={ lineColorType,", valueFormat::integer,
     [](const surface& item) { return item.lineColorType != COLOR_TYPE_NONE; }},
    {"LINEWIDTHTYPE", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setIntAtLeast(item.lineWidthType, value.numbers[0], 0));
     },
     [](const surface& item, propertyValue& value) { value = oneNumber(item.lineWidthType); },
     " property={ lineWidthType,", valueFormat::integer,
     [](const surface& item) { return item.lineWidthType != 0; }},
    {"FILLMODE", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setIntAtLeast(item.fillMode, value.numbers[0], 0));
     },
     [](const surface& item, propertyValue& value) { value = oneNumber(item.fillMode); },
     " property={ fillMode,", valueFormat::integer,
     [](const surface& item) { return item.fillMode != FILL_SURFACE; }},
    {"LINEWIDTH", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         if (value.numbers[0] >= 0) item.lineWidth = value.numbers[0];
         return changed(item, 0);
     },
     [](const surface& item, propertyValue& value) { value = oneNumber(item.lineWidth); },
     " property={ lineWidth,", valueFormat::exactDouble,
     [](const surface& item) { return item.lineWidth != 1; }},
    {"SRCMODE", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         if (std::isnan(value.numbers[0])) return changed(item, 0);
         item.srcMode = TruncateToInt32(value.numbers[0]);
         if (item.srcMode != 0 && item.waveRef)
             return changed(item, computeWaveLimits(item.waveRef, limitsLayoutOf(item.srcMode)));
         return changed(item, 0);
     },
     [](const surface& item, propertyValue& value) { value = oneNumber(item.srcMode); },
     " property={ srcMode,", valueFormat::integer},
    {"FRONTCOLOR", valueShape::listNumbers, 4,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setColor(item.frontColor, value));
     },
     [](const surface& item, propertyValue& value) { getColor(item.frontColor, value); },
     " property={ frontColor,", valueFormat::exactDouble,
     [](const surface& item) { return item.surfaceColorType == COLOR_TYPE_CONSTANT; }},
    {"BACKCOLOR", valueShape::listNumbers, 4,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setColor(item.backColor, value));
     },
     [](const surface& item, propertyValue& value) { getColor(item.backColor, value); },
     " property={ backColor,", valueFormat::exactDouble,
     [](const surface& item) { return item.surfaceColorType == COLOR_TYPE_CONSTANT; }},
    {"LINECOLOR", valueShape::listNumbers, 4,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setColor(item.lineColor, value));
     },
     [](const surface& item, propertyValue& value) { getColor(item.lineColor, value); },
     " property={ lineColor,", valueFormat::exactDouble,
     [](const surface& item) { return item.lineColorType == COLOR_TYPE_CONSTANT; }},
    {"SURFACECOLORWAVE", valueShape::waveOrNone, 0,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setColorWave(item.surfaceColorWave, value.wave, 2, 4, 3, 4));
     },
     [](const surface& item, propertyValue& value) { value.wave = item.surfaceColorWave->wave; },
     " property={ surfaceColorWave,", valueFormat::wavePath,
     [](const surface& item) {
         return item.surfaceColorType == COLOR_TYPE_WAVE &&
                wavePathKnown(item.surfaceColorWave.get());
     }},
    {"LINECOLORWAVE", valueShape::waveOrNone, 0,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setColorWave(item.lineColorWave, value.wave, 2, 4, 3, 4));
     },
     [](const surface& item, propertyValue& value) { value.wave = item.lineColorWave->wave; },
     " property={ lineColorWave,", valueFormat::wavePath,
     [](const surface& item) {
         return item.lineColorType == COLOR_TYPE_WAVE && wavePathKnown(item.lineColorWave.get());
     }},
    {"SURFACECTAB", valueShape::colorTableName, 0,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setColorTableName(item.surfaceCTab, value.text, item.surfaceColors,
                                                item.surfaceColorCount));
     },
     [](const surface& item, propertyValue& value) { value.text = item.surfaceCTab; },
     " property={ surfaceCTab,", valueFormat::plainText,
     [](const surface& item) { return item.surfaceColorType == COLOR_TYPE_TABLE; }},
    {"LINECTAB", valueShape::colorTableName, 0,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setColorTableName(item.lineCTab, value.text, item.lineColors,
                                                item.lineColorCount));
     },
     [](const surface& item, propertyValue& value) { value.text = item.lineCTab; },
     " property={ lineCTab,", valueFormat::plainText,
     [](const surface& item) { return item.lineColorType == COLOR_TYPE_TABLE; }},
    {"PLANE", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setIntAtLeast(item.plane, value.numbers[0], 0));
     },
     [](const surface& item, propertyValue& value) { value = oneNumber(item.plane); },
     " property={ plane,", valueFormat::integer,
     [](const surface& item) { return item.plane > 0; }},
    {"INVERSESURFACECTAB", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item,
                        setFlag(item.surfaceScaling.inverse, value.numbers[0], flagRule::nonZero));
     },
     [](const surface& item, propertyValue& value) {
         fixedLine(value, item.surfaceScaling.inverse, "1");
     },
     " property={ inverseSurfaceCTAB,", valueFormat::plainText,
     [](const surface& item) { return item.surfaceScaling.inverse != 0; }},
    {"INVERSELINECTAB", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item,
                        setFlag(item.lineScaling.inverse, value.numbers[0], flagRule::nonZero));
     },
     [](const surface& item, propertyValue& value) {
         fixedLine(value, item.lineScaling.inverse, "1");
     },
     " property={ inverseLineCTAB,", valueFormat::plainText,
     [](const surface& item) { return item.lineScaling.inverse != 0; }},
    {"XSTEP", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setIntAtLeast(item.xStep, value.numbers[0], 1));
     },
     [](const surface& item, propertyValue& value) { value = oneNumber(item.xStep); },
     " property={ xStep,", valueFormat::integer,
     [](const surface& item) { return item.xStep != 1; }},
    {"YSTEP", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         return changed(item, setIntAtLeast(item.yStep, value.numbers[0], 1));
     },
     [](const surface& item, propertyValue& value) { value = oneNumber(item.yStep); },
     " property={ yStep,", valueFormat::integer,
     [](const surface& item) { return item.yStep != 1; }},
    surfaceScalingRows::flags("SURFACECTABSCALING", " property={ SurfaceCTABScaling,"),
    surfaceScalingRows::minimum("SURFACEMINRGBA", " property={ surfaceMinRGBA,"),
    surfaceScalingRows::maximum("SURFACEMAXRGBA", " property={ surfaceMaxRGBA,"),
    surfaceScalingRows::alpha("SURFACECTABALPHA", " property={ surfaceCTABAlpha,"),
    lineScalingRows::flags("LINECTABSCALING", " property={ lineCTABScaling,"),
    lineScalingRows::minimum("LINEMINRGBA", " property={ lineMinRGBA,"),
    lineScalingRows::maximum("LINEMAXRGBA", " property={ lineMaxRGBA,"),
    lineScalingRows::alpha("LINECTABALPHA", " property={ lineCTABAlpha,"),
    inheritedRow<surface, baseRow::clipped, surfaceChanged>(
        [](const surface& item, propertyValue& value) { value = oneNumber(item.clipped); },
        " property={ CLIPPED,", valueFormat::integer,
        [](const surface& item) { return !item.clipped; }),
    // The texture lines are those of the base's rows, which follow the
    // surface's own lines.
    {"TEXTURETYPE", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         const double type = value.numbers[0];
         if (std::isnan(type)) return changed(item, 0);
         if (!(type >= 0 && type <= 2)) return changed(item, ERR_BAD_PARAMETER);
         item.textureType = TruncateToInt32(type);
         return changed(item, 0);
     },
     nullptr},
    {"TEXTURECWAVE", valueShape::waveOrNone, 0,
     [](surface& item, const propertyValue& value) -> int {
         item.textureCoordWave = value.wave;
         return changed(item, value.wave ? 0 : ERR_NO_WAVE);
     },
     nullptr},
    inheritedRow<surface, baseRow::calcNormals, surfaceChanged>(),
    inheritedRow<surface, baseRow::colorMaterialFront, surfaceChanged>(),
    inheritedRow<surface, baseRow::colorMaterialBack, surfaceChanged>(),
    inheritedRow<surface, baseRow::shininess, surfaceChanged>(),
};
constexpr propertyTable kSurfaceProperties(kSurfaceRows);

}  // namespace

const propertySet& surface::properties() const {
    return kSurfaceProperties;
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
