// Lights, fog, strings, matrices, free axis cues and textures as the scene
// uses them: their property keywords read from a command line, their
// recreation lines (values exact, user text escaped) and their duplicates.
#include "ItemsFixture.h"
#include "LightFog.h"
#include "Matrix4x4.h"
#include "StringItem.h"
#include "Texture.h"

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace trivex;

class SceneKindsTest : public trivex::test::ItemsFixture {
protected:
    int kindCall(const char* operation, const char* text = "", WaveHandle wave = nullptr) {
        return exported<int(itemObject*, const char*, const char*, WaveHandle)>("ProbeKindCall")(
            object(), operation, text, wave);
    }
};

using fieldReader = std::function<double(itemObject&)>;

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

TEST_F(SceneKindsTest, APositionalLightStaysPositional) {
    ASSERT_EQ(make("light {position,0,0,5,1}"), 0);
    ASSERT_EQ(property("{position,0,0,1,0}"), 0);
    EXPECT_EQ(as<light>().lightType, 2);
    EXPECT_EQ(as<light>().position[2], 1);
}

TEST_F(SceneKindsTest, RecreationLines) {
    const std::string p = "\tModifyTrivex light=probe0 property={";
    const std::string m = "\tModifyTrivex ModifyObject=probe0 property={";
    const struct {
        const char* make;
        std::vector<const char*> properties;
        std::string lines;
    } cases[] = {
        {"light",
         {},
         "\tAppendToTrivex light=Directional,name=probe0;" + p + " position,0,0,1,0};" + p +
             " direction,0,0,-1};" + p + " specular,1,1,1,1};"},
        {"light",
         {"{position,1,2,3,1}", "{Exponent=2.5}", "{CutOff=0.1}", "{linearAttenuation,0.3}",
          "{liveUpdate,1}", "{ambient,0.2,0.2,0.2,1}", "{diffuse,1,0.5,1,1}"},
         "\tAppendToTrivex light=Positional,name=probe0;" + p + " Exponent=2.5};" + p +
             " CutOff=0.1};" + p + " linearAttenuation=0.3};" + p + " liveUpdate,1};" + p +
             " position,1,2,3,1};" + p + " direction,0,0,-1};" + p + " ambient,0.2,0.2,0.2,1};" +
             p + " specular,1,1,1,1};" + p + " diffuse,1,0.5,1,1};"},
        {"fog",
         {},
         "\tAppendToTrivex fog=probe0;\tModifyTrivex fog=probe0  Mode=9729;"
         "\tModifyTrivex fog=probe0  Density=1;\tModifyTrivex fog=probe0  Start=0;"
         "\tModifyTrivex fog=probe0  End=1;\tModifyTrivex fog=probe0  Color={0.8,0.8,0.8,1};"},
        {"string",
         {},
         "\tAppendToTrivex string=\"\",strFont=\"Arial\",name=probe0;" + m + " size,12};" + m +
             " EXTRUDE,0.1};"},
        {"string",
         {"{STRING,\"x = 1/3\"}", "{SIZE,30}", "{EXTRUDE,0.3333333}", "{CLIPPED,1}"},
         "\tAppendToTrivex string=\"x = 1/3\",strFont=\"Arial\",name=probe0;" + m + " size,30};" +
             m + " EXTRUDE,0.3333333};\tModifyTrivex ModifyObject=probe0,property={CLIPPED,1};"},
        {"texture",
         {},
         "\tAppendToTrivex texture=probe0;" + m + " WIDTH,64};" + m + " HEIGHT,64};"},
        {"texture",
         {"{DIM,GL_TEXTURE_1D}", "{DIRECTION,GL_T}", "{PRIORITY,0.3}", "{MINMODE,GL_NEAREST}",
          "{DATATYPE,6}", "{DATAFORMAT,GL_RGBA}", "{SRCWAVE,root:pixels}",
          "{SCOORDINATES,1,0,0,0.1}", "{CLIPPED,0}"},
         "\tAppendToTrivex texture=probe0;" + m + " DIM,3552};" + m + " DIRECTION,8193};" + m +
             " PRIORITY,0.3};" + m + " MINMODE,9728};" + m + " WIDTH,64};" + m + " HEIGHT,64};" +
             m + " DATATYPE,5126};" + m + " DATAFORMAT,6408};" + m + " SRCWAVE,root:pixels};" + m +
             " SCoordinates,1,0,0,0.1};" + m + " CLIPPED,0};"},
        {"freeAxesCue", {}, "\tAppendToTrivex freeAxesCue={0,0,0,1},name=probe0;"},
    };
    vorn::test::makeWave("pixels", {1, 2, 3}, NT_I8 | NT_UNSIGNED);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.make);
        ASSERT_EQ(make(c.make), 0);
        for (const char* each : c.properties) ASSERT_EQ(property(each), 0) << each;
        EXPECT_EQ(lines(object()), c.lines);
    }
}

TEST_F(SceneKindsTest, ValuesAreWrittenExactly) {
    // A value whose "%g" text reads back as another number.
    const double third = 1.0 / 3;
    ASSERT_EQ(make("freeAxesCue"), 0);
    double* v = object()->vertices;
    v[0] = third, v[1] = -1e-7, v[2] = 123456.789, v[3] = 0.5;
    EXPECT_EQ(lines(object()),
              "\tAppendToTrivex freeAxesCue={0.3333333333333333,-1e-07,123456.789,0.5},"
              "name=probe0;");
    ASSERT_EQ(make("light {CutOff=12.3456789}"), 0);
    EXPECT_NE(lines(object()).find("CutOff=12.345679}"), std::string::npos) << lines(object());
}

TEST_F(SceneKindsTest, TheTextureDataTypeReadsBackAsWritten) {
    for (const char* given : {"1", "6", "GL_INT", "5122"}) {
        SCOPED_TRACE(given);
        ASSERT_EQ(make(std::string("texture {DATATYPE,") + given + "}"), 0);
        const int32_t parsed = as<texture>().dataType;
        const std::string all = lines(object());
        const size_t at = all.find("DATATYPE,");
        if (parsed == GL_UNSIGNED_BYTE) {
            EXPECT_EQ(at, std::string::npos);
            continue;
        }
        ASSERT_NE(at, std::string::npos);
        const std::string written = all.substr(at, all.find('}', at) - at);
        ASSERT_EQ(make("texture {" + written + "}"), 0);
        EXPECT_EQ(as<texture>().dataType, parsed) << written;
    }
}

TEST_F(SceneKindsTest, StringTextAndFontAreEscapedAndReadBack) {
    const std::string text = "say \"hi\"\\ C:\\tab\there";
    const std::string font = "Odd \"Face\"";
    ASSERT_EQ(make("string"), 0);
    ASSERT_EQ(kindCall("text", text.c_str()), 0);
    object()->setFontName(font.c_str());
    const std::string all = lines(object());
    const std::string head = "\tAppendToTrivex string=";
    ASSERT_EQ(all.rfind(head, 0), 0u) << all;
    // The two quoted texts of the creation line, as written.
    const size_t fontAt = all.find(",strFont=");
    const size_t nameAt = all.find(",name=probe0;");
    ASSERT_NE(fontAt, std::string::npos);
    ASSERT_NE(nameAt, std::string::npos);
    const std::string quotedText = all.substr(head.size(), fontAt - head.size());
    const std::string quotedFont = all.substr(fontAt + 9, nameAt - fontAt - 9);
    EXPECT_EQ(quotedText, "\"say \\\"hi\\\"\\\\ C:\\\\tab\\there\"");
    // Read back through the host's string reader, they are the texts again.
    ASSERT_EQ(make("string {STRING," + quotedText + "}"), 0);
    EXPECT_EQ(std::string(as<stringItem>().text), text);
    ASSERT_EQ(property("{FONT," + quotedFont + "}"), 0);
    EXPECT_EQ(std::string(as<stringItem>().fontName), font);
}

TEST_F(SceneKindsTest, StringLimits) {
    ASSERT_EQ(make("string"), 0);
    const std::string longText(400, 'w');
    ASSERT_EQ(kindCall("text", longText.c_str()), 0);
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
    EXPECT_EQ(object()->dataChanged(), 0);
    ASSERT_EQ(vorn::test::run("other[3] = 7"), 0);
    EXPECT_EQ(object()->dataChanged(), 1);

    ASSERT_EQ(make("freeAxesCue"), 0);
    EXPECT_EQ(object()->dataChanged(), 0);
}

}  // namespace
