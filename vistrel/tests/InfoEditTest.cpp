// Editing in the info pane: what a keystroke may change, the red marks and
// the size warning, Accept and Cancel, the confirmation of a pending edit,
// and the values that Accept gives the host.
#include "InfoPaneFixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vistreltest {
namespace {

namespace data = vorn::data;

class InfoEditTest : public InfoPaneTest {
protected:
    // The browser showing wave w of 100 points.
    void describeWave(int32_t type = 4, const std::string& note = "") {
        makeWave("w", std::vector<double>(100, 1.0), type);
        if (!note.empty()) {
            TextHandle h = vorn::memory::newHandle(static_cast<int32_t>(note.size()));
            std::memcpy(*h, note.data(), note.size());
            data::setWaveNote(*findWave("w"), h);
        }
        openWithInfo();
        select("root:w;");
        ASSERT_EQ(text().rfind("Wave: w\r\n", 0), 0u) << text();
    }
    static int32_t waveRows() { return findWave("w") ? waveGrid(findWave("w")).sizes[0] : -1; }
    static std::string noteOf(const std::string& wave) { return waveNote(findWave(wave)); }
};

TEST_F(InfoEditTest, WithTwoObjectsSelectedNothingCanBeTyped) {
    makeWave("w", {1});
    makeWave("w2", {1});
    openWithInfo();
    select("root:w;root:w2;");
    const std::string before = text();
    for (int32_t at : {0, 3, static_cast<int32_t>(before.size())}) {
        caretAt(at);
        type("x");
        SendMessageA(pane(), WM_CHAR, '\b', 0);
    }
    EXPECT_EQ(text(), before);
    EXPECT_FALSE(editPending());
}

TEST_F(InfoEditTest, StartTakesNumbersOnlyAndAcceptAppliesThem) {
    describeWave();
    const int32_t start = after("Start: ");
    caretAt(start + 1);
    type("x");
    EXPECT_EQ(text().find("Start: 0 "), after("Start: ") - 7);
    EXPECT_FALSE(editPending());
    // Typed over the old value: "1e-3".
    selectText(start, start + 1);
    type("1e-3");
    EXPECT_TRUE(editPending());
    EXPECT_NE(text().find("Start: 1e-3 "), std::string::npos) << text();
    EXPECT_TRUE(red(start));
    accept();
    EXPECT_FALSE(editPending());
    EXPECT_DOUBLE_EQ(evaluate("DIMOFFSET(w, 0)"), 0.001);
    // The list rebuilt after the change; the wave is selected again.
    select("root:w;");
    EXPECT_NE(text().find("Start: 0.001 Delta: 1"), std::string::npos) << text();
}

TEST_F(InfoEditTest, TheLongestUnitsAreShownWholeAndAnEditCutsThem) {
    // Vorn keeps units of up to 255 characters; the pane shows them whole
    // and every size beside them stays right.
    const std::string longUnits(250, 'u');
    runOk("Make/O/N=(3,4) m");
    runOk("SetScale/P x 0, 1, \"" + longUnits + "\", m");
    runOk("SetScale/P y 0, 1, \"" + longUnits + "\", m");
    openWithInfo();
    select("root:m;");
    std::string t = text();
    EXPECT_NE(t.find("Rows:3 Units:" + longUnits + " Start: 0 Delta: 1\r\n"), std::string::npos)
        << t;
    EXPECT_NE(t.find("Columns:4 Units:" + longUnits + " Start: 0 Delta: 1\r\n"), std::string::npos)
        << t;

    // Units typed over the columns' units are cut to 49 characters.
    const size_t second = t.find("Units:", t.find("Units:") + 1);
    ASSERT_NE(second, std::string::npos);
    const auto from = static_cast<int32_t>(second + 6);
    selectText(from, from + static_cast<int32_t>(longUnits.size()));
    const std::string typed(60, 'k');
    type(typed);
    ASSERT_TRUE(editPending());
    accept();
    EXPECT_FALSE(editPending());
    const data::Wave* m = findWave("m");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->units[1], typed.substr(0, 49));
    EXPECT_EQ(m->units[0], longUnits);
    select("root:m;");
    t = text();
    EXPECT_NE(t.find("Columns:4 Units:" + typed.substr(0, 49) + " Start:"), std::string::npos) << t;
    EXPECT_EQ(waveGrid(m).sizes[1], 4);
}

// A size is a count as every whole-number field takes one: cut toward
// zero, within 32 bits, and none below 0.
TEST_F(InfoEditTest, ARowsChangeWarnsAndAcceptResizes) {
    struct Case {
        std::string typed;  // replaces the size 100
        int32_t rows;       // after Accept; -1: refused, the edit stays pending
    } const cases[] = {{"1000", 1000}, {"1e3", 1000},      {"2.5", 2},   {"-0.5", 0},
                       {"-5", -1},     {"5000000000", -1}, {"1e999", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        freshHost();
        describeWave();
        const int32_t size = after("Rows:");
        selectText(size, size + 3);
        type(c.typed);
        const std::string warning = "Changing from Rows=100 may cause loss of data.\r\nRows:";
        const size_t at = text().find(warning);
        ASSERT_NE(at, std::string::npos) << text();
        EXPECT_TRUE(red(static_cast<int32_t>(at)));
        EXPECT_FALSE(formatAt(static_cast<int32_t>(at)).dwEffects & CFE_BOLD);
        vorn::clearHistory();
        accept();
        if (c.rows < 0) {
            EXPECT_TRUE(editPending());
            EXPECT_EQ(waveRows(), 100);
            EXPECT_NE(text().find(warning), std::string::npos);
            const std::string line =
                "Vistrel, Rows: \"" + c.typed + "\" is not a count from 0 to 2147483647.";
            EXPECT_NE(vorn::history().find(line), std::string::npos) << vorn::history();
            continue;
        }
        EXPECT_FALSE(editPending());
        EXPECT_EQ(waveRows(), c.rows);
        select("root:w;");
        EXPECT_EQ(text().find("Changing"), std::string::npos) << text();
        // An empty wave is described as "Rows: 0".
        const std::string rows = c.rows ? "Rows:" + std::to_string(c.rows) + " " : "Rows: 0";
        EXPECT_NE(text().find(rows), std::string::npos) << text();
    }
}

TEST_F(InfoEditTest, ANoteOfNoneKeepsTheNoteAndALongNoteIsNotCut) {
    // "None" typed over the note leaves it.
    describeWave(4, "hello");
    const int32_t start = after("Note: ");
    selectText(start, start + 5);
    type("None");
    accept();
    EXPECT_FALSE(editPending());
    EXPECT_EQ(noteOf("w"), "hello");

    // A note longer than the pane shows is not replaced by what it shows.
    freshHost();
    const std::string longNote(33000, 'n');
    describeWave(4, longNote);
    caretAt(after("Note: ") + 10);
    type("x");
    EXPECT_TRUE(editPending());
    vorn::scriptDialogAnswer({});
    accept();
    EXPECT_EQ(noteOf("w"), longNote);
    const auto seen = vorn::seenDialogs();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().message, "Note is longer than the maximum allowed characters");
}

// A long string keeps its own line ends through the pane (Vorn's lone
// carriage returns, and lone line feeds): it is shown as it holds them, and
// an edit at its end changes only what was typed.
TEST_F(InfoEditTest, AnEditOfALongStringKeepsItsLineEnds) {
    std::string lines;
    while (lines.size() < 600) lines += "a line ended by a carriage return\rand by a line feed\n";
    data::StrVar* s = nullptr;
    ASSERT_EQ(data::createStrVar(data::current(), "s", &s), 0);
    data::setStrVarText(*s, lines);
    openWithInfo();
    select("root:s;");
    EXPECT_EQ(text(), "String: s\r\nSize = " + std::to_string(lines.size()) +
                          " characters\r\nValue = " + lines);
    caretAt(static_cast<int32_t>(text().size()));
    type("x");
    ASSERT_TRUE(editPending());
    accept();
    ASSERT_TRUE(data::findStrVar(data::current(), "s"));
    EXPECT_EQ(data::strVarText(*data::findStrVar(data::current(), "s")), lines + "x");
}

// A typed value is read whole as the command reads a number: a text that
// is no number ("3-3", which "%lf" read as 3) is refused at Accept with the
// field selected and the history naming it, and nothing of the edit is
// applied; an empty value (blanks) is NaN for a variable.
TEST_F(InfoEditTest, ATypedValueThatIsNoNumberIsRefusedWithItsField) {
    struct Case {
        const char* object;  // "w": the wave w; "v", "c": a real or complex variable
        const char* field;   // the text after which the value stands
        const char* typed;   // replaces the value
        const char* named;   // the field in a refusal; null: taken
        double re, im;       // what was taken (the start for the wave)
    } const cases[] = {
        {"w", "Start: ", "3-3", "Rows Start", 0, 0},
        {"w", "Start: ", "1e", "Rows Start", 0, 0},
        {"w", "Delta: ", "1.2.3", "Rows Delta", 0, 0},
        {"w", "Delta: ", "2", nullptr, 0, 0},
        {"w", "Start: ", "-2.5e1", nullptr, -25, 0},
        {"v", "Value: ", "3-3", "Value", 5, 0},
        {"v", "Value: ", "2.5x", "Value", 5, 0},
        {"v", "Value: ", "1e3", nullptr, 1000, 0},
        {"v", "Value: ", " ", nullptr, kNaN, 0},
        {"c", "Value: ", "(1,3-3)", "Value", 5, 6},
        {"c", "Value: ", "(1,2)x", "Value", 5, 6},
        {"c", "Value: ", "(1e3,)", nullptr, 1000, kNaN},
    };
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + c.field + "\"" + c.typed + "\"");
        freshHost();
        data::NumVar* variable = nullptr;
        if (c.object[0] == 'w') {
            describeWave();
        } else {
            ASSERT_EQ(data::createNumVar(data::current(), c.object, c.object[0] == 'c', &variable),
                      0);
            variable->re = 5;
            variable->im = 6;
            openWithInfo();
            select(std::string("root:") + c.object + ";");
        }
        const int32_t from = after(c.field);
        const size_t end = text().find_first_of(" \r", static_cast<size_t>(from));
        selectText(from, end == std::string::npos ? static_cast<int32_t>(text().size())
                                                  : static_cast<int32_t>(end));
        type(c.typed);
        // A name typed too: a refused value applies nothing of the edit.
        if (c.object[0] == 'w') {
            caretAt(after("Wave: w"));
            type("z");
        }
        vorn::clearHistory();
        accept();
        if (c.named) {
            EXPECT_TRUE(editPending());
            const std::string line =
                std::string("Vistrel, ") + c.named + ": \"" + c.typed + "\" is not a number.";
            EXPECT_NE(vorn::history().find(line), std::string::npos) << vorn::history();
            const CHARRANGE r = selection();
            const std::string selected =
                text().substr(static_cast<size_t>(r.cpMin), static_cast<size_t>(r.cpMax - r.cpMin));
            EXPECT_NE(selected.find(c.typed), std::string::npos) << "the refused field selected";
            EXPECT_LE(selected.size(), std::strlen(c.typed) + 3) << selected;
            EXPECT_EQ(GetFocus(), pane());
            if (c.object[0] == 'w') {
                EXPECT_TRUE(findWave("w"));
                EXPECT_FALSE(findWave("wz"));
                EXPECT_EQ(evaluate("DIMDELTA(w, 0)"), 1);
            }
        } else {
            EXPECT_FALSE(editPending()) << vorn::history();
            if (c.object[0] == 'w') {
                EXPECT_TRUE(findWave("wz"));
            }
        }
        const double taken = c.object[0] != 'w' ? variable->re
                             : c.named          ? evaluate("DIMOFFSET(w, 0)")
                                                : evaluate("DIMOFFSET(wz, 0)");
        EXPECT_TRUE(same(taken, c.re)) << taken;
        if (c.object[0] == 'c') {
            EXPECT_TRUE(same(variable->im, c.im)) << variable->im;
        }
    }
}

// A number is pasted whole, however long: cut to the 64 characters of the
// field it was another number (1e63 for this 1e299).
TEST_F(InfoEditTest, ALongNumberIsPastedWhole) {
    describeWave();
    const std::string huge = "1" + std::string(299, '0');
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, huge.size() + 1);
    ASSERT_TRUE(data);
    std::memcpy(GlobalLock(data), huge.c_str(), huge.size() + 1);
    GlobalUnlock(data);
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
    const int32_t start = after("Start: ");
    selectText(start, start + 1);
    SendMessageA(pane(), WM_PASTE, 0, 0);
    EXPECT_NE(text().find("Start: " + huge + " "), std::string::npos);
    accept();
    EXPECT_FALSE(editPending());
    EXPECT_EQ(evaluate("DIMOFFSET(w, 0)"), 1e299);
}

// The pane's own copy of its selected text, with the clipboard held by
// another thread of the host as another program holds it.
class InfoEditClipboardTest : public InfoEditTest {
protected:
    void TearDown() override {
        vorn::releaseSystemClipboard();
        InfoEditTest::TearDown();
    }
};

// Held for a moment, again and again, the clipboard takes every copy; held
// throughout, the copy says so.
TEST_F(InfoEditClipboardTest, ACopyWaitsForTheClipboardOrIsTold) {
    describeWave();
    selectText(0, 4);
    ASSERT_TRUE(vorn::holdSystemClipboard(25, 75));
    for (int i = 0; i < 16; ++i) SendMessageA(pane(), WM_COPY, 0, 0);
    vorn::releaseSystemClipboard();
    EXPECT_TRUE(vorn::seenDialogs().empty());
    EXPECT_EQ(vorn::systemClipboardText(), "Wave");

    ASSERT_TRUE(vorn::holdSystemClipboard(0, 0));
    vorn::clearHistory();
    SendMessageA(pane(), WM_COPY, 0, 0);
    expectRefusedCopyTold("Vistrel");
}

// Not a test: the pane after Accept refused a start of "3-3", kept on the
// screen for VORN_SHOW_SECONDS seconds (10 by default) for a person or a
// screenshot. Run with --gtest_also_run_disabled_tests.
TEST_F(InfoEditTest, DISABLED_ShowARefusedValue) {
    describeWave();
    const int32_t start = after("Start: ");
    selectText(start, start + 1);
    type("3-3");
    // The browser and the host's windows around it, shown.
    for (HWND w = browser(); w; w = GetParent(w)) ShowWindow(w, SW_SHOW);
    accept();
    const char* seconds = std::getenv("VORN_SHOW_SECONDS");
    const DWORD hold = 1000 * static_cast<DWORD>(seconds ? std::atoi(seconds) : 10);
    for (const DWORD begin = GetTickCount(); GetTickCount() - begin < hold;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(20);
    }
    EXPECT_TRUE(editPending());
}

TEST_F(InfoEditTest, ATakenNameIsRefusedAndCancelRestoresIt) {
    makeWave("w2", {1});
    describeWave();
    caretAt(after("Wave: w"));
    type("2");
    accept();
    EXPECT_TRUE(editPending());
    EXPECT_TRUE(findWave("w"));
    cancel();
    EXPECT_FALSE(editPending());
    settle();
    EXPECT_EQ(text().rfind("Wave: w\r\n", 0), 0u) << text();
}

// The wave's own name in other letter cases is no name taken.
TEST_F(InfoEditTest, AChangeOfCaseOnlyRenames) {
    describeWave();
    const data::Wave* w = findWave("w");
    const int32_t name = after("Wave: ");
    selectText(name, name + 1);
    type("W");
    ASSERT_TRUE(editPending());
    accept();
    EXPECT_FALSE(editPending());
    ASSERT_EQ(findWave("W"), w);
    EXPECT_EQ(w->name, "W");
    select("root:W;");
    EXPECT_EQ(text().rfind("Wave: W\r\n", 0), 0u) << text();
}

TEST_F(InfoEditTest, ShiftTabFromTheNameGoesToTheNote) {
    describeWave();
    caretAt(after("Wave: "));
    {
        HeldKeys shift{VK_SHIFT};
        SendMessageA(pane(), WM_CHAR, '\t', 0);
    }
    EXPECT_EQ(selection().cpMin, after("Note: "));
    // Tab alone goes from the name to the type.
    caretAt(after("Wave: "));
    SendMessageA(pane(), WM_CHAR, '\t', 0);
    EXPECT_EQ(selection().cpMin, after("Type: "));
}

TEST_F(InfoEditTest, MessageSixAsksAndOkApplies) {
    describeWave();
    const int32_t start = after("Delta: ");
    selectText(start, start + 1);
    type("4");
    ASSERT_TRUE(editPending());
    vorn::scriptDialogAnswer({});
    module->sendMessage(6);
    const auto seen = vorn::seenDialogs();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().message,
              "You have made changes to objects in the Vistrel Info panel.\r\nDo you want to save "
              "these changes?");
    EXPECT_EQ(seen.back().title, "Vistrel");
    EXPECT_FALSE(editPending());
    EXPECT_DOUBLE_EQ(evaluate("DIMDELTA(w, 0)"), 4);
}

TEST_F(InfoEditTest, ANumberTypeKeepsAComplexWaveComplex) {
    describeWave(5);
    SendMessageA(pane(), WM_COMMAND, 58, 0);  // "Float 32 bit"
    EXPECT_TRUE(editPending());
    EXPECT_NE(text().find("Type: FP32 CMPLX   Size:"), std::string::npos) << text();
    accept();
    EXPECT_EQ(waveType("w"), 3);
    EXPECT_EQ(waveRows(), 100);
}

}  // namespace
}  // namespace vistreltest
