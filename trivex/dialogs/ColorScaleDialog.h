// The dialog of a colour scale: its name, frame and axis, placement, ticks,
// and where its colours come from (a built-in colour table, another object
// of the scene, or a colour wave).
#pragma once

namespace trivex {

class colorScale;
class objectNameSpace;

// 0 when the user accepted (everything stored), 42 when cancelled (nothing
// stored), 1 when the chosen colour wave is not in the current data folder
// or cannot colour a scale (nothing stored), ERR_NOMEM, or -1 when the
// dialog could not be shown. Without a name list the name stays.
int runColorScaleDialog(colorScale* scale, objectNameSpace* names);

}  // namespace trivex
