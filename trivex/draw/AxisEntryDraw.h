// The drawing of an axis entry (of an axes object or a colour scale): its
// line, tick marks, tick labels and label.
#pragma once

#include "AxisEntry.h"
#include "Ticks.h"

namespace trivex {

// The axis line and, with bit 1 of ticks, the tick marks.
void drawAxisEntry(axisEntry& item);
// A segment per computed tick along the tick vector.
void drawTickMarks(const axisRecord& item);

}  // namespace trivex
