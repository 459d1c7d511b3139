// The glyph triangles of the outline-font cache: the tessellation of a
// letter with a hole, the extrusion's walls and back face, and the same
// pixels as the glyph lists that wglUseFontOutlines builds for the font.
#include "HiddenGLWindow.h"
#include "OutlineFonts.h"
#include "TriangleCover.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace trivex;

// Faces of three families, a sans-serif, a fixed-pitch and a serif one (the
// build machine's, from fonts-liberation or fonts-liberation2).
const char* const kFaces[] = {"Liberation Sans", "Liberation Mono", "Liberation Serif"};

LOGFONTA fontRecord(const char* face, LONG height) {
    LOGFONTA font{};
    font.lfHeight = -height;
    font.lfWeight = FW_NORMAL;
    font.lfOutPrecision = OUT_STROKE_PRECIS;
    std::strcpy(font.lfFaceName, face);
    return font;
}

// The outlines of a face, made on a memory device context.
glyphOutlineSet outlinesOf(const char* face, float extrusion) {
    glyphOutlineSet outlines;
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(dc);
    EXPECT_EQ(makeGlyphOutlines(dc, fontRecord(face, 12), extrusion, outlines), 0) << face;
    DeleteDC(dc);
    return outlines;
}

// Whether (x, y) lies inside a triangle of the glyph's face (z = 0).
bool covered(const glyphOutline& glyph, double x, double y) {
    const std::vector<float>& v = glyph.vertices;
    for (size_t i = 0; i + 18 <= v.size(); i += 18) {
        if (v[i + 2] != 0 || v[i + 8] != 0 || v[i + 14] != 0) continue;
        const double a[2] = {v[i], v[i + 1]}, b[2] = {v[i + 6], v[i + 7]};
        const double c[2] = {v[i + 12], v[i + 13]};
        if (trivex::test::insideTriangle(a, b, c, x, y)) return true;
    }
    return false;
}

struct extent {
    float low[3] = {1e9f, 1e9f, 1e9f};
    float high[3] = {-1e9f, -1e9f, -1e9f};
};

extent extentOf(const glyphOutline& glyph) {
    extent e;
    for (size_t i = 0; i < glyph.vertices.size(); i += 6)
        for (int c = 0; c < 3; ++c) {
            e.low[c] = std::min(e.low[c], glyph.vertices[i + c]);
            e.high[c] = std::max(e.high[c], glyph.vertices[i + c]);
        }
    return e;
}

// The "0" of each face (the fixed-pitch face's zero has a dot inside: its
// "O" instead) is a ring around an open hole.
TEST(GlyphOutlinesTest, ZeroCoversItsRingButNotItsCentre) {
    const struct {
        const char* face;
        char letter;
    } kCases[] = {{kFaces[0], '0'}, {kFaces[1], 'O'}, {kFaces[2], '0'}};
    for (const auto& [face, letter] : kCases) {
        const glyphOutlineSet outlines = outlinesOf(face, 0);
        const glyphOutline& zero = outlines.glyphs[static_cast<unsigned char>(letter)];
        ASSERT_FALSE(zero.vertices.empty()) << face;
        ASSERT_EQ(zero.vertices.size() % 18, 0u) << face;
        const extent e = extentOf(zero);
        const double cx = (e.low[0] + e.high[0]) / 2, cy = (e.low[1] + e.high[1]) / 2;
        EXPECT_FALSE(covered(zero, cx, cy)) << face << ": the hole is filled";
        // From the centre outwards in each of the four directions the ring
        // is met before the edge of the glyph's box.
        const double ends[4][2] = {
            {e.low[0], cy}, {e.high[0], cy}, {cx, e.low[1]}, {cx, e.high[1]}};
        EXPECT_TRUE(trivex::test::ringMet(
            [&zero](double x, double y) { return covered(zero, x, y); }, cx, cy, ends))
            << face;
    }
}

// A letter without a hole is covered through its middle.
TEST(GlyphOutlinesTest, BarsAreCoveredThrough) {
    const glyphOutlineSet outlines = outlinesOf(kFaces[0], 0);
    for (char c : {'l', '-', 'I'}) {
        const glyphOutline& glyph = outlines.glyphs[static_cast<unsigned char>(c)];
        const extent e = extentOf(glyph);
        EXPECT_TRUE(covered(glyph, (e.low[0] + e.high[0]) / 2, (e.low[1] + e.high[1]) / 2)) << c;
    }
    // A space has no triangles, only its advance.
    EXPECT_TRUE(outlines.glyphs[' '].vertices.empty());
    EXPECT_GT(outlines.glyphs[' '].advance[0], 0);
}

// An extruded glyph: the face at z = 0 facing +z, the same triangles at
// -extrusion facing -z with their corners turned round, and walls between
// them whose normals lie in the xy plane and point out of the body.
TEST(GlyphOutlinesTest, ExtrusionAddsBackFaceAndWalls) {
    const float depth = 0.25f;
    const glyphOutlineSet flat = outlinesOf(kFaces[0], 0);
    const glyphOutlineSet deep = outlinesOf(kFaces[0], depth);
    for (char c : {'0', 'l', 'A'}) {
        const auto code = static_cast<unsigned char>(c);
        const std::vector<float>& f = flat.glyphs[code].vertices;
        const std::vector<float>& d = deep.glyphs[code].vertices;
        ASSERT_GT(d.size(), 2 * f.size()) << c;
        ASSERT_EQ(std::vector<float>(d.begin(), d.begin() + f.size()), f) << c;
        for (size_t i = f.size(); i < 2 * f.size(); i += 6) {
            EXPECT_FLOAT_EQ(d[i + 2], -depth);
            EXPECT_EQ(d[i + 5], -1);
        }
        const extent e = extentOf(deep.glyphs[code]);
        for (size_t i = 2 * f.size(); i < d.size(); i += 6) {
            EXPECT_TRUE(d[i + 2] == 0 || d[i + 2] == -depth);
            EXPECT_NEAR(std::hypot(d[i + 3], d[i + 4]), 1, 1e-5);
            EXPECT_EQ(d[i + 5], 0);
        }
        // The walls of the glyph's leftmost edge face -x, of its rightmost +x.
        if (c == 'l') {
            bool left = false, right = false;
            for (size_t i = 2 * f.size(); i < d.size(); i += 6) {
                left |= d[i] == e.low[0] && d[i + 3] < -0.99f;
                right |= d[i] == e.high[0] && d[i + 3] > 0.99f;
            }
            EXPECT_TRUE(left && right);
        }
    }
}

// The triangles cover the pixels that the glyph lists cover on screen, for
// every printable character of each face: same units (the em is 1), same
// advance, same flattening and winding.
class GlyphListsTest : public ::testing::Test {
protected:
    static constexpr int kSize = 96;
    void SetUp() override { gl.openOrtho(kSize, -0.1, 1.1, -0.35, 0.85, -1, 1); }
    void TearDown() override { gl.close(); }

    std::vector<unsigned char> drawn(void (*draw)(const void*, unsigned char), const void* with,
                                     unsigned char code) {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(0, 0, 0);
        glPushMatrix();
        draw(with, code);
        // Where the advance leaves the matrix: a dot there.
        glPointSize(3);
        glBegin(GL_POINTS);
        glVertex3f(0, -0.2f, 0);
        glEnd();
        glPopMatrix();
        glFinish();
        std::vector<unsigned char> pixels(kSize * kSize * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    trivex::test::hiddenGLWindow gl;
};

TEST_F(GlyphListsTest, TrianglesCoverThePixelsOfTheLists) {
    HDC dc = wglGetCurrentDC();
    for (const char* face : kFaces) {
        const LOGFONTA record = fontRecord(face, 12);
        HFONT font = CreateFontIndirectA(&record);
        HGDIOBJ previous = SelectObject(dc, font);
        // The face itself, not a stand-in that Windows chose for it.
        char got[LF_FACESIZE] = "";
        GetTextFaceA(dc, sizeof got, got);
        ASSERT_STREQ(got, face) << "the machine's fonts lack " << face;
        // A run for one version of the fonts (TRIVEX_FONT_MAJOR) checks
        // that it has that version: the major number of the font's
        // revision in its 'head' table.
        if (const char* major = std::getenv("TRIVEX_FONT_MAJOR")) {
            unsigned char revision[4] = {};
            ASSERT_EQ(GetFontData(dc, 0x64616568 /* "head" */, 4, revision, 4), 4u) << face;
            EXPECT_EQ(revision[0] << 8 | revision[1], std::atoi(major)) << face;
        }
        const GLuint base = glGenLists(128);
        ASSERT_TRUE(wglUseFontOutlinesA(dc, 0, 128, base, 0, 0, WGL_FONT_POLYGONS, nullptr));
        SelectObject(dc, previous);
        DeleteObject(font);
        glyphOutlineSet outlines;
        ASSERT_EQ(makeGlyphOutlines(dc, record, 0, outlines), 0);

        int worst = 0;
        std::string worstGlyph;
        for (unsigned char code = 33; code < 127; ++code) {
            const auto lists =
                drawn([](const void* b,
                         unsigned char c) { glCallList(*static_cast<const GLuint*>(b) + c); },
                      &base, code);
            const auto triangles = drawn(
                [](const void* o, unsigned char c) {
                    const glyphOutline& g = static_cast<const glyphOutlineSet*>(o)->glyphs[c];
                    glBegin(GL_TRIANGLES);
                    for (size_t v = 0; v < g.vertices.size(); v += 6) glVertex3fv(&g.vertices[v]);
                    glEnd();
                    glTranslatef(g.advance[0], g.advance[1], 0);
                },
                &outlines, code);
            // A pixel may differ only at an edge of both pictures (an edge
            // within a design unit of a pixel's centre rounds either way);
            // a filled hole or a missing stroke differs inside.
            auto isDark = [](const std::vector<unsigned char>& p, int x, int y) {
                return p[(static_cast<size_t>(y) * kSize + x) * 3] < 128;
            };
            auto atEdge = [&isDark](const std::vector<unsigned char>& p, int x, int y) {
                const bool here = isDark(p, x, y);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (isDark(p, x + dx, y + dy) != here) return true;
                return false;
            };
            int dark = 0, differ = 0;
            for (int y = 1; y + 1 < kSize; ++y)
                for (int x = 1; x + 1 < kSize; ++x) {
                    dark += isDark(lists, x, y);
                    if (isDark(lists, x, y) == isDark(triangles, x, y)) continue;
                    if (atEdge(lists, x, y) && atEdge(triangles, x, y))
                        ++differ;
                    else
                        ADD_FAILURE()
                            << face << " '" << code << "' differs inside at " << x << "," << y;
                }
            EXPECT_GT(dark, 9) << face << " '" << code << "' drew nothing";
            if (differ > worst) {
                worst = differ;
                worstGlyph = std::string(face) + " '" + static_cast<char>(code) + "'";
            }
        }
        // Edge pixels here and there, where a flattened curve or an edge
        // on a pixel's centre rounds to the other side.
        EXPECT_LE(worst, 40) << worstGlyph;
        glDeleteLists(base, 128);
    }
}

}  // namespace
