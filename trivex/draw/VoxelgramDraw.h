// The drawing of voxelgrams: the cells that match a level, as points or as
// scaled unit cubes from a compiled list.
#pragma once

#include "Voxelgram.h"

#include <cstdint>

namespace trivex {

struct drawContext;

// Each cell whose value matches a level within the tolerance, in the
// level's colour: a point (mode 0) or the unit cube at the cell (mode 1),
// from the display list's cube list while the display list compiles the
// voxelgram, else from a list of the drawing's own.
void drawVoxelgram(voxelgram& item, drawContext* context);
// Compiles the unit cube into the given list name (which the display list
// owns) and keeps the name for the voxelgram's compilation after it; 1.
int compileVoxelCubeList(voxelgram& item, uint32_t listName);
// The unit cube from -1 to 1 on every axis, six quads, with outward normals
// when calcNormals is set.
void drawVoxelCube(const voxelgram& item);

}  // namespace trivex
