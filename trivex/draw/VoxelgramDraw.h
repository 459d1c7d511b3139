// The drawing of voxelgrams: the cells that match a level, as points or as
// scaled unit cubes from a compiled list.
#pragma once

#include "Voxelgram.h"

#include <cstdint>

namespace trivex {

struct drawContext;

// Each cell whose value matches a level within the tolerance, in the
// level's colour: a point (mode 0) or the unit cube at the cell (mode 1),
// compiling a cube list of the object's own when it has none.
void drawVoxelgram(voxelgram& item, drawContext* context);
// Compiles the unit cube into the given list name (which the display list
// owns) and keeps the name; 1. A list of the object's own making goes.
int compileVoxelCubeList(voxelgram& item, uint32_t listName);
// Compiles the unit cube into the list and keeps its name.
void compileVoxelCube(voxelgram& item, uint32_t listName);
// The unit cube from -1 to 1 on every axis, six quads, with outward normals
// when calcNormals is set.
void drawVoxelCube(const voxelgram& item);
// Deletes the cube list when the object made it itself.
void deleteVoxelCubeList(voxelgram& item);

}  // namespace trivex
