#include "ColorScale.h"

#include "BoxLimits.h"
#include "ColorTables.h"
#include "CtabScalingRows.h"
#include "ExactNumber.h"
#include "FieldRows.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "PropertyTable.h"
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
    placedFirst = source.placedFirst;
    placedIncrement = source.placedIncrement;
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
    // The wave the scale had is let go first: a name that is no wave, or a
    // wave that cannot serve, leaves the scale without one, as every other
    // kind's wave keyword does, so that a script can let go of a wave.
    colorWave = nullptr;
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
    // Modes 2 and 3 keep the range their last update found, so that a
    // setting changed between draws does not move the bar's values.
    if (mode != 2 && mode != 3) {
        placedFirst = firstValue;
        placedIncrement = increment;
    }
    lastValue = placedFirst + tickCount * placedIncrement;
    const int32_t n = colorCount;
    if (n < 1) {
        colorStep[0] = colorStep[1] = colorStep[2] = 0;
    } else {
        const barLayout bar = layoutBar(scaling.scalingFlags, n, placedFirst, lastValue,
                                        scaling.userMin, scaling.userMax, belowLength, aboveLength);
        belowLength = bar.belowLength;
        aboveLength = bar.aboveLength;
        for (int i = 0; i < 3; ++i)
            colorStep[i] = static_cast<float>(bar.fraction * (position[3 + i] - position[i]) / n);
    }
    if (!axis) return;
    for (int i = 0; i < 3; ++i) {
        axis->placedRange[0][i] = position[i];
        axis->placedRange[1][i] = position[3 + i];
    }
    axis->placedRange[0][0] += width;
    axis->placedRange[1][0] += width;
    axis->axisMinValue = axis->firstTickValue = placedFirst;
    axis->axisMaxValue = axis->lastTickValue = lastValue;
    axis->fontScaleFactor = fontScale;
    axis->tickDirection[0] = tickLength;
    for (int i = 0; i < 3; ++i) axis->labelColor[i] = axis->axisColor[i] = axisColor[i];
    axis->labelColor[3] = axis->axisColor[3] = 1;
    axisAlpha = 1;
    axis->numTicks = tickCount;
}

void colorScale::updateFromSource(const boxLimits& limits) {
    // What the user set, unless the mode's source gives the range: the
    // fields the user set stay as they are, for the macro to write.
    placedFirst = firstValue;
    placedIncrement = increment;
    auto fromTable = [this] {
        if (colorTable[0]) {
            setColorTable(colorTable);
            scaling.scalingFlags = 0;
        }
    };
    switch (mode) {
        case 1: fromTable(); break;
        case 2: {
            itemObject* source = scene ? scene->findByName(dependsOn) : nullptr;
            dependentObject = source;
            if (!source) {
                // Drawn with its own table, said once for the name: the
                // object may come, or the user may choose another.
                if (!missingSaid || !namesEqual(missingName, dependsOn)) {
                    missingSaid = 1;
                    copyName(missingName, dependsOn, sizeof missingName - 1);
                    char line[160];
                    std::snprintf(line, sizeof line,
                                  "colorScale %s: no object named \"%s\" to take its colors "
                                  "from; drawn with its color table.\r",
                                  name, dependsOn);
                    ZULHistoryNotice(line);
                }
                fromTable();
                break;
            }
            missingSaid = 0;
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
            if (!std::isnan(first)) placedFirst = first;
            if (!std::isnan(step)) placedIncrement = step;
            firstColor = lastColor = -1;
            lastValue = placedFirst + tickCount * placedIncrement;
            // Limits without extent cannot place the bar's ends on the table.
            const double span = scaling.userMax - scaling.userMin;
            if (span != 0 && std::isfinite(span)) {
                if (placedFirst > scaling.userMin)
                    firstColor = TruncateToInt32((placedFirst - scaling.userMin) *
                                                 scaling.colorCount / span);
                if (lastValue < scaling.userMax)
                    lastColor =
                        TruncateToInt32((lastValue - scaling.userMin) * scaling.colorCount / span);
            }
            break;
        }
        case 3:
            placedFirst = limits.data[4];
            lastValue = limits.data[5];
            placedIncrement = tickCount ? (limits.data[5] - limits.data[4]) / tickCount : 0;
            break;
        case 4:
            if (colorWave) setColorWave(colorWave);
            scaling.scalingFlags = 0;
            break;
        default: break;
    }
    updateGeometry();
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

namespace {

// After every value the colour scale takes, its colour step and axis
// follow its settings.
int placeScale(colorScale& item) {
    item.updateGeometry();
    return 0;
}

// A value that must be 0 or 1.
int setFlagValue(int32_t& field, double value) {
    if (!isFlag(value)) return ERR_OUT_OF_RANGE;
    field = static_cast<int32_t>(value);
    return 0;
}

// A length or a size that is 0 or more; any other is passed over (its
// row refuses a number it cannot keep).
int setNonNegative(float& field, double value) {
    if (value >= 0) field = static_cast<float>(value);
    return 0;
}

inline constexpr char kFrameLineWidthName[] = "frameLineWidth";

using scalingRows = ctabScalingRows<colorScale, &colorScale::scaling, ERR_OUT_OF_RANGE>;

constexpr propertyRow<colorScale> kColorScaleRows[] = {
    // The colour wave's line before the mode's: setting the wave sets mode
    // 4, and the mode's line then gives back the mode the scale has.
    {"COLORWAVE", valueShape::wave, 0,
     [](colorScale& item, const propertyValue& value) -> int {
         if (int err = item.setColorWave(value.wave)) return err;
         item.mode = 4;
         return 0;
     },
     [](const colorScale& item, propertyValue& value) { value.wave = item.colorWave; },
     " property={ colorWave,", valueFormat::wavePath,
     [](const colorScale& item) {
         char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
         return item.colorWave && getWavePath(item.colorWave, path) == 0;
     }},
    // 1 colour table, 2 another object's colours, 3 the table over the
    // scene's z range, 4 a colour wave.
    refusing<colorScale>(ERR_OUT_OF_RANGE,
                         {"MODE", valueShape::listNumbers, 1,
                          [](colorScale& item, const propertyValue& value) -> int {
                              const int32_t mode = TruncateToInt32(value.numbers[0]);
                              if (mode < 1 || mode > 4) return ERR_OUT_OF_RANGE;
                              item.mode = mode;
                              return 0;
                          },
                          getNumber<&colorScale::mode>, " property={ Mode,", valueFormat::integer}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"DRAWAXIS", valueShape::listNumbers, 1,
         [](colorScale& item, const propertyValue& value) -> int {
             return setFlagValue(item.drawAxis, value.numbers[0]);
         },
         getNumber<&colorScale::drawAxis>, " property={ drawAxis,", valueFormat::integer,
         [](const colorScale& item) { return item.drawAxis != 1; }}),
    // Written for every colour scale, as stored macros have it.
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"WIDTH", valueShape::listNumbers, 1,
         [](colorScale& item, const propertyValue& value) -> int {
             if (!(value.numbers[0] >= 0)) return ERR_OUT_OF_RANGE;
             item.width = static_cast<float>(value.numbers[0]);
             return 0;
         },
         getNumber<&colorScale::width>, " property={ width,", valueFormat::exactFloat}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"ALPHA", valueShape::listNumbers, 1,
         [](colorScale& item, const propertyValue& value) -> int {
             if (!(value.numbers[0] >= 0 && value.numbers[0] <= 1)) return ERR_OUT_OF_RANGE;
             item.alpha = static_cast<float>(value.numbers[0]);
             return 0;
         },
         getNumber<&colorScale::alpha>, " property={ alpha,", valueFormat::exactFloat,
         [](const colorScale& item) { return item.alpha != 1; }}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"DRAWFRAME", valueShape::listNumbers, 1,
         [](colorScale& item, const propertyValue& value) -> int {
             return setFlagValue(item.drawFrame, value.numbers[0]);
         },
         getNumber<&colorScale::drawFrame>, " property={ drawFrame,", valueFormat::integer,
         [](const colorScale& item) { return item.drawFrame != 1; }}),
    {"COLORTABLE", valueShape::colorTableName, 0,
     [](colorScale& item, const propertyValue& value) -> int {
         if (int err = item.setColorTable(value.text.c_str())) return err;
         return 0;
     },
     getText<&colorScale::colorTable>, " property={ colorTable,", valueFormat::plainText,
     [](const colorScale& item) { return item.mode != 2 && item.colorTable[0]; }},
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"FRAMELINEWIDTH", valueShape::listNumbers, 1,
         setWidthNotNegative<&colorScale::frameLineWidth, isGLWidthOrNone, kFrameLineWidthName>,
         getNumber<&colorScale::frameLineWidth>, " property={ frameLineWidth,",
         valueFormat::exactFloat, [](const colorScale& item) { return item.frameLineWidth != 1; }}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"OFFSET", valueShape::listNumbers, 3, setNumbers<&colorScale::offset>,
         getNumbers<&colorScale::offset>, " property={ offset,", valueFormat::exactFloat,
         [](const colorScale& item) {
             return item.offset[0] != 0 || item.offset[1] != 0 || item.offset[2] != 0;
         }}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"ROTATION", valueShape::listNumbers, 3, setNumbers<&colorScale::rotation>,
         getNumbers<&colorScale::rotation>, " property={ rotation,", valueFormat::exactFloat,
         [](const colorScale& item) {
             return item.rotation[0] != 0 || item.rotation[1] != 0 || item.rotation[2] != 0;
         }}),
    // The object whose colours the scale shows, by name: any name is taken,
    // since the lines that rebuild a scene (a group's macro writes its
    // objects in the order they were made) may name an object before the
    // line that makes it. A scale whose object is missing says so at its
    // draw.
    {"DEPENDSON", valueShape::name, 0,
     [](colorScale& item, const propertyValue& value) -> int {
         copyName(item.dependsOn, value.text.c_str(), sizeof item.dependsOn - 1);
         item.mode = 2;
         return 0;
     },
     getText<&colorScale::dependsOn>, " property={ dependsOn,", valueFormat::plainText,
     [](const colorScale& item) { return item.mode == 2 && item.dependsOn[0]; }},
    refusing<colorScale>(ERR_OUT_OF_RANGE,
                         {"INVERSECTAB", valueShape::listNumbers, 1,
                          [](colorScale& item, const propertyValue& value) -> int {
                              if (!isFlag(value.numbers[0])) return ERR_OUT_OF_RANGE;
                              item.inverse = item.scaling.inverse =
                                  static_cast<int32_t>(value.numbers[0]);
                              return 0;
                          },
                          [](const colorScale& item, propertyValue& value) {
                              value = oneNumber(item.inverse);
                              value.text = "1";
                          },
                          " property={ inverseCTAB,", valueFormat::plainText,
                          [](const colorScale& item) { return item.scaling.inverse != 0; }}),
    scalingRows::flags("CTABSCALING", " property={ CTABScaling,"),
    scalingRows::minimum("MINRGBA", " property={ MinRGBA,"),
    scalingRows::maximum("MAXRGBA", " property={ MaxRGBA,"),
    scalingRows::alpha("CTABALPHA", " property={ CTABAlpha,"),
    // The bar's ends: the first three numbers one end, the last three the
    // other.
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"POSITION", valueShape::listNumbers, 6, setNumbers<&colorScale::position>,
         getNumbers<&colorScale::position>, " property={ position,", valueFormat::exactFloat}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"SCALE", valueShape::listNumbers, 3, setNumbers<&colorScale::scale>,
         getNumbers<&colorScale::scale>, " property={ scale,", valueFormat::exactFloat,
         [](const colorScale& item) {
             return item.scale[0] != 1 || item.scale[1] != 1 || item.scale[2] != 1;
         }}),
    // The first tick's value, the increment and the number of ticks.
    refusing<colorScale>(ERR_OUT_OF_RANGE,
                         {"TICKMARKS", valueShape::listNumbers, 3,
                          [](colorScale& item, const propertyValue& value) -> int {
                              // The count is a whole number.
                              int32_t count = 0;
                              if (!wholeNumberOf(value.numbers[2], &count)) return ERR_OUT_OF_RANGE;
                              item.firstValue = value.numbers[0];
                              item.increment = value.numbers[1];
                              item.tickCount = count;
                              return 0;
                          },
                          [](const colorScale& item, propertyValue& value) {
                              value.count = 3;
                              value.numbers[0] = item.firstValue;
                              value.numbers[1] = item.increment;
                              value.numbers[2] = item.tickCount;
                              value.text = std::string(exactDouble(item.firstValue).text) + ',' +
                                           exactDouble(item.increment).text + ',' +
                                           std::to_string(item.tickCount);
                          },
                          " property={ tickMarks,", valueFormat::plainText}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"TICKLENGTH", valueShape::listNumbers, 1, setNumber<&colorScale::tickLength>,
         getNumber<&colorScale::tickLength>, " property={ tickLength,", valueFormat::exactFloat}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"EXTRUDE", valueShape::listNumbers, 1,
         [](colorScale& item, const propertyValue& value) -> int {
             return setNonNegative(item.extrude, value.numbers[0]);
         },
         getNumber<&colorScale::extrude>, " property={ extrude,", valueFormat::exactFloat}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"AXISRGB", valueShape::listNumbers, 3,
         [](colorScale& item, const propertyValue& value) -> int {
             for (int i = 0; i < 3; ++i)
                 if (!(value.numbers[i] >= 0 && value.numbers[i] <= 1)) return ERR_OUT_OF_RANGE;
             for (int i = 0; i < 3; ++i) item.axisColor[i] = static_cast<float>(value.numbers[i]);
             return 0;
         },
         getNumbers<&colorScale::axisColor>, " property={ axisRGB,", valueFormat::exactFloat}),
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"FONTSCALE", valueShape::listNumbers, 1,
         [](colorScale& item, const propertyValue& value) -> int {
             return setNonNegative(item.fontScale, value.numbers[0]);
         },
         getNumber<&colorScale::fontScale>, " property={ fontScale,", valueFormat::exactFloat,
         [](const colorScale& item) { return item.fontScale != 2; }}),
    // A wave of RGB or RGBA rows; the scale then shows its colours.
    refusing<colorScale>(
        ERR_OUT_OF_RANGE,
        {"DEPTH", valueShape::listNumbers, 1,
         [](colorScale& item, const propertyValue& value) -> int {
             return setNonNegative(item.depth, value.numbers[0]);
         },
         getNumber<&colorScale::depth>, " property={ depth,", valueFormat::exactFloat,
         [](const colorScale& item) { return item.depth > 0; }}),
    inheritedRow<colorScale, baseRow::clipped>(
        getNumber<&colorScale::clipped>, " property={ CLIPPED,", valueFormat::integer,
        [](const colorScale& item) { return item.clipped == 1; }),
    inheritedRow<colorScale, baseRow::calcNormals>(),
    inheritedRow<colorScale, baseRow::colorMaterialFront>(),
    inheritedRow<colorScale, baseRow::colorMaterialBack>(),
    inheritedRow<colorScale, baseRow::shininess>(),
};
constexpr propertyTable kColorScaleProperties(kColorScaleRows, placeScale);

}  // namespace

const propertySet& colorScale::properties() const {
    return kColorScaleProperties;
}

int colorScale::writeRecreation(recreationText& text) {
    return text.appendLineFormatted("\tAppendToTrivex colorScale=%s", name);
}

}  // namespace trivex
