// The drawing of surfaces.
#pragma once

#include "Surface.h"

namespace trivex {

struct drawContext;

// The passes the fill mode asks for (points, fill, grid lines; grid lines
// and fill together draw the lines under an offset fill), with the scene's
// data z range as the colour tables' fallback range.
void drawSurface(surface& item, drawContext* context);
// The three passes of a draw.
void drawSurfacePoints(surface& item);
void drawSurfaceFill(surface& item);
void drawSurfaceGridLines(surface& item);

}  // namespace trivex
