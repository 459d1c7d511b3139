// The Interpolate dialog driven as a user would, through scripted answers
// on an Xvfb display, and its preferences.
#include "InterpolateFixture.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using namespace interptest;

namespace {

// What a test's message hook saw of a dialog just before a press of "Do It"
// reached it.
struct Inspection {
    bool seen = false;
    std::string command;
    bool doItEnabled = true;
    bool toCmdLineEnabled = true;
    bool toClipEnabled = true;
    // Each dialog by its title, as Cancel reached it: the focused item and
    // its selection (from, to).
    struct Focus {
        int item = 0;
        DWORD from = 0, to = 0;
    };
    std::map<std::string, Focus> atCancel;
};
Inspection inspection;
// Whether OK in the end-node dialog presses "To Cmd Line" in its owner.
bool endNodesOkGoesOn = true;
// How long a dialog that Cancel reaches stays on the screen first, showing
// what it holds (for a person or a screenshot), in milliseconds.
DWORD holdBeforeCancel = 0;

// Keeps the windows of the thread drawing for a while.
void pumpMessages(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(20);
    }
}
HHOOK messageHook = nullptr;

std::string title(HWND w) {
    char text[256] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// Watches the messages that the dialogs' loops take from the queue:
// - "Do It" reaching the Interpolate dialog: notes the command box and the
//   buttons' states, then presses Cancel (a refused Do It leaves the dialog
//   open);
// - "Load From Input Data Set" in the end-node dialog: presses OK after it;
// - OK in the end-node dialog: presses "To Cmd Line" in its owner after it.
LRESULT CALLBACK watchMessages(int code, WPARAM removed, LPARAM lParam) {
    if (code == HC_ACTION && removed == PM_REMOVE) {
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        if (m->message == WM_COMMAND) {
            const int item = LOWORD(m->wParam);
            const std::string name = title(m->hwnd);
            if (item == IDCANCEL && holdBeforeCancel) {
                const DWORD hold = holdBeforeCancel;
                holdBeforeCancel = 0;
                pumpMessages(hold);
            }
            if (item == IDCANCEL) {
                Inspection::Focus& f = inspection.atCancel[name];
                const HWND focus = GetFocus();
                f.item = focus && GetParent(focus) == m->hwnd ? GetDlgCtrlID(focus) : 0;
                if (focus)
                    SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&f.from),
                                 reinterpret_cast<LPARAM>(&f.to));
            }
            if (name == "Interpolate" && item == 1 && !inspection.seen) {
                char text[1024] = "";
                GetDlgItemTextA(m->hwnd, 5, text, sizeof text);
                inspection.seen = true;
                inspection.command = text;
                inspection.doItEnabled = IsWindowEnabled(GetDlgItem(m->hwnd, 1));
                inspection.toCmdLineEnabled = IsWindowEnabled(GetDlgItem(m->hwnd, 3));
                inspection.toClipEnabled = IsWindowEnabled(GetDlgItem(m->hwnd, 4));
                PostMessageA(m->hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            } else if (name == "Specify End Nodes" && item == 11) {
                PostMessageA(m->hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            } else if (name == "Specify End Nodes" && item == IDOK && endNodesOkGoesOn) {
                PostMessageA(GetWindow(m->hwnd, GW_OWNER), WM_COMMAND, MAKEWPARAM(3, BN_CLICKED),
                             0);
            }
        }
    }
    return CallNextHookEx(messageHook, code, removed, lParam);
}

class DialogTest : public InterpolateTest {
protected:
    // Each test starts with no stored dialog settings.
    DialogTest() : InterpolateTest(true) {}

    void SetUp() override {
        InterpolateTest::SetUp();
        inspection = Inspection{};
        endNodesOkGoesOn = true;
        holdBeforeCancel = 0;
        messageHook =
            SetWindowsHookExA(WH_GETMESSAGE, watchMessages, nullptr, GetCurrentThreadId());
        runOk("Make/O/N=150 wave0 = sin(p/10)");
    }
    void TearDown() override {
        UnhookWindowsHookEx(messageHook);
        InterpolateTest::TearDown();
    }

    std::string prefsBytes() const {
        std::ifstream in(preferencesFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Chooses "Interpolate..." in Vorn's menu 5, as a click does.
    void chooseInterpolate() {
        const auto items = vorn::menuItemTexts(vorn::hostMenu(5));
        int index = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == "Interpolate...") index = static_cast<int>(i) + 1;
        ASSERT_GT(index, 0) << "no Interpolate... item";
        ASSERT_TRUE(vorn::chooseHostMenuItem(5, index));
    }

    // Opens the dialog with one scripted answer and returns what went to
    // the command line.
    std::string commandLineAfter(vorn::DialogAnswer answer) {
        answer.button = 3;  // To Cmd Line
        vorn::scriptDialogAnswer(answer);
        chooseInterpolate();
        return vorn::commandLineText();
    }
};

TEST_F(DialogTest, CubicSplineWithDefaultsBuildsTheCommand) {
    vorn::DialogAnswer answer;
    answer.choices = {{8, 1}};  // Cubic Spline
    EXPECT_EQ(commandLineAfter(answer), "Interpolate2/T=2/N=200/E=2/Y=wave0_CS wave0");
    const auto seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Interpolate");
    EXPECT_TRUE(seen[0].scripted);
    EXPECT_FALSE(findWave("wave0_CS")) << "To Cmd Line runs nothing";
}

TEST_F(DialogTest, FirstUseIsASmoothingSplineAndChoicesBuildTheirFlags) {
    struct Case {
        std::vector<std::pair<int, int>> choices;
        std::vector<std::pair<int, std::string>> texts;
        std::string command;
    };
    const Case cases[] = {
        {{}, {}, "Interpolate2/T=3/N=200/F=1/Y=wave0_SS wave0"},
        {{{8, 0}}, {{22, "57"}}, "Interpolate2/T=1/N=57/Y=wave0_L wave0"},
        {{{8, 0}, {26, 1}}, {{28, "30"}}, "Interpolate2/T=1/N=200/A=30/J=2/Y=wave0_L wave0"},
        {{{8, 1}, {26, 1}, {31, 0}}, {}, "Interpolate2/T=2/N=200/E=2/A=20/J=0/Y=wave0_CS wave0"},
        {{{8, 1}, {17, 1}, {24, 2}},
         {},
         "Interpolate2/T=2/N=200/E=2/I=2/Y=wave0_CS/X=wave0_CSx wave0"},
        {{{8, 2}, {36, 1}},
         {{37, "0.25"}, {34, "2.5"}},
         "Interpolate2/T=3/N=200/F=2.5/S=0.25/Y=wave0_SS wave0"},
    };
    for (const Case& c : cases) {
        DeleteFileA(preferencesFile().c_str());
        vorn::DialogAnswer answer;
        answer.choices = c.choices;
        answer.texts = c.texts;
        EXPECT_EQ(commandLineAfter(answer), c.command);
    }
}

TEST_F(DialogTest, LogSpacedWithoutAnXDestinationShowsTheErrorAndDisablesDoIt) {
    vorn::DialogAnswer answer;
    answer.choices = {{8, 1}, {24, 2}};  // Cubic Spline, Log Spaced; X destination "_none_"
    answer.button = 1;                   // Do It
    vorn::scriptDialogAnswer(answer);
    chooseInterpolate();
    ASSERT_TRUE(inspection.seen);
    EXPECT_EQ(inspection.command, "*** Log spacing requires an X destination wave. ***");
    EXPECT_FALSE(inspection.doItEnabled);
    EXPECT_FALSE(inspection.toCmdLineEnabled);
    EXPECT_FALSE(inspection.toClipEnabled);
    // The refused Do It ran nothing; Cancel ended the dialog.
    EXPECT_FALSE(findWave("wave0_CS"));
    EXPECT_EQ(vorn::commandLineText(), "");

    // The stored choice cannot be shown again as it was: the next dialog
    // starts evenly spaced.
    vorn::DialogAnswer again;
    EXPECT_EQ(commandLineAfter(again), "Interpolate2/T=2/N=200/E=2/Y=wave0_CS wave0");
}

// The constant standard deviation is judged by the rule /S is: the run
// takes any finite number (a negative one as its size), an infinity not.
TEST_F(DialogTest, AStandardDeviationTheCommandRefusesDisablesDoIt) {
    for (const char* text : {"-1", "-1e-300"}) {
        SCOPED_TRACE(text);
        inspection = Inspection{};
        vorn::DialogAnswer answer;
        answer.choices = {{8, 2}, {36, 1}};  // Smoothing Spline, Std Dev "_constant_"
        answer.texts = {{37, text}};
        answer.button = 1;  // Do It
        vorn::scriptDialogAnswer(answer);
        chooseInterpolate();
        ASSERT_TRUE(inspection.seen);
        EXPECT_NE(inspection.command.find(std::string("/S=") + text), std::string::npos)
            << inspection.command;
        EXPECT_TRUE(inspection.doItEnabled);
        EXPECT_TRUE(findWave("wave0_SS"));
        runOk("KillWaves/Z wave0_SS");
    }
    for (const char* text : {"1e999", "-1e999"}) {
        SCOPED_TRACE(text);
        inspection = Inspection{};
        vorn::DialogAnswer answer;
        answer.choices = {{8, 2}, {36, 1}};  // Smoothing Spline, Std Dev "_constant_"
        answer.texts = {{37, text}};
        answer.button = 1;  // Do It
        vorn::scriptDialogAnswer(answer);
        chooseInterpolate();
        ASSERT_TRUE(inspection.seen);
        EXPECT_EQ(inspection.command,
                  "*** Expected an estimate of the standard deviation of the noise. ***");
        EXPECT_FALSE(inspection.doItEnabled);
        EXPECT_FALSE(findWave("wave0_SS"));
    }
}

TEST_F(DialogTest, DoItExecutesTheCommandAndToClipCopiesIt) {
    vorn::DialogAnswer answer;
    answer.choices = {{8, 1}};
    answer.button = 1;
    vorn::scriptDialogAnswer(answer);
    vorn::clearHistory();
    chooseInterpolate();
    vorn::data::Wave* made = findWave("wave0_CS");
    ASSERT_TRUE(made);
    EXPECT_EQ(vorn::wavePoints(made->handle), 200);
    EXPECT_NE(vorn::history().find("Interpolate2/T=2/N=200/E=2/Y=wave0_CS wave0"),
              std::string::npos)
        << vorn::history();

    vorn::DialogAnswer clip;
    clip.choices = {{8, 0}};
    clip.button = 4;
    vorn::scriptDialogAnswer(clip);
    chooseInterpolate();
    EXPECT_EQ(vorn::clipboard().bytes.substr(0, 38), "Interpolate2/T=1/N=200/Y=wave0_L wave0");
    EXPECT_EQ(vorn::systemClipboardText().substr(0, 38), "Interpolate2/T=1/N=200/Y=wave0_L wave0");
}

// To Clip with the clipboard held by another program: the alert says so,
// the history too, and the dialog stays for another try (here Cancel).
class DialogClipboardTest : public DialogTest {
protected:
    void TearDown() override {
        vorn::markClipboardHeld(false);
        DialogTest::TearDown();
    }
};

TEST_F(DialogClipboardTest, AToClipTheClipboardRefusesIsToldAndTheDialogStays) {
    vorn::markClipboardHeld(true);
    vorn::clearHistory();
    vorn::DialogAnswer clip;
    clip.choices = {{8, 0}};
    clip.button = 4;  // To Clip
    vorn::scriptDialogAnswer(clip);
    vorn::DialogAnswer ok;  // the alert
    vorn::scriptDialogAnswer(ok);
    vorn::DialogAnswer cancel;  // the dialog, still open
    cancel.button = 2;
    vorn::scriptDialogAnswer(cancel);
    chooseInterpolate();
    const std::string text = vorn::vornErrorText(vorn::ERR_CLIPBOARD);
    const auto seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].title, "Interpolate");
    EXPECT_EQ(seen[1].message, text);
    EXPECT_EQ(seen[2].title, "Interpolate");
    EXPECT_EQ(seen[2].buttonText, "Cancel");
    EXPECT_NE(vorn::history().find("Interpolate: " + text + "\r"), std::string::npos)
        << vorn::history();
}

TEST_F(DialogTest, NamesThatClashShowTheirError) {
    runOk("Make/O/N=150 other = p");
    runOk("Make/O/N=10 shortX = p");
    struct Case {
        std::vector<std::pair<int, int>> choices;
        std::string shown;
    };
    // Pop-up entries from 0: X data "_calculated_", other, shortX, wave0;
    // Y destination "_default_", other, shortX, wave0.
    const Case cases[] = {
        {{{8, 1}, {15, 3}}, "*** The source and destination waves must be distinct. ***"},
        {{{8, 1}, {12, 3}}, "*** The x and y source waves must be distinct. ***"},
        {{{8, 1}, {12, 2}}, "*** The X wave must have same length as the Y wave. ***"},
        {{{8, 1}, {15, 1}, {17, 2}}, "*** The x and y destination waves must be distinct. ***"},
        {{{8, 1}, {24, 1}}, "*** Even spacing + requires an X destination wave. ***"},
    };
    for (const Case& c : cases) {
        DeleteFileA(preferencesFile().c_str());
        inspection = Inspection{};
        vorn::DialogAnswer answer;
        answer.choices = {{10, 2}};  // Y data wave0 (other, shortX, wave0)
        answer.choices.insert(answer.choices.end(), c.choices.begin(), c.choices.end());
        answer.button = 1;
        vorn::scriptDialogAnswer(answer);
        chooseInterpolate();
        ASSERT_TRUE(inspection.seen);
        EXPECT_EQ(inspection.command, c.shown);
        EXPECT_FALSE(inspection.doItEnabled);
    }
    EXPECT_EQ(waveValues("wave0").size(), 150u);
}

TEST_F(DialogTest, ExplicitEndNodesComeFromTheEndNodeDialog) {
    makeWave("wv", {kNaN, 1, 4, 9, 16, 25, 36, kNaN});
    runOk("SetScale/P x 2, 0.5, wv");
    vorn::DialogAnswer main;
    // Y data wv (wave0, wv), Cubic Spline, pre-averaging On, explicit end
    // nodes; then "Set End Nodes...".
    main.choices = {{10, 1}, {8, 1}, {26, 1}, {31, 3}};
    main.button = 32;
    vorn::DialogAnswer nodes;
    nodes.button = 11;  // Load From Input Data Set (the test's hook then presses OK)
    vorn::scriptDialogAnswer(main);
    vorn::scriptDialogAnswer(nodes);
    chooseInterpolate();
    EXPECT_EQ(vorn::commandLineText(),
              "Interpolate/T=2/N=200/E=2/A=20/J={(2.5,1),(5,36)}/Y=wv_CS wv");
    const auto seen = vorn::seenDialogs();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].title, "Specify End Nodes");

    // Typed values go through OK; the record keeps them.
    vorn::DialogAnswer main2;
    main2.choices = {{26, 1}, {31, 3}};
    main2.button = 32;
    vorn::DialogAnswer typed;
    typed.texts = {{4, "-1"}, {6, "0.5"}, {8, "7"}, {10, "2e3"}};
    typed.button = IDOK;
    vorn::scriptDialogAnswer(main2);
    vorn::scriptDialogAnswer(typed);
    chooseInterpolate();
    EXPECT_EQ(vorn::commandLineText(),
              "Interpolate/T=2/N=200/E=2/A=20/J={(-1,0.5),(7,2000)}/Y=wv_CS wv");
    // The command runs: the explicit nodes extend the spline.
    const std::string command = vorn::commandLineText();
    runOk(command);
    EXPECT_EQ(waveValues("wv_CS").size(), 200u);
}

// Both dialogs made from the module's resources: each label, button and
// check box is wide enough for its text in the dialog's font, and the
// command box shows two lines (a command with long names takes two).
INT_PTR CALLBACK plainDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

TEST_F(DialogTest, EveryTextFitsItsControl) {
    for (int id : {1258, 1259}) {
        HWND dialog = CreateDialogParamA(static_cast<HINSTANCE>(module->instance()),
                                         MAKEINTRESOURCEA(id), nullptr, plainDialogProc, 0);
        ASSERT_TRUE(dialog) << id;
        HDC dc = GetDC(dialog);
        const auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
        HGDIOBJ oldFont = SelectObject(dc, font);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        int checked = 0;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[32] = "", text[256] = "";
            GetClassNameA(c, cls, sizeof cls);
            GetWindowTextA(c, text, sizeof text);
            RECT r{};
            GetClientRect(c, &r);
            const int item = GetDlgCtrlID(c);
            if (id == 1258 && item == 5) {
                EXPECT_GE(r.bottom, 2 * metrics.tmHeight) << "the command box shows two lines";
                continue;
            }
            if (!text[0] || (std::strcmp(cls, "Static") != 0 && std::strcmp(cls, "Button") != 0))
                continue;
            const LONG style = GetWindowLongA(c, GWL_STYLE) & BS_TYPEMASK;
            if (std::strcmp(cls, "Button") == 0 && style == BS_GROUPBOX) continue;
            SIZE size{};
            GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
            int room = r.right;
            if (std::strcmp(cls, "Button") == 0)
                room -= (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON)
                            ? 4
                            : GetSystemMetrics(SM_CXMENUCHECK) + 4;
            EXPECT_LE(size.cx, room) << id << " item " << item << " \"" << text << "\"";
            ++checked;
        }
        EXPECT_GT(checked, 5) << id;
        SelectObject(dc, oldFont);
        ReleaseDC(dialog, dc);
        DestroyWindow(dialog);
    }
}

// Every number field reads its whole text as the command reads a number:
// a text that is no number ("3-3", "2.5x") is refused at Do It with the
// field selected and the history naming it; a number in any form the
// command reads is taken ("1e3" is 1000); a whole number beyond 32 bits,
// and an empty field, give the field's own error.
TEST_F(DialogTest, NumberFieldsReadTheirWholeTextAsTheCommandDoes) {
    struct Case {
        std::vector<std::pair<int, int>> choices;
        int field;
        const char* name;  // in a refusal; null: the text is no refusal
        std::string typed;
        const char* shown;  // the command box, or where To Cmd Line put it
    };
    const std::vector<std::pair<int, int>> linear = {{8, 0}};
    const std::vector<std::pair<int, int>> averaged = {{8, 0}, {26, 1}};
    const std::vector<std::pair<int, int>> smoothing = {{8, 2}, {36, 1}};
    const std::string huge = "1" + std::string(299, '0');
    const Case cases[] = {
        {linear, 22, "Destination Points", "3-3", nullptr},
        {linear, 22, "Destination Points", "2.5x", nullptr},
        {linear, 22, "Destination Points", "1e3x", nullptr},
        {linear, 22, nullptr, "1e3", "Interpolate2/T=1/N=1000/Y=wave0_L wave0"},
        {linear, 22, nullptr, " 0x10 ", "Interpolate2/T=1/N=16/Y=wave0_L wave0"},
        {linear, 22, nullptr, "4294967297",
         "*** The number of destination points (/N flag) is out of range: it must be from 2 to "
         "2147483647. ***"},
        {linear, 22, nullptr, "", "*** Number of points must be >= 2. ***"},
        {averaged, 28, "Pre-average Nodes", "3-3", nullptr},
        {averaged, 28, nullptr, "1e1", "Interpolate2/T=1/N=200/A=10/J=2/Y=wave0_L wave0"},
        {averaged, 28, nullptr, "4294967300",
         "*** Between 2 and 10000 preaverage nodes needed for linear interpolation. ***"},
        {smoothing, 34, "Smoothing Factor", "2.5x", nullptr},
        {smoothing, 34, nullptr, "2.5e-1", "Interpolate2/T=3/N=200/F=0.25/S=0/Y=wave0_SS wave0"},
        {smoothing, 37, "Std Dev Constant", "3-3", nullptr},
        {smoothing, 37, "Std Dev Constant", huge + "x", nullptr},
        {smoothing, 37, nullptr, huge, "Interpolate2/T=3/N=200/F=1/S=1e+299/Y=wave0_SS wave0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + ": \"" + c.typed + "\"");
        const bool error = !c.name && c.shown[0] == '*';
        DeleteFileA(preferencesFile().c_str());
        inspection = Inspection{};
        vorn::clearHistory();
        vorn::DialogAnswer answer;
        answer.choices = c.choices;
        answer.texts = {{c.field, c.typed}};
        answer.button = c.name || error ? 1 : 3;  // Do It; To Cmd Line
        vorn::scriptDialogAnswer(answer);
        const std::string lineBefore = vorn::commandLineText();
        chooseInterpolate();
        if (error || c.name) {
            EXPECT_EQ(vorn::commandLineText(), lineBefore) << "nothing went to the command line";
        }
        if (error) {
            ASSERT_TRUE(inspection.seen);
            EXPECT_EQ(inspection.command, c.shown);
            EXPECT_FALSE(inspection.doItEnabled);
        }
        if (!c.name) {
            if (!error) {
                EXPECT_EQ(vorn::commandLineText(), c.shown);
            }
            continue;
        }
        const std::string named = std::string(c.name) + ": \"" + c.typed + "\" is not a number.";
        ASSERT_TRUE(inspection.seen);
        EXPECT_EQ(inspection.command, "*** " + named + " ***");
        EXPECT_TRUE(inspection.doItEnabled) << "Do It refuses the field";
        EXPECT_NE(vorn::history().find("Interpolate, " + named), std::string::npos)
            << vorn::history();
        const Inspection::Focus f = inspection.atCancel["Interpolate"];
        EXPECT_EQ(f.item, c.field);
        EXPECT_EQ(f.from, 0u);
        EXPECT_EQ(f.to, c.typed.size()) << "the whole text selected";
        EXPECT_FALSE(findWave("wave0_L") || findWave("wave0_SS"));
    }
}

// The end nodes read the same way: OK refuses a text that is no number,
// naming the field, and the dialog stays open on it.
TEST_F(DialogTest, EndNodesRefuseATextThatIsNoNumber) {
    endNodesOkGoesOn = false;
    vorn::DialogAnswer main;
    main.choices = {{8, 1}, {26, 1}, {31, 3}};  // Cubic Spline, pre-averaging, explicit nodes
    main.button = 32;
    vorn::DialogAnswer typed;
    typed.texts = {{4, "-1"}, {6, "0.5"}, {8, "3-3"}, {10, "2.5x"}};
    typed.button = IDOK;
    vorn::scriptDialogAnswer(main);
    vorn::scriptDialogAnswer(typed);
    vorn::DialogAnswer cancel;
    cancel.button = IDCANCEL;  // the end-node dialog, still open
    vorn::DialogAnswer toCmdLine;
    toCmdLine.button = 3;
    vorn::scriptDialogAnswer(cancel);
    vorn::scriptDialogAnswer(toCmdLine);
    vorn::clearHistory();
    chooseInterpolate();
    EXPECT_NE(vorn::history().find("Specify End Nodes, End Node X: \"3-3\" is not a number."),
              std::string::npos)
        << vorn::history();
    const Inspection::Focus f = inspection.atCancel["Specify End Nodes"];
    EXPECT_EQ(f.item, 8);
    EXPECT_EQ(f.to, 3u);
    // Nothing was stored: the nodes are the record's (all 0).
    EXPECT_EQ(vorn::commandLineText(),
              "Interpolate/T=2/N=200/E=2/A=20/J={(0,0),(0,0)}/Y=wave0_CS wave0");
}

// Not a test: the dialog after Do It refused a destination point count of
// "3-3", kept on the screen for VORN_SHOW_SECONDS seconds (10 by default)
// for a person or a screenshot. Run with --gtest_also_run_disabled_tests.
TEST_F(DialogTest, DISABLED_ShowARefusedField) {
    const char* seconds = std::getenv("VORN_SHOW_SECONDS");
    holdBeforeCancel = 1000 * static_cast<DWORD>(seconds ? std::atoi(seconds) : 10);
    inspection.seen = true;  // Do It is not followed by Cancel at once
    vorn::DialogAnswer answer;
    answer.choices = {{8, 0}};
    answer.texts = {{22, "3-3"}};
    answer.button = 1;
    vorn::scriptDialogAnswer(answer);
    chooseInterpolate();
    EXPECT_EQ(vorn::commandLineText(), "");
}

TEST_F(DialogTest, PreferencesAreKeptAcrossLoads) {
    vorn::DialogAnswer answer;
    answer.choices = {{8, 0}, {24, 0}};
    answer.texts = {{22, "321"}};
    answer.button = 2;  // Cancel also keeps the choices
    vorn::scriptDialogAnswer(answer);
    chooseInterpolate();
    const std::string bytes = prefsBytes();
    ASSERT_EQ(bytes.size(), 232u);
    auto word = [&](size_t at) {
        return static_cast<int>(static_cast<uint8_t>(bytes[at]) |
                                (static_cast<uint8_t>(bytes[at + 1]) << 8));
    };
    EXPECT_EQ(word(0), 5);     // version
    EXPECT_EQ(word(2), 1);     // linear
    EXPECT_EQ(word(6), 18);    // natural ends
    EXPECT_EQ(word(10), 321);  // destination points
    EXPECT_EQ(std::string(bytes.c_str() + 14), "wave0");
    EXPECT_EQ(std::string(bytes.c_str() + 110), "_none_");
    EXPECT_EQ(word(144), 20);
    EXPECT_EQ(word(148), 3);

    loadAgain();
    EXPECT_EQ(commandLineAfter({}), "Interpolate2/T=1/N=321/Y=wave0_L wave0");

    // A record of another version is ignored.
    std::string old = bytes;
    old[0] = 4;
    {
        std::ofstream out(preferencesFile(), std::ios::binary | std::ios::trunc);
        out.write(old.data(), static_cast<std::streamsize>(old.size()));
    }
    EXPECT_EQ(commandLineAfter({}), "Interpolate2/T=3/N=200/F=1/Y=wave0_SS wave0");
}

}  // namespace
