#include "BoxLimits.h"

#include <cmath>

namespace trivex {

int boxLimits::differsFrom(const boxLimits& other) const {
    for (int i = 0; i < 6; ++i)
        if (!(data[i] == other.data[i])) return 1;
    return 0;
}

void boxLimits::setPerspective(double fieldOfView, double aspect, double zNear, double zFar) {
    constexpr double kHalfDegree = 3.14159265358979323846 / 360;
    const double halfHeight = std::tan(fieldOfView * kHalfDegree) * (zNear + zFar) / 2;
    const double halfWidth = halfHeight * aspect;
    // The view box keeps the top before the bottom, the data limits the
    // minimum before the maximum: the top lies above the bottom in both.
    const double view[6] = {-halfWidth, halfWidth, halfHeight, -halfHeight, zNear, zFar};
    const double limits[6] = {-halfWidth, halfWidth, -halfHeight, halfHeight, zNear, zFar};
    for (int i = 0; i < 6; ++i) {
        viewBox[i] = view[i];
        data[i] = limits[i];
    }
}

void boxLimits::reachViewBox(double r) {
    if (r > kLargestDrawnReach) r = kLargestDrawnReach;
    // left, right, top, bottom, near, far
    const double reach[6] = {-r, r, r, -r, -r, r};
    for (int i = 0; i < 6; ++i) {
        if (reach[i] < 0 ? viewBox[i] > reach[i] : viewBox[i] < reach[i]) viewBox[i] = reach[i];
    }
}

}  // namespace trivex
