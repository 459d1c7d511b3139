#include "QuadricsDraw.h"

#include "BoxLimits.h"
#include "DrawObject.h"
#include "QuadricShape.h"

#include <algorithm>

namespace trivex {
namespace {

// The subdivisions a quadric is drawn with: the object keeps any count,
// and more than kMaxQuadricSubdivisions are drawn as that many.
int drawn(int32_t count) {
    return std::min(count, kMaxQuadricSubdivisions);
}

}  // namespace

quadricShape* quadricOf(quadricObject& item) {
    if (!item.quadric) item.quadric = quadricShape::make().release();
    return item.quadric;
}

void releaseQuadric(quadricObject& item) {
    // The object owns the quadric that quadricOf made.
    delete item.quadric;
    item.quadric = nullptr;
}

void drawSphere(sphere& item, drawContext* context) {
    (void)context;
    if (item.colorType == 1) applyObjectMaterial(item);
    const quadricShape* q = quadricOf(item);
    if (!q) return;
    // Out to the reach its view box is drawn with.
    const double radius = std::clamp(item.radius, -kLargestDrawnReach, kLargestDrawnReach);
    q->sphere(radius, drawn(item.slices), drawn(item.stacks));
    releaseQuadric(item);
}

void drawCylinder(cylinder& item, drawContext* context) {
    (void)context;
    applyObjectMaterial(item);
    const quadricShape* q = quadricOf(item);
    if (!q) return;
    q->cylinder(item.baseRadius, item.topRadius, item.height, drawn(item.slices),
                drawn(item.stacks));
    releaseQuadric(item);
}

void drawDisk(disk& item, drawContext* context) {
    (void)context;
    applyObjectMaterial(item);
    const quadricShape* q = quadricOf(item);
    if (!q) return;
    // A full turn is a whole disk, whatever the start angle.
    if (item.sweepAngle == 360)
        q->disk(item.innerRadius, item.outerRadius, drawn(item.slices), drawn(item.stacks));
    else
        q->partialDisk(item.innerRadius, item.outerRadius, drawn(item.slices), drawn(item.stacks),
                       item.startAngle, item.sweepAngle);
    releaseQuadric(item);
}

}  // namespace trivex
