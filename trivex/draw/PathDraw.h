// The drawing of paths and ribbons.
#pragma once

#include "Path.h"

namespace trivex {

struct drawContext;

// A path: its valid rows as line strips.
void drawPath(path& item, drawContext* context);
// A ribbon: its valid rows as quad strips with normals.
void drawRibbon(ribbon& item, drawContext* context);
// Draws the valid rows as strips of the given GL primitive; a band reads
// any column count, gives its vertices normals and colours a colour table
// by the rows' data values.
void drawPathStrips(path& item, drawContext* context, unsigned int mode, bool band);

}  // namespace trivex
