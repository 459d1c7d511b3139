// A captured bitmap on the printed page: scaled by the printer's density
// over the screen's (so it keeps its size on paper, smaller in dots on a
// coarser printer) and centred.
#include "PrintLayout.h"

#include <gtest/gtest.h>

namespace {

using trivex::placeOnPage;

TEST(PrintLayout, ScalesByPrinterOverScreenAndCentres) {
    const struct {
        int screen, printerX, printerY;
        int width, height;
    } cases[] = {
        {96, 192, 192, 600, 400},  // twice the density: twice the dots
        {96, 48, 48, 150, 100},    // half the density: half, not enlarged
        {96, 96, 288, 300, 600},   // each direction by its own density
        {96, 0, 0, 300, 200},      // an unknown density: one to one
    };
    for (const auto& c : cases) {
        const auto p =
            placeOnPage(300, 200, c.screen, c.screen, c.printerX, c.printerY, 5000, 7000);
        EXPECT_EQ(p.width, c.width) << c.printerX;
        EXPECT_EQ(p.height, c.height) << c.printerY;
        EXPECT_EQ(p.left, 2500 - c.width / 2) << c.printerX;
        EXPECT_EQ(p.top, 3500 - c.height / 2) << c.printerY;
    }
}

}  // namespace
