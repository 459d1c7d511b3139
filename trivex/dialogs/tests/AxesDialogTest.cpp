// The tabbed axes dialog as a user meets it: ModifyTrivex edit={object,NAME}
// on an axes object opens it, the stand-in answers it from a script (one
// answer per step: fields of the pane shown, a tab, a button), and the axes
// are read back from the window's recreation macro.
#include "DialogSpy.h"
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

constexpr int kTabs = 5;
constexpr int kTabControl = 1000;
constexpr int kNoButton = 0;

// What the axes dialog showed when its OK or Cancel arrived.
struct ShownState {
    int tab = -1;
    bool enabled[kTabs] = {};
    std::vector<std::string> labelAxes;  // entries of the label pane's Axis pop-up
};

struct FindControl {
    int id;
    HWND found;
};

BOOL CALLBACK findControl(HWND child, LPARAM out) {
    auto* f = reinterpret_cast<FindControl*>(out);
    if (GetDlgCtrlID(child) != f->id) return TRUE;
    f->found = child;
    return FALSE;
}

// Records the tab control's state and the label pane's axis list at the
// end of each axes dialog.
class AxesSpy {
public:
    AxesSpy() {
        active_ = this;
        hook_ = SetWindowsHookExA(WH_GETMESSAGE, onMessage, nullptr, GetCurrentThreadId());
    }
    ~AxesSpy() {
        UnhookWindowsHookEx(hook_);
        active_ = nullptr;
    }
    AxesSpy(const AxesSpy&) = delete;
    AxesSpy& operator=(const AxesSpy&) = delete;

    std::vector<ShownState> states;

private:
    static LRESULT CALLBACK onMessage(int code, WPARAM wParam, LPARAM lParam) {
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && m->message == WM_COMMAND &&
            (LOWORD(m->wParam) == IDOK || LOWORD(m->wParam) == IDCANCEL) && active_)
            if (HWND tabs = GetDlgItem(m->hwnd, kTabControl)) active_->record(m->hwnd, tabs);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    void record(HWND dialog, HWND tabs) {
        ShownState s;
        s.tab = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
        for (int t = 0; t < kTabs; ++t) s.enabled[t] = vorn::tabEnabled(tabs, t);
        FindControl f{401, nullptr};
        EnumChildWindows(dialog, findControl, reinterpret_cast<LPARAM>(&f));
        if (f.found) {
            const auto n = SendMessageA(f.found, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                char text[256] = "";
                SendMessageA(f.found, CB_GETLBTEXT, static_cast<WPARAM>(i),
                             reinterpret_cast<LPARAM>(text));
                s.labelAxes.push_back(text);
            }
        }
        states.push_back(s);
    }

    static inline AxesSpy* active_ = nullptr;
    HHOOK hook_ = nullptr;
};

// One step of a user's work in the dialog.
struct Step {
    std::vector<std::pair<int, std::string>> texts;
    std::vector<std::pair<int, int>> choices;
    std::vector<std::pair<int, bool>> checks;
    int tab = -1;  // switched to after the fields
    int button = kNoButton;
};

vorn::DialogAnswer answerOf(const Step& s) {
    vorn::DialogAnswer a;
    a.texts = s.texts;
    a.choices = s.choices;
    a.checks = s.checks;
    if (s.tab >= 0) a.tabs = {{kTabControl, s.tab}};
    a.button = s.button;
    return a;
}

class AxesDialogTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        runOk("NewTrivex/N=Scene");
    }

    // Makes axes of a type ("boxAxes", "tripletAxes", "CustomAxis").
    void makeAxes(const std::string& type, const std::string& name) {
        runOk("AppendToTrivex Axes=" + type + ",name=" + name);
    }

    // Opens the axes' dialog and works through the steps; the command's
    // result.
    int edit(const std::string& name, const std::vector<Step>& steps) {
        for (const Step& s : steps) vorn::scriptDialogAnswer(answerOf(s));
        return run("ModifyTrivex edit={object," + name + "}");
    }

    // The macro's lines of the axes' settings.
    std::string axesLines(const std::string& name) {
        std::string out;
        for (const std::string& line : lines(macroOf(windowNamed("Scene"))))
            if (line.find("ModifyObject=" + name + ",") != std::string::npos ||
                line.find("name=" + name) != std::string::npos)
                out += line + "\n";
        return out;
    }

    // The lines that set one property of the axes.
    std::vector<std::string> propertyLines(const std::string& name, const std::string& keyword) {
        std::vector<std::string> out;
        for (const std::string& line : lines(axesLines(name)))
            if (line.find("ModifyObject=" + name + ",") != std::string::npos &&
                line.find("," + keyword + ",") != std::string::npos)
                out.push_back(line);
        return out;
    }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t end; (end = text.find_first_of("\r\n", start)) != std::string::npos;
             start = end + 1)
            if (end > start) out.push_back(text.substr(start, end - start));
        if (start < text.size()) out.push_back(text.substr(start));
        return out;
    }

    std::string lastDialog() {
        const auto seen = vorn::seenDialogs();
        if (seen.empty()) return "(none)";
        return seen.back().scripted ? seen.back().title : "(unscripted) " + seen.back().title;
    }
};

// The Axis pop-up picks the record that the pane edits: box axes list
// their axes as X0..X3, Y0..Y3, Z0..Z3; "All" edits every record.
TEST_F(AxesDialogTest, ChosenAxisEditsItsRecord) {
    struct Case {
        const char* type;
        int entry;            // of the Axis pop-up; -1: leave the start choice
        const char* written;  // the record's line; "-1" when every record agrees
    } cases[] = {
        {"boxAxes", 2, "{9,lineWidth,4}"},       // X1-Axis
        {"boxAxes", 5, "{1,lineWidth,4}"},       // Y0-Axis
        {"boxAxes", 12, "{5,lineWidth,4}"},      // Z3-Axis
        {"boxAxes", -1, "{-1,lineWidth,4}"},     // starts on "All"
        {"tripletAxes", 0, "{-1,lineWidth,4}"},  // All
        {"tripletAxes", 2, "{1,lineWidth,4}"},   // Y0-Axis
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "ax" + std::to_string(n++);
        makeAxes(c.type, name);
        std::vector<Step> steps;
        if (c.entry >= 0) steps.push_back({{}, {{5, c.entry}}, {}, -1, kNoButton});
        steps.push_back({{{11, "4"}}, {}, {}, -1, IDOK});
        EXPECT_EQ(edit(name, steps), 0) << name;
        EXPECT_EQ(lastDialog(), "Axis Stuff");
        const auto written = propertyLines(name, "lineWidth");
        ASSERT_EQ(written.size(), 1u) << name << "\n" << axesLines(name);
        EXPECT_NE(written[0].find(c.written), std::string::npos) << written[0];
    }
}

// The dialog starts on "All" when the axes agree on every setting whose
// line may stand for all of them; otherwise on the first axis. Settings
// that each axis writes for itself (its range, whether it shows) and the
// role bits are not compared.
TEST_F(AxesDialogTest, TheStartingAxisFollowsWhatTheAxesAgreeOn) {
    const struct {
        const char* property;
        const char* written;
    } cases[] = {
        {"{3,TICKS,1}", "{0,lineWidth,4}"},
        {"{3,labelColor,0,0,1,1}", "{0,lineWidth,4}"},
        {"{5,VISIBLE,0}", "{-1,lineWidth,4}"},
        {"{2,axisRange,0,0,0,1,1,1}", "{-1,lineWidth,4}"},
        {"{6,AXISTYPE,4194305}", "{-1,lineWidth,4}"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "s" + std::to_string(n++);
        makeAxes("boxAxes", name);
        runOk("ModifyTrivex ModifyObject=" + name + ",property=" + c.property);
        EXPECT_EQ(edit(name, {{{{11, "4"}}, {}, {}, -1, IDOK}}), 0) << c.property;
        const auto written = propertyLines(name, "lineWidth");
        ASSERT_EQ(written.size(), 1u) << c.property << "\n" << axesLines(name);
        EXPECT_NE(written[0].find(c.written), std::string::npos)
            << c.property << ": " << written[0];
    }
}

// Edits on every pane reach the axes at OK; after Cancel the axes are as
// they were, to the last digit.
TEST_F(AxesDialogTest, OkStoresEveryPaneAndCancelNothing) {
    const std::vector<Step> steps = {
        {{{11, "5"}, {14, "0.5"}, {250, "2"}}, {}, {{140, true}}, -1, 13},  // colour button
        {{}, {}, {}, 1, kNoButton},
        {{{22, "9"}, {130, "2"}}, {}, {{20, true}}, 2, kNoButton},
        {{{40, "3"}}, {}, {}, 3, kNoButton},
        {{{203, "0.25"}}, {}, {{200, true}}, 4, kNoButton},
        {{{408, "Height"}}, {}, {{402, true}}, -1, kNoButton},
    };
    struct Case {
        int button;
        bool changes;
    } cases[] = {{IDCANCEL, false}, {IDOK, true}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "box" + std::to_string(n++);
        makeAxes("boxAxes", name);
        const std::string before = macroOf(windowNamed("Scene"));
        const std::string axisColorBefore = propertyLines(name, "axisColor").at(0);
        std::vector<Step> script = steps;
        script.back().button = c.button;
        vorn::scriptColorMenuChoice(5);
        // Accepted or cancelled, the edit ends with 0; what the axes hold
        // tells the two apart.
        EXPECT_EQ(edit(name, script), 0);
        EXPECT_EQ(lastDialog(), "Axis Stuff");
        if (!c.changes) {
            EXPECT_EQ(macroOf(windowNamed("Scene")), before);
            continue;
        }
        const std::string after = axesLines(name);
        for (const char* expected :
             {"{-1,lineWidth,5}", "{-1,axisMode,1}", "{-1,extrude,2}", "{-1,numTicks,9}",
              "{-1,ticks,1}", "{-1,fontScaleFactor,2}", "{0,gridType,1}",
              "{0,gridPlaneColor,0.72,0.72,0.72,0.25}", "{0,axisLabelText,\"Height\"}",
              "{11,axisLabelText,\"Height\"}"})
            EXPECT_NE(after.find(expected), std::string::npos) << expected << "\n" << after;
        const auto axisColor = propertyLines(name, "axisColor");
        ASSERT_EQ(axisColor.size(), 1u) << after;
        EXPECT_NE(axisColor[0], axisColorBefore);
        EXPECT_NE(axisColor[0].find(",0.5}"), std::string::npos) << axisColor[0];
    }
}

// A requested tick count below 1, or a text that is no number, flags its
// field at OK and keeps the dialog open, and Cancel then leaves the axes as they
// were; a count above what the drawing aims at is taken.
TEST_F(AxesDialogTest, TickCountBelowOneKeepsTheDialogOpen) {
    const struct {
        const char* text;
        bool refused;
        const char* written;  // a numTicks line afterwards, or null for none
    } cases[] = {
        {"0", true, nullptr},
        {"-3", true, nullptr},
        {"many", true, nullptr},
        {"250", false, "numTicks,250}"},
        // A number in any form the command reads, cut toward zero as the
        // command cuts it.
        {"0.6e1", false, "numTicks,6}"},
        {"7.9", false, "numTicks,7}"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "t" + std::to_string(n++);
        makeAxes("boxAxes", name);
        const std::string before = macroOf(windowNamed("Scene"));
        vorn::clearDialogScript();
        std::vector<Step> steps = {{{}, {}, {}, 1, kNoButton}, {{{22, c.text}}, {}, {}, -1, IDOK}};
        if (c.refused) steps.push_back({{}, {}, {}, -1, IDCANCEL});
        EXPECT_EQ(edit(name, steps), 0) << c.text;
        EXPECT_EQ(vorn::seenDialogs().size(), steps.size()) << c.text;
        const auto written = propertyLines(name, "numTicks");
        if (c.written) {
            ASSERT_EQ(written.size(), 1u) << c.text << "\n" << axesLines(name);
            EXPECT_NE(written[0].find(c.written), std::string::npos) << written[0];
        } else {
            EXPECT_EQ(macroOf(windowNamed("Scene")), before) << c.text;
        }
    }
}

// Compute on the Custom pane places the axis from two radii and two angles
// in degrees.
TEST_F(AxesDialogTest, ComputeGivesTheEndPointsOfRadiiAndAngles) {
    makeAxes("CustomAxis", "c");
    const std::vector<Step> steps = {
        {{}, {}, {}, 2, kNoButton},
        {{}, {}, {{230, true}}, -1, 230},  // "Radial Computation" clicked
        {{{231, "0"}, {232, "1"}, {233, "0"}, {234, "90"}}, {}, {}, -1, 235},  // "Compute"
        {{}, {}, {}, -1, IDOK},
    };
    EXPECT_EQ(edit("c", steps), 0);
    const auto range = propertyLines("c", "axisRange");
    ASSERT_EQ(range.size(), 1u) << axesLines("c");
    double v[6] = {};
    const size_t at = range[0].find("axisRange,");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(range[0].c_str() + at, "axisRange,%lf,%lf,%lf,%lf,%lf,%lf", &v[0], &v[1],
                          &v[2], &v[3], &v[4], &v[5]),
              6)
        << range[0];
    const double expected[6] = {0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], expected[i], 1e-6) << range[0];
}

// The type pop-up switches the axes' type; the Custom tab is open to custom
// axes only, the Grids and Planes tab to box axes only.
TEST_F(AxesDialogTest, AxesTypeSwitchesTheTabs) {
    struct Case {
        const char* type;
        int entry;  // of the Axis Type pop-up: Custom, Triplet, Box
        bool customTab, gridsTab;
        const char* made;
    } cases[] = {
        {"boxAxes", 0, true, false, "Axes=CustomAxis"},
        {"CustomAxis", 2, false, true, "Axes=boxAxes"},
        {"boxAxes", 1, false, false, "Axes=tripletAxes"},
        {"tripletAxes", 2, false, true, "Axes=boxAxes"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "t" + std::to_string(n++);
        makeAxes(c.type, name);
        AxesSpy spy;
        EXPECT_EQ(edit(name, {{{}, {{10, c.entry}}, {}, -1, IDOK}}), 0);
        ASSERT_EQ(spy.states.size(), 1u);
        const ShownState& s = spy.states[0];
        EXPECT_TRUE(s.enabled[0] && s.enabled[1] && s.enabled[4]) << name;
        EXPECT_EQ(s.enabled[2], c.customTab) << name;
        EXPECT_EQ(s.enabled[3], c.gridsTab) << name;
        EXPECT_NE(axesLines(name).find(c.made), std::string::npos) << axesLines(name);
    }
}

// The label pane lists the axes that exist, and edits the label of the one
// chosen (on triplet axes the Z axis is the third record).
TEST_F(AxesDialogTest, LabelPaneListsOnlyTheAxesThatExist) {
    struct Case {
        const char* type;
        std::vector<std::string> listed;
    } cases[] = {
        {"CustomAxis", {"Custom"}},
        {"tripletAxes", {"All", "X0-Axis", "Y0-Axis", "Z0-Axis"}},
        {"boxAxes",
         {"All", "X0-Axis", "X1-Axis", "X2-Axis", "X3-Axis", "Y0-Axis", "Y1-Axis", "Y2-Axis",
          "Y3-Axis", "Z0-Axis", "Z1-Axis", "Z2-Axis", "Z3-Axis"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "l" + std::to_string(n++);
        makeAxes(c.type, name);
        AxesSpy spy;
        EXPECT_EQ(edit(name, {{{}, {}, {}, 4, IDCANCEL}}), kEditCancelled);
        ASSERT_EQ(spy.states.size(), 1u);
        EXPECT_EQ(spy.states[0].labelAxes, c.listed) << c.type;
    }

    makeAxes("tripletAxes", "z");
    const std::vector<Step> steps = {
        {{}, {}, {}, 4, kNoButton},
        {{}, {{401, 3}}, {}, -1, kNoButton},  // Z0-Axis
        {{{408, "Zed"}}, {}, {{402, true}}, -1, IDOK},
    };
    EXPECT_EQ(edit("z", steps), 0);
    const auto text = propertyLines("z", "axisLabelText");
    ASSERT_EQ(text.size(), 1u) << axesLines("z");
    EXPECT_NE(text[0].find("{2,axisLabelText,\"Zed\"}"), std::string::npos) << text[0];
    for (const std::string& line : lines(axesLines("z")))
        for (int record = 3; record < 12; ++record)
            EXPECT_EQ(line.find("{" + std::to_string(record) + ","), std::string::npos) << line;
}

// OK after visiting every pane without an edit keeps every value, also
// those that the fields show with fewer digits.
TEST_F(AxesDialogTest, OkWithoutEditsKeepsTheAxes) {
    const char* const types[] = {"boxAxes", "tripletAxes", "CustomAxis"};
    int n = 0;
    for (const char* type : types) {
        const std::string name = "k" + std::to_string(n++);
        makeAxes(type, name);
        runOk("ModifyTrivex ModifyObject=" + name +
              ",property={0,lineWidth,0.123456789},property={0,labelOffset,1e-9,2.5,0.3333333333}");
        runOk("ModifyTrivex ModifyObject=" + name +
              ",property={0,axisColor,0.1,0.2,0.3,0.45678901},property={0,axisLabel,1}");
        const std::string before = macroOf(windowNamed("Scene"));
        const std::vector<Step> steps = {{{}, {}, {}, 1, kNoButton},
                                         {{}, {}, {}, 2, kNoButton},
                                         {{}, {}, {}, 3, kNoButton},
                                         {{}, {}, {}, 4, kNoButton},
                                         {{}, {}, {}, -1, IDOK}};
        EXPECT_EQ(edit(name, steps), 0) << type;
        EXPECT_EQ(macroOf(windowNamed("Scene")), before) << type;
    }
}

// A number typed into a pane is judged when the pane is left, by another
// tab or by another axis or plane chosen, as at OK: one the pane cannot
// take keeps the pane in front with its field flagged and named in the
// history (Cancel then leaves the axes as they were); one it takes is kept
// and stored at OK on another pane.
TEST_F(AxesDialogTest, ANumberIsJudgedWhenItsPaneIsLeft) {
    const struct {
        const char* type;
        int tab;  // the pane typed into
        int field;
        const char* typed;
        Step leave;           // what leaves the pane
        const char* named;    // the refusal in the history, or null when taken
        const char* written;  // with a taken number: a line of the axes afterwards
    } cases[] = {
        {"boxAxes",
         0,
         11,
         "abc",
         {{}, {}, {}, 1, kNoButton},
         "Axis Stuff, Line Width: \"abc\" is not a number.",
         nullptr},
        {"boxAxes",
         0,
         14,
         "1e999",
         {{}, {}, {}, 4, kNoButton},
         "Axis Stuff, Alpha: \"1e999\"",
         nullptr},
        {"tripletAxes",
         1,
         22,
         "0",
         {{}, {}, {}, 0, kNoButton},
         "Axis Stuff, Requested Tickmarks: \"0\"",
         nullptr},
        {"CustomAxis",
         2,
         46,
         "3-3",
         {{}, {}, {}, 0, kNoButton},
         "Axis Stuff, Axis min value: \"3-3\" is not a number.",
         nullptr},
        // Another axis of the pop-up, another plane.
        {"boxAxes",
         0,
         11,
         "nan",
         {{}, {{5, 2}}, {}, -1, kNoButton},
         "Axis Stuff, Line Width: \"nan\"",
         nullptr},
        {"boxAxes",
         3,
         216,
         "x",
         {{}, {{205, 1}}, {}, -1, kNoButton},
         "Axis Stuff, Count: \"x\" is not a number.",
         nullptr},
        // Numbers the pane takes go with it.
        {"boxAxes", 0, 11, "2.5", {{}, {}, {}, 1, kNoButton}, nullptr, "{-1,lineWidth,2.5}"},
        {"CustomAxis", 2, 47, "7.25", {{}, {}, {}, 0, kNoButton}, nullptr, "axisMaxValue,7.25}"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.field) + " " + c.typed);
        const std::string name = "leave" + std::to_string(n++);
        makeAxes(c.type, name);
        // Grid lines shown, counted independently, for the count field.
        if (c.field == 216)
            runOk("ModifyTrivex ModifyObject=" + name + ",property={0,GRIDTYPE,35}");
        const std::string before = macroOf(windowNamed("Scene"));
        vorn::clearDialogScript();
        vorn::clearHistory();
        // The pane typed into first (a click on its own tab when it is the
        // first pane: the dialog is then active, as a user finds it).
        std::vector<Step> steps = {{{}, {}, {}, c.tab, kNoButton}};
        Step typing = c.leave;
        typing.texts = {{c.field, c.typed}};
        steps.push_back(typing);
        steps.push_back({{}, {}, {}, -1, c.named ? IDCANCEL : IDOK});
        DialogSpy spy({c.field});
        AxesSpy tabs;
        EXPECT_EQ(edit(name, steps), 0);
        EXPECT_EQ(vorn::seenDialogs().size(), steps.size());
        ASSERT_EQ(tabs.states.size(), 1u);
        if (c.named) {
            // Still on the pane, the field selected and still as typed.
            EXPECT_EQ(tabs.states[0].tab, c.tab);
            EXPECT_EQ(spy.focus("Axis Stuff"), c.field);
            EXPECT_EQ(spy.text("Axis Stuff", c.field), c.typed);
            EXPECT_NE(vorn::history().find(c.named), std::string::npos) << vorn::history();
            EXPECT_EQ(macroOf(windowNamed("Scene")), before);
        } else {
            EXPECT_NE(tabs.states[0].tab, c.tab);
            EXPECT_NE(axesLines(name).find(c.written), std::string::npos) << axesLines(name);
        }
    }
}

// "Draw Axis Label" unchecked with "All" removes the label of every axis.
TEST_F(AxesDialogTest, UncheckingDrawAxisLabelForAllRemovesEveryLabel) {
    makeAxes("boxAxes", "u");
    runOk("ModifyTrivex ModifyObject=u,property={-1,axisLabel,1}");
    ASSERT_EQ(propertyLines("u", "axisLabel").size(), 12u) << axesLines("u");
    const std::vector<Step> steps = {
        {{}, {}, {}, 4, kNoButton},
        {{}, {}, {{402, false}}, -1, 402},  // clicked
        {{}, {}, {}, -1, IDOK},
    };
    EXPECT_EQ(edit("u", steps), 0);
    EXPECT_TRUE(propertyLines("u", "axisLabel").empty()) << axesLines("u");
}

// The dialog opens on the tab that was current at its last OK (Cancel
// does not change it). With VORN_DIALOG_SHOTS set, every pane is held open
// for a screenshot.
TEST_F(AxesDialogTest, ReopensOnTheLastTab) {
    makeAxes("boxAxes", "b");
    DialogSpy shots;
    AxesSpy spy;
    for (int tab : {1, 2, 3, 4, 0}) {
        EXPECT_EQ(edit("b", {{{}, {}, {}, tab, IDOK}}), 0);
        EXPECT_EQ(edit("b", {{{}, {}, {}, -1, IDCANCEL}}), kEditCancelled);
    }
    ASSERT_EQ(spy.states.size(), 10u);
    const int tabs[] = {1, 2, 3, 4, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(spy.states[2 * i].tab, tabs[i]);
        EXPECT_EQ(spy.states[2 * i + 1].tab, tabs[i]) << "reopened";
    }
}

}  // namespace
