// The kinds drawn into a real OpenGL context (Mesa): what each emits is
// read back through GL's feedback mode as primitives with their vertices,
// colours and texture coordinates in object coordinates.
#include "DrawContext.h"
#include "FeedbackPrimitives.h"
#include "HiddenGLWindow.h"
#include "ItemsFixture.h"
#include "Surface.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace trivex;

using vertex = trivex::test::feedbackVertex;
using primitive = trivex::test::feedbackPrimitive;

// The volume that the window shows: a cube of half-size 8 on a 64-pixel
// square viewport.
constexpr double kHalf = 8;
// Sixteen units across 64 pixels make one unit four pixels, so a coordinate x lands at pixel 32 +
// 4x. TableColoursShowAtTheLowAndHighCorners picks the pixels it reads on that basis.
constexpr int kSize = 64;

class ItemsDrawTest : public trivex::test::itemsDrawFixture {
protected:
    // The size and half-extent fix the volume for every test here. GL clips feedback to that
    // volume, so anything a test draws must stay within -8 to 8 on each axis or its vertices are
    // cut off.
    ItemsDrawTest() : itemsDrawFixture(kSize, kHalf) {}

    // What drawing the object emits, with colours and texture coordinates.
    std::vector<primitive> feedback(itemObject* item) const {
        // This hides the base's two-argument version, hence the qualified call. The feedback type
        // is fixed because the tests read v.color, v.s and v.t, which a type without colour or
        // texture would leave out.
        return itemsDrawFixture::feedback(item, GL_3D_COLOR_TEXTURE);
    }

    // Flattens the primitives in the order drawn and loses where one ends and the next begins. A
    // corner shared by neighbouring primitives appears once for each of them, so callers compare
    // sets or look vertices up by position instead of counting them.
    static std::vector<vertex> allVertices(const std::vector<primitive>& primitives) {
        std::vector<vertex> all;
        for (const auto& p : primitives)
            all.insert(all.end(), p.vertices.begin(), p.vertices.end());
        return all;
    }
};

// Absorbs the rounding of the trip through window coordinates and back. It is also the grid on
// which distinct() and at() turn coordinates into integers, so a change here shifts both sides of
// those comparisons together.
constexpr double kTolerance = 1e-3;

// The checks are EXPECTs, so a wrong vertex reports all of its bad coordinates and the caller's
// loop goes on. The text in what has to name the case, because the line number is the same for
// every caller.
void expectAt(const vertex& v, double x, double y, double z, const std::string& what) {
    EXPECT_NEAR(v.x, x, kTolerance) << what;
    EXPECT_NEAR(v.y, y, kTolerance) << what;
    EXPECT_NEAR(v.z, z, kTolerance) << what;
}

// c must point to four floats, since alpha is compared as well as red, green and blue.
void expectColor(const vertex& v, const float* c, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v.color[i], c[i], 1e-3) << what << " component " << i;
}

TEST_F(ItemsDrawTest, LineColoursFollowTheColourType) {
    // The current colour differs from both item colours, so a line that issues no colour of its
    // own can be told from one that does. Type 0 should show it at both ends, type 1 the first
    // item colour at both ends, and type 2 one item colour per end.
    const float current[4] = {0.25f, 0.5f, 0.75f, 1};
    const float first[4] = {1, 0, 0, 1}, second[4] = {0, 1, 0, 0.5f};
    const struct {
        int colorType;
        const float* colors[2];
    } cases[] = {{0, {current, current}}, {1, {first, first}}, {2, {first, second}}};
    for (const auto& c : cases) {
        ASSERT_EQ(make("line {VERTEX,1,2,3,-4,-5,-6}"), 0);
        ASSERT_EQ(property("{COLORVALUE,0,1,0,0,1}"), 0);
        ASSERT_EQ(property("{COLORVALUE,1,0,1,0,0.5}"), 0);
        ASSERT_EQ(property("{COLORTYPE," + std::to_string(c.colorType) + "}"), 0);
        // Set right before the draw, after all the properties, so that type 0 has a known colour
        // to inherit whatever the previous pass left current.
        glColor4fv(current);
        const auto drawn = feedback(object());
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(drawn[0].token, GL_LINE_TOKEN);
        const std::string what = "colour type " + std::to_string(c.colorType);
        expectAt(drawn[0].vertices[0], 1, 2, 3, what);
        expectAt(drawn[0].vertices[1], -4, -5, -6, what);
        expectColor(drawn[0].vertices[0], c.colors[0], what);
        expectColor(drawn[0].vertices[1], c.colors[1], what);
    }
}

TEST_F(ItemsDrawTest, TriangleAndQuadCorners) {
    const struct {
        const char* kind;
        int corners;
        const char* vertices;
    } cases[] = {{"triangle", 3, "{VERTEX,0,0,0,4,0,1,0,4,2}"},
                 {"quad", 4, "{VERTEX,-1,-1,0,2,-1,0,2,3,1,-1,3,1}"}};
    // One distinct colour per corner, so swapped corners cannot pass. The triangle uses the first
    // three rows.
    const float colors[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    for (const auto& c : cases) {
        ASSERT_EQ(make(std::string(c.kind) + " " + c.vertices), 0);
        ASSERT_EQ(property("{COLORTYPE,2}"), 0);
        ASSERT_EQ(property("{CALCNORMALS,1}"), 0);
        for (int k = 0; k < c.corners; ++k) {
            const float* rgb = colors[k];
            ASSERT_EQ(property("{COLORVALUE," + std::to_string(k) + "," + std::to_string(rgb[0]) +
                               "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]) + ",1}"),
                      0);
        }
        const auto all = allVertices(feedback(object()));
        // At least, not exactly: GL may split a polygon into triangles in feedback, and a quad cut
        // in two then returns six vertices for its four corners.
        ASSERT_GE(all.size(), static_cast<size_t>(c.corners)) << c.kind;
        // Every corner is drawn in its own colour where it lies.
        const double* v = object()->vertices;
        for (int k = 0; k < c.corners; ++k) {
            // Takes the first vertex within tolerance of corner k on all three axes. The expected
            // position comes from the object's own vertices, three doubles per corner, so the
            // table's coordinates need not be repeated here.
            const auto found = std::find_if(all.begin(), all.end(), [&](const vertex& d) {
                return std::fabs(d.x - v[3 * k]) < kTolerance &&
                       std::fabs(d.y - v[3 * k + 1]) < kTolerance &&
                       std::fabs(d.z - v[3 * k + 2]) < kTolerance;
            });
            ASSERT_NE(found, all.end()) << c.kind << " corner " << k;
            expectColor(*found, colors[k], std::string(c.kind) + " corner " + std::to_string(k));
        }
    }
}

TEST_F(ItemsDrawTest, QuadTextureCoordinates) {
    // Eight values are one s, t pair for each of the four corners: corner 2 takes elements 4 and
    // 5, which are 0.75 and 1. The next two waves each break one condition: seven is one value
    // short, and doubles has the right length but the wrong number type.
    vorn::test::makeWave("eight", {0.5, 0.25, 1, 0, 0.75, 1, 0, 0.5}, NT_FP32);
    vorn::test::makeWave("seven", {0, 0, 0, 0, 0, 0, 0}, NT_FP32);
    vorn::test::makeWave("doubles", std::vector<double>(8, 0), NT_FP64);
    const struct {
        const char* setup;
        int typeAfter;
        std::vector<float> st;  // s, t of corners 0 to 3; empty: none given
        bool message;
    } cases[] = {
        {"{TEXTURETYPE,1}", 1, {0, 0, 0, 1, 1, 1, 1, 0}, false},
        {"{TEXTURECWAVE,eight}", 2, {0.5, 0.25, 1, 0, 0.75, 1, 0, 0.5}, false},
        {"{TEXTURECWAVE,seven}", 0, {}, true},
        {"{TEXTURECWAVE,doubles}", 0, {}, true},
        {"{TEXTURETYPE,2}", 0, {}, false},  // no wave at all: dropped quietly
    };
    for (const auto& c : cases) {
        ASSERT_EQ(make("quad {VERTEX,0,0,0,1,0,0,1,1,0,0,1,0}"), 0);
        ASSERT_EQ(property(c.setup), 0);
        // A wave alone does not select wave coordinates, so the cases that name one ask for type 2
        // in a second step. The cases that set the type directly must not have it overwritten.
        if (std::string(c.setup).find("WAVE") != std::string::npos) {
            ASSERT_EQ(property("{TEXTURETYPE,2}"), 0);
        }
        // Only the text added after this point belongs to the draw, so messages of earlier cases
        // cannot satisfy or spoil the check.
        const std::string before = vorn::history();
        // A marker that no case expects from the item. If the quad issues no coordinates, every
        // vertex carries -7, -7, which is how the empty st lists are checked.
        glTexCoord2f(-7, -7);
        const auto drawn = allVertices(feedback(object()));
        const std::string printed = vorn::history().substr(before.size());
        EXPECT_EQ(printed.find("Bad texture coordinate wave assignment.") != std::string::npos,
                  c.message)
            << c.setup << ": " << printed;
        EXPECT_EQ(object()->textureType, c.typeAfter) << c.setup;
        // Falling back to type 0 must also let go of the wave; a pointer left behind would show
        // here.
        if (c.typeAfter == 0) {
            EXPECT_EQ(object()->textureCoordWave, nullptr) << c.setup;
        }
        for (const vertex& d : drawn) {
            // Each corner is found by position; its coordinates are the pair.
            const double* v = object()->vertices;
            // The quad lies in the plane z = 0, so x and y are enough to identify a corner. Every
            // copy of a corner is checked, not just the first.
            for (int k = 0; k < 4; ++k) {
                if (std::fabs(d.x - v[3 * k]) > kTolerance ||
                    std::fabs(d.y - v[3 * k + 1]) > kTolerance)
                    continue;
                const float s = c.st.empty() ? -7 : c.st[2 * k],
                            t = c.st.empty() ? -7 : c.st[2 * k + 1];
                EXPECT_FLOAT_EQ(d.s, s) << c.setup << " corner " << k;
                EXPECT_FLOAT_EQ(d.t, t) << c.setup << " corner " << k;
            }
        }
        // A dropped wave is reported once; the next draw is quiet.
        const std::string again = vorn::history();
        // The first draw has already reset the type and dropped the wave, so this one has nothing
        // left to complain about and the history must not grow.
        feedback(object());
        EXPECT_EQ(vorn::history(), again) << c.setup;
    }
    // The wave's change stamp is noted at the draw.
    ASSERT_EQ(make("quad {TEXTURECWAVE,eight}"), 0);
    ASSERT_EQ(property("{TEXTURETYPE,2}"), 0);
    // Puts the stored stamp out of step with the wave. dataChanged() then answers 1, and it is the
    // draw that brings the stamp up to date, after which it answers 0.
    object()->textureCoordStamp = -5;
    EXPECT_EQ(object()->dataChanged(), 1);
    feedback(object());
    EXPECT_NE(object()->textureCoordStamp, -5);
    EXPECT_EQ(object()->dataChanged(), 0);
}

TEST_F(ItemsDrawTest, BoxTextureWaveNeedsTwoValuesPerCorner) {
    // Six faces of four corners with two values each need 6 * 4 * 2 = 48 values. 47 is the largest
    // count that must be refused and 48 the smallest that must be accepted.
    const struct {
        size_t points;
        int typeAfter;
    } cases[] = {{47, 0}, {48, 2}};
    for (const auto& c : cases) {
        vorn::test::makeWave("pairs", std::vector<double>(c.points, 0.5), NT_FP32);
        ASSERT_EQ(make("box {TEXTURECWAVE,pairs}"), 0);
        ASSERT_EQ(property("{TEXTURETYPE,2}"), 0);
        const std::string before = vorn::history();
        const auto all = allVertices(feedback(object()));
        // The history may grow only when the wave is dropped; an accepted wave has to draw without
        // a message.
        EXPECT_EQ(vorn::history() != before, c.typeAfter == 0) << c.points;
        EXPECT_EQ(object()->textureType, c.typeAfter) << c.points;
        ASSERT_EQ(all.size() % 4, 0u);
        if (c.typeAfter == 2) {
            // The whole wave holds 0.5, so a vertex with another s did not get its coordinate from
            // the wave.
            for (const vertex& v : all) EXPECT_FLOAT_EQ(v.s, 0.5f);
        }
    }
}

// The normal a face leaves behind as GL's current normal.
struct normalCase {
    const char* kind;
    std::vector<double> corners;
    std::vector<double> normal;  // empty: none issued, the one set before stays
};

// The inputs must not be parallel or zero, since the length is then 0 and the division gives no
// normal. The degenerate cases below therefore state their expected result directly instead of
// calling this.
std::vector<double> unitCross(const double* a, const double* b) {
    const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                         a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return {n[0] / length, n[1] / length, n[2] / length};
}

TEST_F(ItemsDrawTest, FaceNormals) {
    // The triangle's normal is (V1 - V0) x (V0 - V2); the quad's last corner
    // normal is (V3 - V2) x (V3 - V0).
    const double e1[3] = {4, 0, 1}, e2[3] = {0, -4, -2};
    // For the first quad V3 - V2 is (-4,0,1) and V3 - V0 is (0,4,1), giving (-4,4,-16), about
    // (-0.236, 0.236, -0.943) at unit length. V3 is lifted out of the plane of the other three, so
    // this corner's normal differs from a flat quad's (0,0,1).
    const double q1[3] = {-4, 0, 1}, q2[3] = {0, 4, 1};
    const normalCase cases[] = {
        {"triangle", {0, 0, 0, 4, 0, 1, 0, 4, 2}, unitCross(e1, e2)},
        {"triangle", {0, 0, 0, 1, 1, 1, 2, 2, 2}, {}},
        {"quad", {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 1}, unitCross(q1, q2)},
        // A degenerate corner leaves it and the corners after it at zero.
        {"quad", {0, 0, 0, 4, 0, 0, 4, 4, 0, 4, 4, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::string vertex = "{VERTEX";
        for (double v : c.corners) vertex += "," + std::to_string(v);
        ASSERT_EQ(make(std::string(c.kind) + " " + vertex + "}"), 0);
        ASSERT_EQ(property("{CALCNORMALS,1}"), 0);
        // Length 5 cannot be mistaken for a computed unit normal. The triangle with its three
        // points in one line must leave this value standing, whereas the degenerate quad must
        // replace it with zero.
        glNormal3f(0, 0, 5);
        feedback(object());
        float normal[3];
        // The current normal stays in GL's state after the draw, so it is the last one issued. It
        // does not pass through feedback coordinates, which allows the tighter tolerance of 1e-6
        // below.
        glGetFloatv(GL_CURRENT_NORMAL, normal);
        const std::vector<double> expected =
            c.normal.empty() ? std::vector<double>{0, 0, 5} : c.normal;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(normal[i], expected[i], 1e-6) << c.kind << " " << i;
    }
}

TEST_F(ItemsDrawTest, BoxSpansItsSizes) {
    ASSERT_EQ(make("box {CALCNORMALS,1}"), 0);
    const double sizes[3] = {2, 4, 6};
    // The first three doubles of vertices hold the box's full side lengths, centred on the origin:
    // a length of 2 along x puts the faces at -1 and 1. Three different sizes reveal mixed-up
    // axes.
    for (int i = 0; i < 3; ++i) object()->vertices[i] = sizes[i];
    const auto all = allVertices(feedback(object()));
    ASSERT_FALSE(all.empty());
    std::set<std::vector<double>> corners;
    for (const vertex& v : all) {
        // Every vertex is a corner of the box from -1..1, -2..2, -3..3.
        EXPECT_NEAR(std::fabs(v.x), 1, kTolerance);
        EXPECT_NEAR(std::fabs(v.y), 2, kTolerance);
        EXPECT_NEAR(std::fabs(v.z), 3, kTolerance);
        // Rounding makes copies of a corner equal, so 0.99998 and 1 do not count as two. Eight
        // entries then mean that every combination of signs was drawn.
        corners.insert({std::round(v.x), std::round(v.y), std::round(v.z)});
    }
    EXPECT_EQ(corners.size(), 8u);
}

TEST_F(ItemsDrawTest, PieWedgeClosesAtTheCentreWithoutAnInnerRadius) {
    // The outer radius of 1 and the top at z = 1 are not set by the test, so the expectations rest
    // on the item's defaults for them. With an inner radius of 0 the wedge must reach the axis;
    // with 0.5 it must stop there.
    const struct {
        const char* rMin;
        std::set<double> radii;  // the distances from the axis of every vertex
    } cases[] = {{"0", {0, 1}}, {"0.5", {0.5, 1}}};
    for (const auto& c : cases) {
        ASSERT_EQ(make(std::string("pieWedge {RMIN,") + c.rMin + "}"), 0);
        ASSERT_EQ(property("{ZMIN,-1}"), 0);
        ASSERT_EQ(property("{ENDANGLE,120}"), 0);
        const auto drawn = feedback(object());
        std::set<double> radii;
        bool centreOnBottom = false;
        for (const vertex& v : allVertices(drawn)) {
            // Rounded to three decimals so that the set can be compared exactly: 0.49998 becomes
            // 0.5. A vertex at any other radius adds an element and fails the comparison.
            radii.insert(std::round(std::hypot(v.x, v.y) * 1000) / 1000);
            // Angles stay within the wedge's 0 to 120 degrees.
            if (std::hypot(v.x, v.y) > kTolerance) {
                // Computed only away from the axis, where the angle means something. The hundredth
                // of a degree on both limits allows for rounding at the two straight edges.
                const double degrees = std::atan2(v.y, v.x) * 180 / 3.14159265358979;
                EXPECT_GE(degrees, -0.01);
                EXPECT_LE(degrees, 120.01);
            } else if (std::fabs(v.z + 1) < kTolerance) {
                centreOnBottom = true;
            }
            EXPECT_TRUE(std::fabs(v.z + 1) < kTolerance || std::fabs(v.z - 1) < kTolerance);
        }
        EXPECT_EQ(radii, c.radii) << c.rMin;
        // No side lies on the axis: without an inner radius there is no
        // inner side.
        for (const primitive& p : drawn) {
            EXPECT_TRUE(std::any_of(p.vertices.begin(), p.vertices.end(), [](const vertex& v) {
                return std::hypot(v.x, v.y) > kTolerance;
            })) << c.rMin;
        }
        // The bottom face has a vertex on the axis exactly when the inner radius is 0, that is,
        // when 0 is among the expected radii.
        EXPECT_EQ(centreOnBottom, c.radii.count(0) == 1) << c.rMin;
    }
}

TEST_F(ItemsDrawTest, PieWedgeColours) {
    const float current[4] = {0.25f, 0.25f, 0.25f, 1};
    const float top[4] = {1, 0, 0, 1}, sides[4] = {0, 1, 0, 1};
    // Mode 0 issues no colour and shows the current one, mode 1 paints faces and sides alike in
    // the top colour, and mode 2 gives the sides their own. Both item colours are set in every
    // case, so a mode that uses the wrong one is seen.
    const struct {
        int mode;
        const float* faces;
        const float* sides;
    } cases[] = {{0, current, current}, {1, top, top}, {2, top, sides}};
    for (const auto& c : cases) {
        ASSERT_EQ(make("pieWedge {RMIN,0.5}"), 0);
        ASSERT_EQ(property("{TOPRGBA,1,0,0,1}"), 0);
        ASSERT_EQ(property("{SIDESRGBA,0,1,0,1}"), 0);
        ASSERT_EQ(property("{COLORMODE," + std::to_string(c.mode) + "}"), 0);
        glColor4fv(current);
        const auto drawn = feedback(object());
        ASSERT_FALSE(drawn.empty());
        for (const primitive& p : drawn) {
            // A face lies in one plane of z; a side spans the wedge's height.
            const bool face = std::all_of(
                p.vertices.begin(), p.vertices.end(),
                [&](const vertex& v) { return std::fabs(v.z - p.vertices[0].z) < kTolerance; });
            for (const vertex& v : p.vertices)
                expectColor(v, face ? c.faces : c.sides, "colour mode " + std::to_string(c.mode));
        }
    }
}

TEST_F(ItemsDrawTest, TetrahedronStyles) {
    const float colors[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    const float wire[4] = {0.5f, 0.5f, 0, 1};
    // Builds the same tetrahedron for each style, so that the style is the one thing that differs
    // between the three parts. The lambda returns nothing because the ASSERT macros need a void
    // function.
    const auto setUp = [&](int style) {
        ASSERT_EQ(make("tetrahedron {VERTEX1,2,0,0}"), 0);
        ASSERT_EQ(property("{VERTEX2,0,2,0}"), 0);
        ASSERT_EQ(property("{VERTEX3,0,0,2}"), 0);
        ASSERT_EQ(property("{WIRERGBA,0.5,0.5,0,1}"), 0);
        ASSERT_EQ(property("{RADII,0.25,0.25,0.25,0.25}"), 0);
        ASSERT_EQ(property("{STYLE," + std::to_string(style) + "}"), 0);
        for (int k = 0; k < 4; ++k)
            std::copy(colors[k], colors[k] + 4, as<tetrahedron>().vertexColors[k]);
    };
    // Gives the index 0 to 3 of the corner at which a vertex lies, or -1 if it lies at none. It
    // reads the corners from the current object, so it stays right after setUp makes another one.
    const auto cornerOf = [&](const vertex& v) {
        const double* at = object()->vertices;
        for (int k = 0; k < 4; ++k)
            if (std::fabs(v.x - at[3 * k]) < kTolerance &&
                std::fabs(v.y - at[3 * k + 1]) < kTolerance &&
                std::fabs(v.z - at[3 * k + 2]) < kTolerance)
                return k;
        return -1;
    };

    // The wire: seven segments in the wire colour.
    setUp(TETRA_WIRE);
    auto drawn = feedback(object());
    ASSERT_EQ(drawn.size(), 7u);
    for (const primitive& p : drawn)
        for (const vertex& v : p.vertices) {
            EXPECT_GE(cornerOf(v), 0);
            expectColor(v, wire, "wire");
        }

    // The faces: four triangles of corners in their colours.
    setUp(TETRA_FACES);
    drawn = feedback(object());
    ASSERT_EQ(drawn.size(), 4u);
    // Sets of corner indices, so neither the winding nor the corner that a triangle starts from
    // matters. Each face leaves out one corner: {0,1,3} is the one opposite corner 2.
    const std::set<std::set<int>> faces = {{0, 1, 3}, {1, 2, 3}, {2, 0, 3}, {0, 2, 1}};
    std::set<std::set<int>> seen;
    for (const primitive& p : drawn) {
        std::set<int> corners;
        for (const vertex& v : p.vertices) {
            const int k = cornerOf(v);
            ASSERT_GE(k, 0);
            expectColor(v, colors[k], "face");
            corners.insert(k);
        }
        seen.insert(corners);
    }
    EXPECT_EQ(seen, faces);

    // The spheres: every vertex on a sphere of radius 0.25 round a corner.
    setUp(TETRA_SPHERES);
    drawn = feedback(object());
    ASSERT_FALSE(drawn.empty());
    std::set<int> centres;
    for (const vertex& v : allVertices(drawn)) {
        const double* at = object()->vertices;
        // Finds the corner whose distance from the vertex is the radius. The three corners set
        // above lie about 2.83 apart, far more than two radii of 0.25, so their spheres cannot be
        // confused. The slack is 2e-3, twice the usual tolerance.
        int centre = -1;
        for (int k = 0; k < 4; ++k)
            if (std::fabs(std::hypot(v.x - at[3 * k], v.y - at[3 * k + 1], v.z - at[3 * k + 2]) -
                          0.25) < 2e-3)
                centre = k;
        ASSERT_GE(centre, 0);
        expectColor(v, colors[centre], "sphere");
        centres.insert(centre);
    }
    EXPECT_EQ(centres.size(), 4u);
    // The winding is global GL state. Left at clockwise it would turn front and back round for
    // whatever is drawn next, so the spheres must leave it counter-clockwise.
    GLint front = 0;
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(front, GL_CCW);
}

TEST_F(ItemsDrawTest, DiskSweep) {
    // Slices 10 from 90 degrees: a partial disk's steps of 36 (or 35.99)
    // degrees never reach +y; the whole disk starts there.
    const struct {
        const char* sweep;
        bool reachesY;
    } cases[] = {{"360", true}, {"359.9", false}};
    for (const auto& c : cases) {
        ASSERT_EQ(make("disk {STARTANGLE,90}"), 0);
        ASSERT_EQ(property(std::string("{SWEEPANGLE,") + c.sweep + "}"), 0);
        const auto all = allVertices(feedback(object()));
        ASSERT_FALSE(all.empty());
        // GLU measures disk angles from +y towards +x, so a start of 90 degrees is on +x. Steps of
        // 36 from there pass 342 and then 378, which is 18 degrees to either side of +y. A vertex
        // at (0, 1) therefore shows that the whole disk was drawn from its own start.
        const bool reaches = std::any_of(all.begin(), all.end(), [](const vertex& v) {
            return std::fabs(v.x) < kTolerance && std::fabs(v.y - 1) < kTolerance;
        });
        EXPECT_EQ(reaches, c.reachesY) << c.sweep;
        for (const vertex& v : all) EXPECT_LE(std::hypot(v.x, v.y), 1 + kTolerance);
        // The draw deletes its quadric.
        EXPECT_EQ(as<disk>().quadric, nullptr);
    }
}

TEST_F(ItemsDrawTest, QuadricsDrawWhereTheirSizesSay) {
    // The sphere is made of flat facets, but their vertices lie on the true surface, so the
    // distance check holds for vertices at any number of slices.
    ASSERT_EQ(make("sphere {RADIUS,2}"), 0);
    for (const vertex& v : allVertices(feedback(object())))
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 2, 2e-3);
    ASSERT_EQ(make("cylinder {HEIGHT,3}"), 0);
    // Equal radii at both ends make the distance from the axis the same at every height, so one
    // value serves all vertices. The cylinder stands on z = 0 and rises to its height.
    ASSERT_EQ(property("{BASERADIUS,0.5}"), 0);
    ASSERT_EQ(property("{TOPRADIUS,0.5}"), 0);
    const auto all = allVertices(feedback(object()));
    ASSERT_FALSE(all.empty());
    for (const vertex& v : all) {
        EXPECT_NEAR(std::hypot(v.x, v.y), 0.5, kTolerance);
        EXPECT_GE(v.z, -kTolerance);
        EXPECT_LE(v.z, 3 + kTolerance);
    }
}

TEST_F(ItemsDrawTest, SphereAppliesItsMaterialOnlyForColourType1) {
    for (int colorType : {1, 0}) {
        ASSERT_EQ(make("sphere {COLORTYPE," + std::to_string(colorType) + "}"), 0);
        // Turned off before each draw, because the pass with colour type 1 leaves it on and the
        // pass with 0 would otherwise find it enabled.
        glDisable(GL_COLOR_MATERIAL);
        feedback(object());
        EXPECT_EQ(glIsEnabled(GL_COLOR_MATERIAL) == GL_TRUE, colorType == 1) << colorType;
    }
}

TEST_F(ItemsDrawTest, TetrahedronEdgesInVertexColours) {
    ASSERT_EQ(make("tetrahedron {VERTEX1,1,0,0}"), 0);
    ASSERT_EQ(property("{VERTEX2,0,1,0}"), 0);
    ASSERT_EQ(property("{VERTEX3,0,0,1}"), 0);
    const float colors[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    for (int k = 0; k < 4; ++k)
        std::copy(colors[k], colors[k] + 4, as<tetrahedron>().vertexColors[k]);
    const auto drawn = feedback(object());
    // A, B, C, A, D, C, B, D as seven segments.
    const int strip[8] = {0, 1, 2, 0, 3, 2, 1, 3};
    ASSERT_EQ(drawn.size(), 7u);
    const double* v = object()->vertices;
    // Segment i joins entries i and i + 1 of the strip, so segment 3 runs from corner 0 to corner
    // 3. The order and direction are checked here, which the wire part of TetrahedronStyles leaves
    // open.
    for (int i = 0; i < 7; ++i) {
        for (int end = 0; end < 2; ++end) {
            const int k = strip[i + end];
            const std::string what = "segment " + std::to_string(i);
            expectAt(drawn[i].vertices[end], v[3 * k], v[3 * k + 1], v[3 * k + 2], what);
            expectColor(drawn[i].vertices[end], colors[k], what);
        }
    }
}

// ---- material and compilation -----------------------------------------

TEST_F(ItemsDrawTest, Material) {
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    // GL accepts a shininess from 0 to 128, so 129 and -1 must leave the 50 set beforehand, while
    // 0 and 128 are taken. With both faces at 0 the colour goes to ambient and diffuse on both
    // sides. When front and back are both given, the back is applied last and is what GL reports
    // afterwards.
    const struct {
        int front, back, shininess;
        GLenum face, parameter;  // the colour material after
        bool backFollows;        // the back diffuse took the current colour
        float shininessAfter;
    } cases[] = {
        {0, 0, 0, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, true, 0},
        {GL_EMISSION, 0, 129, GL_FRONT, GL_EMISSION, false, 50},
        {GL_EMISSION, GL_DIFFUSE, 128, GL_BACK, GL_DIFFUSE, true, 128},
        // A back setting alone applies as well.
        {0, GL_DIFFUSE, -1, GL_BACK, GL_DIFFUSE, true, 50},
    };
    ASSERT_EQ(make("base"), 0);
    for (const auto& c : cases) {
        glDisable(GL_COLOR_MATERIAL);
        // Specular appears in none of the expected results, so a parameter left over from this
        // line cannot pass for one that the item set.
        glColorMaterial(GL_FRONT, GL_SPECULAR);
        glMaterialfv(GL_BACK, GL_DIFFUSE, blue);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 50);
        // Red becomes current while colour material is off, so the back diffuse stays blue until
        // the item turns tracking on. It changes to red only if tracking reaches the back's
        // diffuse colour.
        glColor4fv(red);
        object()->colorMaterialFront = c.front;
        object()->colorMaterialBack = c.back;
        object()->shininess = c.shininess;
        exported<void(const itemObject*)>("ProbeApplyMaterial")(object());
        const std::string what = std::to_string(c.front) + "/" + std::to_string(c.back);
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL)) << what;
        GLint face = 0, parameter = 0;
        glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
        glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
        EXPECT_EQ(static_cast<GLenum>(face), c.face) << what;
        EXPECT_EQ(static_cast<GLenum>(parameter), c.parameter) << what;
        // The material keeps the tracked values when tracking ends, so the readings below still
        // show what the item's settings did.
        glDisable(GL_COLOR_MATERIAL);
        float back[4], shininess = -1;
        glGetMaterialfv(GL_BACK, GL_DIFFUSE, back);
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_EQ(back[0] == 1 && back[2] == 0, c.backFollows) << what;
        EXPECT_EQ(shininess, c.shininessAfter) << what;
    }
}

// An attribute list that sets the colour for the attribute "red" and notes
// each name it was asked for with the attribute stack's depth.
struct colouringApplier : attributeApplier {
    // An entry reads name@depth#position, so "red@2#3" means that red was asked for at stack depth
    // 2 and position 3. The error returned for "missing" lets the test see that one failing
    // attribute does not stop those after it.
    int applyAttribute(const char* name, itemObject* object, int32_t position) override {
        GLint depth = 0;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
        calls.push_back(std::string(name) + "@" + std::to_string(depth) + "#" +
                        std::to_string(position) + (object ? "" : " without object"));
        if (std::string(name) == "red") glColor3f(1, 0, 0);
        return std::string(name) == "missing" ? ERR_UNKNOWN_ATTRIBUTE : 0;
    }
    std::vector<std::string> calls;
};

TEST_F(ItemsDrawTest, CompileAppliesTheAttributeSetInsideAPushedState) {
    ASSERT_EQ(make("line"), 0);
    colouringApplier list;
    GLint depth = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);

    // Without attributes nothing is pushed: at a full stack no overflow.
    GLint maxDepth = 0;
    glGetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &maxDepth);
    // Fills the attribute stack to its limit, so that one more push would raise a stack overflow.
    // This makes an unneeded push visible without looking inside compileItem.
    for (GLint i = depth; i < maxDepth; ++i) glPushAttrib(GL_CURRENT_BIT);
    // GL holds its error flags until they are read, so old ones are drained first; otherwise the
    // check after the compile could report an earlier error.
    while (glGetError() != GL_NO_ERROR) {}
    compileItem(object(), 3, &list, 1, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (GLint i = depth; i < maxDepth; ++i) glPopAttrib();
    EXPECT_TRUE(list.calls.empty());
    // The list is recorded on the object even when there was no attribute to apply.
    EXPECT_EQ(object()->compilingList, &list);

    for (const char* name : {"missing", "red"}) ASSERT_EQ(call("add", name), 0);
    // Blue is current before the compile and red is set inside it. Finding blue again afterwards
    // shows that the pop restored the colour.
    glColor3f(0, 0, 1);
    compileItem(object(), 3, &list, 1, nullptr);
    const std::string pushed = std::to_string(depth + 1);
    // Both names are asked for in the order added, one level deeper than outside, and with the 3
    // passed to compileItem as their position.
    EXPECT_EQ(list.calls,
              (std::vector<std::string>{"missing@" + pushed + "#3", "red@" + pushed + "#3"}));
    GLint after = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &after);
    EXPECT_EQ(after, depth);
    // The attribute's colour was undone with the state.
    float color[4];
    glGetFloatv(GL_CURRENT_COLOR, color);
    EXPECT_EQ(color[0], 0);
    EXPECT_EQ(color[2], 1);
}

// ---- the surface -------------------------------------------------------

class SurfaceDrawTest : public ItemsDrawTest {
protected:
    // A surface over the wave that the commands make, drawn where the
    // window shows it: each data axis scaled by its factor about 0, no
    // shifts.
    surface& surfaceOver(const std::vector<std::string>& commands, const std::string& properties,
                         double scale = 1) {
        // Run in order, so a later command can change a wave that an earlier one made, as the NaN
        // case does. One of them must make the wave m, which is looked up by that name below.
        for (const std::string& c : commands) runOk(c);
        EXPECT_EQ(make("surface"), 0);
        auto& s = as<surface>();
        // Cuts the string after each closing brace and passes the groups on one at a time:
        // "{fillMode,1}{xStep,3}" becomes two calls. Every group has to end in a brace for the
        // walk to move forward.
        for (size_t at = 0; at < properties.size();) {
            const size_t end = properties.find('}', at) + 1;
            EXPECT_EQ(property(properties.substr(at, end - at)), 0)
                << properties.substr(at, end - at);
            at = end;
        }
        WaveHandle wave = vorn::test::findWave("m")->handle;
        EXPECT_EQ(exported<int(itemObject*, WaveHandle)>("ProbeSurfaceData")(&s, wave), 0);
        // An origin and a factor for each axis, then three shifts of 0, so a data value d is drawn
        // at d * scale. Choose a factor that keeps the largest value below 8, or clipping will add
        // or remove vertices.
        s.sceneScaling = sceneScaling{0, scale, 0, scale, 0, scale, 0, 0, 0};
        return s;
    }
};

// Distinct values, rounded to the tolerance.
std::set<long> distinct(const std::vector<vertex>& all, double vertex::*axis, double scale) {
    std::set<long> out;
    for (const vertex& v : all) out.insert(std::lround(v.*axis / scale / kTolerance));
    return out;
}
// Puts an expected value on the same integer grid as distinct(), so that sets of the two compare
// exactly.
long at(double value) {
    return std::lround(value / kTolerance);
}

TEST_F(SurfaceDrawTest, MatrixCellsFollowTheSteps) {
    // A matrix with a single row or column has no cell, so nothing may be drawn. With ten rows and
    // a step of 3 the rows are expected to go 0, 3, 6, 8, 9, with a closing band from 8 to 9,
    // while the columns go 0, 3, 6, 9.
    const struct {
        const char* make;
        const char* properties;
        std::set<double> rows, columns;             // the indices drawn
        std::set<std::pair<double, double>> bands;  // row spans of the grid lines
    } cases[] = {
        {"Make/O/N=(2,2) m = p + q", "{fillMode,3}", {0, 1}, {0, 1}, {{0, 1}}},
        {"Make/O/N=(1,5) m = q", "{fillMode,3}", {}, {}, {}},
        {"Make/O/N=(5,1) m = p", "{fillMode,3}", {}, {}, {}},
        {"Make/O/N=(10,10) m = p * q / 20",
         "{fillMode,1}{xStep,3}{yStep,3}",
         {0, 3, 6, 8, 9},
         {0, 3, 6, 9},
         {{0, 3}, {3, 6}, {6, 8}, {8, 9}}},
        {"Make/O/N=(10,2) m = p", "{fillMode,2}{xStep,3}", {0, 3, 6, 8, 9}, {0, 1}, {}},
    };
    // Row and column 9 are drawn at 4.5, well inside the volume.
    constexpr double scale = 0.5;
    for (const auto& c : cases) {
        surface& s = surfaceOver({c.make}, c.properties, scale);
        s.surfaceColorType = COLOR_TYPE_NONE;
        const auto drawn = feedback(&s);
        const auto all = allVertices(drawn);
        std::set<long> rows, columns;
        for (double r : c.rows) rows.insert(at(r));
        for (double q : c.columns) columns.insert(at(q));
        EXPECT_EQ(distinct(all, &vertex::x, scale), rows) << c.make << c.properties;
        EXPECT_EQ(distinct(all, &vertex::y, scale), columns) << c.make << c.properties;
        if (c.bands.empty()) continue;
        // The grid lines that run along x join the first and last row of
        // each band.
        std::set<std::pair<long, long>> bands, want;
        for (const auto& p : drawn) {
            if (p.token != GL_LINE_TOKEN ||
                std::fabs(p.vertices[0].y - p.vertices[1].y) > kTolerance)
                continue;
            const double a = p.vertices[0].x / scale, b = p.vertices[1].x / scale;
            // Ordering the two ends makes the span independent of the direction in which the line
            // was drawn, and the set merges the same band found at several columns.
            bands.insert({at(std::min(a, b)), at(std::max(a, b))});
        }
        for (const auto& b : c.bands) want.insert({at(b.first), at(b.second)});
        EXPECT_EQ(bands, want) << c.make << c.properties;
    }
}

// The layouts that give every vertex its three coordinates: the fill's
// vertices are exactly the wave's points, each once or more, and no other.
TEST_F(SurfaceDrawTest, TrianglesParametricAndQuadsTakeTheirPointsFromTheWave) {
    using point = std::array<long, 3>;
    // The formulas make each value tell its place. In the 3 by 3 wave p + 2 * q, row 1 holds 1, 3,
    // 5 and is the point (1,3,5). In the waves of three layers the layers supply x, y and z, so
    // row 1, column 0 gives (1,5,9). The last case takes its twelve values three at a time.
    const struct {
        const char* make;
        const char* properties;
        std::vector<std::array<double, 3>> points;  // in wave units
    } cases[] = {
        {"Make/O/N=(3,3) m = p + 2 * q", "{srcMode,1}", {{0, 2, 4}, {1, 3, 5}, {2, 4, 6}}},
        {"Make/O/N=(2,2,3) m = p + 2 * q + 4 * r",
         "{srcMode,4}",
         {{0, 4, 8}, {1, 5, 9}, {2, 6, 10}, {3, 7, 11}}},
        {"Make/O/N=(1,4,3) m = q + 4 * r",
         "{srcMode,8}",
         {{0, 4, 8}, {1, 5, 9}, {2, 6, 10}, {3, 7, 11}}},
        {"Make/O/N=(1,12) m = q", "{srcMode,16}", {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}}},
    };
    constexpr double scale = 0.5;
    for (const auto& c : cases) {
        surface& s = surfaceOver({c.make}, c.properties, scale);
        s.surfaceColorType = COLOR_TYPE_NONE;
        std::set<point> drawn, want;
        for (const vertex& v : allVertices(feedback(&s)))
            drawn.insert({at(v.x / scale), at(v.y / scale), at(v.z / scale)});
        for (const auto& q : c.points) want.insert({at(q[0]), at(q[1]), at(q[2])});
        EXPECT_EQ(drawn, want) << c.make << c.properties;
    }
}

// A NaN element: the table fill goes on across it, the colour-wave fill
// leaves the cells that touch it out.
TEST_F(SurfaceDrawTest, NaNElements) {
    // One colour element for each of the matrix's 2 by 5 elements, with four layers. The colour is
    // constant because only the shape of the fill is looked at.
    runOk("Make/O/N=(2,5,4) cw = 0.5");
    const struct {
        const char* properties;
        std::set<double> columns;
        bool spansGap;
    } cases[] = {{"{surfaceColorType,0}", {0, 1, 3, 4}, true},
                 {"{surfaceColorType,3}{surfaceColorWave,cw}", {0, 1, 3, 4}, false}};
    for (const auto& c : cases) {
        // Row 1 of column 2 still holds a valid 3, yet column 2 is expected to vanish altogether
        // in both cases. They differ in whether columns 1 and 3 are then joined.
        surface& s = surfaceOver({"Make/O/N=(2,5) m = p + q", "m[0][2] = NaN"}, c.properties);
        const auto drawn = feedback(&s);
        std::set<long> columns;
        for (double q : c.columns) columns.insert(at(q));
        EXPECT_EQ(distinct(allVertices(drawn), &vertex::y, 1), columns) << c.properties;
        // Whether a face spans the gap from column 1 to column 3.
        bool spans = false;
        for (const auto& p : drawn) {
            // Both starting values lie outside the visible volume, so the first vertex replaces
            // them. A primitive that reaches from column 1 or below to column 3 or above crosses
            // the gap.
            double low = 99, high = -99;
            for (const vertex& v : p.vertices) low = std::min(low, v.y), high = std::max(high, v.y);
            spans = spans || (low < 1 + kTolerance && high > 3 - kTolerance);
        }
        EXPECT_EQ(spans, c.spansGap) << c.properties;
    }
}

// The plane of a volume slice is kept inside the volume: a plane past the
// last layer draws the last layer and is stored so.
TEST_F(SurfaceDrawTest, VolumeSliceClampsItsPlane) {
    constexpr double scale = 0.25;
    // Twenty layers make 19 the last plane. At a factor of 0.25 it is drawn at z = 4.75, inside
    // the volume, whereas an unclamped 99 would fall outside it.
    surface& s = surfaceOver({"Make/O/N=(3,2,20) m = p + 10 * r"}, "{srcMode,32}{plane,99}", scale);
    const auto all = allVertices(feedback(&s));
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(distinct(all, &vertex::z, scale), std::set<long>{at(19)});
    EXPECT_EQ(s.plane, 19);
    // The leading space and the closing brace pin the whole number, so a value that merely begins
    // with 19 does not match.
    EXPECT_NE(lines(&s).find(" plane,19}"), std::string::npos) << lines(&s);

    // The values 0..192 of the volume spread over the whole table: the
    // lowest takes its first colour (not the colour below the range), the
    // highest its last.
    std::vector<float> table(3 * 300);
    const int32_t n = exported<int32_t(const char*, int, float*, int32_t)>("ProbeColorTable")(
        "Rainbow", 0, table.data(), static_cast<int32_t>(table.size()));
    ASSERT_GT(n, 1);
    // Plane 0, row 0 holds 0, the lowest value of the volume. Plane 19, row 2 holds 2 + 10 * 19 =
    // 192, the highest. The range has to come from the whole volume: taken from plane 0 alone, it
    // would end at 2.
    const struct {
        int plane;
        double row;
        int32_t colorIndex;
    } ends[] = {{0, 0, 1}, {19, 2, n}};
    for (const auto& e : ends) {
        s.plane = e.plane;
        for (const vertex& v : allVertices(feedback(&s))) {
            // Only the row that holds the extreme value is checked, since the other rows of the
            // plane take colours in between.
            if (std::fabs(v.x - e.row * scale) > kTolerance) continue;
            const float* rgb = &table[static_cast<size_t>(3 * e.colorIndex)];
            const float want[4] = {rgb[0], rgb[1], rgb[2], 1};
            expectColor(v, want, "plane " + std::to_string(e.plane));
        }
    }

    // Without a colour table or wave a slice is only a message.
    s.surfaceColorType = COLOR_TYPE_NONE;
    const std::string before = vorn::history();
    EXPECT_TRUE(feedback(&s).empty());
    EXPECT_NE(vorn::history().find(
                  "You must associated a colortable or colorwave with this object.", before.size()),
              std::string::npos);
}

// Colour waves of three layers give each vertex its element's colour with
// alpha 1; one of two layers stops the fill with a line in the history.
TEST_F(SurfaceDrawTest, ColourWaveLayers) {
    const struct {
        int layers;
        bool drawn;
    } cases[] = {{3, true}, {2, false}};
    for (const auto& c : cases) {
        // The colour encodes its element: row 2, column 3 holds 0.23, 0.231 and 0.232 in its three
        // layers. All values stay below 1, so clamping cannot hide a wrong one.
        runOk("Make/O/N=(3,4," + std::to_string(c.layers) + ") cw = p / 10 + q / 100 + r / 1000");
        surface& s =
            surfaceOver({"Make/O/N=(3,4) m = p * q"}, "{surfaceColorType,3}{surfaceColorWave,cw}");
        const std::string before = vorn::history();
        const auto all = allVertices(feedback(&s));
        const bool caught = vorn::history().find("Trivex error caught in surface fill.",
                                                 before.size()) != std::string::npos;
        EXPECT_EQ(caught, !c.drawn) << c.layers;
        EXPECT_EQ(all.empty(), !c.drawn) << c.layers;
        for (const vertex& v : all) {
            // The scale is 1 here, so rounding x and y gives back the row and column from which
            // the expected colour is built.
            const double base = std::lround(v.x) / 10.0 + std::lround(v.y) / 100.0;
            const float want[4] = {static_cast<float>(base), static_cast<float>(base + 0.001),
                                   static_cast<float>(base + 0.002), 1};
            expectColor(v, want, "element " + std::to_string(v.x) + "," + std::to_string(v.y));
        }
    }
}

// A matrix coloured by a table shows the table's first colour where the
// data are lowest and its last where they are highest.
TEST_F(SurfaceDrawTest, TableColoursShowAtTheLowAndHighCorners) {
    std::vector<float> table(3 * 300);
    const int32_t n = exported<int32_t(const char*, int, float*, int32_t)>("ProbeColorTable")(
        "Rainbow", 0, table.data(), static_cast<int32_t>(table.size()));
    ASSERT_GT(n, 1);
    // The cell of rows and columns 0 and 1 lies at 0, that of 2 and 3 at 1.
    surface& s = surfaceOver(
        {"Make/O/N=(4,4) m = 0", "m[2][2] = 1", "m[2][3] = 1", "m[3][2] = 1", "m[3][3] = 1"}, "");
    // x and y from -6 to 6 over the 64-pixel square that shows -8 to 8.
    s.sceneScaling.xOrigin = s.sceneScaling.yOrigin = 1.5;
    s.sceneScaling.xScale = s.sceneScaling.yScale = 4;
    // A plain grey background, so that a pixel the surface failed to cover reads as grey instead
    // of whatever was drawn there earlier.
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawContext context;
    // Drawn for real and not through feedback, because the colours in question are those that
    // reach the pixels.
    drawItem(&s, &context);
    glFinish();
    const struct {
        int pixel;
        int colorIndex;
    } corners[] = {{16, 1}, {48, n}};
    for (const auto& c : corners) {
        GLubyte rgb[3] = {};
        glReadPixels(c.pixel, c.pixel, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        // The table holds colours from 0 to 1 and the pixels bytes from 0 to 255. Two steps of
        // slack allow for rounding in the conversion.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rgb[k], table[static_cast<size_t>(3 * c.colorIndex + k)] * 255, 2)
                << "colour " << c.colorIndex << " component " << k;
    }
}

}  // namespace
