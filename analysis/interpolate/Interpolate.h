// The parts of the Interpolate module that its start-up and message entry
// call.
#pragma once

#include "hostsupport/ZULHost.h"

namespace interp {

// Registers the template operation Interpolate2; 0 or Vorn's code.
int RegisterInterpolate2();
// The old-style Interpolate command (message 3); the message result.
int DoInterpolateCommand();
// The "Interpolate..." menu item (message 10): the Interpolate dialog.
int DoInterpolateMenuItem();

}  // namespace interp
