// The drawing of spheres, cylinders and disks through their GLU quadrics.
#pragma once

#include "Quadrics.h"

namespace trivex {

struct drawContext;

// The object's quadric, made when there is none (null when GLU cannot make
// one).
quadricShape* quadricOf(quadricObject& item);
// Deletes the quadric; the next draw makes a new one.
void releaseQuadric(quadricObject& item);
// Each draws its shape with the object's material (a sphere only with
// colour type 1) and then lets its quadric go.
void drawSphere(sphere& item, drawContext* context);
void drawCylinder(cylinder& item, drawContext* context);
void drawDisk(disk& item, drawContext* context);

}  // namespace trivex
