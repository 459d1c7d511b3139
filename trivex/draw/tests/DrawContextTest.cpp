// The colour-material pair and the axis cue in a real OpenGL context.
#include "BoxLimits.h"
#include "DrawContext.h"
#include "HiddenGLWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <limits>

namespace {

using namespace trivex;

// Drawn into a hidden window's OpenGL context.
class DrawContextTest : public ::testing::Test {
protected:
    void SetUp() override { gl.open(64); }
    void TearDown() override { gl.close(); }
    trivex::test::hiddenGLWindow gl;
};

TEST_F(DrawContextTest, ColourMaterialIsLeftAsItWas) {
    for (bool wasOn : {false, true}) {
        if (wasOn)
            glEnable(GL_COLOR_MATERIAL);
        else
            glDisable(GL_COLOR_MATERIAL);
        drawContext state;
        saveAndEnableColorMaterial(&state);
        EXPECT_EQ(state.colorMaterialState, wasOn ? 1 : 0);
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
        restoreColorMaterial(&state);
        EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE, wasOn);
    }
    // Without a record nothing changes.
    glDisable(GL_COLOR_MATERIAL);
    saveAndEnableColorMaterial(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    glEnable(GL_COLOR_MATERIAL);
    restoreColorMaterial(nullptr);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(DrawContextTest, AxisCueRestoresWhatItChanges) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glEnable(GL_COLOR_MATERIAL);
    glGetError();
    drawAxisCue();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
}

TEST_F(DrawContextTest, SafeColourTurnsNaNProductsIntoFaintWhite) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in[4];
        bool faint;
    } cases[] = {
        {{0.2, NAN, 0.3, 1}, true},    {{0, inf, 1, 1}, true}, {{0, 0, 0, 0}, false},
        {{0.25, 0.5, 0.75, 1}, false}, {{1, 1, 1, NAN}, true},
    };
    for (const auto& c : cases)
        for (bool single : {false, true}) {
            glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
            if (single)
                safeColor4f(static_cast<float>(c.in[0]), static_cast<float>(c.in[1]),
                            static_cast<float>(c.in[2]), static_cast<float>(c.in[3]));
            else
                safeColor4d(c.in[0], c.in[1], c.in[2], c.in[3]);
            GLfloat got[4] = {};
            glGetFloatv(GL_CURRENT_COLOR, got);
            for (int n = 0; n < 4; ++n) {
                const double want = c.faint ? (n < 3 ? 1.0 : 0.01) : c.in[n];
                EXPECT_NEAR(got[n], want, 1e-6) << c.in[0] << "," << c.in[1] << "," << c.in[2]
                                                << "," << c.in[3] << " component " << n;
            }
        }
    // Finite components never make a NaN product, however large: 1e300
    // cubed times 0 is 0, not infinity times 0.
    float rgba[4] = {};
    safeColorValues(1e300, 1e300, 1e300, 0, rgba);
    EXPECT_EQ(rgba[3], 0.0f);
    safeColorValues(-inf, 0.5, 1, 0.25, rgba);
    EXPECT_EQ(rgba[3], 0.25f);
    safeColorValues(0.5, -inf, 1, 0, rgba);
    EXPECT_EQ(rgba[3], 0.01f);
}

// A perspective's box: the half-width tan(f x 0.0027778) x (n + r) / 2,
// the factor taken on the degrees as they stand; the half-height that over
// the aspect; the depth from near to far.
TEST_F(DrawContextTest, PerspectiveBoxTakesItsFactorOnTheDegrees) {
    const struct {
        double fieldOfView, aspect, zNear, zFar, halfWidth, halfHeight;
    } cases[] = {
        {45, 1, 10, 20, 1.88484, 1.88484},
        {60, 2, 1, 3, 0.336457, 0.168229},
        {30, 0.5, 5, 50, 2.29700, 4.59401},
        {120, 1.25, 0.1, 2, 0.363569, 0.290855},
    };
    for (const auto& c : cases) {
        boxLimits box;
        box.setPerspective(c.fieldOfView, c.aspect, c.zNear, c.zFar);
        // x min, x max, y min, y max, z min, z max
        const double want[6] = {-c.halfWidth, c.halfWidth, -c.halfHeight,
                                c.halfHeight, c.zNear,     c.zFar};
        // The view box keeps the top (y max) before the bottom.
        const int viewOrder[6] = {0, 1, 3, 2, 4, 5};
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(box.data[i], want[i], 5e-6) << c.fieldOfView << " degrees, " << i;
            EXPECT_EQ(box.viewBox[i], box.data[viewOrder[i]]);
        }
        EXPECT_GT(box.viewBox[2], box.viewBox[3]);  // the top above the bottom
    }
}

}  // namespace
