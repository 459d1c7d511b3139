// Where a captured bitmap goes on a printed page: its size scaled by the
// printer's density over the screen's, so that it keeps the size it has on
// the screen, centred on the page.
#pragma once

#include <cstdint>

namespace trivex {

struct pagePlacement {
    int32_t left, top, width, height;
};

// w, h: the bitmap; screen and printer densities in dots per inch (a
// density of 0 or less counts as equal to the other); page: the printable
// area in printer dots.
inline pagePlacement placeOnPage(int32_t w, int32_t h, int32_t screenX, int32_t screenY,
                                 int32_t printerX, int32_t printerY, int32_t pageWidth,
                                 int32_t pageHeight) {
    const double rx = screenX > 0 && printerX > 0 ? static_cast<double>(printerX) / screenX : 1.0;
    const double ry = screenY > 0 && printerY > 0 ? static_cast<double>(printerY) / screenY : 1.0;
    pagePlacement p{};
    p.width = static_cast<int32_t>(w * rx);
    p.height = static_cast<int32_t>(h * ry);
    p.left = pageWidth / 2 - p.width / 2;
    p.top = pageHeight / 2 - p.height / 2;
    return p;
}

}  // namespace trivex
