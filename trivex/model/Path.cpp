/*
 * Builds and copies paths and ribbons, describes their properties and works out their share of the
 * scene's bounds. One table row ties a property's setter, getter and recreation format together,
 * so commands and recreation lines use the same fields. The bounds come from limits cached in the
 * data wave's reference, which are computed again when the data has changed. A ribbon goes through
 * the same table and bounds code as a path.
 */
#include "Path.h"

#include "BoxLimits.h"
#include "ColorTables.h"
#include "CtabScaling.h"
#include "CtabScalingRows.h"
#include "FieldRows.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "PathStrips.h"
#include "PropertyTable.h"
#include "SmallRoutines.h"
#include "Surface.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstring>
#include <new>

namespace trivex {
namespace {

// Null means either no source colours or no memory, so the caller tests the source first to tell
// them apart. The size must match the loaded table: a count of 100 copies 102 triples, 306 floats.
float* copyColors(const float* colors, int32_t count) {
    if (!colors) return nullptr;
    const size_t floats = 3 * static_cast<size_t>(count + 2);
    float* copy = new (std::nothrow) float[floats];
    if (copy) std::memcpy(copy, colors, floats * sizeof(float));
    return copy;
}

}  // namespace

// ---- life ----------------------------------------------------------------

path::path() {
    kind = KIND_PATH;
    pathScaling.present = 1;
}

// Written by hand because the two unique_ptr members cannot be copied; they start null and are
// filled in the body. A field added to the class must be added here too, or copies silently get
// its default.
path::path(const path& source)
    : itemObject(source),
      pathColorType(source.pathColorType),
      lineWidthType(source.lineWidthType),
      lineWidth(source.lineWidth),
      pathColorCount(source.pathColorCount),
      quaternary(source.quaternary),
      pathScaling(source.pathScaling) {
    std::memcpy(pathColor, source.pathColor, sizeof pathColor);
    std::memcpy(pathCTab, source.pathCTab, sizeof pathCTab);
    // A constructor returns no code, so a failed copy is recorded in incomplete for the creator to
    // test.
    if (copyWaveRef(source.pathColorWave.get(), pathColorWave)) incomplete = true;
    // A source without loaded colours is normal, since they load on first use; the copy then has
    // none either and stays complete.
    if (source.colorTable) {
        colorTable.reset(copyColors(source.colorTable.get(), source.pathColorCount));
        if (!colorTable) incomplete = true;
    }
}

path::~path() = default;

ribbon::ribbon() {
    // The path constructor has already run, so this replaces KIND_PATH; the colour becomes mid
    // grey while its alpha stays 1.
    kind = KIND_RIBBON;
    pathColor[0] = pathColor[1] = pathColor[2] = 0.5;
}

// ---- questions -----------------------------------------------------------

void path::getColorTableName(char* buffer) const {
    // The buffer must have room for the 32 bytes of pathCTab.
    std::strcpy(buffer, pathCTab);
}

int32_t path::otherWavesChanged() const {
    return takeWaveChange(pathColorWave.get());
}

// ---- properties ----------------------------------------------------------

namespace {

using pathScaling = ctabScalingRows<path, &path::pathScaling>;

// In the order of the recreation lines.
constexpr propertyRow<path> kPathRows[] = {
    {"PATHCOLORTYPE", valueShape::listNumbers, 1, setCount<&path::pathColorType>,
     getNumber<&path::pathColorType>, " property={ pathColorType,", valueFormat::integer},
    {"LINEWIDTHTYPE", valueShape::listNumbers, 1, setCount<&path::lineWidthType>,
     getNumber<&path::lineWidthType>, " property={ lineWidthType,", valueFormat::integer},
    {"LINEWIDTH", valueShape::listNumbers, 1,
     setWidthNotNegative<&path::lineWidth, isGLWidthOrNone, kLineWidthName>,
     getNumber<&path::lineWidth>, " property={ lineWidth,", valueFormat::exactDouble,
     [](const path& item) { return item.lineWidth != 1; }},
    {"PATHCOLOR", valueShape::listNumbers, 4, setNumbers<&path::pathColor>,
     getNumbers<&path::pathColor>, " property={ pathColor,", valueFormat::exactDouble,
     [](const path& item) { return item.pathColorType == PATH_COLOR_FIXED; }},
    {"PATHCOLORWAVE", valueShape::wave, 0,
     [](path& item, const propertyValue& value) -> int {
         std::unique_ptr<waveRef> colors = makeWaveReference(value.wave, 2, 4, -1, 0);
         // A wave without rows has no colour for any vertex.
         if (colors && colors->dimSizes[0] < 1) colors.reset();
         // The old reference is given up before the test below, so after ERR_BAD_WAVE_SPEC the
         // path has no colour wave and its pathColorWave line is left out of the recreation.
         item.pathColorWave = std::move(colors);
         if (!item.pathColorWave) return ERR_BAD_WAVE_SPEC;
         // Records the wave's state at the moment of setting, the point from which later changes
         // can be told.
         item.pathColorWave->stamp = GetWaveChangeStamp(item.pathColorWave->wave);
         return 0;
     },
     [](const path& item, propertyValue& value) {
         value.wave = item.pathColorWave ? item.pathColorWave->wave : nullptr;
     },
     " property={ pathColorWave,", valueFormat::wavePath,
     [](const path& item) { return item.pathColorType == PATH_COLOR_WAVE && item.pathColorWave; }},
    {"PATHCTAB", valueShape::colorTableName, 0, setColorTable<&path::pathCTab, &path::colorTable>,
     getText<&path::pathCTab>, " property={ pathCTab,", valueFormat::plainText,
     [](const path& item) { return item.pathColorType == PATH_COLOR_TABLE; }},
    pathScaling::inverse<&path::colorTable>("INVERSECTAB", " property={ inverseCTAB,"),
    pathScaling::flags("CTABSCALING", " property={ CTABScaling,"),
    pathScaling::minimum("MINRGBA", " property={ MinRGBA,"),
    pathScaling::maximum("MAXRGBA", " property={ MaxRGBA,"),
    pathScaling::alpha("CTABALPHA", " property={ CTABAlpha,"),
    {"QUATERNARY", valueShape::listNumbers, 1, setQuaternary<&path::quaternary>,
     getNumber<&path::quaternary>, " property={ quaternary,", valueFormat::integer,
     [](const path& item) { return item.quaternary != 0; }},
    inheritedRow<path, baseRow::clipped>(getNumber<&path::clipped>, " property={ CLIPPED,",
                                         valueFormat::integer,
                                         [](const path& item) { return item.clipped == 0; }),
    // Settings that the object's common lines write.
    inheritedRow<path, baseRow::calcNormals>(),
    inheritedRow<path, baseRow::colorMaterialFront>(),
    inheritedRow<path, baseRow::colorMaterialBack>(),
    inheritedRow<path, baseRow::shininess>(),
};
constexpr propertyTable kPathProperties(kPathRows);

}  // namespace

// One constant table serves every object; ribbon does not override this, so it has the same
// properties as path.
const propertySet& path::properties() const {
    return kPathProperties;
}

// ---- bounds --------------------------------------------------------------

void path::getBounds(boxLimits& limits) {
    // Without a data wave there is nothing to measure, and the caller's box stays as it is.
    if (!waveRef) return;
    // The refresh must come before the cached limits are used below; saving the stamp afterwards
    // lets unchanged data skip the scan next time.
    if (dataChanged()) {
        computeWaveLimits(waveRef, kLayoutByShape);
        savedDataStamp = dataStamp();
    }
    gridLimits& cached = waveRef->limits;
    if (quaternary) {
        holdCompositionBox(*waveRef);
    } else {
        double values[6];
        boundsValues(cached, scalingMode, sceneScaling, values);
        // A limit without a number leaves the box alone.
        double largest = 0;
        for (double v : values) {
            // The explicit test is needed because fmax ignores a NaN and would carry on with the
            // other values. Returning here also skips extendLimits.
            if (std::isnan(v)) return;
            largest = std::fmax(largest, std::fabs(v));
        }
        // The reach follows the limit farthest from zero, with half as much again: limits from -2
        // to 4 give 1.5 * 4 = 6.
        const double r = 1.5 * largest;
        limits.reachViewBox(r);
    }
    waveRef->extendLimits(limits);
}

}  // namespace trivex
