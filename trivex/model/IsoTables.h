// Extracting the surface where a scalar field on a grid passes through one
// value: the marching-cubes and marching-tetrahedra tables, the vertex on a
// cell edge, the triangles of one cube or one tetrahedron, the coordinates
// of a grid's points, and the normal from the field's gradient. Host-free:
// the extraction of whole surfaces (IsoExtract.h) builds on them.
#pragma once

#include "SampleGrid.h"
#include "SceneScaling.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace trivex {

// Cube corner n lies at (row, column, layer) offsets kCubeCornerOffsets[n]:
// 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0), 4 (0,0,1), 5 (1,0,1),
// 6 (1,1,1), 7 (0,1,1).
extern const int8_t kCubeCornerOffsets[8][3];
// The twelve cube edges as corner pairs, first corner first.
extern const int8_t kCubeEdgeCorners[12][2];
// Entry m has bit e set when edge e joins a corner below the iso value and
// one that is not, in the cube whose index m has bit n set for each corner
// n below the iso value.
extern const int32_t kCubeEdgeTable[256];
// Up to five triangles per cube index as triples of edge numbers, ended by
// -1.
extern const int8_t kCubeTriangleTable[256][16];

// The six tetrahedra of a cell, all sharing the diagonal from corner 0 to
// corner 6, as cube corners.
extern const int8_t kCubeTetrahedra[6][4];
// The six tetrahedron edges as corner pairs.
extern const int8_t kTetraEdges[6][2];
// Entry t has bit e set when edge e joins a corner at or below the iso
// value and one that is not, bit n of t being set for such corners.
extern const int32_t kTetraEdgeFlags[16];
// Up to two triangles per tetrahedron index as triples of tetrahedron edge
// numbers, ended by -1.
extern const int8_t kTetraTriangleTable[16][7];

struct isoPoint {
    float xyz[3];
};

struct isoTriangle {
    isoPoint vertex[3];
};

// The vertex on the edge from pa (value va) to pb (value vb): pa when the
// iso value is within 0.00001 of va, pb when within it of vb, pa when the
// two values are that close, else the linear interpolation between them.
isoPoint interpolateEdge(double iso, const isoPoint& pa, const isoPoint& pb, double va, double vb);

// The marching-cubes triangles of one cell (corners numbered as above; a
// corner counts as inside when its value is below the iso value, NaN never
// does). Writes up to five triangles; a triangle with a NaN coordinate (an
// edge to a NaN corner) is left out. Returns the number written.
int polygoniseCube(const isoPoint corners[8], const double values[8], double iso,
                   isoTriangle triangles[5]);

// The triangles of one tetrahedron (a corner counts as inside when its
// value is at most the iso value); the vertex on an edge is taken with
// single-precision arithmetic and lies at its midpoint when the two values
// are equal in single precision. Up to two; NaN triangles are left out.
int polygoniseTetrahedron(const isoPoint corners[4], const double values[4], double iso,
                          isoTriangle triangles[2]);

// The vertex on a tetrahedron's edge from pa (value va) to pb (value vb),
// in single precision: f = (iso - va) / (vb - va), or 0.5 when the two
// values are equal; then f * pb + (1 - f) * pa. The result depends on the
// edge's direction in its last bits. Where single precision cannot hold
// the two differences (beyond its range, or a difference of the values
// below its normal numbers), f is taken in double precision.
isoPoint tetraEdgeVertex(double iso, const isoPoint& pa, const isoPoint& pb, double va, double vb);

// The corners of tetrahedron t of a cell.
void tetrahedronCorners(int t, const isoPoint cellCorners[8], const double cellValues[8],
                        isoPoint corners[4], double values[4]);

// Whether a cell can hold marching-tetrahedra triangles: false when every
// corner is at or below the iso value, or none is (NaN never is).
bool cellCrossesTetrahedra(const double values[8], double iso);

// All triangles of a cell by marching tetrahedra, tetrahedron after
// tetrahedron (at most twelve). Returns the number written.
int polygoniseCellTetrahedra(const isoPoint corners[8], const double values[8], double iso,
                             isoTriangle triangles[12]);

// Where the grid points of a volume lie: index n of dimension d at
// n * deltas[d] + offsets[d], then through the scaling into the scene when
// one is given.
struct isoGridPlacement {
    int32_t sizes[3] = {};
    double deltas[3] = {1, 1, 1};
    double offsets[3] = {};
    const sceneScaling* scaling = nullptr;
};

// The placement of a sampled wave's first three dimensions.
isoGridPlacement placementOf(const sampleGrid& grid, const sceneScaling* scaling);

// The coordinate of every grid index along each axis, as single-precision
// floats.
struct isoAxisCoordinates {
    std::vector<float> axis[3];
    explicit isoAxisCoordinates(const isoGridPlacement& placement);
};

// The unit vector of n (NaN components count as 0) for a gradient whose
// squared length single precision cannot hold: beyond its range, or so
// small that it underflows. Returns 1 with the normal written, or 0
// (nothing written) when every component is 0.
int unitNormalOfAnyMagnitude(const double n[3], float normal[3]);

// The unit normal at a vertex from the gradient of the interpolated field,
// pointing toward lower values: the vertex is brought back from the scene
// to data coordinates (when a scaling is given), the field is sampled a
// step either side along each axis (fieldAt(x, y, z) at data
// coordinates), and a NaN difference counts as 0. Returns 1 with the
// normal written, or 0 (nothing written) when the gradient has no length.
// The length is taken in single precision while its square is a normal
// single-precision number, else in double precision.
template <typename FieldAt>
int gradientNormal(FieldAt&& fieldAt, const sceneScaling* scaling, const double steps[3],
                   const isoPoint& vertex, float normal[3]) {
    double x = vertex.xyz[0], y = vertex.xyz[1], z = vertex.xyz[2];
    if (scaling) {
        x = (x + scaling->xShift) / scaling->xScale + scaling->xOrigin;
        y = (y + scaling->yShift) / scaling->yScale + scaling->yOrigin;
        z = (z + scaling->zShift) / scaling->zScale + scaling->zOrigin;
    }
    const double n[3] = {
        fieldAt(x - steps[0], y, z) - fieldAt(x + steps[0], y, z),
        fieldAt(x, y - steps[1], z) - fieldAt(x, y + steps[1], z),
        fieldAt(x, y, z - steps[2]) - fieldAt(x, y, z + steps[2]),
    };
    float f[3];
    for (int c = 0; c < 3; ++c) f[c] = std::isnan(n[c]) ? 0.0f : static_cast<float>(n[c]);
    const float squares = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
    if (std::isnormal(squares)) {
        const float length = std::sqrt(squares);
        for (int c = 0; c < 3; ++c) normal[c] = f[c] / length;
        return 1;
    }
    return unitNormalOfAnyMagnitude(n, normal);
}

// The same over a sampled wave.
int isoGradientNormal(const sampleGrid& grid, const sceneScaling* scaling, const double steps[3],
                      const isoPoint& vertex, float normal[3]);

}  // namespace trivex
