// The isosurface and the voxelgram drawn into a real OpenGL context (Mesa)
// inside the probe: what they emit is read back through GL's feedback mode
// in object coordinates.
#include "DrawContext.h"
#include "FeedbackPrimitives.h"
#include "HiddenGLWindow.h"
#include "ItemsFixture.h"
#include "IsoSurface.h"
#include "Voxelgram.h"

#include "vorn/Data.h"
#include "vorn/WaveHeader.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace trivex;

// The volume the window shows: a cube of half-size 4 on a 256-pixel square.
constexpr double kHalf = 4;
constexpr int kSize = 256;

using primitive = trivex::test::feedbackPrimitive;

class VolumeKindsDrawTest : public trivex::test::itemsDrawFixture {
protected:
    VolumeKindsDrawTest() : itemsDrawFixture(kSize, kHalf) {}

    // A double wave whose element (i, j, k) is value(i, j, k).
    static WaveHandle volume(int32_t rows, int32_t columns, int32_t layers,
                             const std::function<double(int, int, int)>& value) {
        vorn::data::Wave* wave = nullptr;
        EXPECT_EQ(vorn::data::createWave(vorn::data::current(), "vol", 4,
                                         {rows, columns, layers, 0}, true, &wave),
                  0);
        if (!wave) return nullptr;
        int64_t at = 0;
        for (int k = 0; k < layers; ++k)
            for (int j = 0; j < columns; ++j)
                for (int i = 0; i < rows; ++i)
                    vorn::writeWaveValue(4, vorn::waveData(wave->handle), at++, value(i, j, k));
        return wave->handle;
    }

    // A new object of the kind holding the volume.
    itemObject* made(const char* kind, WaveHandle wave) {
        EXPECT_EQ(make(kind), 0);
        EXPECT_EQ(exported<int(itemObject*, WaveHandle)>("ProbeHoldWave")(object(), wave), 0);
        return object();
    }

    // What drawing the object emits.
    std::vector<primitive> feedback(itemObject* item) const {
        return itemsDrawFixture::feedback(item, GL_3D, 100000);
    }

    static int countOf(const std::vector<primitive>& drawn, GLenum token) {
        return static_cast<int>(std::count_if(
            drawn.begin(), drawn.end(), [&](const primitive& p) { return p.token == token; }));
    }
};

// The scaling of the display list for an object alone in its scene, its
// data from 0 to the last index on each axis.
void scaleAlone(itemObject* object, int32_t rows, int32_t columns, int32_t layers) {
    object->scalingMode = 0;
    sceneScaling& s = object->sceneScaling;
    s.xOrigin = s.yOrigin = s.zOrigin = 0;
    s.xScale = 2.0 / (rows - 1);
    s.yScale = 2.0 / (columns - 1);
    s.zScale = 2.0 / (layers - 1);
    s.xShift = s.yShift = s.zShift = 1;
}

bool within(double a, double b) {
    return std::fabs(a - b) < 0.02;
}

TEST_F(VolumeKindsDrawTest, IsoSurfaceFillByTetrahedraOrCubesAndLinesBeforeFill) {
    WaveHandle wave = volume(2, 2, 2, [](int i, int j, int k) { return i + j + k == 0 ? 1 : 0; });
    auto& iso = static_cast<isoSurface&>(*made("isoSurface", wave));
    ASSERT_EQ(property("{isoValue,0.5}"), 0);
    EXPECT_EQ(countOf(feedback(&iso), GL_POLYGON_TOKEN), 6);
    EXPECT_EQ(iso.triangleCount, 6);
    ASSERT_EQ(property("{useCube,1}"), 0);
    const auto cubes = feedback(&iso);
    ASSERT_EQ(countOf(cubes, GL_POLYGON_TOKEN), 1);
    EXPECT_EQ(iso.triangleCount, 1);
    // The triangle through the midpoints of edges 0, 3 and 8 (unscaled: the
    // scene shift of 1 applies alone).
    std::set<std::array<double, 3>> corners;
    for (const auto& v : cubes[0].vertices)
        corners.insert(
            {std::round(v[0] * 2) / 2, std::round(v[1] * 2) / 2, std::round(v[2] * 2) / 2});
    EXPECT_EQ(corners,
              (std::set<std::array<double, 3>>{{-0.5, -1, -1}, {-1, -0.5, -1}, {-1, -1, -0.5}}));
    // Grid lines then the fill: every triangle outline is closed.
    ASSERT_EQ(property("{fillMode,3}"), 0);
    const auto both = feedback(&iso);
    ASSERT_FALSE(both.empty());
    EXPECT_NE(both.front().token, static_cast<GLenum>(GL_POLYGON_TOKEN));
    EXPECT_EQ(countOf(both, GL_LINE_TOKEN), 3);
    EXPECT_EQ(both.back().token, static_cast<GLenum>(GL_POLYGON_TOKEN));
}

// The fill compiled into a display list (as the scene compiles it) draws
// exactly what the fill drawn at once draws, with either method and with
// or without normals, and its pixels cover the sphere's disc and nothing
// outside it.
TEST_F(VolumeKindsDrawTest, IsoSurfaceCompiledIntoAListDrawsTheSameSphere) {
    constexpr int32_t n = 12;
    const double centre = (n - 1) / 2.0, radius = 4;
    WaveHandle wave = volume(n, n, n, [&](int i, int j, int k) {
        return std::sqrt((i - centre) * (i - centre) + (j - centre) * (j - centre) +
                         (k - centre) * (k - centre));
    });
    auto& iso = static_cast<isoSurface&>(*made("isoSurface", wave));
    scaleAlone(&iso, n, n, n);
    ASSERT_EQ(property("{isoValue,4}"), 0);
    ASSERT_EQ(property("{surfaceColorType,1}"), 0);
    ASSERT_EQ(property("{frontColor,1,1,1,1}"), 0);
    ASSERT_EQ(property("{backColor,1,1,1,1}"), 0);
    glDisable(GL_LIGHTING);
    const GLuint list = glGenLists(1);
    ASSERT_NE(list, 0u);
    for (const char* method : {"{useCube,0}", "{useCube,1}"})
        for (const char* normals : {"{calcNormals,0}", "{calcNormals,1}"}) {
            SCOPED_TRACE(std::string(method) + normals);
            ASSERT_EQ(property(method), 0);
            ASSERT_EQ(property(normals), 0);
            const auto direct = feedback(&iso);
            ASSERT_GT(countOf(direct, GL_POLYGON_TOKEN), 100);
            drawContext context;
            glNewList(list, GL_COMPILE);
            drawItem(&iso, &context);
            glEndList();
            std::vector<GLfloat> buffer(200000);
            glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
            glRenderMode(GL_FEEDBACK);
            glCallList(list);
            const GLint used = glRenderMode(GL_RENDER);
            ASSERT_GT(used, 0);
            int polygons = 0;
            for (GLint at = 0; at < used;) {
                const auto token = static_cast<GLenum>(buffer[static_cast<size_t>(at++)]);
                ASSERT_EQ(token, static_cast<GLenum>(GL_POLYGON_TOKEN));
                const int count = static_cast<int>(buffer[static_cast<size_t>(at++)]);
                ASSERT_EQ(count, 3);
                const auto& expected = direct[static_cast<size_t>(polygons++)].vertices;
                for (int v = 0; v < 3; ++v, at += 3)
                    for (int c = 0; c < 2; ++c)
                        EXPECT_FLOAT_EQ(
                            buffer[static_cast<size_t>(at + c)],
                            static_cast<GLfloat>((expected[static_cast<size_t>(v)][c] / kHalf + 1) /
                                                 2 * kSize));
            }
            EXPECT_EQ(polygons, countOf(direct, GL_POLYGON_TOKEN));
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glCallList(list);
            glFinish();
            // The sphere's radius in pixels: 4 cells of a scene of 2 / 11
            // per cell, on 256 pixels for 8 scene units.
            const double disc = radius * 2 / (n - 1) * kSize / (2 * kHalf);
            struct probe {
                double offset;
                bool covered;
            };
            for (const probe& p :
                 {probe{0, true}, probe{disc * 0.8, true}, probe{disc * 1.3, false}}) {
                GLubyte rgb[3] = {};
                glReadPixels(kSize / 2 + static_cast<int>(p.offset), kSize / 2, 1, 1, GL_RGB,
                             GL_UNSIGNED_BYTE, rgb);
                EXPECT_EQ(rgb[0] > 200 && rgb[1] > 200 && rgb[2] > 200, p.covered)
                    << "pixel " << p.offset << " from the centre: " << int(rgb[0]) << ","
                    << int(rgb[1]) << "," << int(rgb[2]);
            }
        }
    glDeleteLists(list, 1);
}

TEST_F(VolumeKindsDrawTest, VoxelgramPointsLieAtTheCellCentresOfTheScene) {
    WaveHandle wave = volume(4, 3, 2, [](int, int, int) { return 1; });
    auto& vox = static_cast<voxelgram&>(*made("voxelgram", wave));
    ASSERT_EQ(property("{valueRGBA,0,1,1,0,0,1}"), 0);
    scaleAlone(&vox, 4, 3, 2);
    const auto drawn = feedback(&vox);
    ASSERT_EQ(countOf(drawn, GL_POINT_TOKEN), 24);
    std::set<std::array<double, 3>> expected, seen;
    for (double x : {-0.75, -0.25, 0.25, 0.75})
        for (double y : {-2.0 / 3, 0.0, 2.0 / 3})
            for (double z : {-0.5, 0.5}) expected.insert({x, y, z});
    for (const primitive& p : drawn)
        for (const auto& e : expected)
            if (within(p.vertices[0][0], e[0]) && within(p.vertices[0][1], e[1]) &&
                within(p.vertices[0][2], e[2]))
                seen.insert(e);
    EXPECT_EQ(seen, expected);

    // Another object widens the scene's x range to -3..3: the cells follow
    // the wave's data through the scaling, as the axes do.
    vox.sceneScaling.xOrigin = -3;
    vox.sceneScaling.xScale = 1.0 / 3;
    std::set<double> xs;
    for (const primitive& p : feedback(&vox)) xs.insert(std::round(p.vertices[0][0] * 1000) / 1000);
    std::set<double> wanted;
    for (int i = 0; i < 4; ++i)
        wanted.insert(std::round(((i + 0.5) * 0.75 + 3) / 3 * 1000 - 1000) / 1000);
    EXPECT_EQ(xs, wanted);

    // A level 1e-5 away matches nothing; mode 2 draws nothing.
    ASSERT_EQ(property("{valueRGBA,0,1.00001,1,0,0,1}"), 0);
    EXPECT_EQ(countOf(feedback(&vox), GL_POINT_TOKEN), 0);
    ASSERT_EQ(property("{valueRGBA,0,1,1,0,0,1}"), 0);
    ASSERT_EQ(property("{mode,2}"), 0);
    EXPECT_TRUE(feedback(&vox).empty());
}

TEST_F(VolumeKindsDrawTest, VoxelgramCubesFillTheirCells) {
    WaveHandle wave = volume(4, 3, 2, [](int i, int, int) { return i == 0 ? 1 : 0; });
    auto& vox = static_cast<voxelgram&>(*made("voxelgram", wave));
    ASSERT_EQ(property("{valueRGBA,0,1,1,0,0,1}"), 0);
    ASSERT_EQ(property("{mode,1}"), 0);
    scaleAlone(&vox, 4, 3, 2);
    const auto drawn = feedback(&vox);
    // Row 0: 3 x 2 cells of six faces each (two triangles a face in
    // feedback), spanning x -1..-0.5.
    ASSERT_EQ(countOf(drawn, GL_POLYGON_TOKEN), 3 * 2 * 6 * 2);
    double low[3] = {9, 9, 9}, high[3] = {-9, -9, -9};
    for (const primitive& p : drawn)
        for (const auto& v : p.vertices)
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], v[a]);
                high[a] = std::max(high[a], v[a]);
            }
    EXPECT_NEAR(low[0], -1, 0.02);
    EXPECT_NEAR(high[0], -0.5, 0.02);
    for (int a = 1; a < 3; ++a) {
        EXPECT_NEAR(low[a], -1, 0.02);
        EXPECT_NEAR(high[a], 1, 0.02);
    }
}

// Drawn directly, a voxelgram and its copy each draw their cubes from a
// list of that drawing's own, which goes with the drawing: neither keeps a
// list name that could later name another list, and whichever goes first,
// the other draws its cubes.
TEST_F(VolumeKindsDrawTest, AVoxelgramCopyDrawsItsCubesAlone) {
    WaveHandle wave = volume(2, 2, 2, [](int, int, int) { return 1; });
    const auto duplicate = exported<itemObject*(const itemObject*)>("ProbeDuplicate");
    const auto dispose = exported<void(itemObject*)>("ProbeDelete");
    made("voxelgram", wave);
    ASSERT_EQ(property("{valueRGBA,0,1,1,0,0,1}"), 0);
    ASSERT_EQ(property("{mode,1}"), 0);
    for (const bool copyFirst : {true, false}) {
        auto* original = static_cast<voxelgram*>(duplicate(object()));
        ASSERT_TRUE(original);
        const GLuint before = glGenLists(1);
        EXPECT_EQ(countOf(feedback(original), GL_POLYGON_TOKEN), 8 * 6 * 2);
        EXPECT_EQ(original->cubeList, -1);
        auto* copy = static_cast<voxelgram*>(duplicate(original));
        ASSERT_TRUE(copy);
        EXPECT_EQ(countOf(feedback(copy), GL_POLYGON_TOKEN), 8 * 6 * 2);
        EXPECT_EQ(copy->cubeList, -1);
        // The drawings' lists are gone: no name that GL handed out between
        // the one taken before them and the one taken after names a list.
        const GLuint after = glGenLists(1);
        ASSERT_GT(after, before);
        for (GLuint name = before + 1; name < after; ++name) EXPECT_FALSE(glIsList(name)) << name;
        glDeleteLists(before, 1);
        glDeleteLists(after, 1);
        voxelgram* first = copyFirst ? copy : original;
        voxelgram* second = copyFirst ? original : copy;
        dispose(first);
        EXPECT_EQ(countOf(feedback(second), GL_POLYGON_TOKEN), 8 * 6 * 2);
        dispose(second);
    }
}

}  // namespace
