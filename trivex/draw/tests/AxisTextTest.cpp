// The texts of an axis: tick labels and the axis label. The glyph blocks
// are the test's own: the list of character c passes c through, marks the
// glyph's origin and the ends of its unit x and y, and advances by one
// unit, so that feedback mode shows each text, where each character stands
// and how large it is, whatever real glyphs look like.
#include "AxisFixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace trivex;
using trivex::test::AxisFixture;
using trivex::test::distance;
using trivex::test::feedbackItem;
using trivex::test::vec3;
using vorn::test::makeWave;
using vorn::test::quoted;
using vorn::test::run;

// One text as drawn: its characters, where its first one stands and the
// glyph's unit x (the advance) and unit y in the scene. A text that begins
// half a glyph up from where the last one ended is raised.
struct shownText {
    std::string text;
    vec3 base{}, right{}, up{};
    bool raised = false;
    double size() const { return distance(right, vec3{}); }
};

vec3 plus(const vec3& a, const vec3& b, double k = 1) {
    return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]};
}

std::vector<shownText> textsOf(const std::vector<feedbackItem>& items) {
    struct glyph {
        char c;
        vec3 base, right, up;
    };
    std::vector<glyph> glyphs;
    for (size_t i = 0; i + 3 < items.size() + 0; ++i) {
        if (items[i].kind != 't') continue;
        const feedbackItem* p = &items[i + 1];
        if (p[0].kind != 'p' || p[1].kind != 'p' || p[2].kind != 'p') continue;
        const vec3 base = p[0].a;
        glyphs.push_back({static_cast<char>(items[i].token), base, plus(p[1].a, base, -1),
                          plus(p[2].a, base, -1)});
    }
    std::vector<shownText> texts;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const glyph& g = glyphs[i];
        if (i > 0) {
            const glyph& q = glyphs[i - 1];
            const vec3 next = plus(q.base, q.right);
            if (distance(g.base, next) < 1e-3 && distance(g.right, q.right) < 1e-3) {
                texts.back().text += g.c;
                continue;
            }
            const bool raised = distance(g.base, plus(next, q.up, 0.5)) < 1e-3;
            texts.push_back({std::string(1, g.c), g.base, g.right, g.up, raised});
            continue;
        }
        texts.push_back({std::string(1, g.c), g.base, g.right, g.up, false});
    }
    return texts;
}

std::vector<std::string> stringsOf(const std::vector<shownText>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(t.text);
    return out;
}

std::string g(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class AxisTextTest : public AxisFixture {
protected:
    void SetUp() override {
        AxisFixture::SetUp();
        if (HasFatalFailure()) return;
        base = glGenLists(128);
        ASSERT_NE(base, 0u);
        for (GLuint c = 0; c < 128; ++c) {
            glNewList(base + c, GL_COMPILE);
            glPassThrough(static_cast<GLfloat>(c));
            glBegin(GL_POINTS);
            glVertex3f(0, 0, 0);
            glVertex3f(1, 0, 0);
            glVertex3f(0, 1, 0);
            glEnd();
            glTranslatef(1, 0, 0);
            glEndList();
        }
    }
    void TearDown() override {
        if (base) glDeleteLists(base, 128);
        AxisFixture::TearDown();
    }

    // A box axis of the role bit with the glyph blocks for its tick labels,
    // from (-1, -1, -1) along its own coordinate to 1 for the data lo..hi;
    // glyphs one unit wide and high before the label scaling.
    axisEntry& axis(uint32_t roleBit, int along, double lo, double hi) {
        axisEntry& entry = newEntry();
        entry.axisType = kAxisFamilyBox | roleBit;
        for (int c = 0; c < 3; ++c) entry.placedRange[0][c] = entry.placedRange[1][c] = -1;
        entry.placedRange[1][along] = 1;
        entry.axisMinValue = lo;
        entry.axisMaxValue = hi;
        entry.tickDirection[2] = -0.1;
        entry.ticks = 3;
        entry.tickLabelFontBase = static_cast<int32_t>(base);
        entry.axisLabelFontBase = static_cast<int32_t>(base);
        entry.glyphMetrics[1] = 1;  // height of "T"
        entry.glyphMetrics[4] = 1;  // advance of "m"
        return entry;
    }
    std::vector<shownText> drawText(axisEntry& entry, double eulerA = 0) {
        return textsOf(feedback([&] { axisCall(entry, "drawText", nullptr, eulerA); }));
    }
    void setVersion(int32_t version) { exported<void(int32_t)>("ProbeSetVersion")(version); }

    GLuint base = 0;
};

TEST_F(AxisTextTest, TickLabelsInFullOrInUnitsOfTheirPower) {
    const std::vector<double> halves = {0, 0.5, 1, 1.5, 2};
    const struct {
        const char* what;
        int32_t version;
        double hi;
        std::vector<std::string> labels;
        const char* power;
    } cases[] = {
        {"power 6 in units", 1, 2e6, {"0", "0.5", "1", "1.5", "2x10"}, "6"},
        {"power 6 in full for the old version",
         0,
         2e6,
         {g(0), g(5e5), g(1e6), g(1.5e6), g(2e6)},
         nullptr},
        {"power 3 is within the trips", 1, 2e5, {g(0), g(5e4), g(1e5), g(1.5e5), g(2e5)}, nullptr},
    };
    for (const auto& c : cases) {
        setVersion(c.version);
        axisEntry& entry = axis(0x1, 0, 0, c.hi);
        // Glyphs small enough that the longest full values stay apart.
        entry.fontScaleFactor = 0.5;
        ASSERT_EQ(axisCall(entry, "compute"), 0);
        const auto texts = drawText(entry);
        std::vector<std::string> expected = c.labels;
        if (c.power) expected.push_back(c.power);
        EXPECT_EQ(stringsOf(texts), expected) << c.what;
        ASSERT_EQ(texts.size(), expected.size()) << c.what;
        // X0 labels stand upright on the front face (y = -1), below the
        // box: s = 0.05, a character 0.05 wide, half of one left of the tick.
        const double s = 0.05;
        for (size_t i = 0; i < c.labels.size(); ++i) {
            const double x = -1 + 2 * halves[i] / 2;
            EXPECT_NEAR(texts[i].base[0], x - s / 2, 1e-3) << c.what << " " << i;
            EXPECT_NEAR(texts[i].base[1], -1, 1e-3) << c.what;
            EXPECT_NEAR(texts[i].base[2], -(1 + 1.8 * s), 1e-3) << c.what;
            EXPECT_NEAR(texts[i].right[0], s, 1e-4) << c.what;
            EXPECT_NEAR(texts[i].up[2], s, 1e-4) << c.what;
            EXPECT_FALSE(texts[i].raised) << c.what;
        }
        if (c.power) {
            EXPECT_TRUE(texts.back().raised);
            EXPECT_NEAR(texts.back().size(), 0.75 * s, 1e-4);
        }
    }
}

TEST_F(AxisTextTest, WaveLabelsSkipTicksWithoutAFitLabel) {
    axisEntry& entry = axis(0x1, 0, 0, 10);
    entry.tickmarkType = kTicksFromWaves;
    axisCall(entry, "levelWave", makeWave("lev", {1, 2, 3, 4, 12}));
    ASSERT_EQ(run("Make/O/T/N=5 lab"), 0);
    const std::string tooLong(300, 'q');
    ASSERT_EQ(run("lab[0] = " + quoted("a") + "; lab[1] = " + quoted(tooLong) +
                  "; lab[2] = " + quoted("c") + "; lab[4] = " + quoted("far")),
              0);
    axisCall(entry, "labelWave", vorn::test::findWave("lab")->handle);
    ASSERT_EQ(axisCall(entry, "compute"), 0);
    // The long one, the empty one and the one outside the range are left out.
    const auto texts = drawText(entry);
    EXPECT_EQ(stringsOf(texts), (std::vector<std::string>{"a", "c"}));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NEAR(texts[1].base[0], -1 + 2 * 3 / 10.0 - 0.05, 1e-3);

    // Without its label wave the drawing ends with code 1 and draws nothing.
    entry.tickRecord->labelWave = nullptr;
    int code = -1;
    const auto none = textsOf(feedback([&] { code = axisCall(entry, "tickLabels"); }));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(none.empty());
}

TEST_F(AxisTextTest, FontScaleAndLabelOffsetPlaceTheGlyphs) {
    const struct {
        double factor;
        double offset[3];
    } cases[] = {{1, {0, 0, 0}}, {10, {0, 0, 0}}, {2.5, {0.5, 0.25, 0}}};
    for (const auto& c : cases) {
        axisEntry& entry = axis(0x1, 0, -1, 1);
        entry.fontScaleFactor = c.factor;
        std::memcpy(entry.labelOffset, c.offset, sizeof c.offset);
        ASSERT_EQ(axisCall(entry, "compute"), 0);
        const auto texts = drawText(entry);
        ASSERT_FALSE(texts.empty());
        const double s = 0.1 * c.factor;
        EXPECT_NEAR(texts[0].size(), s, 1e-4) << c.factor;
        // The offset is taken in the label's upright frame: its y runs up
        // the scene's z.
        EXPECT_NEAR(texts[0].base[0], -1 - s / 2 + c.offset[0], 1e-3) << c.factor;
        EXPECT_NEAR(texts[0].base[2], -(1 + 1.8 * s) + c.offset[1], 1e-3) << c.factor;
    }
}

TEST_F(AxisTextTest, ZLabelsTurnWithTheirOwnWindowsView) {
    // Two windows seen from either side of 45 degrees draw the same axis;
    // each draw follows the angle it is given, in whichever order.
    axisEntry& entry = axis(0x4, 2, 0, 10);
    entry.tickDirection[0] = entry.tickDirection[1] = -0.03;
    entry.tickDirection[2] = 0;
    ASSERT_EQ(axisCall(entry, "compute"), 0);
    const auto beyond = drawText(entry, 60);
    const auto before = drawText(entry, 30);
    const auto again = drawText(entry, 60);
    ASSERT_FALSE(beyond.empty());
    ASSERT_EQ(before.size(), beyond.size());
    ASSERT_EQ(again.size(), beyond.size());
    for (size_t i = 0; i < beyond.size(); ++i) {
        EXPECT_EQ(before[i].text, beyond[i].text);
        // Upright, at the height of the tick, beyond the corner (-1, -1).
        for (const auto* t : {&beyond[i], &before[i]}) {
            EXPECT_NEAR(t->up[2], 0.1, 1e-4);
            EXPECT_LT(t->base[0], -1);
            EXPECT_LT(t->base[1], -1);
        }
        EXPECT_NEAR(beyond[i].base[2], before[i].base[2], 1e-4);
        // The text reads the other way round: it faces the other side.
        const double dot =
            beyond[i].right[0] * before[i].right[0] + beyond[i].right[1] * before[i].right[1];
        EXPECT_NEAR(dot, -0.01, 1e-4) << i;
        EXPECT_LT(distance(again[i].base, beyond[i].base), 1e-4);
        EXPECT_LT(distance(again[i].right, beyond[i].right), 1e-4);
    }
}

TEST_F(AxisTextTest, AxisLabelByItsTableOrAHistoryLine) {
    axisEntry& entry = axis(0x1, 0, 0, 10);
    entry.ticks = 0;
    axisCall(entry, "hasLabel", nullptr, 1);
    std::strcpy(entry.label->text, "ab");
    auto texts = drawText(entry);
    EXPECT_EQ(stringsOf(texts), (std::vector<std::string>{"ab"}));
    ASSERT_EQ(texts.size(), 1u);
    // Below the middle of X0, upright and a quarter unit high.
    const vec3 where{-0.1, -1, -1.25}, right{0.25, 0, 0}, up{0, 0, 0.25};
    EXPECT_LT(distance(texts[0].base, where), 1e-3);
    EXPECT_LT(distance(texts[0].right, right), 1e-4);
    EXPECT_LT(distance(texts[0].up, up), 1e-4);
    EXPECT_EQ(newHistory(), "");

    entry.axisLabelFontBase = -1;  // the blocks are gone
    EXPECT_TRUE(drawText(entry).empty());

    axisEntry& custom = newEntry();
    custom.axisType = kAxisFamilyCustom | kAxisCustom;
    custom.axisLabelFontBase = static_cast<int32_t>(base);
    axisCall(custom, "hasLabel", nullptr, 1);
    std::strcpy(custom.label->text, "ab");
    EXPECT_TRUE(drawText(custom).empty());
    EXPECT_NE(newHistory().find("Bad font list base for axis label.\r"), std::string::npos);
}

}  // namespace
