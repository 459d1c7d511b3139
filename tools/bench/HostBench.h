// What the modules' host benchmarks share: the manifest of input files that
// tools/bench/inputs.py writes, input files read into waves, a module
// loaded into the stand-in host as Vorn loads it, and the timing of one
// case: a warm-up run, then the median of the timed runs.
//
// Each benchmark program is run as  NAME.exe FOLDER RUNS  and prints one
// line per case and size, fields separated by tabs:
//   case  size  median-seconds  runs  [peak_mb=MB] [other fields: NAME=VALUE]
// or, when the case failed,
//   case  size  error  what-failed
// Header-only: each benchmark program links the stand-in host whole.
#pragma once

#include <windows.h>

#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"
#include "vorn/Windowless.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace hostbench {

// One line of the manifest: a case at one size, with its fields.
struct Case {
    std::string name;
    std::string size;
    std::map<std::string, std::string> fields;

    const std::string& field(const std::string& key) const {
        static const std::string none;
        const auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
    double number(const std::string& key) const { return std::atof(field(key).c_str()); }
};

// The command line of a benchmark program.
struct Options {
    std::string folder;  // the inputs' folder, a Windows path without a trailing separator
    int runs = 7;
};

inline bool parseOptions(int argc, char** argv, Options* options) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER RUNS\n", argc > 0 ? argv[0] : "bench");
        return false;
    }
    options->folder = argv[1];
    while (!options->folder.empty() &&
           (options->folder.back() == '\\' || options->folder.back() == '/'))
        options->folder.pop_back();
    options->runs = std::max(1, std::atoi(argv[2]));
    return true;
}

// A file of the inputs' folder; names in the manifest use '/'.
inline std::string inputPath(const Options& options, const std::string& name) {
    std::string path = options.folder + "\\" + name;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The manifest's cases named in `names`, in the manifest's order.
inline std::vector<Case> readManifest(const Options& options,
                                      const std::vector<std::string>& names) {
    std::vector<Case> cases;
    std::ifstream in(inputPath(options, "manifest.tsv"));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> parts;
        std::stringstream split(line);
        for (std::string part; std::getline(split, part, '\t');) parts.push_back(part);
        if (parts.size() < 2 || std::find(names.begin(), names.end(), parts[0]) == names.end())
            continue;
        Case c{parts[0], parts[1], {}};
        for (size_t i = 2; i < parts.size(); ++i) {
            const size_t eq = parts[i].find('=');
            if (eq != std::string::npos) c.fields[parts[i].substr(0, eq)] = parts[i].substr(eq + 1);
        }
        cases.push_back(std::move(c));
    }
    return cases;
}

inline bool readBytes(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    *bytes = all.str();
    return true;
}

// A 64-bit float wave of the current data folder holding a file of
// little-endian doubles; null when the file cannot be read or the wave made.
inline WaveHandle waveFromFile(const std::string& name, const std::string& path) {
    std::string bytes;
    if (!readBytes(path, &bytes) || bytes.size() % sizeof(double)) return nullptr;
    const int32_t n = static_cast<int32_t>(bytes.size() / sizeof(double));
    vorn::data::Wave* wave = nullptr;
    if (vorn::data::createWave(vorn::data::current(), name, 4, {n, 0, 0, 0}, true, &wave) || !wave)
        return nullptr;
    std::memcpy(vorn::waveData(wave->handle), bytes.data(), bytes.size());
    return wave->handle;
}

// A 64-bit float wave of the current data folder holding the values.
inline WaveHandle waveOf(const std::string& name, const std::vector<double>& values) {
    vorn::data::Wave* wave = nullptr;
    const int32_t n = static_cast<int32_t>(values.size());
    if (vorn::data::createWave(vorn::data::current(), name, 4, {n, 0, 0, 0}, true, &wave) || !wave)
        return nullptr;
    std::memcpy(vorn::waveData(wave->handle), values.data(), values.size() * sizeof(double));
    return wave->handle;
}

// A module of the plug-ins folder beside the program, loaded and started as
// Vorn does it; null (with the reason printed) when that fails.
inline std::unique_ptr<vorn::ZulModule> loadModule(const std::string& fileName) {
    std::string error;
    auto module = vorn::ZulModule::load(vorn::executableFolder() + "plugins\\" + fileName, &error);
    if (!module || !module->started()) {
        std::fprintf(stderr, "cannot load %s: %s %s\n", fileName.c_str(), error.c_str(),
                     vorn::history().c_str());
        return nullptr;
    }
    return module;
}

// What one run of a case reports: empty when it did its work, else what
// went wrong.
using Run = std::function<std::string()>;

// Runs of one case together cost at most about this many seconds; a slow
// case makes fewer runs, never fewer than three.
constexpr double kBudgetSeconds = 40;

// A figure read after a case's runs (the peak memory), or none.
using Measure = std::function<double()>;
// Further fields of a case's line, read after its runs ("name=value", tab
// between them), or none.
using Fields = std::function<std::string()>;

// The case's line when it cannot be timed: its name, size, "error" and why.
inline void reportError(const Case& c, const std::string& what) {
    std::printf("%s\t%s\terror\t%s\n", c.name.c_str(), c.size.c_str(), what.c_str());
    std::fflush(stdout);
}

// The timed runs of a case after its warm-up, which took `warm` seconds:
// options.runs of them, fewer for a slow case so that the runs together stay
// within the budget (never fewer than three). `before` and `after`, where
// given, run untimed around each run. The median in *median, or what went
// wrong.
inline std::string timedRuns(const Options& options, double warm, const Run& run, const Run& before,
                             const Run& after, double* median, int* runsMade) {
    using clock = std::chrono::steady_clock;
    const auto untimed = [](const Run& step) { return step ? step() : std::string(); };
    int runs = options.runs;
    if (warm * runs > kBudgetSeconds)
        runs = std::max(3, static_cast<int>(kBudgetSeconds / std::max(warm, 1e-9)));
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        std::string problem = untimed(before);
        if (!problem.empty()) return problem;
        const auto t0 = clock::now();
        problem = run();
        seconds.push_back(std::chrono::duration<double>(clock::now() - t0).count());
        if (problem.empty()) problem = untimed(after);
        if (!problem.empty()) return problem;
    }
    std::sort(seconds.begin(), seconds.end());
    const size_t n = seconds.size();
    *median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    *runsMade = runs;
    return {};
}

// The median of a warm-up and then timed runs of `run` (timedRuns), or NaN
// when a run failed: a second way of timing a case, reported as a field of
// its line.
inline double medianSeconds(const Options& options, const Run& run) {
    using clock = std::chrono::steady_clock;
    const auto w0 = clock::now();
    if (!run().empty()) return std::nan("");
    const double warm = std::chrono::duration<double>(clock::now() - w0).count();
    double median = 0;
    int runs = 0;
    if (!timedRuns(options, warm, run, nullptr, nullptr, &median, &runs).empty())
        return std::nan("");
    return median;
}

// The field of a case's line that gives its time with the memory of one run
// serving the next (the reference's "reused" mode): "reused=SECONDS", or
// nothing when that time could not be had.
inline std::string reusedField(double seconds) {
    if (std::isnan(seconds)) return {};
    char text[48];
    std::snprintf(text, sizeof text, "reused=%.6f", seconds);
    return text;
}

// Times a case: a warm-up run that also checks the result (`check`, which
// says what is wrong or nothing), then the timed runs (timedRuns); prints
// the case's line, with the peak memory in MB that `peakMB` reads after the
// runs as a fifth field "peak_mb=" when it is given, and the `fields` after
// it. `before` and `after`, where given, run untimed around each run (the
// warm-up's too): what a run needs set up afresh, and what it leaves to be
// undone.
inline void timeCase(
    const Case& c, const Options& options, const Run& run,
    const Run& check = [] { return std::string(); }, const Run& before = nullptr,
    const Run& after = nullptr, const Measure& peakMB = Measure(),
    const Fields& fields = Fields()) {
    using clock = std::chrono::steady_clock;
    auto fail = [&c](const std::string& what) { reportError(c, what); };
    const auto untimed = [](const Run& step) { return step ? step() : std::string(); };
    std::string problem = untimed(before);
    if (!problem.empty()) return fail(problem);
    const auto w0 = clock::now();
    problem = run();
    const double warm = std::chrono::duration<double>(clock::now() - w0).count();
    if (problem.empty()) problem = check();
    if (problem.empty()) problem = untimed(after);
    if (!problem.empty()) return fail(problem);

    double median = 0;
    int runs = 0;
    problem = timedRuns(options, warm, run, before, after, &median, &runs);
    if (!problem.empty()) return fail(problem);
    std::printf("%s\t%s\t%.6f\t%d", c.name.c_str(), c.size.c_str(), median, runs);
    if (peakMB) std::printf("\tpeak_mb=%.0f", peakMB());
    if (fields) {
        const std::string more = fields();
        if (!more.empty()) std::printf("\t%s", more.c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
}

// A run that executes one command line of the host's language. A command
// that failed while no window could be opened says so, naming the display,
// as in vorn.exe's batch run (Windowless.h).
inline Run commandRun(const std::string& command) {
    return [command] {
        const uint32_t windowless = vorn::windowlessAttempts();
        const int err = vorn::executeCommand(command, false);
        vorn::clearHistory();
        if (!err) return std::string();
        if (vorn::windowlessAttempts() != windowless)
            return command + ": " + vorn::windowlessCommandText();
        return command + ": error " + std::to_string(err) + " " + vorn::commandErrorText(err);
    };
}

// The numeric variable of the current data folder, NaN when there is none.
inline double numVar(const std::string& name) {
    const vorn::data::NumVar* v = vorn::data::findNumVar(vorn::data::current(), name);
    return v ? v->re : std::nan("");
}

// Gives a window a client area of width x height pixels (the case's
// "width" and "height"), keeping its frame; false when it cannot.
inline bool sizeClientArea(void* window, const Case& c) {
    const HWND hwnd = static_cast<HWND>(window);
    RECT outer, inner;
    if (!hwnd || !GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &inner)) return false;
    const int width = std::atoi(c.field("width").c_str()),
              height = std::atoi(c.field("height").c_str());
    if (width <= 0 || height <= 0) return false;
    const int frameX = (outer.right - outer.left) - (inner.right - inner.left);
    const int frameY = (outer.bottom - outer.top) - (inner.bottom - inner.top);
    if (!SetWindowPos(hwnd, nullptr, 0, 0, width + frameX, height + frameY,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE))
        return false;
    return GetClientRect(hwnd, &inner) && inner.right == width && inner.bottom == height;
}

}  // namespace hostbench
