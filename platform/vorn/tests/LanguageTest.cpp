// The host's command language: commands typed as a user types them.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/LanguageErrors.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"
#include "vorn/ModuleFixture.h"
#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace vorn;

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetHostState();
        clearRecordedWindowCommands();
    }
    void TearDown() override { resetHostState(); }

    // Runs a command and returns what it printed (without the echo).
    std::string run(const std::string& command) {
        clearHistory();
        const int err = executeCommand(command, false);
        EXPECT_EQ(err, 0) << command << ": " << commandErrorText(err);
        return history();
    }

    // A fresh experiment with waves of every kind: scaled with units, a
    // note and dimension texts, a matrix, text, complex, an old-format one,
    // one in a child folder and a locked one; a variable and a string
    // beside them; then what the case prepares. Then the line is refused
    // with the error and leaves the whole data tree, and the host's
    // windows, as they were.
    void expectRefusedLineChangesNothing(const std::string& line, const std::string& error,
                                         const std::function<void()>& prepare = {}) {
        resetHostState();
        data::resetData();
        data::setNewWaveFormat(WAVE_FORMAT_0);
        run("Make/O/N=3 old = p * 4");
        data::setNewWaveFormat(WAVE_FORMAT_1);
        run("Make/O/N=3 w = {1, 2, 3}; Note w, \"keep\"; SetScale/P x 10, 2, \"m\", w");
        run("SetScale d -1, 1, \"V\", w; Make/O/N=(2,3) m = p + 10 * q");
        run("SetScale/P y 5, 0.25, \"s\", m; Make/O/T/N=2 t = {\"a\", \"b\"}");
        run("Make/O/C/N=2 c = {1.5, -2}; NewDataFolder sub; Make/O/N=2 :sub:s = 7");
        run("Make/O/N=2 held = 9; Variable var = 3; String str = \"x\"");
        data::Wave* m = data::findWave(data::root(), "m");
        m->dimTexts[0][-1] = "rows";
        m->dimTexts[1][2] = "third";
        writeWaveValue(NT_FP32, waveData(data::findWave(data::root(), "c")->handle), 3, 0.5);
        data::setWaveLocked(*data::findWave(data::root(), "held"), true);
        if (prepare) prepare();
        const std::string before = test::dataTreeText();
        const size_t windows = hostWindows().size();
        clearHistory();
        EXPECT_NE(executeCommandReportingError(line, false), 0) << line;
        EXPECT_EQ(history(), "  Error: " + error + "\r") << line;
        EXPECT_EQ(test::dataTreeText(), before) << line;
        EXPECT_EQ(hostWindows().size(), windows) << line;
        memory::clearFailures();
    }

    double point(const std::string& wave, int32_t i) {
        data::Wave* w = data::findWave(data::current(), wave);
        EXPECT_TRUE(w) << wave;
        if (!w) return -1;
        double v = 0;
        std::memcpy(&v, waveData(w->handle) + 8 * i, sizeof v);
        return v;
    }
};

TEST_F(LanguageTest, MakeFillsWavesFromExpressionsAndLists) {
    run("Make/O/D/N=5 w = p * 2");
    EXPECT_EQ(point("w", 4), 8);
    EXPECT_EQ(run("Print sum(w), numpnts(w)"), "  20  5\r");
    run("Make/O/D lst = {1.5, 2, 3}");
    EXPECT_EQ(run("Print numpnts(lst), lst[0]"), "  3  1.5\r");
    run("Make/O/D/N=(3,4) m = p + 10*q");
    EXPECT_EQ(run("Print m[2][3], DimSize(m, 1)"), "  32  4\r");
    // Every point of a matrix counts, not only its first column.
    EXPECT_EQ(run("Print sum(m), mean(m)"), "  192  16\r");
    run("SetScale/P x 1, 0.5, \"s\", w");
    run("w = x");
    EXPECT_EQ(point("w", 2), 2);
    EXPECT_EQ(run("Print DimOffset(w, 0), DimDelta(w, 0)"), "  1  0.5\r");
    run("w[1] = -7");
    EXPECT_EQ(point("w", 1), -7);
    EXPECT_EQ(executeCommand("w[5] = 1", false), lang::ERR_INDEX_RANGE);
    EXPECT_EQ(executeCommand("Make lst", false), data::ERR_DEST_EXISTS);
    // A wave of no points takes a fill over p, q and x as any other does;
    // the fill is still judged, its kind too.
    run("Make/O/D/N=0 e0 = p; Make/O/D/N=(0,4) e2 = sin(p / 3) + q + x");
    EXPECT_EQ(run("Print numpnts(e0), numpnts(e2)"), "  0  0\r");
    EXPECT_EQ(executeCommand("Make/O/D/N=0 e0 = nosuchname", false), lang::ERR_UNKNOWN_NAME);
    EXPECT_EQ(executeCommand("Make/O/D/N=0 e0 = \"a\"", false), lang::ERR_EXPECTED_NUMBER);
    EXPECT_EQ(executeCommand("Make/O/T/N=0 e0 = p", false), lang::ERR_EXPECTED_STRING);
}

TEST_F(LanguageTest, IntegerWavesStoreByVornsRules) {
    run("Make/O/W/N=3 s16 = {70000, -1.5, 2.9}");
    data::Wave* w = data::findWave(data::current(), "s16");
    ASSERT_TRUE(w);
    int16_t v[3];
    std::memcpy(v, waveData(w->handle), sizeof v);
    EXPECT_EQ(v[0], 4464);
    EXPECT_EQ(v[1], -1);
    EXPECT_EQ(v[2], 2);
}

TEST_F(LanguageTest, VariablesStringsAndOperators) {
    EXPECT_EQ(run("Variable v = 3, u = 2^3; String s = \"ab\" + \"cd\"; Print v*2 + u, s"),
              "  14  abcd\r");
    EXPECT_EQ(run("Print (1 < 2) && !(3 == 4), -v, 7/2, strlen(s), num2str(0.25)"),
              "  1  -3  3.5  4  0.25\r");
    EXPECT_EQ(run("Print -2^2, 2^-1, 2^3^2, -(1-3)^2"), "  -4  0.5  512  -4\r");
    run("v = v + 1");
    EXPECT_EQ(data::findNumVar(data::root(), "v")->re, 4);
    run("s = \"x\\ty\"");
    EXPECT_EQ(data::strVarText(*data::findStrVar(data::root(), "s")), "x\ty");
    EXPECT_EQ(executeCommand("Print nothing", false), lang::ERR_UNKNOWN_NAME);
    EXPECT_EQ(executeCommand("Print (1", false), lang::ERR_EXPECTED_CLOSE);
    EXPECT_EQ(executeCommand("Print 1 + \"a\"", false), lang::ERR_EXPECTED_NUMBER);
    EXPECT_EQ(executeCommand("NoSuchOperation 1", false), lang::ERR_UNKNOWN_NAME);
}

// A command that is refused anywhere, its end included, makes nothing and
// changes no value; a declaration may still use a name it made before.
TEST_F(LanguageTest, ARefusedDeclarationMakesNothing) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"Variable xyz:F2=3", "Expected the end of the command."},
        {"Variable/G xyz:F2=3", "Expected the end of the command."},
        {"Variable/C xyz junk", "Expected the end of the command."},
        {"String xyz:F2=\"a\"", "Expected the end of the command."},
        {"String/G xyz = \"a\" + 1", "Expected a number."},
        {"Variable keep = 5, xyz = 2, abc = nothing", "Unknown name."},
        {"Variable xyz = 2, label = 1", "The name is already in use."},
        {"String kept = \"b\", xyz, abc = 3", "Expected a string."},
        {"Make/N=3 xyz, abc = nothing", "Unknown name."},
        {"Make/N=3 xyz, abc junk", "Expected the end of the command."},
        {"NewDataFolder/S xyz junk", "Expected the end of the command."},
    };
    for (const auto& c : cases) {
        resetHostState();
        data::resetData();
        ASSERT_EQ(executeCommand("Variable keep = 1; String kept = \"a\"", false), 0);
        clearHistory();
        EXPECT_NE(executeCommandReportingError(c.line, false), 0) << c.line;
        EXPECT_EQ(history(), std::string("  Error: ") + c.error + "\r") << c.line;
        data::Folder& root = data::root();
        for (const char* name : {"xyz", "abc", "label"})
            EXPECT_FALSE(data::findObject(root, name)) << c.line << ": " << name;
        EXPECT_TRUE(root.children().empty()) << c.line;
        EXPECT_EQ(&data::current(), &root) << c.line;
        EXPECT_EQ(data::findNumVar(root, "keep")->re, 1) << c.line;
        EXPECT_EQ(data::strVarText(*data::findStrVar(root, "kept")), "a") << c.line;
    }
    run("Variable a = 1, b = a + 1; String s = \"x\", t = s + \"y\"");
    EXPECT_EQ(data::findNumVar(data::root(), "b")->re, 2);
    EXPECT_EQ(data::strVarText(*data::findStrVar(data::root(), "t")), "xy");
}

// A Make line refused anywhere, also at a later item or while it fills
// its waves, leaves every wave it named as it was: under the same handle,
// with its shape, type, values, note, units, scaling, dimension texts and
// change counters. The whole data tree is compared before and after.
TEST_F(LanguageTest, ARefusedMakeLeavesEveryWaveAsItWas) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"Make/O w = \"a\"", "Expected a number."},
        {"Make/O/N=5 w = w + nosuchname", "Unknown name."},
        {"Make/O/N=3 m, fresh = nosuchname", "Unknown name."},
        {"Make/O/N=3 w, m, c = w[2 - 2 * p]", "Index out of range."},
        {"Make/O/N=4 w, m, str", "The name is already in use."},
        {"Make/O/N=4 old, :sub:s, held", "The object is in use."},
        {"Make/O/T/N=(2,2) m, w = \"x\" + nosuchname", "Unknown name."},
        {"Make/O/C/D t, c = {1, 2} junk", "Expected the end of the command."},
        {"Make/O/N=5 w, w = nosuchname", "Unknown name."},
        {"Make/O/I/N=(3,3) m = m[p][q] + nosuchname", "Unknown name."},
        {"Make/O/N=2 :sub:s = {5, 6}, w = {7, nosuchname}", "Unknown name."},
        {"Make/O/T/N=2 t, old = 1", "Expected a string."},
        // A list gives a text wave texts and any other wave numbers.
        {"Make/O/N=2 w = {1, \"a\"}", "Expected a number."},
        {"Make/O/T/N=2 t = {\"a\", 2}", "Expected a string."},
        {"Make/O m = {w}", "Expected a number."},
        // More points than a wave holds: refused before the old contents go.
        {"Make/O/T/N=(1e9,1e9) t", "Out of memory."},
        {"Make/O/N=(65536,65536,65536,65536) w", "Out of memory."},
        {"Make/O/C/D/N=(2,1e9,1e9) c", "Out of memory."},
    };
    for (const auto& c : cases) {
        expectRefusedLineChangesNothing(c.line, c.error);
    }
    // Taken back is only what a refused line did: one that runs keeps its
    // waves' handles and gives them their new contents.
    const WaveHandle h = data::findWave(data::root(), "w")->handle;
    run("Make/O/N=5 w = p; Make/O/N=2 w2 = w[p + 3]");
    EXPECT_EQ(data::findWave(data::root(), "w")->handle, h);
    EXPECT_EQ(test::waveValues("w"), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(test::waveValues("w2"), (std::vector<double>{3, 4}));
}

// An assignment to a whole wave that is refused at any point, half-way
// through its points or at its end, leaves the wave as it was.
TEST_F(LanguageTest, ARefusedWaveAssignmentLeavesTheWaveAsItWas) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"w = w[2 - 2 * p]", "Index out of range."},
        {"m = m[p][q + 1]", "Index out of range."},
        {"c = 5 junk", "Expected the end of the command."},
        {"t = \"z\" junk", "Expected the end of the command."},
        {":sub:s = 1, 2", "Expected the end of the command."},
    };
    for (const auto& c : cases) expectRefusedLineChangesNothing(c.line, c.error);
}

// Every command reads the whole of itself, and judges every object it
// names, before it changes anything: one refused at its end or at a later
// name kills, copies, sets, prints and stores nothing.
TEST_F(LanguageTest, ARefusedCommandChangesNothing) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"KillWaves w, m junk", "Expected the end of the command."},
        {"KillWaves w, nosuch", "Expected the name of a wave."},
        {"KillWaves w, :sub:s, held", "The object is in use."},
        {"KillWaves w, m, W", "Expected the name of a wave."},
        {"KillWaves/A/Z w junk", "Expected the end of the command."},
        {"KillVariables var, nosuch", "No such numeric variable."},
        {"KillStrings str, str", "No such string variable."},
        {"KillDataFolder sub junk", "Expected the end of the command."},
        {"KillDataFolder/Z sub junk", "Expected the end of the command."},
        {"SetDataFolder sub junk", "Expected the end of the command."},
        {"Duplicate w, copy junk", "Expected the end of the command."},
        {"Duplicate/O w, m junk", "Expected the end of the command."},
        {"Note w, \"more\" junk", "Expected the end of the command."},
        {"SetScale x 0, 1, \"u\", w, m, nosuch", "Expected the name of a wave."},
        {"SetScale/P y 0, 1, m junk", "Expected the end of the command."},
        {"var = 5 junk", "Expected the end of the command."},
        {"str = \"y\" junk", "Expected the end of the command."},
        {"w[0] = 5 junk", "Expected the end of the command."},
        {"m[1][2] = 5, 6", "Expected the end of the command."},
        {"Print w[0], 1 junk", "Expected the end of the command."},
    };
    for (const auto& c : cases) expectRefusedLineChangesNothing(c.line, c.error);
}

// Commands that act on windows, alerts, help, the operation queue or a
// procedure read the whole of themselves, and are refused, before they act:
// the text that Execute would run runs not at all, a window stays open and
// a macro is not called. A graph or table command that names what is not
// there, or holds what it cannot read, opens no window and puts no wave in
// use. A wave that must be kept aside, to be put back when the line fails,
// and for which no memory is left refuses the line at once.
TEST_F(LanguageTest, ACommandIsJudgedWholeBeforeItActs) {
    const auto graph = [this] { run("Display m"); };
    const auto macro = [] { ASSERT_EQ(loadProcedures("Macro KillW(a)\r\tKillWaves w\rEnd\r"), 0); };
    const auto noMemory = [] { memory::failNewPtrsFrom(1); };
    const char* end = "Expected the end of the command.";
    const char* rect =
        "A window's rectangle is four numbers, left, top, right, bottom, each within 1e6 points "
        "either side of 0.";
    const struct {
        const char* line;
        const char* error;
        std::function<void()> prepare;
    } cases[] = {
        {"Execute \"Make/N=3 zz\" junk", end, {}},
        {"Execute \"KillWaves w\" junk", end, {}},
        {"Execute/P \"KillWaves w\" junk", end, {}},
        {"DoAlert 0, \"Sure?\" junk", end, {}},
        {"MoveWindow 10, 20, 300, 400 junk", end, {}},
        {"WindowMacro Graph0 junk", end, graph},
        {"DoWindow/K Graph0 junk", end, graph},
        {"DisplayHelpTopic \"Make\" junk", end, {}},
        {"KillW(1) junk", end, macro},
        {"KillW(KillW(1)) + 2 junk", end, macro},
        {"Display nosuch", "Expected the name of a wave.", {}},
        {"Display w junk", end, {}},
        {"Display/W=(0,0,nosuch) c", "Unknown name.", {}},
        {"Display/W=(0/0,0,100,100) c", rect, {}},
        {"Display/W=(0,1/0,100,100) c", rect, {}},
        {"Display/W=(0,0,-1/0,100) c", rect, {}},
        {"Display/W=(0,0,100,1e999) c", rect, {}},
        {"Display/W=(0,0,100) c", rect, {}},
        {"Display/W=(0,0,100,100,5) c", rect, {}},
        {"Display/W=0 c", rect, {}},
        {"MoveWindow 0/0, 20, 300, 400", rect, {}},
        {"MoveWindow 10, 20, 300, 2^31", rect, {}},
        {"MoveWindow 10, 20, 300", rect, {}},
        {"Display w vs nosuch", "Expected the name of a wave.", {}},
        {"Display w, m as \"title\" junk", end, {}},
        {"Edit/K=1 w, m, 3", "Expected the name of a wave.", {}},
        {"NewImage/N=3 m", "Expected a name.", {}},
        {"Make/O/N=3 w, m", "Out of memory.", noMemory},
        {"Make/O/N=2 m = {1, 2}", "Out of memory.", noMemory},
        {"w = p", "Out of memory.", noMemory},
    };
    for (const auto& c : cases) expectRefusedLineChangesNothing(c.line, c.error, c.prepare);
    // What is read whole acts: the graph shows its waves, which are in use.
    run("Make/O/N=2 a, b, c; Display/W=(3-3,0,2^10,100)/K=1/N=g a vs b, c as \"t\"");
    ASSERT_EQ(hostWindows().size(), 1u);
    EXPECT_EQ(hostWindows()[0].waves.size(), 3u);
    EXPECT_EQ(executeCommand("KillWaves c", false), data::ERR_OBJECT_IN_USE);
    run("Execute \"KillWaves/Z zz\"; DoWindow/K Graph0; KillWaves a, b, c");
    EXPECT_TRUE(hostWindows().empty());
}

// An expression nests levels: its innermost operand is one, and each
// bracket, sign, power, index, call or "$" around it one more. As many
// levels as the host reads are read; one more is refused with its text, as
// is one nested far deeper than a stack would hold; the host goes on after
// either.
TEST_F(LanguageTest, AnExpressionNestedTooDeeplyIsRefusedAndTheHostGoesOn) {
    const auto repeat = [](const char* text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += text;
        return out;
    };
    const struct {
        const char* form;
        std::function<std::string(int)> nest;  // n levels around the innermost operand
        std::function<std::string(int)> printed;
        int far;
    } cases[] = {
        {"brackets", [&](int n) { return repeat("(", n) + "1" + repeat(")", n); },
         [](int) { return "1"; }, 1500},
        {"signs", [&](int n) { return repeat("-", n) + "1"; },
         [](int n) { return n % 2 ? "-1" : "1"; }, 20000},
        {"powers", [&](int n) { return "1" + repeat("^1", n); }, [](int) { return "1"; }, 100000},
        {"indexes", [&](int n) { return repeat("ix[", n) + "0" + repeat("]", n); },
         [](int) { return "0"; }, 1000},
        {"calls", [&](int n) { return repeat("abs(", n) + "1" + repeat(")", n); },
         [](int) { return "1"; }, 1500},
        {"references", [&](int n) { return repeat("$", n) + "s"; }, [](int) { return "s"; }, 20000},
    };
    run("Make/O/N=1 ix = 0; String s = \"s\"");
    const int most = lang::kMaxExpressionLevels - 1;
    for (const auto& c : cases) {
        EXPECT_EQ(run("Print " + c.nest(most)), "  " + c.printed(most) + "\r") << c.form;
        for (int n : {most + 1, c.far}) {
            clearHistory();
            EXPECT_EQ(executeCommandReportingError("Print " + c.nest(n), false),
                      lang::ERR_EXPRESSION_TOO_DEEP)
                << c.form << " " << n;
            EXPECT_EQ(history(), "  Error: The expression is nested too deeply.\r") << c.form;
        }
        EXPECT_EQ(executeCommand("Make/O/N=3 w = " + c.nest(c.far), false),
                  lang::ERR_EXPRESSION_TOO_DEEP)
            << c.form;
        EXPECT_EQ(run("Print 1 + 1"), "  2\r") << c.form;
    }
}

// A text that executes itself stops where procedures that call themselves
// stop, with their text, and the host goes on.
TEST_F(LanguageTest, ExecuteNestsNoDeeperThanProcedureCalls) {
    ASSERT_EQ(loadProcedures("Macro Again()\r\tcalls = calls + 1\r\tAgain()\rEnd\r"), 0);
    run("Variable calls = 0, runs = 0; String q = \"runs = runs + 1\\rExecute q\"");
    for (const char* line : {"Again()", "Execute q"}) {
        clearHistory();
        EXPECT_EQ(executeCommandReportingError(line, false), lang::ERR_CALLS_TOO_DEEP) << line;
        EXPECT_EQ(history(), "  Error: Procedure calls are nested too deeply.\r") << line;
    }
    const double calls = data::findNumVar(data::root(), "calls")->re;
    EXPECT_GT(calls, 1);
    EXPECT_EQ(data::findNumVar(data::root(), "runs")->re, calls);
    EXPECT_EQ(run("Print calls + 1"), "  " + std::to_string(static_cast<int>(calls) + 1) + "\r");
}

TEST_F(LanguageTest, DataFoldersAndObjects) {
    run("NewDataFolder/S sub; Make/O/N=4 a; Variable k = 1");
    EXPECT_EQ(&data::current(), data::findFolderByPath(data::root(), "root:sub", nullptr));
    run("SetDataFolder ::");
    EXPECT_EQ(&data::current(), &data::root());
    // A quoted liberal name in a path may hold a blank.
    run("NewDataFolder :sub:'a b'; SetDataFolder root:sub:'a b'");
    EXPECT_EQ(&data::current(), data::findFolderByPath(data::root(), "root:sub:'a b'", nullptr));
    run("SetDataFolder :: ; KillDataFolder ::sub:'a b'; SetDataFolder ::");
    EXPECT_EQ(&data::current(), &data::root());
    EXPECT_FALSE(data::findFolderByPath(data::root(), "root:sub:'a b'", nullptr));
    EXPECT_EQ(run("Print numpnts(root:sub:a), numpnts(:sub:a)"), "  4  4\r");
    run("Duplicate/O root:sub:a, copy; Note copy, \"first\"; Note copy, \"second\"");
    data::Wave* copy = data::findWave(data::root(), "copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(memory::handleText(copy->note), "first\rsecond");
    run("KillWaves copy; KillDataFolder root:sub");
    EXPECT_FALSE(data::findWave(data::root(), "copy"));
    EXPECT_EQ(data::root().children().size(), 0u);
    EXPECT_EQ(executeCommand("KillWaves nothing", false), data::ERR_NO_WAVE);
    EXPECT_EQ(executeCommand("KillWaves/Z nothing", false), 0);
}

// Folders have a name space of their own: beside a wave, a variable or a
// string of its name, a name followed by ":" still steps into the folder,
// in commands, in expressions and in a path given as text, and the name at
// the end is still the namesake.
TEST_F(LanguageTest, APathReachesItsFolderBesideANamesake) {
    const struct {
        const char* line;
        const char* printed;
    } steps[] = {
        {"Make/N=2 :f1:x = p + 1", ""},
        {"Print :f1:x[1], root:f1:x[0], numpnts(root:F1:x)", "  2  1  2\r"},
        {"root:f1:x[0] = 7; :f1:x = root:f1:x[p] * 2", ""},
        {"SetScale/P x 5, 0.5, \"m\", :f1:x; Note root:f1:x, \"kept\"", ""},
        {"Print DimOffset(root:f1:x, 0), DimDelta(:f1:x, 0), :f1:x[0], :f1:x[1]",
         "  5  0.5  14  4\r"},
        {"Duplicate root:f1:x, :f1:y; NewDataFolder root:f1:g; Make/N=1 :f1:g:z = 3", ""},
        {"Print exists(\"root:f1:x\"), exists(\":f1:y\"), $\"root:f1:g:z\"[0]", "  1  1  3\r"},
        {"SetDataFolder root:f1:g; Print ::y[1], :::f1:x[0]; SetDataFolder root:", "  4  14\r"},
        {"KillWaves :f1:y, root:f1:g:z; Print exists(\"root:f1:y\")", "  0\r"},
    };
    const struct {
        const char* made;
        const char* shown;  // the namesake, as it stands at the end
        const char* printed;
    } namesakes[] = {
        {"Make/N=1 f1 = 9", "Print f1[0]", "  9\r"},
        {"Variable f1 = 3", "Print f1", "  3\r"},
        {"String f1 = \"s\"", "Print f1", "  s\r"},
    };
    for (const auto& n : namesakes) {
        SCOPED_TRACE(n.made);
        resetHostState();
        run("NewDataFolder f1");
        run(n.made);
        for (const auto& s : steps) EXPECT_EQ(run(s.line), s.printed) << s.line;
        data::Folder* f1 = data::findFolderByPath(data::root(), "root:f1", nullptr);
        ASSERT_TRUE(f1);
        EXPECT_EQ(f1->waves().size(), 1u);
        EXPECT_EQ(f1->children().size(), 1u);
        EXPECT_EQ(run(n.shown), n.printed);
        run("KillWaves root:f1:x; KillDataFolder root:f1");
        EXPECT_TRUE(data::root().children().empty());
    }
}

// A folder finds its objects by name, ASCII case aside, after whatever was
// done to them, and keeps them in the order they were made.
TEST_F(LanguageTest, ObjectsAreFoundByNameAfterEveryChange) {
    run("Make/O/N=1 alpha, beta, gamma; Variable k = 1; String s = \"x\"; NewDataFolder sub");
    data::Folder& root = data::root();
    data::Folder* sub = data::findFolderByPath(root, "root:sub", nullptr);
    ASSERT_TRUE(sub);
    // Renamed: found under the new name only, also when only the case changed.
    ASSERT_EQ(data::renameObject(root, data::KIND_WAVE, "BETA", "delta"), 0);
    EXPECT_FALSE(data::findWave(root, "beta"));
    EXPECT_TRUE(data::findWave(root, "Delta"));
    ASSERT_EQ(data::renameObject(root, data::KIND_WAVE, "alpha", "ALPHA"), 0);
    ASSERT_TRUE(data::findWave(root, "alpha"));
    EXPECT_EQ(data::findWave(root, "alpha")->name, "ALPHA");
    ASSERT_EQ(data::renameObject(root, data::KIND_FOLDER, "sub", "Inner"), 0);
    EXPECT_EQ(data::findFolderByPath(root, "root:INNER", nullptr), sub);
    EXPECT_FALSE(data::findFolderByPath(root, "root:sub", nullptr));
    // Moved: found in the other folder, and the name is free again here.
    ASSERT_EQ(data::moveObject(root, data::KIND_WAVE, "gamma", *sub), 0);
    EXPECT_TRUE(data::findWave(*sub, "GAMMA"));
    EXPECT_FALSE(data::findWave(root, "gamma"));
    run("Make/O/N=2 gamma");
    // Killed and made again: at the end of the order.
    run("KillWaves ALPHA; Make/O/N=3 alpha");
    std::vector<std::string> order;
    for (const auto& w : root.waves()) order.push_back(w->name);
    EXPECT_EQ(order, (std::vector<std::string>{"delta", "gamma", "alpha"}));
    // Waves, variables and strings share one name space; folders have their own.
    EXPECT_EQ(executeCommand("Make/O K", false), data::ERR_NAME_IN_USE);
    EXPECT_EQ(data::renameObject(root, data::KIND_NUMVAR, "k", "DELTA"), data::ERR_NAME_IN_USE);
    run("Make/O/N=1 inner");
    EXPECT_EQ(data::findObject(root, "INNER").kind, data::KIND_WAVE);
    EXPECT_EQ(data::findObject(root, "S").kind, data::KIND_STRVAR);
    ASSERT_EQ(data::deleteObject(root, data::KIND_STRVAR, "s"), 0);
    EXPECT_FALSE(data::findObject(root, "s"));
    // A copied folder finds its copies.
    ASSERT_EQ(data::copyObject(root, data::KIND_FOLDER, "inner", root, "again", false), 0);
    data::Folder* again = data::findFolderByPath(root, "root:again", nullptr);
    ASSERT_TRUE(again);
    EXPECT_TRUE(data::findWave(*again, "Gamma"));
}

TEST_F(LanguageTest, StatementsExecuteAndWindowCommandsAreRecorded) {
    run("Execute \"Variable/G fromText = 5\"; Silent 1; PauseUpdate");
    EXPECT_EQ(data::findNumVar(data::root(), "fromText")->re, 5);
    run("Make/O w; Display w vs w // a comment");
    ASSERT_EQ(recordedWindowCommands().size(), 1u);
    EXPECT_EQ(recordedWindowCommands()[0], "Display w vs w");
}

// KillWaves/A kills every wave of the current data folder that is not in
// use: those that a host window shows or that are locked stay, without an
// error, and so does every wave of another folder. Named waves go first, with
// their errors unless /Z. The folder finds what is left by name, and a killed
// name is free again.
TEST_F(LanguageTest, KillWavesAllKillsEveryWaveNotInUse) {
    run("Make/O/N=2 a, shown, locked, b; NewDataFolder/O sub; Make/O/N=2 :sub:other");
    run("Display shown");
    data::setWaveLocked(*data::findWave(data::root(), "locked"), true);
    run("KillWaves/A");
    std::vector<std::string> left;
    for (const auto& w : data::root().waves()) left.push_back(w->name);
    EXPECT_EQ(left, (std::vector<std::string>{"shown", "locked"}));
    EXPECT_FALSE(data::findWave(data::root(), "A"));
    EXPECT_TRUE(data::findWave(data::root(), "SHOWN"));
    EXPECT_TRUE(data::findWave(data::root(), "Locked"));
    EXPECT_TRUE(data::findObject(*data::findFolderByPath(data::root(), "sub", nullptr), "other"));
    run("Make/O/N=3 b");
    EXPECT_EQ(data::findWave(data::root(), "b")->name, "b");
    EXPECT_EQ(executeCommand("KillWaves/A shown", false), data::ERR_OBJECT_IN_USE);
    EXPECT_TRUE(data::findWave(data::root(), "b"));  // a failing name ends the command
    run("KillWaves/A/Z shown, nothing");
    EXPECT_FALSE(data::findWave(data::root(), "b"));
    EXPECT_EQ(executeCommand("KillWaves/Q", false), lang::ERR_BAD_FLAG);
}

// DoWindow/K closes a window of the host: the waves it showed are no longer
// in use. A name that no window has closes nothing and fails, saying so;
// the other forms are recorded as commands that only adjust what the real
// Vorn shows.
TEST_F(LanguageTest, DoWindowKillClosesAHostWindow) {
    run("Make/O/N=2 w, v; Display w; Edit v");
    EXPECT_EQ(executeCommand("KillWaves w", false), data::ERR_OBJECT_IN_USE);
    run("DoWindow/K GRAPH0");
    for (const char* gone : {"DoWindow/K Graph0", "DoWindow/K NoSuchWindow"}) {
        EXPECT_EQ(executeCommandReportingError(gone, true), lang::ERR_NO_SUCH_WINDOW) << gone;
        EXPECT_NE(history().find(std::string("> ") + gone +
                                 "\r  Error: There is no window of that name.\r"),
                  std::string::npos)
            << history();
    }
    ASSERT_EQ(hostWindows().size(), 1u);
    EXPECT_EQ(hostWindows()[0].name, "Table0");
    run("KillWaves w");
    EXPECT_FALSE(data::findWave(data::root(), "w"));
    clearRecordedWindowCommands();
    run("DoWindow/F Table0");
    EXPECT_EQ(recordedWindowCommands(), (std::vector<std::string>{"DoWindow/F Table0"}));
    EXPECT_EQ(hostWindows().size(), 1u);
}

// A command that a module runs and that fails puts its error into the
// history as the same command typed does: its echo, then "  Error: " and
// the text. The module still gets the code. A silent command writes
// neither.
TEST_F(LanguageTest, ACommandThatAModuleRunsReportsItsFailureAsATypedOneDoes) {
    auto probe = test::loadModule(test::testPluginPath("probe5x.zul"));
    ASSERT_TRUE(probe && probe->started());
    auto command = test::exportedRoutine<int(const char*)>(*probe, "ZULCommand");
    auto silent = test::exportedRoutine<int(const char*)>(*probe, "ZULSilentCommand");
    auto command2 =
        test::exportedRoutine<int(const char*, int32_t, int32_t)>(*probe, "ZULCommand2");
    auto command3 =
        test::exportedRoutine<int(const char*, int32_t, int32_t, int32_t)>(*probe, "ZULCommand3");
    auto putCmd = test::exportedRoutine<int(const char*, int32_t)>(*probe, "PutCmdLine");
    const struct {
        const char* service;
        std::function<int(const char*)> send;
        bool silent;
    } cases[] = {
        {"ZULCommand", [&](const char* t) { return command(t); }, false},
        {"ZULCommand2", [&](const char* t) { return command2(t, 1, 1); }, false},
        {"ZULCommand3", [&](const char* t) { return command3(t, 1, 1, 0); }, false},
        {"PutCmdLine (execute)", [&](const char* t) { return putCmd(t, 3); }, false},
        {"ZULSilentCommand", [&](const char* t) { return silent(t); }, true},
    };
    ASSERT_EQ(loadProcedures("Macro Inner()\r\tPrint nosuchname_x\rEnd\r"), 0);
    const struct {
        const char* text;
        int code;
        const char* written;  // after the echo
    } commands[] = {
        {"Print nosuchname_x", lang::ERR_UNKNOWN_NAME, "  Error: Unknown name.\r"},
        {"Inner()", lang::ERR_UNKNOWN_NAME,
         "  in Inner: Print nosuchname_x\r  Error: Unknown name.\r"},
        {"Variable/G fine = 1", 0, ""},
    };
    for (const auto& c : cases) {
        for (const auto& k : commands) {
            SCOPED_TRACE(std::string(c.service) + ": " + k.text);
            clearHistory();
            EXPECT_EQ(c.send(k.text), k.code);
            if (c.silent) {
                // A procedure still says where it stopped, as it does in
                // any command.
                EXPECT_EQ(history().find("Error"), std::string::npos) << history();
                EXPECT_EQ(history().find("> "), std::string::npos) << history();
            } else {
                EXPECT_EQ(history(), std::string("> ") + k.text + "\r" + k.written);
            }
        }
    }
}

TEST_F(LanguageTest, ExternalFunctionsOfAModule) {
    auto probe = test::loadModule(test::testPluginPath("probe5x.zul"));
    ASSERT_TRUE(probe);
    const memory::Ledger before = memory::ledger();
    run("Make/O/D coef = {1, 2}");
    EXPECT_EQ(run("Print ProbeSum(2, 3), ProbeLine(coef, 3), ProbeSafeScale(4, 2)"), "  5  7  8\r");
    EXPECT_EQ(run("Print ProbeLabel(\"a\" + \"b\")"), "  <ab>\r");
    EXPECT_EQ(executeCommand("Print ProbeSum(1)", false), lang::ERR_ARGUMENT_COUNT);
    EXPECT_EQ(executeCommand("Print ProbeLine(2, 3)", false), lang::ERR_EXPECTED_WAVE);
    run("KillWaves coef");
    const memory::Ledger after = memory::ledger();
    EXPECT_EQ(after.handles, before.handles);  // every text handle was disposed of
    EXPECT_EQ(after.misuses, before.misuses);
}

}  // namespace
