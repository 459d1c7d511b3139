// The voxelgram: its levels, properties and recreation lines, and where
// its cells go (its drawing as points or cubes is in VoxelgramDraw.cpp).
#include "Voxelgram.h"

#include "FieldRows.h"
#include "IsoSurface.h"
#include "ObjectKinds.h"
#include "PropertyTable.h"
#include "SampleGrid.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace trivex {
namespace {

constexpr int32_t kUnscaled = 0x1;

}  // namespace

voxelgram::voxelgram() {
    kind = KIND_VOXELGRAM;
    srcMode = SRC_VOLUME;
    for (double& value : levelValue) value = std::nan("");
}

voxelgram::voxelgram(const voxelgram& source)
    : surface(source),
      levelCount(source.levelCount),
      mode(source.mode),
      tolerance(source.tolerance) {
    std::memcpy(levelValue, source.levelValue, sizeof levelValue);
    std::memcpy(levelRed, source.levelRed, sizeof levelRed);
    std::memcpy(levelGreen, source.levelGreen, sizeof levelGreen);
    std::memcpy(levelBlue, source.levelBlue, sizeof levelBlue);
    std::memcpy(levelAlpha, source.levelAlpha, sizeof levelAlpha);
}

voxelgram::~voxelgram() {
    releaseDrawResources(*this);
}

namespace {

inline constexpr char kPointSizeName[] = "pointSize";

// A level's value and colour: a level outside 0 to 4 is refused, a number
// not given keeps its field. A NaN value (a level without a value, which
// ends the levels drawn) is stored like any number; any other number that
// is not finite is refused, since the level's line would not read it back.
// The levels drawn run up to the first without a value.
int setLevel(voxelgram& item, const propertyValue& value) {
    if (!(value.numbers[0] > -1 && value.numbers[0] < kVoxelLevels)) return ERR_BAD_VALUE;
    for (int i = 1; i < 6; ++i) {
        const double number = value.numbers[i];
        const bool kept =
            std::isfinite(number) || isNotGiven(number) || (i == 1 && std::isnan(number));
        if (!kept) return ERR_BAD_VALUE;
    }
    const int32_t level = TruncateToInt32(value.numbers[0]);
    double* fields[5] = {&item.levelValue[level], &item.levelRed[level], &item.levelGreen[level],
                         &item.levelBlue[level], &item.levelAlpha[level]};
    for (int i = 0; i < 5; ++i)
        if (!isNotGiven(value.numbers[1 + i])) *fields[i] = value.numbers[1 + i];
    item.levelCount = 0;
    while (item.levelCount < kVoxelLevels && !std::isnan(item.levelValue[item.levelCount]))
        ++item.levelCount;
    return 0;
}

// What the command's numbers start as: no level, and five numbers not
// given.
void levelNotGiven(const voxelgram&, propertyValue& value) {
    value.count = 6;
    value.numbers[0] = std::nan("");
    for (int i = 1; i < 6; ++i) value.numbers[i] = notGivenNumber();
}

// The line of one level, written while the level is drawn: its number,
// value and colour.
template <int32_t Level>
constexpr propertyRow<voxelgram> levelLine() {
    return {"VALUERGBA",
            valueShape::listNumbers,
            6,
            setLevel,
            [](const voxelgram& item, propertyValue& value) {
                const double numbers[6] = {Level,
                                           item.levelValue[Level],
                                           item.levelRed[Level],
                                           item.levelGreen[Level],
                                           item.levelBlue[Level],
                                           item.levelAlpha[Level]};
                value.count = 6;
                for (int i = 0; i < 6; ++i) value.numbers[i] = numbers[i];
            },
            " property={ valueRGBA,",
            valueFormat::exactDouble,
            [](const voxelgram& item) { return Level < item.levelCount; }};
}

constexpr propertyRow<voxelgram> kVoxelRows[] = {
    // A command's keyword reaches the first row of that keyword: this one,
    // which reads the level the command names. The five after it write one
    // level's line each.
    refusing<voxelgram>(kOwnRule,
                        {"VALUERGBA", valueShape::listNumbers, 6, setLevel, levelNotGiven}),
    levelLine<0>(),
    levelLine<1>(),
    levelLine<2>(),
    levelLine<3>(),
    levelLine<4>(),
    {"MODE", valueShape::listNumbers, 1, setGivenNumber<&voxelgram::mode>,
     getNumber<&voxelgram::mode>, " property={ mode,", valueFormat::integer},
    {"TOLERANCE", valueShape::listNumbers, 1, setNumberAtLeast<&voxelgram::tolerance, 0>,
     getNumber<&voxelgram::tolerance>, " property={ tolerance,", valueFormat::exactDouble,
     differs<&voxelgram::tolerance, 0.00001>},
    {"POINTSIZE", valueShape::listNumbers, 1,
     setWidthNotNegative<&voxelgram::lineWidth, isGLWidthOrNone, kPointSizeName>,
     getNumber<&voxelgram::lineWidth>, " property={ pointSize,", valueFormat::exactDouble,
     differs<&voxelgram::lineWidth, 1.0>},
    {"CALCNORMALS", valueShape::listNumbers, 1, setWholeNumberFlag<&voxelgram::calcNormals>,
     getNumber<&voxelgram::calcNormals>, " property={ calcNormals,", valueFormat::integer,
     differs<&voxelgram::calcNormals, 0>},
    {"CLIPPED", valueShape::listNumbers, 1, setPositiveFlag<&voxelgram::clipped>,
     getNumber<&voxelgram::clipped>, " property={ CLIPPED,", valueFormat::integer,
     [](const voxelgram& item) { return item.clipped == 0; }},
};
constexpr propertyTable kVoxelProperties(kVoxelRows);

}  // namespace

const propertySet& voxelgram::properties() const {
    return kVoxelProperties;
}

void voxelgram::getBounds(boxLimits& limits) {
    volumeBounds(*this, limits);
}

void voxelgram::cellPlacement(const sampleGrid& grid, int32_t i, int32_t j, int32_t k,
                              double centre[3], double halfWidth[3]) const {
    const int32_t index[3] = {i, j, k};
    if (scalingMode & kUnscaled) {
        for (int d = 0; d < 3; ++d) {
            centre[d] = index[d];
            halfWidth[d] = 0.5;
        }
        return;
    }
    const struct sceneScaling& s = sceneScaling;
    const double origins[3] = {s.xOrigin, s.yOrigin, s.zOrigin};
    const double scales[3] = {s.xScale, s.yScale, s.zScale};
    const double shifts[3] = {s.xShift, s.yShift, s.zShift};
    for (int d = 0; d < 3; ++d) {
        const int32_t n = grid.dimSizes[d] > 0 ? grid.dimSizes[d] : 1;
        // The extent from the first grid line to the last, in n equal
        // cells; a single line has a cell of one delta around it.
        const double width = n > 1 ? (n - 1) * grid.deltas[d] / n : grid.deltas[d];
        const double first = grid.offsets[d] + (n > 1 ? 0 : -0.5 * grid.deltas[d]);
        const double data = first + (index[d] + 0.5) * width;
        centre[d] = (data - origins[d]) * scales[d] - shifts[d];
        halfWidth[d] = 0.5 * width * scales[d];
    }
}

}  // namespace trivex
