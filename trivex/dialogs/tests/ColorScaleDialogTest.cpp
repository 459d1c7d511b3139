// The colour-scale dialog as a user meets it: ModifyTrivex edit={object,..}
// on a colour scale, its fields and source radios, and the colour scale's
// recreation lines afterwards.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trivextest;

class ColorScaleDialogTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
        window = windowNamed("Plot");
        ASSERT_TRUE(window);
        runOk("AppendToTrivex/D colorScale=cs");
        vorn::clearDialogScript();
    }

    // The macro's lines of the colour scale, one per line.
    std::string linesOf(const std::string& object = "cs") {
        std::string out;
        for (const std::string& line : lines(macroOf(window)))
            if (line.find("colorScale=" + object) != std::string::npos ||
                line.find("odifyObject=" + object + " ") != std::string::npos)
                out += line + "\n";
        return out;
    }

    bool hasSetting(const std::string& setting, const std::string& object = "cs") {
        return linesOf(object).find("property={ " + setting + "}") != std::string::npos;
    }

    // A wave of rows of red, green and blue (32-bit floats).
    static void makeColorWave(const std::string& name) {
        constexpr int32_t kFloat32 = 2;
        vorn::data::Wave* wave = nullptr;
        ASSERT_EQ(vorn::data::createWave(vorn::data::current(), name, kFloat32, {8, 3, 0, 0}, true,
                                         &wave),
                  0);
    }

    HWND window = nullptr;
};

TEST_F(ColorScaleDialogTest, OkWithoutChangesKeepsEverything) {
    runOk("ModifyTrivex ModifyObject=cs property={alpha,0.25}");
    runOk("ModifyTrivex ModifyObject=cs property={offset,1,2,3}");
    runOk("ModifyTrivex ModifyObject=cs property={axisRGB,0.5,0.25,1}");
    runOk("ModifyTrivex ModifyObject=cs property={colorTable,Grays}");
    const std::string before = linesOf();
    DialogSpy spy({22, 26});
    vorn::scriptDialogAnswer(answer({}));
    EXPECT_EQ(run("ModifyTrivex edit={object,cs}"), 0);
    EXPECT_EQ(spy.text("ColorScale", 22), "0.25");
    EXPECT_EQ(spy.text("ColorScale", 26), "Grays");
    ASSERT_EQ(vorn::seenDialogs().size(), 1u);
    EXPECT_EQ(vorn::seenDialogs()[0].title, "ColorScale");
    EXPECT_EQ(linesOf(), before);
}

// A value out of its range flags its field and keeps the dialog open, and
// Cancel then stores nothing; the others are stored. Any tick count that
// a 32-bit count holds is taken: it sets the bar's range, and the axis
// draws no more ticks than it can.
TEST_F(ColorScaleDialogTest, OutOfRangeValuesKeepTheDialogOpen) {
    struct Case {
        int field;
        std::string text;
        bool refused;
        std::string setting;  // the line afterwards
    } cases[] = {
        {22, "1.5", true, "alpha,0.5"},  // stays 0.5 from the first answer
        {22, "0.5", false, "alpha,0.5"},
        {22, "-0.1", true, "alpha,0.5"},
        {21, "-1", true, "width,0.1"},
        {21, "0.3", false, "width,0.3"},
        {29, "-3", true, "tickMarks,0,1,5"},
        {29, "7", false, "tickMarks,0,1,7"},
        {29, "255", false, "tickMarks,0,1,255"},
        {29, "2147483648", true, "tickMarks,0,1,255"},
        {27, "-2", false, "tickMarks,-2,1,255"},
        {21, "", false, "width,0.3"},
        {46, "2", false, "frameLineWidth,2"},
        {46, "-1", true, "frameLineWidth,2"},
        {46, "1e-300", true, "frameLineWidth,2"},
        {46, "1e39", true, "frameLineWidth,2"},
        {46, "0", false, "frameLineWidth,0"},
        // Held in single precision, kept by the float rule as its line
        // keeps it: the largest float's own text too.
        {46, "3.40282347e+38", false, "frameLineWidth,3.40282347e+38"},
        {46, "3.4028236e+38", true, "frameLineWidth,3.40282347e+38"},
        // No number, or none GL draws: refused; an empty field keeps the
        // width.
        {46, "nan", true, "frameLineWidth,3.40282347e+38"},
        {46, "inf", true, "frameLineWidth,3.40282347e+38"},
        {46, "1e999", true, "frameLineWidth,3.40282347e+38"},
        {46, "3-3", true, "frameLineWidth,3.40282347e+38"},
        {46, "", false, "frameLineWidth,3.40282347e+38"},
    };
    vorn::scriptDialogAnswer(answer({{22, "0.5"}}));
    runOk("ModifyTrivex edit={object,cs}");
    for (const Case& c : cases) {
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(answer({{c.field, c.text}}));
        if (c.refused) vorn::scriptDialogAnswer(answer({}, IDCANCEL));
        EXPECT_EQ(run("ModifyTrivex edit={object,cs}"), c.refused ? kEditCancelled : 0)
            << c.field << " " << c.text;
        EXPECT_EQ(vorn::seenDialogs().size(), c.refused ? 2u : 1u) << c.field << " " << c.text;
        EXPECT_TRUE(hasSetting(c.setting)) << c.field << " " << c.text << "\n" << linesOf();
    }
}

// The source radios choose what the colour scale takes at OK; Cancel
// leaves its source as it was.
TEST_F(ColorScaleDialogTest, SourceChangesOnlyAtOk) {
    runOk("AppendToTrivex/D sphere={0.5,16,16},name=ball");
    makeColorWave("cw");
    vorn::DialogAnswer waveRadio = answer({}, 125);
    vorn::DialogAnswer objectRadio = answer({}, 123);
    vorn::DialogAnswer chooseFirst = answer({});
    chooseFirst.choices = {{24, 0}, {30, 0}};
    struct Case {
        std::vector<vorn::DialogAnswer> answers;
        int result;
        std::vector<std::string> settings;
    } cases[] = {
        {{waveRadio, answer({}, IDCANCEL)}, kEditCancelled, {"Mode,1", "colorTable,Rainbow"}},
        {{objectRadio, answer({}, IDCANCEL)}, kEditCancelled, {"Mode,1", "colorTable,Rainbow"}},
        {{objectRadio, chooseFirst}, 0, {"Mode,2", "dependsOn,ball"}},
        {{waveRadio, chooseFirst}, 0, {"Mode,4", "colorWave,root:cw"}},
    };
    for (const Case& c : cases) {
        vorn::clearDialogScript();
        for (const vorn::DialogAnswer& a : c.answers) vorn::scriptDialogAnswer(a);
        EXPECT_EQ(run("ModifyTrivex edit={object,cs}"), c.result);
        for (const std::string& s : c.settings)
            EXPECT_TRUE(hasSetting(s)) << s << "\n" << linesOf();
    }
}

// A colour wave that cannot colour the scale (here a 1D wave) ends the
// dialog with 1 and leaves the colour scale as it was.
TEST_F(ColorScaleDialogTest, UnusableColourWaveStoresNothing) {
    makeWave("flat", {1, 2, 3});
    const std::string before = linesOf();
    vorn::scriptDialogAnswer(answer({}, 125));
    vorn::DialogAnswer choose = answer({{22, "0.5"}});
    choose.choices = {{30, 0}};
    vorn::scriptDialogAnswer(choose);
    EXPECT_EQ(run("ModifyTrivex edit={object,cs}"), 1);
    EXPECT_EQ(linesOf(), before);
}

// Another object's name, in any case, is refused: the name field is
// flagged, the dialog stays open and Cancel stores nothing.
TEST_F(ColorScaleDialogTest, TakenNameKeepsTheDialogOpen) {
    runOk("AppendToTrivex/D sphere={0.5,16,16},name=ball");
    const std::string before = linesOf();
    vorn::scriptDialogAnswer(answer({{3, "BALL"}, {22, "0.5"}}));
    vorn::scriptDialogAnswer(answer({}, IDCANCEL));
    EXPECT_EQ(run("ModifyTrivex edit={object,cs}"), kEditCancelled);
    EXPECT_EQ(vorn::seenDialogs().size(), 2u);
    EXPECT_EQ(linesOf(), before);
    vorn::clearDialogScript();
    vorn::scriptDialogAnswer(answer({{3, "bar"}}));
    EXPECT_EQ(run("ModifyTrivex edit={object,cs}"), 0);
    EXPECT_NE(linesOf("bar").find("AppendToTrivex colorScale=bar"), std::string::npos);
}

}  // namespace
