// Lights, fog, matrices, free axis cues, textures and strings drawn into a
// real OpenGL context (Mesa): the GL state each leaves, read back with
// GL's queries, and the outline-font cache that the strings draw from.
#include "DrawContext.h"
#include "FeedbackPrimitives.h"
#include "HiddenGLWindow.h"
#include "ItemsFixture.h"
#include "LightFog.h"
#include "Matrix4x4.h"
#include "OutlineFonts.h"
#include "StringItem.h"
#include "Texture.h"
#include "TriangleCover.h"

#include <vorn/Host.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace trivex;

class SceneKindsDrawTest : public trivex::test::ItemsFixture {
protected:
    void SetUp() override {
        ItemsFixture::SetUp();
        historyMark = vorn::history().size();
        gl.open(32);
        if (HasFatalFailure()) return;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override {
        if (fonts()) fontStep("release");
        gl.close();
        ItemsFixture::TearDown();
    }

    // What the history gained since the test began.
    std::string newHistory() const { return vorn::history().substr(historyMark); }

    void draw(itemObject* item) {
        drawContext context;
        drawItem(item, &context);
    }
    int kindCall(itemObject* item, const char* operation, WaveHandle wave = nullptr) {
        return exported<int(itemObject*, const char*, const char*, WaveHandle)>("ProbeKindCall")(
            item, operation, "", wave);
    }

    // ---- the probe's font cache ----
    linkedList* fonts() { return exported<linkedList*()>("ProbeFontList")(); }
    int fontStep(const char* step, itemObject* item = nullptr) {
        return exported<int(const char*, itemObject*)>("ProbeFontStep")(step, item);
    }
    std::vector<fontListData*> entries() {
        std::vector<fontListData*> all;
        for (listNode* node = fonts()->head()->next; node; node = node->next)
            all.push_back(static_cast<fontListData*>(node->payload));
        return all;
    }
    // A redraw without a recompilation: every block unused, the objects'
    // fonts found or built, the unused blocks dropped. The first failure.
    int redraw(const std::vector<itemObject*>& items) {
        fontStep("clearUsed");
        int first = 0;
        for (itemObject* item : items) {
            const int err = fontStep("objectFonts", item);
            if (!first) first = err;
        }
        fontStep("update");
        return first;
    }
    itemObject* duplicate(itemObject* item) {
        itemObject* copy = exported<itemObject*(const itemObject*)>("ProbeDuplicate")(item);
        copies.push_back(copy);
        return copy;
    }
    trivex::test::hiddenGLWindow gl;
    std::vector<itemObject*> copies;
    size_t historyMark = 0;

public:
    ~SceneKindsDrawTest() override {
        for (itemObject* copy : copies)
            if (module) exported<void(itemObject*)>("ProbeDelete")(copy);
    }
};

std::vector<float> lightValues(GLenum light, GLenum parameter, int count) {
    std::vector<float> values(4, -99);
    glGetLightfv(light, parameter, values.data());
    values.resize(count);
    return values;
}

TEST_F(SceneKindsDrawTest, LightSetsItsGLLight) {
    ASSERT_EQ(make("light {position,1,2,3,1}"), 0);
    ASSERT_EQ(property("{direction,0,-1,0}"), 0);
    ASSERT_EQ(property("{diffuse,0.5,0.25,0.75,1}"), 0);
    ASSERT_EQ(property("{CutOff=30}"), 0);
    ASSERT_EQ(property("{quadraticAttenuation=0.5}"), 0);
    light& l = as<light>();
    l.lightIndex = 2;
    draw(object());
    EXPECT_EQ(glIsEnabled(GL_LIGHT2), GL_TRUE);
    EXPECT_EQ(lightValues(GL_LIGHT2, GL_POSITION, 4), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(lightValues(GL_LIGHT2, GL_SPOT_DIRECTION, 3), (std::vector<float>{0, -1, 0}));
    EXPECT_EQ(lightValues(GL_LIGHT2, GL_DIFFUSE, 4), (std::vector<float>{0.5f, 0.25f, 0.75f, 1}));
    EXPECT_EQ(lightValues(GL_LIGHT2, GL_SPOT_CUTOFF, 1), (std::vector<float>{30}));
    EXPECT_EQ(lightValues(GL_LIGHT2, GL_QUADRATIC_ATTENUATION, 1), (std::vector<float>{0.5f}));
    EXPECT_EQ(glIsEnabled(GL_LIGHT0), GL_FALSE);
    ASSERT_EQ(kindCall(object(), "disable"), 0);
    EXPECT_EQ(glIsEnabled(GL_LIGHT2), GL_FALSE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneKindsDrawTest, ALightLeavesItsDefaultsToGL) {
    ASSERT_EQ(make("light {diffuse,0.5,0.5,0.5,1}"), 0);
    ASSERT_EQ(property("{position,4,4,4,1}"), 0);
    light& l = as<light>();
    l.lightIndex = 1;
    l.defaultMask = LIGHT_DEFAULT_DIFFUSE | LIGHT_DEFAULT_POSITION;
    draw(object());
    // GL's own defaults of a light other than light 0.
    EXPECT_EQ(lightValues(GL_LIGHT1, GL_DIFFUSE, 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(lightValues(GL_LIGHT1, GL_POSITION, 4), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(lightValues(GL_LIGHT1, GL_SPECULAR, 4), (std::vector<float>{1, 1, 1, 1}));
}

TEST_F(SceneKindsDrawTest, FogState) {
    ASSERT_EQ(make("fog"), 0);
    fog& f = as<fog>();
    f.fogMode = GL_EXP2;
    f.fogDensity = 0.25f;
    f.fogStart = 2;
    f.fogEnd = 9;
    f.fogColor[1] = 0.5f;
    draw(object());
    EXPECT_EQ(glIsEnabled(GL_FOG), GL_TRUE);
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(mode, GL_EXP2);
    const struct {
        GLenum parameter;
        float value;
    } values[] = {{GL_FOG_DENSITY, 0.25f}, {GL_FOG_START, 2}, {GL_FOG_END, 9}};
    for (const auto& v : values) {
        float got = -1;
        glGetFloatv(v.parameter, &got);
        EXPECT_EQ(got, v.value) << v.parameter;
    }
    float color[4] = {};
    glGetFloatv(GL_FOG_COLOR, color);
    EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{0.8f, 0.5f, 0.8f, 1}));
}

TEST_F(SceneKindsDrawTest, MatrixLoadsAndMultiplies) {
    std::vector<double> values(16);
    for (int p = 0; p < 16; ++p) values[p] = p + 1 + (p % 5 == 0 ? 0.25 : 0);
    const struct {
        const char* name;
        int32_t numType;
    } waves[] = {{"asDoubles", NT_FP64}, {"asFloats", NT_FP32}, {"asIntegers", NT_I32}};
    for (const auto& w : waves) {
        SCOPED_TRACE(w.name);
        std::vector<double> expected = values;
        if (w.numType == NT_I32)
            for (double& e : expected) e = static_cast<int32_t>(e);
        WaveHandle wave = vorn::test::makeWave(w.name, values, w.numType);
        ASSERT_EQ(make("matrix"), 0);
        ASSERT_EQ(kindCall(object(), "wave", wave), 0);

        glLoadIdentity();
        glTranslated(5, 0, 0);
        draw(object());  // loads
        double got[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, got);
        EXPECT_EQ(std::vector<double>(got, got + 16), expected);

        // A translation by 5 along x, then the matrix: column 3 gains 5
        // times column 0.
        glLoadIdentity();
        glTranslated(5, 0, 0);
        ASSERT_EQ(kindCall(object(), "multiply"), 0);
        glGetDoublev(GL_MODELVIEW_MATRIX, got);
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(got[4 * column], expected[4 * column] + 5 * expected[4 * column + 3])
                << column;
    }
}

TEST_F(SceneKindsDrawTest, AMatrixOfTooFewPointsDoesNothing) {
    WaveHandle wave = vorn::test::makeWave("small", std::vector<double>(16, 2), NT_FP64);
    ASSERT_EQ(make("matrix"), 0);
    ASSERT_EQ(kindCall(object(), "wave", wave), 0);
    ASSERT_EQ(
        vorn::data::redimensionWave(*vorn::test::findWave("small"), NT_FP64, {3, 3, 0, 0}, true),
        0);
    glLoadIdentity();
    glTranslated(1, 2, 3);
    double before[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    draw(object());
    ASSERT_EQ(kindCall(object(), "multiply"), 0);
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    EXPECT_EQ(std::vector<double>(after, after + 16), std::vector<double>(before, before + 16));
}

TEST_F(SceneKindsDrawTest, FreeAxesCueIsPlacedAndScaled) {
    ASSERT_EQ(make("freeAxesCue"), 0);
    double* v = object()->vertices;
    v[0] = 1, v[1] = 0, v[2] = 0, v[3] = 0.5;
    std::vector<GLfloat> buffer(100000);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4, 4, -4, 4, -4, 4);
    glMatrixMode(GL_MODELVIEW);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw(object());
    const GLint used = glRenderMode(GL_RENDER);
    ASSERT_GT(used, 0);
    // Every vertex drawn lies within the cue's reach from (1, 0, 0): its
    // axes and letters, scaled by 0.5, end before 0.5 * 1.3.
    double minX = 1e9, maxX = -1e9;
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        int vertices = 0;
        if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
            token == GL_COPY_PIXEL_TOKEN)
            vertices = 1;
        else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            vertices = 2;
        else if (token == GL_POLYGON_TOKEN)
            vertices = static_cast<int>(buffer[i++]);
        else if (token == GL_PASS_THROUGH_TOKEN)
            i += 1;
        for (int n = 0; n < vertices; ++n, i += 3) {
            const double x = (buffer[i] / 32 * 2 - 1) * 4;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    }
    EXPECT_NEAR(minX, 1, 0.2);
    EXPECT_GT(maxX, 1.4);
    EXPECT_LT(maxX, 1 + 0.5 * 1.3);
}

// A wave one byte short of 64 x 64 RGB bytes halves the texture to 32 x 32
// in the same draw, which uploads that.
TEST_F(SceneKindsDrawTest, TextureUploadsItsWave) {
    const struct {
        int points;
        bool halves;
    } cases[] = {{64 * 64 * 3, false}, {64 * 64 * 3 - 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        historyMark = vorn::history().size();
        WaveHandle wave =
            vorn::test::makeWave("pixels", std::vector<double>(c.points, 200), NT_I8 | NT_UNSIGNED);
        ASSERT_EQ(make("texture {WRAPSMODE,GL_CLAMP}"), 0);
        ASSERT_EQ(property("{MAGMODE,GL_NEAREST}"), 0);
        ASSERT_EQ(kindCall(object(), "wave", wave), 0);
        draw(object());
        texture& t = as<texture>();
        EXPECT_EQ(t.uploaded, 1);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
        const int side = c.halves ? 32 : 64;
        EXPECT_EQ(
            newHistory(),
            c.halves ? "Bad 2D texture specification probe0; adjusting height and width\r" : "");
        EXPECT_EQ(t.width, side);
        EXPECT_EQ(t.height, side);
        if (c.halves) continue;
        ASSERT_NE(t.textureName, 0u);
        GLint bound = 0, width = 0, wrap = 0, mag = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), t.textureName);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        EXPECT_EQ(width, side);
        EXPECT_EQ(wrap, GL_CLAMP);
        EXPECT_EQ(mag, GL_NEAREST);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_TRUE);
        EXPECT_EQ(object()->dataChanged(), 0);

        // Changed data: the next draw makes a new texture and uploads again.
        const GLuint first = t.textureName;
        ASSERT_EQ(vorn::test::run("pixels[0] = 7"), 0);
        EXPECT_EQ(object()->dataChanged(), 1);
        GLuint holder = 0;
        glGenTextures(1, &holder);  // keeps the old name from being handed out again at once
        draw(object());
        EXPECT_EQ(t.uploaded, 1);
        EXPECT_NE(t.textureName, first);
        EXPECT_EQ(glIsTexture(first), GL_FALSE);
        glDeleteTextures(1, &holder);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Without its source wave a texture waits with the sizes the user gave it;
// with too little data it halves them at its first draw until the data
// suffice, or down to a width of 1, where it stays empty and says no more
// (a one-dimensional texture's height counts in the data it needs).
TEST_F(SceneKindsDrawTest, ATextureWaitsForItsWaveAndShrinksToItsData) {
    ASSERT_EQ(make("texture {DIM,GL_TEXTURE_1D}"), 0);
    draw(object());
    draw(object());
    EXPECT_EQ(as<texture>().width, 64);
    EXPECT_EQ(newHistory(), "");
    WaveHandle wave = vorn::test::makeWave("few", std::vector<double>(10, 1), NT_I8 | NT_UNSIGNED);
    ASSERT_EQ(kindCall(object(), "wave", wave), 0);
    for (int i = 0; i < 3; ++i) {
        draw(object());
        EXPECT_EQ(as<texture>().width, 1);
    }
    EXPECT_EQ(as<texture>().height, 64);
    EXPECT_EQ(as<texture>().uploaded, 0);
    const std::string line = "Bad 1D texture specification probe0; adjusting width\r";
    std::string sixLines;
    for (int i = 0; i < 6; ++i) sixLines += line;
    EXPECT_EQ(newHistory(), sixLines);
}

TEST_F(SceneKindsDrawTest, StringsShareOutlineBlocks) {
    ASSERT_EQ(make("string {STRING,\"Tm\"}"), 0);
    itemObject* a = object();
    itemObject* b = duplicate(a);
    auto base = [](itemObject* item) { return static_cast<stringItem*>(item)->glyphListBase; };

    // Same face, height and extrusion: one block for both.
    ASSERT_EQ(redraw({a, b}), 0);
    ASSERT_EQ(entries().size(), 1u);
    const GLuint first = base(a);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(base(b), first);
    EXPECT_EQ(glIsList(first + 'T'), GL_TRUE);
    // The block's metrics reach the string.
    float metrics[6];
    unpackFontMetrics(static_cast<stringItem*>(a)->metrics, metrics);
    EXPECT_GT(metrics[4], 0);  // the advance of "m"

    // One string's new extrusion builds a second block; the first stays
    // while the other string uses it.
    static_cast<stringItem*>(b)->extrusion = 0.5f;
    ASSERT_EQ(redraw({a, b}), 0);
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_EQ(base(a), first);
    EXPECT_NE(base(b), first);
    EXPECT_EQ(entries()[1]->extrusion, 0.5f);
    EXPECT_EQ(glIsList(first), GL_TRUE);

    // Once no string uses it, the next redraw deletes the first block.
    static_cast<stringItem*>(a)->extrusion = 0.5f;
    ASSERT_EQ(redraw({a, b}), 0);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(base(a), base(b));
    EXPECT_EQ(glIsList(first), GL_FALSE);
    EXPECT_EQ(glIsList(first + 127), GL_FALSE);

    // Another height is another block.
    ASSERT_EQ(property("{SIZE,30}"), 0);
    ASSERT_EQ(redraw({a, b}), 0);
    EXPECT_EQ(entries().size(), 2u);
    EXPECT_NE(base(a), base(b));

    // A redraw without text objects deletes every block.
    const GLuint last = base(a);
    ASSERT_EQ(redraw({}), 0);
    EXPECT_EQ(entries().size(), 0u);
    EXPECT_EQ(glIsList(last), GL_FALSE);
}

TEST_F(SceneKindsDrawTest, AStringDrawsItsGlyphsOrWaitsForThem) {
    ASSERT_EQ(make("string {STRING,\"T\"}"), 0);
    draw(object());
    EXPECT_EQ(object()->listState, 2);
    object()->listState = 0;
    ASSERT_EQ(redraw({object()}), 0);
    std::vector<GLfloat> buffer(200000);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw(object());
    EXPECT_GT(glRenderMode(GL_RENDER), 0);
    EXPECT_EQ(object()->listState, 0);
    // A byte above the block's 128 characters draws no list of another block.
    const std::string high = "\xC4";
    object()->setFontName("Arial");
    exported<int(itemObject*, const char*, const char*, WaveHandle)>("ProbeKindCall")(
        object(), "text", high.c_str(), nullptr);
    glGetError();
    draw(object());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// In feedback mode (the EPS and PDF export) a string's glyphs come from its
// block's triangles, not its lists, which Mesa gives back joined wrongly:
// the "0" keeps its hole, and what GL hands back are the block's
// triangles, the face and, with an extrusion, the walls and back face.
TEST_F(SceneKindsDrawTest, InFeedbackModeAStringIsDrawnFromItsBlocksTriangles) {
    for (const char* extrusion : {"0", "0.2"}) {
        ASSERT_EQ(make("string {STRING,\"0\"}"), 0);
        ASSERT_EQ(property(std::string("{EXTRUDE,") + extrusion + "}"), 0);
        ASSERT_EQ(redraw({object()}), 0);
        // Either way the text leaves the front faces anticlockwise, as the
        // glyph lists set them.
        glFrontFace(GL_CW);
        draw(object());
        GLint front = 0;
        glGetIntegerv(GL_FRONT_FACE, &front);
        EXPECT_EQ(front, GL_CCW) << "on screen";
        glFrontFace(GL_CW);
        const auto drawn = trivex::test::drawnPrimitives([&] { draw(object()); }, GL_3D, 32, 1.0);
        glGetIntegerv(GL_FRONT_FACE, &front);
        EXPECT_EQ(front, GL_CCW) << "in feedback mode";
        ASSERT_EQ(entries().size(), 1u);
        ASSERT_TRUE(entries()[0]->outlines);
        const glyphOutline& zero = entries()[0]->outlines->glyphs['0'];
        ASSERT_EQ(drawn.size(), zero.vertices.size() / 18) << extrusion;

        // The face: the triangles at z = 0 (the string turns y round).
        std::vector<std::array<double, 6>> face;
        double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
        for (const auto& p : drawn) {
            ASSERT_EQ(p.token, static_cast<GLenum>(GL_POLYGON_TOKEN));
            ASSERT_EQ(p.vertices.size(), 3u);
            if (std::abs(p.vertices[0].z) > 1e-3 || std::abs(p.vertices[1].z) > 1e-3 ||
                std::abs(p.vertices[2].z) > 1e-3)
                continue;
            std::array<double, 6> t;
            for (int v = 0; v < 3; ++v) {
                t[2 * v] = p.vertices[v].x;
                t[2 * v + 1] = p.vertices[v].y;
                for (int c = 0; c < 2; ++c) {
                    low[c] = std::min(low[c], p.vertices[v][c]);
                    high[c] = std::max(high[c], p.vertices[v][c]);
                }
            }
            face.push_back(t);
        }
        ASSERT_FALSE(face.empty());
        // The string turns y round: the glyph hangs below its baseline
        // (but for the curve's overshoot).
        EXPECT_LT(low[1], -0.5);
        EXPECT_LT(high[1], 0.05);
        auto covered = [&face](double x, double y) {
            for (const auto& t : face)
                if (trivex::test::insideTriangle(&t[0], &t[2], &t[4], x, y)) return true;
            return false;
        };
        const double cx = (low[0] + high[0]) / 2, cy = (low[1] + high[1]) / 2;
        EXPECT_FALSE(covered(cx, cy)) << "the hole of the 0 is filled";
        const double ends[4][2] = {{low[0], cy}, {high[0], cy}, {cx, low[1]}, {cx, high[1]}};
        EXPECT_TRUE(trivex::test::ringMet(covered, cx, cy, ends));
        fontStep("release");
    }
}

TEST_F(SceneKindsDrawTest, MarkingAFontUsedNeedsItsBlock) {
    ASSERT_EQ(make("string"), 0);
    EXPECT_EQ(fontStep("mark", object()), ERR_NO_FONT_LIST);
    EXPECT_EQ(newHistory(), "BUG: markUsedFont\r");
    ASSERT_EQ(redraw({object()}), 0);
    fontStep("clearUsed");
    EXPECT_EQ(fontStep("mark", object()), 0);
    fontStep("update");
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(SceneKindsDrawTest, AFailingOutlineBuildReportsOnce) {
    // Every face Windows offers has outlines: the probe puts a builder in
    // place that fails for one face, and counts those failures.
    auto failOutlines = exported<int(const char*)>("ProbeFailOutlines");
    ASSERT_EQ(make("string {FONT,\"Courier New\"}"), 0);
    itemObject* other = duplicate(object());
    other->setFontName("Arial");
    ASSERT_EQ(failOutlines("Courier New"), 0);
    // Names reserved and not yet built count as lists here, so a block's
    // names that were not given back would show.
    const GLuint probe = glGenLists(1);
    ASSERT_EQ(glIsList(probe), GL_TRUE);
    glDeleteLists(probe, 1);

    EXPECT_EQ(redraw({object(), other}), ERR_NO_FONT_LIST);
    EXPECT_EQ(as<stringItem>().glyphListBase, 0u);
    // The failed build gave its 128 names back; the other string's block is
    // built all the same, on the names after them.
    for (GLuint n = 1; n <= 128; ++n) ASSERT_EQ(glIsList(probe + n), GL_FALSE) << n;
    EXPECT_EQ(static_cast<stringItem*>(other)->glyphListBase, probe + 129);
    EXPECT_EQ(glIsList(probe + 129), GL_TRUE);
    const std::string report = newHistory();
    EXPECT_EQ(report,
              "The outlines of font Courier New (height 12, extrusion 0.1) could not be "
              "built.\r");

    // Later redraws neither build nor report it again.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(redraw({object(), other}), ERR_NO_FONT_LIST);
    EXPECT_EQ(failOutlines("Courier New"), 1);
    EXPECT_EQ(newHistory(), report);
    EXPECT_EQ(entries().size(), 2u);

    // Once nothing asks for the font, the failure is forgotten, and the
    // next redraw that needs it builds it again.
    ASSERT_EQ(redraw({other}), 0);
    EXPECT_EQ(entries().size(), 1u);
    failOutlines(nullptr);
    EXPECT_EQ(redraw({object(), other}), 0);
    EXPECT_NE(as<stringItem>().glyphListBase, 0u);
    EXPECT_EQ(newHistory(), report);
}

}  // namespace
