// The window classes of the light dialog's two picture controls, the
// azimuth dial ("QV_Azimuth") and the elevation half-dial ("QV_Elevation"),
// registered when a plot window is set up and unregistered when one goes.
#pragma once

namespace trivex {

// 0 when both classes exist (registered now or before); Vorn's code for
// the Windows error of a registration that failed (a failed azimuth class
// leaves the elevation class unregistered).
int registerLightControlClasses();
// Unregisters both classes when they exist; a failure goes to the history.
void unregisterLightControlClasses();

}  // namespace trivex
