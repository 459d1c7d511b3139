// The rows of a path or ribbon as strips of vertices: a row with a NaN
// coordinate is a gap that ends the open strip, and the next valid row
// opens a new one. A ribbon's vertices carry the normal of the band at
// them. Also the mapping of a four-part composition onto a tetrahedron.
// Host-free.
#pragma once

#include <cmath>
#include <cstdint>

namespace trivex {

// The normals of a band drawn as a quad strip. Each vertex V after two
// earlier valid vertices P2 and P1 (P1 the latest) gets the unit cross
// product of P2 - P1 and V - P1, or the zero vector when those edges are
// parallel or have no length; the two remembered vertices carry over gaps.
class bandNormals {
public:
    // Remembers v as the latest vertex. 1 with the normal written when two
    // vertices came before it, else 0 (the normal untouched).
    int next(const double v[3], double normal[3]);

private:
    double p1_[3] = {};
    double p2_[3] = {};
    int32_t seen_ = 0;
};

// The composition a, b, c (and d = 1 - a - b - c) as a point of the
// regular tetrahedron centred on the origin.
void compositionPosition(double a, double b, double c, double position[3]);

// Walks rows 0 to rows - 1. position(row, p) writes the row's position;
// a NaN coordinate makes the row a gap. The sink hears begin() before the
// first vertex of each strip, vertex(row, p, normal) for each valid row
// (normal null unless normals are asked for and the band has one there)
// and end() after the last vertex of each strip.
template <typename Position, typename Sink>
void walkStrips(int32_t rows, int withNormals, Position&& position, Sink& sink) {
    bandNormals band;
    bool open = false;
    for (int32_t row = 0; row < rows; ++row) {
        double p[3];
        position(row, p);
        if (std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2])) {
            if (open) sink.end();
            open = false;
            continue;
        }
        if (!open) sink.begin();
        open = true;
        double normal[3];
        const bool hasNormal = withNormals && band.next(p, normal);
        sink.vertex(row, p, hasNormal ? normal : nullptr);
    }
    if (open) sink.end();
}

}  // namespace trivex
