// Vorn's colour menu popped up over a window of the plug-in, for the
// colour buttons of the property dialogs and the plot window's background.
#pragma once

#include <cstdint>

namespace trivex {

// Shows Vorn's colour menu with its top left corner at a point (vertical,
// horizontal) of the drawing port and lets the user choose a colour. rgb
// holds three 16-bit components (0 to 65535): the colour the menu starts
// from, and the chosen colour afterwards. -1 when nothing was chosen or
// the menu could not be made (rgb then unchanged), else Vorn's answer.
int32_t popupColorMenuAt(void* port, const int16_t point[2], uint16_t rgb[3]);

// The same at the mouse, in the current port.
int32_t colorPopupAtMouse(uint16_t rgb[3]);

}  // namespace trivex
