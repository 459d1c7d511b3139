/*
 * Walks a sampled grid cell by cell and writes the triangles where its values cross an iso value,
 * by marching cubes or marching tetrahedra. extractIsoSurface picks an element reader and hands
 * over to extraction, whose run keeps four rows of values and class bits, skips uncrossed cells
 * and passes the others to cell. That gathers the eight corners for cubeCell or tetrahedraCell,
 * which write to the mesh through floatOutput. The mesh vectors get their final length when the
 * extraction object is destroyed, also after a stop or a failure.
 */
#include "IsoExtract.h"

#include "TrivexErrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace trivex {
namespace {

constexpr int64_t kCellsPerPoll = 4096;

// A grid value's class: bit 0 when it is below the iso value (inside for
// marching cubes), bit 1 when it is at or below it (inside for marching
// tetrahedra). NaN is neither.
constexpr uint8_t kBelow = 1;
constexpr uint8_t kAtOrBelow = 2;

// Elements of one plain number type, stored one after the other.
template <typename T>
struct plainElements {
    // Steps by sizeof(T), so it fits only tightly packed elements; extractIsoSurface checks the
    // stride first. The memcpy spares the data any alignment rule.
    double read(const unsigned char* data, int64_t index) const {
        T value;
        std::memcpy(&value, data + index * static_cast<int64_t>(sizeof(T)), sizeof value);
        return static_cast<double>(value);
    }
};

// Any other storage: the grid's own reader and stride (complex elements
// read as their real part).
struct readerElements {
    sampleGrid::elementReader reader;
    int64_t stride;
    double read(const unsigned char* data, int64_t index) const {
        return reader(data + index * stride);
    }
};

// Output space that grows geometrically; trimmed to what was written at the
// end.
class floatOutput {
public:
    // Holds a reference, so the vector must outlive this object. Until destruction the vector's
    // size is reserved space, not the amount written.
    explicit floatOutput(std::vector<float>& store) : store_(store) { store_.clear(); }
    ~floatOutput() { store_.resize(used_); }
    // Room for n more floats.
    float* room(size_t n) {
        // At least doubles, starting at 32768 floats, so appends stay cheap. Growing may move the
        // storage, which ends the life of pointers from earlier calls. The space counts as used
        // only after advance; without it the next call returns the same place.
        if (used_ + n > store_.size())
            store_.resize(std::max({store_.size() * 2, used_ + n, size_t{1} << 15}));
        return store_.data() + used_;
    }
    void advance(size_t n) { used_ += n; }
    size_t used() const { return used_; }

private:
    std::vector<float>& store_;
    size_t used_ = 0;
};

bool anyNaN(const float* xyz, int count) {
    for (int c = 0; c < count; ++c)
        if (std::isnan(xyz[c])) return true;
    return false;
}

// One extraction over one grid, with the element reader as a template parameter so that the inner
// loop calls it directly. It keeps references to the grid, the request and the mesh, which must
// outlive it.
template <typename Elements>
class extraction {
public:
    extraction(const sampleGrid& grid, Elements elements, const isoRequest& request, isoMesh& mesh)
        : grid_(grid),
          elements_(elements),
          request_(request),
          mesh_(mesh),
          rows_(grid.dimSizes[0]),
          columns_(grid.dimSizes[1]),
          layers_(grid.dimSizes[2]),
          axes_(placementOf(grid, request.scaling)),
          vertices_(mesh.vertices),
          normals_(mesh.normals) {
        // Starts true and is lowered in cubeCell alone, when a written vertex gets a NaN normal.
        mesh_.everyVertexHasNormal = true;
        if (!request_.normals) mesh_.normals.clear();
    }

    // Returns 0 when done, ERR_NOMEM when a cell finds no memory, or the poll's own non-zero
    // value. Triangles written before an early return stay in the mesh.
    int run() {
        const int32_t rows = rows_;
        for (int r = 0; r < 4; ++r) {
            values_[r].resize(static_cast<size_t>(rows));
            classes_[r].resize(static_cast<size_t>(rows));
        }
        // For each row position, the AND and the OR of the class bits of the four rows, so that a
        // cell test needs just positions i and i + 1.
        std::vector<uint8_t> all(static_cast<size_t>(rows)), any(static_cast<size_t>(rows));
        const uint8_t inside = request_.method == isoMethod::cubes ? kBelow : kAtOrBelow;
        // Starting at the threshold makes the first column poll at once, before much work is done.
        int64_t sincePoll = kCellsPerPoll;
        for (int32_t k = 0; k < layers_ - 1; ++k) {
            // Rows (j, k), (j + 1, k), (j, k + 1), (j + 1, k + 1) in slots
            // 0 to 3; moving to the next column, slots 1 and 3 become 0
            // and 2.
            int slot[4] = {0, 1, 2, 3};
            // Each layer starts with fresh slots and reads its first two rows here; the column
            // loop then reads two more rows per step.
            readRow(0, k, slot[0]);
            readRow(0, k + 1, slot[2]);
            for (int32_t j = 0; j < columns_ - 1; ++j) {
                if (sincePoll >= kCellsPerPoll) {
                    sincePoll = 0;
                    if (request_.poll)
                        if (const int stop = request_.poll(request_.pollContext)) return stop;
                }
                // Counts the cells of a whole column, crossed or not, so polls fall between
                // columns. With 101 rows a column adds 100, and the next poll comes after 41
                // columns, at 4100.
                sincePoll += rows - 1;
                readRow(j + 1, k, slot[1]);
                readRow(j + 1, k + 1, slot[3]);
                const uint8_t* c0 = classes_[slot[0]].data();
                const uint8_t* c1 = classes_[slot[1]].data();
                const uint8_t* c2 = classes_[slot[2]].data();
                const uint8_t* c3 = classes_[slot[3]].data();
                for (int32_t i = 0; i < rows; ++i) {
                    all[i] = c0[i] & c1[i] & c2[i] & c3[i];
                    any[i] = c0[i] | c1[i] | c2[i] | c3[i];
                }
                // A bit survives the exclusive or when some corners have it and others do not.
                // Eight corners of class 3 give 3 ^ 3 = 0 and the cell is skipped; with one of
                // them at class 0 it is 0 ^ 3 = 3 and the cell is crossed.
                for (int32_t i = 0; i < rows - 1; ++i) {
                    // Crossed when the corners differ in the method's class.
                    if (!(((all[i] & all[i + 1]) ^ (any[i] | any[i + 1])) & inside)) continue;
                    if (!cell(i, j, k, slot)) return ERR_NOMEM;
                }
                // Exchanges slot numbers instead of copying rows: the rows at j + 1 become those
                // at j, and the next readRow calls overwrite the old ones.
                std::swap(slot[0], slot[1]);
                std::swap(slot[2], slot[3]);
            }
        }
        return 0;
    }

private:
    // The values and classes of the points (0 .. rows - 1, j, k).
    void readRow(int32_t j, int32_t k, int slot) {
        // Rows run fastest, then columns, then layers: with 10 rows and 20 columns, j = 3 and k =
        // 2 start at 10 * (3 + 40) = 430. The 64-bit factors keep large grids from overflowing.
        const int64_t first = int64_t{rows_} * (j + int64_t{columns_} * k);
        double* values = values_[slot].data();
        uint8_t* classes = classes_[slot].data();
        const double iso = request_.iso;
        for (int32_t i = 0; i < rows_; ++i) {
            const double v = elements_.read(grid_.data, first + i);
            values[i] = v;
            // For iso 5, a value of 4 gets class 3, 5 gets 2, and 6 or NaN gets 0. A value equal
            // to iso is thus outside for cubes and inside for tetrahedra.
            classes[i] = static_cast<uint8_t>((v < iso ? kBelow : 0) | (v <= iso ? kAtOrBelow : 0));
        }
    }

    // An element as sampleGrid::getValue reads it: indices clamped into the
    // grid, chunk 0.
    double valueAt(int32_t i, int32_t j, int32_t k) const {
        // Clamping repeats the border values outward, so a sample point beyond the grid's edge
        // still reads inside the data.
        i = std::min(std::max(i, 0), rows_ - 1);
        j = std::min(std::max(j, 0), columns_ - 1);
        k = std::min(std::max(k, 0), layers_ - 1);
        return elements_.read(grid_.data, i + int64_t{rows_} * (j + int64_t{columns_} * k));
    }

    // The field at data coordinates, as sampleGrid::interpolateAt gives it.
    double fieldAt(double x, double y, double z) const {
        // Turns data coordinates into fractional indices: offset 10 and delta 0.5 put x = 11 at
        // index 2.
        return trilinearAt(grid_.dimSizes, (x - grid_.offsets[0]) / grid_.deltas[0],
                           (y - grid_.offsets[1]) / grid_.deltas[1],
                           (z - grid_.offsets[2]) / grid_.deltas[2],
                           [this](int32_t i, int32_t j, int32_t k) { return valueAt(i, j, k); });
    }

    // The normal at a vertex; false when the gradient has no length.
    bool normalAt(const isoPoint& p, float normal[3]) const {
        // Samples the grid afresh through fieldAt and valueAt, not the row buffers, since the
        // steps around a vertex may reach outside the current cell.
        return gradientNormal([this](double x, double y, double z) { return fieldAt(x, y, z); },
                              request_.scaling, request_.normalSteps, p, normal) != 0;
    }

    // The triangles of cell (i, j, k), whose corners lie in the row slots;
    // false when there is no memory for them.
    bool cell(int32_t i, int32_t j, int32_t k, const int slot[4]) {
        // Corner n's row slot and row offset (IsoTables.h numbers corners
        // by (row, column, layer) offsets).
        static constexpr int8_t kSlot[8] = {0, 0, 1, 1, 2, 2, 3, 3};
        // Both tables must agree with kCubeCornerOffsets, which places the same corners below.
        // Corner 6, for example, has slot 3 and row 1, which is the point (i + 1, j + 1, k + 1).
        static constexpr int8_t kRow[8] = {0, 1, 1, 0, 0, 1, 1, 0};
        const float x[2] = {axes_.axis[0][i], axes_.axis[0][i + 1]};
        const float y[2] = {axes_.axis[1][j], axes_.axis[1][j + 1]};
        const float z[2] = {axes_.axis[2][k], axes_.axis[2][k + 1]};
        for (int n = 0; n < 8; ++n) {
            const int row = kRow[n];
            corners_[n] = {{x[row], y[kCubeCornerOffsets[n][1]], z[kCubeCornerOffsets[n][2]]}};
            cornerValues_[n] = values_[slot[kSlot[n]]][i + row];
            cornerClasses_[n] = classes_[slot[kSlot[n]]][i + row];
        }
        // Growing the output can throw. Neither output advances until a triangle is complete, so
        // vertices and normals still match after a failure.
        try {
            if (request_.method == isoMethod::cubes)
                cubeCell();
            else
                tetrahedraCell();
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    void cubeCell() {
        // Corner n sets bit n: corners 0 and 3 below the iso value give 1 + 8 = 9, the row to use
        // in both cube tables.
        int index = 0;
        for (int n = 0; n < 8; ++n)
            if (cornerClasses_[n] & kBelow) index |= 1 << n;
        const int32_t edges = kCubeEdgeTable[index];
        if (edges == 0) return;
        // Filled just for the edges in the mask, so the triangle table must name no others for the
        // same index.
        isoPoint onEdge[12];
        for (int e = 0; e < 12; ++e)
            if (edges & (1 << e)) {
                const int a = kCubeEdgeCorners[e][0], b = kCubeEdgeCorners[e][1];
                onEdge[e] = interpolateEdge(request_.iso, corners_[a], corners_[b],
                                            cornerValues_[a], cornerValues_[b]);
            }
        // Bit e marks a normal already worked out, since triangles of one cell share edges and
        // each normal costs several field samples.
        uint32_t normalKnown = 0;
        float normal[12][3];
        const int8_t* row = kCubeTriangleTable[index];
        for (int t = 0; row[t] != -1; t += 3) {
            float* out = vertices_.room(9);
            for (int v = 0; v < 3; ++v)
                std::memcpy(out + 3 * v, onEdge[row[t + v]].xyz, sizeof(isoPoint));
            // Skipping before advance drops the triangle: the next one overwrites its space, and
            // no normals are written for it.
            if (anyNaN(out, 9)) continue;
            if (request_.normals) {
                float* n = normals_.room(9);
                for (int v = 0; v < 3; ++v) {
                    const int e = row[t + v];
                    if (!(normalKnown & (1u << e))) {
                        normalKnown |= 1u << e;
                        // A failed normal is stored as NaN and remembered, so each later use of
                        // this edge in the cell lowers the flag without computing it again.
                        if (!normalAt(onEdge[e], normal[e]))
                            normal[e][0] = normal[e][1] = normal[e][2] = NAN;
                    }
                    std::memcpy(n + 3 * v, normal[e], sizeof normal[e]);
                    if (std::isnan(normal[e][0])) mesh_.everyVertexHasNormal = false;
                }
                normals_.advance(9);
            }
            vertices_.advance(9);
        }
    }

    void tetrahedraCell() {
        // The vertex (and normal) of the directed edge from cell corner a to
        // cell corner b, at a * 8 + b, once computed.
        uint64_t vertexKnown = 0, normalKnown = 0;
        // Indexed by direction, so one edge has two places: corner 1 to 6 is at 14, corner 6 to 1
        // at 49. Keys reach 63, hence the 64-bit masks.
        isoPoint onEdge[64];
        float normal[64][3];
        const double iso = request_.iso;
        for (const auto& tetra : kCubeTetrahedra) {
            int index = 0;
            for (int n = 0; n < 4; ++n)
                if (cornerClasses_[tetra[n]] & kAtOrBelow) index |= 1 << n;
            const int8_t* row = kTetraTriangleTable[index];
            for (int t = 0; row[t] != -1; t += 3) {
                // Keeps the three keys for the normals, which are worked out after the NaN test so
                // that a dropped triangle costs none.
                int edge[3];
                float* out = vertices_.room(9);
                for (int v = 0; v < 3; ++v) {
                    const int a = tetra[kTetraEdges[row[t + v]][0]];
                    const int b = tetra[kTetraEdges[row[t + v]][1]];
                    const int e = edge[v] = a * 8 + b;
                    if (!(vertexKnown & (uint64_t{1} << e))) {
                        vertexKnown |= uint64_t{1} << e;
                        onEdge[e] = tetraEdgeVertex(iso, corners_[a], corners_[b], cornerValues_[a],
                                                    cornerValues_[b]);
                    }
                    std::memcpy(out + 3 * v, onEdge[e].xyz, sizeof(isoPoint));
                }
                if (anyNaN(out, 9)) continue;
                if (request_.normals) {
                    float* n = normals_.room(9);
                    for (int v = 0; v < 3; ++v) {
                        const int e = edge[v];
                        if (!(normalKnown & (uint64_t{1} << e))) {
                            normalKnown |= uint64_t{1} << e;
                            // Set before the call, whose result is ignored: a normal that the call
                            // leaves alone stays (0, 0, 1). Unlike cubeCell, this path does not
                            // touch everyVertexHasNormal.
                            normal[e][0] = 0;
                            normal[e][1] = 0;
                            normal[e][2] = 1;
                            normalAt(onEdge[e], normal[e]);
                        }
                        std::memcpy(n + 3 * v, normal[e], sizeof normal[e]);
                    }
                    normals_.advance(9);
                }
                vertices_.advance(9);
            }
        }
    }

    const sampleGrid& grid_;
    const Elements elements_;
    const isoRequest& request_;
    isoMesh& mesh_;
    const int32_t rows_, columns_, layers_;
    const isoAxisCoordinates axes_;
    // Wrap the mesh's own vectors; their destructors trim these to the floats written.
    floatOutput vertices_;
    floatOutput normals_;
    // Indexed by slot number, not by position in the cell: go through the slot array, which run
    // permutes.
    std::vector<double> values_[4];
    std::vector<uint8_t> classes_[4];
    // The current cell's corners, refilled by cell before either method reads them.
    isoPoint corners_[8];
    double cornerValues_[8];
    uint8_t cornerClasses_[8];
};

template <typename Elements>
int extractWith(const sampleGrid& grid, Elements elements, const isoRequest& request,
                isoMesh& mesh) {
    // Lives just for this call, so the mesh is trimmed before the caller sees the result.
    extraction<Elements> run(grid, elements, request, mesh);
    return run.run();
}

}  // namespace

int extractIsoSurface(const sampleGrid& grid, const isoRequest& request, isoMesh& mesh) {
    try {
        // Emptied before the grid is checked, so a grid without data or with fewer than two points
        // along a dimension gives an empty mesh and 0, not an error.
        mesh.vertices.clear();
        mesh.normals.clear();
        mesh.everyVertexHasNormal = true;
        if (!grid.data || !grid.getter || grid.dimSizes[0] < 2 || grid.dimSizes[1] < 2 ||
            grid.dimSizes[2] < 2)
            return 0;
        // Direct reads need both the type and a packed stride; the same type with wider spacing
        // falls through to the grid's own reader.
        if (grid.numType == 2 && grid.stride == 4)
            return extractWith(grid, plainElements<float>{}, request, mesh);
        if (grid.numType == 4 && grid.stride == 8)
            return extractWith(grid, plainElements<double>{}, request, mesh);
        return extractWith(grid, readerElements{grid.getter, grid.stride}, request, mesh);
    } catch (const std::bad_alloc&) {
        // Catches what cell does not, such as a failure to allocate the row buffers.
        return ERR_NOMEM;
    }
}

}  // namespace trivex
