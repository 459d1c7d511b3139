// The drawing of scatter plots: a marker per valid row, with drop lines,
// and the text pass of text markers.
#pragma once

#include "Scatter.h"

namespace trivex {

struct drawContext;

void drawScatterObject(scatter& item, drawContext* context);
// The text markers, drawn without a context: the text pass never resolves
// a pending marker name.
void drawScatterText(scatter& item, drawContext* context);
// The marker object's own resources.
void releaseScatterResources(scatter& item);

}  // namespace trivex
