// The drawing of colour scales: the bar of colour steps with its blocks
// below and above the table, its frame, and its axis with tick labels.
#pragma once

#include "ColorScale.h"

namespace trivex {

struct drawContext;

// The bar, its frame and its axis line and ticks, placed by the object's
// offset, rotation and scale.
void drawColorScale(colorScale& item, drawContext* context);
// The axis' tick labels in the axis colour.
void drawColorScaleText(colorScale& item, drawContext* context);

}  // namespace trivex
