// Tick values and points of an axis: automatic and descending ticks with
// their power of ten, canonical ticks and their limit, flat and empty
// ranges.
#include "Ticks.h"

#include "TrivexErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace trivex;

// An axis along x whose box coordinates are its data values, so that each
// tick point's x is the value of its tick.
axisPlacement axisAlongX(double min, double max) {
    // Only the x ends are written; y and z keep what axisPlacement starts with. place() is not
    // run, so computeTicks works on exactly this range.
    axisPlacement entry;
    entry.axisType = kAxisFamilyCustom;
    entry.axisScalingMode = 0;
    entry.placedRange[0][0] = min;
    entry.placedRange[1][0] = max;
    entry.axisMinValue = min;
    entry.axisMaxValue = max;
    return entry;
}

// The values of the record's ticks in data units.
std::vector<double> tickValues(const axisRecord& record) {
    std::vector<double> values;
    // first and step are held as mantissas of the record's power of ten. For 0..2e6 the power is 6
    // and the step 0.5, so tick 1 is 1e6 * (0 + 1 * 0.5) = 5e5. A descending axis has a negative
    // step: 10, 8, 6 is first 10 with step -2.
    const double p = std::pow(10.0, record.power);
    for (int32_t i = 0; i < record.count; ++i)
        values.push_back(p * (record.first + i * record.step));
    return values;
}

struct tickCase {
    const char* what;
    double min, max;
    // Type 1 stands for canonical ticks in these tests; the automatic and descending types have
    // named constants.
    int32_t tickmarkType;
    // Canonical ticks pass through canonicalTick at a spacing of increment * 10^canonicalPower: 5
    // with power -1 gives 0.5.
    double canonicalTick, increment;
    int32_t canonicalPower;
    int32_t power;               // power of ten of the record
    // An empty list stands for 1 to 40, filled in by the loop below.
    std::vector<double> values;  // in data units, in the order of the points
};

TEST(Ticks, ValuesPowersAndPoints) {
    // Automatic ticks include the ends of the range when they fall on the step, while canonical
    // ones leave them out: -5..5 by 1 gives -4 to 4. The automatic powers here are multiples of
    // three, so 0..2e5 has power 3 with mantissas 0, 50, 100, 150, 200. The canonical 5e-1 keeps
    // its own power, -1.
    const std::vector<tickCase> cases = {
        {"0..10", 0, 10, kTicksAutomatic, 0, 0, 0, 0, {0, 2, 4, 6, 8, 10}},
        {"0..10 descending", 0, 10, kTicksDescending, 0, 0, 0, 0, {10, 8, 6, 4, 2, 0}},
        {"-1..1", -1, 1, kTicksAutomatic, 0, 0, 0, 0, {-1, -0.5, 0, 0.5, 1}},
        {"0..2e6", 0, 2e6, kTicksAutomatic, 0, 0, 0, 6, {0, 5e5, 1e6, 1.5e6, 2e6}},
        {"0..2e5", 0, 2e5, kTicksAutomatic, 0, 0, 0, 3, {0, 5e4, 1e5, 1.5e5, 2e5}},
        {"0..1e-5", 0, 1e-5, kTicksAutomatic, 0, 0, 0, -6, {0, 2e-6, 4e-6, 6e-6, 8e-6, 1e-5}},
        {"canonical -5..5", -5, 5, 1, 0, 1, 0, 0, {-4, -3, -2, -1, 0, 1, 2, 3, 4}},
        {"canonical 0.5 as 5e-1", -1, 1, 1, 0, 5, -1, -1, {-0.5, 0, 0.5}},
        {"canonical 40 ticks", 0, 41, 1, 1, 1, 0, 0, {}},
    };
    for (const tickCase& c : cases) {
        axisPlacement entry = axisAlongX(c.min, c.max);
        entry.tickmarkType = c.tickmarkType;
        entry.canonicalTick = c.canonicalTick;
        entry.canonicalIncrement = c.increment;
        entry.canonicalPower = c.canonicalPower;
        // Starting from NaN makes the checks at the end of the loop fail if computeTicks leaves
        // either output unwritten, as NaN is near nothing.
        double first = NAN, last = NAN;
        ASSERT_EQ(entry.computeTicks(&first, &last), 0) << c.what;
        const axisRecord& record = *entry.tickRecord;
        std::vector<double> expected = c.values;
        if (expected.empty())
            for (int v = 1; v <= 40; ++v) expected.push_back(v);
        EXPECT_EQ(record.power, c.power) << c.what;
        const std::vector<double> values = tickValues(record);
        // Both sizes are asserted, not just expected, because the loop below indexes the two
        // arrays by the expected count, with three coordinates to a point.
        ASSERT_EQ(values.size(), expected.size()) << c.what;
        ASSERT_EQ(record.tickPoints.size(), 3 * expected.size()) << c.what;
        // The tolerance follows the range, from 1e-14 for 0..1e-5 to 2e-3 for 0..2e6, so that the
        // small ranges are checked as strictly as the large ones.
        const double tolerance = 1e-9 * (c.max - c.min);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(values[i], expected[i], tolerance) << c.what << " tick " << i;
            // A descending axis runs its values from the far end.
            const double at =
                c.tickmarkType == kTicksDescending ? c.min + c.max - expected[i] : expected[i];
            // For 0..10 descending, the first value is 10 and its point lies at 0 + 10 - 10 = 0:
            // the points still run from min to max, and only the values are reversed.
            EXPECT_NEAR(record.tickPoints[3 * i], at, tolerance) << c.what << " point " << i;
        }
        // first and last are in data units and in point order, so a descending axis reports its
        // largest value first.
        EXPECT_NEAR(first, expected.front(), tolerance) << c.what;
        EXPECT_NEAR(last, expected.back(), tolerance) << c.what;
    }
}

TEST(Ticks, FlatRangeIsWidenedByOneOnEachSide) {
    boxLimits limits;
    // Minimum and maximum in turn for x, y and z; only x is flat, at 5.
    const double data[6] = {5, 5, -2, 3, 0, 1};
    for (int i = 0; i < 6; ++i) limits.data[i] = data[i];
    axisPlacement entry;
    entry.axisType = kAxisFamilyBox | 0x1;  // the x axis at y and z minimum
    entry.scaling.xShift = entry.scaling.yShift = entry.scaling.zShift = 0;
    entry.place(limits, 0, 0);
    EXPECT_EQ(entry.axisMinValue, 4);
    EXPECT_EQ(entry.axisMaxValue, 6);
    // Widening touches x alone: 5 - 1 = 4 and 5 + 1 = 6, while y and z stay at their minima, -2
    // and 0.
    const double start[3] = {4, -2, 0}, end[3] = {6, -2, 0};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(entry.placedRange[0][c], start[c]) << c;
        EXPECT_EQ(entry.placedRange[1][c], end[c]) << c;
    }
    double first = NAN, last = NAN;
    ASSERT_EQ(entry.computeTicks(&first, &last), 0);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 6);
}

TEST(Ticks, CanonicalSettingsGivingTooManyTicksAreRefusedAndReset) {
    struct refused {
        const char* what;
        double max, increment;
    };
    // On 0..42, ticks by 1 through 1 are 1 to 41, one more than the 40 accepted above. An
    // increment of 1e-300 is lost when added to 1 in a double, so stepping by it would never reach
    // the end.
    const refused cases[] = {
        {"41 ticks", 42, 1},
        {"increment 0", 10, 0},
        {"negative increment", 10, -1},
        {"increment too small to walk", 10, 1e-300},
        {"NaN increment", 10, NAN},
    };
    for (const refused& c : cases) {
        axisPlacement entry = axisAlongX(0, c.max);
        entry.tickmarkType = 1;
        entry.canonicalTick = 1;
        entry.canonicalIncrement = c.increment;
        // A count other than 5, so that the reset checked below is visible.
        entry.numTicks = 9;
        EXPECT_EQ(entry.computeTicks(nullptr, nullptr), ERR_TOO_MANY_TICKS) << c.what;
        // Pins the number itself, so that renumbering the error codes fails here.
        EXPECT_EQ(ERR_TOO_MANY_TICKS, 10069);
        EXPECT_EQ(entry.tickmarkType, kTicksAutomatic) << c.what;
        EXPECT_EQ(entry.numTicks, 5) << c.what;
        // Reset, the axis computes automatic ticks again.
        EXPECT_EQ(entry.computeTicks(nullptr, nullptr), 0) << c.what;
        EXPECT_GT(entry.tickRecord->count, 1) << c.what;
    }
}

TEST(Ticks, NoPointsWithoutARangeOrForACanonicalTickOutsideIt) {
    struct empty {
        const char* what;
        double min, max;
        int32_t tickmarkType;
        double canonicalTick;
    };
    // The last case has a valid increment, and steps down from 7 would enter 0..5, yet no ticks
    // are expected: the canonical tick itself must lie in the range.
    const empty cases[] = {
        {"zero range", 3, 3, kTicksAutomatic, 0},
        {"NaN limit", 0, NAN, kTicksAutomatic, 0},
        {"infinite limit", 0, INFINITY, kTicksAutomatic, 0},
        {"canonical tick above", 0, 5, 1, 7},
    };
    for (const empty& c : cases) {
        axisPlacement entry = axisAlongX(c.min, c.max);
        entry.tickmarkType = c.tickmarkType;
        entry.canonicalTick = c.canonicalTick;
        entry.canonicalIncrement = 1;
        // Having nothing to draw is a success, unlike the refused settings above, and a record
        // must still exist for the next check to read.
        EXPECT_EQ(entry.computeTicks(nullptr, nullptr), 0) << c.what;
        EXPECT_TRUE(entry.tickRecord->tickPoints.empty()) << c.what;
    }
}

TEST(Ticks, LevelValuesOutsideTheRangeAreNotDrawn) {
    axisPlacement entry = axisAlongX(0, 10);
    entry.tickmarkType = kTicksFromWaves;
    // The levels are put in the record beforehand; computeTicks must work from this record and
    // keep its levels, which are read back below.
    entry.tickRecord = std::make_unique<axisRecord>();
    entry.tickRecord->levels = {-1, 0, 2.5, 10, 11};
    ASSERT_EQ(entry.computeTicks(nullptr, nullptr), 0);
    const std::vector<double>& points = entry.tickRecord->tickPoints;
    // A level outside the range keeps its place as a NaN point instead of being dropped, so that
    // point i still belongs to level i. Levels on the ends, 0 and 10, are drawn.
    ASSERT_EQ(points.size(), 15u);
    const double* levels = entry.tickRecord->levels.data();
    for (size_t i = 0; i < 5; ++i) {
        if (levels[i] < 0 || levels[i] > 10)
            EXPECT_TRUE(std::isnan(points[3 * i])) << i;
        else
            EXPECT_EQ(points[3 * i], levels[i]) << i;
    }
}

}  // namespace

namespace {

// A custom axis keeps its data range; its tick mark stands square to it and
// its points are drawn through the scene scaling.
TEST(Ticks, CustomAxisTicksSquareToItAndScaledIntoTheBox) {
    // Along x, parallel to y, and oblique to all three axes.
    const double ranges[][2][3] = {
        {{0, 0, 0}, {10, 0, 0}}, {{1, 2, 3}, {1, 8, 3}}, {{-2, 1, 0}, {3, -4, 6}}};
    for (const auto& range : ranges) {
        axisPlacement entry;
        entry.axisType = kAxisFamilyCustom | kAxisCustom;
        for (int c = 0; c < 3; ++c) {
            entry.axisRange[0][c] = range[0][c];
            entry.axisRange[1][c] = range[1][c];
        }
        entry.axisMinValue = 0;
        entry.axisMaxValue = 10;
        // The limits passed are default ones, so the ends of the axis have to come from axisRange.
        entry.place(boxLimits(), 0, 0);
        double dot = 0, length = 0;
        for (int c = 0; c < 3; ++c) {
            dot += entry.tickDirection[c] * (range[1][c] - range[0][c]);
            length += entry.tickDirection[c] * entry.tickDirection[c];
        }
        EXPECT_NEAR(dot, 0, 1e-9);
        // A zero vector would also pass the dot product check, so the tick must have a length too.
        EXPECT_GT(length, 0);

        // Origin and scale in turn for x, y and z, then the three shifts; the arrays below hold
        // the same numbers by component.
        entry.scaling = {1, 0.5, -1, 2, 0, 0.25, 0.1, 0.2, 0.3};
        ASSERT_EQ(entry.computeTicks(nullptr, nullptr), 0);
        const axisRecord& record = *entry.tickRecord;
        const double origin[3] = {1, -1, 0}, scale[3] = {0.5, 2, 0.25}, shift[3] = {0.1, 0.2, 0.3};
        ASSERT_EQ(record.tickPoints.size(), 3u * record.count);
        for (int32_t i = 0; i < record.count; ++i) {
            // The fraction of the way along the 0..10 axis. The power of ten is left out, which
            // holds only while it is 0, as it is for this range.
            const double f = (record.first + i * record.step) / 10;
            for (int c = 0; c < 3; ++c) {
                const double data = range[0][c] + f * (range[1][c] - range[0][c]);
                // On the first axis, the tick of value 2 has f = 0.2 and data point (2, 0, 0),
                // which is drawn at ((2 - 1) * 0.5 - 0.1, (0 + 1) * 2 - 0.2, 0 * 0.25 - 0.3) =
                // (0.4, 1.8, -0.3).
                EXPECT_NEAR(record.tickPoints[3 * i + c], (data - origin[c]) * scale[c] - shift[c],
                            1e-9);
            }
        }
    }
}

}  // namespace
