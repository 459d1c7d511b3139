// A colour button's click in the light and colour-scale dialogs: Vorn's
// colour menu at the mouse, starting from the button's triple.
#pragma once

#include "ColorPopup.h"
#include "PropertyDialog.h"

#include <cstdint>

namespace trivex {

// True and the chosen colour in the triple; false (triple unchanged) when
// nothing was chosen.
inline bool chooseColorAtMouse(rgbTriple& color) {
    uint16_t rgb[3] = {color.red, color.green, color.blue};
    if (colorPopupAtMouse(rgb) == -1) return false;
    color = {rgb[0], rgb[1], rgb[2]};
    return true;
}

}  // namespace trivex
