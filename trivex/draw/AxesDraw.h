// The drawing of axes objects: every visible entry's line and ticks, the
// box family's planes and grids, and the tick labels and axis labels.
#pragma once

#include "Axes.h"

namespace trivex {

struct drawContext;

void drawAxes(axes& item, drawContext* context);
void drawAxesText(axes& item, drawContext* context);

}  // namespace trivex
