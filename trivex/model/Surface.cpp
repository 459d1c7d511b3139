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
    // The row conditions of both colour-wave lines call this, so a wave whose path cannot be had
    // loses its line instead of giving one with a bad path. The path itself is thrown away here.
    char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
    return ref && ref->wave && getWavePath(ref->wave, path) == 0;
}

}  // namespace

int setColorWave(std::unique_ptr<struct waveRef>& ref, WaveHandle wave, int32_t dims,
                 int32_t lastSize, int32_t altDims, int32_t altLastSize) {
    // The assignment frees the old reference even when the new one is null. A failed folder lookup
    // or allocation gives the same code as a wave of the wrong shape.
    ref = makeWaveReference(wave, dims, lastSize, altDims, altLastSize);
    return ref ? 0 : ERR_BAD_WAVE_SPEC;
}

int setColorTableName(char (&name)[32], const std::string& text, std::unique_ptr<float[]>& colors,
                      int32_t& count) {
    // Nothing is looked up here: the text is taken as it comes, with 31 as the limit for the
    // 32-byte array.
    copyName(name, text.c_str(), sizeof name - 1);
    // Colours and count go together, so that no count outlives its array; the next use must load
    // the table again, even when the same name was set.
    colors.reset();
    count = 0;
    return 0;
}

int32_t limitsLayoutOf(int32_t sourceMode) {
    switch (sourceMode) {
        case SRC_PARAMETRIC: return kLayoutParametric;
        case SRC_QUADS: return kLayoutQuadLayers;
        case SRC_DISJOINT_QUADS: return kLayoutQuadColumns;
        // Matrix, triangle list, volume and the three plane layouts all end here, as would a
        // number that is no layout.
        default: return kLayoutByShape;
    }
}

int32_t reloadLayoutOf(const itemObject* object) {
    // The cast below rests on this test. An object of a class derived from surface that carries
    // another kind also leaves here, whatever its srcMode holds.
    if (object->kind != KIND_SURFACE) return kLayoutByShape;
    return limitsLayoutOf(static_cast<const surface*>(object)->srcMode);
}

std::unique_ptr<waveRef> makeWaveReference(WaveHandle wave, int32_t dims, int32_t lastSize,
                                           int32_t altDims, int32_t altLastSize) {
    if (!wave) return nullptr;
    int32_t count = 0;
    // Zeroed so that the size tests below never read an unset entry.
    int32_t sizes[10] = {};
    if (GetWaveDimSizes(wave, &count, sizes) != 0) return nullptr;
    if (dims >= 1) {
        // A negative altDims switches the second shape off. With dims 2 and altDims 3, waves of
        // two or three dimensions go on and a one-dimensional wave is refused.
        if (count != dims && !(altDims >= 0 && count == altDims)) return nullptr;
        if (lastSize > 0) {
            // The bounds on dims and altDims keep both indexes inside the ten sizes. For the
            // colour waves (2, 4, 3, 4), a 100 by 4 wave passes through sizes[1] and a 10 by 20 by
            // 4 wave through sizes[2]; a 100 by 3 wave matches neither.
            const bool first = dims <= 10 && sizes[dims - 1] == lastSize;
            const bool second = altDims > 0 && altDims <= 10 && altLastSize > 0 &&
                                sizes[altDims - 1] == altLastSize;
            if (!first && !second) return nullptr;
        }
    }
    FolderHandle folder = nullptr;
    if (GetWaveFolder(wave, &folder) != 0 || !folder) return nullptr;
    // The nothrow form turns a lack of memory into the null answer that callers already handle.
    std::unique_ptr<waveRef> ref(new (std::nothrow) waveRef);
    if (!ref) return nullptr;
    ref->wave = wave;
    ref->folder = folder;
    ref->dimCount = count;
    // The byte count is that of the destination, so dimSizes must not grow beyond the ten entries
    // of the local array.
    std::memcpy(ref->dimSizes, sizes, sizeof ref->dimSizes);
    return ref;
}

surface::surface() {
    // reloadLayoutOf picks the layout by this value, so it must be set before the object's limits
    // are computed.
    kind = KIND_SURFACE;
    surfaceScaling.present = 1;
    lineScaling.present = 1;
}

// The loaded colours and their counts are absent from the list on purpose of their defaults: null
// and 0 make the copy load its own tables. A new plain field must be added to this list, or the
// copy silently gets its default.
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
    // A constructor has no code to answer, so a failure is left in incomplete for the caller to
    // test. When the first copy fails the second is not tried, and lineColorWave stays null.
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

void surface::getColorScaleRange(char* nameBuffer, double* first, double* step,
                                 int32_t colorCount) {
    // The fill's table goes before the lines' table, chosen by which name is not empty and not by
    // the colour types. The buffer must hold 32 bytes; with both names empty it is left as it was.
    if (surfaceCTab[0])
        std::memcpy(nameBuffer, surfaceCTab, sizeof surfaceCTab);
    else if (lineCTab[0])
        std::memcpy(nameBuffer, lineCTab, sizeof lineCTab);
    *first = sceneScaling.zOrigin;
    *step = 2.0 / (colorCount * sceneScaling.zScale);
}

void surface::getColorTableScaling(ctabScaling* scaling) const {
    // The same choice as in getColorScaleRange; keep the two alike, or a scale would pair one
    // table's name with the other's scaling. With both names empty *scaling is not written, so the
    // caller must fill it first.
    if (surfaceCTab[0])
        *scaling = surfaceScaling;
    else if (lineCTab[0])
        *scaling = lineScaling;
}

void surface::getColorTableName(char* buffer) const {
    std::memcpy(buffer, surfaceCTab, sizeof surfaceCTab);
}

int32_t surface::otherWavesChanged() const {
    // Taken in a statement of its own so that both waves are asked at every call; joining them
    // with || would skip the line wave whenever the fill wave had changed.
    const int32_t fill = takeWaveChange(surfaceColorWave.get());
    return fill + takeWaveChange(lineColorWave.get());
}

namespace {

// Whatever value the surface takes, the next change check sees it as
// changed, so that its limits are taken again.
int surfaceChanged(surface& item) {
    item.savedDataStamp = 0;
    return 0;
}

using surfaceScalingRows = ctabScalingRows<surface, &surface::surfaceScaling>;
using lineScalingRows = ctabScalingRows<surface, &surface::lineScaling>;

// The values given to differs repeat the field defaults in Surface.h and must change with them. If
// fillMode began as FILL_GRID_LINES while its row still named FILL_SURFACE, a surface with
// FILL_SURFACE would get no line and be recreated as a grid.
constexpr propertyRow<surface> kSurfaceRows[] = {
    sharedRow<surface, surfaceRow::surfaceColorType>(
        differs<&surface::surfaceColorType, COLOR_TYPE_TABLE>),
    sharedRow<surface, surfaceRow::lineColorType>(
        differs<&surface::lineColorType, COLOR_TYPE_NONE>),
    sharedRow<surface, surfaceRow::lineWidthType>(differs<&surface::lineWidthType, 0>),
    sharedRow<surface, surfaceRow::fillMode>(differs<&surface::fillMode, FILL_SURFACE>),
    sharedRow<surface, surfaceRow::lineWidth>(differs<&surface::lineWidth, 1.0>),
    // A number that is no source layout (cut toward zero) is passed over:
    // every draw would refuse it.
    {"SRCMODE", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         if (std::isnan(value.numbers[0])) return 0;
         // 4.9 becomes 4 and is taken as parametric; 3.7 becomes 3, which is no layout, so it is
         // noted and the old mode stays.
         const int32_t mode = TruncateToInt32(value.numbers[0]);
         if (!isSourceMode(mode)) {
             notePassedOver("srcMode", value.numbers[0]);
             return 0;
         }
         item.srcMode = mode;
         // The limits depend on the layout, so they are taken again at once, and a failure there
         // is the setter's answer although the mode is already stored. Mode 0 leaves this to
         // getBounds, through the stamp that surfaceChanged clears.
         if (item.srcMode != 0 && item.waveRef)
             return computeWaveLimits(item.waveRef, limitsLayoutOf(item.srcMode));
         return 0;
     },
     getNumber<&surface::srcMode>, " property={ srcMode,", valueFormat::integer},
    sharedRow<surface, surfaceRow::frontColor>(),
    sharedRow<surface, surfaceRow::backColor>(),
    sharedRow<surface, surfaceRow::lineColor>(),
    {"SURFACECOLORWAVE", valueShape::wave, 0,
     [](surface& item, const propertyValue& value) -> int {
         return setColorWave(item.surfaceColorWave, value.wave, 2, 4, 3, 4);
     },
     [](const surface& item, propertyValue& value) {
         value.wave = item.surfaceColorWave ? item.surfaceColorWave->wave : nullptr;
     },
     " property={ surfaceColorWave,", valueFormat::wavePath,
     [](const surface& item) {
         // A wave that is set while the colour type is another one stays with the object but is
         // not written.
         return item.surfaceColorType == COLOR_TYPE_WAVE &&
                wavePathKnown(item.surfaceColorWave.get());
     }},
    {"LINECOLORWAVE", valueShape::wave, 0,
     [](surface& item, const propertyValue& value) -> int {
         return setColorWave(item.lineColorWave, value.wave, 2, 4, 3, 4);
     },
     [](const surface& item, propertyValue& value) {
         value.wave = item.lineColorWave ? item.lineColorWave->wave : nullptr;
     },
     " property={ lineColorWave,", valueFormat::wavePath,
     [](const surface& item) {
         return item.lineColorType == COLOR_TYPE_WAVE && wavePathKnown(item.lineColorWave.get());
     }},
    sharedRow<surface, surfaceRow::surfaceCTab>(),
    sharedRow<surface, surfaceRow::lineCTab>(),
    {"PLANE", valueShape::listNumbers, 1, setNumberAtLeast<&surface::plane, 0>,
     getNumber<&surface::plane>, " property={ plane,", valueFormat::integer,
     [](const surface& item) { return item.plane > 0; }},
    surfaceScalingRows::inverse<&surface::surfaceColors>("INVERSESURFACECTAB",
                                                         " property={ inverseSurfaceCTAB,"),
    lineScalingRows::inverse<&surface::lineColors>("INVERSELINECTAB",
                                                   " property={ inverseLineCTAB,"),
    {"XSTEP", valueShape::listNumbers, 1, setNumberAtLeast<&surface::xStep, 1>,
     getNumber<&surface::xStep>, " property={ xStep,", valueFormat::integer,
     differs<&surface::xStep, 1>},
    {"YSTEP", valueShape::listNumbers, 1, setNumberAtLeast<&surface::yStep, 1>,
     getNumber<&surface::yStep>, " property={ yStep,", valueFormat::integer,
     differs<&surface::yStep, 1>},
    surfaceScalingRows::flags("SURFACECTABSCALING", " property={ SurfaceCTABScaling,"),
    surfaceScalingRows::minimum("SURFACEMINRGBA", " property={ surfaceMinRGBA,"),
    surfaceScalingRows::maximum("SURFACEMAXRGBA", " property={ surfaceMaxRGBA,"),
    surfaceScalingRows::alpha("SURFACECTABALPHA", " property={ surfaceCTABAlpha,"),
    lineScalingRows::flags("LINECTABSCALING", " property={ lineCTABScaling,"),
    lineScalingRows::minimum("LINEMINRGBA", " property={ lineMinRGBA,"),
    lineScalingRows::maximum("LINEMAXRGBA", " property={ lineMaxRGBA,"),
    lineScalingRows::alpha("LINECTABALPHA", " property={ lineCTABAlpha,"),
    sharedRow<surface, surfaceRow::clipped>(),
    // The texture lines are those of the base's rows, which follow the
    // surface's own lines.
    {"TEXTURETYPE", valueShape::listNumbers, 1,
     [](surface& item, const propertyValue& value) -> int {
         const double type = value.numbers[0];
         if (std::isnan(type)) return 0;
         // The range is tested before the cut: 1.9 is stored as 1, while 2.5 and -0.5 are refused
         // and leave the old type.
         if (!(type >= 0 && type <= 2)) return ERR_BAD_PARAMETER;
         item.textureType = TruncateToInt32(type);
         return 0;
     },
     nullptr},
    // Its reader tells that the wave is in use; the base writes its line.
    {"TEXTURECWAVE", valueShape::wave, 0,
     [](surface& item, const propertyValue& value) -> int {
         // Stored before the answer, so a name that is no wave clears the old one and still
         // reports the error. Unlike the colour waves, no shape is tested here.
         item.textureCoordWave = value.wave;
         return value.wave ? 0 : ERR_NO_WAVE;
     },
     [](const surface& item, propertyValue& value) { value.wave = item.textureCoordWave; }},
    inheritedRow<surface, baseRow::calcNormals>(),
    inheritedRow<surface, baseRow::colorMaterialFront>(),
    inheritedRow<surface, baseRow::colorMaterialBack>(),
    inheritedRow<surface, baseRow::shininess>(),
};
constexpr propertyTable kSurfaceProperties(kSurfaceRows, surfaceChanged);

}  // namespace

const propertySet& surface::properties() const {
    return kSurfaceProperties;
}

void surface::getBounds(boxLimits& limits) {
    // Limits are computed again only after a change of the wave or a property setting; saving the
    // stamp afterwards lets later calls use the stored ones.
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
        // i / 2 pairs the entries with their axis: 0 and 1 are x, 2 and 3 y, 4 and 5 z. With
        // origin 20 and scale 0.1, an x range of 10 to 30 becomes -1 to 1. Any one of the three
        // bits scales all the axes.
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
    // Half as much again as the farthest limit: if that is -2, m is 2 and the box reaches from -3
    // to 3.
    const double b = 1.5 * m;
    // Leaves both the view box and the data limits untouched, so one wave with NaN limits does not
    // spoil those of the other objects.
    if (std::isnan(b)) return;
    // The view box reaches -b..b on every axis; the data limits take the
    // wave's own range.
    limits.reachViewBox(b);
    // Works from the wave's stored limits, since the scaling above changed only the copy in v.
    waveRef->extendLimits(limits);
}

}  // namespace trivex
