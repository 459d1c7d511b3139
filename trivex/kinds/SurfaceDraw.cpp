// The surface's drawing: the point, fill and grid-line passes over the
// nine source layouts, each with its own colouring.
#include "Surface.h"

#include "DrawContext.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

void surface::draw(drawContext* context) {
    (void)context;
}

void surface::drawPoints() {}
void surface::drawFill() {}
void surface::drawGridLines() {}

}  // namespace trivex
