/*
 * Builds unit normals by picking two edge vectors and passing them to unitCross, which does the
 * cross product, the length test and the division for each routine here. The grid cell routines
 * differ only in their tables of point indices, read as (a, b, c, d) for (Pa - Pb) x (Pc - Pd).
 * Swapping the two edges of a row, or the ends of one edge, turns that normal to the other side.
 */
#include "Normals.h"

#include <cmath>

namespace trivex {
namespace {

template <typename T>
int unitCross(const T u[3], const T v[3], T normal[3]) {
    // The product goes to a local first, so a failure leaves normal unwritten and normal may share
    // storage with u or v.
    const T n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                    u[0] * v[1] - u[1] * v[0]};
    const T length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written so that a NaN length fails as well.
    if (!(length > 0)) return -1;
    for (int i = 0; i < 3; ++i) normal[i] = n[i] / length;
    return 0;
}

// The points of a grid cell, and the edge from one to another.
struct cell {
    const float* x;
    const float* y;
    const float* z;

    void edge(int to, int from, float out[3]) const {
        out[0] = x[to] - x[from];
        out[1] = y[to] - y[from];
        out[2] = z[to] - z[from];
    }
    // The normal of (Pa - Pb) x (Pc - Pd).
    int normal(int a, int b, int c, int d, float* out) const {
        float u[3], v[3];
        edge(a, b, u);
        edge(c, d, v);
        return unitCross(u, v, out);
    }
};

// Four normals, one per row of (a, b, c, d) edge indices, stopping at the
// first failure.
int cellNormals(const cell& points, const int (&edges)[4][4], float normals[12]) {
    for (int k = 0; k < 4; ++k) {
        const int* e = edges[k];
        if (points.normal(e[0], e[1], e[2], e[3], normals + 3 * k)) return -1;
    }
    return 0;
}

}  // namespace

int crossNormal(const double u[3], const double v[3], double normal[3]) {
    return unitCross(u, v, normal);
}

int crossNormalFloat(const double u[3], const double v[3], float normal[3]) {
    // Rounding comes before the product, so two edges that differ only beyond single precision
    // become parallel here and fail, though crossNormal may still form a normal.
    const float uf[3] = {float(u[0]), float(u[1]), float(u[2])};
    const float vf[3] = {float(v[0]), float(v[1]), float(v[2])};
    return unitCross(uf, vf, normal);
}

int crossNormalFloats(const float u[3], const float v[3], float normal[3]) {
    return unitCross(u, v, normal);
}

int triangleNormalFloat(const float x[3], const float y[3], const float z[3], float normal[3]) {
    // With P0 (0,0,0), P1 (1,0,0) and P2 (0,1,0), u is (1,0,0), v is (0,-1,0) and the normal
    // (0,0,-1): opposite to (P1 - P0) x (P2 - P0).
    return cell{x, y, z}.normal(1, 0, 0, 2, normal);
}

int quadCornerNormals(const double corners[12], double normals[12]) {
    for (int k = 0; k < 4; ++k) {
        const double* here = corners + 3 * k;
        // Adding 3 instead of subtracting 1 keeps the index from going negative: corner 0 takes
        // corner 3 as the one before.
        const double* before = corners + 3 * ((k + 3) % 4);
        const double* after = corners + 3 * ((k + 1) % 4);
        double u[3], v[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = here[i] - before[i];
            v[i] = here[i] - after[i];
        }
        if (unitCross(u, v, normals + 3 * k)) return -1;
    }
    return 0;
}

int cellCornerNormals(const float x[4], const float y[4], const float z[4], float normals[12]) {
    // Points run row by row, P2 beside P0 and P3 beside P1. For P0 (0,0,0), P1 (1,0,0), P2
    // (0,1,0), P3 (1,1,0) all four rows give (0,0,1).
    static constexpr int kEdges[4][4] = {{1, 0, 2, 1}, {3, 1, 0, 1}, {0, 2, 3, 2}, {2, 3, 1, 3}};
    return cellNormals(cell{x, y, z}, kEdges, normals);
}

int cellCornerNormalsReversed(const float x[4], const float y[4], const float z[4],
                              float normals[12]) {
    // Here the points run round the cell, and each row is the corner minus its predecessor, then
    // minus its successor, the same rule as quadCornerNormals.
    static constexpr int kEdges[4][4] = {{0, 3, 0, 1}, {1, 0, 1, 2}, {2, 1, 2, 3}, {3, 2, 3, 0}};
    return cellNormals(cell{x, y, z}, kEdges, normals);
}

int cellCornerNormalsFlipped(const float x[4], const float y[4], const float z[4],
                             float normals[12]) {
    // Per corner: the first pair of edges, then the pair tried when the
    // first is degenerate.
    static constexpr int kPairs[4][2][4] = {
        {{0, 1, 0, 2}, {0, 3, 0, 2}},
        {{2, 0, 2, 3}, {2, 0, 2, 1}},
        {{3, 2, 3, 1}, {3, 0, 3, 1}},
        {{1, 3, 1, 0}, {1, 3, 1, 2}},
    };
    const cell points{x, y, z};
    for (int k = 0; k < 4; ++k) {
        float* out = normals + 3 * k;
        const int* first = kPairs[k][0];
        const int* second = kPairs[k][1];
        // The second pair is computed only when the first fails, into the same slot; the routine
        // gives up only when both fail. If P1 coincides with P0, for instance, corner P0 falls
        // back on P3.
        if (points.normal(first[0], first[1], first[2], first[3], out) &&
            points.normal(second[0], second[1], second[2], second[3], out))
            return -1;
    }
    // Reached only when all four corners succeeded; after a failure the normals already written
    // keep their unnegated sign.
    for (int i = 0; i < 12; ++i) normals[i] = -normals[i];
    return 0;
}

}  // namespace trivex
