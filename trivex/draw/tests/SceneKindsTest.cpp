// Lights, fog, strings, matrices, free axis cues and textures inside the
// probe: what a string's keywords leave of its compiled state and font
// record, its limits, the kinds' duplicates and the waves they hold.
#include "ItemsFixture.h"
#include "LightFog.h"
#include "StringItem.h"
#include "Texture.h"

#include <functional>
#include <string>

namespace {

using namespace trivex;

// Builds scene objects by running commands through make, then reads their fields directly, so
// results that no command prints can be checked. Later calls to object(), as and property work on
// the object made last, so a test that covers several kinds finishes with one before making the
// next. Changes come from commands, from exported probe functions fetched by name, or from direct
// writes to fields. Copies come from ProbeDuplicate and are handed back through ProbeDelete.
class SceneKindsTest : public trivex::test::ItemsFixture {
protected:
    // Acts on the current object, so make must come first. With the default arguments the probe
    // gets an empty text and a null wave, which the matrix test uses to provoke ERR_NO_WAVE.
    int kindCall(const char* operation, const char* text = "", WaveHandle wave = nullptr) {
        return exported<int(itemObject*, const char*, const char*, WaveHandle)>("ProbeKindCall")(
            object(), operation, text, wave);
    }
};

using fieldReader = std::function<double(itemObject&)>;

// The cast to Kind is unchecked: a reader may only be given an object of that kind, so the command
// in its row has to make one.
template <typename Kind>
fieldReader field(std::function<double(Kind&)> read) {
    return [read](itemObject& item) { return read(static_cast<Kind&>(item)); };
}

// What a string's keyword leaves of its compiled state and font record,
// which no recreation line shows; every kind's keywords and their codes
// run through the module's own commands.
TEST_F(SceneKindsTest, StringKeywordsAndTheCompiledState) {
    const fieldReader height = field<stringItem>([](stringItem& s) { return s.logFontHeight(); });
    const fieldReader listState = [](itemObject& i) { return i.listState; };
    // Rows with a nonzero code show what a refused keyword leaves behind: NaN keeps the height at
    // -12, and the 32-character face name leaves listState at 0. An accepted size of 20 is stored
    // as height -20.
    const struct {
        const char* command;
        int code;
        fieldReader read;
        double value;
    } cases[] = {
        {"string {SIZE,20}", 0, height, -20},
        {"string {SIZE,20}", 0, listState, 2},
        {"string {SIZE,NaN}", ERR_OUT_OF_RANGE, height, -12},
        {"string {BEZIERSTEPS,5}", 0, listState, 0},
        {"string {FONT,\"Courier New\"}", 0, listState, 2},
        {"string {FONT,\"A face name of thirty-two chars.\"}", ERR_NAME_TOO_LONG, listState, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(make(c.command), c.code);
        EXPECT_EQ(c.read(*object()), c.value);
    }
}

TEST_F(SceneKindsTest, StringLimits) {
    ASSERT_EQ(make("string"), 0);
    const std::string longText(400, 'w');
    ASSERT_EQ(kindCall("text", longText.c_str()), 0);
    // Overlong text is cut without an error: of 400 characters the first 255 stay.
    EXPECT_EQ(std::string(as<stringItem>().text), longText.substr(0, 255));
    // A face name is cut to 31 characters, and the font record follows it.
    object()->setFontName("A face name of thirty-two chars.");
    EXPECT_EQ(std::string(as<stringItem>().fontName), "A face name of thirty-two chars");
    LOGFONTA font{};
    EXPECT_EQ(object()->getLogFont(&font, 0), 1);
    EXPECT_STREQ(font.lfFaceName, "A face name of thirty-two chars");
    // A new face keeps the size.
    ASSERT_EQ(property("{SIZE,30}"), 0);
    object()->setFontName("Courier New");
    ASSERT_EQ(object()->getLogFont(&font, 0), 1);
    EXPECT_EQ(font.lfHeight, -30);
}

TEST_F(SceneKindsTest, Duplicates) {
    ASSERT_EQ(make("light {diffuse,0.5,0.5,0.5,1}"), 0);
    as<light>().lightIndex = 3;
    auto duplicate = exported<itemObject*(const itemObject*)>("ProbeDuplicate");
    auto release = exported<void(itemObject*)>("ProbeDelete");
    itemObject* copy = duplicate(object());
    ASSERT_TRUE(copy);
    EXPECT_EQ(static_cast<light*>(copy)->diffuse[0], 0.5f);
    EXPECT_EQ(static_cast<light*>(copy)->lightIndex, 3);
    release(copy);

    ASSERT_EQ(make("string {STRING,\"abc\"}"), 0);
    // The list base is copied as it stands, unlike the texture's name below, which the copy must
    // not share.
    as<stringItem>().glyphListBase = 77;
    copy = duplicate(object());
    ASSERT_TRUE(copy);
    EXPECT_STREQ(static_cast<stringItem*>(copy)->text, "abc");
    EXPECT_EQ(static_cast<stringItem*>(copy)->glyphListBase, 77u);
    EXPECT_EQ(copy->clipped, 0);
    release(copy);

    vorn::test::makeWave("pixels", {1, 2, 3}, NT_I8 | NT_UNSIGNED);
    ASSERT_EQ(make("texture {SRCWAVE,pixels}"), 0);
    as<texture>().textureName = 5;
    as<texture>().uploaded = 1;
    as<texture>().width = 8;
    copy = duplicate(object());
    ASSERT_TRUE(copy);
    const auto* t = static_cast<texture*>(copy);
    EXPECT_EQ(t->textureName, 0u);
    EXPECT_EQ(t->uploaded, 0);
    EXPECT_EQ(t->width, 8);
    EXPECT_EQ(t->sourceWave, as<texture>().sourceWave);
    release(copy);
    // The original keeps its name; without a GL context nothing is deleted.
    as<texture>().textureName = 0;

    ASSERT_EQ(make("freeAxesCue"), 0);
    object()->vertices[3] = 0.5;
    copy = duplicate(object());
    ASSERT_TRUE(copy);
    // The copy has its own vertex array with equal contents, so releasing it leaves the original's
    // array alone.
    EXPECT_NE(copy->vertices, object()->vertices);
    EXPECT_EQ(copy->vertices[3], 0.5);
    release(copy);
}

TEST_F(SceneKindsTest, WavesInUseAndChanged) {
    WaveHandle pixels = vorn::test::makeWave("pixels", {1, 2, 3}, NT_I8 | NT_UNSIGNED);
    WaveHandle other = vorn::test::makeWave("other", std::vector<double>(16, 0), NT_FP64);
    ASSERT_EQ(make("texture"), 0);
    EXPECT_EQ(object()->dataChanged(), 0);
    ASSERT_EQ(kindCall("wave", "", pixels), 0);
    EXPECT_EQ(object()->usesWave(pixels), 1);
    EXPECT_EQ(object()->usesWave(other), 0);
    EXPECT_EQ(object()->dataChanged(), 1);

    ASSERT_EQ(make("matrix"), 0);
    EXPECT_EQ(kindCall("wave"), ERR_NO_WAVE);
    ASSERT_EQ(kindCall("wave", "", other), 0);
    EXPECT_EQ(object()->usesWave(other), 1);
    EXPECT_EQ(object()->usesWave(pixels), 0);
    // Unlike the texture above, a matrix that has just taken its wave reports no change until a
    // command writes to that wave.
    EXPECT_EQ(object()->dataChanged(), 0);
    ASSERT_EQ(vorn::test::run("other[3] = 7"), 0);
    EXPECT_EQ(object()->dataChanged(), 1);

    ASSERT_EQ(make("freeAxesCue"), 0);
    EXPECT_EQ(object()->dataChanged(), 0);
}

}  // namespace
