#include "Path.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "ColorTables.h"
#include "CtabScaling.h"
#include "ObjectKinds.h"
#include "PathStrips.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "Surface.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

enum {
    PATH_PATHCOLORTYPE,
    PATH_LINEWIDTHTYPE,
    PATH_LINEWIDTH,
    PATH_PATHCOLOR,
    PATH_PATHCOLORWAVE,
    PATH_PATHCTAB,
    PATH_CALCNORMALS,
    PATH_INVERSECTAB,
    PATH_CTABSCALING,
    PATH_MINRGBA,
    PATH_MAXRGBA,
    PATH_CTABALPHA,
    PATH_COLORMATERIALFRONT,
    PATH_COLORMATERIALBACK,
    PATH_SHININESS,
    PATH_QUATERNARY,
    PATH_CLIPPED,
};
const char* const kPathKeywords[] = {"PATHCOLORTYPE",
                                     "LINEWIDTHTYPE",
                                     "LINEWIDTH",
                                     "PATHCOLOR",
                                     "PATHCOLORWAVE",
                                     "PATHCTAB",
                                     "CALCNORMALS",
                                     "INVERSECTAB",
                                     "CTABSCALING",
                                     "MINRGBA",
                                     "MAXRGBA",
                                     "CTABALPHA",
                                     "COLORMATERIALFRONT",
                                     "COLORMATERIALBACK",
                                     "SHININESS",
                                     "QUATERNARY",
                                     "CLIPPED",
                                     ""};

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
    if (copyWaveRef(source.pathColorWave.get(), pathColorWave)) incomplete = true;
    if (source.colorTable) {
        colorTable.reset(copyColors(source.colorTable.get(), source.pathColorCount));
        if (!colorTable) incomplete = true;
    }
}

path::~path() = default;

ribbon::ribbon() {
    kind = KIND_RIBBON;
    pathColor[0] = pathColor[1] = pathColor[2] = 0.5;
}

// ---- questions -----------------------------------------------------------

int path::usesWave(WaveHandle wave) const {
    if (!wave) return 0;
    if (waveRef && waveRef->wave == wave) return 1;
    return pathColorWave && pathColorWave->wave == wave ? 1 : 0;
}

void path::getColorTableName(char* buffer) const {
    std::strcpy(buffer, pathCTab);
}

int32_t path::otherWavesChanged() const {
    return takeWaveChange(pathColorWave.get());
}

// ---- keywords ------------------------------------------------------------

int path::parseProperty() {
    int32_t index = -1;
    if (int err = beginProperty(kPathKeywords, &index)) return err;
    int err = 0;
    switch (index) {
        case PATH_PATHCOLORTYPE:
        case PATH_LINEWIDTHTYPE: {
            int32_t value = -1;
            if ((err = parseInt(&value))) break;
            if (value >= 0) (index == PATH_PATHCOLORTYPE ? pathColorType : lineWidthType) = value;
            break;
        }
        case PATH_LINEWIDTH: {
            double value = -1;
            if ((err = parseDouble(&value))) break;
            if (value >= 0) lineWidth = value;
            break;
        }
        case PATH_PATHCOLOR:
            for (int i = 0; i < 4 && !err; ++i) err = parseDouble(&pathColor[i]);
            break;
        case PATH_PATHCOLORWAVE: {
            skipComma();
            pathColorWave = parseWaveReference(2, 4, -1, 0);
            // A wave without rows has no colour for any vertex.
            if (pathColorWave && pathColorWave->dimSizes[0] < 1) pathColorWave.reset();
            if (!pathColorWave) return ERR_BAD_WAVE_SPEC;
            pathColorWave->stamp = GetWaveChangeStamp(pathColorWave->wave);
            break;
        }
        case PATH_PATHCTAB:
            skipComma();
            if ((err = parseColorTableName(pathCTab))) break;
            colorTable.reset();
            break;
        case PATH_CALCNORMALS: err = parseFlag(&calcNormals, flagRule::positive); break;
        case PATH_INVERSECTAB: err = parseFlag(&pathScaling.inverse, flagRule::nonZero); break;
        case PATH_CTABSCALING: {
            int32_t flags = static_cast<int32_t>(pathScaling.scalingFlags);
            if ((err = parseInt(&flags))) break;
            pathScaling.scalingFlags = static_cast<uint32_t>(flags);
            break;
        }
        case PATH_MINRGBA:
            if ((err = parseLimitColor(&pathScaling.userMin, pathScaling.belowColor))) break;
            pathScaling.scalingFlags |= CTAB_USER_MIN;
            break;
        case PATH_MAXRGBA:
            if ((err = parseLimitColor(&pathScaling.userMax, pathScaling.aboveColor))) break;
            pathScaling.scalingFlags |= CTAB_USER_MAX;
            break;
        case PATH_CTABALPHA: err = parseFloat(&pathScaling.ctabAlpha); break;
        case PATH_COLORMATERIALFRONT: err = parseNonNegative(&colorMaterialFront); break;
        case PATH_COLORMATERIALBACK: err = parseNonNegative(&colorMaterialBack); break;
        case PATH_SHININESS: err = parseNonNegative(&shininess); break;
        case PATH_QUATERNARY: err = parseFlag(&quaternary, flagRule::nonZero); break;
        case PATH_CLIPPED: err = parseFlag(&clipped, flagRule::positive); break;
        default: return ERR_UNKNOWN_PROPERTY;
    }
    if (!err) endProperty();
    return err;
}

// ---- recreation ----------------------------------------------------------

int path::writeRecreation(recreationText& text) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex ModifyObject=%s property={", name);
    auto add = [&](const char* format, auto... values) {
        return text.appendLineFormatted(format, prefix, values...);
    };
    if (int err = add("%s pathColorType,%d}", pathColorType)) return err;
    if (int err = add("%s lineWidthType,%d}", lineWidthType)) return err;
    if (lineWidth != 1)
        if (int err = add("%s lineWidth,%s}", exactDouble(lineWidth).text)) return err;
    if (pathColorType == PATH_COLOR_FIXED)
        if (int err = add("%s pathColor,%s,%s,%s,%s}", exactDouble(pathColor[0]).text,
                          exactDouble(pathColor[1]).text, exactDouble(pathColor[2]).text,
                          exactDouble(pathColor[3]).text))
            return err;
    if (pathColorType == PATH_COLOR_WAVE && pathColorWave) {
        char wavePath[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
        if (int err = getWavePath(pathColorWave->wave, wavePath)) return err;
        if (int err = add("%s pathColorWave,%s}", wavePath)) return err;
    }
    if (pathColorType == PATH_COLOR_TABLE)
        if (int err = add("%s pathCTab,%s}", pathCTab)) return err;
    if (pathScaling.inverse)
        if (int err = add("%s inverseCTAB,1}")) return err;
    const ctabScaling& s = pathScaling;
    if (s.scalingFlags != 0) {
        if (int err = add("%s CTABScaling,%d}", static_cast<int>(s.scalingFlags))) return err;
        const struct {
            uint32_t flag;
            const char* keyword;
            double limit;
            const float* color;
        } limits[] = {{CTAB_USER_MIN, "MinRGBA", s.userMin, s.belowColor},
                      {CTAB_USER_MAX, "MaxRGBA", s.userMax, s.aboveColor}};
        for (const auto& l : limits) {
            if (!(s.scalingFlags & l.flag)) continue;
            if (int err = add("%s %s,%s,%s,%s,%s,%s}", l.keyword, exactDouble(l.limit).text,
                              exactFloat(l.color[0]).text, exactFloat(l.color[1]).text,
                              exactFloat(l.color[2]).text, exactFloat(l.color[3]).text))
                return err;
        }
    }
    if (s.ctabAlpha != 1)
        if (int err = add("%s CTABAlpha,%s}", exactFloat(s.ctabAlpha).text)) return err;
    if (quaternary)
        if (int err = add("%s quaternary,1}")) return err;
    if (clipped == 0)
        if (int err = add("%s CLIPPED,0}")) return err;
    return 0;
}

// ---- bounds --------------------------------------------------------------

void path::getBounds(boxLimits& limits) {
    if (!waveRef) return;
    if (dataChanged()) {
        computeWaveLimits(waveRef, kLayoutByShape);
        savedDataStamp = dataStamp();
    }
    gridLimits& cached = waveRef->limits;
    if (quaternary) {
        cached.xMin = cached.yMin = cached.zMin = -1;
        cached.xMax = cached.yMax = cached.zMax = 1;
    } else {
        double values[6];
        boundsValues(cached, scalingMode, sceneScaling, values);
        // A limit without a number leaves the box alone.
        double largest = 0;
        for (double v : values) {
            if (std::isnan(v)) return;
            largest = std::fmax(largest, std::fabs(v));
        }
        const double r = 1.5 * largest;
        limits.reachViewBox(r);
    }
    waveRef->extendLimits(limits);
}

}  // namespace trivex
