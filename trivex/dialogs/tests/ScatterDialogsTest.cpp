// The scatter dialog, its drop-lines dialog and the colour-table scaling
// dialog behind its "Details" button, as a user meets them: ModifyTrivex
// edit={object,sc} on a scatter, and the scatter's recreation lines
// afterwards.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

constexpr char kScatter[] = "Scatter";
// The caption of the scaling and drop-lines dialogs.
constexpr char kDetails[] = "Dialog";

enum : int {
    NAME = 10,
    SCATTER_WAVE = 11,
    SHAPE_POPUP = 13,
    SIZE = 17,
    COLOR_WAVE_RADIO = 22,
    COLOR_WAVE = 23,
    COLOR_TABLE_RADIO = 25,
    MARKER_OBJECT = 27,
    COLOR_TABLE = 31,
    DETAILS = 32,
    DROP_LINES = 50,
};

class ScatterDialogsTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=P");
        window = windowNamed("P");
        ASSERT_TRUE(window);
        makeMatrix("xyz", 3, 3);
        runOk("AppendToTrivex/D scatter=xyz,name=sc");
        runOk("AppendToTrivex/D sphere={0.5,16,16},name=ball");
        vorn::clearDialogScript();
    }

    static void makeMatrix(const std::string& name, int32_t rows, int32_t columns) {
        constexpr int32_t kFloat32 = 2;
        vorn::data::Wave* wave = nullptr;
        ASSERT_EQ(vorn::data::createWave(vorn::data::current(), name, kFloat32,
                                         {rows, columns, 0, 0}, true, &wave),
                  0);
    }

    // The scatter's property lines of the macro, each from "property={".
    std::string linesOf(const std::string& object = "sc") {
        const std::string prefix = "\tModifyTrivex ModifyObject=" + object + " property={";
        std::string out;
        for (const std::string& line : lines(macroOf(window)))
            if (line.rfind(prefix, 0) == 0) out += line.substr(prefix.size() - 1) + "\n";
        return out;
    }

    bool has(const std::string& setting, const std::string& object = "sc") {
        return linesOf(object).find("{ " + setting + "}") != std::string::npos;
    }

    // Runs the scatter's dialog on the answers; its result.
    int edit(const std::vector<vorn::DialogAnswer>& answers, const std::string& object = "sc") {
        vorn::clearDialogScript();
        for (const vorn::DialogAnswer& a : answers) vorn::scriptDialogAnswer(a);
        return run("ModifyTrivex edit={object," + object + "}");
    }

    static vorn::DialogAnswer press(int button) {
        vorn::DialogAnswer a;
        a.button = button;
        return a;
    }
    static vorn::DialogAnswer ok(std::vector<std::pair<int, std::string>> texts = {}) {
        vorn::DialogAnswer a;
        a.texts = std::move(texts);
        return a;
    }

    HWND window = nullptr;
};

// The scaling dialog writes the span entry's flag, the limit flags with
// their values and colours' alphas, the reversal and the table alpha; the
// scatter takes the record at its own OK.
TEST_F(ScatterDialogsTest, ScalingDialogSetsTheRecord) {
    struct Case {
        int span;
        bool first, last, reverse;
        std::string alpha;
        unsigned flags;
    } cases[] = {
        {3, true, false, false, "1", 0x24},   // "Object Z Range", "First Color at:"
        {0, false, false, false, "1", 0},     // "Global Z range"
        {6, false, true, false, "1", 0xC0},   // "Volumne Data", "Last Color at:"
        {1, true, true, true, "0.25", 0x61},  // "X Range", both limits
        {5, false, false, true, "2", 0x10},   // an alpha above 1 is held at 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        vorn::DialogAnswer scaling =
            ok({{11, "0.5"}, {3, "0.75"}, {15, "2"}, {21, "-1"}, {9, c.alpha}});
        scaling.choices = {{12, c.span}};
        scaling.checks = {{10, c.first}, {16, c.last}, {7, c.reverse}};
        EXPECT_EQ(edit({press(DETAILS), scaling, ok()}), 0);
        if (c.flags)
            EXPECT_TRUE(has("CTABScaling," + std::to_string(c.flags))) << linesOf();
        else
            EXPECT_EQ(linesOf().find("CTABScaling"), std::string::npos) << linesOf();
        EXPECT_EQ(linesOf().find("MinRGBA,0.5,0,0,0,0.75}") != std::string::npos, c.first)
            << linesOf();
        // An alpha below 0 is held at 0.
        EXPECT_EQ(linesOf().find("MaxRGBA,2,0,0,0,0}") != std::string::npos, c.last) << linesOf();
        EXPECT_EQ(has("inverseCTAB,1"), c.reverse) << linesOf();
        const std::string alpha = c.alpha == "2" ? "1" : c.alpha;
        EXPECT_EQ(linesOf().find("CTABALPHA") == std::string::npos, alpha == "1") << linesOf();
        if (alpha != "1") {
            EXPECT_TRUE(has("CTABALPHA," + alpha)) << linesOf();
        }
    }
}

// The scaling dialog opens on the scatter's record.
TEST_F(ScatterDialogsTest, ScalingDialogShowsTheRecord) {
    runOk("ModifyTrivex ModifyObject=sc property={CTABScaling,4}");
    runOk("ModifyTrivex ModifyObject=sc property={MinRGBA,-0.5,1,0,0,0.5}");
    runOk("ModifyTrivex ModifyObject=sc property={CTABALPHA,0.25}");
    DialogSpy spy({3, 9, 11, 12});
    EXPECT_EQ(edit({press(DETAILS), press(IDCANCEL), press(IDCANCEL)}), kEditCancelled);
    EXPECT_EQ(spy.text(kDetails, 12), "Object Z Range");
    EXPECT_EQ(spy.entries(kDetails, 12).size(), 7u);
    EXPECT_EQ(spy.text(kDetails, 11), "-0.5");
    EXPECT_EQ(spy.text(kDetails, 3), "0.5");
    EXPECT_EQ(spy.text(kDetails, 9), "0.25");
}

// Cancel in either dialog leaves the scatter as it was: the scaling and
// the drop lines reach it only at the scatter dialog's OK.
TEST_F(ScatterDialogsTest, CancelAnywhereStoresNothing) {
    vorn::DialogAnswer scaling = ok({{11, "0.5"}});
    scaling.choices = {{12, 3}};
    scaling.checks = {{10, true}};
    vorn::DialogAnswer drops = ok({{16, "3"}});
    drops.checks = {{4, true}};
    vorn::DialogAnswer cancelledScaling = scaling;
    cancelledScaling.button = IDCANCEL;
    vorn::DialogAnswer cancelledDrops = drops;
    cancelledDrops.button = IDCANCEL;
    const std::string before = linesOf();
    const std::vector<std::vector<vorn::DialogAnswer>> cases = {
        {press(DETAILS), scaling, press(IDCANCEL)},
        {press(DETAILS), cancelledScaling, ok()},
        {press(DROP_LINES), press(3), drops, press(IDCANCEL)},
        {press(DROP_LINES), press(3), cancelledDrops, ok()},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const int result = edit(cases[i]);
        EXPECT_EQ(result, 0) << i;
        EXPECT_EQ(linesOf(), before) << i;
    }
}

// A refused value keeps the dialog open with its control flagged; the
// values read before it were not stored (size 4 below), and Cancel then
// leaves the scatter exactly as it was.
TEST_F(ScatterDialogsTest, RefusedValueKeepsTheDialogOpenAndStoresNothing) {
    const std::string before = linesOf();
    struct Case {
        std::vector<vorn::DialogAnswer> before;  // presses ahead of the OK
        std::pair<int, std::string> text;
        int flagged;
    } cases[] = {
        {{}, {NAME, "BALL"}, NAME},                             // another object's name
        {{}, {NAME, "1st"}, NAME},                              // not a legal name
        {{}, {SIZE, "-1"}, SIZE},                               // the size keyword refuses it too
        {{press(COLOR_WAVE_RADIO)}, {NAME, "sc"}, COLOR_WAVE},  // no 4-column wave exists
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flagged);
        DialogSpy spy;
        std::vector<vorn::DialogAnswer> answers = c.before;
        answers.push_back(ok({{SIZE, "4"}, c.text}));
        answers.push_back(press(IDCANCEL));
        // Still open after the OK: the Cancel that follows ends it.
        EXPECT_EQ(edit(answers), kEditCancelled);
        EXPECT_EQ(vorn::seenDialogs().size(), answers.size());
        EXPECT_EQ(spy.focus(kScatter), c.flagged);
        EXPECT_EQ(linesOf(), before);
    }
    // A free name is taken.
    EXPECT_EQ(edit({ok({{NAME, "cloud"}, {SIZE, "4"}})}), 0);
    EXPECT_TRUE(has("size,4", "cloud")) << linesOf("cloud");
}

// What the scatter dialog stores at OK: shape, size, colour table and
// name together.
TEST_F(ScatterDialogsTest, OkStoresTheDialogsSettings) {
    DialogSpy spy({COLOR_TABLE, SHAPE_POPUP});
    vorn::DialogAnswer settings = ok({{SIZE, "2.5"}});
    settings.choices = {{SHAPE_POPUP, 4}, {COLOR_TABLE, 1}};
    EXPECT_EQ(edit({press(COLOR_TABLE_RADIO), settings}), 0);
    const std::string table = spy.text(kScatter, COLOR_TABLE);
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(spy.text(kScatter, SHAPE_POPUP), "Box");
    for (const std::string& s : {std::string("Shape,5"), std::string("size,2.5"),
                                 std::string("scatterColorType,3"), "markerCTab," + table})
        EXPECT_TRUE(has(s)) << s << "\n" << linesOf();
    // A colour wave of four columns, chosen from the pop-up.
    makeMatrix("rgba", 3, 4);
    vorn::DialogAnswer wave = ok();
    wave.choices = {{COLOR_WAVE, 0}};
    EXPECT_EQ(edit({press(COLOR_WAVE_RADIO), wave}), 0);
    EXPECT_TRUE(has("scatterColorType,1")) << linesOf();
    EXPECT_TRUE(has("colorWave,root:rgba")) << linesOf();
}

// The marker-object pop-up offers every other object, never the scatter
// itself nor a scatter whose marker is this one; the chosen one becomes
// the marker.
TEST_F(ScatterDialogsTest, MarkerObjectsOffered) {
    runOk("AppendToTrivex/D scatter=xyz,name=loop");
    runOk("ModifyTrivex ModifyObject=loop property={objectName,sc}");
    DialogSpy spy({MARKER_OBJECT});
    vorn::DialogAnswer marker = ok();
    marker.choices = {{SHAPE_POPUP, 6}, {MARKER_OBJECT, 0}};
    EXPECT_EQ(edit({marker}), 0);
    const std::vector<std::string> offered = spy.entries(kScatter, MARKER_OBJECT);
    EXPECT_EQ(offered, std::vector<std::string>{"ball"});
    EXPECT_TRUE(has("Shape,7")) << linesOf();
    EXPECT_TRUE(has("objectName,ball")) << linesOf();
}

// The drop-lines dialog: the checked lines, width and colour reach the
// scatter at its OK; hiding the lines clears them and keeps the rest.
TEST_F(ScatterDialogsTest, DropLinesReachTheScatterAtOk) {
    vorn::DialogAnswer lines = ok({{16, "2"}, {20, "0.5"}});
    lines.checks = {{4, true}, {13, true}, {21, true}};
    EXPECT_EQ(edit({press(DROP_LINES), press(3), lines, ok()}), 0);
    const int flags = 0x1 | 0x200;  // to min X, to the plot centre
    EXPECT_TRUE(has("DropLines," + std::to_string(flags))) << linesOf();
    EXPECT_TRUE(has("DropLineColorType,1")) << linesOf();
    EXPECT_TRUE(has("dropLineRGBA,0,0,0,0.5")) << linesOf();
    EXPECT_TRUE(has("DropLineWidth,2")) << linesOf();

    DialogSpy spy({16});
    EXPECT_EQ(edit({press(DROP_LINES), press(3), ok(), ok()}), 0);
    EXPECT_EQ(spy.text(kDetails, 16), "2");
    EXPECT_EQ(linesOf().find("DropLines,"), std::string::npos) << linesOf();
    EXPECT_TRUE(has("DropLineWidth,2")) << linesOf();

    // A width GL refuses keeps the lines' dialog open for another.
    EXPECT_EQ(edit({press(DROP_LINES), press(3), ok({{16, "1e-300"}}), ok({{16, "3"}}), ok()}), 0);
    EXPECT_EQ(vorn::seenDialogs().size(), 5u);
    EXPECT_TRUE(has("DropLineWidth,3")) << linesOf();
    // A width of 0 is kept: no lines are drawn.
    EXPECT_EQ(edit({press(DROP_LINES), press(3), ok({{16, "0"}}), ok()}), 0);
    EXPECT_TRUE(has("DropLineWidth,0")) << linesOf();
}

}  // namespace
