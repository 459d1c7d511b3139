// Reading the elements of a numeric wave's storage: a typed element reader
// chosen once from the number type, clamped indices, trilinear
// interpolation between elements, and the data limits of the layouts the
// plot kinds use. Host-free: the caller hands over the storage, the number
// type, the dimension sizes and each dimension's delta and offset.
#pragma once

#include "SceneScaling.h"

#include <cmath>
#include <cstdint>

namespace trivex {

// No dimension, and no product of the leading dimensions, may hold more
// elements than this.
constexpr int64_t kMaxSampledElements = 40000000;

// Trilinear interpolation at fractional indices p, q, r of a grid of
// sizes[0] x sizes[1] x sizes[2] elements, each read as at(i, j, k) (which
// clamps an index past the last element). NaN when a coordinate is NaN,
// below 0 or above its size, or when any of the eight elements around the
// point is NaN; a coordinate between size - 1 and size reads the last
// element.
template <typename At>
double trilinearAt(const int32_t sizes[3], double p, double q, double r, At&& at) {
    if (!(p >= 0 && p <= sizes[0]) || !(q >= 0 && q <= sizes[1]) || !(r >= 0 && r <= sizes[2]))
        return NAN;
    const int32_t i = static_cast<int32_t>(std::floor(p));
    const int32_t j = static_cast<int32_t>(std::floor(q));
    const int32_t k = static_cast<int32_t>(std::floor(r));
    const double fx = p - i, fy = q - j, fz = r - k;
    const int32_t i1 = fx != 0 ? i + 1 : i;
    const int32_t j1 = fy != 0 ? j + 1 : j;
    const int32_t k1 = fz != 0 ? k + 1 : k;
    const double e000 = at(i, j, k), e100 = at(i1, j, k);
    const double e010 = at(i, j1, k), e110 = at(i1, j1, k);
    const double e001 = at(i, j, k1), e101 = at(i1, j, k1);
    const double e011 = at(i, j1, k1), e111 = at(i1, j1, k1);
    const double x1 = e000 + fx * (e100 - e000);
    const double x2 = e010 + fx * (e110 - e010);
    const double y1 = x1 + fy * (x2 - x1);
    const double x3 = e001 + fx * (e101 - e001);
    const double x4 = e011 + fx * (e111 - e011);
    const double y2 = x3 + fy * (x4 - x3);
    // A NaN among the eight shows even where its weight is 0.
    if (std::isnan(e000) || std::isnan(e100) || std::isnan(e010) || std::isnan(e110) ||
        std::isnan(e001) || std::isnan(e101) || std::isnan(e011) || std::isnan(e111))
        return NAN;
    return y1 + fz * (y2 - y1);
}

struct sampleGrid {
    using elementReader = double (*)(const unsigned char* at);

    const unsigned char* data = nullptr;
    // Number type without the complex flag; 0 for a text wave.
    int32_t numType = 0;
    // Bytes from one element to the next (both components of a complex
    // element: a complex element reads as its real part).
    int32_t stride = 0;
    // rows, columns, layers, chunks; an absent dimension has size 0.
    int32_t dimSizes[4] = {};
    double deltas[4] = {1, 1, 1, 1};
    double offsets[4] = {};
    // Null for a number type that has no reader (text).
    elementReader getter = nullptr;

    // Sets up the grid. 0, or ERR_WAVE_TOO_LARGE when rows, rows x columns,
    // rows x columns x layers, the chunks or the whole wave exceed
    // kMaxSampledElements (products taken in 64 bits).
    int init(const void* storage, int32_t waveNumType, const int32_t sizes[4]);

    // Each index below 0 becomes 0, each at or past its size the last
    // element (0 on an absent dimension).
    void clampIndices(int32_t& i0, int32_t& i1, int32_t& i2, int32_t& i3) const;
    double getValue(int32_t i0, int32_t i1 = 0, int32_t i2 = 0, int32_t i3 = 0) const;
    float getFloat(int32_t i0, int32_t i1 = 0, int32_t i2 = 0, int32_t i3 = 0) const;
    // Truncated toward zero; saturates, NaN gives INT32_MIN.
    int32_t getInt(int32_t i0, int32_t i1 = 0, int32_t i2 = 0, int32_t i3 = 0) const;

    // Trilinear interpolation at fractional indices of dimensions 0, 1, 2
    // (chunk 0). NaN when a coordinate is NaN, below 0 or above its size; a
    // coordinate between size - 1 and size reads the last element.
    double interpolateAtIndex(double p, double q, double r) const;
    // The same at data coordinates, through each dimension's delta and offset.
    double interpolateAt(double x, double y, double z) const;

    // The scaling into the scene; without one, data coordinates are scene
    // coordinates.
    const sceneScaling* scaling = nullptr;
    double sceneX(double value) const;
    double sceneY(double value) const;
    double sceneZ(double value) const;
    // The scene coordinate of an index along dimension 0, 1 or 2.
    float rowToSceneX(double i) const;
    float columnToSceneY(double j) const;
    float layerToSceneZ(double k) const;

    // Scene x of row i, y of column j, z of the element (i, j, layer); 1 when
    // any of them is NaN, else 0.
    int readGridPoint(int32_t i, int32_t j, int32_t layer, double& x, double& y, double& z) const;
    // The corners (i, j), (i, j + dj), (i + di, j + dj), (i + di, j) of a
    // matrix cell in scene coordinates. ERR_INDICES_OUTSIDE when the cell
    // starts outside the matrix or on its last row or column (nothing
    // written); a step past the last row or column, or below 1, becomes 1.
    // 1 when a corner has a NaN coordinate, else 0.
    int readCellQuad(int32_t i, int32_t j, int32_t layer, int32_t di, int32_t dj, float xs[4],
                     float ys[4], float zs[4]) const;
    // The points (i, j) and (i + di, j); the same range and step rules.
    int readRowSegment(int32_t i, int32_t j, int32_t layer, int32_t di, float xs[2], float ys[2],
                       float zs[2]) const;
    // As readRowSegment without x; the last column is allowed.
    int readRowSegmentYZ(int32_t i, int32_t j, int32_t layer, int32_t di, float ys[2],
                         float zs[2]) const;
    // Rows i to i + 2 of a three-column wave as a triangle (columns x, y,
    // z). ERR_INDICES_OUTSIDE past the last three rows; 1 when a coordinate
    // is NaN.
    int readTriangle(int32_t i, double xs[3], double ys[3], double zs[3]) const;
    int readTriangle(int32_t i, float xs[3], float ys[3], float zs[3]) const;
    // Row i of a rows x 4 x 3 wave: vertex m in column m, x, y, z in layers
    // 0, 1, 2. ERR_INDICES_OUTSIDE for a row that does not exist; 1 at the
    // first vertex with a NaN coordinate (later ones are not written).
    int readQuad3D(int32_t i, double xs[4], double ys[4], double zs[4]) const;
    int readQuad3D(int32_t i, float xs[4], float ys[4], float zs[4]) const;
    // Row i of a rows x 12 wave: vertex m in columns 3m, 3m + 1, 3m + 2.
    int readQuad12(int32_t i, double xs[4], double ys[4], double zs[4]) const;
    int readQuad12(int32_t i, float xs[4], float ys[4], float zs[4]) const;

    // Colours, unscaled components as 32-bit floats. The grid form reads
    // layers 0 to 3 of point (i, j), the row form columns 0 to 3 of row i;
    // without the alpha component the alpha is rgbAlpha.
    void selectGridColorReader(int hasAlpha, double alpha);
    void selectColorReader(int hasAlpha, double alpha);
    void readGridColor(int32_t i, int32_t j, float& r, float& g, float& b, float& a) const;
    void readColor(int32_t i, float& r, float& g, float& b, float& a) const;
    double rgbAlpha = 1;
    int gridColorHasAlpha = 0;
    int colorHasAlpha = 0;

private:
    template <typename T>
    int readQuad(int32_t i, int layered, T xs[4], T ys[4], T zs[4]) const;
    template <typename T>
    int readTriangleAs(int32_t i, T xs[3], T ys[3], T zs[3]) const;
};

}  // namespace trivex
