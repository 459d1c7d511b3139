/*
 * Applies matrix objects and axis cues to GL's current matrix stack, in whichever matrix mode the
 * caller has set.
 */
#include "Matrix4x4Draw.h"

#include "DrawContext.h"
#include "DrawObject.h"
#include "ObjectKinds.h"

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

void loadMatrix(const matrix4x4& item) {
    double values[16];
    // The array holds nothing usable unless readMatrix succeeds.
    if (item.readMatrix(values)) glLoadMatrixd(values);
}

void multiplyMatrix(const matrix4x4& item) {
    double values[16];
    if (item.readMatrix(values)) glMultMatrixd(values);
}

void drawMatrix(matrix4x4& item, drawContext* context) {
    (void)context;
    loadMatrix(item);
}

void drawFreeAxesCue(freeAxesCue& item, drawContext* context) {
    (void)context;
    glPushMatrix();
    // Translating before scaling keeps the position unscaled: with x 5 and length 2, the cue's
    // origin lands at 5, not 10.
    glTranslatef(static_cast<float>(item.x()), static_cast<float>(item.y()),
                 static_cast<float>(item.z()));
    const auto scale = static_cast<float>(item.length());
    glScalef(scale, scale, scale);
    drawAxisCue();
    glPopMatrix();
}

}  // namespace trivex
