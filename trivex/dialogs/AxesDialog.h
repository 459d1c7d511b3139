// The tabbed dialog of an axes object: the axis lines, ticks and numerical
// labels, a custom axis's end points, the grids and planes of box axes and
// the axis labels, on five tab panes. It edits a working copy of the axes
// and assigns it to the object only at OK, so Cancel leaves the object as
// it was.
#pragma once

#include <cstdint>

namespace trivex {

class axes;
class objectNameSpace;

// Runs the dialog on the axes (the name list is not used): 0 when accepted,
// 42 when cancelled, ERR_NOMEM when the dialog or its working copy cannot
// be had.
int runTabbedAxesDialog(axes& target, objectNameSpace* names);

}  // namespace trivex
