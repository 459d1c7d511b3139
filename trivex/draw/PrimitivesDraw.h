// The drawing of lines, triangles, quads, boxes, tetrahedra and pie wedges.
#pragma once

#include "Primitives.h"

namespace trivex {

struct drawContext;

void drawLine(line& item, drawContext* context);
void drawTriangle(triangle& item, drawContext* context);
void drawQuad(quad& item, drawContext* context);
void drawBox(box& item, drawContext* context);
void drawTetrahedron(tetrahedron& item, drawContext* context);
void drawPieWedge(pieWedge& item, drawContext* context);

}  // namespace trivex
