// The voxelgram: the cells of a three-dimensional wave whose values match
// any of up to five levels, each level with its own colour, drawn as
// points or as cubes that fill their cells.
#pragma once

#include "Surface.h"

#include <cstdint>

namespace trivex {

struct boxLimits;

constexpr int32_t kVoxelLevels = 5;

class voxelgram : public surface {
public:
    voxelgram();
    // Every setting of the source, without its cube list: the copy makes
    // its own at its first compilation or draw.
    voxelgram(const voxelgram& source);
    // Deletes the cube list when the object made it itself.
    ~voxelgram() override;

    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(voxelgram)); }
    const propertySet& properties() const override;

    // Where the cell (i, j, k) of an R x C x L volume is drawn and the
    // half-widths of its cube, in the scene. Drawn unscaled (scalingMode
    // bit 1): at its indices, with cubes of edge 1. Otherwise by the wave's
    // scaling: the cells divide the wave's extent on each axis into R, C
    // and L equal parts, and the centres and half-widths go into the scene
    // through the object's scene scaling, so that they line up with the
    // axes and with the other objects of the scene.
    void cellPlacement(const sampleGrid& grid, int32_t i, int32_t j, int32_t k, double centre[3],
                       double halfWidth[3]) const;

    // ---- fields, after the surface's ----
    double levelValue[kVoxelLevels];
    double levelRed[kVoxelLevels] = {};
    double levelGreen[kVoxelLevels] = {};
    double levelBlue[kVoxelLevels] = {};
    double levelAlpha[kVoxelLevels] = {};
    // Levels 0 to levelCount - 1 are drawn.
    int32_t levelCount = 0;
    // The unit cube that the display list compiled for its compilation of
    // the voxelgram, until that compilation takes it; -1 otherwise.
    int32_t cubeList = -1;
    // 0 points, 1 cubes; any other value draws nothing.
    int32_t mode = 0;
    // A cell matches a level when |value - level| < tolerance.
    double tolerance = 0.00001;
};

}  // namespace trivex
