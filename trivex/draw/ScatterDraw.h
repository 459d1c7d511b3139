// The drawing of scatter plots: a marker per valid row, with drop lines,
// and the text pass of text markers.
#pragma once

#include "Scatter.h"

#include <cstdint>

namespace trivex {

struct drawContext;

// pass 0 the normal pass, 1 the text pass.
void drawScatter(scatter& item, int32_t pass, drawContext* context);
void drawScatterObject(scatter& item, drawContext* context);
// The text markers, drawn without a context: the text pass never resolves
// a pending marker name.
void drawScatterText(scatter& item, drawContext* context);
// Compiles one marker of the scatter's shape into the list, when every
// marker is that shape and a list can hold it; the scatter's next compile
// then calls it at each row. 1 when the list was used, else 0.
int compileScatterMarkerList(scatter& item, uint32_t listName);
// The marker object's own resources.
void releaseScatterResources(scatter& item);

}  // namespace trivex
