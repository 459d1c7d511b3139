/*
 * Forms band normals from a sliding window of three points, and maps compositions to points in
 * space.
 */
#include "PathStrips.h"

#include "Normals.h"

#include <cstring>

namespace trivex {

int bandNormals::next(const double v[3], double normal[3]) {
    int formed = 0;
    if (seen_ >= 2) {
        const double u[3] = {p2_[0] - p1_[0], p2_[1] - p1_[1], p2_[2] - p1_[2]};
        const double w[3] = {v[0] - p1_[0], v[1] - p1_[1], v[2] - p1_[2]};
        // A degenerate triple still counts as formed, with a zero normal.
        if (crossNormal(u, w, normal) != 0) normal[0] = normal[1] = normal[2] = 0;
        formed = 1;
    } else {
        ++seen_;
    }
    // p1_ must move to p2_ before v overwrites it.
    std::memcpy(p2_, p1_, sizeof p2_);
    std::memcpy(p1_, v, sizeof p1_);
    return formed;
}

void compositionPosition(double a, double b, double c, double position[3]) {
    // The fourth share is what remains of 1; four equal shares of 0.25 land on the origin.
    const double d = 1 - a - b - c;
    position[0] = ((a - 0.25) + 0.5 * (b - 0.25) + 0.5 * (d - 0.25)) / 0.8165;
    position[1] = ((b - 0.25) + (d - 0.25) / 3) / 0.9428;
    position[2] = d - 0.25;
}

}  // namespace trivex
