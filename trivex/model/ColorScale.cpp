#include "ColorScale.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "ColorTables.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

enum colorScaleKeyword : int32_t {
    CS_MODE,
    CS_DRAWAXIS,
    CS_WIDTH,
    CS_ALPHA,
    CS_DRAWFRAME,
    CS_COLORTABLE,
    CS_FRAMELINEWIDTH,
    CS_OFFSET,
    CS_ROTATION,
    CS_DEPENDSON,
    CS_INVERSECTAB,
    CS_POSITION,
    CS_SCALE,
    CS_TICKMARKS,
    CS_TICKLENGTH,
    CS_EXTRUDE,
    CS_AXISRGB,
    CS_CTABSCALING,
    CS_MINRGBA,
    CS_MAXRGBA,
    CS_CTABALPHA,
    CS_FONTSCALE,
    CS_COLORWAVE,
    CS_DEPTH,
    CS_CALCNORMALS,
    CS_COLORMATERIALFRONT,
    CS_COLORMATERIALBACK,
    CS_SHININESS,
    CS_CLIPPED,
};

const char* const kColorScaleKeywords[] = {
    "MODE",
    "DRAWAXIS",
    "WIDTH",
    "ALPHA",
    "DRAWFRAME",
    "COLORTABLE",
    "FRAMELINEWIDTH",
    "OFFSET",
    "ROTATION",
    "DEPENDSON",
    "INVERSECTAB",
    "POSITION",
    "SCALE",
    "TICKMARKS",
    "TICKLENGTH",
    "EXTRUDE",
    "AXISRGB",
    "CTABSCALING",
    "MINRGBA",
    "MAXRGBA",
    "CTABALPHA",
    "FONTSCALE",
    "COLORWAVE",
    "DEPTH",
    "CALCNORMALS",
    "COLORMATERIALFRONT",
    "COLORMATERIALBACK",
    "SHININESS",
    "CLIPPED",
    "",
};

bool anyNaN(const double* values, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (std::isnan(values[i])) return true;
    return false;
}

bool isFlag(double value) {
    return value == 0 || value == 1;
}

// The bar's value range as positions of the colour step: how long the
// blocks below and above the table are, and which fraction of the bar the
// table fills.
struct barLayout {
    float belowLength = 0;
    float aboveLength = 0;
    double fraction = 1;
};

// first..last is the bar's value range, u..v the user limits in force.
// A range without extent, in the bar or in the part of it that the table
// fills, places no blocks: the table then fills the whole bar, so that no
// length or step is infinite or NaN.
barLayout layoutBar(uint32_t flags, int32_t n, double first, double last, double u, double v,
                    float keepBelow, float keepAbove) {
    barLayout out;
    out.belowLength = keepBelow;
    out.aboveLength = keepAbove;
    const bool low = flags & CTAB_USER_MIN, high = flags & CTAB_USER_MAX;
    if (!low && !high) return out;
    const double extent = std::fabs(last - first);
    // The value span of the table: between the limits in force, or from
    // one limit to the far end of the bar.
    const double tableLow = low ? u : first;
    const double tableHigh = high ? v : last;
    const double span = tableHigh - tableLow;
    if (!(extent > 0) || !(span > 0) || !std::isfinite(extent) || !std::isfinite(span)) {
        out.belowLength = 0;
        out.aboveLength = 0;
        return out;
    }
    out.belowLength = low ? static_cast<float>(n * (u - first) / span) : 0;
    out.aboveLength = high ? static_cast<float>(n * (last - v) / span) : 0;
    out.fraction = span / extent;
    return out;
}

}  // namespace

colorScale::colorScale() {
    kind = KIND_COLOR_SCALE;
    colorWaveStamp = static_cast<int32_t>(TickCount());
    scaling.present = 1;
    colors.reset(loadColorTable(colorTable, &colorCount, inverse));
    axis = std::make_unique<axisEntry>();
    axis->axisType = kAxisFamilyCustom | kAxisCustom;
    // An identity scaling: the axis lies where the bar lies.
    axis->scaling.xShift = axis->scaling.yShift = axis->scaling.zShift = 0;
    axis->ticks = 3;
    axis->labelRotationAxis[0] = 1;
    axis->labelRotationAngle = -90;
    updateGeometry();
}

colorScale::colorScale(const colorScale& source) : itemObject(source), outlineTextUser(source) {
    colorCount = source.colorCount;
    if (source.colors) {
        const size_t floats = 3 * static_cast<size_t>(source.colorCount) + 6;
        colors.reset(new (std::nothrow) float[floats]);
        if (colors)
            std::memcpy(colors.get(), source.colors.get(), floats * sizeof(float));
        else
            incomplete = true;
    }
    std::memcpy(colorStep, source.colorStep, sizeof colorStep);
    dependentObject = source.dependentObject;
    axis.reset(new (std::nothrow) axisEntry);
    if (!axis || (source.axis && axis->copyFrom(*source.axis) != 0)) incomplete = true;
    scene = source.scene;
    std::memcpy(colorTable, source.colorTable, sizeof colorTable);
    std::memcpy(dependsOn, source.dependsOn, sizeof dependsOn);
    drawFrame = source.drawFrame;
    mode = source.mode;
    inverse = source.inverse;
    drawAxis = source.drawAxis;
    fontListBase = source.fontListBase;
    extrude = source.extrude;
    std::memcpy(glyphMetrics, source.glyphMetrics, sizeof glyphMetrics);
    alpha = source.alpha;
    width = source.width;
    depth = source.depth;
    colorWaveStamp = source.colorWaveStamp;
    tickCount = source.tickCount;
    firstValue = source.firstValue;
    lastValue = source.lastValue;
    increment = source.increment;
    std::memcpy(axisColor, source.axisColor, sizeof axisColor);
    axisAlpha = source.axisAlpha;
    fontScale = source.fontScale;
    frameLineWidth = source.frameLineWidth;
    tickLength = source.tickLength;
    std::memcpy(offset, source.offset, sizeof offset);
    std::memcpy(rotation, source.rotation, sizeof rotation);
    std::memcpy(scale, source.scale, sizeof scale);
    std::memcpy(position, source.position, sizeof position);
    scaling = source.scaling;
    belowLength = source.belowLength;
    aboveLength = source.aboveLength;
    colorWave = source.colorWave;
    firstColor = source.firstColor;
    lastColor = source.lastColor;
}

colorScale::~colorScale() = default;

int colorScale::setColorTable(const char* tableName) {
    colors.reset();
    colorCount = 0;
    if (!tableName || !tableName[0]) return ERR_UNKNOWN_COLOR_TABLE;
    if (tableName != colorTable) {
        std::strncpy(colorTable, tableName, sizeof colorTable - 1);
        colorTable[sizeof colorTable - 1] = 0;
    }
    colors.reset(loadColorTable(colorTable, &colorCount, inverse));
    return colors ? 0 : ERR_UNKNOWN_COLOR_TABLE;
}

int colorScale::setColorWave(WaveHandle wave) {
    // A wave that cannot serve leaves the one the colour scale had.
    if (!wave) return ERR_NO_WAVE;
    int32_t dims = 0;
    int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
    if (int err = GetWaveDimSizes(wave, &dims, sizes)) return err;
    if (dims != 2 || (sizes[1] != 3 && sizes[1] != 4)) return ERR_BAD_WAVE_SPEC;
    colorCount = sizes[0];
    updateGeometry();
    colorWave = wave;
    colorWaveStamp = GetWaveChangeStamp(wave);
    return 0;
}

void colorScale::updateGeometry() {
    lastValue = firstValue + tickCount * increment;
    const int32_t n = colorCount;
    if (n < 1) {
        colorStep[0] = colorStep[1] = colorStep[2] = 0;
    } else {
        const barLayout bar = layoutBar(scaling.scalingFlags, n, firstValue, lastValue,
                                        scaling.userMin, scaling.userMax, belowLength, aboveLength);
        belowLength = bar.belowLength;
        aboveLength = bar.aboveLength;
        for (int i = 0; i < 3; ++i)
            colorStep[i] = static_cast<float>(bar.fraction * (position[3 + i] - position[i]) / n);
    }
    if (!axis) return;
    for (int i = 0; i < 3; ++i) {
        axis->axisRange[0][i] = position[i];
        axis->axisRange[1][i] = position[3 + i];
    }
    axis->axisRange[0][0] += width;
    axis->axisRange[1][0] += width;
    axis->axisMinValue = axis->firstTickValue = firstValue;
    axis->axisMaxValue = axis->lastTickValue = lastValue;
    axis->fontScaleFactor = fontScale;
    axis->tickDirection[0] = tickLength;
    for (int i = 0; i < 3; ++i) axis->labelColor[i] = axis->axisColor[i] = axisColor[i];
    axis->labelColor[3] = axis->axisColor[3] = 1;
    axisAlpha = 1;
    axis->numTicks = tickCount;
}

void colorScale::updateFromSource(const boxLimits& limits) {
    switch (mode) {
        case 1:
            if (colorTable[0]) {
                setColorTable(colorTable);
                scaling.scalingFlags = 0;
            }
            break;
        case 2: {
            itemObject* source = scene ? scene->findByName(dependsOn) : nullptr;
            dependentObject = source;
            if (!source) {
                ZULHistoryNotice("BUG: bad colorScale dependence specification.\r");
                break;
            }
            char tableName[NAME_BUFFER_SIZE] = "";
            double first = NAN, step = NAN;
            source->getColorScaleRange(tableName, &first, &step, tickCount);
            ctabScaling copied;
            source->getColorTableScaling(&copied);
            if (!copied.present) {
                scaling = ctabScaling{};
                scaling.present = 1;
                colorCount = 1;
                break;
            }
            scaling = copied;
            if (tableName[0] && std::strcmp(tableName, colorTable) != 0) setColorTable(tableName);
            if (!std::isnan(first)) firstValue = first;
            if (!std::isnan(step)) increment = step;
            firstColor = lastColor = -1;
            lastValue = firstValue + tickCount * increment;
            // Limits without extent cannot place the bar's ends on the table.
            const double span = scaling.userMax - scaling.userMin;
            if (span != 0 && std::isfinite(span)) {
                if (firstValue > scaling.userMin)
                    firstColor =
                        TruncateToInt32((firstValue - scaling.userMin) * scaling.colorCount / span);
                if (lastValue < scaling.userMax)
                    lastColor =
                        TruncateToInt32((lastValue - scaling.userMin) * scaling.colorCount / span);
            }
            break;
        }
        case 3:
            firstValue = limits.data[4];
            lastValue = limits.data[5];
            increment = tickCount ? (limits.data[5] - limits.data[4]) / tickCount : 0;
            break;
        case 4:
            if (colorWave) setColorWave(colorWave);
            scaling.scalingFlags = 0;
            break;
        default: break;
    }
    updateGeometry();
}

int colorScale::usesWave(WaveHandle wave) const {
    return wave && wave == colorWave ? 1 : 0;
}

int32_t colorScale::otherWavesChanged() const {
    if (!colorWave) return 0;
    const int32_t stamp = GetWaveChangeStamp(colorWave);
    if (stamp == colorWaveStamp) return 0;
    // The stamp is the colour scale's memory of the wave, not a setting:
    // the check that finds a change records it.
    colorWaveStamp = stamp;
    return 1;
}

void colorScale::getFontName(char* buffer, int32_t element) {
    (void)element;
    std::strcpy(buffer, "Arial");
}

void colorScale::setFontMetrics(const int32_t metrics[6], int32_t element) {
    (void)element;
    unpackFontMetrics(metrics, glyphMetrics);
    if (axis) std::memcpy(axis->glyphMetrics, glyphMetrics, sizeof glyphMetrics);
}

void colorScale::setFontListBase(int32_t element, int32_t type, uint32_t base) {
    (void)element;
    (void)type;
    fontListBase = static_cast<int32_t>(base);
}

int colorScale::parseProperty() {
    int32_t keyword = -1;
    if (int err = beginProperty(kColorScaleKeywords, &keyword)) return err;
    skipEqualSign();
    if (PeekCmdChar() == ',') TakeCmdChar();
    // Every value is read and checked first; the settings change only when
    // all of them are good.
    double v[6] = {};
    auto single = [&](double current) -> int {
        v[0] = current;
        return parseDouble(&v[0]);
    };
    switch (keyword) {
        case CS_MODE: {
            int32_t m = mode;
            if (int err = parseInt(&m)) return err;
            if (m < 1 || m > 4) return ERR_OUT_OF_RANGE;
            mode = m;
            break;
        }
        case CS_DRAWAXIS:
        case CS_DRAWFRAME: {
            int32_t& field = keyword == CS_DRAWAXIS ? drawAxis : drawFrame;
            if (int err = single(field)) return err;
            if (!isFlag(v[0])) return ERR_OUT_OF_RANGE;
            field = static_cast<int32_t>(v[0]);
            break;
        }
        case CS_WIDTH:
            if (int err = single(width)) return err;
            if (!(v[0] >= 0)) return ERR_OUT_OF_RANGE;
            width = static_cast<float>(v[0]);
            break;
        case CS_ALPHA:
            if (int err = single(alpha)) return err;
            if (!(v[0] >= 0 && v[0] <= 1)) return ERR_OUT_OF_RANGE;
            alpha = static_cast<float>(v[0]);
            break;
        case CS_COLORTABLE: {
            char tableName[NAME_BUFFER_SIZE] = "";
            if (int err = parseColorTableName(tableName)) return err;
            if (int err = setColorTable(tableName)) return err;
            break;
        }
        case CS_FRAMELINEWIDTH:
        case CS_EXTRUDE:
        case CS_FONTSCALE:
        case CS_DEPTH: {
            float& field = keyword == CS_FRAMELINEWIDTH ? frameLineWidth
                           : keyword == CS_EXTRUDE      ? extrude
                           : keyword == CS_FONTSCALE    ? fontScale
                                                        : depth;
            if (int err = single(field)) return err;
            if (v[0] >= 0) field = static_cast<float>(v[0]);
            break;
        }
        case CS_OFFSET:
        case CS_ROTATION:
        case CS_SCALE: {
            float* field = keyword == CS_OFFSET     ? offset
                           : keyword == CS_ROTATION ? rotation
                                                    : scale;
            for (int i = 0; i < 3; ++i) v[i] = field[i];
            if (int err = parseDoubles(v, 3)) return err;
            if (anyNaN(v, 3)) return ERR_OUT_OF_RANGE;
            for (int i = 0; i < 3; ++i) field[i] = static_cast<float>(v[i]);
            break;
        }
        case CS_DEPENDSON: {
            char objectName[NAME_BUFFER_SIZE] = "";
            if (int err = ParseCmdName(objectName)) return err;
            std::strcpy(dependsOn, objectName);
            mode = 2;
            break;
        }
        case CS_INVERSECTAB:
            if (int err = single(inverse)) return err;
            if (!isFlag(v[0])) return ERR_OUT_OF_RANGE;
            inverse = scaling.inverse = static_cast<int32_t>(v[0]);
            break;
        case CS_POSITION:
            for (int i = 0; i < 6; ++i) v[i] = position[i];
            if (int err = parseDoubles(v, 6)) return err;
            for (int i = 0; i < 6; ++i) position[i] = static_cast<float>(v[i]);
            break;
        case CS_TICKMARKS:
            v[0] = firstValue, v[1] = increment, v[2] = tickCount;
            if (int err = parseDoubles(v, 3)) return err;
            if (anyNaN(v, 3)) return ERR_OUT_OF_RANGE;
            firstValue = v[0];
            increment = v[1];
            tickCount = TruncateToInt32(v[2]);
            break;
        case CS_TICKLENGTH:
            if (int err = single(tickLength)) return err;
            tickLength = static_cast<float>(v[0]);
            break;
        case CS_AXISRGB:
            for (int i = 0; i < 3; ++i) v[i] = axisColor[i];
            if (int err = parseDoubles(v, 3)) return err;
            for (int i = 0; i < 3; ++i)
                if (!(v[i] >= 0 && v[i] <= 1)) return ERR_OUT_OF_RANGE;
            for (int i = 0; i < 3; ++i) axisColor[i] = static_cast<float>(v[i]);
            break;
        case CS_CTABSCALING: {
            int32_t flags = static_cast<int32_t>(scaling.scalingFlags);
            if (int err = parseInt(&flags)) return err;
            scaling.scalingFlags = static_cast<uint32_t>(flags);
            break;
        }
        case CS_MINRGBA:
        case CS_MAXRGBA: {
            const bool low = keyword == CS_MINRGBA;
            double& limit = low ? scaling.userMin : scaling.userMax;
            float* color = low ? scaling.belowColor : scaling.aboveColor;
            v[0] = limit;
            for (int i = 0; i < 4; ++i) v[1 + i] = color[i];
            if (int err = parseDoubles(v, 5)) return err;
            limit = v[0];
            for (int i = 0; i < 4; ++i) color[i] = static_cast<float>(v[1 + i]);
            scaling.scalingFlags |= low ? CTAB_USER_MIN : CTAB_USER_MAX;
            break;
        }
        case CS_CTABALPHA:
            if (int err = single(scaling.ctabAlpha)) return err;
            scaling.ctabAlpha = static_cast<float>(v[0]);
            break;
        case CS_COLORWAVE: {
            if (int err = setColorWave(ParseCmdWave())) return err;
            mode = 4;
            break;
        }
        case CS_CALCNORMALS:
        case CS_CLIPPED: {
            int32_t& field = keyword == CS_CALCNORMALS ? calcNormals : clipped;
            if (int err = single(field)) return err;
            field = v[0] > 0 ? 1 : 0;
            break;
        }
        case CS_COLORMATERIALFRONT:
        case CS_COLORMATERIALBACK:
        case CS_SHININESS: {
            int32_t& field = keyword == CS_COLORMATERIALFRONT  ? colorMaterialFront
                             : keyword == CS_COLORMATERIALBACK ? colorMaterialBack
                                                               : shininess;
            if (int err = single(field)) return err;
            if (v[0] >= 0) field = TruncateToInt32(v[0]);
            break;
        }
        default: return ERR_UNKNOWN_PROPERTY;
    }
    endProperty();
    updateGeometry();
    return 0;
}

int colorScale::writeRecreation(recreationText& text) {
    // Every value is written so that it reads back exactly.
    auto f = [](float v) { return exactFloat(v); };
    auto d = [](double v) { return exactDouble(v); };
    text.appendLineFormatted("\tAppendToTrivex colorScale=%s", name);
    char p[96];
    std::snprintf(p, sizeof p, "\tModifyTrivex ModifyObject=%s property={", name);
    text.appendLineFormatted("%s Mode,%d}", p, mode);
    if (drawAxis != 1) text.appendLineFormatted("%s drawAxis,%d}", p, drawAxis);
    // Written for every colour scale, as stored macros have it.
    text.appendLineFormatted("%s width,%s}", p, f(width).text);
    if (alpha != 1) text.appendLineFormatted("%s alpha,%s}", p, f(alpha).text);
    if (drawFrame != 1) text.appendLineFormatted("%s drawFrame,%d}", p, drawFrame);
    if (mode != 2 && colorTable[0]) text.appendLineFormatted("%s colorTable,%s}", p, colorTable);
    if (frameLineWidth != 1)
        text.appendLineFormatted("%s frameLineWidth,%s}", p, f(frameLineWidth).text);
    if (offset[0] != 0 || offset[1] != 0 || offset[2] != 0)
        text.appendLineFormatted("%s offset,%s,%s,%s}", p, f(offset[0]).text, f(offset[1]).text,
                                 f(offset[2]).text);
    if (rotation[0] != 0 || rotation[1] != 0 || rotation[2] != 0)
        text.appendLineFormatted("%s rotation,%s,%s,%s}", p, f(rotation[0]).text,
                                 f(rotation[1]).text, f(rotation[2]).text);
    if (mode == 2 && dependsOn[0]) text.appendLineFormatted("%s dependsOn,%s}", p, dependsOn);

    if (scaling.inverse)
        if (int err = text.appendLineFormatted("%s inverseCTAB,1}", p)) return err;
    if (scaling.scalingFlags != 0) {
        if (int err = text.appendLineFormatted("%s CTABScaling,%d}", p,
                                               static_cast<int32_t>(scaling.scalingFlags)))
            return err;
        auto limitLine = [&](const char* keyword, double limit, const float color[4]) {
            return text.appendLineFormatted("%s %s,%s,%s,%s,%s,%s}", p, keyword,
                                            exactDouble(limit).text, exactFloat(color[0]).text,
                                            exactFloat(color[1]).text, exactFloat(color[2]).text,
                                            exactFloat(color[3]).text);
        };
        if (scaling.scalingFlags & CTAB_USER_MIN)
            if (int err = limitLine("MinRGBA", scaling.userMin, scaling.belowColor)) return err;
        if (scaling.scalingFlags & CTAB_USER_MAX)
            if (int err = limitLine("MaxRGBA", scaling.userMax, scaling.aboveColor)) return err;
    }
    if (scaling.ctabAlpha != 1)
        if (int err =
                text.appendLineFormatted("%s CTABAlpha,%s}", p, exactFloat(scaling.ctabAlpha).text))
            return err;
    if (int err = text.appendLineFormatted(
            "%s position,%s,%s,%s,%s,%s,%s}", p, f(position[0]).text, f(position[1]).text,
            f(position[2]).text, f(position[3]).text, f(position[4]).text, f(position[5]).text))
        return err;
    if (scale[0] != 1 || scale[1] != 1 || scale[2] != 1)
        if (int err = text.appendLineFormatted("%s scale,%s,%s,%s}", p, f(scale[0]).text,
                                               f(scale[1]).text, f(scale[2]).text))
            return err;
    if (int err = text.appendLineFormatted("%s tickMarks,%s,%s,%d}", p, d(firstValue).text,
                                           d(increment).text, tickCount))
        return err;
    if (int err = text.appendLineFormatted("%s tickLength,%s}", p, f(tickLength).text)) return err;
    if (int err = text.appendLineFormatted("%s extrude,%s}", p, f(extrude).text)) return err;
    if (int err = text.appendLineFormatted("%s axisRGB,%s,%s,%s}", p, f(axisColor[0]).text,
                                           f(axisColor[1]).text, f(axisColor[2]).text))
        return err;
    if (fontScale != 2)
        if (int err = text.appendLineFormatted("%s fontScale,%s}", p, f(fontScale).text))
            return err;
    if (colorWave) {
        char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
        if (getWavePath(colorWave, path) == 0)
            if (int err = text.appendLineFormatted("%s colorWave,%s}", p, path)) return err;
    }
    if (depth > 0)
        if (int err = text.appendLineFormatted("%s depth,%s}", p, exactFloat(depth).text))
            return err;
    if (clipped == 1)
        if (int err = text.appendLineFormatted("%s CLIPPED,1}", p)) return err;
    return 0;
}

}  // namespace trivex
