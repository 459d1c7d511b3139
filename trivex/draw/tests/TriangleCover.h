// Whether a point of the plane lies in a triangle (on its edge counts), for
// the tests that look for a letter's hole among its triangles.
#pragma once

namespace trivex::test {

// The triangle's corners and the point as x, y.
inline bool insideTriangle(const double a[2], const double b[2], const double c[2], double x,
                           double y) {
    const double d1 = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    const double d2 = (c[0] - b[0]) * (y - b[1]) - (c[1] - b[1]) * (x - b[0]);
    const double d3 = (a[0] - c[0]) * (y - c[1]) - (a[1] - c[1]) * (x - c[0]);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

// Whether the ring around (cx, cy) is met: walking from the centre towards
// each of the four ends, some point on the way is covered.
template <typename Covered>
bool ringMet(Covered covered, double cx, double cy, const double ends[4][2]) {
    for (int e = 0; e < 4; ++e) {
        bool met = false;
        for (int s = 1; s <= 200 && !met; ++s) {
            const double t = s / 200.0;
            met = covered(cx + t * (ends[e][0] - cx), cy + t * (ends[e][1] - cy));
        }
        if (!met) return false;
    }
    return true;
}

}  // namespace trivex::test
