// Generated Interpolate and Interpolate2 command sequences through the real
// interpolate.zul: short runs of commands with every flag given valid and
// invalid values (NaN, the infinities, 0, -1, huge and tiny numbers, words
// and missing values, flags repeated), over source waves of every number
// type, text and complex waves, two-dimensional ones, waves of 0 to a few
// hundred points with NaN, infinite, huge, tiny, unsorted and repeated
// values and odd X scaling, in root: and a subfolder, with destinations
// that are sources, locked waves, variables, long names and paths that lead
// nowhere, and data made, killed and locked between the commands. The test
// fails on a crash, a hang or an error without a text; on a refused command
// that changed any data (its debug node waves aside, which are written
// before the run ends); and on a success over sources and destinations
// that hold only finite numbers which left a NaN in a wave it wrote. The
// seed replays a run:
//   INTERPOLATE_COMMAND_SEED=<seed> interpolate_test.exe --gtest_filter=*Generated*
#include "InterpolateFixture.h"

#include "vorn/Data.h"
#include "vorn/HangWatch.h"
#include "vorn/SeededRun.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

using namespace interptest;

namespace {

constexpr int kSequences = 3000;
// A command that runs longer than this counts as a hang.
constexpr auto kHangLimit = std::chrono::seconds(30);

// The waves a sequence may make, by full path: sources, destinations and
// names the module derives from them (29 characters: with "_CS" one too
// many; 31: node wave names are shortened).
const std::vector<std::string> kWavePaths = {
    "root:ya",
    "root:yb",
    "root:xa",
    "root:xb",
    "root:sd",
    "root:dy",
    "root:dx",
    "root:'y w'",
    "root:sub:ys",
    "root:sub:xs",
    "root:sub:dd",
    "root:abcdefghijklmnopqrstuvwxyz012",
    "root:abcdefghijklmnopqrstuvwxyz01234",
};
// Names only written in commands: missing waves, a missing folder, a
// variable's name, an operation's name, an empty name.
const std::vector<std::string> kOtherNames = {
    "nosuch", "root:nosuch:w", "gv", "sin", "ya_CS", ":sub:ys", "root:sub:", "",
};

// The commands and data of one run, drawn from the seed.
class commandMaker : public vorn::test::seededDraw {
public:
    explicit commandMaker(uint32_t seed) : seededDraw(seed) {}

    int baseLength = 10;

    int32_t numType() {
        const int r = below(100);
        if (r < 65) return NT_FP64;
        if (r < 78) return NT_FP32;
        if (r < 90)
            return oneOf(std::vector<int32_t>{NT_I8, NT_I16, NT_I32, NT_U8, NT_U16, NT_U32});
        if (r < 95) return NT_FP64 | NT_CMPLX;
        return NT_TEXT;
    }
    int length() {
        const int r = below(100);
        if (r < 20) return below(6);  // 0 to 5: below and at the minimum counts
        if (r < 70) return 6 + below(40);
        if (r < 95) return 50 + below(200);
        return 300 + below(300);
    }
    // Values of a source: a smooth curve, a ramp (X), constant, or noise,
    // at a scale from tiny to huge, shuffled, reversed or repeated, with
    // NaN and infinities put in.
    std::vector<double> values(int n) {
        std::vector<double> v(static_cast<size_t>(n));
        const double scale =
            oneOf(std::vector<double>{1, 1, 1, 1e-3, 1e6, 1e-300, 1e150, 1e300, 1e-320, 4e9});
        const int shape = below(5);
        for (int i = 0; i < n; ++i) {
            const double t = n > 1 ? double(i) / (n - 1) : 0.0;
            switch (shape) {
                case 0:
                    v[i] = scale * (std::sin(7 * t) + 0.5 * std::exp(-50 * (t - 0.4) * (t - 0.4)));
                    break;
                case 1: v[i] = scale * (i + 0.5 * uniform(0, 1)); break;
                case 2: v[i] = scale; break;
                case 3: v[i] = scale * uniform(-1, 1); break;
                default: v[i] = scale * std::floor(i / 3.0); break;  // repeated
            }
        }
        if (percent(15)) std::shuffle(v.begin(), v.end(), rng_);
        if (percent(10)) std::reverse(v.begin(), v.end());
        if (percent(15)) {
            for (int k = 1 + below(3); k > 0 && n > 0; --k)
                v[static_cast<size_t>(below(n))] = oneOf(std::vector<double>{kNaN, kInf, -kInf});
        }
        return v;
    }

    // A wave at a path, made or remade, of a type, length and shape drawn
    // here; sometimes two-dimensional, sometimes with odd X scaling.
    void makeWaveAt(const std::string& path) {
        vorn::data::Folder* folder = folderOf(path);
        if (!folder) return;
        const std::string name = nameOf(path);
        const int32_t type = numType();
        // Mostly the sequence's own length, so that X and Y waves pair up.
        int n = percent(70) ? baseLength : length();
        std::array<int32_t, 4> sizes = {n, 0, 0, 0};
        if (percent(4) && n > 1) sizes = {n / 2 + 1, 2, 0, 0};
        if (vorn::data::Wave* old = vorn::data::findWave(*folder, name); old && old->locked) return;
        vorn::data::Wave* wave = nullptr;
        if (vorn::data::createWave(*folder, name, type, sizes, true, &wave) || !wave) return;
        const int64_t points = int64_t{sizes[0]} * (sizes[1] ? sizes[1] : 1);
        if (type != NT_TEXT) {
            const std::vector<double> v = values(static_cast<int>(points));
            const int32_t slots = (type & NT_CMPLX) ? 2 : 1;
            for (int64_t i = 0; i < points; ++i)
                vorn::writeWaveValue(type & ~NT_CMPLX, vorn::waveData(wave->handle), i * slots,
                                     v[static_cast<size_t>(i)]);
        }
        if (percent(15)) {
            const double delta =
                oneOf(std::vector<double>{0, -1, 1e-300, 1e300, 0.25, -1e-3, kNaN});
            const double offset = oneOf(std::vector<double>{0, -5, 1e300, 1e-10, kInf});
            vorn::setWaveDimScale(wave->handle, 0, delta, offset);
        }
    }

    // A data change between commands.
    void dataChange(std::string* line) {
        const int r = below(100);
        const std::string path = oneOf(kWavePaths);
        if (r < 45) {
            *line = "(make " + path + ")";
            makeWaveAt(path);
        } else if (r < 60) {
            *line = "KillWaves/Z " + path;
        } else if (r < 70) {
            *line = "(lock or unlock " + path + ")";
            if (vorn::data::Folder* f = folderOf(path))
                if (vorn::data::Wave* w = vorn::data::findWave(*f, nameOf(path)))
                    vorn::data::setWaveLocked(*w, !w->locked);
        } else if (r < 80) {
            *line = "Variable/G gInterpolateMinDX_HR = " +
                    oneOf(std::vector<std::string>{"0", "-1", "0.5", "1e300", "NaN", "Inf"});
        } else if (r < 85) {
            *line = "KillVariables/Z gInterpolateMinDX_HR";
        } else if (r < 92) {
            // An X destination that mode 4 reads, with NaN in it.
            const int n = oneOf(std::vector<int>{0, 1, 2, 10, 200});
            *line = "Make/O/D/N=" + std::to_string(n) + " " + path + " = " +
                    oneOf(std::vector<std::string>{"p", "100 - p", "p == 3 ? NaN : p", "NaN",
                                                   "p * 1e300", "p == 1 ? Inf : p"});
        } else {
            *line = "Variable/G root:gv = 1";
        }
    }

    // A number flag's value: valid ones, the edges, and what is no number.
    std::string number(const std::vector<std::string>& valid) {
        static const std::vector<std::string> odd = {
            "(0/0)", "(1/0)", "(-1/0)", "1e999", "0",     "-1", "1e-320", "(2^31)",
            "1e10",  "1.9",   "-0.5",   "abc",   "\"2\"", "",   "2 3",    "nan",
        };
        if (percent(85)) return oneOf(valid);
        return oneOf(odd);
    }
    std::string name() {
        if (percent(70)) {
            std::string path = oneOf(kWavePaths);
            // Often written relative to root:, the current folder.
            if (percent(60) && path.rfind("root:", 0) == 0) path = path.substr(5);
            return path;
        }
        return oneOf(kOtherNames);
    }
    // A source: mostly a wave that exists.
    std::string sourceName() {
        std::vector<std::string> existing;
        for (const std::string& path : kWavePaths)
            if (vorn::data::Folder* f = folderOf(path))
                if (vorn::data::findWave(*f, nameOf(path))) existing.push_back(path);
        if (existing.empty() || percent(15)) return name();
        std::string path = oneOf(existing);
        if (percent(60)) path = path.substr(5);
        return path;
    }
    // A destination: mostly a name no source has.
    std::string destName() {
        if (percent(40)) return name();
        return oneOf(
            std::vector<std::string>{"dy", "dx", "root:sub:dd", "out", ":sub:out2", "root:dy"});
    }
    std::string endNodeList() {
        std::string list = "{";
        const int pairs = percent(5) ? 33 : below(4);
        for (int i = 0; i < pairs; ++i) {
            if (i) list += percent(95) ? "," : "";
            list += "(" + number({"-10", "0", "5", "100", "250"}) + "," +
                    number({"0", "1", "-3", "2e3"}) + ")";
        }
        if (percent(90)) list += "}";
        return list;
    }
    std::string flag(bool oldStyle) {
        const int r = below(oldStyle ? 17 : 16);
        switch (r) {
            case 0:
            case 1: return "/T=" + number({"1", "2", "3", "3", "4", "0"});
            case 2: return "/N=" + number({"2", "3", "10", "150", "200", "1000", "1", "1e5"});
            case 3: return "/E=" + number({"1", "2", "3"});
            case 4: return percent(40) ? "/I" : "/I=" + number({"0", "1", "2", "3", "3", "4"});
            case 5: return "/A=" + number({"0", "2", "4", "5", "20", "10000", "10001", "3"});
            case 6: return "/J=" + number({"0", "1", "2", "3"});
            case 7: return "/F=" + number({"0", "1", "10", "1e6", "2e6"});
            case 8: return "/S=" + number({"0", "0.1", "1", "1e300"});
            case 9:
            case 10: return "/X=" + destName();
            case 11:
            case 12: return "/Y=" + destName();
            case 13: return oneOf(std::vector<std::string>{"/B", "/B=0", "/B=1", "/Z=1", "/Z"});
            case 14:
                return oneOf(std::vector<std::string>{"/Q", "/W=1", "/", "/X", "/Y", "/T", "/N",
                                                      "/SWAV", "/J=", "//T=1"});
            case 15:
                if (!oldStyle) return "/SWAV=" + name();
                return "/S=" +
                       (percent(70)
                            ? name()
                            : oneOf(std::vector<std::string>{"$\"sd\"", "\"sd\"", "{1}", "=1"}));
            default: return "/J=" + endNodeList();
        }
    }
    std::string command() {
        const bool oldStyle = percent(45);
        std::string line = oldStyle ? "Interpolate" : "Interpolate2";
        for (int k = below(5); k > 0; --k) line += flag(oldStyle);
        const std::string y = percent(95) ? sourceName() : "";
        if (oldStyle) {
            line += " " + y;
            if (percent(35)) line += " /X=" + (percent(90) ? sourceName() : "");
            if (percent(5)) line += oneOf(std::vector<std::string>{" junk", ",", " /T=1", ";"});
        } else {
            if (percent(40)) line += " " + sourceName() + ",";
            line += " " + y;
            if (percent(5)) line += oneOf(std::vector<std::string>{" junk", ",", ", ya, yb"});
        }
        return line;
    }

    static vorn::data::Folder* folderOf(const std::string& path) {
        const size_t colon = path.rfind(':');
        return vorn::data::findFolderByPath(vorn::data::root(), path.substr(0, colon + 1), nullptr);
    }
    static std::string nameOf(const std::string& path) {
        std::string name = path.substr(path.rfind(':') + 1);
        if (name.size() > 1 && name.front() == '\'') name = name.substr(1, name.size() - 2);
        return name;
    }

private:
};

// Each wave of the data tree (by folder and name) and the text that
// dataTreeText gives it; the rest of the tree under "".
std::map<std::string, std::string> waveBlocks(const std::string& tree) {
    std::map<std::string, std::string> blocks;
    std::string folder, key;
    size_t at = 0;
    while (at < tree.size()) {
        size_t end = tree.find('\n', at);
        if (end == std::string::npos) end = tree.size();
        const std::string line = tree.substr(at, end - at);
        at = end + 1;
        if (line.rfind("folder ", 0) == 0) {
            folder = line.substr(7);
            key.clear();
        } else if (line.rfind("wave ", 0) == 0) {
            key = folder + ":" + line.substr(5, line.find(" handle ") - 5);
        } else if (line.rfind("  ", 0) != 0) {
            key.clear();
        }
        blocks[key] += line + "\n";
    }
    return blocks;
}

bool isNodeWave(const std::string& key) {
    return key.size() > 3 && (key.compare(key.size() - 3, 3, "_Nx") == 0 ||
                              key.compare(key.size() - 3, 3, "_Ny") == 0);
}

// Whether every value of a wave, and every X its scaling gives, is finite.
bool finiteWave(const vorn::data::Wave& w) {
    const int32_t type = vorn::waveNumType(w.handle);
    if (type == NT_TEXT) return true;  // refused in any case
    for (double v : waveValues(&w))
        if (!std::isfinite(v)) return false;
    double delta = 0, offset = 0;
    vorn::waveDimScale(w.handle, 0, delta, offset);
    const double last = offset + (vorn::wavePoints(w.handle) - 1.0) * delta;
    return std::isfinite(delta) && std::isfinite(offset) && std::isfinite(last);
}

// A wave that a command names, looked up as the module looks it up; null
// when there is none.
vorn::data::Wave* namedWave(std::string text) {
    if (text.empty()) return nullptr;
    if (text.rfind("root:", 0) != 0) text = (text[0] == ':' ? "root" : "root:") + text;
    vorn::data::Folder* folder = commandMaker::folderOf(text);
    return folder ? vorn::data::findWave(*folder, commandMaker::nameOf(text)) : nullptr;
}

// The names a command reads as its waves: after a flag's "=" or as its
// sources. Written simply by this test's maker, so taken apart simply.
std::vector<std::string> namesIn(const std::string& command) {
    std::vector<std::string> names;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) names.push_back(word);
        word.clear();
    };
    bool quoted = false;
    for (size_t i = command.find_first_of(" /"); i < command.size(); ++i) {
        const char c = command[i];
        if (c == '\'') quoted = !quoted;
        if (quoted || c == '\'') {
            word += c;
        } else if (c == ' ' || c == ',' || c == '/' || c == '=' || c == '{' || c == '}' ||
                   c == '(' || c == ')')
            flush();
        else
            word += c;
    }
    flush();
    return names;
}

}  // namespace

TEST_F(InterpolateTest, GeneratedCommandSequencesNeitherCrashNorHangNorFailWithoutText) {
    vorn::test::seededRun seeded("INTERPOLATE_COMMAND_SEED", kHangLimit);
    const uint32_t seed = seeded.seed();
    SCOPED_TRACE(seeded.replay());
    commandMaker make(seed);
    int commands = 0, refused = 0, finiteRuns = 0;
    std::map<int, int> codes;  // how often each refusal came
    for (int sequence = 0; sequence < kSequences && !HasFailure(); ++sequence) {
        vorn::data::resetData();
        vorn::clearHistory();
        runOk("NewDataFolder/O root:sub");
        make.baseLength = make.length();
        for (const std::string& path : kWavePaths)
            if (make.percent(55)) make.makeWaveAt(path);
        std::string sofar;
        for (int step = 1 + make.below(5); step > 0 && !HasFailure(); --step) {
            std::string line;
            const bool data = make.percent(30);
            if (data) {
                make.dataChange(&line);
            } else {
                line = make.command();
            }
            sofar += line + "\n";
            seeded.at(sequence, sofar);
            if (line[0] == '(') continue;  // made here, not by a command
            if (data) {
                run(line);
                continue;
            }
            ++commands;
            // Whether the sources and destinations it names hold only finite
            // values (an X destination with NaN in it gives NaN by design).
            bool finite = true;
            for (const std::string& n : namesIn(line))
                if (const vorn::data::Wave* w = namedWave(n); w && !finiteWave(*w)) finite = false;
            const std::string before = vorn::test::dataTreeText();
            const int code = run(line);
            const std::string after = vorn::test::dataTreeText();
            if (code != 0) {
                ++refused;
                ++codes[code];
                const std::string text = vorn::commandErrorText(code);
                if (text.empty() || text == "Error " + std::to_string(code) + ".") {
                    ADD_FAILURE() << "error " << code << " without a text in sequence " << sequence
                                  << ":\n"
                                  << sofar;
                    break;
                }
                // Nothing changed, but the debug report's node waves.
                auto was = waveBlocks(before), is = waveBlocks(after);
                for (auto* blocks : {&was, &is})
                    for (auto it = blocks->begin(); it != blocks->end();)
                        it = isNodeWave(it->first) ? blocks->erase(it) : std::next(it);
                if (was != is) {
                    std::string changed;
                    for (const auto& [key, text] : is)
                        if (was.count(key) == 0 || was[key] != text) changed += " " + key;
                    for (const auto& [key, text] : was)
                        if (is.count(key) == 0) changed += " " + key + "(gone)";
                    ADD_FAILURE() << "refused with " << code << " (" << text
                                  << ") but changed:" << changed << "\nin sequence " << sequence
                                  << ":\n"
                                  << sofar;
                    break;
                }
                continue;
            }
            if (!finite) continue;
            ++finiteRuns;
            // Every wave the run wrote holds numbers.
            auto was = waveBlocks(before);
            for (const auto& [key, text] : waveBlocks(after)) {
                if (key.empty() || (was.count(key) && was[key] == text)) continue;
                const vorn::data::Wave* w = namedWave(key);
                ASSERT_TRUE(w) << key;
                const std::vector<double> v = waveValues(w);
                for (size_t i = 0; i < v.size(); ++i)
                    if (std::isnan(v[i])) {
                        ADD_FAILURE()
                            << "NaN at point " << i << " of " << key
                            << " after a run over finite data in sequence " << sequence << ":\n"
                            << sofar;
                        break;
                    }
            }
        }
    }
    std::printf(
        "%d sequences, %d commands, %d refused with a text and changing nothing, "
        "%d successes over finite data checked for NaN\n",
        kSequences, commands, refused, finiteRuns);
    std::string counts;
    for (const auto& [code, count] : codes)
        counts += " " + std::to_string(code) + "x" + std::to_string(count);
    std::printf("refusals by code:%s\n", counts.c_str());
}
