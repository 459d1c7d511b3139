// The drawing of isosurfaces.
#pragma once

#include "IsoSurface.h"

namespace trivex {

struct drawContext;

// The passes the fill mode asks for (points, fill, grid lines; 3 is lines
// under an offset fill) over the triangles of the volume: marching cubes
// (extracted once per draw when several passes need them), marching
// tetrahedra for a fill without useCube. A pass draws the triangles as
// they are extracted, a block at a time. The first pass that fails ends
// the drawing; its code goes to the caller through the context.
void drawIsoSurface(isoSurface& item, drawContext* context);

}  // namespace trivex
