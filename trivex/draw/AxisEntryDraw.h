// The drawing of an axis entry (of an axes object or a colour scale): its
// line, tick marks, tick labels and label.
#pragma once

#include "AxisEntry.h"
#include "Ticks.h"

#include <cstdint>

namespace trivex {

struct drawContext;

// The axis line and, with bit 1 of ticks, the tick marks.
void drawAxisEntry(axisEntry& item);
// A segment per computed tick along the tick vector.
void drawTickMarks(const axisRecord& item);
// With bit 2 of ticks the tick labels, then the axis label; the context
// gives the window's own rotation (its first Euler angle).
void drawAxisEntryText(axisEntry& item, const drawContext* context);
// The label's text, placed by the role bits of the entry's axis.
void drawAxisLabel(const axisLabel& item, const axisEntry& entry);
// The tick labels with the entry's font block and settings; 0 or the code
// that ended them. eulerADegrees is the first Euler angle of the window's
// rotation.
int drawTickLabels(const axisRecord& item, uint32_t roleBits, int32_t fontBase,
                   const double labelOffset[3], const double labelRotationAxis[3],
                   double labelRotationAngle, const double labelColor[4], double fontScaleFactor,
                   const float glyphMetrics[6], double eulerADegrees);

}  // namespace trivex
