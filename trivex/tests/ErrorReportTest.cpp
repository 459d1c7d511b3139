// Failures reach the command that ran into them: an isosurface whose volume
// cannot be read stops the compilation with the sampler's code, a rename
// without the old name asks for it, and /Z stores only the codes that an
// operation returns, never those raised while its items are carried out.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class ErrorReportTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
    }
};

// A volume grown past the sampler's limit (6401 x 6400 elements in one
// layer) cannot be drawn: the compilation answers 10074 after the
// sampler's history line.
TEST_F(ErrorReportTest, AnUnreadableVolumeStopsTheCompilationWithItsCode) {
    runOk("Make/O/N=(4,3,2) vol = p + q + r");
    runOk("AppendToTrivex/D isoSurface=vol,name=iso");
    runOk("ModifyTrivex ModifyObject=iso, property={isoValue,2.5}");
    EXPECT_EQ(run("ModifyTrivex compile"), 0);
    runOk("Make/O/B/N=(6401,6400,1) vol");
    vorn::clearHistory();
    EXPECT_EQ(run("ModifyTrivex compile"), 10074);
    EXPECT_NE(vorn::history().find("Wave Too Large to Display in Trivex.\r"), std::string::npos)
        << vorn::history();
    runOk("Make/O/N=(4,3,2) vol = p + q + r");
    EXPECT_EQ(run("ModifyTrivex compile"), 0);
}

// Each row: the command and its result; /Z rows also the Trivex_Error
// that they leave.
TEST_F(ErrorReportTest, CodesReachTheCallerAsEachOperationRaisesThem) {
    runOk("AppendToTrivex sphere={1,8,8},name=ball");
    runOk("AppendToTrivex attribute=color={1,0,0,1},name=red");
    const struct {
        const char* command;
        int result;
        int stored;
    } cases[] = {
        // A rename names its object first.
        {"ModifyTrivex setObjectName={,other}", 10042, 0},
        {"ModifyTrivex setAttributeName={,other}", 10042, 0},
        {"ModifyTrivex setObjectName={nothing,other}", 10034, 0},
        // Raised while the items are carried out: /Z does not divert them.
        {"TrivexMenu/Z appendItem=x", 893, 0},
        {"GetTrivex/Z noSuchKeyword", 83, 0},
        {"GetTrivex/Z objectAttributeList=nothing", 10034, 0},
        {"RemoveFromTrivex/Z displayItemNumber=7", 10030, 0},
        {"RemoveFromTrivex/Z noSuchKeyword", 83, 0},
        // Returned by the operation: /Z stores them.
        {"GetTrivex/Z/N=NoSuchWindow objectNameList", 0, 10066},
        {"ModifyTrivex/Z setObjectName={nothing,other}", 0, 10034},
        {"AppendToTrivex/Z sphere={1,8,8},name=ball", 0, 10023},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.command), c.result) << c.command;
        EXPECT_EQ(numVar("Trivex_Error"), c.stored) << c.command;
    }
    EXPECT_EQ(objectNames(), "ball;");
    EXPECT_EQ(attributeNames(), "red;");
}

// A value that is missing or of the wrong kind is answered with what is
// wrong, never as a lack of memory: a text that is not there (or a word
// that is no string) where a text belongs, a colour wave's source that
// names no wave, a group macro without a current group scene. The refused
// items change nothing.
TEST_F(ErrorReportTest, MissingValuesSayWhatIsMissing) {
    runOk("AppendToTrivex axes=CustomAxis,name=ax");
    runOk("ModifyTrivex ModifyObject=ax,property={0,AXISLABEL,1}");
    runOk("ModifyTrivex ModifyObject=ax,property={0,axisLabelText,\"kept\"}");
    constexpr int kTextExpected = 10077;
    constexpr int kNoWave = 2;
    constexpr int kNoGroup = 10065;
    const struct {
        const char* command;
        int result;
    } cases[] = {
        {"ModifyTrivex userString={k1,}", kTextExpected},
        {"ModifyTrivex userString={k1}", kTextExpected},
        {"ModifyTrivex userString={k1,bare}", kTextExpected},
        {"ModifyTrivex namedHookStr={h1,}", kTextExpected},
        {"ModifyTrivex namedHookStr={hk0,bare}", kTextExpected},
        {"ModifyTrivex ModifyObject=ax,property={0,axisLabelText,}", kTextExpected},
        {"ModifyTrivex ModifyObject=ax,property={0,axisLabelText,nothing}", kTextExpected},
        {"TrivexMenu appendItem={m1,bare,\"Print 1\"}", kTextExpected},
        {"TrivexMenu appendItem={m1,\"Item\",}", kTextExpected},
        {"ModifyTrivex MAKECOLORWAVE={noWave,Rainbow,0}", kNoWave},
        {"ModifyTrivex MAKETRIPLETCOLORWAVE={noWave,Rainbow,0}", kNoWave},
        {"ModifyTrivex saveGroupMacro=gm1", kNoGroup},
    };
    const std::string macro = macroOf(windowNamed("Plot"));
    for (const auto& c : cases) {
        const int code = run(c.command);
        EXPECT_EQ(code, c.result) << c.command;
        EXPECT_NE(vorn::commandErrorText(code), "Out of memory.") << c.command;
    }
    EXPECT_EQ(vorn::commandErrorText(kTextExpected),
              "Expected a text in quotes (or a string expression).");
    EXPECT_EQ(macroOf(windowNamed("Plot")), macro);
    // The same items with their values are taken.
    runOk("ModifyTrivex userString={k1,\"abc\"}");
    runOk("ModifyTrivex namedHookStr={hk0,\"Print 1\"}");
    runOk("TrivexMenu appendItem={m1,\"Item\",\"Print 1\"}");
    runOk("Make/O/N=(4,4) src = p + q");
    runOk("ModifyTrivex MAKECOLORWAVE={src,Rainbow,0}");
    EXPECT_NE(macroOf(windowNamed("Plot")).find("userString={k1,\"abc\"}"), std::string::npos);
    // The user menu is the plug-in's, beyond this window: the item goes.
    runOk("TrivexMenu deleteItem=m1");
}

// Each error names what is wrong: a bitmap whose scene stops at a quadric
// attribute with no sphere, cylinder or disk after it says so (the picture's
// size is not at fault, and no line says it is), and an attribute the scene
// holds but the object's set does not is named as missing from that set.
TEST_F(ErrorReportTest, ErrorsNameWhatIsWrong) {
    constexpr int kNoQuadric = 10078;
    constexpr int kNotInSet = 10079;
    constexpr int kUnknownAttribute = 10035;
    runOk("AppendToTrivex/D sphere={0.5,12,8},name=ball");
    runOk("AppendToTrivex attribute=color={1,0,0,1},name=red");
    runOk("AppendToTrivex attribute=color={0,1,0,1},name=green");
    runOk("ModifyTrivex setObjectAttribute={ball,green}");
    const std::string bmp = vorn::executableFolder() + "trivex-no-quadric.bmp";
    DeleteFileA(bmp.c_str());
    EXPECT_EQ(run("ExportTrivex AS=" + quoted(bmp)), 0) << vorn::history();
    int w = 0, h = 0;
    const std::vector<unsigned char> written = bitmapFilePixels(bmp, w, h);
    ASSERT_GT(w, 0);
    // The attribute after the sphere: nothing it can apply to follows it.
    runOk("AppendToTrivex/D attribute quadricDrawStyle=100011, name=wire");
    runOk("AppendToTrivex/D box={0.2,0.2,0.2},name=cube");
    const struct {
        const char* command;
        int result;
        const char* text;
    } cases[] = {
        {"ExportTrivex AS=\"BMP\"", kNoQuadric,
         "A quadric attribute has no sphere, cylinder or disk after it to apply to."},
        {"ModifyTrivex removeObjectAttribute={ball,red}", kNotInSet,
         "The object's set of attributes does not hold an attribute by that name."},
        {"ModifyTrivex removeObjectAttribute={ball,nothing}", kUnknownAttribute,
         "I do not know an attribute by that name."},
        {"ModifyTrivex removeObjectAttribute={ball,green}", 0, nullptr},
        {"ModifyTrivex removeObjectAttribute={ball,green}", kNotInSet, nullptr},
    };
    for (const auto& c : cases) {
        std::string command = c.command;
        const size_t file = command.find("\"BMP\"");
        if (file != std::string::npos) command.replace(file, 5, quoted(bmp));
        vorn::clearHistory();
        EXPECT_EQ(run(command), c.result) << command << "\n" << vorn::history();
        if (c.text) EXPECT_EQ(vorn::commandErrorText(c.result), c.text) << command;
        EXPECT_EQ(vorn::history().find("cannot make a picture"), std::string::npos)
            << vorn::history();
    }
    // The refused bitmap left the file as it was; the picture's size stays
    // usable.
    EXPECT_EQ(bitmapFilePixels(bmp, w, h), written);
    // The page of that drawing is refused by the same rule, and not written.
    for (const char* format : {"EPS", "PDF"}) {
        const std::string page = vorn::executableFolder() + "trivex-no-quadric." + format;
        DeleteFileA(page.c_str());
        EXPECT_EQ(run("ExportTrivex AS=" + quoted(page) + ", " + format), kNoQuadric)
            << format << "\n"
            << vorn::history();
        EXPECT_EQ(GetFileAttributesA(page.c_str()), INVALID_FILE_ATTRIBUTES) << format;
    }
    runOk("RemoveFromTrivex displayItem=wire");
    EXPECT_EQ(run("ExportTrivex AS=" + quoted(bmp)), 0) << vorn::history();
    for (const char* format : {"EPS", "PDF"}) {
        const std::string page = vorn::executableFolder() + "trivex-no-quadric." + format;
        EXPECT_EQ(run("ExportTrivex AS=" + quoted(page) + ", " + format), 0) << format;
        EXPECT_NE(GetFileAttributesA(page.c_str()), INVALID_FILE_ATTRIBUTES) << format;
    }
}

}  // namespace
