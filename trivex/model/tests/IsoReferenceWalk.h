// The cell-by-cell walk over a volume that extracted isosurfaces before
// the single-pass extraction: every cell visited with its eight corners and
// values, each cell's triangles computed on their own. Kept by the tests as
// the reference that the extraction must reproduce triangle for triangle.
#pragma once

#include "IsoTables.h"

namespace trivex {

// One cell of a walk: its indices, its corners and the values there.
struct isoCell {
    int32_t i = 0, j = 0, k = 0;
    isoPoint corners[8];
    double values[8];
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
    if (rows < 2 || columns < 2 || layers < 2) return 0;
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
                if (const int stop = visit(cell)) return stop;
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

}  // namespace trivex
