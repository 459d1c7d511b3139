// Commands that are refused, as a user mistypes them: a wave keyword given
// a name, a number or a text that is no wave lets go of the wave the object
// had, on every kind alike; an AppendToTrivex that is refused makes
// nothing; a value of the wrong kind gets one answer that names what is
// wrong; a number that is no finite number gets one answer on every road;
// and an attribute's width of 0 is one verdict on both roads.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class RefusedCommandsTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/K=1/N=Plot/W=(10,10,250,230)");
    }
};

// Each wave keyword of each kind: the object, the property whose line
// writes the wave, a wave it takes, and the code of a name that is no wave.
struct waveKeyword {
    const char* object;
    const char* setup;  // the property that writes the wave's line, or null
    const char* keyword;
    const char* wave;
    int code;
};

const waveKeyword kWaveKeywords[] = {
    {"path=track", "pathColorType,2", "PATHCOLORWAVE", "colors4", 10009},
    {"ribbon=track", "pathColorType,2", "PATHCOLORWAVE", "colors4", 10009},
    {"scatter=track", "scatterColorType,1", "COLORWAVE", "colors4", 10009},
    {"scatter=track", "rotationType,1", "ROTATIONWAVE", "colors4", 10009},
    {"scatter=track", "sizeType,1", "SIZEWAVE", "sizes3", 10009},
    {"scatter=track", "markerType,1", "TYPEWAVE", "types", 10009},
    {"scatter=track", "Shape,8", "TEXTWAVE", "labels", 10009},
    {"surface=hills", "surfaceColorType,3", "SURFACECOLORWAVE", "hillColors", 10009},
    {"surface=hills", "lineColorType,3", "LINECOLORWAVE", "hillColors", 10009},
    {"surface=hills", "textureType,2", "TEXTURECWAVE", "coords", 2},
    {"isoSurface=vol", "surfaceColorType,3", "SURFACECOLORWAVE", "colors4", 10009},
    {"isoSurface=vol", "lineColorType,3", "LINECOLORWAVE", "colors4", 10009},
    {"colorScale=", nullptr, "COLORWAVE", "colors4", 2},
    {"texture=", nullptr, "SRCWAVE", "pixels", 2},
    {"quad={0,0,0,1,0,0,1,1,0,0,1,0},name=", "textureType,2", "TEXTURECWAVE", "coords", 2},
    {"axes=boxAxes", nullptr, "0,TICKLEVELWAVE", "types", 2},
    {"axes=tripletAxes", nullptr, "2,TICKLABELWAVE", "labels", 2},
};

// A name, a path through no folder, a number, a text and nothing in a
// wave's place name no wave: each is answered with the keyword's code for
// no wave, and the object lets go of the wave it had (its macro no longer
// names it), as every kind does.
TEST_F(RefusedCommandsTest, AWaveKeywordGivenNoWaveLetsGoOfItsWave) {
    runOk("Make/O/N=(6,3) track = p + q");
    runOk("Make/O/N=(6,6) hills = p * q");
    runOk("Make/O/N=(6,6,4) hillColors = 0.5");
    runOk("Make/O/N=(4,4,4) vol = p + q + r");
    runOk("Make/O/N=(6,4) colors4 = 0.5");
    runOk("Make/O/N=(6,3) sizes3 = 1");
    runOk("Make/O/N=6 types = 2");
    runOk("Make/T/O/N=6 labels = \"a\"");
    runOk("Make/O/N=(2,36) coords = 0.5");
    runOk("Make/O/B/U/N=(12288) pixels = 200");
    const char* const kNoWaves[] = {
        "noSuchWave", "root:noFolder:inner:noWave", "\"abc\"", "5", "-2.5", ""};
    for (const waveKeyword& k : kWaveKeywords) {
        for (const char* noWave : kNoWaves) {
            SCOPED_TRACE(std::string(k.object) + " " + k.keyword + "," + noWave);
            runOk("RemoveFromTrivex object=*");
            const std::string object = k.object;
            const bool namedByValue = object.back() == '=';
            runOk("AppendToTrivex " + object + (namedByValue ? "o" : ",name=o"));
            if (k.setup)
                runOk(std::string("ModifyTrivex ModifyObject=o property={") + k.setup + "}");
            const std::string property =
                std::string("ModifyTrivex ModifyObject=o property={") + k.keyword + ",";
            runOk(property + k.wave + "}");
            ASSERT_NE(windowMacro("Plot").find(std::string(":") + k.wave), std::string::npos)
                << windowMacro("Plot");
            vorn::clearHistory();
            EXPECT_EQ(run(property + noWave + "}"), k.code) << vorn::history();
            EXPECT_EQ(windowMacro("Plot").find(std::string(":") + k.wave), std::string::npos)
                << windowMacro("Plot");
        }
    }
}

// Each kind's item followed by a word that is no keyword: the command is
// refused and makes nothing, shown or not, and the macro holds no line of
// it. The same item without the word is made.
TEST_F(RefusedCommandsTest, ARefusedAppendMakesNothing) {
    runOk("Make/O/N=(6,3) track = p + q");
    runOk("Make/O/N=(6,6) hills = p * q");
    runOk("Make/O/N=(4,4,4) vol = p + q + r");
    runOk("Make/O/N=(4,4) m4 = p == q");
    const std::string empty = windowMacro("Plot");
    const char* const kItems[] = {
        "string=\"hello\"",
        "string=\"hello\", strFont=\"Arial\"",
        "string=\"hello\", name=st",
        "line={0,0,0,1,1,1}",
        "triangle={0,0,0,1,0,0,0,1,0}",
        "quad={0,0,0,1,0,0,1,1,0,0,1,0}",
        "sphere={0.5,24,16}",
        "cylinder={0.2,0.1,0.5,12,4}",
        "disk={0.1,0.5,12,2,0,360}",
        "box={1,1,1}",
        "freeAxesCue={0,0,0,1}",
        "light=Directional",
        "light=L1",
        "axes=boxAxes",
        "axes=ax, axesType=4194304",
        "colorScale=cs",
        "fog=f",
        "tetrahedron=t",
        "pieWedge=p",
        "texture=tx",
        "group",
        "group, name=g",
        "newGroup",
        "path=track",
        "ribbon=track",
        "scatter=track",
        "surface=hills",
        "isoSurface=vol",
        "voxelgram=vol",
        "matrix4x4=m4",
        "defaultSurface=hills",
        "defaultScatter=track",
        "nextSurface=hills",
        "nextScatter=track",
        "attribute color={1,0,0,1}",
        "attribute lineWidth=2",
        "sphere={0.5,8,8},name=a, box={1,1,1}",
        "sphere={0.5,8,8},name=a, colorScale=cs",
    };
    for (const char* item : kItems) {
        SCOPED_TRACE(item);
        for (const char* flag : {"", "/D"}) {
            runOk(std::string("AppendToTrivex") + flag + " " + item);
            EXPECT_NE(objectNames() + attributeNames(), "");
            ASSERT_EQ(closeWindow(windowNamed("Plot"), 1), 0);
            runOk("NewTrivex/K=1/N=Plot/W=(10,10,250,230)");

            EXPECT_NE(run(std::string("AppendToTrivex") + flag + " " + item + ", nme=st"), 0);
            EXPECT_EQ(objectNames(), "");
            EXPECT_EQ(attributeNames(), "");
            EXPECT_EQ(displayNames(), "");
            EXPECT_EQ(windowMacro("Plot"), empty);
        }
    }
}

// A value of the wrong kind gets one answer, with a line that names what
// is wrong, and changes nothing.
TEST_F(RefusedCommandsTest, AValueOfTheWrongKindIsNamed) {
    runOk("AppendToTrivex/D sphere={0.5,12,8},name=ball");
    runOk("AppendToTrivex/D texture=tx");
    runOk("ModifyTrivex opName=on, operation=enable, data=GL_DEPTH_TEST");
    constexpr int kNoWave = 2, kBadValue = 3, kBadParameter = 10067, kExpression = 9020;
    const struct {
        const char* command;
        int code;
        const char* named;  // in the history, or null
    } rows[] = {
        {"ModifyTrivex ModifyObject=tx property={SRCWAVE,5}", kNoWave, nullptr},
        {"ModifyTrivex ModifyObject=tx property={SRCWAVE,\"abc\"}", kNoWave, nullptr},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,NaN}", kBadParameter, nullptr},
        {"ModifyTrivex autoscaling={-1,1,-1,abc,-1,1}", kBadParameter, "takes numbers"},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,1,-1,1,-1,1,-1,1,7}", kBadValue,
         "takes 6 or 12 values: the list given holds more"},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,1", kBadValue, "is not closed"},
        {"ModifyTrivex autoscaling={-1,1,-1,1,-1,1,-1,1,-1,1,-1,1", kBadValue, "is not closed"},
        {"ModifyTrivex opName=on, operation=enable, data={2929}", kExpression,
         "takes one value without braces"},
    };
    const std::string macro = windowMacro("Plot");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.command);
        vorn::clearHistory();
        EXPECT_EQ(run(r.command), r.code) << vorn::history();
        if (r.named) {
            EXPECT_NE(vorn::history().find(r.named), std::string::npos) << vorn::history();
        }
        EXPECT_EQ(windowMacro("Plot"), macro);
    }
}

// A number that is no finite number, written as a word (NaN, Inf) or
// with a sign, gets one answer where an object or an attribute is made
// and where its value is given again: the rule of every number refuses it
// (10067; an attribute's values answer with the attribute's own code), and
// nothing is made or changed.
TEST_F(RefusedCommandsTest, ANumberThatIsNoFiniteNumberIsOneAnswerOnEveryRoad) {
    runOk("AppendToTrivex sphere={0.5,12,8},name=ball");
    runOk("AppendToTrivex cylinder={0.2,0.1,0.5,12,4},name=can");
    runOk("AppendToTrivex disk={0.1,0.5,12,2,0,360},name=plate");
    runOk("AppendToTrivex line={0,0,0,1,1,1},name=rod");
    runOk("AppendToTrivex attribute lineWidth=2,name=thick");
    runOk("AppendToTrivex attribute color={1,0,0,1},name=red");
    constexpr int kBadParameter = 10067, kBadAttributeData = 10036;
    // The same value made and given again, "%" where the number goes.
    const struct {
        const char* made;
        const char* given;
        int code;
    } roads[] = {
        {"sphere={%,12,8}", "ModifyObject=ball property={RADIUS,%}", kBadParameter},
        {"sphere={0.5,%,8}", "ModifyObject=ball property={SLICES,%}", kBadParameter},
        {"cylinder={0.2,0.1,%,12,4}", "ModifyObject=can property={HEIGHT,%}", kBadParameter},
        {"disk={0.1,0.5,12,2,%,360}", "ModifyObject=plate property={STARTANGLE,%}", kBadParameter},
        {"line={0,0,0,%,1,1}", "ModifyObject=rod property={VERTEX,0,0,0,%,1,1}", kBadParameter},
        {"attribute lineWidth=%", "modifyAttribute={thick,%}", kBadAttributeData},
        {"attribute color={%,0,0,1}", "modifyAttribute={red,%,0,0,1}", kBadAttributeData},
    };
    const std::string macro = windowMacro("Plot");
    const std::string objects = objectNames(), attributes = attributeNames();
    for (const auto& r : roads)
        for (const char* value : {"NaN", "Inf", "-Inf", "-NaN", "nan", "INF"}) {
            for (const std::string& command : {std::string("AppendToTrivex ") + r.made,
                                               std::string("ModifyTrivex ") + r.given}) {
                std::string line = command;
                line.replace(line.find('%'), 1, value);
                SCOPED_TRACE(line);
                vorn::clearHistory();
                EXPECT_EQ(run(line), r.code) << vorn::history();
                EXPECT_EQ(windowMacro("Plot"), macro);
                EXPECT_EQ(objectNames(), objects);
                EXPECT_EQ(attributeNames(), attributes);
            }
        }
}

// A width of 0 passes the attribute's check: a new attribute and one given
// new values store it alike, and every draw passes it over (GL takes no
// width of 0), so the two windows draw the same lines.
TEST_F(RefusedCommandsTest, AnAttributeWidthOfZeroIsOneVerdictOnBothRoads) {
    const char* const kTail[] = {
        "AppendToTrivex/D line={-0.9,-0.7,0.2,0.9,0.6,0.3},name=rod",
        "AppendToTrivex/D line={-0.9,0.7,0,0.9,-0.5,0},name=bar",
    };
    auto scene = [&](const std::vector<std::string>& lines) {
        runOk("NewTrivex/K=1/N=W/W=(10,10,250,230)");
        for (const std::string& line : lines) runOk(line);
        for (const char* line : kTail) runOk(line);
        const std::vector<unsigned char> frame = redrawnFrame();
        EXPECT_GT(drawnBytes(frame), 300u);
        return frame;
    };
    const std::string kPassedOver = "lineWidth 0 is no value GL takes there; it is passed over.";
    vorn::clearHistory();
    const auto added = scene({"AppendToTrivex/D attribute lineWidth=0,name=lw"});
    EXPECT_NE(vorn::history().find(kPassedOver), std::string::npos) << vorn::history();
    runOk("GetTrivex attributeList");
    EXPECT_NE(strVar("S_AttributeList").find("lineWidth=0, name=lw"), std::string::npos);
    ASSERT_EQ(closeWindow(windowNamed("W"), 1), 0);

    vorn::clearHistory();
    const auto modified = scene(
        {"AppendToTrivex/D attribute lineWidth=6,name=lw", "ModifyTrivex modifyAttribute={lw,0}"});
    EXPECT_NE(vorn::history().find(kPassedOver), std::string::npos) << vorn::history();
    runOk("GetTrivex attributeList");
    EXPECT_NE(strVar("S_AttributeList").find("lineWidth=0, name=lw"), std::string::npos);
    EXPECT_EQ(differingBytes(added, modified), 0u);
    ASSERT_EQ(closeWindow(windowNamed("W"), 1), 0);

    // Either draws as the lines without the attribute.
    EXPECT_EQ(differingBytes(scene({}), added), 0u);
}

}  // namespace
