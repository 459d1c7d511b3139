// Generated command sequences through the real ridgel.zul: many short runs
// of BoxSmooth, FindAPeak and EstimatePeakSizes with valid and invalid
// numbers (NaN, the infinities, 0, -1, huge, tiny, fractions where counts
// go, words, nothing), waves of every kind (32- and 64-bit floats, integers,
// complex, text, two-dimensional, of 0 to a few hundred points, holding NaN
// and infinities now and then), missing waves, paths, ranges and flags
// given twice, with data made, rescaled and killed between them. The test
// fails, with the seed that replays the run, on
//  - a crash or a hang;
//  - an error without a text;
//  - a refused command that changed anything (FindAPeak, which says "not
//    found" in its outputs before it searches, may leave those and nothing
//    else);
//  - a success that changed anything but the operation's outputs, or that
//    left a NaN where finite input gives a number.
//   RIDGEL_COMMAND_SEED=<seed> ridgel_test.exe --gtest_filter=*Generated*
#include "RidgelFixture.h"

#include "RidgelErrors.h"

#include "vorn/Data.h"
#include "vorn/HangWatch.h"
#include "vorn/SeededRun.h"

#include <windows.h>
// Windows' headers define these away; the fixture's near() is meant.
#undef near
#undef far

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace ridgeltest {
namespace {

using vorn::waveDimScale;
using vorn::waveNumType;
using vorn::wavePoints;

// A command of the set-up, which must succeed.
void mustRun(const std::string& line) {
    const int err = run(line);
    EXPECT_EQ(err, 0) << line << ": " << vorn::commandErrorText(err);
}

constexpr int kSequences = 2000;
// A command that runs longer than this counts as a hang.
constexpr auto kHangLimit = std::chrono::seconds(30);

// The waves a sequence plays with, in root: and in root:sub:.
const std::vector<std::string> kNames = {"src", "dst",   "base",           "xw", "ctrs", "ampl",
                                         "wid", "edges", "W_EstimateEdges"};

// A wave argument as written, and the wave it names when it names one by a
// folder and a name (empty folder: none).
struct WaveArg {
    std::string text;
    std::string folder;  // "root:" or "root:sub:"
    std::string name;
};

// A number argument as written, and its value when it is a plain number
// (NaN otherwise).
struct NumberArg {
    std::string text;
    double value = kNaN;
};

// The parts of one generated command that the checks need.
struct Command {
    enum Op { BOX, PEAK, SIZES } op = BOX;
    std::string line;
    // Arguments dropped or added: the roles below may name other arguments.
    bool reshaped = false;
    // BoxSmooth: box, source, dest. FindAPeak: /B, source. EstimatePeakSizes:
    // /B, /E, /X, centres, peak, amplitudes, widths.
    std::map<std::string, WaveArg> waves;
    std::map<std::string, NumberArg> numbers;
};

class CommandMaker : public vorn::test::seededDraw {
public:
    explicit CommandMaker(uint32_t seed) : seededDraw(seed) {}

    std::string currentFolder = "root:";

    int length() {
        static const std::vector<int> lengths = {0, 1, 2, 3, 4, 5, 6, 8, 12, 40, 40, 200, 200};
        return oneOf(lengths);
    }

    // Values of a wave of n points: peaks on a slope with noise, steps,
    // constants or peak centres, at magnitudes from tiny to huge, with a NaN
    // or an infinity now and then.
    std::vector<double> values(int n, bool centres) {
        std::vector<double> v(static_cast<size_t>(n));
        const int kind = below(10);
        if (centres) {
            for (double& x : v) {
                const int r = below(10);
                x = r < 6   ? below(42)
                    : r < 8 ? uniform(-2, 42)
                            : oneOf(std::vector<double>{-1, -1.4, -1.6, 199, 199.6, 200, 1e9});
            }
            // Descending centres walk the other way.
            if (percent(25)) std::sort(v.begin(), v.end(), std::greater<double>());
        } else if (kind < 6) {
            const int peaks = 1 + below(3);
            std::vector<double> at, width, height;
            for (int k = 0; k < peaks; ++k) {
                at.push_back(uniform(-2, n + 2));
                width.push_back(uniform(0.5, 1 + n / 4.0));
                height.push_back(uniform(-10, 10));
            }
            const double slope = percent(30) ? uniform(-0.1, 0.1) : 0, noise = uniform(0, 0.3);
            for (int i = 0; i < n; ++i) {
                double y = slope * i + noise * uniform(-1, 1);
                for (int k = 0; k < peaks; ++k)
                    y += height[k] * std::exp(-std::pow((i - at[k]) / width[k], 2));
                v[static_cast<size_t>(i)] = y;
            }
        } else if (kind < 8) {
            const double a = uniform(-5, 5), b = uniform(-5, 5);
            const int step = below(n + 1);
            for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i < step ? a : b;
        } else {
            for (double& x : v) x = below(3) - 1;
        }
        const int r = below(10);
        const double scale = r < 6 ? 1 : r < 7 ? 1e300 : r < 8 ? 1e-300 : r < 9 ? 1e-42 : -1e38;
        for (double& x : v) x *= scale;
        for (int k = below(3); n > 0 && k > 0; --k)
            if (percent(30))
                v[static_cast<size_t>(below(n))] =
                    oneOf(std::vector<double>{kNaN, kInf, -kInf, 1.7e308, -1.7e308});
        return v;
    }

    // Every wave of the pool, or none, in one folder of a fresh experiment.
    void makeData() {
        for (const std::string& name : kNames) {
            if (percent(8)) continue;
            const bool centres = name == "ctrs" || (name == "edges" && percent(50));
            const int r = below(100);
            const int32_t type = r < 60   ? NT_FP64
                                 : r < 80 ? NT_FP32
                                 : r < 85 ? NT_I32
                                 : r < 88 ? (NT_I8 | NT_UNSIGNED)
                                 : r < 92 ? (NT_FP64 | NT_CMPLX)
                                 : r < 95 ? NT_TEXT
                                          : -1;  // two dimensions
            const int n = centres ? 1 + below(4) : length();
            if (type == -1) {
                mustRun("Make/O/D/N=(" + std::to_string(std::max(n, 1)) + "," +
                        std::to_string(1 + below(4)) + ") " + name + " = sin(p / 3)");
                continue;
            }
            std::vector<double> v = values(n, centres);
            makeWave(name, v, type);
            if (percent(20))
                mustRun("SetScale/P x " + oneOf(scales()) + ", " + oneOf(scales()) + ", " + name);
        }
    }

    static const std::vector<std::string>& scales() {
        static const std::vector<std::string> s = {"0",     "1",      "-1",     "0.5",
                                                   "1e300", "-1e300", "1e-300", "3"};
        return s;
    }

    // ---- arguments ------------------------------------------------------------

    WaveArg wave() {
        const std::string name = percent(95) ? oneOf(kNames) : "nosuch";
        const int r = below(100);
        if (r < 75) return {name, currentFolder, name};
        if (r < 80) return {"root:" + name, "root:", name};
        if (r < 85) return {"root:sub:" + name, "root:sub:", name};
        if (r < 88)
            return currentFolder == "root:" ? WaveArg{":sub:" + name, "root:sub:", name}
                                            : WaveArg{"::" + name, "root:", name};
        if (r < 92) return {"$\"" + name + "\"", currentFolder, name};
        return {oneOf(std::vector<std::string>{"root:nosuch:src", "3", "\"src\"", "", "src[2]",
                                               "V_Flag", "root:sub"}),
                "", ""};
    }

    // The wave that usually plays a part, more often than chance gives it.
    WaveArg usual(const std::string& name) {
        return percent(50) ? WaveArg{name, currentFolder, name} : wave();
    }

    // A number: mostly one the role takes, else one from the list of
    // values that no role takes or that no parser reads.
    NumberArg number(const std::vector<double>& good) {
        if (percent(75)) {
            const double v = oneOf(good);
            char text[40];
            std::snprintf(text, sizeof text, "%.17g", v);
            std::string t = text;
            if (std::isnan(v)) t = "NaN";
            if (std::isinf(v)) t = v > 0 ? "Inf" : "-Inf";
            return {t, v};
        }
        struct Bad {
            const char* text;
            double value;
        };
        static const std::vector<Bad> bad = {
            {"NaN", kNaN},
            {"Inf", kInf},
            {"-Inf", -kInf},
            {"1e999", kInf},
            {"0", 0},
            {"-1", -1},
            {"-0", 0},
            {"1e-320", 1e-320},
            {"2.5", 2.5},
            {"0.5", 0.5},
            {"-2.5", -2.5},
            {"2147483648", 2147483648.0},
            {"-2147483649", -2147483649.0},
            {"1e300", 1e300},
            {"9007199254740993", 9007199254740992.0},
            {"abc", kNaN},
            {"\"3\"", kNaN},
            {"", kNaN},
            {"src", kNaN},
            {"src[0]", kNaN},
            {"(1", kNaN},
            {"1 1", kNaN},
            {"0/0", kNaN},
        };
        const Bad& b = oneOf(bad);
        return {b.text, b.value};
    }

    std::string rangeNumber() {
        static const std::vector<std::string> v = {
            "0",   "1",  "2",  "3",   "4",   "5",    "7",   "10",  "20",  "39",   "40", "199",
            "200", "-1", "-5", "NaN", "Inf", "-Inf", "1e9", "2.5", "0.4", "1e-9", "*"};
        return oneOf(v);
    }

    // Flags as typed: sometimes repeated, unknown or without their value.
    std::string flag(const std::string& letter, Command& c, const std::string& role) {
        const int r = below(100);
        if (r < 90) {
            const WaveArg w = wave();
            // Which of a flag given twice counts is the parser's to say.
            if (c.waves.count(role)) c.reshaped = true;
            c.waves[role] = w;
            return "/" + letter + "=" + w.text;
        }
        if (r < 94) return "/" + letter;
        if (r < 97) return "/" + letter + "=";
        return "/Q";
    }

    std::string joined(const std::vector<std::string>& args, Command& c) {
        std::vector<std::string> a = args;
        // Now and then an argument too few or too many, or a comma lost.
        if (percent(4) && !a.empty()) {
            a.erase(a.begin() + below(static_cast<int>(a.size())));
            c.reshaped = true;
        }
        if (percent(3)) {
            a.push_back(oneOf(std::vector<std::string>{"1", "src", "\"x\""}));
            c.reshaped = true;
        }
        std::string out;
        for (size_t i = 0; i < a.size(); ++i) {
            if (i && percent(2)) {
                out += " ";
                c.reshaped = true;
            } else if (i) {
                out += ", ";
            }
            out += a[i];
        }
        return out;
    }

    Command boxSmooth() {
        Command c;
        c.op = Command::BOX;
        c.numbers["box"] = number({1, 2, 3, 4, 5, 7, 9, 20, 1000, 1e9});
        c.waves["source"] = usual("src");
        c.waves["dest"] = percent(20) ? c.waves["source"] : usual("dst");
        c.line = "BoxSmooth " +
                 joined({c.numbers["box"].text, c.waves["source"].text, c.waves["dest"].text}, c);
        return c;
    }

    Command findAPeak() {
        Command c;
        c.op = Command::PEAK;
        std::string flags;
        if (percent(30)) flags += flag("B", c, "base");
        if (percent(4)) flags += flag("B", c, "base");
        c.numbers["minAmp"] = number({kNaN, 0, 0.5, -0.5, 2, -2, 1e300, -kInf, kInf});
        c.numbers["polarity"] = number({1, 2});
        c.numbers["boxWidth"] = number({1, 2, 3, 5, 9, 40, 1e6});
        c.waves["source"] = usual("src");
        std::string source = c.waves["source"].text;
        const int r = below(100);
        if (r < 25)
            source += "[" + rangeNumber() + "," + rangeNumber() + "]";
        else if (r < 35)
            source += "(" + rangeNumber() + "," + rangeNumber() + ")";
        else if (r < 37)
            source += oneOf(std::vector<std::string>{"[1", "[]", "[2,]", "(,)", "[3]"});
        c.line = "FindAPeak" + flags + " " +
                 joined({c.numbers["minAmp"].text, c.numbers["polarity"].text,
                         c.numbers["boxWidth"].text, source},
                        c);
        return c;
    }

    Command estimatePeakSizes() {
        Command c;
        c.op = Command::SIZES;
        std::string flags;
        if (percent(25)) flags += flag("B", c, "base");
        if (percent(35)) flags += flag("E", c, "edges");
        if (percent(25)) flags += flag("X", c, "x");
        if (percent(3)) {
            const std::string letter = oneOf(std::vector<std::string>{"B", "E", "X"});
            flags += flag(letter, c, letter == "B" ? "base" : letter == "E" ? "edges" : "x");
        }
        c.numbers["edgePct"] = number({1, 10, 50, 50, 90, 99});
        c.numbers["maxWidth"] = number({0.5, 1, 4, 10, 100, 1e6, kInf});
        c.numbers["boxWidth"] = number({1, 1, 2, 3, 5, 9});
        c.numbers["npks"] = number({1, 1, 2, 2, 3, 4});
        for (const char* role : {"centres", "peak", "amplitudes", "widths"}) c.waves[role] = wave();
        // The usual names, more often than chance gives them.
        if (percent(50)) {
            const char* usual[][2] = {
                {"centres", "ctrs"}, {"peak", "src"}, {"amplitudes", "ampl"}, {"widths", "wid"}};
            for (const auto& u : usual)
                if (percent(70)) c.waves[u[0]] = {u[1], currentFolder, u[1]};
        }
        // The scratch edges wave in a part of its own.
        if (percent(10))
            c.waves[oneOf(std::vector<std::string>{"centres", "peak", "amplitudes", "widths"})] = {
                "W_EstimateEdges", currentFolder, "W_EstimateEdges"};
        c.line =
            "EstimatePeakSizes" + flags + " " +
            joined({c.numbers["edgePct"].text, c.numbers["maxWidth"].text,
                    c.numbers["boxWidth"].text, c.numbers["npks"].text, c.waves["centres"].text,
                    c.waves["peak"].text, c.waves["amplitudes"].text, c.waves["widths"].text},
                   c);
        return c;
    }

    // Data made, changed or killed between the operations.
    std::string dataChange() {
        const std::string name = oneOf(kNames);
        const std::string n = std::to_string(length());
        const int r = below(100);
        if (r < 12) return "KillWaves/Z " + name;
        if (r < 22) return "Make/O/N=" + n + " " + name;
        if (r < 34) return "Make/O/D/N=" + n + " " + name + " = 5 * exp(-((p - 20) / 4)^2)";
        if (r < 38) return "Make/O/T/N=" + n + " " + name;
        if (r < 42) return "Make/O/C/N=" + n + " " + name;
        if (r < 46) return "Make/O/I/N=" + n + " " + name;
        if (r < 50) return "Make/O/D/N=(" + n + ",2) " + name;
        if (r < 58) return "Duplicate/O " + oneOf(kNames) + ", " + name;
        if (r < 66) return "SetScale/P x " + oneOf(scales()) + ", " + oneOf(scales()) + ", " + name;
        if (r < 72) return "Make/O/D " + name + " = {" + std::to_string(below(40)) + ", 30}";
        if (r < 78) {
            currentFolder = currentFolder == "root:" ? "root:sub:" : "root:";
            return "SetDataFolder " + currentFolder;
        }
        static const std::vector<std::string> others = {
            "Variable/G V_Flag = 3",
            "String/G V_peakX = \"x\"",
            "KillVariables/Z V_peakX",
            "KillStrings/Z V_peakX",
            "String/G V_Flag",
            "KillStrings/Z V_Flag",
            "Variable/G W_EstimateEdges = 1",
            "KillVariables/Z W_EstimateEdges",
            "String/G W_EstimateEdges",
            "KillStrings/Z W_EstimateEdges",
        };
        return oneOf(others);
    }

private:
};

// ---- what the checks read ---------------------------------------------------------

// The data tree as objects: each wave, variable and string by its folder,
// kind and name, with all that dataTreeText says of it.
std::map<std::string, std::string> treeObjects() {
    std::map<std::string, std::string> objects;
    const std::string text = dataTreeText();
    std::string folder, key;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("folder ", 0) == 0) {
            folder = line.substr(7);
            key = "folder " + folder;
        } else if (line.rfind("current ", 0) == 0) {
            key = "current";
        } else if (!line.empty() && line[0] != ' ') {
            const size_t space = line.find(' ', line.find(' ') + 1);
            key = folder + "|" + line.substr(0, space);
        }
        objects[key] += line + "\n";
    }
    return objects;
}

std::string waveKey(const std::string& folderPath, const std::string& name) {
    std::string folder = folderPath;
    if (!folder.empty() && folder.back() == ':') folder.pop_back();
    return folder + "|wave " + name;
}

// The wave an argument names, when it names one that exists.
vorn::data::Wave* waveOf(const WaveArg& a) {
    if (a.folder.empty()) return nullptr;
    vorn::data::Folder* f = vorn::data::findFolderByPath(vorn::data::root(), a.folder, nullptr);
    return f ? vorn::data::findWave(*f, a.name) : nullptr;
}

// The points a box width averages: 2 * (|width| div 2) + 1, the width cut
// toward zero; 0 when the width is no plain number.
int64_t BoxPointsOf(double box) {
    if (!std::isfinite(box) || std::fabs(box) > 1e15) return 0;
    const int64_t magnitude = static_cast<int64_t>(std::fabs(box));
    return 2 * (magnitude / 2) + 1;
}

bool allFinite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// A real float wave whose values and X scaling are all finite.
bool finiteFloatWave(const vorn::data::Wave* w) {
    if (!w) return false;
    const int32_t type = waveNumType(w->handle);
    if (type != NT_FP32 && type != NT_FP64) return false;
    double delta = 0, offset = 0;
    waveDimScale(w->handle, 0, delta, offset);
    return std::isfinite(delta) && std::isfinite(offset) && allFinite(waveValues(w));
}

std::string described(const std::map<std::string, std::string>& before,
                      const std::map<std::string, std::string>& after,
                      const std::set<std::string>& allowed) {
    std::string out;
    std::set<std::string> keys;
    for (const auto& [k, v] : before) keys.insert(k);
    for (const auto& [k, v] : after) keys.insert(k);
    for (const std::string& k : keys) {
        if (allowed.count(k)) continue;
        const auto b = before.find(k), a = after.find(k);
        const std::string was = b == before.end() ? "(none)\n" : b->second;
        const std::string is = a == after.end() ? "(none)\n" : a->second;
        if (was != is) out += "  " + k + " was\n" + was + "  is\n" + is;
    }
    return out;
}

class GeneratedCommandsTest : public RidgelTest {};

TEST_F(GeneratedCommandsTest, CommandSequencesNeitherCrashNorHangNorChangeWhatTheyRefuse) {
    vorn::test::seededRun seeded("RIDGEL_COMMAND_SEED", kHangLimit);
    const uint32_t seed = seeded.seed();
    SCOPED_TRACE(seeded.replay());
    CommandMaker make(seed);
    std::map<int, int> codes;
    int commands = 0, finiteChecked = 0;
    for (int sequence = 0; sequence < kSequences && !HasFailure(); ++sequence) {
        vorn::data::resetData();
        vorn::clearHistory();
        runOk("NewDataFolder/O root:sub");
        make.currentFolder = "root:sub:";
        runOk("SetDataFolder root:sub");
        make.makeData();
        make.currentFolder = "root:";
        runOk("SetDataFolder root:");
        make.makeData();
        if (make.percent(30)) {
            make.currentFolder = "root:sub:";
            runOk("SetDataFolder root:sub");
        }

        std::string sofar;
        for (int step = 2 + make.below(7); step > 0 && !HasFailure(); --step) {
            const int r = make.below(100);
            if (r < 30) {
                const std::string line = make.dataChange();
                seeded.at(sequence, line);
                sofar += line + "\n";
                run(line);
                continue;
            }
            const Command c = r < 50   ? make.boxSmooth()
                              : r < 75 ? make.findAPeak()
                                       : make.estimatePeakSizes();
            seeded.at(sequence, c.line);
            sofar += c.line + "\n";
            const auto failed = [&](const std::string& what) {
                ADD_FAILURE() << what << "\nat: " << c.line << "\nin sequence " << sequence << ":\n"
                              << sofar << "replay with RIDGEL_COMMAND_SEED=" << seed;
            };

            // What the checks compare with: the tree, and the waves each
            // argument names as they were.
            const auto before = treeObjects();
            std::map<std::string, std::vector<double>> valuesBefore;
            std::map<std::string, int32_t> pointsBefore;
            for (const auto& [role, a] : c.waves)
                if (const vorn::data::Wave* w = waveOf(a)) {
                    valuesBefore[role] = waveValues(w);
                    pointsBefore[role] = wavePoints(w->handle);
                }
            const bool scratchBefore =
                vorn::data::findWave(vorn::data::current(), "W_EstimateEdges") != nullptr;
            std::map<std::string, bool> finite;
            for (const auto& [role, a] : c.waves) finite[role] = finiteFloatWave(waveOf(a));

            ++commands;
            const int err = run(c.line);
            ++codes[err];
            const auto after = treeObjects();

            if (err != 0) {
                const std::string text = vorn::commandErrorText(err);
                if (text.empty() || text == "Error " + std::to_string(err) + ".") {
                    failed("error " + std::to_string(err) + " without a text");
                    break;
                }
                // Vorn makes FindAPeak's output variables that are missing
                // (at 0) before it calls the module, and the search reports
                // "not found" in them before it walks: a failure of the walk
                // leaves those values. Nothing else changes.
                std::set<std::string> allowed;
                if (c.op == Command::PEAK) {
                    const std::string folder = vorn::data::folderPath(vorn::data::current(), 1);
                    const char* const names[] = {"V_Flag", "V_peakX", "V_peakP"};
                    bool changed = false, all = true;
                    for (const char* v : names) {
                        const std::string key = folder + "|variable " + v;
                        allowed.insert(key);
                        const auto b = before.find(key), a = after.find(key);
                        changed |= (b == before.end()) != (a == after.end()) ||
                                   (b != before.end() && b->second != a->second);
                        all &= a != after.end();
                    }
                    const bool walked =
                        err == ridgel::ERR_TOO_FEW_POINTS || err == ridgel::ERR_ABORTED;
                    if (changed && !all) {
                        failed("error " + std::to_string(err) + " made some output variables");
                        break;
                    }
                    std::string wrong;
                    if (walked) {
                        const vorn::data::Wave* source = waveOf(c.waves.at("source"));
                        double delta = 1, offset = 0;
                        if (source) waveDimScale(source->handle, 0, delta, offset);
                        const double flag = numVar("V_Flag"), peakP = numVar("V_peakP"),
                                     peakX = numVar("V_peakX");
                        if (flag != 1 || peakP != -1 || !near(peakX, offset - delta, 1e-12))
                            wrong = "V_Flag " + std::to_string(flag) + ", V_peakP " +
                                    std::to_string(peakP) + ", V_peakX " + std::to_string(peakX) +
                                    ", not the \"not found\" values";
                    } else if (changed) {
                        for (const char* v : names) {
                            const std::string key = folder + "|variable " + v;
                            const auto b = before.find(key);
                            const std::string made =
                                "variable " + std::string(v) + " 0 0 complex 0\n";
                            if ((b == before.end() ? made : b->second) != after.at(key))
                                wrong += key + " is " + after.at(key);
                        }
                    }
                    if (!wrong.empty()) {
                        failed("error " + std::to_string(err) + " (" + text + ") left " + wrong);
                        break;
                    }
                }
                const std::string changed = described(before, after, allowed);
                if (!changed.empty()) {
                    failed("error " + std::to_string(err) + " (" + text + ") changed:\n" + changed);
                    break;
                }
                continue;
            }

            // Which argument a reshaped line's values went to, only the
            // parser knows.
            if (c.reshaped) continue;

            // A success changes the operation's outputs and nothing else.
            std::set<std::string> allowed;
            std::vector<std::string> outputs;
            const std::string current = vorn::data::folderPath(vorn::data::current(), 1);
            if (c.op == Command::BOX) outputs = {"dest"};
            if (c.op == Command::SIZES) {
                outputs = {"amplitudes", "widths", "edges"};
                // The scratch edges wave, unless the call reads it as one
                // of its inputs.
                const vorn::data::Wave* scratch =
                    vorn::data::findWave(vorn::data::current(), "W_EstimateEdges");
                bool input = false;
                for (const char* role : {"peak", "base", "x", "centres"})
                    input |= c.waves.count(role) && scratch && waveOf(c.waves.at(role)) == scratch;
                if (!c.waves.count("edges") && scratchBefore && !input)
                    allowed.insert(current + "|wave W_EstimateEdges");
            }
            for (const std::string& role : outputs)
                if (c.waves.count(role)) {
                    const vorn::data::Wave* w = waveOf(c.waves.at(role));
                    if (!w) {
                        failed("a success with the " + role + " wave not found by the test");
                        break;
                    }
                    allowed.insert(waveKey(vorn::data::folderPath(*w->folder, 1), w->name));
                }
            if (c.op == Command::PEAK)
                for (const char* v : {"V_Flag", "V_peakX", "V_peakP"})
                    allowed.insert(current + "|variable " + v);
            if (const std::string changed = described(before, after, allowed); !changed.empty()) {
                std::string outs;
                for (const std::string& k : allowed) outs += " " + k;
                failed("a success changed more than its outputs (" + outs + " ):\n" + changed);
                break;
            }

            if (c.op == Command::BOX) {
                // The mean of a window lies between the least and the
                // greatest value in it; and the destination has the source's
                // length in its own type.
                const vorn::data::Wave* dest = waveOf(c.waves.at("dest"));
                const std::vector<double>& from = valuesBefore.at("source");
                const std::vector<double> to = waveValues(dest);
                if (to.size() != from.size()) {
                    failed("the destination has " + std::to_string(to.size()) + " points, not " +
                           std::to_string(from.size()));
                    break;
                }
                if (!finite["source"]) continue;
                ++finiteChecked;
                const int64_t w = BoxPointsOf(c.numbers.at("box").value);
                if (w == 0) continue;
                const bool single = waveNumType(dest->handle) == NT_FP32;
                const int64_t n = static_cast<int64_t>(from.size());
                for (int64_t i = 0; i < n; ++i) {
                    const int64_t lo = std::max<int64_t>(0, i - (w - 1) / 2);
                    const int64_t hi = std::min<int64_t>(n - 1, i + (w - 1) / 2);
                    double least = from[static_cast<size_t>(lo)], most = least;
                    for (int64_t j = lo; j <= hi; ++j) {
                        least = std::min(least, from[static_cast<size_t>(j)]);
                        most = std::max(most, from[static_cast<size_t>(j)]);
                    }
                    const double slack = 1e-13 * std::max(std::fabs(least), std::fabs(most));
                    least -= slack;
                    most += slack;
                    if (single) {
                        least = static_cast<float>(least);
                        most = static_cast<float>(most);
                    }
                    const double v = to[static_cast<size_t>(i)];
                    if (!(v >= least && v <= most)) {
                        failed("point " + std::to_string(i) + " is " + std::to_string(v) +
                               ", outside its window's values " + std::to_string(least) + " to " +
                               std::to_string(most));
                        break;
                    }
                }
            } else if (c.op == Command::PEAK) {
                const vorn::data::Wave* source = waveOf(c.waves.at("source"));
                double delta = 1, offset = 0;
                waveDimScale(source->handle, 0, delta, offset);
                const double flag = numVar("V_Flag"), peakP = numVar("V_peakP"),
                             peakX = numVar("V_peakX");
                const double n = pointsBefore.at("source");
                const bool baseFinite = !c.waves.count("base") || finite["base"];
                const bool ok = flag == 1   ? peakP == -1 && near(peakX, offset - delta, 1e-12)
                                : flag == 0 ? (peakP >= 0 && peakP <= n &&
                                               near(peakX, peakP * delta + offset, 1e-12))
                                            : false;
                if (!ok && (!std::isnan(peakP) || (finite["source"] && baseFinite))) {
                    failed("V_Flag " + std::to_string(flag) + ", V_peakP " + std::to_string(peakP) +
                           ", V_peakX " + std::to_string(peakX) + " on " + std::to_string(n) +
                           " points");
                    break;
                }
                if (finite["source"] && baseFinite) ++finiteChecked;
            } else {
                const double npks = c.numbers.at("npks").value;
                bool inputsFinite = finite["peak"] && (!c.waves.count("base") || finite["base"]) &&
                                    (!c.waves.count("x") || finite["x"]) && std::isfinite(npks);
                if (inputsFinite) {
                    const std::vector<double>& ctrs = valuesBefore.at("centres");
                    for (int64_t h = 0; h < static_cast<int64_t>(npks); ++h)
                        inputsFinite = inputsFinite && std::isfinite(ctrs[static_cast<size_t>(h)]);
                }
                // A scratch edges wave lives on only when it was there before.
                const vorn::data::Wave* scratch =
                    vorn::data::findWave(vorn::data::current(), "W_EstimateEdges");
                if (!c.waves.count("edges") && (scratch != nullptr) != scratchBefore) {
                    failed(std::string("W_EstimateEdges ") + (scratch ? "made" : "killed"));
                    break;
                }
                if (!inputsFinite) continue;
                ++finiteChecked;
                const size_t count = static_cast<size_t>(npks);
                std::vector<std::pair<std::string, size_t>> written = {{"amplitudes", count},
                                                                       {"widths", count}};
                if (c.waves.count("edges")) written.push_back({"edges", 2 * count});
                for (const auto& [role, points] : written) {
                    const std::vector<double> v = waveValues(waveOf(c.waves.at(role)));
                    for (size_t i = 0; i < points && i < v.size(); ++i)
                        if (std::isnan(v[i]) || (role == "widths" && v[i] < 0)) {
                            failed(role + "[" + std::to_string(i) + "] is " + std::to_string(v[i]) +
                                   " on finite input");
                            break;
                        }
                }
            }
        }
    }
    std::printf("%d sequences, %d commands, %d successes on finite input checked; results:",
                kSequences, commands, finiteChecked);
    for (const auto& [code, count] : codes) std::printf(" %d:%d", code, count);
    std::printf("\n");
}

}  // namespace
}  // namespace ridgeltest
