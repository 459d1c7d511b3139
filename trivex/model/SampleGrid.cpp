/*
 * Wave storage is read element by element as doubles and turned into scene coordinates, cell
 * corners, triangles, quads and colours. init comes first: it checks the sizes and picks the
 * reader and stride that getValue uses for every later read. Deltas, offsets and scaling are left
 * to the caller, and the geometry routines apply them in that order, index to data value to scene
 * value. A missing reader or missing data shows up as NaN, which the geometry routines report as
 * 1, apart from the codes for a bad index.
 */
#include "SampleGrid.h"

#include "TrivexErrors.h"

#include <hostsupport/NumberRule.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace trivex {

namespace {

// The bytes are copied instead of read through a cast pointer, so the storage needs no particular
// alignment for T.
template <typename T>
double readAs(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return static_cast<double>(value);
}

struct readerEntry {
    int32_t numType;
    int32_t size;
    sampleGrid::elementReader reader;
};

// Vorn's number types: 2 float, 4 double, 8/16/32 signed and 72/80/96
// unsigned integers of 8, 16 and 32 bits.
constexpr readerEntry kReaders[] = {
    {2, 4, readAs<float>},     {4, 8, readAs<double>},    {8, 1, readAs<int8_t>},
    {16, 2, readAs<int16_t>},  {32, 4, readAs<int32_t>},  {72, 1, readAs<uint8_t>},
    {80, 2, readAs<uint16_t>}, {96, 4, readAs<uint32_t>},
};

// The flag is the lowest bit of the number type: type 5 is 4 with the flag, read as a double with
// a stride of 16, so the second component is skipped.
constexpr int32_t kComplexFlag = 1;

int32_t clampOne(int32_t index, int32_t size) {
    if (index <= 0) return 0;
    if (index >= size) index = size - 1;
    // On an absent dimension size - 1 is -1, which must become 0 and not a negative offset.
    return index < 0 ? 0 : index;
}

}  // namespace

int sampleGrid::init(const void* storage, int32_t waveNumType, const int32_t sizes[4]) {
    int64_t product = 1;
    for (int d = 0; d < 4; ++d) {
        dimSizes[d] = sizes[d] < 0 ? 0 : sizes[d];
        if (dimSizes[d] > kMaxSampledElements) return ERR_WAVE_TOO_LARGE;
        if (dimSizes[d] > 0) product *= dimSizes[d];
        // Checking after each factor keeps the product within 64 bits: it never goes beyond
        // 40000000 x 40000000 before it is refused.
        if (product > kMaxSampledElements) return ERR_WAVE_TOO_LARGE;
    }
    data = static_cast<const unsigned char*>(storage);
    numType = waveNumType & ~kComplexFlag;
    // A type that is not in the table keeps this null, and getValue then answers NaN instead of
    // init failing.
    getter = nullptr;
    stride = 0;
    for (const auto& entry : kReaders) {
        if (entry.numType != numType) continue;
        getter = entry.reader;
        stride = (waveNumType & kComplexFlag) ? 2 * entry.size : entry.size;
    }
    return 0;
}

void sampleGrid::clampIndices(int32_t& i0, int32_t& i1, int32_t& i2, int32_t& i3) const {
    i0 = clampOne(i0, dimSizes[0]);
    i1 = clampOne(i1, dimSizes[1]);
    i2 = clampOne(i2, dimSizes[2]);
    i3 = clampOne(i3, dimSizes[3]);
}

double sampleGrid::getValue(int32_t i0, int32_t i1, int32_t i2, int32_t i3) const {
    if (!getter || !data || dimSizes[0] <= 0) return NAN;
    clampIndices(i0, i1, i2, i3);
    const int64_t rows = dimSizes[0];
    const int64_t columns = dimSizes[1] > 0 ? dimSizes[1] : 1;
    const int64_t layers = dimSizes[2] > 0 ? dimSizes[2] : 1;
    // Rows vary fastest: in a wave of 3 rows and 4 columns, element (2, 1) is number 2 + 3 * 1 =
    // 5. Absent dimensions count as 1 so that they do not wipe out the product.
    const int64_t linear = i0 + rows * (i1 + columns * (i2 + layers * int64_t{i3}));
    return getter(data + linear * stride);
}

float sampleGrid::getFloat(int32_t i0, int32_t i1, int32_t i2, int32_t i3) const {
    return static_cast<float>(getValue(i0, i1, i2, i3));
}

int32_t sampleGrid::getInt(int32_t i0, int32_t i1, int32_t i2, int32_t i3) const {
    return WholeNumberClamped(getValue(i0, i1, i2, i3));
}

// The clamping in getValue serves the upper edge: with 5 rows, p = 4.5 asks for rows 4 and 5 and
// gets row 4 twice. On a matrix the layer size is 0, so only r = 0 gives a value.
double sampleGrid::interpolateAtIndex(double p, double q, double r) const {
    return trilinearAt(dimSizes, p, q, r,
                       [this](int32_t i, int32_t j, int32_t k) { return getValue(i, j, k); });
}

// With offset 10 and delta 0.5, x = 11 becomes index 2. A delta of 0 gives an infinite or NaN
// index and so NaN.
double sampleGrid::interpolateAt(double x, double y, double z) const {
    return interpolateAtIndex((x - offsets[0]) / deltas[0], (y - offsets[1]) / deltas[1],
                              (z - offsets[2]) / deltas[2]);
}

namespace {

// Data values as scene coordinates unchanged.
const sceneScaling kIdentity{0, 1, 0, 1, 0, 1, 0, 0, 0};

template <typename T>
bool anyNaN(T a, T b, T c) {
    return std::isnan(a) || std::isnan(b) || std::isnan(c);
}

}  // namespace

// With origin 10, scale 2 and shift 1, the value 13 becomes (13 - 10) * 2 - 1 = 5; the shift is
// therefore in scene units. NaN passes through.
double sampleGrid::sceneX(double value) const {
    const sceneScaling& s = scaling ? *scaling : kIdentity;
    return (value - s.xOrigin) * s.xScale - s.xShift;
}

double sampleGrid::sceneY(double value) const {
    const sceneScaling& s = scaling ? *scaling : kIdentity;
    return (value - s.yOrigin) * s.yScale - s.yShift;
}

double sampleGrid::sceneZ(double value) const {
    const sceneScaling& s = scaling ? *scaling : kIdentity;
    return (value - s.zOrigin) * s.zScale - s.zShift;
}

float sampleGrid::rowToSceneX(double i) const {
    return static_cast<float>(sceneX(i * deltas[0] + offsets[0]));
}

float sampleGrid::columnToSceneY(double j) const {
    return static_cast<float>(sceneY(j * deltas[1] + offsets[1]));
}

float sampleGrid::layerToSceneZ(double k) const {
    return static_cast<float>(sceneZ(k * deltas[2] + offsets[2]));
}

// Indices are not checked here: past the last row x keeps growing while z repeats the last
// element.
int sampleGrid::readGridPoint(int32_t i, int32_t j, int32_t layer, double& x, double& y,
                              double& z) const {
    x = sceneX(i * deltas[0] + offsets[0]);
    y = sceneY(j * deltas[1] + offsets[1]);
    z = sceneZ(getValue(i, j, layer));
    return anyNaN(x, y, z) ? 1 : 0;
}

int sampleGrid::readCellQuad(int32_t i, int32_t j, int32_t layer, int32_t di, int32_t dj,
                             float xs[4], float ys[4], float zs[4]) const {
    const int32_t rows = dimSizes[0], columns = dimSizes[1];
    if (i < 0 || j < 0 || i >= rows - 1 || j >= columns - 1) return ERR_INDICES_OUTSIDE;
    // In 10 rows, i = 7 with di = 3 would reach row 10, so the step drops to 1 and the corners use
    // rows 7 and 8. The 64-bit sum keeps a huge step from overflowing.
    if (di < 1 || int64_t{i} + di >= rows) di = 1;
    if (dj < 1 || int64_t{j} + dj >= columns) dj = 1;
    const int32_t ci[4] = {i, i, i + di, i + di};
    // The corners run around the cell, not across it, so they can be joined in order as an
    // outline.
    const int32_t cj[4] = {j, j + dj, j + dj, j};
    for (int n = 0; n < 4; ++n) {
        xs[n] = rowToSceneX(ci[n]);
        ys[n] = columnToSceneY(cj[n]);
        zs[n] = static_cast<float>(sceneZ(getValue(ci[n], cj[n], layer)));
        if (anyNaN(xs[n], ys[n], zs[n])) return 1;
    }
    return 0;
}

int sampleGrid::readRowSegment(int32_t i, int32_t j, int32_t layer, int32_t di, float xs[2],
                               float ys[2], float zs[2]) const {
    if (j >= dimSizes[1] - 1) return ERR_INDICES_OUTSIDE;
    // di is passed by value, so the step rule is repeated below for x. A NaN height also returns
    // here, leaving xs unwritten.
    if (int err = readRowSegmentYZ(i, j, layer, di, ys, zs)) return err;
    if (di < 1 || int64_t{i} + di >= dimSizes[0]) di = 1;
    xs[0] = rowToSceneX(i);
    xs[1] = rowToSceneX(i + di);
    return 0;
}

int sampleGrid::readRowSegmentYZ(int32_t i, int32_t j, int32_t layer, int32_t di, float ys[2],
                                 float zs[2]) const {
    const int32_t rows = dimSizes[0], columns = dimSizes[1];
    if (i < 0 || j < 0 || i >= rows - 1 || j >= columns) return ERR_INDICES_OUTSIDE;
    if (di < 1 || int64_t{i} + di >= rows) di = 1;
    ys[0] = ys[1] = columnToSceneY(j);
    zs[0] = static_cast<float>(sceneZ(getValue(i, j, layer)));
    zs[1] = static_cast<float>(sceneZ(getValue(i + di, j, layer)));
    return std::isnan(zs[0]) || std::isnan(zs[1]) ? 1 : 0;
}

template <typename T>
int sampleGrid::readTriangleAs(int32_t i, T xs[3], T ys[3], T zs[3]) const {
    if (i < 0 || int64_t{i} > int64_t{dimSizes[0]} - 3) return ERR_INDICES_OUTSIDE;
    int nan = 0;
    for (int v = 0; v < 3; ++v) {
        // Each element is rounded to T before it is scaled, so the float form can differ slightly
        // from the double form rounded at the end.
        xs[v] = static_cast<T>(sceneX(static_cast<T>(getValue(i + v, 0))));
        ys[v] = static_cast<T>(sceneY(static_cast<T>(getValue(i + v, 1))));
        zs[v] = static_cast<T>(sceneZ(static_cast<T>(getValue(i + v, 2))));
        // The loop goes on after a NaN, so all three vertices are written even when the answer is
        // 1.
        if (anyNaN(xs[v], ys[v], zs[v])) nan = 1;
    }
    return nan;
}

int sampleGrid::readTriangle(int32_t i, double xs[3], double ys[3], double zs[3]) const {
    return readTriangleAs(i, xs, ys, zs);
}

int sampleGrid::readTriangle(int32_t i, float xs[3], float ys[3], float zs[3]) const {
    return readTriangleAs(i, xs, ys, zs);
}

template <typename T>
int sampleGrid::readQuad(int32_t i, int layered, T xs[4], T ys[4], T zs[4]) const {
    if (i < 0 || i >= dimSizes[0]) return ERR_INDICES_OUTSIDE;
    for (int m = 0; m < 4; ++m) {
        auto element = [&](int axis) {
            // Without layers, vertex 2 takes its y from column 3 * 2 + 1 = 7. Only the row is
            // range-checked; a missing column or layer would be clamped to the last one.
            return static_cast<T>(layered ? getValue(i, m, axis) : getValue(i, 3 * m + axis));
        };
        xs[m] = static_cast<T>(sceneX(element(0)));
        ys[m] = static_cast<T>(sceneY(element(1)));
        zs[m] = static_cast<T>(sceneZ(element(2)));
        if (anyNaN(xs[m], ys[m], zs[m])) return 1;
    }
    return 0;
}

int sampleGrid::readQuad3D(int32_t i, double xs[4], double ys[4], double zs[4]) const {
    return readQuad(i, 1, xs, ys, zs);
}

int sampleGrid::readQuad3D(int32_t i, float xs[4], float ys[4], float zs[4]) const {
    return readQuad(i, 1, xs, ys, zs);
}

int sampleGrid::readQuad12(int32_t i, double xs[4], double ys[4], double zs[4]) const {
    return readQuad(i, 0, xs, ys, zs);
}

int sampleGrid::readQuad12(int32_t i, float xs[4], float ys[4], float zs[4]) const {
    return readQuad(i, 0, xs, ys, zs);
}

// rgbAlpha is shared with selectColorReader, so the latest call of either one sets the fixed alpha
// for both.
void sampleGrid::selectGridColorReader(int hasAlpha, double alpha) {
    gridColorHasAlpha = hasAlpha ? 1 : 0;
    rgbAlpha = alpha;
}

void sampleGrid::selectColorReader(int hasAlpha, double alpha) {
    colorHasAlpha = hasAlpha ? 1 : 0;
    rgbAlpha = alpha;
}

void sampleGrid::readGridColor(int32_t i, int32_t j, float& r, float& g, float& b, float& a) const {
    r = getFloat(i, j, 0);
    g = getFloat(i, j, 1);
    b = getFloat(i, j, 2);
    // The flag must match the wave: with only three layers, index 3 would be clamped to layer 2
    // and blue would be read as alpha.
    a = gridColorHasAlpha ? getFloat(i, j, 3) : static_cast<float>(rgbAlpha);
}

void sampleGrid::readColor(int32_t i, float& r, float& g, float& b, float& a) const {
    r = getFloat(i, 0);
    g = getFloat(i, 1);
    b = getFloat(i, 2);
    a = colorHasAlpha ? getFloat(i, 3) : static_cast<float>(rgbAlpha);
}

}  // namespace trivex
