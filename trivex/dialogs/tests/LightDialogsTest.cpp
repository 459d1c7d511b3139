// The light's two dialogs as a user meets them: ModifyTrivex edit={object,..}
// on a light, the direction dialog's fields and colour buttons, the switch
// between the two dialogs, and what the light holds afterwards (read from
// the window's recreation macro).
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <vorn/Host.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

class LightDialogsTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Plot");
        window = windowNamed("Plot");
        ASSERT_TRUE(window);
        runOk("AppendToTrivex/D light=Directional,name=L1");
        vorn::clearDialogScript();
    }

    // The numbers of the light's macro line of a keyword ("direction").
    std::vector<double> setting(const std::string& keyword, const std::string& light = "L1") {
        const std::string line = lineStarting(
            macroOf(window), "\tModifyTrivex light=" + light + " property={ " + keyword + ",");
        std::vector<double> out;
        if (line.empty()) return out;
        const char* p = line.c_str() + line.find(',') + 1;
        while (*p && *p != '}') {
            char* end;
            out.push_back(std::strtod(p, &end));
            p = *end == ',' ? end + 1 : end;
            if (end == p && *p != ',') break;
        }
        return out;
    }

    static std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const vorn::SeenDialog& d : vorn::seenDialogs()) out.push_back(d.title);
        return out;
    }

    HWND window = nullptr;
};

constexpr double kDegrees = 57.2958;
constexpr double kPi = 3.141592653589793;

// A new light points down: the dialog shows azimuth 181 and elevation 90,
// and OK with the angles as they are keeps the light's own direction
// (0,0,-1) and position (0,0,1,0) exactly: the whole degrees shown are no
// change.
TEST_F(LightDialogsTest, NewLightShowsItsAnglesAndOkKeepsItsDirection) {
    DialogSpy spy({18, 19, 24});
    vorn::scriptDialogAnswer(answer({}));
    EXPECT_EQ(run("ModifyTrivex edit={object,L1}"), 0);
    EXPECT_EQ(captions(), std::vector<std::string>{"Light Dialog"});
    EXPECT_EQ(spy.text("Light Dialog", 18), "181");
    EXPECT_EQ(spy.text("Light Dialog", 19), "90");
    EXPECT_EQ(spy.text("Light Dialog", 24), "L1");
    EXPECT_EQ(setting("direction"), (std::vector<double>{0, 0, -1}));
    EXPECT_EQ(setting("position"), (std::vector<double>{0, 0, 1, 0}));
}

// What the angle fields make of typed text: it stays as typed (a text on
// its way to another number is not rewritten), and the direction stored
// comes from the angles brought into range; the position, w = 0, points
// the other way, toward the side the light comes from.
TEST_F(LightDialogsTest, TypedAnglesAreBroughtIntoRange) {
    struct Case {
        std::string azimuth, elevation;   // typed
        std::string shownAz, shownEl;     // in the fields at OK
        double azimuthDeg, elevationDeg;  // the angles the direction comes from
    } cases[] = {
        // An empty field leaves the angle the new light had, exactly (the
        // field shows 181); a text that is no number is refused
        // (NumberFieldsTest).
        {"", "0", "", "0", kPi * kDegrees, 0}, {"-30", "0", "-30", "0", 330, 0},
        {"400", "0", "400", "0", 40, 0},       {"45", "120", "45", "120", 45, 90},
        {"45", "-120", "45", "-120", 45, -90}, {"90", "30", "90", "30", 90, 30},
    };
    for (const Case& c : cases) {
        DialogSpy spy({18, 19});
        vorn::scriptDialogAnswer(answer({{18, c.azimuth}, {19, c.elevation}}));
        EXPECT_EQ(run("ModifyTrivex edit={object,L1}"), 0) << c.azimuth;
        EXPECT_EQ(spy.text("Light Dialog", 18), c.shownAz) << c.azimuth;
        EXPECT_EQ(spy.text("Light Dialog", 19), c.shownEl) << c.elevation;
        const double a = c.azimuthDeg / kDegrees, e = c.elevationDeg / kDegrees;
        const std::vector<double> d = setting("direction");
        ASSERT_EQ(d.size(), 3u);
        EXPECT_NEAR(d[0], -std::cos(e) * std::cos(a), 1e-5) << c.azimuth << " " << c.elevation;
        EXPECT_NEAR(d[1], -std::cos(e) * std::sin(a), 1e-5) << c.azimuth << " " << c.elevation;
        EXPECT_NEAR(d[2], -std::sin(e), 1e-5) << c.azimuth << " " << c.elevation;
        const std::vector<double> p = setting("position");
        ASSERT_EQ(p.size(), 4u);
        EXPECT_EQ(p, (std::vector<double>{-d[0], -d[1], -d[2], 0}));
    }
}

// An angle the user turns changes the light; the angle left is the light's
// own, not its whole degrees: typing an azimuth keeps the light's height
// (z of the direction -0.8, an elevation of 53.13 degrees that the field
// shows as 54).
TEST_F(LightDialogsTest, TheAngleLeftKeepsItsExactValue) {
    runOk("ModifyTrivex light=L1 property={direction,0.6,0,-0.8}");
    DialogSpy spy({19});
    vorn::scriptDialogAnswer(answer({{18, "90"}}));
    EXPECT_EQ(run("ModifyTrivex edit={object,L1}"), 0);
    EXPECT_EQ(spy.text("Light Dialog", 19), "54");
    const std::vector<double> d = setting("direction");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_NEAR(d[2], -0.8, 1e-7);
    EXPECT_NEAR(d[0], -0.6 * std::cos(90 / kDegrees), 1e-7);
    EXPECT_NEAR(d[1], -0.6 * std::sin(90 / kDegrees), 1e-7);
    EXPECT_EQ(setting("position"), (std::vector<double>{-d[0], -d[1], -d[2], 0}));
}

// A colour chosen with live update goes into the light at once; Cancel
// puts back everything the light had, OK keeps it.
TEST_F(LightDialogsTest, LiveUpdateStoresAtOnceAndCancelRestores) {
    runOk("ModifyTrivex light=L1 property={liveUpdate,1}");
    runOk("ModifyTrivex light=L1 property={direction,0.6,0,-0.8}");
    const std::string before = macroOf(window);
    uint16_t red[3];
    ASSERT_TRUE(vorn::colorMenuItemColor(2, red));

    for (int last : {IDCANCEL, IDOK}) {
        vorn::clearDialogScript();
        vorn::scriptColorMenuChoice(2);
        // The ambient colour button, then the elevation field; the dialog
        // stays open for the closing button.
        vorn::scriptDialogAnswer(answer({{19, "10"}}, 3));
        vorn::DialogAnswer close = answer({}, last);
        vorn::scriptDialogAnswer(close);
        // Accepted or cancelled, the edit ends with 0; the macro tells the
        // two apart.
        EXPECT_EQ(run("ModifyTrivex edit={object,L1}"), 0);
        EXPECT_EQ(captions(), (std::vector<std::string>{"Light Dialog", "Light Dialog"}));
        if (last == IDCANCEL) {
            EXPECT_EQ(macroOf(window), before);
        } else {
            EXPECT_EQ(setting("ambient"), (std::vector<double>{1, 0, 0, 1}));
            EXPECT_NEAR(setting("direction")[2], -std::sin(10 / kDegrees), 1e-5);
        }
    }
}

// The "Light Type:" pop-ups switch between the two dialogs once per choice,
// whatever the light's own type; the type itself never changes.
TEST_F(LightDialogsTest, TypePopupsSwitchDialogs) {
    runOk("AppendToTrivex/D light=Positional,name=P1");
    vorn::DialogAnswer positional;
    positional.choices = {{100, 0}};
    vorn::DialogAnswer directional;
    directional.choices = {{100, 1}};
    struct Case {
        std::string light;
        std::vector<vorn::DialogAnswer> answers;
        std::vector<std::string> seen;
    } cases[] = {
        {"L1", {positional, answer({{70, "5"}})}, {"Light Dialog", "Light"}},
        // A positional light starts in the properties dialog, and choosing
        // "Directional" there reaches the direction dialog.
        {"P1", {directional, answer({})}, {"Light", "Light Dialog"}},
        {"L1",
         {positional, directional, positional, answer({{70, "5"}})},
         {"Light Dialog", "Light", "Light Dialog", "Light"}},
    };
    for (const Case& c : cases) {
        vorn::clearDialogScript();
        for (const vorn::DialogAnswer& a : c.answers) vorn::scriptDialogAnswer(a);
        EXPECT_EQ(run("ModifyTrivex edit={object," + c.light + "}"), 0) << c.light;
        EXPECT_EQ(captions(), c.seen) << c.light;
    }
    EXPECT_NE(lineStarting(macroOf(window), "\tAppendToTrivex light=Directional,name=L1"), "");
    EXPECT_NE(lineStarting(macroOf(window), "\tAppendToTrivex light=Positional,name=P1"), "");
    EXPECT_NE(lineStarting(macroOf(window), "\tModifyTrivex light=L1 property={ Exponent=5}"), "");

    // No direction dialog runs any more: a dial outside one paints and
    // takes clicks as a plain window.
    HWND dial = CreateWindowExA(0, "QV_Azimuth", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA("trivex.zul"), nullptr);
    ASSERT_TRUE(dial);
    SendMessageA(dial, WM_LBUTTONDOWN, 0, MAKELPARAM(50, 50));
    UpdateWindow(dial);
    DestroyWindow(dial);
}

// "Details..." opens the properties dialog on what the direction dialog
// shows; its OK ends both.
TEST_F(LightDialogsTest, DetailsOpensThePropertiesDialog) {
    DialogSpy spy({63, 64, 65, 10});
    vorn::scriptDialogAnswer(answer({{18, "0"}, {19, "0"}, {24, "Sun"}}, 15));
    vorn::scriptDialogAnswer(answer({{71, "45"}}));
    EXPECT_EQ(run("ModifyTrivex edit={object,L1}"), 0);
    // (The stand-in then offers the direction dialog, still open under the
    // properties dialog, its next answer: a third caption.)
    const std::vector<std::string> seen = captions();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 2),
              (std::vector<std::string>{"Light Dialog", "Light"}));
    EXPECT_EQ(spy.text("Light", 63), "-1");
    EXPECT_EQ(spy.text("Light", 65), "-0");
    EXPECT_EQ(spy.text("Light", 10), "Sun");
    EXPECT_NE(lineStarting(macroOf(window), "\tModifyTrivex light=Sun property={ CutOff=45}"), "");
}

// Names: the direction dialog refuses another object's name, the
// properties dialog also an illegal one; the dialog stays open and Cancel
// then changes nothing.
TEST_F(LightDialogsTest, TakenOrIllegalNamesKeepTheDialogOpen) {
    runOk("AppendToTrivex/D light=Positional,name=P1");
    const std::string before = macroOf(window);
    struct Case {
        std::string light;
        int field;
        std::string name;
    } cases[] = {{"L1", 24, "p1"}, {"P1", 10, "l1"}, {"P1", 10, "1st"}};
    for (const Case& c : cases) {
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(answer({{c.field, c.name}, {70, "9"}}));
        vorn::scriptDialogAnswer(answer({}, IDCANCEL));
        EXPECT_EQ(run("ModifyTrivex edit={object," + c.light + "}"), kEditCancelled) << c.name;
        EXPECT_EQ(vorn::seenDialogs().size(), 2u) << c.name;
        EXPECT_EQ(macroOf(window), before) << c.name;
    }
}

// A spot exponent, cut-off or attenuation that GL does not take keeps the
// properties dialog open, and Cancel then changes nothing; the ends of
// their ranges are taken.
TEST_F(LightDialogsTest, SpotAndAttenuationsGLDoesNotTakeKeepTheDialogOpen) {
    runOk("AppendToTrivex/D light=Positional,name=P1");
    const struct {
        int field;
        const char* typed;
        bool refused;
        const char* line;  // a text of the light's line afterwards, or null
    } cases[] = {
        {70, "-1", true, nullptr},
        {70, "129", true, nullptr},
        {71, "100", true, nullptr},
        {71, "-5", true, nullptr},
        {80, "-1", true, nullptr},
        {81, "-0.5", true, nullptr},
        {82, "-2", true, nullptr},
        {70, "128", false, "property={ Exponent=128}"},
        {71, "90", false, "property={ CutOff=90}"},
        {71, "0", false, "property={ CutOff=0}"},
        {82, "0", false, nullptr},
    };
    for (const auto& c : cases) {
        const std::string before = macroOf(window);
        vorn::clearDialogScript();
        vorn::scriptDialogAnswer(answer({{c.field, c.typed}}));
        if (c.refused) vorn::scriptDialogAnswer(answer({}, IDCANCEL));
        EXPECT_EQ(run("ModifyTrivex edit={object,P1}"), c.refused ? kEditCancelled : 0)
            << c.field << " " << c.typed;
        EXPECT_EQ(vorn::seenDialogs().size(), c.refused ? 2u : 1u) << c.field << " " << c.typed;
        const std::string after = macroOf(window);
        if (c.refused) {
            EXPECT_EQ(after, before) << c.field << " " << c.typed;
        }
        if (c.line) {
            EXPECT_NE(after.find(c.line), std::string::npos) << c.line << "\n" << after;
        }
    }
}

}  // namespace
