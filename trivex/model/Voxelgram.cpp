// The voxelgram: its levels, properties and recreation lines, and where
// its cells go (its drawing as points or cubes is in VoxelgramDraw.cpp).
#include "Voxelgram.h"

#include "ArgReaders.h"
#include "ExactNumber.h"
#include "IsoSurface.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SampleGrid.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace trivex {
namespace {

const char* const kVoxelKeywords[] = {"VALUERGBA", "MODE", "CALCNORMALS", "TOLERANCE", "POINTSIZE",
                                      "CLIPPED",   ""};

enum voxelKeyword : int32_t {
    VK_VALUERGBA,
    VK_MODE,
    VK_CALCNORMALS,
    VK_TOLERANCE,
    VK_POINTSIZE,
    VK_CLIPPED
};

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

int voxelgram::parseProperty() {
    int32_t index = -1;
    int err = beginProperty(kVoxelKeywords, &index);
    if (err) return err;
    double value;
    switch (index) {
        case VK_VALUERGBA: {
            if ((err = readPropertyNumber(&value))) break;
            if (!(value > -1 && value < kVoxelLevels)) {
                err = ERR_BAD_VALUE;
                break;
            }
            const int32_t level = TruncateToInt32(value);
            double* fields[5] = {&levelValue[level], &levelRed[level], &levelGreen[level],
                                 &levelBlue[level], &levelAlpha[level]};
            for (double* field : fields)
                if ((err = parseDouble(field))) break;
            levelCount = 0;
            while (levelCount < kVoxelLevels && !std::isnan(levelValue[levelCount])) ++levelCount;
            break;
        }
        case VK_MODE:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value))
                mode = TruncateToInt32(value);
            break;
        case VK_CALCNORMALS:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value))
                calcNormals = TruncateToInt32(value);
            break;
        case VK_TOLERANCE:
            if ((err = readPropertyNumber(&value)) == 0 && value >= 0) tolerance = value;
            break;
        case VK_POINTSIZE:
            if ((err = readPropertyNumber(&value)) == 0 && value >= 0) lineWidth = value;
            break;
        case VK_CLIPPED:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value)) clipped = value > 0;
            break;
        default: err = ERR_UNKNOWN_PROPERTY; break;
    }
    if (err == 0) endProperty();
    return err;
}

int voxelgram::writeRecreation(recreationText& text) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex ModifyObject=%s property={", name);
    for (int32_t l = 0; l < levelCount; ++l)
        if (int err = text.appendLineFormatted(
                "%s valueRGBA,%d,%s,%s,%s,%s,%s}", prefix, l, exactDouble(levelValue[l]).text,
                exactDouble(levelRed[l]).text, exactDouble(levelGreen[l]).text,
                exactDouble(levelBlue[l]).text, exactDouble(levelAlpha[l]).text))
            return err;
    if (int err = text.appendLineFormatted("%s mode,%d}", prefix, mode)) return err;
    if (tolerance != 0.00001)
        if (int err =
                text.appendLineFormatted("%s tolerance,%s}", prefix, exactDouble(tolerance).text))
            return err;
    if (lineWidth != 1)
        if (int err =
                text.appendLineFormatted("%s pointSize,%s}", prefix, exactDouble(lineWidth).text))
            return err;
    if (calcNormals != 0)
        if (int err = text.appendLineFormatted("%s calcNormals,%d}", prefix, calcNormals))
            return err;
    if (clipped == 0)
        if (int err = text.appendLineFormatted("%s CLIPPED,0}", prefix)) return err;
    return 0;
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
