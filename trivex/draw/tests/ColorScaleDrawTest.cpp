// The colour scale drawn into a real OpenGL context (Mesa): its bar read
// back as pixels (the bar's z turned up the window) and, where shapes and
// alphas count, through GL's feedback mode; its settings through its
// property parser.
#include "ColorScale.h"
#include "DrawContext.h"
#include "HiddenGLWindow.h"
#include "ItemsFixture.h"
#include "OutlineFonts.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace trivex;

constexpr int kSize = 64;
// The window shows x from -0.1 to 0.2 and z from -1.1 to 1.1.
constexpr double kLeft = -0.1, kRight = 0.2, kBottom = -1.1, kTop = 1.1;

class ColorScaleDrawTest : public trivex::test::ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        gl.openOrtho(kSize, kLeft, kRight, kBottom, kTop, -2, 2);
        if (HasFatalFailure()) return;
        // z up the window, y into it.
        glRotatef(-90, 1, 0, 0);
        ASSERT_EQ(make("colorScale"), 0);
    }
    void TearDown() override {
        gl.close();
        ItemsFixture::TearDown();
    }

    colorScale& scale() { return as<colorScale>(); }

    void draw() {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawContext context;
        drawItem(&scale(), &context);
        glFinish();
    }

    // The colour at x, z of the scene (the pixel whose centre is nearest).
    std::array<float, 3> at(double x, double z) {
        const int px = static_cast<int>((x - kLeft) / (kRight - kLeft) * kSize);
        const int py = static_cast<int>((z - kBottom) / (kTop - kBottom) * kSize);
        GLubyte rgb[3] = {};
        glReadPixels(px, py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0] / 255.f, rgb[1] / 255.f, rgb[2] / 255.f};
    }
    // The scene z at the centre of the pixel row that holds z.
    static double rowCentre(double z) {
        const int py = static_cast<int>((z - kBottom) / (kTop - kBottom) * kSize);
        return kBottom + (py + 0.5) * (kTop - kBottom) / kSize;
    }

    std::array<float, 3> tableColour(int32_t k) {
        const float* c = scale().colors.get() + 3 * k;
        return {c[0], c[1], c[2]};
    }

    static bool closeTo(const std::array<float, 3>& a, const std::array<float, 3>& b,
                        float tolerance) {
        for (int i = 0; i < 3; ++i)
            if (std::fabs(a[i] - b[i]) > tolerance) return false;
        return true;
    }

    // The bar's table colour at z for a bar from zStart to zEnd of n
    // colours; neighbouring colours of a 100-colour table differ by up
    // to 0.05 in a component, a pixel row spans about two of them.
    void expectTableAlong(double zStart, double zEnd, const std::string& what) {
        const int32_t n = scale().colorCount;
        for (double z : {-0.85, -0.4, 0.0, 0.45, 0.85}) {
            const double centre = rowCentre(z);
            const int32_t k =
                static_cast<int32_t>(std::floor((centre - zStart) / (zEnd - zStart) * n)) + 1;
            const auto got = at(0.05, z);
            EXPECT_TRUE(closeTo(got, tableColour(k), 0.11f))
                << what << " z " << centre << " colour " << k << " got " << got[0] << "," << got[1]
                << "," << got[2];
        }
    }

    struct fedVertex {
        float x, y, z, color[4];
        bool line;
    };
    struct fed {
        int polygons = 0;
        int lines = 0;
        std::vector<fedVertex> vertices;
    };
    // What drawing emits, in window coordinates with colours.
    fed feedback() {
        std::vector<GLfloat> buffer(400000);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        drawContext context;
        drawItem(&scale(), &context);
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "feedback overflow";
        fed out;
        for (GLint i = 0; i < used;) {
            const auto token = static_cast<GLint>(buffer[i++]);
            int n = 0;
            if (token == GL_POLYGON_TOKEN) {
                n = static_cast<int>(buffer[i++]);
                ++out.polygons;
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                n = 2;
                ++out.lines;
            } else if (token == GL_POINT_TOKEN) {
                n = 1;
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                ++i;
                continue;
            } else {
                ADD_FAILURE() << "token " << token;
                break;
            }
            for (int k = 0; k < n; ++k, i += 7)
                out.vertices.push_back(
                    {buffer[i],
                     buffer[i + 1],
                     buffer[i + 2],
                     {buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]},
                     token != GL_POLYGON_TOKEN});
        }
        return out;
    }

    trivex::test::hiddenGLWindow gl;
};

TEST_F(ColorScaleDrawTest, DefaultStripShowsTheTableBottomToTop) {
    ASSERT_GT(scale().colorCount, 1);
    draw();
    expectTableAlong(-1, 1, "default");
    // Beside the strip the window stays clear.
    EXPECT_TRUE(closeTo(at(-0.05, 0), {1, 1, 1}, 0.01f));
}

// A bar that runs from top to bottom is drawn whole, table colour 1 at its
// start.
TEST_F(ColorScaleDrawTest, ReversedBarIsDrawnWhole) {
    ASSERT_EQ(property("{position,0,0,1,0,0,-1}"), 0);
    draw();
    expectTableAlong(1, -1, "reversed");
}

// A user minimum and maximum put blocks of their colours below and above
// the table, which spreads over the values between them.
TEST_F(ColorScaleDrawTest, MinAndMaxBlocks) {
    ASSERT_EQ(property("{tickMarks,0,1,10}"), 0);
    ASSERT_EQ(property("{MINRGBA,2,0.5,0.5,0.5,1}"), 0);
    ASSERT_EQ(property("{MAXRGBA,8,0.25,0.25,0.25,1}"), 0);
    draw();
    // Values 0..10 span z -1..1: the table fills z -0.6..0.6.
    EXPECT_TRUE(closeTo(at(0.05, -0.8), {0.5f, 0.5f, 0.5f}, 0.01f));
    EXPECT_TRUE(closeTo(at(0.05, 0.8), {0.25f, 0.25f, 0.25f}, 0.01f));
    const int32_t n = scale().colorCount;
    const double centre = rowCentre(0.3);
    const int32_t k = static_cast<int32_t>(std::floor((centre + 0.6) / 1.2 * n)) + 1;
    EXPECT_TRUE(closeTo(at(0.05, 0.3), tableColour(k), 0.11f)) << k;
}

// A user minimum alone: its block below it, the table from it to the end
// of the bar, and likewise a maximum alone.
TEST_F(ColorScaleDrawTest, OneLimitAloneSpreadsTheTableToTheBarsEnd) {
    const int32_t n = scale().colorCount;
    auto tableAt = [&](double z, double zLow, double zHigh) {
        const double centre = rowCentre(z);
        return tableColour(static_cast<int32_t>(std::floor((centre - zLow) / (zHigh - zLow) * n)) +
                           1);
    };
    ASSERT_EQ(property("{tickMarks,0,1,10}"), 0);
    ASSERT_EQ(property("{MINRGBA,2,0.5,0.5,0.5,1}"), 0);
    draw();
    EXPECT_TRUE(closeTo(at(0.05, -0.8), {0.5f, 0.5f, 0.5f}, 0.01f));
    EXPECT_TRUE(closeTo(at(0.05, 0.85), tableAt(0.85, -0.6, 1), 0.11f));

    ASSERT_EQ(make("colorScale"), 0);
    ASSERT_EQ(property("{tickMarks,0,1,10}"), 0);
    ASSERT_EQ(property("{MAXRGBA,8,0.25,0.25,0.25,1}"), 0);
    draw();
    EXPECT_TRUE(closeTo(at(0.05, 0.8), {0.25f, 0.25f, 0.25f}, 0.01f));
    EXPECT_TRUE(closeTo(at(0.05, -0.85), tableAt(-0.85, -1, 0.6), 0.11f));
}

// Equal user limits or a bar without a value range give finite steps and
// blocks.
TEST_F(ColorScaleDrawTest, EqualLimitsKeepTheGeometryFinite) {
    const char* const settings[][3] = {
        {"{tickMarks,0,1,10}", "{MINRGBA,5,1,0,0,1}", "{MAXRGBA,5,0,0,1,1}"},
        {"{tickMarks,3,0,5}", "{MINRGBA,1,1,0,0,1}", "{MAXRGBA,4,0,0,1,1}"},
        {"{tickMarks,3,0,5}", "{MINRGBA,3,1,0,0,1}", "{CTABSCALING,32}"},
    };
    for (const auto& row : settings) {
        ASSERT_EQ(make("colorScale"), 0);
        for (const char* setting : row) ASSERT_EQ(property(setting), 0) << setting;
        ASSERT_EQ(property("{drawFrame,0}"), 0);
        ASSERT_EQ(property("{drawAxis,0}"), 0);
        colorScale& s = scale();
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(s.colorStep[i])) << row[0] << row[1];
        EXPECT_TRUE(std::isfinite(s.belowLength)) << row[1];
        EXPECT_TRUE(std::isfinite(s.aboveLength)) << row[1];
        // The bar still reaches its end.
        const fed drawn = feedback();
        float top = -1e9f;
        for (const auto& v : drawn.vertices) top = std::max(top, v.y);
        EXPECT_NEAR(top, (1 - kBottom) / (kTop - kBottom) * kSize, 0.5) << row[1];
    }
}

// With a depth the bar is a row of boxes (six faces a colour, each fed
// back as two triangles) without a frame; flat, a strip with its frame.
TEST_F(ColorScaleDrawTest, DepthDrawsBoxesAndNoFrame) {
    ASSERT_EQ(property("{drawAxis,0}"), 0);
    const int32_t n = scale().colorCount;
    const fed flat = feedback();
    EXPECT_EQ(flat.lines, 5);
    EXPECT_LE(flat.polygons, 4 * n);
    ASSERT_EQ(property("{depth,0.05}"), 0);
    // Seen at a slant, so that no face is seen edge-on.
    glRotatef(15, 1, 0, 0);
    glRotatef(25, 0, 0, 1);
    const fed boxes = feedback();
    EXPECT_EQ(boxes.lines, 0);
    EXPECT_EQ(boxes.polygons, 6 * 2 * n);
}

// A colour wave of three columns takes the colour scale's alpha; one of
// four its own.
TEST_F(ColorScaleDrawTest, ColourWaveAlpha) {
    ASSERT_EQ(vorn::test::run("Make/O/N=(4,3) rgb = p / 4"), 0);
    ASSERT_EQ(vorn::test::run("Make/O/N=(4,4) rgba = (q == 3) * 0.75 + (q < 3) * p / 4"), 0);
    ASSERT_EQ(property("{alpha,0.5}"), 0);
    const struct {
        const char* wave;
        float alpha;
    } cases[] = {{"rgb", 0.5f}, {"rgba", 0.75f}};
    for (const auto& c : cases) {
        ASSERT_EQ(property(std::string("{colorWave,") + c.wave + "}"), 0) << c.wave;
        EXPECT_EQ(scale().mode, 4);
        EXPECT_EQ(scale().colorCount, 4);
        ASSERT_EQ(property("{drawFrame,0}"), 0);
        ASSERT_EQ(property("{drawAxis,0}"), 0);
        const fed drawn = feedback();
        ASSERT_FALSE(drawn.vertices.empty());
        float reddest = 0;
        for (const auto& v : drawn.vertices) {
            EXPECT_NEAR(v.color[3], c.alpha, 1e-3) << c.wave;
            reddest = std::max(reddest, v.color[0]);
        }
        EXPECT_NEAR(reddest, 0.75f, 1e-3) << c.wave;
    }
}

// A duplicate has every setting and colours and an axis of its own: it
// outlives its source and draws the same bar.
TEST_F(ColorScaleDrawTest, DuplicateOwnsItsColoursAndAxis) {
    const auto duplicate = exported<itemObject*(const itemObject*)>("ProbeDuplicate");
    const auto dispose = exported<void(itemObject*)>("ProbeDelete");
    ASSERT_EQ(property("{MINRGBA,1,0.5,0.5,0.5,1}"), 0);
    ASSERT_EQ(property("{position,0,0,1,0,0,-1}"), 0);
    draw();
    std::vector<std::array<float, 3>> before;
    for (double z : {-0.9, -0.3, 0.2, 0.8}) before.push_back(at(0.05, z));
    const colorScale& source = scale();
    auto* copy = static_cast<colorScale*>(duplicate(&source));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->colors.get(), source.colors.get());
    EXPECT_NE(copy->axis.get(), source.axis.get());
    EXPECT_EQ(copy->colorCount, source.colorCount);
    EXPECT_EQ(copy->scaling.scalingFlags, source.scaling.scalingFlags);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy->axis->axisRange[1][i], source.axis->axisRange[1][i]) << i;
    ASSERT_EQ(make("colorScale"), 0);  // the source goes
    glClear(GL_COLOR_BUFFER_BIT);
    drawContext context;
    drawItem(copy, &context);
    size_t k = 0;
    for (double z : {-0.9, -0.3, 0.2, 0.8}) EXPECT_EQ(at(0.05, z), before[k++]) << z;
    dispose(copy);
}

// The font cache builds Arial for a colour scale while its axis is drawn:
// the list base goes to the colour scale, the glyph metrics to it and its
// axis; without the axis no font is asked for.
TEST_F(ColorScaleDrawTest, FontOnlyWhileTheAxisIsDrawn) {
    const auto fontStep = exported<int(const char*, itemObject*)>("ProbeFontStep");
    const auto fontList = exported<linkedList*()>("ProbeFontList");
    ASSERT_EQ(property("{drawAxis,0}"), 0);
    ASSERT_EQ(fontStep("objectFonts", object()), 0);
    EXPECT_EQ(fontList()->count(), 0);
    EXPECT_EQ(scale().fontListBase, 0);
    ASSERT_EQ(property("{drawAxis,1}"), 0);
    ASSERT_EQ(fontStep("objectFonts", object()), 0);
    ASSERT_EQ(fontList()->count(), 1);
    auto* entry = static_cast<fontListData*>(fontList()->head()->next->payload);
    EXPECT_STREQ(entry->faceName, "Arial");
    EXPECT_EQ(static_cast<uint32_t>(scale().fontListBase), entry->firstList);
    EXPECT_GT(scale().glyphMetrics[4], 0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(scale().glyphMetrics[i], entry->metrics[i]) << i;
        EXPECT_EQ(scale().axis->glyphMetrics[i], entry->metrics[i]) << i;
    }
    fontStep("release", nullptr);
}

// The axis runs beside the bar, width along x, from its start to its end,
// with tick marks tickLength long along x.
TEST_F(ColorScaleDrawTest, AxisBesideTheBar) {
    ASSERT_EQ(property("{drawFrame,0}"), 0);
    ASSERT_EQ(property("{width,0.05}"), 0);
    const fed drawn = feedback();
    ASSERT_GT(drawn.lines, 1);
    auto windowX = [](double x) { return (x - kLeft) / (kRight - kLeft) * kSize; };
    auto windowY = [](double z) { return (z - kBottom) / (kTop - kBottom) * kSize; };
    float low = 1e9f, high = -1e9f, left = 1e9f, right = -1e9f;
    int tickEnds = 0;
    for (size_t i = 0; i < drawn.vertices.size(); ++i) {
        const fedVertex& v = drawn.vertices[i];
        if (!v.line) continue;
        low = std::min(low, v.y), high = std::max(high, v.y);
        left = std::min(left, v.x), right = std::max(right, v.x);
        if (std::fabs(v.x - windowX(0.07)) < 0.05) ++tickEnds;
    }
    EXPECT_NEAR(left, windowX(0.05), 0.05);
    EXPECT_NEAR(right, windowX(0.07), 0.05);
    EXPECT_NEAR(low, windowY(-1), 0.05);
    EXPECT_NEAR(high, windowY(1), 0.05);
    EXPECT_GE(tickEnds, 2);
}

// Mode 3 draws the bar and its axis over the scene's z range; the first
// value and increment set stay, and are what the lines write. Back in
// mode 1 the bar runs over the values set again.
TEST_F(ColorScaleDrawTest, SceneRangeIsDrawnAndTheSetValuesKept) {
    ASSERT_EQ(property("{tickMarks,2,0.5,4}"), 0);
    ASSERT_EQ(property("{Mode,3}"), 0);
    auto update = [this](const char* zRange) {
        return exported<int(itemObject*, const char*, const char*, WaveHandle)>("ProbeKindCall")(
            object(), "update", zRange, nullptr);
    };
    ASSERT_EQ(update("-1,3"), 0);
    const axisEntry& axis = *scale().axis;
    EXPECT_EQ(axis.axisMinValue, -1);
    EXPECT_EQ(axis.axisMaxValue, 3);
    EXPECT_EQ(scale().lastValue, 3);
    EXPECT_EQ(scale().firstValue, 2);
    EXPECT_EQ(scale().increment, 0.5);
    EXPECT_NE(lines(object()).find("tickMarks,2,0.5,4}"), std::string::npos) << lines(object());
    // A setting changed between draws keeps the range the update found.
    ASSERT_EQ(property("{width,0.05}"), 0);
    EXPECT_EQ(axis.axisMinValue, -1);
    EXPECT_EQ(axis.axisMaxValue, 3);
    ASSERT_EQ(property("{Mode,1}"), 0);
    ASSERT_EQ(update("-1,3"), 0);
    EXPECT_EQ(axis.axisMinValue, 2);
    EXPECT_EQ(axis.axisMaxValue, 4);
}

}  // namespace
