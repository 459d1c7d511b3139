// A plot window's hook events as user functions receive them: the texts of
// the hook function for the events that its mask selects, the record of the
// named hooks and their answer, the named-hook and user-string lists, and
// the refusal of Vorn's messages while user code handles "kill". Events are
// raised by sending the native window its messages.
#include "TrivexFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace trivextest;

// The hook event record, read at its offsets.
struct HookRecord {
    int32_t version = 0;
    std::string windowName, eventName;
    int32_t width = 0, height = 0, mouseX = 0, mouseY = 0;
    double limits[6] = {};
    double euler[3] = {};
    double wheel[2] = {};
};

HookRecord readRecord(const void* address) {
    const auto* b = static_cast<const unsigned char*>(address);
    HookRecord r;
    auto i32 = [b](size_t at) {
        int32_t v;
        std::memcpy(&v, b + at, sizeof v);
        return v;
    };
    auto f64 = [b](size_t at) {
        double v;
        std::memcpy(&v, b + at, sizeof v);
        return v;
    };
    r.version = i32(0);
    r.windowName.assign(reinterpret_cast<const char*>(b + 4),
                        strnlen(reinterpret_cast<const char*>(b + 4), 32));
    r.eventName.assign(reinterpret_cast<const char*>(b + 36),
                       strnlen(reinterpret_cast<const char*>(b + 36), 32));
    r.width = i32(68);
    r.height = i32(72);
    r.mouseX = i32(76);
    r.mouseY = i32(80);
    for (int k = 0; k < 6; ++k) r.limits[k] = f64(84 + 8 * k);
    for (int k = 0; k < 3; ++k) r.euler[k] = f64(132 + 8 * k);
    for (int k = 0; k < 2; ++k) r.wheel[k] = f64(156 + 8 * k);
    return r;
}

class HooksTest : public TrivexTest {
protected:
    void SetUp() override {
        TrivexTest::SetUp();
        // The hook function notes every text it receives.
        vorn::defineUserFunction("HookFn", {vorn::USER_STRING}, vorn::USER_NUMBER,
                                 [this](const std::vector<vorn::UserArgument>& a) {
                                     texts.push_back(a.at(0).text);
                                     return 0.0;
                                 });
        vorn::scriptMouse(15, 25, false);
    }

    // A window W with a box, the hook function and the mask, after its
    // first timer steps.
    HWND openWindow(int mask) {
        runOk("NewTrivex/K=1/N=W");
        runOk("AppendToTrivex/D box={1,2,3}");
        runOk("ModifyTrivex hookFunction=HookFn, hookEvents=" + std::to_string(mask));
        HWND w = windowNamed("W");
        EXPECT_TRUE(w);
        for (int i = 0; i < 3; ++i) step(w);
        texts.clear();
        return w;
    }

    static void step(HWND w) { SendMessageA(w, WM_TIMER, 1, 0); }

    // A left click at the scripted mouse position, a second after the last
    // one (so never a double click).
    static void click(HWND w) {
        vorn::advanceClock(60);
        SendMessageA(w, WM_LBUTTONDOWN, 0, MAKELPARAM(15, 25));
        SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(15, 25));
    }

    // The EVENT of each text received (the wheel's text has none: "-").
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const std::string& t : texts) {
            const size_t at = t.find(";EVENT:");
            out.push_back(at == std::string::npos ? "-"
                                                  : t.substr(at + 7, t.find(';', at + 1) - at - 7));
        }
        return out;
    }

    static std::string format(const char* fmt, double a, double b, double c, double d, double e,
                              double f) {
        char text[512];
        std::snprintf(text, sizeof text, fmt, a, b, c, d, e, f);
        return text;
    }

    static SIZE clientSize(HWND w) {
        RECT r{};
        GetClientRect(w, &r);
        return {r.right - r.left, r.bottom - r.top};
    }

    std::vector<std::string> texts;
};

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Mask 0x10 hears "scale" and "resize" only; mask 1 hears "mouseDown" and
// the events without a bit, and no "rotation" although the view turns.
TEST_F(HooksTest, MaskSelectsTheEventsOfTheHookFunction) {
    struct Case {
        int mask;
        std::vector<std::string> heard, notHeard;
    };
    const Case cases[] = {
        {0x10, {"resize", "scale"}, {"activate", "deactivate", "mouseDown", "rotation"}},
        {0x01, {"mouseDown", "resize", "activate", "deactivate"}, {"rotation", "scale"}},
    };
    // A named hook that answers 0 shows the limits that "scale" carries.
    HookRecord scaleRecord;
    vorn::defineUserFunction("Seen", {vorn::USER_STRUCTURE}, vorn::USER_NUMBER,
                             [&](const std::vector<vorn::UserArgument>& a) {
                                 const HookRecord r = readRecord(a.at(0).address);
                                 if (r.eventName == "scale") scaleRecord = r;
                                 return 0.0;
                             });
    for (const Case& c : cases) {
        HWND w = openWindow(c.mask);
        runOk("ModifyTrivex namedHook={seen,Seen}");
        runOk("ModifyTrivex euler={30,20,10}");
        runOk("ModifyTrivex setOuterBox={-1,1,-2,2,-3,3}");
        step(w);
        SendMessageA(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 150));
        SendMessageA(w, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
        SendMessageA(w, WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(w));
        click(w);
        const std::vector<std::string> got = events();
        for (const std::string& e : c.heard) EXPECT_TRUE(has(got, e)) << c.mask << " " << e;
        for (const std::string& e : c.notHeard) EXPECT_FALSE(has(got, e)) << c.mask << " " << e;

        const SIZE size = clientSize(w);
        char resize[256];
        std::snprintf(resize, sizeof resize,
                      "WINDOW:W;EVENT:resize;MOUSEX:15;MOUSEY:25;WIDTH:%ld;HEIGHT:%ld;",
                      static_cast<long>(size.cx), static_cast<long>(size.cy));
        EXPECT_TRUE(has(texts, resize)) << resize;
        if (c.mask == 0x10) {
            const double* l = scaleRecord.limits;
            const std::string scale =
                format("WINDOW:W;EVENT:scale;XMIN:%g;XMAX:%g;YMIN:%g;YMAX:%g;ZMIN:%g;ZMAX:%g;",
                       l[0], l[1], l[2], l[3], l[4], l[5]);
            for (int k = 0; k < 6; k += 2) EXPECT_LT(l[k], l[k + 1]) << k;
            EXPECT_TRUE(has(texts, scale)) << scale << "\n" << ::testing::PrintToString(texts);
        } else {
            EXPECT_TRUE(has(texts,
                            "WINDOW:W;EVENT:mouseDown;MOUSEX:15;MOUSEY:25;EULERA:30;"
                            "EULERB:20;EULERC:10;"))
                << ::testing::PrintToString(texts);
        }
        EXPECT_EQ(closeWindow(w, 1), 0);
        texts.clear();
    }
}

// A named hook receives the record; its answer 1 keeps the event from the
// hook function, its answer 0 lets it through.
TEST_F(HooksTest, NamedHookRecordAndAnswer) {
    HookRecord seen;
    double answer = 1;
    vorn::defineUserFunction("Named", {vorn::USER_STRUCTURE}, vorn::USER_NUMBER,
                             [&](const std::vector<vorn::UserArgument>& a) {
                                 seen = readRecord(a.at(0).address);
                                 return answer;
                             });
    HWND w = openWindow(0x01);
    runOk("ModifyTrivex euler={30,20,10}");
    runOk("ModifyTrivex namedHook={first,Named}");
    click(w);
    EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);

    EXPECT_EQ(seen.version, 1);
    EXPECT_EQ(seen.windowName, "W");
    EXPECT_EQ(seen.eventName, "mouseDown");
    const SIZE size = clientSize(w);
    EXPECT_EQ(seen.width, size.cx);
    EXPECT_EQ(seen.height, size.cy);
    EXPECT_EQ(seen.mouseX, 15);
    EXPECT_EQ(seen.mouseY, 25);
    // The scene's limits (the box's, as the "scale" text carries them).
    for (int k = 0; k < 6; k += 2) EXPECT_LT(seen.limits[k], seen.limits[k + 1]) << k;
    const double euler[3] = {30, 20, 10};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen.euler[k], euler[k], 1e-3) << k;

    answer = 0;
    click(w);
    EXPECT_EQ(events(), std::vector<std::string>{"mouseDown"});
}

// Setting a hook again replaces its function, an empty function removes it,
// removing a hook that is not there does nothing; only the hook's current
// function is called.
TEST_F(HooksTest, NamedHooksAreSetReplacedAndRemoved) {
    std::vector<std::string> called;
    for (const char* name : {"F1", "F2"})
        vorn::defineUserFunction(name, {vorn::USER_STRUCTURE}, vorn::USER_NUMBER,
                                 [&called, name](const std::vector<vorn::UserArgument>&) {
                                     called.push_back(name);
                                     return 0.0;
                                 });
    HWND w = openWindow(0x01);
    runOk("ModifyTrivex namedHook={h1,F1}");
    runOk("ModifyTrivex namedHook={h1,F2}");
    EXPECT_EQ(lineStarting(macroOf(w), "ModifyTrivex namedHookStr"),
              "ModifyTrivex namedHookStr={h1,\"F2\"}");
    click(w);
    EXPECT_EQ(called, std::vector<std::string>{"F2"});

    runOk("ModifyTrivex namedHookStr={h1,\"\"}");
    runOk("ModifyTrivex namedHookStr={missing,\"\"}");
    EXPECT_EQ(lineStarting(macroOf(w), "ModifyTrivex namedHookStr"), "");
    EXPECT_EQ(run("ModifyTrivex namedHookStr={h2," + quoted(std::string(512, 'f')) + "}"), 10004);
}

// Names of user strings are stored lower-case and found under any case; an
// unknown name gives the empty text.
TEST_F(HooksTest, UserStringsByName) {
    HWND w = openWindow(0);
    runOk("ModifyTrivex userString={MixedCase,\"some text\"}");
    EXPECT_EQ(lineStarting(macroOf(w), "\tModifyTrivex userString"),
              "\tModifyTrivex userString={mixedcase,\"some text\"}");
    for (const char* name : {"MIXEDCASE", "mixedCase"}) {
        runOk(std::string("GetTrivex userString=") + name);
        EXPECT_EQ(strVar("S_TrivexUserString"), "some text") << name;
    }
    runOk("GetTrivex userString=unknown");
    EXPECT_EQ(strVar("S_TrivexUserString"), "");
}

// One notch of the vertical wheel: the wheel's own text.
TEST_F(HooksTest, WheelNotch) {
    HWND w = openWindow(0x20);
    SendMessageA(w, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(15, 25));
    EXPECT_EQ(texts, std::vector<std::string>{"WHEELX:0;WHEELY:-2;"});
}

// The user box set to the values it holds raises no "scale"; set from NaN
// to numbers it does.
TEST_F(HooksTest, UserBoxChangesRaiseScale) {
    HWND w = openWindow(0x10);
    runOk("ModifyTrivex setOuterBox={-1,1,-2,2,-3,3}");
    step(w);
    EXPECT_EQ(events(), std::vector<std::string>{"scale"});
    texts.clear();
    runOk("ModifyTrivex setOuterBox={-1,1,-2,2,-3,3}");
    step(w);
    step(w);
    EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
}

// While user code handles "kill" (the named hooks, then the hook function)
// the plug-in answers Vorn's messages with 0 and does nothing else; after
// the close it answers again.
TEST_F(HooksTest, KillRefusesMessagesWhileHooksRun) {
    std::vector<bool> reached;
    vorn::defineUserFunction("OnKill", {vorn::USER_STRUCTURE}, vorn::USER_NUMBER,
                             [&](const std::vector<vorn::UserArgument>&) {
                                 reached.push_back(windowNamed("W") != nullptr);
                                 return 0.0;
                             });
    vorn::defineUserFunction("HookFn", {vorn::USER_STRING}, vorn::USER_NUMBER,
                             [&](const std::vector<vorn::UserArgument>& a) {
                                 texts.push_back(a.at(0).text);
                                 reached.push_back(windowNamed("W") != nullptr);
                                 return 0.0;
                             });
    HWND w = openWindow(0x08);
    ASSERT_EQ(windowNamed("W"), w);
    runOk("ModifyTrivex namedHook={k,OnKill}");
    vorn::clearHistory();
    EXPECT_EQ(closeWindow(w, 1), 0);
    EXPECT_EQ(reached, (std::vector<bool>{false, false}));
    EXPECT_EQ(events(), std::vector<std::string>{"kill"});
    EXPECT_EQ(vorn::history(), "Blocked\rBlocked\r");
    runOk("NewTrivex/N=After");
    EXPECT_TRUE(windowNamed("After"));
}

// Hook function names and user texts with quotes, backslashes and line
// ends, and of the longest lengths, come back exactly from the replayed
// recreation macro.
TEST_F(HooksTest, RecreationMacroRestoresNamesAndTexts) {
    runOk("NewTrivex/N=Saved");
    const std::string longName(511, 'n');
    const std::string odd = "odd\"name\\x";
    const std::string text = "a \"quote\", a \\ and\ra line; ModifyTrivex clear";
    runOk("ModifyTrivex namedHookStr={h1," + quoted(odd) + "}");
    runOk("ModifyTrivex namedHookStr={h2," + quoted(longName) + "}");
    runOk("ModifyTrivex userString={note," + quoted(text) + "}");
    runOk("ModifyTrivex userString={long," + quoted(std::string(300, 't')) + "}");
    const std::string before = windowMacro("Saved");
    EXPECT_NE(before.find("ModifyTrivex namedHookStr={h1,\"odd\\\"name\\\\x\"}\r"),
              std::string::npos)
        << before;
    const std::string path = saveWindowMacros("hooks-saved.vorn", {"Saved"});
    freshHost();
    ASSERT_EQ(loadMacroFile(path), 0) << vorn::history();
    EXPECT_EQ(windowMacro("Saved"), before);
    runOk("GetTrivex userString=note");
    EXPECT_EQ(strVar("S_TrivexUserString"), text);
    runOk("GetTrivex userString=long");
    EXPECT_EQ(strVar("S_TrivexUserString"), std::string(300, 't'));
}

}  // namespace
