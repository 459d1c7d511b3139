// Extracting the surface where a scalar field on a grid passes through one
// value: the marching-cubes and marching-tetrahedra tables, the vertex on a
// cell edge, the triangles of one cube or one tetrahedron, the walk over
// the cells of a grid, and the normal from the field's gradient. Host-free:
// drawing, saving and the benchmark all extract through these routines.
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

// One cell of a walk: its indices, its corners and the values there.
struct isoCell {
    int32_t i = 0, j = 0, k = 0;
    isoPoint corners[8];
    double values[8];
};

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

// Visits every cell: layer k outermost, then column j, then row i, each
// from 0 to its size - 2 (a dimension of fewer than 2 points gives no
// cell). Rows vary fastest in a wave's storage, so this order reads the
// data in storage order; any other order is several times slower on a
// large volume. valueAt(i, j, k) gives a grid value; visit(cell) returns 0
// to go on, anything else stops the walk and is returned.
template <typename ValueAt, typename Visit>
int walkIsoGrid(const isoGridPlacement& placement, ValueAt&& valueAt, Visit&& visit) {
    const int32_t rows = placement.sizes[0], columns = placement.sizes[1],
                  layers = placement.sizes[2];
    if (rows < 2 || columns < 2 || layers < 2)
        return 0;
    const isoAxisCoordinates at(placement);
    isoCell cell;
    for (int32_t k = 0; k < layers - 1; ++k) {
        for (int32_t j = 0; j < columns - 1; ++j) {
            for (int32_t i = 0; i < rows - 1; ++i) {
                cell.i = i;
                cell.j = j;
                cell.k = k;
                // The corners at row i + 1 (1, 2, 5, 6) are read; those at
                // row i (0, 3, 4, 7) were the previous cell's row i + 1.
                for (int n = 0; n < 8; ++n) {
                    const int32_t ci = i + kCubeCornerOffsets[n][0];
                    const int32_t cj = j + kCubeCornerOffsets[n][1];
                    const int32_t ck = k + kCubeCornerOffsets[n][2];
                    cell.corners[n] = {{at.axis[0][ci], at.axis[1][cj], at.axis[2][ck]}};
                    if (kCubeCornerOffsets[n][0] == 1 || i == 0)
                        cell.values[n] = valueAt(ci, cj, ck);
                }
                if (const int stop = visit(cell))
                    return stop;
                cell.values[0] = cell.values[1];
                cell.values[3] = cell.values[2];
                cell.values[4] = cell.values[5];
                cell.values[7] = cell.values[6];
            }
        }
    }
    return 0;
}

// The same over the elements of a sampled wave (chunk 0).
template <typename Visit>
int walkIsoGrid(const sampleGrid& grid, const sceneScaling* scaling, Visit&& visit) {
    return walkIsoGrid(
        placementOf(grid, scaling),
        [&grid](int32_t i, int32_t j, int32_t k) { return grid.getValue(i, j, k); },
        static_cast<Visit&&>(visit));
}

// The unit normal at a vertex from the gradient of the interpolated field,
// pointing toward lower values: the vertex is brought back from the scene
// to data coordinates (when a scaling is given), the field is sampled a
// step either side along each axis, and a NaN difference counts as 0.
// Returns 1 with the normal written, or 0 (nothing written) when the
// gradient has no length.
int isoGradientNormal(const sampleGrid& grid, const sceneScaling* scaling, const double steps[3],
                      const isoPoint& vertex, float normal[3]);

}  // namespace trivex
