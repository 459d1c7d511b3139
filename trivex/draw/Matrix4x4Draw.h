// The drawing of matrix objects and free axis cues.
#pragma once

#include "Matrix4x4.h"

namespace trivex {

struct drawContext;

// glLoadMatrixd / glMultMatrixd of the matrix; nothing without one.
void loadMatrix(const matrix4x4& item);
void multiplyMatrix(const matrix4x4& item);
// Loads the matrix as GL's current one.
void drawMatrix(matrix4x4& item, drawContext* context);
// The axis cue at the cue's place and length.
void drawFreeAxesCue(freeAxesCue& item, drawContext* context);

}  // namespace trivex
