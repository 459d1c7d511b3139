// Procedures as Vorn runs a saved experiment's recreation macros: Window
// and Macro procedures defined and called, parameters and String locals
// with "$name" in the command text, the exists() guard, Execute of a
// multi-line text, commands a module issues while it handles one of its
// own, and a plug-in window saved with its recreation macro and rebuilt in
// a fresh host.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/LanguageErrors.h"
#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace vorn;
using test::hasNumVar;
using test::hasStrVar;
using test::numVar;
using test::run;

class MacrosTest : public test::ModuleFixture {
protected:
    MacrosTest() : ModuleFixture(test::testPluginPath("macroprobe.zul")) {}

    void load(const std::string& text) {
        const int err = loadProcedures(text);
        ASSERT_EQ(err, 0) << commandErrorText(err);
    }
};

TEST_F(MacrosTest, WindowAndMacroProceduresAreDefinedThenCalled) {
    load(
        "Window Plot0() : ProbePlot\r"
        "\tPauseUpdate; Silent 1\t// building\r"
        "\tVariable/G built = built + 1\r"
        "End\r"
        "\r"
        "Macro Fill(waveName, points)\r"
        "\tString waveName\r"
        "\tString note = waveName + \" made\"\r"
        "\tMake/O/N=(points) $waveName = p * points\r"
        "\tString/G S_note = note\r"
        "EndMacro\r");
    run("Variable/G built = 0");
    EXPECT_EQ(numVar("built"), 0);  // loading defines, it does not run
    ASSERT_EQ(procedureNames().size(), 2u);
    runOk("Plot0()");
    runOk("plot0()");
    EXPECT_EQ(numVar("built"), 2);

    runOk("Fill(\"ramp\", 3)");
    EXPECT_EQ(test::waveValues("ramp"), (std::vector<double>{0, 3, 6}));
    EXPECT_EQ(test::strVar("S_note"), "ramp made");
    // Parameters and locals stay in the procedure.
    for (const char* local : {"waveName", "points", "note"}) {
        EXPECT_FALSE(hasNumVar(local)) << local;
        EXPECT_FALSE(hasStrVar(local)) << local;
    }

    const struct {
        const char* call;
        int err;
    } failures[] = {
        {"Fill(3, 3)", lang::ERR_EXPECTED_STRING},
        {"Fill(\"w\", \"3\")", lang::ERR_EXPECTED_NUMBER},
        {"Fill(\"w\")", lang::ERR_ARGUMENT_COUNT},
        {"Plot1()", lang::ERR_UNKNOWN_FUNCTION},
    };
    for (const auto& f : failures) EXPECT_EQ(run(f.call), f.err) << f.call;
    EXPECT_EQ(loadProcedures("Macro Open()\r\tPrint 1\r"), lang::ERR_MISSING_END);
    EXPECT_EQ(loadProcedures("Macro Bad(\rEnd\r"), lang::ERR_EXPECTED_NAME);
    // A procedure that calls itself stops with an error, not a crash.
    load("Macro Again()\r\tAgain()\rEnd\r");
    EXPECT_EQ(run("Again()"), lang::ERR_CALLS_TOO_DEEP);
}

TEST_F(MacrosTest, StringLocalsReplaceDollarNamesInCommandText) {
    load(
        "Macro Build(target)\r"
        "\tString target\r"
        "\tString command = \"Variable/G fromText = 7\"\r"
        "\t$command\r"
        "\tMacroProbeNew/N=$target\r"
        "\tString/G S_literal = \"$target\"\r"
        "End\r");
    runOk("Build(\"Made_3\")");
    EXPECT_EQ(numVar("fromText"), 7);
    EXPECT_TRUE(pluginWindowNamed("Made_3"));
    EXPECT_EQ(test::strVar("S_literal"), "$target");  // quoted text stays as written
}

TEST_F(MacrosTest, ExistsGuardSkipsOrRunsItsBlock) {
    // What exists() answers for each kind of name.
    run("Make/O w; Variable/G v; String/G s");
    load("Macro M()\rEnd\rFunction F()\rEnd\r");
    const struct {
        const char* name;
        int code;
    } kinds[] = {{"w", 1}, {"v", 2}, {"s", 2},      {"sin", 3}, {"Make", 4}, {"MacroProbeNew", 4},
                 {"M", 5}, {"F", 6}, {"nothing", 0}};
    for (const auto& k : kinds) {
        runOk(std::string("Variable/G code = exists(\"") + k.name + "\")");
        EXPECT_EQ(numVar("code"), k.code) << k.name;
    }

    load(
        "Macro Guarded(operation)\r"
        "\tString operation\r"
        "\tif(exists(operation)!=4)\r"
        "\t\tDoAlert 0, \"The module must be installed\"\r"
        "\t\treturn\r"
        "\tendif\r"
        "\tVariable/G reached = 1\r"
        "End\r");
    const struct {
        const char* operation;
        bool reached;
    } cases[] = {
        {"MacroProbeNew", true}, {"Make", true}, {"NoSuchOperation", false}, {"sin", false}};
    for (const auto& c : cases) {
        run("KillVariables/Z reached");
        clearDialogScript();
        scriptDialogAnswer({});
        runOk(std::string("Guarded(\"") + c.operation + "\")");
        EXPECT_EQ(hasNumVar("reached"), c.reached) << c.operation;
        const auto seen = seenDialogs();
        ASSERT_EQ(seen.size(), c.reached ? 0u : 1u) << c.operation;
        if (!c.reached) {
            EXPECT_EQ(seen[0].message, "The module must be installed");
            EXPECT_EQ(numVar("V_flag"), 1);
        }
    }
    EXPECT_EQ(loadProcedures("Macro Open()\r\tif(1)\rEnd\r"), 0);
    EXPECT_EQ(run("Open()"), lang::ERR_MISSING_ENDIF);
    EXPECT_EQ(loadProcedures("Macro Stray()\r\tendif\rEnd\r"), 0);
    clearHistory();
    EXPECT_EQ(run("Stray()"), lang::ERR_UNMATCHED_ENDIF);
    EXPECT_EQ(history(), "  in Stray: endif\r");  // where the procedure stopped
}

TEST_F(MacrosTest, ExecuteRunsEveryLineOfAString) {
    runOk("String/G todo = \"Variable/G a = 2\\rVariable/G b = a * 5\\r\\rMake/O/N=(b) made\"");
    runOk("Execute todo");
    EXPECT_EQ(numVar("b"), 10);
    ASSERT_TRUE(test::findWave("made"));
    EXPECT_EQ(test::waveValues("made").size(), 10u);

    // A macro written into the text runs in place and is not kept; a local
    // string of a procedure can be executed too.
    runOk("todo = \"Macro qqq_private()\\r\\tVariable/G ranPrivate = 1\\rEndMacro\"");
    runOk("Execute todo");
    EXPECT_EQ(numVar("ranPrivate"), 1);
    EXPECT_FALSE(procedureText("qqq_private"));
    load(
        "Macro Local()\r"
        "\tString steps = \"Variable/G one = 1\\rVariable/G two = one + 1\"\r"
        "\tExecute steps\r"
        "End\r");
    runOk("Local()");
    EXPECT_EQ(numVar("two"), 2);
    EXPECT_FALSE(hasStrVar("steps"));
}

TEST_F(MacrosTest, ModuleRunsItsOwnCommandsWhileHandlingOne) {
    runOk("MacroProbeRun \"MacroProbeCount\\rMacroProbeCount\"");
    EXPECT_NE(history().find("MacroProbeCount depth=2 count=1\r"), std::string::npos) << history();
    EXPECT_NE(history().find("MacroProbeCount depth=2 count=2\r"), std::string::npos) << history();
    // The private-macro form: a macro text run through Execute.
    runOk("MacroProbeRun \"Macro qqq_probe()\\rMacroProbeCount\\rEndMacro\"");
    EXPECT_NE(history().find("MacroProbeCount depth=2 count=3\r"), std::string::npos) << history();
    EXPECT_FALSE(hasStrVar("QV_MacroProbeStr"));
    EXPECT_FALSE(procedureText("qqq_probe"));
    // A failing command inside is the outer command's failure.
    EXPECT_EQ(run("MacroProbeRun \"NoSuchOperation 1\""), lang::ERR_UNKNOWN_NAME);
}

// Execute/P queues its text until the host is idle: a module's queued
// command runs after the module's own command has ended, and a failing one
// is reported in the history, naming what is missing.
TEST_F(MacrosTest, QueuedCommandsRunOnceTheHostIsIdle) {
    runOk("MacroProbeRun \"Execute/P \\\"MacroProbeCount\\\"\\rMacroProbeCount\"");
    const std::string counted = history();
    const size_t inside = counted.find("MacroProbeCount depth=2 count=1\r");
    const size_t after = counted.find("MacroProbeCount depth=1 count=2\r");
    ASSERT_NE(inside, std::string::npos) << counted;
    ASSERT_NE(after, std::string::npos) << counted;
    EXPECT_LT(inside, after);

    clearHistory();
    runOk(
        "Execute/P \"INSERTINCLUDE <Some Procedures>\"; Execute/P \"COMPILEPROCEDURES \"; "
        "Execute/P \"Pkg#NoSuchPanel()\"; Execute/P \"Variable/G later = 3\"");
    EXPECT_EQ(history(),
              "  The procedure file \"Some Procedures\" is not available: it cannot be included.\r"
              "  Error in \"Pkg#NoSuchPanel()\": Pkg#NoSuchPanel is not available: no function or "
              "procedure has that name.\r");
    EXPECT_EQ(numVar("later"), 3);  // the queue goes on after a failure
    // Typed at once, the same call fails with the same text.
    EXPECT_EQ(run("Pkg#NoSuchPanel()"), lang::ERR_UNKNOWN_FUNCTION);
    EXPECT_EQ(commandErrorText(lang::ERR_UNKNOWN_FUNCTION),
              "Pkg#NoSuchPanel is not available: no function or procedure has that name.");
    // A procedure is found by its name behind the module's.
    load("Macro Panel()\r\tVariable/G panelShown = 1\rEnd\r");
    runOk("Execute/P \"Pkg#Panel()\"");
    EXPECT_EQ(numVar("panelShown"), 1);
}

TEST_F(MacrosTest, WindowMacroPrintsTheModulesAnswerExactly) {
    runOk("MacroProbeNew/N=Saved");
    HWND window = static_cast<HWND>(pluginWindowNamed("Saved"));
    ASSERT_TRUE(window);
    // The module's own answer to message 16.
    char name[NAME_BUFFER_SIZE] = "";
    TextHandle handle = nullptr;
    ASSERT_EQ(
        module->sendMessage(16, {reinterpret_cast<ZULItem>(window), reinterpret_cast<ZULItem>(name),
                                 0, reinterpret_cast<ZULItem>(&handle)}),
        0);
    ASSERT_TRUE(handle);
    const std::string answer = memory::handleText(handle);
    memory::disposeHandle(handle);
    ASSERT_NE(answer.find('"'), std::string::npos);
    ASSERT_NE(answer.find('\r'), std::string::npos);

    clearHistory();
    runOk("WindowMacro Saved");
    EXPECT_EQ(history(), answer);
    EXPECT_EQ(test::strVar("S_WindowMacro"), answer);
    EXPECT_EQ(run("WindowMacro Missing"), lang::ERR_NO_SUCH_WINDOW);
}

TEST_F(MacrosTest, SavedWindowIsRebuiltInAFreshHost) {
    runOk("MacroProbeNew/N=Keep");
    const std::string macro = test::windowMacro("Keep");
    const std::string path = test::saveWindowMacros("macros-test-saved.vorn", {"Keep"});
    freshHost();
    ASSERT_FALSE(pluginWindowNamed("Keep"));
    const int err = test::loadMacroFile(path);
    ASSERT_EQ(err, 0) << commandErrorText(err) << "\n" << history();
    HWND window = static_cast<HWND>(pluginWindowNamed("Keep"));
    ASSERT_TRUE(window);
    // The procedure is kept as written, from its header to its End.
    const auto kept = procedureText("Keep");
    ASSERT_TRUE(kept);
    EXPECT_EQ(macro.rfind(*kept, 0), 0u);
    EXPECT_EQ(kept->substr(kept->size() - 4), "End\r");
    EXPECT_TRUE(seenDialogs().empty());

    // MoveWindow placed it where its macro says, in points as the module's
    // library reads a window's place.
    using PosProc = void(void*, double*, int32_t*);  // left, top, right, bottom
    auto* pos = reinterpret_cast<PosProc*>(reinterpret_cast<void*>(
        GetProcAddress(static_cast<HMODULE>(module->instance()), "GetWindowPosAndState")));
    ASSERT_TRUE(pos);
    double rect[4] = {};
    int32_t state = 0;
    pos(window, rect, &state);
    const std::string moveLine = "MoveWindow ";
    const size_t at = macro.find(moveLine);
    ASSERT_NE(at, std::string::npos);
    double wanted[4] = {};
    ASSERT_EQ(std::sscanf(macro.c_str() + at + moveLine.size(), "%lf,%lf,%lf,%lf", &wanted[0],
                          &wanted[1], &wanted[2], &wanted[3]),
              4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], wanted[i], 1.0) << i;

    // Without the module the guard alerts and the macro stops quietly.
    module.reset();
    scriptDialogAnswer({});
    EXPECT_EQ(run("Keep()"), 0);
    ASSERT_EQ(seenDialogs().size(), 1u);
    EXPECT_EQ(run("MoveWindow 30,56,300,236"), lang::ERR_NO_TARGET_WINDOW);
}

}  // namespace
