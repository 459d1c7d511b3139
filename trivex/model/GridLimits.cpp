/*
 * Measures how far a wave's data reach and turns that into bounds or a place in a colour table.
 * computeGridLimits chooses how to read the grid from its dimension sizes and the layout, then
 * feeds the numbers to range objects that write straight into the caller's gridLimits.
 * boundsValues, and colorIndexForValue when it gets no scaling, work from that struct, so it has
 * to be filled before they are called. Nothing is kept between calls.
 */
#include "GridLimits.h"

#include <cmath>

namespace trivex {

namespace {

// A minimum and maximum pair, set by the first number it meets and widened
// by each later one.
class rangeOf {
public:
    rangeOf(double& low, double& high) : low_(low), high_(high) {}
    // Callers filter out NaN first: as the first number it would stick, since no later comparison
    // with it is true.
    void add(double value) {
        if (!seen_) {
            // The old limits are overwritten, not widened, so 5 then 7 gives 5 to 7 even when both
            // held 0.
            low_ = high_ = value;
            seen_ = true;
            return;
        }
        if (value < low_) low_ = value;
        if (value > high_) high_ = value;
    }

private:
    double& low_;
    double& high_;
    bool seen_ = false;
};

// The coordinates of the first and last grid line of a dimension.
void scaledEnds(const sampleGrid& grid, int d, double& low, double& high) {
    const double first = grid.offsets[d];
    const double last = first + (grid.dimSizes[d] - 1) * grid.deltas[d];
    // A negative delta puts the last line lowest: offset 10, delta -2 and 5 points end at 2,
    // giving 2 to 10.
    low = first < last ? first : last;
    high = first < last ? last : first;
}

// Reads one vertex whose coordinates come one after the other; a NaN
// coordinate stops the vertex there.
template <typename Read>
void addVertex(Read read, rangeOf& x, rangeOf& y, rangeOf& z, int32_t& hasNaN) {
    rangeOf* axes[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a) {
        const double value = read(a);
        if (std::isnan(value)) {
            hasNaN = 1;
            return;
        }
        // Coordinates ahead of a NaN have already widened their ranges by the time it is met.
        axes[a]->add(value);
    }
}

}  // namespace

void boundsValues(const gridLimits& limits, int32_t scalingMode, const sceneScaling& scaling,
                  double values[6]) {
    const double data[6] = {limits.xMin, limits.xMax, limits.yMin,
                            limits.yMax, limits.zMin, limits.zMax};
    const double origin[3] = {scaling.xOrigin, scaling.yOrigin, scaling.zOrigin};
    const double scale[3] = {scaling.xScale, scaling.yScale, scaling.zScale};
    const bool scaled = (scalingMode & kScaledBoundsModes) != 0;
    // Two entries share an axis, so i / 2 picks it: entry 3, yMax, uses origin and scale 1.
    for (int i = 0; i < 6; ++i)
        values[i] = scaled ? (data[i] - origin[i / 2]) * scale[i / 2] : data[i];
}

void computeGridLimits(const sampleGrid& grid, int32_t layout, gridLimits& limits) {
    limits.hasNaN = 0;
    const int32_t rows = grid.dimSizes[0], columns = grid.dimSizes[1], layers = grid.dimSizes[2];
    rangeOf x(limits.xMin, limits.xMax), y(limits.yMin, limits.yMax), z(limits.zMin, limits.zMax);
    auto addValue = [&](rangeOf& range, double value) {
        if (std::isnan(value))
            limits.hasNaN = 1;
        else
            range.add(value);
    };

    // A size of 0 marks an unused dimension, so this is a one-dimensional wave and only x is
    // measured.
    if (columns == 0) {
        for (int32_t i = 0; i < rows; ++i) addValue(x, grid.getValue(i));
        return;
    }
    if (layers == 0) {
        if (columns == 3) {
            for (int32_t i = 0; i < rows; ++i) {
                const double vx = grid.getValue(i, 0), vy = grid.getValue(i, 1),
                             vz = grid.getValue(i, 2);
                // All three are tested before any is added, so a row with a NaN widens no range,
                // unlike in addVertex.
                if (std::isnan(vx) || std::isnan(vy) || std::isnan(vz)) {
                    limits.hasNaN = 1;
                    continue;
                }
                x.add(vx);
                y.add(vy);
                z.add(vz);
            }
        } else if (columns > 3 && layout != kLayoutQuadColumns) {
            // A matrix of heights: the elements give z, while x and y come from the grid scaling.
            // Twelve columns also land here unless the layout is kLayoutQuadColumns.
            for (int32_t j = 0; j < columns; ++j)
                for (int32_t i = 0; i < rows; ++i) addValue(z, grid.getValue(i, j));
            scaledEnds(grid, 0, limits.xMin, limits.xMax);
            scaledEnds(grid, 1, limits.yMin, limits.yMax);
        } else if (columns == 12) {
            for (int32_t i = 0; i < rows; ++i)
                for (int32_t m = 0; m < 4; ++m)
                    addVertex([&](int a) { return grid.getValue(i, 3 * m + a); }, x, y, z,
                              limits.hasNaN);
        }
        return;
    }
    if (layout == kLayoutParametric && layers == 3) {
        rangeOf* axes[3] = {&x, &y, &z};
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t j = 0; j < columns; ++j)
                for (int32_t i = 0; i < rows; ++i) addValue(*axes[k], grid.getValue(i, j, k));
        return;
    }
    if (layout == kLayoutQuadLayers) {
        for (int32_t i = 0; i < rows; ++i)
            for (int32_t m = 0; m < 4; ++m)
                addVertex([&](int a) { return grid.getValue(i, m, a); }, x, y, z, limits.hasNaN);
        return;
    }
    // What remains is volume data, including a parametric layout without exactly 3 layers.
    // Positions come from the scaling, so a NaN element affects only the value range and hasNaN.
    limits.xDelta = grid.deltas[0];
    limits.yDelta = grid.deltas[1];
    limits.zDelta = grid.deltas[2];
    limits.xOffset = grid.offsets[0];
    limits.yOffset = grid.offsets[1];
    limits.zOffset = grid.offsets[2];
    scaledEnds(grid, 0, limits.xMin, limits.xMax);
    scaledEnds(grid, 1, limits.yMin, limits.yMax);
    scaledEnds(grid, 2, limits.zMin, limits.zMax);
    rangeOf values(limits.valueMin, limits.valueMax);
    for (int32_t k = 0; k < layers; ++k)
        for (int32_t j = 0; j < columns; ++j)
            for (int32_t i = 0; i < rows; ++i) addValue(values, grid.getValue(i, j, k));
}

int32_t colorIndexForValue(double value, const gridLimits& limits, int32_t count,
                           const sceneScaling* scaling) {
    if (count <= 0) return 0;
    double t;
    if (scaling)
        t = (value - scaling->zOrigin) * scaling->zScale / 2;
    else if (limits.zMax == limits.zMin)
        t = 0.5;
    else
        t = (value - limits.zMin) / (limits.zMax - limits.zMin);
    const double index = t * count;
    // Written as a negation so that NaN is caught too, before the cast to an integer, which is
    // undefined for it.
    if (!(index >= 0)) return 0;
    // The top of the range lands one past the table: with limits 0 to 10 and 4 colours, 5 gives 2,
    // but 10 gives 4 and is brought back to 3.
    if (index >= count) return count - 1;
    return static_cast<int32_t>(index);
}

}  // namespace trivex
