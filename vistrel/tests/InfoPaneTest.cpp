// The info pane: what it says about a selection, a wave's statistics, and
// editing a described object in place, through the real vistrel.zul.
#include "InfoPaneFixture.h"

#include <functional>
#include <vector>

namespace vistreltest {
namespace {

namespace data = vorn::data;

data::NumVar* makeVariable(const std::string& name, double re, double im, bool complex) {
    data::NumVar* v = nullptr;
    EXPECT_EQ(data::createNumVar(data::current(), name, complex, &v), 0);
    if (v) {
        v->re = re;
        v->im = im;
    }
    return v;
}

void makeString(const std::string& name, const std::string& value) {
    data::StrVar* s = nullptr;
    EXPECT_EQ(data::createStrVar(data::current(), name, &s), 0);
    if (s) data::setStrVarText(*s, value);
}

void setNote(const std::string& wave, const std::string& note) {
    TextHandle h = vorn::memory::newHandle(static_cast<int32_t>(note.size()));
    std::memcpy(*h, note.data(), note.size());
    data::setWaveNote(*findWave(wave), h);
}

TEST_F(InfoPaneTest, DescribesWhatIsSelected) {
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string selection;
        std::string expected;
    };
    const std::string longString(40000, 'a');
    const Case cases[] = {
        {"waves and folders",
         [] {
             for (const char* w : {"w1", "w2", "w3"}) makeWave(w, {1, 2, 3});
             runOk("NewDataFolder root:f1");
             runOk("NewDataFolder root:f2");
         },
         "root:w1;root:w2;root:w3;root:f1;root:f2;",
         "5 items selected\r\n2 data folders\r\n3 waves\r\n"},
        {"a wave and a variable",
         [] {
             makeWave("w", {1});
             makeVariable("v", 1, 0, false);
         },
         "root:w;root:v;", "2 items selected\r\n1 wave \r\n1 variable \r\n"},
        {"an empty folder", [] { runOk("NewDataFolder root:e"); }, "root:e;",
         "Data Folder: e   Empty"},
        {"a wave of no points", [] { makeWave("z", {}); }, "root:z;", ""},
        {"a complex variable", [] { makeVariable("c", 1, kNaN, true); }, "root:c;",
         "Variable: c\r\nType: Complex\r\nValue: (1,NaN)"},
        {"a long string", [&] { makeString("s", longString); }, "root:s;",
         "String: s\r\nSize = 40000 characters\r\nValue = " + std::string(32000, 'a') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHost();
        c.make();
        ASSERT_TRUE(openWithInfo());
        select(c.selection);
        if (c.name == "a wave of no points") {
            const std::string t = text();
            EXPECT_EQ(t.rfind("Wave: z\r\nType: FP64   Size: ", 0), 0u) << t;
            EXPECT_NE(t.find(" bytes\r\nRows: 0 \r\nNote: None"), std::string::npos) << t;
            EXPECT_EQ(t.find("Units:"), std::string::npos);
        } else {
            EXPECT_EQ(text(), c.expected);
        }
    }
}

TEST_F(InfoPaneTest, DescribesAWaveWithBoldLabelsAndPlainValues) {
    makeWave("w", std::vector<double>(100, 1.0));
    runOk("SetScale/P x 2, 0.5, \"s\", w");
    setNote("w", "first\rsecond");
    openWithInfo();
    select("root:w;");
    const std::string t = text();
    EXPECT_EQ(t.rfind("Wave: w\r\nType: FP64   Size: ", 0), 0u) << t;
    EXPECT_NE(t.find(" bytes\r\nRows:100 Units:s Start: 2 Delta: 0.5\r\nNote: first\r\nsecond"),
              std::string::npos)
        << t;
    EXPECT_TRUE(formatAt(0).dwEffects & CFE_BOLD);
    EXPECT_FALSE(formatAt(after("Wave: ")).dwEffects & CFE_BOLD);
    EXPECT_TRUE(formatAt(after("Wave: ")).dwEffects & CFE_PROTECTED);
    EXPECT_FALSE(editPending());
}

// A long string or note is shown as the object holds it (up to the pane's
// limit), with bold labels and plain protected values in the colour of
// window text, whatever part of the text it falls in: line ends anywhere
// (also across the control's runs of 256 characters), the characters that
// RTF reserves, tabs. The pane opens on the text's first line, with a scroll
// bar to reach the rest.
TEST_F(InfoPaneTest, ALongTextIsShownAsTheObjectHoldsIt) {
    // Lines of 255 characters followed by a line end, so that one falls
    // across each run boundary, and of every character in between.
    std::string mixed;
    for (int i = 0; mixed.size() < 5000; ++i) {
        mixed += std::string(255 - i % 3, static_cast<char>('a' + i % 26)) + "\r\n";
        mixed += "{\\x}\t 0123456789 ";
    }
    std::string digits(40960, '0');
    for (size_t i = 0; i < digits.size(); ++i) digits[i] = static_cast<char>('0' + i % 10);
    std::string noteLines;
    while (noteLines.size() < 33000) noteLines += "line of a long note\r";
    std::string shownNote;
    for (char c : noteLines.substr(0, 32000)) shownNote += c == '\r' ? "\r\n" : std::string(1, c);
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string selection;
        std::string label;  // the last label before the value
        std::string expected;
    };
    const Case cases[] = {
        {"a string of lines", [&] { makeString("s", mixed); }, "root:s;", "Value =",
         "String: s\r\nSize = " + std::to_string(mixed.size()) + " characters\r\nValue = " + mixed},
        {"a string of digits", [&] { makeString("s", digits); }, "root:s;", "Value =",
         "String: s\r\nSize = 40960 characters\r\nValue = " + digits.substr(0, 32000) + "..."},
        {"a note",
         [&] {
             makeWave("w", {1});
             setNote("w", noteLines);
         },
         "root:w;", "Note: ", "Note: " + shownNote},
    };
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHost();
        c.make();
        ASSERT_TRUE(openWithInfo());
        select(c.selection);
        const std::string t = text();
        const size_t valueAt = t.find(c.label) + c.label.size();
        ASSERT_GE(t.size(), c.expected.size());
        EXPECT_EQ(t.substr(t.size() - c.expected.size()), c.expected);
        EXPECT_EQ(SendMessageA(pane(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        EXPECT_TRUE(GetWindowLongA(pane(), GWL_STYLE) & WS_VSCROLL);
        EXPECT_TRUE(formatAt(static_cast<int32_t>(valueAt - 2)).dwEffects & CFE_BOLD);
        // The value's characters, one in every 97 (across the runs) and its last.
        std::vector<size_t> sampled;
        for (size_t at = valueAt + 1; at < t.size(); at += 97) sampled.push_back(at);
        sampled.push_back(t.find_last_not_of("\r\n"));
        for (size_t at : sampled) {
            if (t[at] == '\r' || t[at] == '\n') continue;
            const CHARFORMATA f = formatAt(static_cast<int32_t>(at));
            ASSERT_FALSE(f.dwEffects & CFE_BOLD) << at;
            ASSERT_TRUE(f.dwEffects & CFE_PROTECTED) << at;
            ASSERT_TRUE((f.dwEffects & CFE_AUTOCOLOR) || f.crTextColor == ink) << at;
        }
    }
}

// ---- statistics ------------------------------------------------------------------------

class InfoStatsTest : public InfoPaneTest {
protected:
    void statsOn() {
        openWithInfo();
        pressButton(41);
    }
    // Idle messages until the text holds the needle; how many it took.
    int idleUntil(const std::string& needle, int most = 20) {
        for (int n = 1; n <= most; ++n) {
            idle();
            if (text().find(needle) != std::string::npos) return n;
        }
        return -1;
    }
    static HBITMAP statsImage() {
        return reinterpret_cast<HBITMAP>(SendMessageA(item(41), BM_GETIMAGE, IMAGE_BITMAP, 0));
    }
};

TEST_F(InfoStatsTest, StatisticsOfARealWave) {
    makeWave("w", {1, 2, 3});
    makeWave("k", {5, 5, 5});
    statsOn();
    select("root:w;");
    ASSERT_GT(idleUntil("kurt"), 0) << text();
    EXPECT_EQ(text(),
              "Wave: w    Points=3\r\nNaNs=0\r\naverage=2\r\nminVal=1\r\nmaxVal=3\r\nsdev=1\r\n"
              "adev=0.666667\r\nvar=1\r\nskew=0\r\nkurt=-2.33333\r\n");
    // A constant wave has no skew and no kurtosis.
    selectOnly("k");
    ASSERT_GT(idleUntil("var="), 0) << text();
    EXPECT_EQ(text(),
              "Wave: k    Points=3\r\nNaNs=0\r\naverage=5\r\nminVal=5\r\nmaxVal=5\r\nsdev=0\r\n"
              "adev=0\r\nvar=0\r\n");
}

TEST_F(InfoStatsTest, LongWavesTakeSlicesAndChangesStartOver) {
    std::vector<double> values(12001);
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 7);
    makeWave("big", values);
    statsOn();
    runOk("ModifyBrowser SELECTLIST=\"root:big;\"");
    // One idle message for the first pass, then 5000 points per message.
    EXPECT_EQ(idleUntil("average="), 1) << text();
    EXPECT_EQ(text().find("sdev"), std::string::npos);
    EXPECT_EQ(idleUntil("sdev", 3), 3);

    // A changed value starts the statistics over.
    auto* points = reinterpret_cast<double*>(vorn::waveData(findWave("big")->handle));
    points[0] = 1000;
    vorn::bumpWaveStamps(findWave("big")->handle);
    ASSERT_GT(idleUntil("maxVal=1000"), 0) << text();
    EXPECT_EQ(text().find("sdev"), std::string::npos);
}

TEST_F(InfoStatsTest, APartWithoutValuesShowsNaNExtremes) {
    makeWave("w", {1, 2, 3});
    makeWave("n", {kNaN, kNaN});
    statsOn();
    select("root:w;");
    ASSERT_GT(idleUntil("kurt"), 0);
    selectOnly("n");
    ASSERT_GT(idleUntil("maxVal="), 0) << text();
    EXPECT_NE(text().find("Points=0\r\nNaNs=2\r\naverage=NaN\r\nminVal=NaN\r\nmaxVal=NaN\r\n"),
              std::string::npos)
        << text();
}

TEST_F(InfoStatsTest, ATextWaveTurnsTheSwitchOff) {
    makeWave("t", {0, 0}, 0);
    openWithInfo();
    const HBITMAP off = statsImage();
    pressButton(41);
    EXPECT_NE(statsImage(), off);
    select("root:t;");
    idle();
    EXPECT_EQ(statsImage(), off);
    // The description is back.
    settle();
    EXPECT_EQ(text().rfind("Wave: t\r\nType: TEXT", 0), 0u) << text();
}

// A selected wave that a show filter hides is not acted on: the panes stop
// describing it, the buttons that act on the selection turn off, Delete
// asks nothing and deletes nothing, and GetBrowserSelection skips it; shown
// again, it is the selection again. The filter is changed by the command
// and by the check box.
TEST_F(InfoPaneTest, ASelectionHiddenByAShowFilterIsNotActedOn) {
    constexpr int kExecCmd = 16, kDelete = 18, kSaveCopy = 40, kShowWaves = 11, kPlot = 34;
    const auto plotSays = [] {
        SendMessageA(item(kPlot), WM_PAINT, 0, 0);
        char said[128] = "";
        GetWindowTextA(item(kPlot), said, sizeof said);
        return std::string(said);
    };
    const std::function<void(bool)> byCommand = [](bool on) {
        runOk(std::string("ModifyBrowser SHOWWAVES=") + (on ? "1" : "0"));
    };
    const std::function<void(bool)> byCheckBox = [](bool on) {
        CheckDlgButton(browser(), kShowWaves, on ? BST_CHECKED : BST_UNCHECKED);
        pressButton(kShowWaves);
    };
    for (const auto& setShown : {byCommand, byCheckBox}) {
        freshHost();
        makeWave("w1", {1, 2, 3});
        ASSERT_TRUE(openWithInfo());
        if (!shown(item(kPlot))) pressButton(31);  // Plot
        select("root:w1;");
        ASSERT_EQ(text().rfind("Wave: w1", 0), 0u) << text();
        ASSERT_EQ(plotSays(), "");
        ASSERT_TRUE(IsWindowEnabled(item(kDelete)));

        setShown(false);
        settle();
        EXPECT_EQ(ObjectListTest::selection(0), "");
        EXPECT_EQ(text(), "");
        EXPECT_EQ(plotSays(), "Select a wave icon to see a plot");
        for (int id : {kExecCmd, kDelete, kSaveCopy}) EXPECT_FALSE(IsWindowEnabled(item(id))) << id;
        const size_t seen = vorn::seenDialogs().size();
        pressButton(kDelete);
        settle();
        EXPECT_EQ(vorn::seenDialogs().size(), seen);
        EXPECT_NE(findWave("w1"), nullptr);

        setShown(true);
        settle();
        EXPECT_EQ(ObjectListTest::selection(0), "root:w1");
        EXPECT_EQ(text().rfind("Wave: w1", 0), 0u) << text();
        EXPECT_TRUE(IsWindowEnabled(item(kDelete)));
    }
}

}  // namespace
}  // namespace vistreltest
