// Generated command lines of the host's own language: a few thousand short
// sequences of Make, Variable, String, NewDataFolder, SetDataFolder, the
// Kill commands, Duplicate, SetScale, Note, assignments and Print, with
// valid and invalid flags, values, names and paths (absolute, relative,
// "::", quoted liberal names, through folders that have a wave, a variable
// or a string of their name beside them), in an experiment of every kind of
// wave with a module's functions and operations loaded. A crash, a hang, an
// error without a text, or a refused command that changed anything in the
// data tree or printed anything fails the test with the seed that replays
// the run:
//   LANGUAGE_COMMAND_SEED=<seed> vornhost_test.exe --gtest_filter=*Generated*
#include "vorn/Data.h"
#include "vorn/HangWatch.h"
#include "vorn/SeededRun.h"
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/ModuleFixture.h"
#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace vorn;

constexpr int kSequences = 3000;
// A command that runs longer than this counts as a hang.
constexpr auto kHangLimit = std::chrono::seconds(30);

using words = std::vector<std::string>;

// The lines of one run, drawn from the seed.
class lineMaker : public vorn::test::seededDraw {
public:
    explicit lineMaker(uint32_t seed) : seededDraw(seed) {}

    // The current folder of the sequence: "root:" or "root:sub:".
    bool inSub = false;

    // Where an object may be looked for: a folder prefix, right or wrong.
    std::string prefix() {
        static const words any = {
            ":",        "root:",          "root:sub:", ":sub:",   "root:sub:deep:", "root:f1:",
            ":f1:",     "root:'lib f':",  "::",        ":::",     "root:nosuch:",   "sub:",
            "root:F1:", "root:sub::sub:", "'lib f':",  "root::",  "$\"root:sub\":", ":'f1':",
            "root:f1:", "root:f1:g:",     "deep:",     "root:w:", "::sub:",
        };
        return percent(55) ? std::string() : oneOf(any);
    }
    // A wave as a command names it: mostly one that exists, from where the
    // sequence stands.
    std::string wave() {
        static const words fromRoot = {
            "w",
            "m",
            "t",
            "c",
            "old",
            "held",
            "shown",
            "emp",
            "f1",
            ":sub:s",
            "root:sub:s",
            "root:sub:deep:d",
            ":sub:deep:d",
            "root:'lib f':'a b'",
            ":'lib f':'a b'",
            ":f1:x",
            "root:f1:x",
            "root:F1:X",
            "'w'",
            "root:w",
            "root:sub:k",
        };
        static const words fromSub = {"s", "::w", ":deep:d", "deep:d", "::f1:x", ":::w", "::m"};
        const int r = below(100);
        if (r < 60) return oneOf(inSub && percent(50) ? fromSub : fromRoot);
        if (r < 75) return prefix() + oneOf({"w", "s", "d", "x", "nw", "f1", "var", "str"});
        if (r < 85) return newName();
        return badName();
    }
    std::string newName() {
        static const words names = {
            "nw",
            "nw2",
            "'new one'",
            ":sub:nw",
            "root:f1:nw",
            "::nw",
            "root:sub:nw",
            "'new;one'",
            "NW",
            "$\"nw3\"",
            "$\"root:sub:nw4\"",
            "abcdefghijklmnopqrstuvwxyz01234",  // 31 characters: still a name
        };
        return oneOf(names);
    }
    std::string badName() {
        static const words names = {
            "Print",
            "sum",
            "Make",
            "ProbeSum",
            "abcdefghijklmnopqrstuvwxyz012345",  // 32 characters
            "'a:b'",
            "''",
            "'x\"y'",
            "1abc",
            "$\"\"",
            "$\"root:nosuch:z\"",
            "$str",
            "$5",
            "root:",
            "sub",
            "'lib f'",
            "root:sub:",
            "a-b",
            ":",
            "",
            "$\"a:b:\"",
            "w[0]",
            "nosuch:x",
            "'open",
            "numpnts",
            "NaN",
            "pi",
            "p",
            "x",
        };
        return oneOf(names);
    }
    std::string variableName() {
        static const words names = {"var", "cv", "str", "nk", "nk2", "w", "f1", "sub", "K"};
        const int r = below(100);
        if (r < 65) return oneOf(names);
        if (r < 80) return prefix() + oneOf(names);
        return badName();
    }

    std::string number() {
        static const words values = {
            "0",
            "1",
            "-1",
            "3",
            "2.5",
            "NaN",
            "Inf",
            "-Inf",
            "1e300",
            "-1e300",
            "1e-300",
            "2147483647",
            "2147483648",
            "-2147483649",
            "4e9",
            "\"a\"",
            "w",
            "var",
            "str",
            "nosuch",
            "",
            "(1",
            "p",
            "x",
            "1/0",
            "0/0",
            "numpnts(w)",
            "var*2",
            "w[1]",
            "m[1][2]",
            "root:sub:k",
            ":sub:s[0]",
            "f1",
            "str2num(\"5\")",
            "sum(nosuch)",
            "w[9]",
            "w[NaN]",
            "cv",
            "c[1]",
            "t[0]",
            "0x10",
            "-",
            "1,",
            "DimSize(m, 1)",
            "ProbeSum(1, 2)",
            "ProbeSum(1)",
            "root:f1:x[1]",
            "$\"var\"",
            "$\"root:sub:k\"",
            "'lib f'",
            "mean(emp)",
            "q",
            "y",
        };
        if (percent(30)) return std::to_string(below(7) - 1);
        return oneOf(values);
    }
    std::string text() {
        static const words values = {
            "\"\"",     "\"a\"",     "\"x\\ty\"",  "str",         "str + \"b\"",  "t[1]",
            "5",        "\"a\" + 1", "nosuch",     "\"open",      "num2str(2)",   "\"w\"",
            "\"\\\"\"", "$\"str\"",  "root:sub:q", "\"a\" \"b\"", "\"root:sub\"", "\"; Make bad\"",
        };
        if (percent(3))
            return "\"" + std::string(static_cast<size_t>(200 + below(300)), 'z') + "\"";
        return oneOf(values);
    }
    std::string expression() {
        if (percent(15)) return text();
        std::string e = number();
        for (int i = below(3); i > 0; --i)
            e += oneOf({" + ", " - ", " * ", " / ", "^", " == ", " && ", " "}) + number();
        return e;
    }
    // Junk now and then at the end of a command.
    std::string end() {
        static const words junk = {" junk", " 1", ",", " =", " \"x\"", " ]", " )", ",,", " // c"};
        return percent(12) ? oneOf(junk) : std::string();
    }
    // Up to n of the flags, in any order and repeated now and then.
    std::string flags(const words& known, int n) {
        std::string out;
        for (int i = below(n + 1); i > 0; --i) out += oneOf(known);
        if (percent(5)) out += oneOf({"/Q", "/", "/=1", "/N=", "/1"});
        return out;
    }
    std::string sizes() {
        static const words values = {
            "0",           "1",         "2",
            "3",           "5",         "-1",
            "NaN",         "Inf",       "1e10",
            "2.7",         "(2,3)",     "(2,0,2)",
            "(0)",         "(3,-1)",    "(65536,65536,65536,65536)",
            "(2,2,2,2,2)", "(1,",       "()",
            "\"3\"",       "var",       "(2,3,2)",
            "(4,2)",       "(1e9,1e9)", "(46341,46341)",
            "2147483647",  "(3,2,NaN)", "-0",
            "(2, 3)",      "w",
        };
        return oneOf(values);
    }
    std::string list() {
        std::string l = "{";
        for (int i = below(5); i > 0; --i) l += (l.size() > 1 ? ", " : "") + expression();
        return l + (percent(95) ? "}" : "");
    }

    std::string make() {
        std::string line =
            "Make" + flags({"/O", "/O", "/D", "/I", "/W", "/B", "/U", "/C", "/T", "/R",
                            "/N=" + sizes(), "/N=" + sizes(),
                            "/Y=" + oneOf({"2", "4", "8", "16", "32", "72", "80", "96", "3", "5",
                                           "0", "1", "256", "-1", "NaN", "var", "\"a\""})},
                           4);
        for (int i = below(3); i >= 0; --i) {
            line += (line.back() == ' ' || line.find(' ') == std::string::npos) ? " " : ", ";
            line += percent(70) ? wave() : (percent(50) ? newName() : badName());
            if (percent(25)) line += " = " + list();
        }
        if (percent(35)) line += " = " + expression();
        return line + end();
    }
    std::string declaration(bool strings) {
        std::string line = strings ? "String" : "Variable";
        line += flags(strings ? words{"/G", "/C"} : words{"/G", "/C", "/D"}, 2);
        for (int i = below(3); i >= 0; --i) {
            line += (line.find(' ') == std::string::npos ? " " : ", ") + variableName();
            if (percent(70)) line += " = " + (strings ? text() : expression());
        }
        return line + end();
    }
    std::string folderName() {
        static const words names = {
            "sub",     "nf",  "'new f'", "deep",  "f1",
            "'lib f'", "w",   "var",     "Print", "abcdefghijklmnopqrstuvwxyz012345",
            "'a:b'",   "nf2", "root",    "'x;y'"};
        return prefix() + oneOf(names);
    }
    std::string folderPath() {
        static const words paths = {
            "root:",   ":sub",  "root:sub",    "root:sub:deep", "::",
            ":",       "sub",   "root:nosuch", "'lib f'",       "root:'lib f'",
            "root:f1", ":f1:g", "f1",          "deep",          "$\"root:sub\"",
            "$\"\"",   "$str",  "root:sub:",   ":::",           "root:w",
            "$5",      "",      "root:F1",     "root::",
        };
        return oneOf(paths);
    }
    std::string line() {
        const int r = below(100);
        if (r < 20) return make();
        if (r < 28) return declaration(false);
        if (r < 34) return declaration(true);
        if (r < 40) return "NewDataFolder" + flags({"/O", "/S"}, 2) + " " + folderName() + end();
        if (r < 45) return "SetDataFolder " + folderPath() + end();
        if (r < 51) {
            std::string line = "KillWaves" + flags({"/Z", "/A"}, 2);
            for (int i = below(3); i > 0; --i)
                line += (line.find(' ') == std::string::npos ? " " : ", ") + wave();
            return line + end();
        }
        if (r < 55) {
            const bool strings = percent(50);
            std::string line = (strings ? "KillStrings" : "KillVariables") + flags({"/Z"}, 1);
            for (int i = below(3); i > 0; --i)
                line += (line.find(' ') == std::string::npos ? " " : ", ") + variableName();
            return line + end();
        }
        if (r < 59) return "KillDataFolder" + flags({"/Z"}, 1) + " " + folderPath() + end();
        if (r < 65)
            return "Duplicate" + flags({"/O"}, 2) + " " + wave() + ", " +
                   (percent(60) ? newName() : wave()) + end();
        if (r < 73) {
            std::string line = "SetScale" + flags({"/P", "/I"}, 2) + " " +
                               oneOf({"x", "y", "z", "t", "d", "X", "q", "", "xy"}) + " " +
                               number() + ", " + number() + ", ";
            if (percent(60)) line += oneOf({"\"m\"", "\"\"", "\"V\"", "5", "str"}) + ", ";
            for (int i = below(3); i >= 0; --i) line += (i < 2 ? ", " : "") + wave();
            return line + end();
        }
        if (r < 78) {
            std::string line = "Note" + flags({"/K"}, 1) + " " + wave();
            if (percent(80)) line += ", " + text();
            return line + end();
        }
        if (r < 90) {
            // An assignment to a wave, a point, a variable or a string.
            const int k = below(4);
            std::string target =
                k == 0   ? wave()
                : k == 1 ? wave() + "[" + number() + "]" + (percent(30) ? "[" + number() + "]" : "")
                : k == 2 ? variableName()
                         : oneOf({"str", "root:sub:q", ":sub:q", "f1"});
            return target + " = " + expression() + end();
        }
        std::string line = "Print ";
        for (int i = below(3); i >= 0; --i)
            line +=
                (i < 2 ? ", " : "") +
                (percent(40) ? wave() + (percent(50) ? "[" + number() + "]" : "") : expression());
        return line + end();
    }

private:
};

// A fresh experiment with waves of every kind: scaled with units, a note and
// dimension texts, a matrix, text, complex, empty, an old-format one, a
// locked one and one that a graph shows; a variable, a complex one and a
// string; folders below root: (one with a liberal name) and a folder f1 with
// a namesake of the kind given (0 a wave, 1 a variable, 2 a string) beside
// it. Ends in root: or in root:sub. The line that failed, or empty.
std::string makeExperiment(int namesake, bool inSub) {
    resetHostState();
    data::setNewWaveFormat(WAVE_FORMAT_0);
    std::string failed;
    auto run = [&failed](const std::string& line) {
        if (failed.empty() && executeCommand(line, false) != 0) failed = line;
    };
    run("Make/O/N=3 old = p * 4");
    data::setNewWaveFormat(WAVE_FORMAT_1);
    static const char* const lines[] = {
        "Make/O/N=3 w = {1, 2, 3}; Note w, \"keep\"; SetScale/P x 10, 2, \"m\", w",
        "SetScale d -1, 1, \"V\", w; Make/O/N=(2,3) m = p + 10 * q",
        "SetScale/P y 5, 0.25, \"s\", m; Make/O/T/N=2 t = {\"a\", \"b\"}",
        "Make/O/C/N=2 c = {1.5, -2}; Make/O/N=0 emp; NewDataFolder sub; Make/O/N=2 :sub:s = 7",
        "NewDataFolder :sub:deep; Make/O/N=4 :sub:deep:d = p; NewDataFolder 'lib f'",
        "Make/O/N=2 :'lib f':'a b' = 5; NewDataFolder f1; NewDataFolder :f1:g",
        "Make/O/N=2 :f1:x = p + 1; Make/O/N=2 held = 9; Make/O/N=2 shown = 3; Display shown",
        "Variable var = 3; Variable/C cv = 2; String str = \"x\"",
        "SetDataFolder sub; Variable k = 4; String q = \"qq\"; SetDataFolder root:",
    };
    for (const char* line : lines) run(line);
    static const char* const namesakes[] = {"Make/N=1 f1 = 9", "Variable f1 = 8",
                                            "String f1 = \"f\""};
    run(namesakes[namesake]);
    if (!failed.empty()) return failed;
    data::Wave* m = data::findWave(data::root(), "m");
    m->dimTexts[0][-1] = "rows";
    m->dimTexts[1][2] = "third";
    data::setWaveLocked(*data::findWave(data::root(), "held"), true);
    if (inSub) run("SetDataFolder root:sub");
    return failed;
}

// The lines of one tree's text that the other lacks, marked "-" (before)
// and "+" (after): what a command changed.
std::string changedLines(const std::string& before, const std::string& after) {
    auto split = [](const std::string& text) {
        std::multiset<std::string> lines;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            lines.insert(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    };
    const std::multiset<std::string> a = split(before), b = split(after);
    std::vector<std::string> gone, added;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    std::string out;
    for (const std::string& l : gone) out += "- " + l + "\n";
    for (const std::string& l : added) out += "+ " + l + "\n";
    return out;
}

class GeneratedLanguageTest : public ::testing::Test {
protected:
    void SetUp() override { resetHostState(); }
    void TearDown() override { resetHostState(); }
};

TEST_F(GeneratedLanguageTest, CommandLinesNeitherCrashNorHangNorChangeDataWhenRefused) {
    // A module's functions and operations are loaded: their names are taken.
    auto probe = test::loadModule(test::testPluginPath("probe5x.zul"));
    ASSERT_TRUE(probe && probe->started());
    vorn::test::seededRun seeded("LANGUAGE_COMMAND_SEED", kHangLimit);
    const uint32_t seed = seeded.seed();
    SCOPED_TRACE(seeded.replay());
    lineMaker make(seed);
    int lines = 0, refused = 0;
    for (int sequence = 0; sequence < kSequences && !HasFailure(); ++sequence) {
        make.inSub = make.percent(25);
        seeded.at(sequence, "(the experiment)");
        ASSERT_EQ(makeExperiment(make.below(3), make.inSub), "");
        std::string sofar;
        for (int step = 2 + make.below(7); step > 0 && !HasFailure(); --step) {
            const std::string line = make.line();
            seeded.at(sequence, line);
            sofar += "  " + line + "\n";
            make.inSub = &data::current() != &data::root();
            const std::string before = test::dataTreeText();
            clearHistory();
            const int err = executeCommand(line, false);
            ++lines;
            if (err == 0) continue;
            ++refused;
            const std::string text = commandErrorText(err);
            if (text.empty() || text == "Error " + std::to_string(err) + ".") {
                ADD_FAILURE() << "error " << err << " without a text at: " << line << "\nsequence "
                              << sequence << ":\n"
                              << sofar;
                break;
            }
            // A line of several statements runs those before the one
            // refused (a ";" outside quotes and strings ends one; the
            // generated names and texts hold it only in quotes, which an
            // unmatched quote may open or close elsewhere).
            if (line.find(';') != std::string::npos) continue;
            const std::string after = test::dataTreeText();
            if (after != before || !history().empty()) {
                ADD_FAILURE() << "refused with \"" << text << "\" but changed "
                              << (after != before ? "the data tree" : "the history") << ": " << line
                              << "\nsequence " << sequence << ":\n"
                              << sofar << "history: " << history() << "\nchanged:\n"
                              << changedLines(before, after);
                break;
            }
        }
        seeded.step("the next sequence");
    }
    std::printf("%d sequences, %d lines, %d refused with a text and changing nothing\n", kSequences,
                lines, refused);
}

}  // namespace
