// Times of the data browser, in-process through the stand-in host:
//   vistrel_open, vistrel_close   CreateBrowser and ModifyBrowser CLOSE with
//                                 the waves in a collapsed folder root:big;
//   vistrel_select                ModifyBrowser SELECTLIST of the folder's
//                                 waves spread evenly over the folder, 1,000
//                                 of them, in a browser just opened
//                                 with the folder expanded;
//   vistrel_expand                ModifyBrowser EXPAND of the folder's row,
//                                 so that all its waves become rows;
//   vistrel_string                a long string variable selected with the
//                                 info pane shown, until the pane shows it;
//   vistrel_unrelated_change      Make/O/N=5 junk while that string is shown,
//                                 until the browser has taken the change in;
//   vistrel_make_waves            the stand-in's own part: making the
//                                 folder's waves, one Make/O line each
//                                 (one run);
//   vistrel_batch_open            CreateBrowser and ModifyBrowser CLOSE
//                                 through vorn.exe --batch: a script that
//                                 makes the folder's waves, opens the browser
//                                 and closes it, less the same script without
//                                 the browser's two lines;
//   vistrel_open_shown            CreateBrowser with the waves in root, whose
//                                 rows the browser shows open, and the
//                                 browser closed again;
//   vistrel_select_shown          ModifyBrowser SELECTLIST of 1,000 of those
//                                 rows, spread evenly over them;
//   vistrel_batch_open_shown      the same opening and closing through
//                                 vorn.exe --batch, as vistrel_batch_open
//                                 times it, with the waves in root;
//   vistrel_query, vistrel_query_value, vistrel_query_rows,
//   vistrel_query_wave            GetBrowserSelection in a procedure's loop
//                                 over 1,000 selected waves of root, with
//                                 nothing, a value, the rows or a selected
//                                 wave's data changed between the calls
//                                 (timeQueryLoop);
//   vistrel_line_wave             GetBrowserLine in a procedure's loop, the
//                                 wave asked changed just before each call,
//                                 the waves asked spread from root's first
//                                 to its last (timeLineLoop);
//   vistrel_value_idle            a value changed in root with the waves,
//                                 then the idle message in which the
//                                 browser takes the change in;
//   vistrel_expt_open             Browse Expt on a packed experiment file
//                                 (written by vxpwrite) with the waves in
//                                 its top folder, until the experiment list
//                                 shows them all.
// The host's frame is shown, as Vorn's is, so that the browser's controls
// lay out and paint as on screen.
// Reports; asserts nothing beyond checks that each run did its work.
//   vistrel_bench.exe FOLDER RUNS
#include "HostBench.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr int kIdleMessage = 2;
constexpr int kInfoPane = 32;
constexpr int kBrowseExpt = 19;
constexpr int kDoneBrowsing = 24;
constexpr int kExperimentList = 25;

// The module whose idle messages the runs send.
vorn::ZulModule* browserModule = nullptr;

std::string run(const std::string& command) {
    return hostbench::commandRun(command)();
}

// Idle messages, as Vorn sends them while it waits for the user.
void idle(int times = 3) {
    for (int i = 0; i < times; ++i) browserModule->sendMessage(kIdleMessage);
}

HWND browserWindow() {
    return FindWindowExA(static_cast<HWND>(vorn::clientWindow()), nullptr, "QV_BrowserWindow",
                         nullptr);
}

// The browser open on the root, its rows built; with info the info pane is
// shown.
std::string openBrowser(bool info) {
    std::string problem = run("CreateBrowser");
    if (problem.empty() && info) problem = run("ModifyBrowser SHOWINFO=1");
    idle();
    if (problem.empty() && !browserWindow()) problem = "no browser window";
    return problem;
}

std::string closeBrowser() {
    std::string problem = run("ModifyBrowser CLOSE");
    if (problem.empty() && browserWindow()) problem = "the browser is still open";
    return problem;
}

int32_t infoTextLength() {
    HWND pane = GetDlgItem(browserWindow(), kInfoPane);
    return pane ? static_cast<int32_t>(SendMessageA(pane, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Whether the case's waves lie in root itself, where the browser shows them
// open, rather than in the collapsed folder root:big.
bool inRoot(const hostbench::Case& c) {
    return c.field("shown") == "1";
}

// The folder root:big with n waves of four points, w0 to w<n-1>, or the
// same waves in root, made as a procedure makes them: one Make/O line each
// through the stand-in's command language. The time the stand-in took for
// the waves in root:big is printed as its own row.
bool makeFolder(const hostbench::Case& c, int32_t n) {
    if (!inRoot(c) && vorn::executeCommand("NewDataFolder/S root:big", false)) return false;
    const auto t0 = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < n; ++i)
        if (vorn::executeCommand("Make/O/N=4 w" + std::to_string(i), false)) return false;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (vorn::data::countObjects(vorn::data::current(), vorn::data::KIND_WAVE) != n ||
        vorn::executeCommand("SetDataFolder root:", false))
        return false;
    if (inRoot(c)) return true;
    std::printf("vistrel_make_waves\t%s\t%.6f\t1\n", c.size.c_str(), seconds);
    std::fflush(stdout);
    return true;
}

// n of the folder's waves spread evenly over it, every step-th from w0.
int32_t selectStep(int32_t waves, int32_t n) {
    return n > 0 ? std::max(1, waves / n) : 1;
}

// Those waves of the folder (root:big: or root:) as SELECTLIST takes them.
std::string selectList(const std::string& folder, int32_t waves, int32_t n) {
    std::string list;
    for (int32_t i = 0; i < n; ++i)
        list += folder + "w" + std::to_string(i * selectStep(waves, n)) + ";";
    return "ModifyBrowser SELECTLIST=\"" + list + "\"";
}

// A file of the temporary folder with the text, for a batch run or vxpwrite
// to read; empty when it cannot be written.
std::string writeTempFile(const std::string& name, const std::string& text) {
    char folder[MAX_PATH] = "";
    if (!GetTempPathA(sizeof folder, folder)) return {};
    const std::string path = std::string(folder) + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return {};
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written ? path : std::string();
}

// Seconds that a program beside this one takes over the arguments, its
// output discarded; a negative number when it cannot run or fails.
double programSeconds(const std::string& program, const std::string& arguments) {
    std::string command = "\"" + vorn::executableFolder() + program + "\" " + arguments;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE nul =
        CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = nul;
    PROCESS_INFORMATION pi{};
    const auto t0 = std::chrono::steady_clock::now();
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &si, &pi);
    DWORD status = 1;
    if (started) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &status);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (nul != INVALID_HANDLE_VALUE) CloseHandle(nul);
    return started && status == 0 ? seconds : -1;
}

// Seconds that vorn.exe --batch takes over the script, its history
// discarded; a negative number when it cannot run or fails.
double batchSeconds(const std::string& script) {
    return programSeconds("vorn.exe", "--batch \"" + script + "\" --stop-on-error");
}

// Opening and closing the browser on n waves through vorn.exe --batch, in
// root or in the collapsed folder root:big as the case has them: the script
// with the browser's lines less the one without, the median of the runs.
void timeBatchOpen(const hostbench::Case& c, const hostbench::Options& options, int32_t n) {
    const std::string folder = inRoot(c) ? "" : "root:big:";
    std::string make = inRoot(c) ? "" : "NewDataFolder root:big\n";
    for (int32_t i = 0; i < n; ++i) make += "Make/O/N=4 " + folder + "w" + std::to_string(i) + "\n";
    const std::string without = writeTempFile("vistrel_bench_make.vorn", make);
    const std::string with = writeTempFile("vistrel_bench_open.vorn",
                                           make +
                                               "CreateBrowser\nModifyBrowser CLOSE\nCreateBrowser\n"
                                               "ModifyBrowser CLOSE\n");
    if (without.empty() || with.empty()) return hostbench::reportError(c, "cannot write a script");
    std::vector<double> seconds;
    for (int run = 0; run < std::max(3, options.runs / 2); ++run) {
        const double browser = batchSeconds(with);
        const double plain = batchSeconds(without);
        if (browser < 0 || plain < 0) return hostbench::reportError(c, "vorn.exe --batch failed");
        // Two openings and closings: the first one's alone would include
        // what the first window of a run costs the stand-in.
        seconds.push_back((browser - plain) / 2);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%s\t%s\t%.6f\t%d\n", c.name.c_str(), c.size.c_str(), seconds[seconds.size() / 2],
                static_cast<int>(seconds.size()));
    std::fflush(stdout);
}

// A packed experiment file with n waves of four points, w0 to w<n-1>, in
// its top folder, written by vxpwrite; empty when it cannot be written.
std::string writePackedFile(int32_t n) {
    std::string description;
    for (int32_t i = 0; i < n; ++i) description += "wave w" + std::to_string(i) + " float 4\n";
    const std::string text = writeTempFile("vistrel_bench_expt.txt", description);
    if (text.empty()) return {};
    const std::string file = text.substr(0, text.size() - 3) + "vxp";
    const double seconds = programSeconds("vxpwrite.exe", "\"" + text + "\" \"" + file + "\"");
    return seconds >= 0 ? file : std::string();
}

void pressBrowserButton(int id) {
    SendMessageA(browserWindow(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(browserWindow(), id)));
}

// Browse Expt with the open dialog answered from the host's script: the
// file's path, then Open.
void browseExperiment(const std::string& file) {
    vorn::answerDialogsFromScript();
    vorn::DialogAnswer open;
    open.fileName = file;
    vorn::scriptDialogAnswer(open);
    pressBrowserButton(kBrowseExpt);
}

// Browse Expt on a packed file of the case's waves, until the experiment
// list shows its rows.
void timeExperimentCase(const hostbench::Case& c, const hostbench::Options& options) {
    const auto waves = static_cast<int32_t>(c.number("waves"));
    const std::string file = writePackedFile(waves);
    if (file.empty()) return hostbench::reportError(c, "vxpwrite cannot write the file");
    hostbench::timeCase(
        c, options,
        [file] {
            browseExperiment(file);
            idle();
            return std::string();
        },
        [waves] {
            // The file's own row, then one row for each wave.
            HWND list = GetDlgItem(browserWindow(), kExperimentList);
            const auto rows = list ? SendMessageA(list, TVM_GETCOUNT, 0, 0) : 0;
            if (rows != waves + 1)
                return "the experiment list has " + std::to_string(rows) + " rows";
            return std::string();
        },
        [] { return openBrowser(false); },
        [] {
            pressBrowserButton(kDoneBrowsing);
            idle();
            return closeBrowser();
        });
}

// A string variable s of the case's length: digits, with spaces=1 groups
// of five digits and a blank, with letters=1 letters in place of the digits
// (Wine's rich edit lays out a long paragraph of digits in time that grows
// with the square of its length, one of letters in linear time).
bool makeString(const hostbench::Case& c) {
    const auto n = static_cast<size_t>(c.number("chars"));
    const char first = c.field("letters") == "1" ? 'a' : '0';
    std::string text(n, 'x');
    for (size_t i = 0; i < n; ++i)
        text[i] = c.field("spaces") == "1" && i % 6 == 5 ? ' ' : static_cast<char>(first + i % 10);
    vorn::data::StrVar* s = nullptr;
    if (vorn::data::createStrVar(vorn::data::root(), "s", &s) || !s) return false;
    vorn::data::setStrVarText(*s, text);
    return true;
}

// A procedure's loop over the selection: GetBrowserSelection(i) for i from
// 0, `calls` times in a row with no idle message between, 1,000 of root's
// waves selected. vistrel_query prints each answer (nothing changes
// between the calls); vistrel_query_value stores each in the string s
// (a value changes between the calls); vistrel_query_rows makes a wave
// before every other call and kills it before the others (the rows
// change between the calls); vistrel_query_wave changes a point of the
// i-th selected wave before call i and prints the answer, as a procedure
// that walks the selection and changes each wave does.
void timeQueryLoop(const hostbench::Case& c, const hostbench::Options& options, int32_t waves) {
    const auto selected = static_cast<int32_t>(c.number("select"));
    const auto calls = static_cast<int32_t>(c.number("calls"));
    const std::string select = selectList("root:", waves, selected);
    const bool value = c.name == "vistrel_query_value";
    const bool rows = c.name == "vistrel_query_rows";
    const bool wave = c.name == "vistrel_query_wave";
    const auto selectedWave = [waves, selected](int32_t i) {
        return "root:w" + std::to_string(i * selectStep(waves, selected));
    };
    const auto call = [value](int32_t i) {
        const std::string query = "GetBrowserSelection(" + std::to_string(i) + ")";
        return run(value ? "String/G s = " + query : "Print " + query);
    };
    hostbench::timeCase(
        c, options,
        [=] {
            for (int32_t i = 0; i < calls; ++i) {
                std::string problem;
                if (rows) problem = run(i % 2 ? "KillWaves bench_made" : "Make/O/N=4 bench_made");
                if (wave) problem = run(selectedWave(i) + "[0] = " + std::to_string(i + 1));
                if (problem.empty()) problem = call(i);
                if (!problem.empty()) return problem;
            }
            return std::string();
        },
        [=] {
            // The last answer, read as the loop's form reads it.
            const std::string last = selectedWave(calls - 1);
            std::string answer;
            if (value) {
                const vorn::data::StrVar* s = vorn::data::findStrVar(vorn::data::root(), "s");
                answer = s ? vorn::data::strVarText(*s) : "";
            } else {
                vorn::executeCommand("Print GetBrowserSelection(" + std::to_string(calls - 1) + ")",
                                     false);
                answer = vorn::history();
                vorn::clearHistory();
            }
            if (answer.find(last) == std::string::npos)
                return "call " + std::to_string(calls - 1) + " answered " + answer + ", not " +
                       last;
            return std::string();
        },
        [select] {
            std::string problem = openBrowser(false);
            return problem.empty() ? run(select) : problem;
        },
        [] {
            run("KillWaves/Z bench_made");
            return closeBrowser();
        });
}

// A procedure that changes a wave and asks for its row: a point of wave k
// of root changed, then Print GetBrowserLine("root:wk"), `calls` times in a
// row with no idle message between, k going evenly from root's first wave
// to its last. Root's row comes first, so wave k is on row k + 1.
void timeLineLoop(const hostbench::Case& c, const hostbench::Options& options, int32_t waves) {
    const auto calls = static_cast<int32_t>(c.number("calls"));
    const auto asked = [waves, calls](int32_t i) {
        return calls > 1 ? static_cast<int32_t>(static_cast<int64_t>(i) * (waves - 1) / (calls - 1))
                         : 0;
    };
    const auto line = [](int32_t k) {
        return "Print GetBrowserLine(\"root:w" + std::to_string(k) + "\")";
    };
    hostbench::timeCase(
        c, options,
        [=] {
            for (int32_t i = 0; i < calls; ++i) {
                const std::string wave = "w" + std::to_string(asked(i));
                std::string problem = run(wave + "[0] = " + std::to_string(i + 1));
                if (problem.empty()) problem = run(line(asked(i)));
                if (!problem.empty()) return problem;
            }
            return std::string();
        },
        [=] {
            // The last wave's row, asked again after a change of its value.
            const int32_t k = asked(calls - 1);
            vorn::clearHistory();
            if (!run("w" + std::to_string(k) + "[1] = 7").empty() ||
                vorn::executeCommand(line(k), false))
                return std::string("the last line cannot be asked");
            const std::string answer = vorn::history();
            vorn::clearHistory();
            const std::string row = std::to_string(k + 1);
            const size_t at = answer.find(row);
            if (at == std::string::npos ||
                answer.find_first_of("0123456789", at + row.size()) != std::string::npos)
                return "root:w" + std::to_string(k) + " answered " + answer + ", not " + row;
            return std::string();
        },
        [] { return openBrowser(false); }, closeBrowser);
}

void timeFolderCases(const hostbench::Case& c, const hostbench::Options& options) {
    const auto waves = static_cast<int32_t>(c.number("waves"));
    if (c.name == "vistrel_open_shown") {
        hostbench::timeCase(c, options, [] {
            std::string problem = openBrowser(false);
            return problem.empty() ? closeBrowser() : problem;
        });
    } else if (c.name == "vistrel_open") {
        const auto open = [] { return openBrowser(false); };
        hostbench::timeCase(
            c, options, open, [] { return std::string(); }, nullptr, closeBrowser);
    } else if (c.name == "vistrel_close") {
        const auto open = [] { return openBrowser(false); };
        hostbench::timeCase(
            c, options, closeBrowser, [] { return std::string(); }, open);
    } else if (c.name == "vistrel_select" || c.name == "vistrel_select_shown") {
        const auto selected = static_cast<int32_t>(c.number("select"));
        const std::string folder = inRoot(c) ? "root:" : "root:big:";
        const std::string command = selectList(folder, waves, selected);
        // Expanded, so that GetBrowserSelection counts the selected rows.
        const auto open = [&c] {
            std::string problem = openBrowser(false);
            if (problem.empty() && !inRoot(c)) problem = run("ModifyBrowser EXPAND=1");
            return problem;
        };
        hostbench::timeCase(
            c, options, [command] { return run(command); },
            [selected, waves, folder] {
                const std::string last =
                    folder + "w" + std::to_string((selected - 1) * selectStep(waves, selected));
                vorn::clearHistory();
                if (vorn::executeCommand(
                        "Print GetBrowserSelection(" + std::to_string(selected - 1) + ")", false) ||
                    vorn::history().find(last) == std::string::npos)
                    return "the selection does not end with " + last;
                return std::string();
            },
            open, closeBrowser);
    } else if (c.name.rfind("vistrel_query", 0) == 0) {
        timeQueryLoop(c, options, waves);
    } else if (c.name == "vistrel_line_wave") {
        timeLineLoop(c, options, waves);
    } else if (c.name == "vistrel_value_idle") {
        // A value of root's first wave changed, then the idle message in
        // which the browser takes the change in.
        hostbench::timeCase(
            c, options,
            [] {
                std::string problem = run("w0[0] = w0[0] + 1");
                idle(1);
                return problem;
            },
            [] {
                return vorn::data::changesCount() == 0 ? std::string()
                                                       : "the browser has not taken the change in";
            },
            [] { return openBrowser(false); }, closeBrowser);
    } else if (c.name == "vistrel_expand") {
        const auto open = [] { return openBrowser(false); };
        hostbench::timeCase(
            c, options,
            [] {
                std::string problem = run("ModifyBrowser EXPAND=1");
                idle(1);
                return problem;
            },
            [waves] {
                vorn::clearHistory();
                vorn::executeCommand(
                    "Print GetBrowserLine(\"root:big:w" + std::to_string(waves - 1) + "\")", false);
                const std::string row = std::to_string(waves + 1);
                if (vorn::history().find(row) == std::string::npos)
                    return "the last wave is not on row " + row + ": " + vorn::history();
                return std::string();
            },
            open, closeBrowser);
    }
}

void timeStringCases(const hostbench::Case& c, const hostbench::Options& options) {
    const auto chars = static_cast<int32_t>(c.number("chars"));
    const auto described = [chars] {
        // "String: s", the size line, the value's first 32,000 characters.
        return infoTextLength() > std::min(chars, 32000) ? std::string()
                                                         : "the info pane does not show s";
    };
    if (c.name == "vistrel_string") {
        hostbench::timeCase(
            c, options,
            [] {
                std::string problem = run("ModifyBrowser SELECTLIST=\"root:s;\"");
                idle();
                return problem;
            },
            described, [] { return openBrowser(true); }, closeBrowser);
    } else if (c.name == "vistrel_unrelated_change") {
        hostbench::timeCase(
            c, options,
            [] {
                std::string problem = run("Make/O/N=5 junk");
                idle();
                return problem;
            },
            described,
            [] {
                std::string problem = openBrowser(true);
                if (problem.empty()) problem = run("ModifyBrowser SELECTLIST=\"root:s;\"");
                idle();
                return problem;
            },
            closeBrowser);
    }
}

}  // namespace

int main(int argc, char** argv) {
    hostbench::Options options;
    if (!hostbench::parseOptions(argc, argv, &options)) return 2;
    const auto module = hostbench::loadModule("vistrel.zul");
    if (!module) return 1;
    browserModule = module.get();
    vorn::openApplicationFrame();
    // The cases of one size share its folder, made once.
    std::string madeFor;
    for (const hostbench::Case& c : hostbench::readManifest(
             options, {"vistrel_open", "vistrel_close", "vistrel_select", "vistrel_expand",
                       "vistrel_batch_open", "vistrel_open_shown", "vistrel_select_shown",
                       "vistrel_batch_open_shown", "vistrel_expt_open", "vistrel_string",
                       "vistrel_unrelated_change", "vistrel_query", "vistrel_query_value",
                       "vistrel_query_rows", "vistrel_query_wave", "vistrel_line_wave",
                       "vistrel_value_idle"})) {
        if (c.name == "vistrel_expt_open") {
            vorn::data::resetData();
            madeFor.clear();
            timeExperimentCase(c, options);
        } else if (c.name == "vistrel_batch_open" || c.name == "vistrel_batch_open_shown") {
            timeBatchOpen(c, options, static_cast<int32_t>(c.number("waves")));
        } else if (!c.field("waves").empty()) {
            if (madeFor != c.size + c.field("shown")) {
                vorn::data::resetData();
                madeFor = c.size + c.field("shown");
                if (!makeFolder(c, static_cast<int32_t>(c.number("waves")))) {
                    hostbench::reportError(c, "cannot make the waves");
                    continue;
                }
            }
            timeFolderCases(c, options);
        } else {
            vorn::data::resetData();
            madeFor.clear();
            if (!makeString(c)) {
                hostbench::reportError(c, "cannot make the string");
                continue;
            }
            timeStringCases(c, options);
        }
    }
    return 0;
}
