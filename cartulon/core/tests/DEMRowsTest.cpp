// The rows of a USGS DEM's grid: the rows the corners span on the cell
// grid, and where corners and elevations lie off it alike, as in DEMs
// written by common GIS tools, also the row of the northern corners. A
// profile reaching above the top row loses the elevations up there and
// nothing else.
#include "CartulonFixture.h"

#include "CartulonErrors.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vorn;
using namespace vorn::test;
using demgen::DemFile;

using DEMRowsTest = cartulontest::CartulonTest;

constexpr double kCell = 30;

// Three (or `columns`) profiles of `rows` elevations from y0; the corners
// lie on the first and last elevations (elevation 100 + 10 column + row).
DemFile gridFrom(double y0, int rows, int columns = 3) {
    DemFile s = demgen::regularDem(columns, rows);
    const double x0 = 500000, x1 = x0 + (columns - 1) * kCell, y1 = y0 + (rows - 1) * kCell;
    const double corners[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
    for (int i = 0; i < 8; ++i) s.corners[i] = corners[i];
    for (demgen::Profile& p : s.profiles) p.y = y0;
    return s;
}

TEST_F(DEMRowsTest, EveryElevationBetweenTheCornersHasItsRow) {
    using Edit = std::function<void(DemFile&)>;
    struct Case {
        const char* what;
        double y0;
        int cornerRows;
        Edit edit;
        int rows;
    };
    const Case cases[] = {
        {"corners on the cell grid", 3999990, 5, [](DemFile&) {}, 5},
        {"corners half a cell off the grid", 4000005, 5, [](DemFile&) {}, 5},
        {"corners a tenth of a cell off the grid", 3999993, 5, [](DemFile&) {}, 5},
        {"one row, half a cell off", 4000005, 1, [](DemFile&) {}, 1},
        {"half off, profiles starting higher up", 4000005, 5,
         [](DemFile& s) {
             s.profiles[1].y += kCell;
             s.profiles[1].elevations.resize(4);
             s.profiles[2].y += 4 * kCell;  // only the top row
             s.profiles[2].elevations.resize(1);
         },
         5},
        // Elevations on whole cells between corners half a cell off them:
        // the rows of whole cells that the corners span.
        {"half off, elevations on the cell grid", 4000005, 5,
         [](DemFile& s) {
             for (demgen::Profile& p : s.profiles) {
                 p.y += kCell / 2;
                 p.elevations.resize(4);
             }
         },
         4},
        // Above the top row nothing is stored.
        {"a profile reaching above the corners", 3999990, 5,
         [](DemFile& s) { s.profiles[1].elevations.push_back(777); }, 5},
        {"half off, a profile reaching two rows above the corners", 4000005, 5,
         [](DemFile& s) {
             s.profiles[0].elevations.push_back(777);
             s.profiles[0].elevations.push_back(778);
         },
         5},
        {"half off, elevations on the grid, reaching above the corners", 4000005, 5,
         [](DemFile& s) {
             for (demgen::Profile& p : s.profiles) p.y += kCell / 2;
             s.profiles[2].elevations.resize(4);
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemFile s = gridFrom(c.y0, c.cornerRows);
        c.edit(s);
        for (const char* flags : {"/O", "/O/V/X"}) {
            SCOPED_TRACE(flags);
            ASSERT_EQ(load(s, flags), 0) << history();
            const bool turned = std::string(flags) != "/O";
            const Grid g = waveGrid(findWave("DEMWave"));
            ASSERT_EQ(g.sizes[turned ? 1 : 0], 3);
            ASSERT_EQ(g.sizes[turned ? 0 : 1], c.rows);
            // The rows start at the southern corners and keep the cell height.
            EXPECT_EQ(turned ? g.x0 : g.y0, turned ? c.y0 + (c.rows - 1) * kCell : c.y0);
            EXPECT_EQ(turned ? g.dx : g.dy, turned ? -kCell : kCell);
            // Each elevation at the row its profile's y puts it in (whole
            // cells up from the southern corners); void cells where no
            // profile reaches.
            for (int column = 0; column < 3; ++column) {
                const demgen::Profile& p = s.profiles[static_cast<size_t>(column)];
                const int first = static_cast<int>(std::floor((p.y - c.y0) / kCell));
                for (int row = 0; row < c.rows; ++row) {
                    const int j = row - first;
                    const bool inside = j >= 0 && j < static_cast<int>(p.elevations.size());
                    const int at = turned ? (c.rows - 1 - row) + c.rows * column : column + 3 * row;
                    const double got = g.values[static_cast<size_t>(at)];
                    if (inside)
                        EXPECT_EQ(got, p.elevations[static_cast<size_t>(j)])
                            << column << ", " << row;
                    else
                        EXPECT_TRUE(std::isnan(got)) << column << ", " << row << ": " << got;
                }
            }
        }
    }
}

// Two profiles between corners five rows apart, the second three elevations
// too long: the three above the top row are left out, the rest of the grid
// is whole, and the load succeeds; whether the corners lie on the cell grid
// or half a cell off it, with the elevations.
TEST_F(DEMRowsTest, ElevationsAboveTheTopRowAreLeftOut) {
    for (const double y0 : {3999990.0, 4000005.0}) {
        SCOPED_TRACE(y0);
        DemFile s = gridFrom(y0, 5, 2);
        for (const int e : {900, 901, 902}) s.profiles[1].elevations.push_back(e);
        clearHistory();
        ASSERT_EQ(load(s, "/O"), 0) << history();
        EXPECT_EQ(numVar("V_flag"), 1);
        EXPECT_EQ(strVar("S_waveNames"), "DEMWave;");
        const Grid g = waveGrid(findWave("DEMWave"));
        ASSERT_EQ(g.sizes, (std::array<int32_t, 4>{2, 5, 0, 0}));
        // The rows run from the southern to the northern corners.
        EXPECT_EQ(g.y0, y0);
        EXPECT_EQ(g.dy, kCell);
        EXPECT_EQ(g.y0 + 4 * g.dy, s.corners[3]);
        EXPECT_EQ(g.x0, s.corners[0]);
        EXPECT_EQ(g.dx, kCell);
        ASSERT_EQ(g.values.size(), 10u);
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 2; ++column)
                EXPECT_EQ(g.values[static_cast<size_t>(column + 2 * row)], 100 + 10 * column + row)
                    << column << ", " << row;
    }
}

// The case as GIS tools write it: a geographic 1201 x 1201 grid of one-arc-
// second cells whose corners (and elevations) lie half a second off the
// whole seconds. Its northernmost row is there.
TEST_F(DEMRowsTest, AOneArcSecondGridWithCornersHalfASecondOffKeepsItsNorthernRow) {
    constexpr int kSize = 1201;
    DemFile s = demgen::regularDem(kSize, kSize);
    s.system = 0;
    s.zone = 0;
    s.groundUnits = 3;
    s.cellWidth = "0.100000E+01";
    s.cellHeight = "0.100000E+01";
    const double x0 = -302400.5, y0 = 129600.5, x1 = x0 + kSize - 1, y1 = y0 + kSize - 1;
    const double corners[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
    for (int i = 0; i < 8; ++i) s.corners[i] = corners[i];
    for (int i = 0; i < kSize; ++i) {
        s.profiles[static_cast<size_t>(i)].x = x0 + i;
        s.profiles[static_cast<size_t>(i)].y = y0;
    }
    ASSERT_EQ(load(s, "/O/Q", demgen::Layout::NoBreaks), 0) << history();
    const Grid g = waveGrid(findWave("DEMWave"));
    EXPECT_EQ(g.sizes, (std::array<int32_t, 4>{kSize, kSize, 0, 0}));
    EXPECT_EQ(g.y0, y0);
    ASSERT_EQ(g.values.size(), static_cast<size_t>(kSize) * kSize);
    for (int column : {0, 600, kSize - 1})
        for (int row : {0, kSize - 2, kSize - 1})
            EXPECT_EQ(g.values[static_cast<size_t>(column + kSize * row)], 100 + 10 * column + row)
                << column << ", " << row;
}

// A profile whose first elevation lies less than a cell south of the
// southern corners counts no whole cell up from them: it starts in the
// first row. The one-column file (corners at y 4000020 and 4000050,
// the profile from 3999997.5), and a profile of the 3 x 5 grid moved down.
TEST_F(DEMRowsTest, AProfileStartingLessThanACellSouthStartsInTheFirstRow) {
    DemFile one = gridFrom(4000020, 2, 1);
    one.profiles[0].y = 3999997.5;
    one.profiles[0].elevations = {100, 101};
    for (const char* flags : {"/O", "/O/V"}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(load(one, flags), 0) << history();
        const Grid g = waveGrid(findWave("DEMWave"));
        ASSERT_EQ(g.sizes, (std::array<int32_t, 4>{1, 2, 0, 0}));
        const bool flipped = std::string(flags) == "/O/V";
        // South first, 100 in the southern row; north first with /V.
        EXPECT_EQ(g.values,
                  flipped ? (std::vector<double>{101, 100}) : (std::vector<double>{100, 101}));
        EXPECT_EQ(g.x0, 500000);
        EXPECT_EQ(g.y0, flipped ? 4000050 : 4000020);
        EXPECT_EQ(g.dy, flipped ? -kCell : kCell);
    }
    for (const double shift : {-0.6, -0.75, -0.99}) {
        SCOPED_TRACE(shift);
        DemFile s = gridFrom(3999990, 5);
        s.profiles[1].y += shift * kCell;
        ASSERT_EQ(load(s, "/O"), 0) << history();
        const Grid g = waveGrid(findWave("DEMWave"));
        ASSERT_EQ(g.sizes, (std::array<int32_t, 4>{3, 5, 0, 0}));
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(g.values[static_cast<size_t>(1 + 3 * row)], 110 + row) << row;
    }
}

// A profile whose first elevation lies a whole cell or more south of the
// corners, or more than half a cell north of them, cannot be placed: an
// error named in the history, and no wave.
TEST_F(DEMRowsTest, AProfileStartingOutsideTheGridIsAnError) {
    struct Case {
        const char* what;
        double shift;  // of the second profile's y, in cells
    };
    const Case cases[] = {{"one row below the corners", -1},
                          {"1.25 rows below the corners", -1.25},
                          {"0.6 of a row above the corners", 4.6},
                          {"one row above the corners", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DemFile s = gridFrom(3999990, 5);
        s.profiles[1].y += c.shift * kCell;
        clearHistory();
        EXPECT_EQ(load(s, "/O"), cartulon::ERR_DEM_PROFILE_OUTSIDE);
        EXPECT_NE(history().find("Profile 2 "), std::string::npos) << history();
        EXPECT_FALSE(findWave("DEMWave"));
    }
}

}  // namespace
