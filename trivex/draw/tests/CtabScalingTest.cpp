// The colour index of a vertex through a colour-table scaling record, the
// surfaces' default mapping, and the GL colour an index sets.
#include "ColorTableDraw.h"
#include "CtabScaling.h"
#include "HiddenGLWindow.h"
#include "SceneScaling.h"
#include "WaveRef.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

using namespace trivex;

// A table of n grey levels: colour k is (k, k, k) / (n + 1).
std::vector<float> greys(int32_t n) {
    std::vector<float> colors(3 * static_cast<size_t>(n + 2), -1.f);
    for (int32_t k = 1; k <= n; ++k)
        for (int c = 0; c < 3; ++c) colors[3 * k + c] = static_cast<float>(k) / (n + 1);
    return colors;
}

int32_t indexOfZ(const ctabScaling& s, float z) {
    int32_t index = -99;
    ctabIndicesFor(s, nullptr, nullptr, &z, &index, 1);
    return index;
}

sceneScaling scaledBy(double origin, double scale, double shift) {
    sceneScaling s;
    s.zOrigin = origin, s.zScale = scale, s.zShift = shift;
    return s;
}

// The object's own z range: its data minimum takes colour 1 and its
// maximum colour n (up to the rounding of vertices to single precision).
TEST(CtabScalingTest, ObjectZRangeSpansTheTable) {
    const int32_t n = 9;
    waveRef ref;
    ref.limits.zMin = 3;
    ref.limits.zMax = 11;
    const sceneScaling s = scaledBy(3, 0.25, 1);
    std::vector<float> colors = greys(n);
    ctabScaling c;
    c.scalingFlags = CTAB_OBJECT_Z_RANGE;
    prepareCtabScaling(c, &ref, s, -100, 100, n, colors.data());
    auto scene = [&](double v) { return static_cast<float>((v - 3) * 0.25 - 1); };
    EXPECT_EQ(indexOfZ(c, scene(3)), 1);
    EXPECT_EQ(indexOfZ(c, scene(11)), n);
    EXPECT_EQ(indexOfZ(c, scene(7)), (n + 1) / 2);
    EXPECT_EQ(indexOfZ(c, scene(2)), 0);
    EXPECT_EQ(indexOfZ(c, scene(13)), n + 1);
    // The guards copy the end colours without user limits.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(colors[k], colors[3 + k]);
        EXPECT_EQ(colors[3 * (n + 1) + k], colors[3 * n + k]);
    }
}

// The default mapping on a scaled item: h = trunc(7 / 2) = 3.
TEST(CtabScalingTest, DefaultMappingOfAScaledItem) {
    const float z[] = {-1, 1, 0, -5, 5};
    int32_t indices[5] = {};
    defaultCtabIndices(z, indices, 5, 0, nullptr, 7);
    const int32_t want[] = {1, 7, 4, 1, 7};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(indices[i], want[i]) << "z " << z[i];
}

// Unscaled, every value of the data range takes a table colour: the lowest
// n-th of the range too, and the top value colour n; only values off the
// range take a guard.
TEST(CtabScalingTest, DefaultMappingUnscaledGivesTheRangeTableColours) {
    const int32_t n = 5;
    waveRef ref;
    ref.limits.zMin = 10;
    ref.limits.zMax = 20;
    std::vector<float> z;
    for (int i = 0; i <= 100; ++i) z.push_back(static_cast<float>(10 + i / 10.0));
    std::vector<int32_t> indices(z.size());
    defaultCtabIndices(z.data(), indices.data(), static_cast<int32_t>(z.size()), 1, &ref, n);
    for (size_t i = 0; i < z.size(); ++i) {
        EXPECT_GE(indices[i], 1) << "z " << z[i];
        EXPECT_LE(indices[i], n) << "z " << z[i];
    }
    EXPECT_EQ(indices.front(), 1);
    EXPECT_EQ(indices.back(), n);
    const float outside[] = {9.5f, 20.5f};
    int32_t guards[2] = {};
    defaultCtabIndices(outside, guards, 2, 1, &ref, n);
    EXPECT_EQ(guards[0], 0);
    EXPECT_EQ(guards[1], n + 1);
}

// A range without extent: a finite scale, the value on it colour 1, the
// values off it the guards; the same for user limits that are equal.
TEST(CtabScalingTest, EqualLimitsGiveFiniteIndices) {
    const int32_t n = 6;
    std::vector<float> colors = greys(n);
    waveRef ref;
    ref.limits.zMin = ref.limits.zMax = 4;
    const sceneScaling s;
    ctabScaling objectRange;
    objectRange.scalingFlags = CTAB_OBJECT_Z_RANGE;
    ctabScaling userRange;
    userRange.scalingFlags = CTAB_USER_MIN | CTAB_USER_MAX | CTAB_VOLUME_DATA;
    userRange.userMin = userRange.userMax = 4;
    for (ctabScaling* c : {&objectRange, &userRange}) {
        prepareCtabScaling(*c, &ref, s, 0, 0, n, colors.data());
        ASSERT_TRUE(std::isfinite(c->indexScale));
        const float at = static_cast<float>(c->rangeMin);
        EXPECT_EQ(indexOfZ(*c, at), 1);
        EXPECT_EQ(indexOfZ(*c, at - 1), 0);
        EXPECT_EQ(indexOfZ(*c, at + 1), n + 1);
        EXPECT_EQ(indexOfZ(*c, NAN), 0);
    }
}

class CtabColorTest : public ::testing::Test {
protected:
    void SetUp() override { gl.open(16); }
    void TearDown() override { gl.close(); }
    static std::vector<float> current() {
        std::vector<float> c(4);
        glGetFloatv(GL_CURRENT_COLOR, c.data());
        return c;
    }
    trivex::test::hiddenGLWindow gl;
};

// With a user minimum, values below it take belowColor with its own alpha;
// values within take the table colour with ctabAlpha.
TEST_F(CtabColorTest, BelowTheUserMinimumTakesBelowColorWithItsAlpha) {
    const int32_t n = 4;
    std::vector<float> colors = greys(n);
    waveRef ref;
    ref.limits.zMin = 0;
    ref.limits.zMax = 1;
    ctabScaling c;
    c.scalingFlags = CTAB_USER_MIN | CTAB_OBJECT_Z_RANGE;
    c.userMin = 0.5;
    c.ctabAlpha = 0.75f;
    const float below[4] = {0.2f, 0.4f, 0.6f, 0.3f};
    std::copy(below, below + 4, c.belowColor);
    const sceneScaling s = scaledBy(0, 1, 0);
    prepareCtabScaling(c, &ref, s, 0, 1, n, colors.data());
    ctabColorVertex(c, 0, 0, 0.25f, colors.data());
    std::vector<float> got = current();
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], below[k], 1e-6) << k;
    ctabColorVertex(c, 0, 0, 1, colors.data());
    got = current();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], colors[3 * n + k], 1e-6) << k;
    EXPECT_NEAR(got[3], 0.75f, 1e-6);
}

}  // namespace
