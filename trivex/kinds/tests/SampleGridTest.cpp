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

// Builds a grid over the values, with 0 for each dimension that is not used. The check is an
// EXPECT because an ASSERT can't stand in a function that returns a value.
template <typename T>
sampleGrid gridOf(const std::vector<T>& values, int32_t numType, int32_t rows, int32_t columns = 0,
                  int32_t layers = 0) {
    const int32_t sizes[4] = {rows, columns, layers, 0};
    sampleGrid grid;
    EXPECT_EQ(grid.init(values.data(), numType, sizes), 0);
    return grid;
}

// Reads every element back through getValue. The comparison can be exact because a double holds
// every value of these element types without rounding.
template <typename T>
void expectReads(int32_t numType, std::vector<T> stored) {
    const sampleGrid grid = gridOf(stored, numType, static_cast<int32_t>(stored.size()));
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_EQ(grid.getValue(static_cast<int32_t>(i)), static_cast<double>(stored[i]))
            << "type " << numType << " element " << i;
}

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
    // The 1 added to float type 2 marks the wave as complex, so three rows span six floats and row
    // i starts at float 2 * i: row 1 reads 2, not 100.
    const sampleGrid complexGrid = gridOf(complexValues, 2 | 1, 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(complexGrid.getValue(i), complexValues[2 * i]);
    // A text wave has no reader and reads nothing.
    const sampleGrid text = gridOf(std::vector<char>(4), 0, 4);
    EXPECT_EQ(text.getter, nullptr);
    EXPECT_TRUE(std::isnan(text.getValue(0)));
}

TEST(SampleGrid, IndicesAreClamped) {
    std::vector<double> values(4 * 3 * 2);
    // No two elements are equal, so a read from the wrong place can't pass by chance.
    for (size_t n = 0; n < values.size(); ++n) values[n] = static_cast<double>(n) * 1.5 - 7;
    const sampleGrid grid = gridOf(values, 4, 4, 3, 2);
    // Rows vary fastest, then columns, then layers: (3, 2, 1) is element 3 + 4 * (2 + 3) = 23, the
    // last of the 24.
    auto at = [&](int i, int j, int k) { return values[i + 4 * (j + 3 * k)]; };
    // i to l are the indices asked for, ci to ck the element expected after clamping. The grid has
    // no fourth dimension, so an l of 7 or -3 changes nothing. The last case clamps to (3, 0, 1),
    // which is element 15.
    const struct {
        int32_t i, j, k, l;
        int ci, cj, ck;
    } cases[] = {
        {-5, 0, 0, 0, 0, 0, 0},   {4, 0, 0, 0, 3, 0, 0},       {99, 3, 2, 0, 3, 2, 1},
        {1, -1, 1, 0, 1, 0, 1},   {2, 1, 1, 7, 2, 1, 1},       {INT32_MAX, INT32_MIN, 5, -3, 3, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.getValue(c.i, c.j, c.k, c.l), at(c.ci, c.cj, c.ck))
            << c.i << "," << c.j << "," << c.k << "," << c.l;
    // getInt cuts toward zero, giving -2 and 2 here. NaN and 1e12 have no int32_t value, so NaN
    // must give INT32_MIN and the number that is too large must stop at INT32_MAX.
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
    // The valid range runs up to the row count itself, 3, not just to the last index, 2. From 2 to
    // 3 the last value, 30, is held; 3.001 is already outside and gives NaN.
    EXPECT_EQ(line.interpolateAtIndex(2, 0, 0), values[2]);
    EXPECT_EQ(line.interpolateAtIndex(3, 0, 0), values[2]);
    EXPECT_EQ(line.interpolateAtIndex(2.5, 0, 0), values[2]);
    for (double outside : {3.001, -0.001, double(NAN)})
        EXPECT_TRUE(std::isnan(line.interpolateAtIndex(outside, 0, 0))) << outside;
    // A dimension of size 0 accepts index 0 only, so a column of 0.5 or a layer of 1 is out of
    // range.
    EXPECT_TRUE(std::isnan(line.interpolateAtIndex(1, 0.5, 0)));
    EXPECT_TRUE(std::isnan(line.interpolateAtIndex(1, 0, 1)));

    const std::vector<double> withNaN = {1, NAN, 3};
    const sampleGrid gap = gridOf(withNaN, 4, 3);
    // A NaN neighbour spoils a point between elements, but an index that falls exactly on a valid
    // element must not mix in the NaN beside it.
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
    // The points cover the inside of cells, both extreme corners and a mix of whole and fractional
    // indices. The corner (4, 3, 2) has no element beyond it to blend with.
    const double points[][3] = {{0.25, 1.5, 0.75}, {3.9, 2.1, 1.6}, {0, 0, 0}, {4, 3, 2}, {1, 2.5, 1}};
    for (const auto& p : points)
        EXPECT_NEAR(grid.interpolateAtIndex(p[0], p[1], p[2]), affine(p[0], p[1], p[2]), 1e-5)
            << p[0] << "," << p[1] << "," << p[2];
    // Data coordinates go through each dimension's delta and offset.
    grid.deltas[0] = 0.5;
    // A data coordinate is offset + index * delta. Row coordinate -0.25 is index 1.5, column
    // coordinate 5 is index 2.5 and layer coordinate 10.5 is index 0.5. The offset and delta not
    // set here must still be 0 and 1 for this to hold.
    grid.offsets[0] = -1;
    grid.deltas[1] = 2;
    grid.offsets[2] = 10;
    EXPECT_NEAR(grid.interpolateAt(-1 + 0.5 * 1.5, 2 * 2.5, 10 + 0.5), affine(1.5, 2.5, 0.5), 1e-5);
}

TEST(SampleGrid, SizeCap) {
    // The cap is 40,000,000 elements, inclusive: 200 * 200 * 1000 just fits, while 6400 * 6400 =
    // 40,960,000 does not. 65536 * 65536 and 2 * 1073741824 * 2 are both 2^32, which would wrap to
    // 0 in 32 bits and seem small. A size of 0 means an unused dimension and doesn't make the
    // product 0.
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
        // The data pointer is null throughout, so the result must depend on the sizes alone, and
        // no large array has to be allocated.
        EXPECT_EQ(grid.init(nullptr, 4, c.sizes), c.result)
            << c.sizes[0] << "x" << c.sizes[1] << "x" << c.sizes[2] << "x" << c.sizes[3];
    }
}

}  // namespace
