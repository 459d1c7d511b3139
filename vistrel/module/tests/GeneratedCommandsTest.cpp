// Generated browser command sequences through the real vistrel.zul: a few
// hundred short runs of CreateBrowser and ModifyBrowser keywords with valid
// and invalid values, and closes of the browser by its name (DoWindow/K),
// with data made and killed between them and the two functions asked, in
// folders of a few to a few thousand waves. A crash, a hang, an error
// without a text or a selection that names an object Vorn no longer holds
// (or an answer of the two functions other than the rows show) fails the
// test with the seed that replays the run:
//   VISTREL_COMMAND_SEED=<seed> vistrel_module_test.exe --gtest_filter=*Generated*
#include "ObjectListFixture.h"

#include "vorn/Data.h"
#include "vorn/HangWatch.h"
#include "vorn/SeededRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace vistreltest {
namespace {

constexpr int kSequences = 300;
// A command that runs longer than this counts as a hang.
constexpr auto kHangLimit = std::chrono::seconds(30);

// The commands of one run, drawn from the seed.
class commandMaker : public vorn::test::seededDraw {
public:
    // All draws come from one sequence, so the seed alone replays a run. Adding, removing or
    // reordering a draw changes what an old seed produces.
    explicit commandMaker(uint32_t seed) : seededDraw(seed) {}

    // The folders a sequence made (paths ending in ':'), and how many
    // waves each may hold (named w0, w1, ...).
    struct folder {
        std::string path;
        int waves;
    };
    // Must hold at least one folder before a path is drawn, since oneOf picks from it. The test
    // puts root: in first.
    std::vector<folder> folders;

    // A folder of a few to a few thousand waves.
    int folderSize() {
        // The first draw picks a size class, the second a size in it: 55 percent have 0 to 19
        // waves, 30 percent 20 to 219, 10 percent 200 to 999 and 5 percent 1000 to 2999. Big
        // folders stay rare because each wave is made one by one.
        const int r = below(100);
        if (r < 55) return below(20);
        if (r < 85) return 20 + below(200);
        if (r < 95) return 200 + below(800);
        return 1000 + below(2000);
    }

    std::string wavePath() {
        // The number may run three past the last wave made: a folder of 5 waves gives w0 to w7, of
        // which w5 to w7 do not exist at first.
        const folder& f = oneOf(folders);
        return f.path + "w" + std::to_string(below(f.waves + 3));
    }
    std::string folderPath() {
        if (percent(10)) return "root:nosuch:";
        return oneOf(folders).path;
    }
    std::string integer() {
        // Not all of these are integers: limits of 32 bits, a fraction, a quoted number, a name
        // and nan test how a keyword refuses or converts its value.
        static const std::vector<std::string> values = {
            "0",  "1",   "2",          "3",           "-1",  "-7",    "5",  "40",
            "99", "1e9", "2147483647", "-2147483648", "1.5", "\"1\"", "w0", "nan",
        };
        // Two in five values lie between 0 and rows_ + 4, so that row keywords often hit a real
        // row and sometimes one just past the end.
        if (percent(40)) return std::to_string(below(rows_ + 5));
        return oneOf(values);
    }
    std::string text() {
        // The last entries are not quoted strings; the empty one leaves nothing at all after the
        // "=".
        static const std::vector<std::string> values = {
            "\"\"",
            "\"w1\"",
            "\"w*\"",
            "\"*\"",
            "\"Display %s\"",
            "\"Print %s\"",
            "\"KillWaves/Z %s\"",
            "\"Display %s; AppendToGraph %s\"",
            "\"Print nosuchname_%s\"",
            "\"ModifyBrowser SHOWWAVES=0\"",
            "\"has \\\"quote\"",
            "\"printf(%s)\"",
            "\"root:\"",
            "\"root:nosuch\"",
            "5",
            "w0",
            "",
        };
        // A string of 300 to 599 characters, for the handling of overlong text. Each percent below
        // applies only to what the earlier ones left: about 19 percent become folder paths, 11
        // percent wave names, and some 65 percent come from the table.
        if (percent(5))
            return "\"" + std::string(static_cast<size_t>(300 + below(300)), 'x') + "\"";
        if (percent(20)) return "\"" + folderPath() + "\"";
        if (percent(15)) return "\"w" + std::to_string(below(30)) + "\"";
        return oneOf(values);
    }
    std::string selectList() {
        // Up to five waves, which may repeat or not exist, then perhaps a folder and an entry that
        // names nothing. The list can also stay empty, and one in ten goes out without its quotes.
        std::string list;
        for (int i = below(6); i > 0; --i) list += wavePath() + ";";
        if (percent(30)) list += folderPath() + ";";
        if (percent(20)) list += "root:nosuch:x;garbage";
        return percent(10) ? list : "\"" + list + "\"";
    }
    std::string userButton() {
        // The same table serves setting, appending and deleting, so each keyword also meets forms
        // meant for the others, beside lists that are cut short, hold a quote or end in a comma.
        // One entry carries a further keyword after the closing brace.
        static const std::vector<std::string> values = {
            "{\"b1\",\"Print %s\"}",
            "{\"b2\",\"Display %s\"}",
            "{\"b1\"}",
            "{\"b3\",123}",
            "{\"b4\",\"x\\\"y\"}",
            "{}",
            "\"b1\"",
            "{\"b5\",\"Print 1\",}",
            "{1, \"U\", \"Print 3\", 0}",
            "{9, \"L\", \"Print 9\"}",
            "{\"b6\", \"Print 6\"}, TOPLINE=0",
            "*",
            "2",
            "U",
        };
        return oneOf(values);
    }

    std::string modifyKeyword() {
        static const std::vector<std::string> textKeywords = {
            "COMMAND1", "COMMAND2", "COMMAND3", "EXITCOMMAND", "USERMENUCOMMAND",
            "USERMENU", "FIND",     "SELECT",   "BUTTONNAME",  "SETDATAFOLDER",
        };
        static const std::vector<std::string> integerKeywords = {
            "CASE",
            "WHOLEWORD",
            "WAVE",
            "VAR",
            "STR",
            "SHOWWAVES",
            "SHOWVARS",
            "SHOWSTRS",
            "TOPLINE",
            "EXPAND",
            "COLLAPSE",
            "STARTLINE",
            "LEFT",
            "BUTTON",
            "DISABLEBUTTON",
            "ENABLEBUTTON",
            "SORT",
            "ASPECTRATIO",
            "SHOWINFO",
            "SHOWPLOT",
            "ANIMATION",
            "FULLFRAME",
            "SHOWWAVESTATS",
            "SLASHK",
            "SAVEONLYDISPLAYEDTYPES",
            "DATAFOLDERHISTORY",
            "USERLEVEL",
            "ECHOCOMMANDS",
            "EXECUTEMODE",
        };
        static const std::vector<std::string> bareKeywords = {
            "EXECUTECMD", "CLOSE", "EXECUTEEXITCMD",      "HELP",        "EXPANDALL", "COLLAPSEALL",
            "TOP",        "TEST",  "SAVEEXPANDEDFOLDERS", "SETDEFAULTS",
        };
        static const std::vector<std::string> buttonKeywords = {"SETUSERBUTTON", "APPENDUSERBUTTON",
                                                                "DELETEUSERBUTTON"};
        // One draw chooses the kind, and a branch's share is its limit less the one before: FIND
        // gets 26 - 20 = 6 percent here. Moving one limit therefore changes the share of two
        // branches. TOPLINE and FIND can come up again through the keyword tables.
        const int r = below(100);
        // The kinds that scroll and rebuild the list come more often.
        if (r < 12) return "TOPLINE=" + integer();
        if (r < 20)
            return oneOf(std::vector<std::string>{"SHOWWAVES", "SHOWVARS", "SHOWSTRS"}) + "=" +
                   integer();
        if (r < 26) return "FIND=" + text();
        if (r < 30) return "SELECTLIST=" + selectList();
        if (r < 50) return oneOf(textKeywords) + "=" + text();
        if (r < 75) return oneOf(integerKeywords) + "=" + integer();
        if (r < 80)
            return "PALETTE=" +
                   oneOf(std::vector<std::string>{"Grays", "Rainbow", "nosuch", "5", "\"Grays\""});
        if (r < 88) return oneOf(bareKeywords);
        if (r < 94) return oneOf(buttonKeywords) + "=" + userButton();
        if (r < 97) return oneOf(integerKeywords);  // no value
        return oneOf(std::vector<std::string>{"NOSUCH=1", "HELP=1", "=", "FIND=\"w1\" junk"});
    }
    std::string modifyBrowser() {
        std::string line = "ModifyBrowser " + modifyKeyword();
        // One to three keywords a line. One separator in ten is a blank instead of a comma, to try
        // both ways of parting them.
        for (int i = below(3); i > 0; --i) line += (percent(90) ? ", " : " ") + modifyKeyword();
        return line;
    }
    std::string createBrowser() {
        static const std::vector<std::string> keywords = {"COMMAND1", "COMMAND2", "EXITCOMMAND",
                                                          "SELECT"};
        std::string line = "CreateBrowser";
        for (int i = below(3); i > 0; --i) {
            // The line still equals the bare command only before its first keyword, which follows
            // a blank; later ones follow a comma.
            line += line == "CreateBrowser" ? " " : ", ";
            // One keyword in ten is PROMPT, which asks for a modal browser. No dialog answer is
            // scripted in this test, so the run goes on only because an unanswered modal browser
            // is cancelled.
            const int r = below(10);
            if (r < 4)
                line += oneOf(keywords) + "=" + text();
            else if (r < 7)
                line += oneOf(std::vector<std::string>{"SHOWWAVES", "SHOWVARS", "SHOWSTRS",
                                                       "EXECUTEMODE"}) +
                        "=" + integer();
            else if (r < 9)
                line += "EXPANDALL";
            else
                line += "PROMPT=" + text();
        }
        return line;
    }
    // Data made, changed or killed.
    std::string dataChange() {
        // The folders list is not updated by these commands. Later lines can therefore name waves
        // and folders that are already gone, which is wanted: the browser must cope with both.
        const int r = below(100);
        if (r < 30) return "Make/O/N=" + std::to_string(1 + below(5)) + " " + wavePath();
        if (r < 50) return "KillWaves/Z " + wavePath();
        if (r < 58)
            return "NewDataFolder/O " + oneOf(folders).path + "f" + std::to_string(below(3));
        if (r < 64) {
            const folder& f = oneOf(folders);
            // When root: is drawn the command goes to root:f0 instead. The test itself numbers its
            // folders from f1, so f0 exists only if a NewDataFolder line made it.
            if (f.path == "root:") return "KillDataFolder/Z root:f0";
            // The path is given without its last colon: "root:f1:" becomes "root:f1".
            return "KillDataFolder/Z " + f.path.substr(0, f.path.size() - 1);
        }
        if (r < 72)
            return "Variable/G " + oneOf(folders).path + "v" + std::to_string(below(4)) + " = 1";
        if (r < 80)
            return "String/G " + oneOf(folders).path + "s" + std::to_string(below(4)) + " = \"x\"";
        if (r < 86)
            return "KillVariables/Z " + oneOf(folders).path + "v" + std::to_string(below(4));
        if (r < 90) return "KillStrings/Z " + oneOf(folders).path + "s" + std::to_string(below(4));
        return "SetDataFolder " + folderPath();
    }
    // A question of the two functions.
    std::string query() {
        if (percent(70)) return "Print GetBrowserSelection(" + std::to_string(below(4)) + ")";
        return "Print GetBrowserLine(\"" + (percent(70) ? wavePath() : folderPath()) + "\")";
    }
    // The rows a TOPLINE may name: about as many as the data give.
    void setRows(int rows) { rows_ = rows; }

private:
    int rows_ = 10;
};

// Whether Vorn holds the object of a full path: a folder, or an object
// in its folder.
bool holdsObject(const std::string& path) {
    if (vorn::data::findFolderByPath(vorn::data::root(), path, nullptr)) return true;
    const size_t colon = path.rfind(':');
    if (colon == std::string::npos) return false;
    // The colon stays with the folder part: "root:f1:w3" is looked up as object "w3" in
    // "root:f1:". A path without any colon was turned down above.
    vorn::data::Folder* folder =
        vorn::data::findFolderByPath(vorn::data::root(), path.substr(0, colon + 1), nullptr);
    return folder && vorn::data::findObject(*folder, path.substr(colon + 1));
}

class GeneratedCommandsTest : public ObjectListTest {};

TEST_F(GeneratedCommandsTest, CommandSequencesNeitherCrashNorHangNorFailWithoutText) {
    vorn::test::seededRun seeded("VISTREL_COMMAND_SEED", kHangLimit);
    const uint32_t seed = seeded.seed();
    SCOPED_TRACE(seeded.replay());
    commandMaker make(seed);
    int commands = 0, refused = 0, checked = 0;
    // A failure inside the loop over the lines only breaks out of that loop; HasFailure() then
    // keeps the next sequence from starting, so the report is about one sequence.
    for (int sequence = 0; sequence < kSequences && !HasFailure(); ++sequence) {
        // A fresh experiment with its folders of waves.
        if (browser()) module->sendMessage(MSG_CLOSE);
        // The reset follows the close, so no open browser is showing the objects that are dropped
        // here.
        vorn::data::resetData();
        vorn::clearHistory();
        vorn::clearCommandLog();
        make.folders = {{"root:", make.folderSize()}};
        // Up to two more folders. The parent is any folder made so far, so they may nest: f1 in
        // root:, then f2 in root: or in root:f1:.
        for (int f = make.below(3); f > 0; --f) {
            const std::string parent = make.oneOf(make.folders).path;
            const std::string name = "f" + std::to_string(make.folders.size());
            runOk("NewDataFolder/O " + parent + name);
            make.folders.push_back({parent + name + ":", make.folderSize()});
        }
        // Only an estimate for drawing row numbers: root with 5 waves and one folder with 10 give
        // 1 + 6 + 11 = 18. Closed folders and hidden kinds show fewer rows.
        int rows = 1;
        for (const auto& f : make.folders) {
            runOk("SetDataFolder " + f.path);
            for (int i = 0; i < f.waves; ++i) makeWave("w" + std::to_string(i), {1, 2});
            rows += f.waves + 1;
        }
        runOk("SetDataFolder root:");
        make.setRows(rows);

        // All lines are drawn before the first one runs, so what a command does cannot influence
        // the later draws of the sequence.
        std::vector<std::string> lines;
        // The other 15 percent begin without a browser, so that ModifyBrowser and the queries also
        // run when none is open.
        if (make.percent(85)) lines.push_back(make.createBrowser());
        for (int step = 2 + make.below(6); step > 0; --step) {
            const int r = make.below(100);
            lines.push_back(r < 50   ? make.modifyBrowser()
                            : r < 75 ? make.dataChange()
                            : r < 85 ? make.query()
                            : r < 95 ? std::string("idle")
                            : r < 98 ? make.createBrowser()
                                     : std::string("DoWindow/K Vistrel"));
        }
        std::string sofar;
        for (const std::string& line : lines) {
            // Noted before the line runs, so that a hang can be traced to this line; sofar
            // likewise already ends with it when a failure is reported.
            seeded.at(sequence, line);
            sofar += line + "\n";
            // Not a command: it gives the browser idle time and is left out of the count of
            // commands.
            if (line == "idle") {
                idle();
                idle();
                continue;
            }
            ++commands;
            // rfind from position 0 tests for a prefix, and substr(6) below drops "Print " to
            // leave the call itself. With no browser open the query falls through to run() and
            // only its error text is checked.
            if (line.rfind("Print GetBrowserSelection(", 0) == 0 && browser()) {
                // The selection names only objects that Vorn holds now, and
                // the one that the list shows selected at that place.
                const Printed p = print(line.substr(6));
                EXPECT_EQ(p.err, 0) << line;
                // An empty answer is valid: it means that nothing is selected at that place.
                if (!p.text.empty() && !holdsObject(p.text)) {
                    ADD_FAILURE() << line << " names " << p.text << ", which is gone, in sequence "
                                  << sequence << ":\n"
                                  << sofar;
                    break;
                }
                const size_t index = std::stoul(line.substr(line.find('(') + 1));
                const std::vector<int> marked = markedRows();
                const std::vector<HTREEITEM> shown = items();
                // The rows are compared only when the list starts at root. Otherwise the answer
                // has passed just the check above, that the object exists.
                if (!shown.empty() && textOf(shown[0]) == "root") {
                    ++checked;
                    // markedRows() gives indexes into items(). With rows 3 and 7 marked, index 1
                    // expects the path of row 7, and index 2 expects an empty answer.
                    const std::string expected =
                        index < marked.size() ? shownPath(shown[marked[index]]) : "";
                    if (p.text != expected) {
                        ADD_FAILURE() << line << " answers " << p.text << " where the list shows "
                                      << expected << " selected, in sequence " << sequence << ":\n"
                                      << sofar;
                        break;
                    }
                }
                continue;
            }
            int err = 0;
            if (line.rfind("Print GetBrowserLine(\"", 0) == 0 && browser()) {
                // The row that shows the object of the path, or -1.
                const Printed p = print(line.substr(6));
                // An error is not a failure yet: it skips the comparison and goes on to the check
                // of its text below.
                err = p.err;
                const std::vector<HTREEITEM> shown = items();
                if (!err && !shown.empty() && textOf(shown[0]) == "root") {
                    ++checked;
                    // Takes what stands between the quotes. A folder path such as "root:f1:" then
                    // loses its last colon, because shownPath() gives paths without one.
                    std::string path = line.substr(line.find('"') + 1);
                    path = path.substr(0, path.find('"'));
                    if (path.back() == ':') path.pop_back();
                    std::string expected = "-1";
                    // Stops at the first row with the path. An object that is gone, of a hidden
                    // kind or in a closed folder has no row, so "-1" remains expected.
                    for (size_t row = 0; row < shown.size() && expected == "-1"; ++row)
                        if (shownPath(shown[row]) == path) expected = std::to_string(row);
                    if (p.text != expected) {
                        ADD_FAILURE() << line << " answers " << p.text << " where the list shows "
                                      << "the object on row " << expected << ", in sequence "
                                      << sequence << ":\n"
                                      << sofar;
                        break;
                    }
                }
            } else {
                err = run(line);
            }
            // A refused command is a normal outcome with so many invalid values; only the lack of
            // an explanation counts against it.
            if (err == 0) continue;
            ++refused;
            const std::string text = vorn::commandErrorText(err);
            // "Error 10014." for error 10014 merely repeats the number, so it is treated like an
            // empty text.
            const bool withoutText = text.empty() || text == "Error " + std::to_string(err) + ".";
            if (withoutText) {
                ADD_FAILURE() << "error " << err << " without a text in sequence " << sequence
                              << ":\n"
                              << sofar;
                break;
            }
        }
        idle();
        seeded.step("idle");
    }
    std::printf(
        "%d sequences, %d commands, %d refused with a text, %d answers checked against "
        "the rows\n",
        kSequences, commands, refused, checked);
}

}  // namespace
}  // namespace vistreltest
