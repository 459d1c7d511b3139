// Rows walked as strips: gaps at NaN rows, and the normals of a band, which
// alternate in sign across a flat band and carry over gaps.
#include "PathStrips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace trivex;

struct strip {
    std::vector<int32_t> rows;
    std::vector<std::vector<double>> normals;  // empty: no normal
};

struct recorder {
    std::vector<strip> strips;
    bool open = false;
    void begin() {
        ASSERT_FALSE(open);
        open = true;
        strips.emplace_back();
    }
    void end() {
        ASSERT_TRUE(open);
        open = false;
    }
    void vertex(int32_t row, const double*, const double* normal) {
        ASSERT_TRUE(open);
        strips.back().rows.push_back(row);
        strips.back().normals.push_back(
            normal ? std::vector<double>{normal[0], normal[1], normal[2]} : std::vector<double>{});
    }
};

recorder walk(const std::vector<std::vector<double>>& rows, int normals) {
    recorder r;
    walkStrips(
        static_cast<int32_t>(rows.size()), normals,
        [&](int32_t row, double p[3]) {
            for (int k = 0; k < 3; ++k) p[k] = rows[static_cast<size_t>(row)][k];
        },
        r);
    EXPECT_FALSE(r.open);
    return r;
}

TEST(PathStrips, NaNRowsSplitTheStrips) {
    const struct {
        std::vector<int> nanRows;  // rows given a NaN coordinate
        std::vector<std::vector<int32_t>> strips;
    } cases[] = {
        {{}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}}, {{5}, {{0, 1, 2, 3, 4}, {6, 7, 8, 9}}},
        {{0, 9}, {{1, 2, 3, 4, 5, 6, 7, 8}}},   {{3, 4, 7}, {{0, 1, 2}, {5, 6}, {8, 9}}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<double>> rows;
        for (int i = 0; i < 10; ++i) rows.push_back({double(i), double(i * i), 1.0 - i});
        for (size_t k = 0; k < c.nanRows.size(); ++k)
            rows[static_cast<size_t>(c.nanRows[k])][k % 3] = NAN;
        const recorder r = walk(rows, 0);
        ASSERT_EQ(r.strips.size(), c.strips.size());
        for (size_t s = 0; s < c.strips.size(); ++s) {
            EXPECT_EQ(r.strips[s].rows, c.strips[s]);
            for (const auto& n : r.strips[s].normals) EXPECT_TRUE(n.empty());
        }
    }
}

TEST(PathStrips, FlatBandNormalsAlternate) {
    const recorder r = walk({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 1);
    ASSERT_EQ(r.strips.size(), 1u);
    const auto& n = r.strips[0].normals;
    EXPECT_TRUE(n[0].empty());
    EXPECT_TRUE(n[1].empty());
    EXPECT_EQ(n[2], (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(n[3], (std::vector<double>{0, 0, -1}));
    EXPECT_EQ(n[4], (std::vector<double>{0, 0, 1}));
}

TEST(PathStrips, BandNormalsCarryOverGapsAndParallelEdgesGiveZero) {
    // Row 2 is a gap: row 3's normal comes from rows 0 and 1, row 4's from
    // rows 1 and 3. Rows 5 and 6 lie on the line of rows 3 and 4.
    const recorder r =
        walk({{0, 0, 0}, {0, 1, 0}, {NAN, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}}, 1);
    ASSERT_EQ(r.strips.size(), 2u);
    EXPECT_EQ(r.strips[1].rows, (std::vector<int32_t>{3, 4, 5, 6}));
    const auto& n = r.strips[1].normals;
    EXPECT_EQ(n[0], (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(n[1], (std::vector<double>{0, 0, -1}));
    EXPECT_EQ(n[3], (std::vector<double>{0, 0, 0}));
    // A gap at row 0 leaves the first two valid rows without a normal.
    const recorder late = walk({{NAN, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, 1);
    ASSERT_EQ(late.strips.size(), 1u);
    EXPECT_TRUE(late.strips[0].normals[1].empty());
    EXPECT_EQ(late.strips[0].normals[2], (std::vector<double>{0, 0, 1}));
}

TEST(PathStrips, CompositionsLandOnTheTetrahedron) {
    // The pure compositions are the corners: at distance 0.75 from the
    // centre in z for d, and each corner as far from the centre as the
    // others.
    double corners[4][3];
    compositionPosition(1, 0, 0, corners[0]);
    compositionPosition(0, 1, 0, corners[1]);
    compositionPosition(0, 0, 1, corners[2]);
    compositionPosition(0, 0, 0, corners[3]);
    EXPECT_NEAR(corners[0][0], 0.6124, 1e-4);
    EXPECT_NEAR(corners[0][1], -0.3536, 1e-4);
    EXPECT_NEAR(corners[0][2], -0.25, 1e-12);
    EXPECT_NEAR(corners[3][2], 0.75, 1e-12);
    const double r0 = std::hypot(corners[0][0], corners[0][1], corners[0][2]);
    for (const auto& c : corners) EXPECT_NEAR(std::hypot(c[0], c[1], c[2]), r0, 1e-3);
    double centre[3];
    compositionPosition(0.25, 0.25, 0.25, centre);
    for (double v : centre) EXPECT_NEAR(v, 0, 1e-12);
}

}  // namespace
