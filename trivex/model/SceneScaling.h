// How the data values of an object map onto the scene cube. Host-free.
#pragma once

namespace trivex {

// A value v on an axis is drawn at (v - origin) * scale - shift. The shifts
// are the aspect factors: the half-extents of the scaled box on each axis.
struct sceneScaling {
    double xOrigin = 0, xScale = 1;
    double yOrigin = 0, yScale = 1;
    double zOrigin = 0, zScale = 1;
    double xShift = 1, yShift = 1, zShift = 1;
};

}  // namespace trivex
