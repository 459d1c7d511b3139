// The display list's calls into the kinds it knows by name, drawn in a
// real OpenGL context: matrix entries load and multiply their matrix
// object, shown lights take the lights mode and are switched off after the
// scene, and strings (in group scenes too) find their outline fonts and let
// go of them when the compiled lists are erased; a group object answers for
// its scene.
#include "DrawProbeFixture.h"
#include "LightFog.h"
#include "DrawContext.h"
#include "StringItem.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include <string>
#include <vector>

namespace {

using namespace vorn::test;
using trivex::itemObject;

constexpr int32_t kObjectEntry = 1, kOperationEntry = 3;
constexpr int32_t kTranslate = 0, kLoadMatrix = 6, kMultiplyMatrix = 7;

class DisplayKindsTest : public trivex::test::drawProbeFixture {
protected:
    DisplayKindsTest() : drawProbeFixture(32) {}

    void TearDown() override {
        if (scene) step("releaseFonts");
        drawProbeFixture::TearDown();
    }
    itemObject* add(void* s, const char* name, const char* kind, WaveHandle wave = nullptr,
                    int32_t lightIndex = 0, const char* text = "") {
        return call<itemObject*(void*, const char*, const char*, WaveHandle, int32_t, const char*)>(
            "ProbeAddKind")(s, name, kind, wave, lightIndex, text);
    }
    int show(void* s, const char* name) {
        return call<int(void*, const char*, int32_t, int32_t, const double*, int32_t)>(
            "ProbeEntry")(s, name, -1, kObjectEntry, nullptr, 0);
    }
    int operation(void* s, const char* name, int32_t opCode, const std::vector<double>& values) {
        return call<int(void*, const char*, int32_t, int32_t, const double*, int32_t)>(
            "ProbeEntry")(s, name, opCode, kOperationEntry, values.data(),
                          static_cast<int32_t>(values.size()));
    }
    int matrixEntry(const char* name, int32_t opCode, itemObject* matrix) {
        return call<int(void*, const char*, int32_t, itemObject*)>("ProbeMatrixEntry")(
            scene, name, opCode, matrix);
    }
    int step(const char* what, int32_t number = 0, void* s = nullptr) {
        return call<int(void*, const char*, int32_t)>("ProbeDisplayStep")(s ? s : scene, what,
                                                                          number);
    }
    int play() { return call<int(void*, int32_t)>("ProbePlay")(scene, 0); }
};

std::vector<double> modelView() {
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    return std::vector<double>(m, m + 16);
}

TEST_F(DisplayKindsTest, MatrixEntriesLoadAndMultiplyTheirObject) {
    std::vector<double> values(16);
    for (int p = 0; p < 16; ++p) values[p] = (p % 5 == 0) ? 2 : 0;  // the diagonal 2
    values[12] = 3;                                                 // column 3: (3, 0, 0, 2)
    itemObject* m = add(scene, "m", "matrix", makeWave("mw", values, 4));
    ASSERT_TRUE(m);
    const struct {
        int32_t opCode;
        std::vector<double> expected;
    } cases[] = {
        {kLoadMatrix, values},
        // After a translation by 1 along y, column 3 gains its w in y.
        {kMultiplyMatrix, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 3, 2, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opCode);
        call<void(void*)>("ProbeDeleteScene")(scene);
        scene = call<void*(const char*)>("ProbeNewScene")("Trivex0");
        m = add(scene, "m", "matrix", findWave("mw")->handle);
        ASSERT_EQ(operation(scene, "up", kTranslate, {0, 1, 0}), 0);
        ASSERT_EQ(matrixEntry("op", c.opCode, m), 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        ASSERT_EQ(play(), 0);
        EXPECT_EQ(modelView(), c.expected);
    }
}

TEST_F(DisplayKindsTest, ShownLightsTakeTheModeAndAreSwitchedOff) {
    itemObject* shown = add(scene, "shown", "light", nullptr, 3);
    itemObject* hidden = add(scene, "hidden", "light", nullptr, 5);
    ASSERT_TRUE(shown && hidden);
    ASSERT_EQ(show(scene, "shown"), 0);
    step("lightsMode", 1);
    EXPECT_EQ(static_cast<trivex::light*>(shown)->lightsMode, 1);
    EXPECT_EQ(static_cast<trivex::light*>(hidden)->lightsMode, 0);
    ASSERT_EQ(play(), 0);
    EXPECT_EQ(glIsEnabled(GL_LIGHT3), GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_LIGHT5), GL_FALSE);
    step("disableLights");
    EXPECT_EQ(glIsEnabled(GL_LIGHT3), GL_FALSE);
}

TEST_F(DisplayKindsTest, StringsFindTheirFontsAlsoInGroups) {
    itemObject* outer = add(scene, "outer", "string", nullptr, 0, "abc");
    ASSERT_EQ(show(scene, "outer"), 0);
    void* nested = call<void*(void*, const char*)>("ProbeAddGroup")(scene, "g");
    ASSERT_TRUE(nested);
    itemObject* inner = add(nested, "inner", "string", nullptr, 0, "def");
    ASSERT_EQ(show(nested, "inner"), 0);
    ASSERT_EQ(show(scene, "g"), 0);
    // Not shown: no fonts.
    itemObject* hidden = add(scene, "hidden", "string", nullptr, 0, "x");
    static_cast<trivex::stringItem*>(inner)->extrusion = 0.5f;
    auto base = [](itemObject* s) { return static_cast<trivex::stringItem*>(s)->glyphListBase; };

    EXPECT_EQ(step("fonts"), 2);
    EXPECT_NE(base(outer), 0u);
    EXPECT_NE(base(inner), 0u);
    EXPECT_NE(base(inner), base(outer));
    EXPECT_EQ(base(hidden), 0u);
    EXPECT_EQ(glIsList(base(outer) + 'a'), GL_TRUE);

    // Erasing the compiled lists drops the references of the shown strings.
    step("erase");
    EXPECT_EQ(base(outer), 0u);
}

// A string that only marks its font used finds no block for it in an
// empty cache: the font step answers 10048 after "BUG: markUsedFont" and
// stops there, so a text shown after it gets no font in that pass.
TEST_F(DisplayKindsTest, AFontThatCannotBeHadEndsTheFontStepWithItsCode) {
    itemObject* marking = add(scene, "marking", "string", nullptr, 0, "abc");
    itemObject* later = add(scene, "later", "string", nullptr, 0, "def");
    ASSERT_EQ(show(scene, "marking"), 0);
    ASSERT_EQ(show(scene, "later"), 0);
    static_cast<trivex::stringItem*>(marking)->style = 0;
    vorn::clearHistory();
    EXPECT_EQ(step("fontsCode"), 10048);
    EXPECT_NE(vorn::history().find("BUG: markUsedFont\r"), std::string::npos) << vorn::history();
    EXPECT_EQ(static_cast<trivex::stringItem*>(later)->glyphListBase, 0u);
    EXPECT_EQ(step("fonts"), 0);
}

TEST_F(DisplayKindsTest, ShownTexturesHandTheirPrioritiesToGL) {
    WaveHandle pixels = makeWave("pixels", std::vector<double>(64 * 64 * 3, 9), 0x48);
    itemObject* shown = add(scene, "shown", "texture", pixels);
    itemObject* hidden = add(scene, "hidden", "texture", pixels);
    ASSERT_TRUE(shown && hidden);
    ASSERT_EQ(show(scene, "shown"), 0);
    // Drawn once, each has its GL texture.
    trivex::drawContext context;
    auto* drawObject = call<void(itemObject*, trivex::drawContext*)>("ProbeDrawObject");
    drawObject(shown, &context);
    drawObject(hidden, &context);
    auto* t = static_cast<trivex::texture*>(shown);
    auto* h = static_cast<trivex::texture*>(hidden);
    ASSERT_NE(t->textureName, 0u);
    ASSERT_NE(h->textureName, 0u);
    t->priority = 0.25f;
    h->priority = 0.75f;
    EXPECT_EQ(step("prioritize"), 0);
    auto priorityOf = [](GLuint name) {
        glBindTexture(GL_TEXTURE_2D, name);
        GLfloat value = -1;
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &value);
        return value;
    };
    EXPECT_EQ(priorityOf(t->textureName), 0.25f);
    // Not shown: GL's own priority stays.
    EXPECT_EQ(priorityOf(h->textureName), 1.0f);
}

TEST_F(DisplayKindsTest, GroupObjectsAnswerForTheirScene) {
    auto group = [this](const char* op, WaveHandle wave = nullptr, const char* text = "") {
        return call<int(void*, const char*, const char*, WaveHandle, const char*)>(
            "ProbeGroupCall")(scene, "g", op, wave, text);
    };
    void* nested = call<void*(void*, const char*)>("ProbeAddGroup")(scene, "g");
    ASSERT_TRUE(nested);
    WaveHandle used = makeWave("used", std::vector<double>(16, 1), 4);
    WaveHandle other = makeWave("other", std::vector<double>(16, 1), 4);
    ASSERT_TRUE(add(nested, "m", "matrix", used));
    ASSERT_EQ(show(nested, "m"), 0);
    EXPECT_EQ(group("usesWave", used), 1);
    EXPECT_EQ(group("usesWave", other), 0);
    EXPECT_EQ(group("dataChanged"), 0);
    ASSERT_EQ(vorn::test::run("used[0] = 5"), 0);
    EXPECT_EQ(group("dataChanged"), 1);
    EXPECT_EQ(group("rename", nullptr, "renamed"), 1);
    // Renamed, the group is found by its new name only.
    EXPECT_EQ(group("copy"), -1);
    EXPECT_EQ(call<int(void*, const char*, const char*, WaveHandle, const char*)>("ProbeGroupCall")(
                  scene, "renamed", "copy", nullptr, ""),
              1);
}

}  // namespace
