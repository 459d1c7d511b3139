// The data limits of each layout: which ranges are written, NaN rows and
// vertices, and ranges left alone.
#include "GridLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace trivex;

// A wave in memory with a grid opened on it. The grid reads from the vector's storage, so values
// must not grow after construction, and a copy of the struct would hold a grid on the original's
// numbers.
struct wave {
    std::vector<double> values;
    sampleGrid grid;
    wave(int32_t rows, int32_t columns, int32_t layers, double (*fill)(int, int, int)) {
        // A size of 0 means that the wave lacks the dimension. The loops still run once over it,
        // while the grid is given the 0, which is how a wave of one dimension differs from one
        // with a single column.
        const int32_t r = rows, c = std::max(columns, 1), l = std::max(layers, 1);
        // Rows run fastest, then columns, then layers: element (i, j, k) lies at i + r * (j + c *
        // k). The tests that search values directly rely on this order.
        for (int k = 0; k < l; ++k)
            for (int j = 0; j < c; ++j)
                for (int i = 0; i < r; ++i) values.push_back(fill(i, j, k));
        const int32_t sizes[4] = {rows, columns, layers, 0};
        EXPECT_EQ(grid.init(values.data(), 4, sizes), 0);
    }
    double at(int i, int j = 0, int k = 0) const { return grid.getValue(i, j, k); }
};

// Limits that no computation would produce, to see which ones stay.
gridLimits marked() {
    // The marks lie outside what wavy yields for the sizes used here, at most 115 in magnitude for
    // 100 x 3. Limits that were merged with the old ones instead of replacing them would thus
    // still show 777.
    gridLimits limits;
    limits.xMin = limits.yMin = limits.zMin = -777;
    limits.xMax = limits.yMax = limits.zMax = 777;
    return limits;
}

// The amplitude grows with row and column while the sign changes, so columns and layers have
// different ranges and a mix-up of axes shows.
double wavy(int i, int j, int k) {
    return std::sin(i * 1.3 + j * 0.7 - k) * (10 + i + 3 * j);
}

TEST(GridLimits, TripletsWhateverTheLayoutAndTwoColumnsNothing) {
    const wave triplets(100, 3, 0, wavy);
    // Three columns without layers are read as x, y and z per row, and this shape outranks the
    // layout. The limits are elements picked from the wave, not calculated, so they can be
    // compared exactly.
    for (int32_t layout : {0, 1, 2, 3}) {
        gridLimits limits = marked();
        computeGridLimits(triplets.grid, layout, limits);
        double* mins[3] = {&limits.xMin, &limits.yMin, &limits.zMin};
        double* maxs[3] = {&limits.xMax, &limits.yMax, &limits.zMax};
        for (int c = 0; c < 3; ++c) {
            double low = triplets.at(0, c), high = low;
            for (int i = 1; i < 100; ++i) {
                low = std::min(low, triplets.at(i, c));
                high = std::max(high, triplets.at(i, c));
            }
            EXPECT_EQ(*mins[c], low) << "layout " << layout << " column " << c;
            EXPECT_EQ(*maxs[c], high) << "layout " << layout << " column " << c;
        }
        EXPECT_EQ(limits.hasNaN, 0);
    }
    const wave pairs(100, 2, 0, wavy);
    gridLimits limits = marked();
    computeGridLimits(pairs.grid, 0, limits);
    EXPECT_EQ(limits.xMin, marked().xMin);
    EXPECT_EQ(limits.zMax, marked().zMax);
}

TEST(GridLimits, NaNTripletRowsCountForNothing) {
    // Row 0 holds the extremes of every column but one NaN: it is skipped whole.
    wave triplets(4, 3, 0, [](int i, int j, int) {
        // Row 0 is 1000, NaN, 1000; the others hold i + j. With the row left out, x runs from 1 to
        // 3 and z ends at 5; had its x or z been counted, a maximum would be 1000.
        if (i == 0) return j == 1 ? NAN : 1000.0;
        return static_cast<double>(i + j);
    });
    gridLimits limits = marked();
    computeGridLimits(triplets.grid, 0, limits);
    EXPECT_EQ(limits.hasNaN, 1);
    EXPECT_EQ(limits.xMax, triplets.at(3, 0));
    EXPECT_EQ(limits.zMax, triplets.at(3, 2));
    EXPECT_EQ(limits.xMin, triplets.at(1, 0));

    // The cast matters: NAN is a float, and a lambda returning float does not convert to the
    // function pointer that the constructor takes. With no usable row, hasNaN is set but the
    // ranges stay as they were.
    const wave allNaN(5, 3, 0, [](int, int, int) { return double(NAN); });
    limits = marked();
    computeGridLimits(allNaN.grid, 0, limits);
    EXPECT_EQ(limits.hasNaN, 1);
    EXPECT_EQ(limits.xMin, marked().xMin);
    EXPECT_EQ(limits.zMax, marked().zMax);
}

// A wave without columns has its values taken as x; the y and z ranges are left to whatever they
// held.
TEST(GridLimits, OneDimensionalChangesOnlyX) {
    const wave line(50, 0, 0, wavy);
    gridLimits limits = marked();
    computeGridLimits(line.grid, 0, limits);
    EXPECT_EQ(limits.xMin, *std::min_element(line.values.begin(), line.values.end()));
    EXPECT_EQ(limits.xMax, *std::max_element(line.values.begin(), line.values.end()));
    EXPECT_EQ(limits.yMin, marked().yMin);
    EXPECT_EQ(limits.zMax, marked().zMax);
}

TEST(GridLimits, MatrixRangesFromValuesAndScaling) {
    wave matrix(10, 20, 0, wavy);
    // The negative delta makes the last row the low end: x runs from 4 + 9 * -0.5 = -0.5 up to 4,
    // so the ends must be swapped. y runs from -3 to -3 + 19 * 0.25 = 1.75, and z comes from the
    // values.
    const double xDelta = -0.5, xOffset = 4, yDelta = 0.25, yOffset = -3;
    matrix.grid.deltas[0] = xDelta;
    matrix.grid.offsets[0] = xOffset;
    matrix.grid.deltas[1] = yDelta;
    matrix.grid.offsets[1] = yOffset;
    gridLimits limits = marked();
    computeGridLimits(matrix.grid, 0, limits);
    EXPECT_EQ(limits.xMin, xOffset + 9 * xDelta);
    EXPECT_EQ(limits.xMax, xOffset);
    EXPECT_EQ(limits.yMin, yOffset);
    EXPECT_EQ(limits.yMax, yOffset + 19 * yDelta);
    EXPECT_EQ(limits.zMin, *std::min_element(matrix.values.begin(), matrix.values.end()));
    EXPECT_EQ(limits.zMax, *std::max_element(matrix.values.begin(), matrix.values.end()));
    // The deltas of a matrix are not kept.
    EXPECT_EQ(limits.xDelta, 0);
}

TEST(GridLimits, QuadsTakeEachVertexAxisByAxis) {
    // Twelve columns: the first vertex holds the largest y of the wave; a
    // NaN x drops its whole vertex, a NaN z only the z.
    wave columns(3, 12, 0, [](int i, int j, int) {
        // Columns are x, y, z of four vertices in turn. The NaN at column 3 is the x of the second
        // vertex in row 1, so the 900 in its y must not become yMax, which stays 500. The NaN at
        // column 11 is a z: the x beside it, 2 * 12 + 9 = 33, still counts as xMax, and zMax falls
        // to column 8 of that row, 32.
        if (i == 0 && j == 1) return 500.0;
        if (i == 1 && j == 3) return double(NAN);
        if (i == 1 && j == 4) return 900.0;
        if (i == 2 && j == 11) return double(NAN);
        return static_cast<double>(i * 12 + j);
    });
    gridLimits limits = marked();
    computeGridLimits(columns.grid, kLayoutQuadColumns, limits);
    EXPECT_EQ(limits.yMax, columns.at(0, 1));
    EXPECT_EQ(limits.hasNaN, 1);
    EXPECT_EQ(limits.xMax, columns.at(2, 9));
    EXPECT_EQ(limits.zMax, columns.at(2, 8));
    // Other column counts give nothing in this layout.
    const wave eleven(3, 11, 0, wavy);
    limits = marked();
    computeGridLimits(eleven.grid, kLayoutQuadColumns, limits);
    EXPECT_EQ(limits.xMin, marked().xMin);

    const wave layered(6, 4, 3, wavy);
    limits = marked();
    computeGridLimits(layered.grid, kLayoutQuadLayers, limits);
    // In this layout a layer is an axis, 0 to 2 for x to z, and the four columns are the vertices
    // of the quad in each row.
    for (int k = 0; k < 3; ++k) {
        double low = layered.at(0, 0, k), high = low;
        for (int i = 0; i < 6; ++i)
            for (int m = 0; m < 4; ++m) {
                low = std::min(low, layered.at(i, m, k));
                high = std::max(high, layered.at(i, m, k));
            }
        const double got[3][2] = {
            {limits.xMin, limits.xMax}, {limits.yMin, limits.yMax}, {limits.zMin, limits.zMax}};
        EXPECT_EQ(got[k][0], low) << k;
        EXPECT_EQ(got[k][1], high) << k;
    }
}

TEST(GridLimits, ParametricLayersAndVolumes) {
    const wave surface(7, 5, 3, wavy);
    gridLimits limits = marked();
    computeGridLimits(surface.grid, kLayoutParametric, limits);
    // A layer is 35 consecutive values, so layer 1 is elements 35 to 69 and layer 2 is 70 to 104;
    // layerRange depends on rows and columns being stored inside their layer.
    const size_t layer = 7 * 5;
    auto layerRange = [&](int k, double& low, double& high) {
        const auto first = surface.values.begin() + k * layer;
        low = *std::min_element(first, first + layer);
        high = *std::max_element(first, first + layer);
    };
    double low, high;
    layerRange(1, low, high);
    EXPECT_EQ(limits.yMin, low);
    EXPECT_EQ(limits.yMax, high);
    layerRange(2, low, high);
    EXPECT_EQ(limits.zMin, low);
    EXPECT_EQ(limits.zMax, high);

    // The same shape in any other layout, and parametric without exactly
    // three layers, is a volume.
    for (int32_t layout : {0, 3}) {
        wave volume(7, 5, 3, wavy);
        volume.grid.deltas[2] = -2;
        volume.grid.offsets[2] = 1;
        limits = marked();
        computeGridLimits(volume.grid, layout, limits);
        // Three layers with delta -2 from offset 1 end at -3, which becomes the low end. Unlike a
        // matrix, a volume keeps its delta, sign included, and its data range goes to valueMin and
        // valueMax because z is taken by the layer scaling.
        EXPECT_EQ(limits.zMin, 1 + 2 * -2.0) << layout;
        EXPECT_EQ(limits.zMax, 1) << layout;
        EXPECT_EQ(limits.xMax, volume.grid.offsets[0] + 6 * volume.grid.deltas[0]);
        EXPECT_EQ(limits.zDelta, -2);
        EXPECT_EQ(limits.valueMin, *std::min_element(volume.values.begin(), volume.values.end()));
        EXPECT_EQ(limits.valueMax, *std::max_element(volume.values.begin(), volume.values.end()));
    }
    // Three columns do not make this wave triplets, since it has layers as well.
    const wave four(3, 3, 4, wavy);
    limits = marked();
    computeGridLimits(four.grid, kLayoutParametric, limits);
    EXPECT_EQ(limits.valueMax, *std::max_element(four.values.begin(), four.values.end()));
}

TEST(GridLimits, ColourIndexOfAValue) {
    gridLimits limits;
    limits.zMin = -2;
    limits.zMax = 6;
    sceneScaling scaling;
    scaling.zOrigin = -2;
    scaling.zScale = 2.0 / 8;  // the z range onto 0..2
    const int32_t count = 10;
    const struct {
        double value;
        bool scaled;
        int32_t index;
    } cases[] = {
        {-2, false, 0},         {6, false, count - 1},   {2, false, count / 2}, {-3, false, 0},
        {99, false, count - 1}, {double(NAN), false, 0}, {1.99, false, 4},      {-2, true, 0},
        {6, true, count - 1},   {2, true, count / 2},    {-9, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colorIndexForValue(c.value, limits, count, c.scaled ? &scaling : nullptr),
                  c.index)
            << c.value << (c.scaled ? " scaled" : "");
    // Equal limits give the middle colour.
    limits.zMax = limits.zMin;
    // The range is 0 wide, so the value has no say, even at 123. The division drops the remainder:
    // 7 colours give 3, and a single colour gives 0, its only valid index.
    for (int32_t n : {1, 7, 10, 256}) EXPECT_EQ(colorIndexForValue(123, limits, n, nullptr), n / 2);
}

}  // namespace
