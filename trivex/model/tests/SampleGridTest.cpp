// The element readers, index clamping, interpolation and the size cap of
// the wave-element sampler.
#include "SampleGrid.h"
#include "TrivexErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using namespace trivex;

// Feeds small arrays to a grid and compares its readings with values worked out from the same
// arrays. Most tests build their grid here, then set deltas, offsets or scaling on the returned
// object before reading. A size of 0 marks an unused dimension. Elements are stored with the row
// index running fastest, then columns, then layers, and the arrays below are filled in that order.
template <typename T>
sampleGrid gridOf(const std::vector<T>& values, int32_t numType, int32_t rows, int32_t columns = 0,
                  int32_t layers = 0) {
    const int32_t sizes[4] = {rows, columns, layers, 0};
    sampleGrid grid;
    EXPECT_EQ(grid.init(values.data(), numType, sizes), 0);
    return grid;
}

// The caller must pair T with the matching numType, as nothing checks it. Each stored type
// converts to double without loss, so exact comparison is right.
template <typename T>
void expectReads(int32_t numType, std::vector<T> stored) {
    const sampleGrid grid = gridOf(stored, numType, static_cast<int32_t>(stored.size()));
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(grid.getValue(static_cast<int32_t>(i)), static_cast<double>(stored[i]))
            << "type " << numType << " element " << i;
}

// The unsigned codes are the signed ones plus 64: 72 is 8 + 64, 80 is 16 + 64, 96 is 32 + 64.
// Values with the top bit set tell the two apart, since the byte that reads 255 unsigned would
// read -1 signed.
TEST(SampleGrid, EveryNumberTypeReadsItsStoredValue) {
    expectReads<float>(2, {1.5f, -2.25f, 3e30f});
    expectReads<double>(4, {1e300, -0.125, 7});
    expectReads<int8_t>(8, {-128, 127, -1});
    expectReads<int16_t>(16, {-32768, 32767, -1});
    expectReads<int32_t>(32, {INT32_MIN, INT32_MAX, -1});
    expectReads<uint8_t>(72, {255, 0, 128});
    expectReads<uint16_t>(80, {65535, 0, 32768});
    expectReads<uint32_t>(96, {0xFFFFFFFFu, 0x80000000u, 1});
    // A complex wave reads the real part of each element.
    const std::vector<float> complexValues = {1, 100, 2, 200, 3, 300};
    // Three rows cover six floats, as each element is a real and an imaginary part. Element 1 is
    // therefore 2, at position 2, and not 100.
    const sampleGrid complexGrid = gridOf(complexValues, 2 | 1, 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(complexGrid.getValue(i), complexValues[2 * i]);
    // A text wave has no reader and reads nothing.
    const sampleGrid text = gridOf(std::vector<char>(4), 0, 4);
    EXPECT_EQ(text.getter, nullptr);
    EXPECT_TRUE(std::isnan(text.getValue(0)));
}

// Each index is clamped on its own to its dimension. Reading (99, 3, 2) in a 4 x 3 x 2 grid gives
// (3, 2, 1), which is position 3 + 4 * (2 + 3 * 1) = 23, the last element. The fourth index has no
// dimension here, so 7 and -3 both act as 0.
TEST(SampleGrid, IndicesAreClamped) {
    std::vector<double> values(4 * 3 * 2);
    for (size_t n = 0; n < values.size(); ++n) values[n] = static_cast<double>(n) * 1.5 - 7;
    const sampleGrid grid = gridOf(values, 4, 4, 3, 2);
    auto at = [&](int i, int j, int k) { return values[i + 4 * (j + 3 * k)]; };
    const struct {
        int32_t i, j, k, l;
        int ci, cj, ck;
    } cases[] = {
        {-5, 0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 3, 0, 0}, {99, 3, 2, 0, 3, 2, 1},
        {1, -1, 1, 0, 1, 0, 1}, {2, 1, 1, 7, 2, 1, 1}, {INT32_MAX, INT32_MIN, 5, -3, 3, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.getValue(c.i, c.j, c.k, c.l), at(c.ci, c.cj, c.ck))
            << c.i << "," << c.j << "," << c.k << "," << c.l;
    // Fractions are cut towards zero, so -2.7 gives -2. A plain cast of NaN or 1e12 to int32_t is
    // undefined in C++, so getInt needs fixed answers for them: the minimum for NaN, the maximum
    // for a value too large.
    const std::vector<double> negative = {-2.7, 2.7, NAN, 1e12};
    const sampleGrid ints = gridOf(negative, 4, 4);
    EXPECT_EQ(ints.getInt(0), static_cast<int32_t>(negative[0]));
    EXPECT_EQ(ints.getInt(1), static_cast<int32_t>(negative[1]));
    EXPECT_EQ(ints.getInt(2), INT32_MIN);
    EXPECT_EQ(ints.getInt(3), INT32_MAX);
    EXPECT_EQ(ints.getFloat(1), static_cast<float>(negative[1]));
}

TEST(SampleGrid, InterpolationAlongOneAxisAndItsRange) {
    const std::vector<double> values = {10, 20, 30};
    const sampleGrid line = gridOf(values, 4, 3);
    EXPECT_DOUBLE_EQ(line.interpolateAtIndex(1.5, 0, 0), (values[1] + values[2]) / 2);
    EXPECT_EQ(line.interpolateAtIndex(2, 0, 0), values[2]);
    // The accepted range runs from 0 up to and including the row count, one step beyond the last
    // element. Between 2 and 3 the upper neighbour is the last element again, so the result stays
    // 30.
    EXPECT_EQ(line.interpolateAtIndex(3, 0, 0), values[2]);
    EXPECT_EQ(line.interpolateAtIndex(2.5, 0, 0), values[2]);
    for (double outside : {3.001, -0.001, double(NAN)})
        EXPECT_TRUE(std::isnan(line.interpolateAtIndex(outside, 0, 0))) << outside;
    // A dimension without a size has only index 0; anything further along it gives NaN instead of
    // being clamped.
    EXPECT_TRUE(std::isnan(line.interpolateAtIndex(1, 0.5, 0)));
    EXPECT_TRUE(std::isnan(line.interpolateAtIndex(1, 0, 1)));

    const std::vector<double> withNaN = {1, NAN, 3};
    const sampleGrid gap = gridOf(withNaN, 4, 3);
    // A NaN spoils the result only where it takes part: 0.5 lies between elements 0 and 1, while
    // index 2 does not use element 1.
    EXPECT_TRUE(std::isnan(gap.interpolateAtIndex(0.5, 0, 0)));
    EXPECT_EQ(gap.interpolateAtIndex(2, 0, 0), withNaN[2]);
}

TEST(SampleGrid, TrilinearInterpolationIsExactOnAffineData) {
    // Trilinear interpolation reproduces any affine function of the indices.
    const int32_t rows = 5, columns = 4, layers = 3;
    auto affine = [](double i, double j, double k) { return 2 + 0.5 * i - 3 * j + 1.25 * k; };
    std::vector<float> values;
    for (int k = 0; k < layers; ++k)
        for (int j = 0; j < columns; ++j)
            for (int i = 0; i < rows; ++i) values.push_back(static_cast<float>(affine(i, j, k)));
    sampleGrid grid = gridOf(values, 2, rows, columns, layers);
    const double points[][3] = {
        {0.25, 1.5, 0.75}, {3.9, 2.1, 1.6}, {0, 0, 0}, {4, 3, 2}, {1, 2.5, 1}};
    for (const auto& p : points)
        EXPECT_NEAR(grid.interpolateAtIndex(p[0], p[1], p[2]), affine(p[0], p[1], p[2]), 1e-5)
            << p[0] << "," << p[1] << "," << p[2];
    // Data coordinates go through each dimension's delta and offset.
    grid.deltas[0] = 0.5;
    grid.offsets[0] = -1;
    grid.deltas[1] = 2;
    grid.offsets[2] = 10;
    // Each coordinate becomes an index by (coordinate - offset) / delta. For x, (-0.25 + 1) / 0.5
    // = 1.5; for y, 5 / 2 = 2.5 with the default offset 0; for z, (10.5 - 10) / 1 = 0.5 with the
    // default delta 1.
    EXPECT_NEAR(grid.interpolateAt(-1 + 0.5 * 1.5, 2 * 2.5, 10 + 0.5), affine(1.5, 2.5, 0.5), 1e-5);
}

// The cap is 40000000 elements inclusive: 200 * 200 * 1000 just passes, 6400 * 6400 = 40960000
// does not. Zero sizes are left out of the product, or 40000001 x 0 would count as nothing. 65536
// * 65536 is 2^32, which wraps to 0 in 32 bits, so the product must be formed or checked more
// widely.
TEST(SampleGrid, SizeCap) {
    const struct {
        int32_t sizes[4];
        int result;
    } cases[] = {
        {{200, 200, 1000, 0}, 0},
        {{40000000, 0, 0, 0}, 0},
        {{6400, 6400, 0, 0}, ERR_WAVE_TOO_LARGE},
        {{40000001, 0, 0, 0}, ERR_WAVE_TOO_LARGE},
        {{1, 1, 1, 40000001}, ERR_WAVE_TOO_LARGE},
        // The whole wave counts too, not only its leading dimensions.
        {{30000000, 1, 1, 2}, ERR_WAVE_TOO_LARGE},
        // Products that overflow 32 bits are caught.
        {{65536, 65536, 0, 0}, ERR_WAVE_TOO_LARGE},
        {{2, 1073741824, 2, 0}, ERR_WAVE_TOO_LARGE},
    };
    for (const auto& c : cases) {
        sampleGrid grid;
        // Null data is accepted, so the size check can be tested without allocating large arrays.
        EXPECT_EQ(grid.init(nullptr, 4, c.sizes), c.result)
            << c.sizes[0] << "x" << c.sizes[1] << "x" << c.sizes[2] << "x" << c.sizes[3];
    }
}

TEST(SampleGrid, CellsAndSegmentsInSceneCoordinates) {
    const int32_t rows = 6, columns = 5;
    std::vector<double> values;
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < rows; ++i) values.push_back(i * 10.0 + j);
    values[2 + rows * 3] = NAN;  // element (2, 3)
    sampleGrid grid = gridOf(values, 4, rows, columns);
    grid.deltas[0] = 0.5;
    grid.offsets[0] = 1;
    grid.deltas[1] = 2;
    sceneScaling scaling;
    scaling.xOrigin = 1.5, scaling.xScale = 0.25, scaling.xShift = 1;
    scaling.yScale = 0.5, scaling.yShift = -0.5;
    scaling.zShift = 0;
    scaling.zOrigin = 20, scaling.zScale = 0.01;
    // The grid holds a pointer to the scaling, which must therefore stay alive while the grid is
    // read.
    grid.scaling = &scaling;
    // An index first becomes a data coordinate through delta and offset; then the origin is
    // subtracted, the scale applied and the shift subtracted. Index 3 gives 2.5, then (2.5 - 1.5)
    // * 0.25 - 1 = -0.75. The y shift is -0.5, hence the + 0.5 in sy.
    auto sx = [&](double i) { return float(((i * 0.5 + 1) - 1.5) * 0.25 - 1); };
    auto sy = [&](double j) { return float((j * 2) * 0.5 + 0.5); };
    auto sz = [&](int i, int j) { return float((values[i + rows * j] - 20) * 0.01); };

    // An overlong step falls back to 1 and is not shortened to fit: from row 3 of 6, a step of 5
    // would reach row 8, so row 4 is used. A start on the last row or column has no cell beyond it
    // and is refused. Result 1 means that a corner is NaN.
    const struct {
        int32_t i, j, di, dj;
        int result;
        int32_t usedDi, usedDj;
    } cases[] = {
        {0, 0, 1, 1, 0, 1, 1},
        {1, 0, 3, 2, 0, 3, 2},
        {3, 0, 5, 1, 0, 1, 1},  // a step past the last row becomes 1
        {0, 2, 1, 9, 0, 1, 1},
        {rows - 1, 0, 1, 1, ERR_INDICES_OUTSIDE, 0, 0},
        {0, columns - 1, 1, 1, ERR_INDICES_OUTSIDE, 0, 0},
        {-1, 0, 1, 1, ERR_INDICES_OUTSIDE, 0, 0},
        {1, 2, 1, 1, 1, 1, 1},  // corner (2, 3) is NaN
    };
    for (const auto& c : cases) {
        float xs[4] = {-9, -9, -9, -9}, ys[4] = {-9, -9, -9, -9}, zs[4] = {-9, -9, -9, -9};
        EXPECT_EQ(grid.readCellQuad(c.i, c.j, 0, c.di, c.dj, xs, ys, zs), c.result)
            << c.i << "," << c.j;
        if (c.result == ERR_INDICES_OUTSIDE) {
            // The -9 placed beforehand shows that a refused cell writes nothing to its first x.
            EXPECT_EQ(xs[0], -9);
            continue;
        }
        if (c.result != 0) continue;
        // Corners go round the cell: the start, then the column step, then both steps, then the
        // row step alone.
        const int ci[4] = {c.i, c.i, c.i + c.usedDi, c.i + c.usedDi};
        const int cj[4] = {c.j, c.j + c.usedDj, c.j + c.usedDj, c.j};
        for (int n = 0; n < 4; ++n) {
            EXPECT_FLOAT_EQ(xs[n], sx(ci[n])) << c.i << "," << c.j << " corner " << n;
            EXPECT_FLOAT_EQ(ys[n], sy(cj[n])) << c.i << "," << c.j << " corner " << n;
            EXPECT_FLOAT_EQ(zs[n], sz(ci[n], cj[n])) << c.i << "," << c.j << " corner " << n;
        }
    }

    float xs[2], ys[2], zs[2];
    ASSERT_EQ(grid.readRowSegment(1, 1, 0, 2, xs, ys, zs), 0);
    EXPECT_FLOAT_EQ(xs[1], sx(3));
    EXPECT_FLOAT_EQ(zs[1], sz(3, 1));
    // The segment runs along the rows, yet readRowSegment refuses the last column.
    // readRowSegmentYZ accepts it, so the two cannot be exchanged at that edge.
    EXPECT_EQ(grid.readRowSegment(1, columns - 1, 0, 1, xs, ys, zs), ERR_INDICES_OUTSIDE);
    ASSERT_EQ(grid.readRowSegmentYZ(1, columns - 1, 0, 1, ys, zs), 0);
    EXPECT_FLOAT_EQ(ys[0], sy(columns - 1));
    EXPECT_EQ(grid.readRowSegmentYZ(1, 3, 0, 1, ys, zs), 1);

    double x, y, z;
    EXPECT_EQ(grid.readGridPoint(4, 2, 0, x, y, z), 0);
    EXPECT_FLOAT_EQ(float(x), sx(4));
    EXPECT_FLOAT_EQ(float(z), sz(4, 2));
    EXPECT_EQ(grid.readGridPoint(2, 3, 0, x, y, z), 1);
}

TEST(SampleGrid, TrianglesAndQuadsPerAxis) {
    sceneScaling scaling;
    scaling.xOrigin = 1, scaling.xScale = 2, scaling.yScale = -1, scaling.zShift = 3;
    scaling.xShift = 0, scaling.yShift = 0;
    // Restates the scaling per axis, including the fields not set above, which are expected to
    // default to origin 0 and scale 1.
    auto scene = [&](int axis, double v) {
        const double origin[3] = {1, 0, 0}, scale[3] = {2, -1, 1}, shift[3] = {0, 0, 3};
        return (v - origin[axis]) * scale[axis] - shift[axis];
    };
    // Triangles: rows of x, y, z.
    const int32_t rows = 5;
    std::vector<double> trip(rows * 3);
    for (size_t n = 0; n < trip.size(); ++n) trip[n] = n * 0.75 - 4;
    trip[4 + rows * 1] = NAN;  // y of the last row
    sampleGrid grid = gridOf(trip, 4, rows, 3);
    grid.scaling = &scaling;
    double xs[4], ys[4], zs[4];
    // A triangle takes three consecutive rows. With five rows, starting at 1 uses rows 1 to 3;
    // starting at 2 reaches the NaN in row 4 and gives 1; starting at 3 would need row 5 and is
    // refused.
    ASSERT_EQ(grid.readTriangle(rows - 4, xs, ys, zs), 0);
    for (int v = 0; v < 3; ++v) {
        EXPECT_DOUBLE_EQ(xs[v], scene(0, trip[rows - 4 + v]));
        EXPECT_DOUBLE_EQ(ys[v], scene(1, trip[rows - 4 + v + rows]));
        EXPECT_DOUBLE_EQ(zs[v], scene(2, trip[rows - 4 + v + 2 * rows]));
    }
    EXPECT_EQ(grid.readTriangle(rows - 3, xs, ys, zs), 1);
    EXPECT_EQ(grid.readTriangle(rows - 2, xs, ys, zs), ERR_INDICES_OUTSIDE);
    float fx[4], fy[4], fz[4];
    EXPECT_EQ(grid.readTriangle(0, fx, fy, fz), 0);
    EXPECT_FLOAT_EQ(fz[2], float(scene(2, float(trip[2 + 2 * rows]))));

    // Quads in twelve columns and in three layers hold the same vertices.
    const int32_t quads = 3;
    // In twelve columns, vertex m has axis a in column 3 * m + a; in layers it is column m of
    // layer a. The NaN at vertex 2, axis 1 is thus column 7 in one and column 2 of layer 1 in the
    // other.
    std::vector<double> twelve(quads * 12), layered(quads * 4 * 3);
    for (int i = 0; i < quads; ++i)
        for (int m = 0; m < 4; ++m)
            for (int a = 0; a < 3; ++a) {
                const double v = std::cos(i * 5 + m * 3 + a) * 7;
                twelve[i + quads * (3 * m + a)] = v;
                layered[i + quads * (m + 4 * a)] = v;
            }
    twelve[2 + quads * 7] = layered[2 + quads * (2 + 4 * 1)] = NAN;  // y of vertex 2, row 2
    sampleGrid byColumns = gridOf(twelve, 4, quads, 12);
    sampleGrid byLayers = gridOf(layered, 4, quads, 4, 3);
    byColumns.scaling = byLayers.scaling = &scaling;
    for (int i = 0; i < quads; ++i) {
        double cx[4] = {}, cy[4] = {}, cz[4] = {}, lx[4] = {}, ly[4] = {}, lz[4] = {};
        const int expect = i == 2 ? 1 : 0;
        EXPECT_EQ(byColumns.readQuad12(i, cx, cy, cz), expect);
        EXPECT_EQ(byLayers.readQuad3D(i, lx, ly, lz), expect);
        // With the NaN in vertex 2, only vertices 0 and 1 are sure to be complete, so the
        // comparison stops there.
        for (int m = 0; m < (expect ? 2 : 4); ++m) {
            EXPECT_DOUBLE_EQ(cx[m], scene(0, twelve[i + quads * 3 * m])) << i << "," << m;
            EXPECT_DOUBLE_EQ(cy[m], scene(1, twelve[i + quads * (3 * m + 1)])) << i << "," << m;
            EXPECT_DOUBLE_EQ(lx[m], cx[m]);
            EXPECT_DOUBLE_EQ(lz[m], cz[m]);
        }
        if (expect) {
            EXPECT_EQ(cx[3], 0) << "vertices after a NaN are not written";
        }
    }
    EXPECT_EQ(byColumns.readQuad12(quads, xs, ys, zs), ERR_INDICES_OUTSIDE);
    EXPECT_EQ(byLayers.readQuad3D(-1, fx, fy, fz), ERR_INDICES_OUTSIDE);
}

TEST(SampleGrid, ColourReadersTakeAlphaFromTheWaveOrTheSetting) {
    const std::vector<float> three = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};  // 2 rows x 3
    sampleGrid rgb = gridOf(three, 2, 2, 3);
    float r, g, b, a;
    // The reader must be selected before a colour is read. Without alpha in the wave, the second
    // argument supplies it; with alpha, as for rgba below, that argument is ignored.
    rgb.selectColorReader(0, 0.5);
    rgb.readColor(1, r, g, b, a);
    EXPECT_EQ(r, three[1]);
    EXPECT_EQ(b, three[5]);
    EXPECT_EQ(a, 0.5f);
    const std::vector<float> four = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    sampleGrid rgba = gridOf(four, 2, 2, 4);
    rgba.selectColorReader(1, 0.5);
    rgba.readColor(7, r, g, b, a);  // clamped to the last row
    EXPECT_EQ(g, four[3]);
    EXPECT_EQ(a, four[7]);

    std::vector<float> layers(2 * 2 * 4);
    for (size_t n = 0; n < layers.size(); ++n) layers[n] = n / 16.0f;
    sampleGrid grid = gridOf(layers, 2, 2, 2, 4);
    // Selecting again on the same grid replaces the earlier choice. Element (1, 1) is position 3
    // and each layer holds 4 elements, so red, green, blue and alpha lie at 3, 7, 11 and 15.
    for (int hasAlpha : {0, 1}) {
        grid.selectGridColorReader(hasAlpha, 0.25);
        grid.readGridColor(1, 1, r, g, b, a);
        EXPECT_EQ(r, layers[3]);
        EXPECT_EQ(b, layers[3 + 8]);
        EXPECT_EQ(a, hasAlpha ? layers[3 + 12] : 0.25f);
    }
}

}  // namespace
