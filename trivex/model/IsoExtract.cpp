#include "IsoExtract.h"

#include "TrivexErrors.h"

#include <hostsupport/NumberTypes.h>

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
    explicit floatOutput(std::vector<float>& store) : store_(store) { store_.clear(); }
    ~floatOutput() { store_.resize(used_); }
    // Room for n floats in all, made at once.
    void reserve(size_t n) {
        if (store_.size() < n) store_.resize(n);
    }
    // Room for n more floats.
    float* room(size_t n) {
        if (used_ + n > store_.size())
            store_.resize(std::max({store_.size() * 2, used_ + n, size_t{1} << 15}));
        return store_.data() + used_;
    }
    void advance(size_t n) { used_ += n; }
    size_t used() const { return used_; }
    const float* data() const { return store_.data(); }
    // Empties the output, keeping its room.
    void restart() { used_ = 0; }

private:
    std::vector<float>& store_;
    size_t used_ = 0;
};

bool anyNaN(const float* xyz, int count) {
    for (int c = 0; c < count; ++c)
        if (std::isnan(xyz[c])) return true;
    return false;
}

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
        mesh_.everyVertexHasNormal = true;
        if (!request_.normals) mesh_.normals.clear();
        if (request_.normals) normalCache_.assign(kNormalCacheSize, normalEntry{});
        if (request_.sink) {
            // A block and the most triangles one cell adds past it.
            const size_t block =
                9 * static_cast<size_t>(std::max<int64_t>(request_.sink->triangles, 1) + 12);
            vertices_.reserve(block);
            if (request_.normals) normals_.reserve(block);
        }
    }

    // Hands the triangles made so far to the sink, when there is one and
    // they fill a block (or, with `last`, when there are any).
    void handOn(bool last) {
        const isoBlockSink* sink = request_.sink;
        if (!sink || vertices_.used() == 0) return;
        if (!last && vertices_.used() < 9 * static_cast<size_t>(sink->triangles)) return;
        sink->take(sink->context, vertices_.data(), request_.normals ? normals_.data() : nullptr,
                   static_cast<int64_t>(vertices_.used() / 3), mesh_.everyVertexHasNormal);
        vertices_.restart();
        normals_.restart();
        mesh_.everyVertexHasNormal = true;
    }

    // The whole walk, the last block handed on however it ends.
    int extract() {
        const int result = run();
        handOn(true);
        return result;
    }

private:
    int run() {
        const size_t rows = static_cast<size_t>(rows_);
        const size_t slice = rows * static_cast<size_t>(columns_);
        // The classes of the points of layers k and k + 1, with room past
        // the last point so that the cells are tested eight at a time.
        std::vector<uint8_t> lower(slice + 8, 0), upper(slice + 8, 0);
        std::vector<uint8_t> all(rows + 8, 0), any(rows + 8, 0);
        const uint64_t inside =
            (request_.method == isoMethod::cubes ? kBelow : kAtOrBelow) * 0x0101010101010101ull;
        int64_t sincePoll = kCellsPerPoll;
        classify(0, lower.data());
        for (int32_t k = 0; k < layers_ - 1; ++k) {
            classify(k + 1, upper.data());
            for (int32_t j = 0; j < columns_ - 1; ++j) {
                if (sincePoll >= kCellsPerPoll) {
                    sincePoll = 0;
                    if (request_.poll)
                        if (const int stop = request_.poll(request_.pollContext)) return stop;
                }
                sincePoll += rows_ - 1;
                // The rows (j, k), (j + 1, k), (j, k + 1), (j + 1, k + 1).
                const uint8_t* c[4] = {lower.data() + j * rows, lower.data() + (j + 1) * rows,
                                       upper.data() + j * rows, upper.data() + (j + 1) * rows};
                // Per point, the classes that all four rows share and those
                // that any of them has, eight points at a time.
                for (size_t i = 0; i < rows; i += 8) {
                    uint64_t w[4];
                    for (int r = 0; r < 4; ++r) std::memcpy(&w[r], c[r] + i, 8);
                    const uint64_t a = w[0] & w[1] & w[2] & w[3];
                    const uint64_t o = w[0] | w[1] | w[2] | w[3];
                    std::memcpy(all.data() + i, &a, 8);
                    std::memcpy(any.data() + i, &o, 8);
                }
                // A cell is crossed when its corners differ in the method's
                // class; eight cells at a time.
                for (size_t i0 = 0; i0 + 1 < rows; i0 += 8) {
                    uint64_t a0, a1, o0, o1;
                    std::memcpy(&a0, all.data() + i0, 8);
                    std::memcpy(&a1, all.data() + i0 + 1, 8);
                    std::memcpy(&o0, any.data() + i0, 8);
                    std::memcpy(&o1, any.data() + i0 + 1, 8);
                    uint64_t crossed = ((a0 & a1) ^ (o0 | o1)) & inside;
                    while (crossed) {
                        const size_t i = i0 + static_cast<size_t>(__builtin_ctzll(crossed)) / 8;
                        crossed &= crossed - 1;
                        if (i + 1 >= rows) break;
                        if (!cell(static_cast<int32_t>(i), j, k)) return ERR_NOMEM;
                        handOn(false);
                    }
                }
            }
            std::swap(lower, upper);
        }
        return 0;
    }

    // The classes of the points of layer k, row after row.
    void classify(int32_t k, uint8_t* __restrict classes) const {
        const int64_t count = int64_t{rows_} * columns_;
        const int64_t first = count * k;
        const double iso = request_.iso;
        const unsigned char* data = grid_.data;
        for (int64_t n = 0; n < count; ++n) {
            const double v = elements_.read(data, first + n);
            classes[n] = static_cast<uint8_t>((v < iso ? kBelow : 0) | (v <= iso ? kAtOrBelow : 0));
        }
    }

    // An element as sampleGrid::getValue reads it: indices clamped into the
    // grid, chunk 0.
    double valueAt(int32_t i, int32_t j, int32_t k) const {
        i = std::min(std::max(i, 0), rows_ - 1);
        j = std::min(std::max(j, 0), columns_ - 1);
        k = std::min(std::max(k, 0), layers_ - 1);
        return elements_.read(grid_.data, i + int64_t{rows_} * (j + int64_t{columns_} * k));
    }

    // The field at data coordinates, as sampleGrid::interpolateAt gives it.
    double fieldAt(double x, double y, double z) const {
        return trilinearAt(grid_.dimSizes, (x - grid_.offsets[0]) / grid_.deltas[0],
                           (y - grid_.offsets[1]) / grid_.deltas[1],
                           (z - grid_.offsets[2]) / grid_.deltas[2],
                           [this](int32_t i, int32_t j, int32_t k) { return valueAt(i, j, k); });
    }

    // The normal at a vertex as the method gives it: marching tetrahedra
    // take (0, 0, 1), marching cubes NaN (no normal) where the gradient has
    // no length. A normal depends on the vertex's coordinates alone, so
    // vertices of neighbouring cells that fall on the same bits share it
    // through a small cache indexed by those bits.
    const float* normalAt(const isoPoint& p) {
        uint32_t bits[3];
        std::memcpy(bits, p.xyz, sizeof bits);
        const uint32_t hash =
            (bits[0] * 0x9E3779B1u) ^ (bits[1] * 0x85EBCA77u) ^ (bits[2] * 0xC2B2AE3Du);
        normalEntry& entry = normalCache_[(hash ^ (hash >> 15)) & (kNormalCacheSize - 1)];
        if (entry.used && std::memcmp(entry.key, bits, sizeof bits) == 0) return entry.normal;
        entry.used = true;
        std::memcpy(entry.key, bits, sizeof bits);
        const bool cubes = request_.method == isoMethod::cubes;
        entry.normal[0] = cubes ? NAN : 0;
        entry.normal[1] = cubes ? NAN : 0;
        entry.normal[2] = cubes ? NAN : 1;
        gradientNormal([this](double x, double y, double z) { return fieldAt(x, y, z); },
                       request_.scaling, request_.normalSteps, p, entry.normal);
        return entry.normal;
    }

    // The triangles of cell (i, j, k); false when there is no memory for
    // them.
    bool cell(int32_t i, int32_t j, int32_t k) {
        const float x[2] = {axes_.axis[0][i], axes_.axis[0][i + 1]};
        const float y[2] = {axes_.axis[1][j], axes_.axis[1][j + 1]};
        const float z[2] = {axes_.axis[2][k], axes_.axis[2][k + 1]};
        const double iso = request_.iso;
        for (int n = 0; n < 8; ++n) {
            const int8_t* at = kCubeCornerOffsets[n];
            corners_[n] = {{x[at[0]], y[at[1]], z[at[2]]}};
            const double v = elements_.read(
                grid_.data,
                (i + at[0]) + int64_t{rows_} * ((j + at[1]) + int64_t{columns_} * (k + at[2])));
            cornerValues_[n] = v;
            cornerClasses_[n] =
                static_cast<uint8_t>((v < iso ? kBelow : 0) | (v <= iso ? kAtOrBelow : 0));
        }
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
        int index = 0;
        for (int n = 0; n < 8; ++n)
            if (cornerClasses_[n] & kBelow) index |= 1 << n;
        const int32_t edges = kCubeEdgeTable[index];
        if (edges == 0) return;
        isoPoint onEdge[12];
        for (int e = 0; e < 12; ++e)
            if (edges & (1 << e)) {
                const int a = kCubeEdgeCorners[e][0], b = kCubeEdgeCorners[e][1];
                onEdge[e] = interpolateEdge(request_.iso, corners_[a], corners_[b],
                                            cornerValues_[a], cornerValues_[b]);
            }
        const int8_t* row = kCubeTriangleTable[index];
        for (int t = 0; row[t] != -1; t += 3) {
            float* out = vertices_.room(9);
            for (int v = 0; v < 3; ++v)
                std::memcpy(out + 3 * v, onEdge[row[t + v]].xyz, sizeof(isoPoint));
            if (anyNaN(out, 9)) continue;
            if (request_.normals) {
                float* n = normals_.room(9);
                for (int v = 0; v < 3; ++v) {
                    const float* normal = normalAt(onEdge[row[t + v]]);
                    std::memcpy(n + 3 * v, normal, 3 * sizeof(float));
                    if (std::isnan(normal[0])) mesh_.everyVertexHasNormal = false;
                }
                normals_.advance(9);
            }
            vertices_.advance(9);
        }
    }

    void tetrahedraCell() {
        // The vertex of the directed edge from cell corner a to cell corner
        // b, at a * 8 + b, once computed.
        uint64_t vertexKnown = 0;
        isoPoint onEdge[64];
        const double iso = request_.iso;
        for (const auto& tetra : kCubeTetrahedra) {
            int index = 0;
            for (int n = 0; n < 4; ++n)
                if (cornerClasses_[tetra[n]] & kAtOrBelow) index |= 1 << n;
            const int8_t* row = kTetraTriangleTable[index];
            for (int t = 0; row[t] != -1; t += 3) {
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
                    for (int v = 0; v < 3; ++v)
                        std::memcpy(n + 3 * v, normalAt(onEdge[edge[v]]), 3 * sizeof(float));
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
    floatOutput vertices_;
    floatOutput normals_;
    struct normalEntry {
        uint32_t key[3];
        float normal[3];
        bool used;
    };
    static constexpr size_t kNormalCacheSize = size_t{1} << 14;
    std::vector<normalEntry> normalCache_;
    isoPoint corners_[8];
    double cornerValues_[8];
    uint8_t cornerClasses_[8];
};

template <typename Elements>
int extractWith(const sampleGrid& grid, Elements elements, const isoRequest& request,
                isoMesh& mesh) {
    extraction<Elements> run(grid, elements, request, mesh);
    return run.extract();
}

}  // namespace

int extractIsoSurface(const sampleGrid& grid, const isoRequest& request, isoMesh& mesh) {
    try {
        mesh.vertices.clear();
        mesh.normals.clear();
        mesh.everyVertexHasNormal = true;
        if (!grid.data || !grid.getter || grid.dimSizes[0] < 2 || grid.dimSizes[1] < 2 ||
            grid.dimSizes[2] < 2)
            return 0;
        if (grid.numType == NT_FP32 && grid.stride == 4)
            return extractWith(grid, plainElements<float>{}, request, mesh);
        if (grid.numType == NT_FP64 && grid.stride == 8)
            return extractWith(grid, plainElements<double>{}, request, mesh);
        return extractWith(grid, readerElements{grid.getter, grid.stride}, request, mesh);
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
}

}  // namespace trivex
