/*
 * Compares box limits and derives a symmetric view box from a perspective.
 */
#include "BoxLimits.h"

#include <cmath>

namespace trivex {

int boxLimits::differsFrom(const boxLimits& other) const {
    // A NaN limit differs even from itself.
    for (int i = 0; i < 6; ++i)
        if (!(data[i] == other.data[i])) return 1;
    return 0;
}

void boxLimits::setPerspective(double fieldOfView, double aspect, double zNear, double zFar) {
    constexpr double kHalfDegree = 3.14159265358979323846 / 360;
    // Taken midway between zNear and zFar: 90 degrees with 1 and 3 gives 2.
    const double halfHeight = std::tan(fieldOfView * kHalfDegree) * (zNear + zFar) / 2;
    const double halfWidth = halfHeight * aspect;
    const double box[6] = {-halfWidth, halfWidth, -halfHeight, halfHeight, zNear, zFar};
    for (int i = 0; i < 6; ++i) viewBox[i] = data[i] = box[i];
}

}  // namespace trivex
