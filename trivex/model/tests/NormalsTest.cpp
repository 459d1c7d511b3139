// Unit normals from edge vectors: the orientation each routine gives, and
// degenerate edges, which fail with -1 and leave the later normals alone.
#include "Normals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace trivex;

constexpr float kUnset = 99.0f;

TEST(Normals, CrossProductIsUnitAndRightHanded) {
    const struct {
        double u[3], v[3];
        int result;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0},    {{2, 0, 0}, {0, 0, 3}, 0},
        {{1, 2, 3}, {-4, 0.5, 2}, 0}, {{1, 1, 1}, {2, 2, 2}, -1},  // parallel edges
        {{0, 0, 0}, {0, 1, 0}, -1},                                // an edge of no length
        {{NAN, 0, 0}, {0, 1, 0}, -1},                              // no length at all
    };
    for (const auto& c : cases) {
        double n[3] = {kUnset, kUnset, kUnset};
        float nf[3] = {kUnset, kUnset, kUnset}, nff[3] = {kUnset, kUnset, kUnset};
        const float uf[3] = {float(c.u[0]), float(c.u[1]), float(c.u[2])};
        const float vf[3] = {float(c.v[0]), float(c.v[1]), float(c.v[2])};
        ASSERT_EQ(crossNormal(c.u, c.v, n), c.result);
        ASSERT_EQ(crossNormalFloat(c.u, c.v, nf), c.result);
        ASSERT_EQ(crossNormalFloats(uf, vf, nff), c.result);
        if (c.result != 0) {
            EXPECT_EQ(n[0], kUnset);
            EXPECT_EQ(nf[0], kUnset);
            EXPECT_EQ(nff[0], kUnset);
            continue;
        }
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        EXPECT_NEAR(length, 1, 1e-12);
        EXPECT_NEAR(n[0] * c.u[0] + n[1] * c.u[1] + n[2] * c.u[2], 0, 1e-12);
        EXPECT_NEAR(n[0] * c.v[0] + n[1] * c.v[1] + n[2] * c.v[2], 0, 1e-12);
        // u, v, n form a right-handed frame: their determinant is positive.
        const double det = n[0] * (c.u[1] * c.v[2] - c.u[2] * c.v[1]) -
                           n[1] * (c.u[0] * c.v[2] - c.u[2] * c.v[0]) +
                           n[2] * (c.u[0] * c.v[1] - c.u[1] * c.v[0]);
        EXPECT_GT(det, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(nf[i], n[i], 1e-6);
            EXPECT_EQ(nf[i], nff[i]);
        }
    }
}

TEST(Normals, TriangleFaceNormal) {
    const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1}, z[3] = {0, 0, 0};
    float n[3] = {};
    ASSERT_EQ(triangleNormalFloat(x, y, z, n), 0);
    // (P1 - P0) x (P0 - P2): a triangle wound counter-clockwise seen from +z
    // gets -z.
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(n[1], 0);
    EXPECT_EQ(n[2], -1);
    const float line[3] = {0, 1, 2};
    float unset[3] = {kUnset, kUnset, kUnset};
    EXPECT_EQ(triangleNormalFloat(line, line, z, unset), -1);
    EXPECT_EQ(unset[2], kUnset);
}

// The unit square (0,0), (1,0), (1,1), (0,1) in the plane z = 0, counter-
// clockwise seen from +z; every normal is +z or -z.
TEST(Normals, QuadCorners) {
    const struct {
        int repeatOf[2];  // corner repeatOf[0] moved onto corner repeatOf[1]
        int result;
        std::vector<double> z;  // the z of each corner's normal; kUnset when unwritten
    } cases[] = {
        {{-1, -1}, 0, {-1, -1, -1, -1}},
        {{1, 0}, -1, {kUnset, kUnset, kUnset, kUnset}},  // V1 = V0: corner 0 fails
        {{3, 2}, -1, {-1, -1, kUnset, kUnset}},          // V3 = V2: corner 2 fails
    };
    for (const auto& c : cases) {
        double v[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        if (c.repeatOf[0] >= 0)
            for (int i = 0; i < 3; ++i) v[3 * c.repeatOf[0] + i] = v[3 * c.repeatOf[1] + i];
        double n[12];
        for (double& value : n) value = kUnset;
        EXPECT_EQ(quadCornerNormals(v, n), c.result);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(n[3 * k + 2], c.z[k]) << "corner " << k;
            if (c.z[k] != kUnset) {
                EXPECT_EQ(n[3 * k], 0);
                EXPECT_EQ(n[3 * k + 1], 0);
            }
        }
    }
}

// Grid cells: the same square as P0..P3, with points moved onto others.
TEST(Normals, CellCorners) {
    using routine = int (*)(const float*, const float*, const float*, float*);
    const routine plain = cellCornerNormals, reversed = cellCornerNormalsReversed,
                  flipped = cellCornerNormalsFlipped;
    const struct {
        const char* what;
        routine normals;
        std::vector<std::pair<int, int>> moves;  // point first onto point second
        int result;
        std::vector<float> z;
    } cases[] = {
        {"plain", plain, {}, 0, {1, 1, -1, -1}},
        {"plain, P2 = P1", plain, {{2, 1}}, -1, {kUnset, kUnset, kUnset, kUnset}},
        {"plain, P3 = P2", plain, {{3, 2}}, -1, {1, 1, kUnset, kUnset}},
        {"reversed", reversed, {}, 0, {-1, -1, -1, -1}},
        {"reversed, P2 = P1", reversed, {{2, 1}}, -1, {-1, kUnset, kUnset, kUnset}},
        // Order P0, P2, P3, P1, negated at the end.
        {"flipped", flipped, {}, 0, {-1, 1, 1, -1}},
        // P0 and P1 each fall back on their second pair of edges.
        {"flipped, P1 = P0", flipped, {{1, 0}}, 0, {1, 1, 1, 1}},
        // Both pairs at P0 fail: nothing written, nothing negated.
        {"flipped, P1 = P2 = P0", flipped, {{1, 0}, {2, 0}}, -1, {kUnset, kUnset, kUnset, kUnset}},
    };
    for (const auto& c : cases) {
        float x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1}, z[4] = {0, 0, 0, 0};
        for (const auto& [moved, onto] : c.moves) {
            x[moved] = x[onto];
            y[moved] = y[onto];
        }
        float n[12];
        for (float& value : n) value = kUnset;
        EXPECT_EQ(c.normals(x, y, z, n), c.result) << c.what;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(n[3 * k + 2], c.z[k]) << c.what << ", normal " << k;
            if (c.z[k] != kUnset) {
                EXPECT_EQ(std::fabs(n[3 * k]) + std::fabs(n[3 * k + 1]), 0);
            }
        }
    }
}

}  // namespace
