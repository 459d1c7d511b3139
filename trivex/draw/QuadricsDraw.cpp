#include "QuadricsDraw.h"

#include "DrawObject.h"

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

namespace trivex {

GLUquadric* quadricOf(quadricObject& item) {
    if (!item.quadric) item.quadric = gluNewQuadric();
    return item.quadric;
}

void releaseQuadric(quadricObject& item) {
    if (item.quadric) gluDeleteQuadric(item.quadric);
    item.quadric = nullptr;
}

void drawSphere(sphere& item, drawContext* context) {
    (void)context;
    if (item.colorType == 1) applyObjectMaterial(item);
    GLUquadric* q = quadricOf(item);
    if (!q) return;
    gluSphere(q, item.radius, item.slices, item.stacks);
    releaseQuadric(item);
}

void drawCylinder(cylinder& item, drawContext* context) {
    (void)context;
    applyObjectMaterial(item);
    GLUquadric* q = quadricOf(item);
    if (!q) return;
    gluCylinder(q, item.baseRadius, item.topRadius, item.height, item.slices, item.stacks);
    releaseQuadric(item);
}

void drawDisk(disk& item, drawContext* context) {
    (void)context;
    applyObjectMaterial(item);
    GLUquadric* q = quadricOf(item);
    if (!q) return;
    // A full turn is a whole disk, whatever the start angle.
    if (item.sweepAngle == 360)
        gluDisk(q, item.innerRadius, item.outerRadius, item.slices, item.stacks);
    else
        gluPartialDisk(q, item.innerRadius, item.outerRadius, item.slices, item.stacks,
                       item.startAngle, item.sweepAngle);
    releaseQuadric(item);
}

}  // namespace trivex
