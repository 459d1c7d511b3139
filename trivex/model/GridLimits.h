// Where the data of a wave lie, for each data layout the plot kinds use:
// the x, y and z ranges, and for volume data the grid scaling and the range
// of the values. Host-free, over a sampleGrid.
#pragma once

#include "SampleGrid.h"
#include "SceneScaling.h"

#include <cstdint>

namespace trivex {

// How the wave's data are laid out.
enum : int32_t {
    kLayoutByShape = 0,      // decided by the wave's shape
    kLayoutParametric = 1,   // rows x columns x 3 layers holding x, y, z
    kLayoutQuadLayers = 2,   // rows x 4 columns x 3 layers: four vertices per row
    kLayoutQuadColumns = 3,  // rows x 12 columns: x, y, z of four vertices per row
};

struct gridLimits {
    int32_t hasNaN = 0;
    double xMin = 0, yMin = 0, zMin = 0;
    double xMax = 0, yMax = 0, zMax = 0;
    // Written for volume data only.
    double xDelta = 0, yDelta = 0, zDelta = 0;
    double xOffset = 0, yOffset = 0, zOffset = 0;
    double valueMin = 0, valueMax = 0;
};

// Scans chunk 0 of the grid and writes the limits its shape and layout
// give; NaN elements are skipped and set hasNaN. A range that meets no
// number keeps its previous value, and ranges the layout does not concern
// are left alone.
void computeGridLimits(const sampleGrid& grid, int32_t layout, gridLimits& limits);

// The scalingMode bits under which an object's bounds measure its data in
// scene units.
constexpr int32_t kScaledBoundsModes = 0x2 | 0x4 | 0x8;

// The limits' x, y and z minimum and maximum, in that order: moved into
// scene units ((v - origin) * scale) when scalingMode holds one of
// kScaledBoundsModes, else as they are.
void boundsValues(const gridLimits& limits, int32_t scalingMode, const sceneScaling& scaling,
                  double values[6]);

// The colour of a table of count colours (0 to count - 1) that a value
// takes: without a scaling by where it lies between zMin and zMax (the
// middle when they are equal); with one by its scene z, whose range -1..1
// spans the table. Values below the range take the first colour, above it
// the last; NaN takes the first.
int32_t colorIndexForValue(double value, const gridLimits& limits, int32_t count,
                           const sceneScaling* scaling);

}  // namespace trivex
