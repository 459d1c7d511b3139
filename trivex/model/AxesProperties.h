// The properties of an axes object, one table for each part that a
// property command addresses with the index before its keyword: the
// object's own settings, its axes (the axis label's settings through its
// axis), the six faces of the box and the three sets of volume grid lines.
//
// Row order is the order of the recreation lines within each table. The
// line of a part's row is the text after the part's index, e.g.
// ",lineWidth,"; the line of an object's row is the whole head, e.g.
// ",property={-1,axisMode,". Rows of the axes set lineForEachTarget when
// each axis writes its own line even when all agree.
//
// Nothing here reads a command line: the command layer (AxesCommands.h)
// reads and writes through these rows.
#pragma once

#include "Axes.h"
#include "FieldRows.h"
#include "NameRules.h"
#include "PropertyTable.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace trivex {
namespace axesRows {

// The line widths that GL takes: an axis's line is drawn with its width
// only when it is more than a hair (so 0 leaves GL's width), a grid's
// always.
constexpr bool isDrawnAxisWidth(double width) {
    return width >= 0;
}
constexpr bool isDrawnGridWidth(double width) {
    return isGLWidth(width);
}
inline constexpr char kAxisLineWidthName[] = "lineWidth";
inline constexpr char kGridLineWidthName[] = "gridLineWidth";
inline constexpr char kVolumeGridLineWidthName[] = "volumeGridsLineWidth";

// The label's field through its axis: an axis without a label passes the
// value over, and gives the label's default.
template <auto field>
int setLabelNumber(axisEntry& e, const propertyValue& value) {
    return e.label ? setNumber<field>(*e.label, value) : 0;
}

template <auto field>
void getLabelNumber(const axisEntry& e, propertyValue& value) {
    getNumber<field>(e.label ? *e.label : axisLabel(), value);
}

// 0 for a face name that fits a font's record; otherwise "Bad font name."
// in the history and ERR_BAD_PARAMETER.
inline int checkFontName(const propertyValue& value) {
    if (value.text.size() < sizeof axisLabel::fontName) return 0;
    ZULHistoryNotice("Bad font name.\r");
    return ERR_BAD_PARAMETER;
}

inline bool isCustom(const axisEntry& e) {
    return (e.axisType & kAxisCustom) != 0;
}

inline bool hasLabel(const axisEntry& e) {
    return e.label != nullptr;
}

// ---- the object's own settings ----

inline constexpr propertyRow<axes> kOwnRows[]{
    {"AXISMODE", valueShape::listNumbers, 1, setGivenNumber<&axes::axisMode>,
     getNumber<&axes::axisMode>, ",property={-1,axisMode,", valueFormat::integer,
     [](const axes& item) { return item.axisMode != 0; }},
    {"EXTRUDE", valueShape::plainNumbers, 1, setNumber<&axes::extrude>, getNumber<&axes::extrude>,
     ",property={-1,extrude,", valueFormat::exactFloat,
     [](const axes& item) { return std::fabs(item.extrude) > 0.001; }},
    // Bit 1 lines parallel to x, 2 to y, 4 to z.
    {"VOLUMEGRIDS", valueShape::listNumbers, 1,
     [](axes& item, const propertyValue& value) -> int {
         if (given(value))
             item.volumeGrids = value.numbers[0] > 0 ? TruncateToInt32(value.numbers[0]) : 0;
         return 0;
     },
     getNumber<&axes::volumeGrids>, ",property={-1,volumeGrids,", valueFormat::integer,
     [](const axes& item) { return item.volumeGrids > 0; }},
};

// Clipping, which every kind has, written after the faces and volume
// grids and without an index.
inline constexpr propertyRow<itemObject> kClippingRows[]{
    {"CLIPPED", valueShape::listNumbers, 1,
     [](itemObject& item, const propertyValue& value) -> int {
         if (given(value)) item.clipped = value.numbers[0] > 0 ? 1 : 0;
         return 0;
     },
     getNumber<&itemObject::clipped>, ",property={CLIPPED,", valueFormat::integer,
     [](const itemObject& item) { return item.clipped == 1; }},
};

// ---- the axes: an index of one, -1 or none for all ----

inline constexpr propertyRow<axisEntry> kEntryRows[]{
    // The axis's start and end.
    {"AXISRANGE", valueShape::plainNumbers, 6,
     [](axisEntry& e, const propertyValue& value) -> int {
         for (int c = 0; c < 3; ++c) {
             e.axisRange[0][c] = value.numbers[c];
             e.axisRange[1][c] = value.numbers[3 + c];
         }
         return 0;
     },
     [](const axisEntry& e, propertyValue& value) {
         for (int c = 0; c < 6; ++c) value.numbers[c] = e.axisRange[c / 3][c % 3];
         value.count = 6;
     },
     ",axisRange,", valueFormat::exactDouble, nullptr, nullptr, true},
    // A negative width is one GL refuses (0 leaves GL's width as it is).
    {"LINEWIDTH", valueShape::listNumbers, 1,
     setTakenNumber<&axisEntry::lineWidth, isDrawnAxisWidth, kAxisLineWidthName>,
     getNumber<&axisEntry::lineWidth>, ",lineWidth,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.lineWidth != 1; }},
    // The role bits (isRoleBitsRow).
    // An axis ranging in data coordinates is made so by its axes' kind,
    // whose line writes no role bits: a command gives that bit to no other
    // axis (its line would not be written, and the axis would come back
    // without it).
    {"AXISTYPE", valueShape::listNumbers, 1,
     [](axisEntry& e, const propertyValue& value) -> int {
         if (!given(value)) return 0;
         if ((TruncateToInt32(value.numbers[0]) & kAxisCustom) && !isCustom(e))
             return ERR_BAD_PARAMETER;
         return setNumber<&axisEntry::axisType>(e, value);
     },
     getNumber<&axisEntry::axisType>, ",axisType,", valueFormat::integer,
     [](const axisEntry& e) { return !isCustom(e); }},
    // Written whatever its value: an axis begins with mode 1, so a mode of
    // 2 left out would come back as 1.
    {"AXISSCALINGMODE", valueShape::listNumbers, 1, setGivenNumber<&axisEntry::axisScalingMode>,
     getNumber<&axisEntry::axisScalingMode>, ",axisScalingMode,", valueFormat::integer},
    {"AXISCOLOR", valueShape::color, 4, setNumbers<&axisEntry::axisColor>,
     getNumbers<&axisEntry::axisColor>, ",axisColor,", valueFormat::exactDouble},
    {"AXISSCALE", valueShape::listNumbers, 1,
     [](axisEntry& e, const propertyValue& value) -> int {
         // A negative scale would turn the axis inside out: it keeps its
         // previous scale.
         if (given(value) && value.numbers[0] >= 0) e.axisScale = value.numbers[0];
         return 0;
     },
     getNumber<&axisEntry::axisScale>, ",axisScale,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.axisScale != 1; }},
    {"TICKS", valueShape::listNumbers, 1, setGivenNumber<&axisEntry::ticks>,
     getNumber<&axisEntry::ticks>, ",ticks,", valueFormat::integer,
     [](const axisEntry& e) { return e.ticks != 0; }},
    {"LABELROTATIONAXIS", valueShape::plainNumbers, 3, setNumbers<&axisEntry::labelRotationAxis>,
     getNumbers<&axisEntry::labelRotationAxis>, ",labelRotationAxis,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.labelRotationAngle != 0; }},
    {"LABELROTATIONANGLE", valueShape::listNumbers, 1,
     setGivenNumber<&axisEntry::labelRotationAngle>, getNumber<&axisEntry::labelRotationAngle>,
     ",labelRotationAngle,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.labelRotationAngle != 0; }},
    {"LABELOFFSET", valueShape::plainNumbers, 3, setNumbers<&axisEntry::labelOffset>,
     getNumbers<&axisEntry::labelOffset>, ",labelOffset,", valueFormat::exactDouble,
     [](const axisEntry& e) {
         return e.labelOffset[0] != 0 || e.labelOffset[1] != 0 || e.labelOffset[2] != 0;
     }},
    {"TICKSCALING", valueShape::listNumbers, 1, setGivenNumber<&axisEntry::tickScaling>,
     getNumber<&axisEntry::tickScaling>, ",tickScaling,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.tickScaling != 1; }},
    {"CANONICALTICK", valueShape::listNumbers, 1, setGivenNumber<&axisEntry::canonicalTick>,
     getNumber<&axisEntry::canonicalTick>, ",canonicalTick,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.canonicalTick != 0; }},
    {"CANONICALINCREMENT", valueShape::listNumbers, 1,
     setGivenNumber<&axisEntry::canonicalIncrement>, getNumber<&axisEntry::canonicalIncrement>,
     ",canonicalIncrement,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.canonicalIncrement != 0.1; }},
    {"CANONICALPOWER", valueShape::listNumbers, 1, setGivenNumber<&axisEntry::canonicalPower>,
     getNumber<&axisEntry::canonicalPower>, ",canonicalPower,", valueFormat::integer,
     [](const axisEntry& e) { return e.canonicalPower != 0; }},
    {"CANONICALDIGITS", valueShape::listNumbers, 1, setGivenNumber<&axisEntry::canonicalDigits>,
     getNumber<&axisEntry::canonicalDigits>, ",canonicalDigits,", valueFormat::integer,
     [](const axisEntry& e) { return e.canonicalDigits != 1; }},
    {"LABELCOLOR", valueShape::color, 4, setNumbers<&axisEntry::labelColor>,
     getNumbers<&axisEntry::labelColor>, ",labelColor,", valueFormat::exactDouble,
     [](const axisEntry& e) {
         return e.labelColor[0] != 0 || e.labelColor[1] != 0 || e.labelColor[2] != 0 ||
                e.labelColor[3] != 1;
     }},
    {"FONTSCALEFACTOR", valueShape::listNumbers, 1, setGivenNumber<&axisEntry::fontScaleFactor>,
     getNumber<&axisEntry::fontScaleFactor>, ",fontScaleFactor,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.fontScaleFactor != 1; }},
    // Any whole number: the tick computation aims at no fewer than one and
    // no more than kMaxTicks, so a 0 that the manual walk used to leave, or
    // a count beyond that, reads back as written.
    {"NUMTICKS", valueShape::plainNumbers, 1, setNumber<&axisEntry::numTicks>,
     getNumber<&axisEntry::numTicks>, ",numTicks,", valueFormat::integer,
     [](const axisEntry& e) { return e.numTicks != 5; }},
    // The data range of a custom axis.
    {"AXISMINVALUE", valueShape::plainNumbers, 1, setNumber<&axisEntry::axisMinValue>,
     getNumber<&axisEntry::axisMinValue>, ",axisMinValue,", valueFormat::exactDouble, isCustom,
     nullptr, true},
    {"AXISMAXVALUE", valueShape::plainNumbers, 1, setNumber<&axisEntry::axisMaxValue>,
     getNumber<&axisEntry::axisMaxValue>, ",axisMaxValue,", valueFormat::exactDouble, isCustom,
     nullptr, true},
    {"HIGHTRIP", valueShape::plainNumbers, 1, setNumber<&axisEntry::highTrip>,
     getNumber<&axisEntry::highTrip>, ",highTrip,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.highTrip != 100000; }},
    {"LOWTRIP", valueShape::plainNumbers, 1, setNumber<&axisEntry::lowTrip>,
     getNumber<&axisEntry::lowTrip>, ",lowTrip,", valueFormat::exactDouble,
     [](const axisEntry& e) { return e.lowTrip != 0.00001; }},
    {"TICKMARKTYPE", valueShape::plainNumbers, 1, setNumber<&axisEntry::tickmarkType>,
     getNumber<&axisEntry::tickmarkType>, ",tickmarkType,", valueFormat::integer,
     [](const axisEntry& e) { return e.tickmarkType != 0; }},
    // The tick waves of one axis: a command names the axis by its index. A
    // value that names no wave lets go of the axis's wave, as every wave
    // keyword does.
    {"TICKLEVELWAVE", valueShape::wave, 0,
     [](axisEntry& e, const propertyValue& value) -> int {
         if (e.setTickLevelWave(value.wave)) return ERR_NOMEM;
         return value.wave ? 0 : ERR_NO_WAVE;
     },
     [](const axisEntry& e, propertyValue& value) { value.wave = e.tickLevelWave; },
     ",tickLevelWave,", valueFormat::wavePath,
     [](const axisEntry& e) { return e.tickLevelWave != nullptr; }, nullptr, true},
    {"TICKLABELWAVE", valueShape::wave, 0,
     [](axisEntry& e, const propertyValue& value) -> int {
         if (e.setTickLabelWave(value.wave)) return ERR_NOMEM;
         return value.wave ? 0 : ERR_NO_WAVE;
     },
     [](const axisEntry& e, propertyValue& value) { value.wave = e.tickLabelWave; },
     ",tickLabelWave,", valueFormat::wavePath,
     [](const axisEntry& e) { return e.tickLabelWave != nullptr; }, nullptr, true},
    // The axis label: 0 removes it. The rows after this one set an axis's
    // label only where it has one.
    {"AXISLABEL", valueShape::plainNumbers, 1,
     [](axisEntry& e, const propertyValue& value) -> int {
         e.setHasLabel(TruncateToInt32(value.numbers[0]));
         return 0;
     },
     [](const axisEntry& e, propertyValue& value) { value = oneNumber(hasLabel(e) ? 1 : 0); },
     ",axisLabel,", valueFormat::integer, hasLabel, nullptr, true},
    {"AXISLABELTEXT", valueShape::longText, 0,
     [](axisEntry& e, const propertyValue& value) -> int {
         if (value.text.size() >= sizeof axisLabel::text) return ERR_BAD_PARAMETER;
         if (e.label) std::strcpy(e.label->text, value.text.c_str());
         return 0;
     },
     [](const axisEntry& e, propertyValue& value) { value.text = e.label ? e.label->text : ""; },
     ",axisLabelText,", valueFormat::quotedText,
     [](const axisEntry& e) { return e.label && e.label->text[0]; }, nullptr, true},
    {"AXISLABELCENTER", valueShape::plainNumbers, 1, setLabelNumber<&axisLabel::centre>,
     getLabelNumber<&axisLabel::centre>, ",axisLabelCenter,", valueFormat::exactFloat, hasLabel,
     nullptr, true},
    {"AXISLABELDISTANCE", valueShape::plainNumbers, 1, setLabelNumber<&axisLabel::distance>,
     getLabelNumber<&axisLabel::distance>, ",axisLabelDistance,", valueFormat::exactFloat, hasLabel,
     nullptr, true},
    {"AXISLABELSCALE", valueShape::plainNumbers, 1, setLabelNumber<&axisLabel::scale>,
     getLabelNumber<&axisLabel::scale>, ",axisLabelScale,", valueFormat::exactFloat,
     [](const axisEntry& e) { return e.label && e.label->scale != 1; }, nullptr, true},
    {"AXISLABELRGBA", valueShape::color, 4,
     [](axisEntry& e, const propertyValue& value) -> int {
         return e.label ? setNumbers<&axisLabel::color>(*e.label, value) : 0;
     },
     [](const axisEntry& e, propertyValue& value) {
         getNumbers<&axisLabel::color>(e.label ? *e.label : axisLabel(), value);
     },
     ",axisLabelRGBA,", valueFormat::exactFloat, hasLabel, nullptr, true},
    {"AXISLABELTILT", valueShape::plainNumbers, 1, setLabelNumber<&axisLabel::tilt>,
     getLabelNumber<&axisLabel::tilt>, ",axisLabelTilt,", valueFormat::exactFloat,
     [](const axisEntry& e) { return e.label && e.label->tilt != 0; }, nullptr, true},
    {"AXISLABELFONT", valueShape::text, 0,
     [](axisEntry& e, const propertyValue& value) -> int {
         if (int err = checkFontName(value)) return err;
         return e.label ? e.label->setFontName(value.text.c_str()) : 0;
     },
     [](const axisEntry& e, propertyValue& value) {
         value.text = e.label ? e.label->fontName : "";
     },
     ",axisLabelFont,", valueFormat::quotedText,
     [](const axisEntry& e) { return e.label && std::strcmp(e.label->fontName, "Geneva") != 0; },
     nullptr, true},
    // Any flip is written as 1.
    {"AXISLABELFLIP", valueShape::plainNumbers, 1, setLabelNumber<&axisLabel::flip>,
     [](const axisEntry& e, propertyValue& value) {
         value = oneNumber(e.label && e.label->flip != 0 ? 1 : 0);
     },
     ",axisLabelFlip,", valueFormat::integer,
     [](const axisEntry& e) { return e.label && e.label->flip != 0; }, nullptr, true},
    {"VISIBLE", valueShape::plainNumbers, 1, setNumber<&axisEntry::visible>,
     getNumber<&axisEntry::visible>, ",visible,", valueFormat::integer,
     [](const axisEntry& e) { return e.visible == 0; }, nullptr, true},
    // Red, green and blue of the label; its alpha stays. Floats, which the
    // AXISLABELRGBA line writes: a number beyond them is refused.
    {"AXISLABELRGB", valueShape::color, 3,
     [](axisEntry& e, const propertyValue& value) -> int {
         if (e.label)
             for (int c = 0; c < 3; ++c) e.label->color[c] = static_cast<float>(value.numbers[c]);
         return 0;
     },
     nullptr, nullptr, valueFormat::exactFloat},
    // The face of the tick labels.
    {"FONTNAME", valueShape::text, 0,
     [](axisEntry& e, const propertyValue& value) -> int {
         if (int err = checkFontName(value)) return err;
         copyName(e.fontName, value.text.c_str());
         return 0;
     },
     nullptr},
    // The ticks' spacing is computed: nothing of the command is read.
    {"DELTAS", valueShape::plainNumbers, 0, [](axisEntry&, const propertyValue&) { return 0; },
     nullptr},
};

// ---- the faces of the box: 0 to 5, -1 or none for all ----

inline constexpr propertyRow<planeRecord> kFaceRows[]{
    {"GRIDTYPE", valueShape::plainNumbers, 1, setNumber<&planeRecord::gridType>,
     getNumber<&planeRecord::gridType>, ",gridType,", valueFormat::integer,
     [](const planeRecord& p) { return p.gridType != 0; }},
    {"GRIDPLANECOLOR", valueShape::color, 4, setNumbers<&planeRecord::gridPlaneColor>,
     getNumbers<&planeRecord::gridPlaneColor>, ",gridPlaneColor,", valueFormat::exactDouble,
     [](const planeRecord& p) { return (p.gridType & 1) != 0; }},
    // Colour and counts are written with bit 0x20 of the type.
    {"GRIDLINESCOLOR", valueShape::color, 4, setNumbers<&planeRecord::gridLinesColor>,
     getNumbers<&planeRecord::gridLinesColor>, ",gridLinesColor,", valueFormat::exactDouble,
     [](const planeRecord& p) { return (p.gridType & 0x20) != 0; }},
    {"GRIDPRIMARYCOUNT", valueShape::plainNumbers, 1, setNumber<&planeRecord::gridPrimaryCount>,
     getNumber<&planeRecord::gridPrimaryCount>, ",gridPrimaryCount,", valueFormat::integer,
     [](const planeRecord& p) { return (p.gridType & 0x20) != 0; }},
    {"GRIDSECONDARYCOUNT", valueShape::plainNumbers, 1, setNumber<&planeRecord::gridSecondaryCount>,
     getNumber<&planeRecord::gridSecondaryCount>, ",gridSecondaryCount,", valueFormat::integer,
     [](const planeRecord& p) { return (p.gridType & 0x20) != 0; }},
    // A width of 0 or less is one GL refuses.
    {"GRIDLINEWIDTH", valueShape::listNumbers, 1,
     setTakenNumber<&planeRecord::gridLineWidth, isDrawnGridWidth, kGridLineWidthName>,
     getNumber<&planeRecord::gridLineWidth>, ",gridLineWidth,", valueFormat::exactFloat,
     [](const planeRecord& p) { return p.gridType != 0 && p.gridLineWidth != 1; }},
};

// ---- the volume grids: the bits of the index (1 x, 2 y, 4 z), -1 or none
// for all ----

inline constexpr propertyRow<planeRecord> kVolumeGridRows[]{
    {"VOLUMEGRIDSRGBA", valueShape::color, 4, setNumbers<&planeRecord::gridLinesColor>,
     getNumbers<&planeRecord::gridLinesColor>, ",VOLUMEGRIDSRGBA,", valueFormat::exactDouble},
    {"VOLUMEGRIDSLINEWIDTH", valueShape::listNumbers, 1,
     setTakenNumber<&planeRecord::gridLineWidth, isDrawnGridWidth, kVolumeGridLineWidthName>,
     getNumber<&planeRecord::gridLineWidth>, ",volumeGridsLineWidth,", valueFormat::exactFloat},
};

}  // namespace axesRows

// The row of the role bits: the axes' dialog does not compare them, and
// box axes that all keep the bits they were made with do not write them.
inline bool isRoleBitsRow(const propertyRow<axisEntry>& row) {
    return std::strcmp(row.keyword, "AXISTYPE") == 0;
}

inline constexpr propertyRows kAxesOwnProperties(axesRows::kOwnRows);
inline constexpr propertyRows kAxesClippingProperties(axesRows::kClippingRows);
inline constexpr propertyRows kAxisEntryProperties(axesRows::kEntryRows);
inline constexpr propertyRows kAxesFaceProperties(axesRows::kFaceRows);
inline constexpr propertyRows kVolumeGridProperties(axesRows::kVolumeGridRows);

}  // namespace trivex
