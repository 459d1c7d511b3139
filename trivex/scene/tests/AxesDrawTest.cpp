// Axes objects in a scene drawn into a real OpenGL context: their fit to
// the scene's limits (placement, ticks, widened limits) and what their
// faces and volume grids put on the screen.
#include "DrawProbeFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace vorn::test;

constexpr int32_t kBoxAxes = 0x400000;
constexpr int32_t kObjectEntry = 1;
constexpr int kSize = 64;

class AxesDrawTest : public trivex::test::drawProbeFixture {
protected:
    AxesDrawTest() : drawProbeFixture(kSize) {}

    // A data object with the limits and box axes, both shown.
    void* sceneWithAxes(const std::vector<double>& limits) {
        void* data = call<void*(void*, const char*, int32_t)>("ProbeAddItem")(scene, "data", 0x200);
        WaveHandle wave = makeWave("w", {1, 2, 3});
        call<void(void*, WaveHandle, const double*)>("ProbeItemData")(data, wave, limits.data());
        void* ax = call<void*(void*, const char*, int32_t)>("ProbeAddAxes")(scene, "ax", kBoxAxes);
        for (const char* name : {"data", "ax"})
            EXPECT_EQ(call<int(void*, const char*, int32_t, int32_t, const double*, int32_t)>(
                          "ProbeEntry")(scene, name, -1, kObjectEntry, nullptr, 0),
                      0);
        return ax;
    }

    // The window's scaling mode (2) in every shown object, the limits of the
    // shown data, the scaling to them, and the axes' fit: the limits as the
    // fit left them.
    std::vector<double> fit() {
        call<void(void*, int32_t, const float*)>("ProbeSetScalingMode")(scene, 2, nullptr);
        std::vector<double> found(7);
        call<int(void*, int32_t, int32_t, double*)>("ProbeDataLimits")(scene, 0, 1, found.data());
        std::vector<double> limits(found.begin() + 1, found.end());
        std::vector<double> scaling(9);
        call<void(void*, const double*, int32_t, double*)>("ProbeWaveScaling")(scene, limits.data(),
                                                                               0, scaling.data());
        call<void(void*, double*)>("ProbeFitAxes")(scene, limits.data());
        return limits;
    }

    // Range start and end, min, max, first and last tick, tick count.
    std::vector<double> entry(void* ax, int32_t index) {
        std::vector<double> out(11);
        EXPECT_EQ(call<int(void*, int32_t, double*)>("ProbeAxisEntry")(ax, index, out.data()), 0);
        return out;
    }

    void set(void* ax, const char* field, int32_t index, double value) {
        call<void(void*, const char*, int32_t, double)>("ProbeAxesSet")(ax, field, index, value);
    }

    // The scene played onto white, seen through a box of ±2.
    void drawOnWhite() {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        call<int(void*, int32_t)>("ProbePlay")(scene, 0);
        glFinish();
    }

    std::vector<GLubyte> pixel(int x, int y) {
        std::vector<GLubyte> rgb(3);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }

    // Pixels of a row (x from `from` below `to`) that are pure red.
    int redInRow(int y, int from, int to) {
        int n = 0;
        for (int x = from; x < to; ++x) {
            const std::vector<GLubyte> p = pixel(x, y);
            if (p[0] > 200 && p[1] < 60 && p[2] < 60) ++n;
        }
        return n;
    }
};

TEST_F(AxesDrawTest, AxesArePlacedOnTheLimitsWithTheirTicksInside) {
    void* ax = sceneWithAxes({0.3, 9.7, -4, 4, 100, 300});
    const std::vector<double> limits = fit();
    // Nice ticks lie inside the data: nothing widens.
    EXPECT_EQ(limits, (std::vector<double>{0.3, 9.7, -4, 4, 100, 300}));
    // X0 runs along x at y and z minimum, across the whole unit box.
    const std::vector<double> x0 = entry(ax, 0);
    EXPECT_EQ(std::vector<double>(x0.begin(), x0.begin() + 6),
              (std::vector<double>{-1, -1, -1, 1, -1, -1}));
    EXPECT_DOUBLE_EQ(x0[6], 0.3);
    EXPECT_DOUBLE_EQ(x0[7], 9.7);
    EXPECT_DOUBLE_EQ(x0[8], 2);
    EXPECT_DOUBLE_EQ(x0[9], 8);
    EXPECT_EQ(x0[10], 4);
    // Z3 stands at x maximum, y minimum; its ticks are 100..300 by 50.
    const std::vector<double> z3 = entry(ax, 5);
    EXPECT_EQ(std::vector<double>(z3.begin(), z3.begin() + 6),
              (std::vector<double>{1, -1, -1, 1, -1, 1}));
    EXPECT_DOUBLE_EQ(z3[8], 100);
    EXPECT_DOUBLE_EQ(z3[9], 300);
    EXPECT_EQ(z3[10], 5);
}

TEST_F(AxesDrawTest, AFlatRangeWidensToItsTicks) {
    void* ax = sceneWithAxes({5, 5, 0, 1, 0, 1});
    const std::vector<double> limits = fit();
    EXPECT_DOUBLE_EQ(limits[0], 4);
    EXPECT_DOUBLE_EQ(limits[1], 6);
    // X1 comes after X0 has widened x: it is placed on the widened range.
    const std::vector<double> x1 = entry(ax, 9);
    EXPECT_DOUBLE_EQ(x1[6], 4);
    EXPECT_DOUBLE_EQ(x1[7], 6);
}

TEST_F(AxesDrawTest, TooManyCanonicalTicksResetTheAxisAndTheOthersGoOn) {
    void* ax = sceneWithAxes({0, 10, 0, 10, 0, 10});
    set(ax, "tickmarkType", 0, 1);
    set(ax, "canonicalIncrement", 0, 0.1);
    fit();
    const std::string notice = "Too many tickmarks; Trivex will reset axis to default.\r";
    EXPECT_NE(vorn::history().find(notice), std::string::npos) << vorn::history();
    EXPECT_EQ(entry(ax, 9)[10], 6);
    // Reset to automatic ticks, the axis has them at the next fit.
    fit();
    EXPECT_EQ(entry(ax, 0)[10], 6);
}

TEST_F(AxesDrawTest, AxesAloneSpanTheUnitRange) {
    void* ax = call<void*(void*, const char*, int32_t)>("ProbeAddAxes")(scene, "ax", kBoxAxes);
    ASSERT_EQ(call<int(void*, const char*, int32_t, int32_t, const double*, int32_t)>("ProbeEntry")(
                  scene, "ax", -1, kObjectEntry, nullptr, 0),
              0);
    call<void(void*, int32_t, const float*)>("ProbeSetScalingMode")(scene, 2, nullptr);
    std::vector<double> limits = {0.3, 9.7, 0.3, 9.7, 0.3, 9.7};
    call<void(void*, double*)>("ProbeFitAxes")(scene, limits.data());
    const std::vector<double> x0 = entry(ax, 0);
    EXPECT_EQ(x0[6], -1);
    EXPECT_EQ(x0[7], 1);
}

TEST_F(AxesDrawTest, AFilledFaceIsGreyWhereItLies) {
    void* ax = sceneWithAxes({-1, 1, -1, 1, -1, 1});
    fit();
    drawOnWhite();
    // The box spans pixels 16..48; its middle shows white without a face.
    EXPECT_EQ(pixel(kSize / 2, kSize / 2), (std::vector<GLubyte>{255, 255, 255}));
    set(ax, "gridType", 0, 1);
    fit();
    drawOnWhite();
    const GLubyte grey = static_cast<GLubyte>(0.72 * 255 + 0.5);
    for (const auto& at : {std::pair{kSize / 2, kSize / 2}, std::pair{20, 44}}) {
        const std::vector<GLubyte> p = pixel(at.first, at.second);
        for (GLubyte c : p) EXPECT_NEAR(c, grey, 1) << at.first << "," << at.second;
    }
    // Outside the box nothing is filled.
    EXPECT_EQ(pixel(8, 8), (std::vector<GLubyte>{255, 255, 255}));
}

TEST_F(AxesDrawTest, VolumeGridsRuleTheBoxAtTheTicks) {
    void* ax = sceneWithAxes({-1, 1, -1, 1, -1, 1});
    set(ax, "volumeGridColor", 0, 1);
    set(ax, "volumeGridColor", 1, 1);
    set(ax, "volumeGridColor", 2, 1);
    fit();
    drawOnWhite();
    // Ticks at -1, -0.5, 0, 0.5, 1: y = 0.5 lies between rows 39 and 40,
    // y = 0.3 in row 36.
    EXPECT_EQ(redInRow(39, 16, 48) + redInRow(40, 16, 48), 0);
    set(ax, "volumeGrids", 0, 7);
    fit();
    drawOnWhite();
    EXPECT_GE(redInRow(39, 18, 46) + redInRow(40, 18, 46), 26);
    // Between the ticks only the lines across the row are met.
    EXPECT_LE(redInRow(36, 18, 46), 5);
}

}  // namespace
