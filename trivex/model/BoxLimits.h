// The limits record of a scene: a found flag, a view box and the data
// limits of the shown objects. Host-free.
#pragma once

#include <cstdint>

namespace trivex {

struct boxLimits {
    int32_t found = 0;
    // left, right, top, bottom, near, far: x min, x max, y max, y min,
    // z min, z max
    double viewBox[6] = {};
    // x min, x max, y min, y max, z min, z max
    double data[6] = {};

    // 1 when any of the six data limits differs, compared as plain floating
    // point values (a NaN equals nothing, not even a NaN); else 0.
    int differsFrom(const boxLimits& other) const;

    // Sets both boxes to the box of a perspective entry, from its field of
    // view (degrees), aspect (width over height) and near and far
    // distances: x from -w to w with w = tan(fieldOfView x 0.0027778) x
    // (near + far) / 2, the factor taken on the degrees; y from -w/aspect
    // to w/aspect; z from near to far. The window draws and picks through
    // the perspective itself, not through this box.
    void setPerspective(double fieldOfView, double aspect, double zNear, double zFar);

    // Widens the view box so that each axis reaches at least from -r to r,
    // r held to kLargestDrawnReach; a bound already further out stays (and
    // a NaN r changes nothing).
    void reachViewBox(double r);
};

// The largest reach of a drawn object's view box, 2^126: GL makes the
// projection of the box in single precision, and the scale of a wider box
// (1 over its half-width) falls below the smallest normal float, which
// draws nothing at all. An object that reaches further is drawn out to
// this reach (it then fills the window, as it fills its own box).
inline constexpr double kLargestDrawnReach = 0x1p126;

}  // namespace trivex
