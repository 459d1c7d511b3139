// The "Specify End Nodes" dialog of the Interpolate dialog: the explicit
// start and end node that the command passes with /J={(x,y),(x,y)}.
#pragma once

#include "hostsupport/ZULHost.h"

namespace interp {

// Shows the dialog over its owner with the four values (start x, start y,
// end x, end y); OK stores the edited values into them. xWave may be null
// (the Y wave's X scaling gives x). Returns the button that ended it.
int RunEndNodesDialog(void* owner, WaveHandle xWave, WaveHandle yWave, double endNodes[4]);

// The first and the last pair (by x) whose x and y are both finite; false
// when there is none.
bool EndNodesFromData(WaveHandle xWave, WaveHandle yWave, double endNodes[4]);

}  // namespace interp
