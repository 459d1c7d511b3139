// The test fixture of the plug-in modules: a real .zul loaded into the
// stand-in host as Vorn loads it, driven through its commands and
// functions, with helpers that make waves, read waves, notes and variables
// back, and answer the module's modal windows from a script.
//
//   class RidgelTest : public vorn::test::ModuleFixture {
//   protected:
//       RidgelTest() : ModuleFixture("ridgel.zul") {}
//   };
//
// A window is saved and rebuilt as Vorn saves and reopens an experiment:
//
//   const std::string path = saveWindowMacros("plot.vorn", {"Trivex0"});
//   freshHost();                       // the module alone, in an empty host
//   ASSERT_EQ(loadMacroFile(path), 0); // the macro defined and called
//
// windowMacro(name) gives one window's recreation macro as its module
// answers it (the command "WindowMacro NAME", which also prints it to the
// history and keeps it in the string variable S_WindowMacro).
//
// Header-only: every test program that links vornhost can use it.
#pragma once

#include "hostsupport/NumberTypes.h"
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vorn::test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The path of a module in the plug-ins folder beside the test program.
inline std::string pluginPath(const std::string& fileName) {
    return executableFolder() + "plugins\\" + fileName;
}

// The path of a test module (probes, fixtures) beside the test program.
inline std::string testPluginPath(const std::string& fileName) {
    return executableFolder() + "testplugins\\" + fileName;
}

// Loads and starts a module; null (with a test failure) when it cannot be
// loaded. Whether it started is the caller's to check: some tests expect
// a refusal.
inline std::unique_ptr<ZulModule> loadModule(const std::string& path) {
    std::string error;
    std::unique_ptr<ZulModule> module = ZulModule::load(path, &error);
    EXPECT_TRUE(module) << path << ": " << error;
    return module;
}

// A routine that a loaded image exports, to be called directly: a module's
// (by the module or its instance), or with a null instance the host's own.
// Null (with a test failure) when it is not exported.
//   auto copy = exportedRoutine<int(TextHandle, char*, int)>(*probe, "CopyHandleText");
template <typename Signature>
Signature* exportedRoutine(void* instance, const char* name) {
    void* address = exportedAddress(instance, name);
    EXPECT_TRUE(address) << name << " is not exported";
    return reinterpret_cast<Signature*>(address);
}

template <typename Signature>
Signature* exportedRoutine(const ZulModule& module, const char* name) {
    return exportedRoutine<Signature>(module.instance(), name);
}

// The host as a fresh start finds it: no data beyond root:, no history,
// every test setting restored.
inline void resetHost() {
    resetHostState();
    data::resetData();
}

// Runs a command line; 0 or its error code.
inline int run(const std::string& command) {
    return executeCommand(command, false);
}

// A text written as a string literal of the command language.
inline std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// ---- waves ------------------------------------------------------------------
// A wave of the current data folder; null when there is none.
inline data::Wave* findWave(const std::string& name) {
    return data::findWave(data::current(), name);
}

// Makes (or remakes) a one-dimensional wave of a number type holding the
// values, converted by the host's rules; a complex type gets the values as
// its real parts, and type 0 makes a text wave of that many empty points.
inline WaveHandle makeWave(const std::string& name, const std::vector<double>& values,
                           int32_t numType = NT_FP64) {
    data::Wave* wave = nullptr;
    const int32_t n = static_cast<int32_t>(values.size());
    const int32_t err = data::createWave(data::current(), name, numType, {n, 0, 0, 0}, true, &wave);
    EXPECT_EQ(err, 0) << "making " << name;
    if (err || !wave) return nullptr;
    if (numType != NT_TEXT) {
        const int32_t slots = (numType & NT_CMPLX) ? 2 : 1;
        for (int32_t i = 0; i < n; ++i)
            writeWaveValue(numType & ~NT_CMPLX, waveData(wave->handle), int64_t{i} * slots,
                           values[i]);
    }
    return wave->handle;
}

// Every value of a real numeric wave, as doubles (a complex wave gives its
// real and imaginary parts in turn).
inline std::vector<double> waveValues(const data::Wave* wave) {
    std::vector<double> out;
    if (!wave) return out;
    const int32_t type = waveNumType(wave->handle);
    const int64_t slots = int64_t{wavePoints(wave->handle)} * ((type & 1) ? 2 : 1);
    const char* bytes = waveData(wave->handle);
    out.reserve(static_cast<size_t>(slots));
    for (int64_t i = 0; i < slots; ++i) out.push_back(readWaveValue(type & ~1, bytes, i));
    return out;
}

inline std::vector<double> waveValues(const std::string& name) {
    const data::Wave* wave = findWave(name);
    EXPECT_TRUE(wave) << "no wave " << name;
    return waveValues(wave);
}

// The number type of a wave; -1 when there is none.
inline int32_t waveType(const std::string& name) {
    const data::Wave* wave = findWave(name);
    return wave ? waveNumType(wave->handle) : -1;
}

// A wave's note; empty when it has none.
inline std::string waveNote(const data::Wave* wave) {
    if (!wave || !wave->note) return {};
    return std::string(*wave->note, static_cast<size_t>(memory::handleSize(wave->note)));
}

// A wave's dimension sizes, values and the scaling of its first two
// dimensions.
struct Grid {
    std::array<int32_t, 4> sizes{};
    std::vector<double> values;
    double x0 = 0, dx = 0, y0 = 0, dy = 0;
};

inline Grid waveGrid(const data::Wave* wave) {
    Grid g;
    if (!wave) return g;
    g.sizes = waveDimSizes(wave->handle);
    g.values = waveValues(wave);
    waveDimScale(wave->handle, 0, g.dx, g.x0);
    waveDimScale(wave->handle, 1, g.dy, g.y0);
    return g;
}

// ---- variables --------------------------------------------------------------
// Variables of the current data folder.
inline bool hasNumVar(const std::string& name) {
    return data::findNumVar(data::current(), name) != nullptr;
}
inline double numVar(const std::string& name) {
    const data::NumVar* v = data::findNumVar(data::current(), name);
    EXPECT_TRUE(v) << "no variable " << name;
    return v ? v->re : kNaN;
}
inline bool hasStrVar(const std::string& name) {
    return data::findStrVar(data::current(), name) != nullptr;
}
inline std::string strVar(const std::string& name) {
    const data::StrVar* v = data::findStrVar(data::current(), name);
    EXPECT_TRUE(v) << "no string " << name;
    return v ? data::strVarText(*v) : "<none>";
}

// ---- the whole data tree ------------------------------------------------------
// Every folder from root: down and everything each one holds, as text: two
// trees that give the same text hold the same data. A wave gives its handle
// (whose identity modules rely on), its header bytes (format, type, sizes,
// scaling, full scale, state word, change stamp and modification counter),
// every value or text, its note, units, dimension texts, lock and use count;
// a variable its value, a string its text; and the current folder is named.
inline std::string dataTreeText() {
    std::string out;
    auto add = [&out](const char* format, auto... values) {
        char line[256];
        std::snprintf(line, sizeof line, format, values...);
        out += line;
    };
    auto addFolder = [&](auto& self, data::Folder& f) -> void {
        out += "folder " + data::folderPath(f, 1) + "\n";
        for (const auto& w : f.waves()) {
            const WaveHandle h = w->handle;
            // The header's fields, and a hash of all of its bytes for what
            // the fields do not name.
            uint32_t hash = 2166136261u;
            for (int32_t i = 0; i < waveDataOffset(h); ++i)
                hash = (hash ^ static_cast<unsigned char>((*h)[i])) * 16777619u;
            const int32_t type = waveNumType(h);
            const auto sizes = waveDimSizes(h);
            add("wave %s handle %p locked %d used %d\n  header %08x format %d type %d sizes %d %d "
                "%d %d state %d stamp %d count %d\n  scaling",
                w->name.c_str(), static_cast<void*>(h), w->locked ? 1 : 0, w->useCount, hash,
                waveFormat(h), type, sizes[0], sizes[1], sizes[2], sizes[3], waveStateWord(h),
                waveChangeStamp(h), waveModCount(h));
            for (int32_t d = 0; d < 4; ++d) {
                double delta = 0, offset = 0;
                waveDimScale(h, d, delta, offset);
                add(" %.17g %.17g", delta, offset);
            }
            double full1 = 0, full2 = 0;
            if (waveFullScale(h, full1, full2)) add(" full %.17g %.17g", full1, full2);
            out += "\n  values";
            if (type == NT_TEXT) {
                for (int32_t i = 0; i < wavePoints(h); ++i) {
                    const TextHandle t = waveTextSlot(h, i);
                    out += t ? " " + quoted(memory::handleText(t)) : std::string(" <null>");
                }
            } else {
                for (double v : waveValues(w.get())) add(" %.17g", v);
            }
            out += "\n  note " + (w->note ? quoted(memory::handleText(w->note)) : "<none>");
            out += "\n  units";
            for (const std::string& u : w->units) out += " " + quoted(u);
            for (size_t d = 0; d < w->dimTexts.size(); ++d)
                for (const auto& [index, text] : w->dimTexts[d]) {
                    add("\n  dimension %d text %d ", static_cast<int>(d), index);
                    out += quoted(text);
                }
            out += "\n";
        }
        for (const auto& v : f.numVars())
            add("variable %s %.17g %.17g complex %d\n", v->name.c_str(), v->re, v->im,
                v->complex ? 1 : 0);
        for (const auto& v : f.strVars())
            out += "string " + v->name + " " + quoted(data::strVarText(*v)) + "\n";
        for (const auto& child : f.children()) self(self, *child);
    };
    addFolder(addFolder, data::root());
    return out + "current " + data::folderPath(data::current(), 1) + "\n";
}

// ---- saving and reopening windows -----------------------------------------------
// The recreation macro of the plug-in window of that name, as Vorn asks its
// module for it when it saves an experiment; empty (with a test failure)
// when the command fails.
inline std::string windowMacro(const std::string& window) {
    const int err = run("WindowMacro " + window);
    EXPECT_EQ(err, 0) << "WindowMacro " << window << ": " << commandErrorText(err);
    return err ? std::string() : strVar("S_WindowMacro");
}

// Saves windows as Vorn saves an experiment: each window's recreation macro,
// then a line that calls it by the window's name, into a file beside the
// test program. Returns the file's path.
inline std::string saveWindowMacros(const std::string& fileName,
                                    const std::vector<std::string>& windows) {
    std::string text;
    for (const std::string& w : windows) text += windowMacro(w);
    for (const std::string& w : windows) text += w + "()\r";
    const std::string path = executableFolder() + fileName;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(file) << path;
    if (!file) return path;
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size()) << path;
    std::fclose(file);
    return path;
}

// Loads a saved file as Vorn reopens an experiment: its procedures defined,
// the lines outside them (the calls that rebuild the windows) run.
inline int loadMacroFile(const std::string& path) {
    return loadProcedureFile(path);
}

// ---- the clipboard ----------------------------------------------------------
// Whether a copy that the clipboard refused was told as the plug-ins tell
// it: one alert, titled so, with the host's text for the clipboard error,
// and "title: text" in the history.
inline void expectRefusedCopyTold(const std::string& title) {
    const std::string text = vornErrorText(ERR_CLIPBOARD);
    const std::vector<SeenDialog> seen = seenDialogs();
    EXPECT_EQ(seen.size(), 1u);
    if (seen.size() != 1) return;
    EXPECT_EQ(seen[0].title, title);
    EXPECT_EQ(seen[0].message, text);
    EXPECT_NE(history().find(title + ": " + text + "\r"), std::string::npos) << history();
}

// ---- the fixture ------------------------------------------------------------
// Each test starts from a fresh host with the module loaded and started,
// and every modal window it opens is answered from the dialog script (an
// unscripted one is cancelled and noted), so that no test waits for a
// person.
class ModuleFixture : public ::testing::Test {
protected:
    // With freshPreferences each test starts as a fresh installation: the
    // module keeps its preferences in a folder of the test's own, which
    // holds none of the module's when the module starts.
    explicit ModuleFixture(std::string moduleFile, bool freshPreferences = false)
        : moduleFile_(std::move(moduleFile)), freshPreferences_(freshPreferences) {}

    void SetUp() override {
        resetHost();
        if (freshPreferences_) useFreshPreferences();
        answerDialogsFromScript();
        loadAgain();
    }
    void TearDown() override {
        clearDialogScript();
        stopAnsweringDialogsOnThisThread();
        module.reset();
        resetHost();
    }

    // Unloads the module (when loaded) and loads and starts it again. The
    // module file is named relative to the plug-ins folder, or by a full
    // path (testPluginPath) for a test module.
    void loadAgain() {
        module.reset();
        const bool fullPath =
            moduleFile_.size() > 2 && (moduleFile_[1] == ':' || moduleFile_.rfind("\\\\", 0) == 0);
        module = loadModule(fullPath ? moduleFile_ : pluginPath(moduleFile_));
        ASSERT_TRUE(module);
        ASSERT_TRUE(module->started()) << history();
    }

    // The host as Vorn is when it reopens an experiment: the module closed
    // (its windows with it) and started again in an empty host, with no
    // data, procedures or history; the preferences folder stays.
    void freshHost() {
        module.reset();
        const std::string prefs = preferencesFolder();
        resetHost();
        setPreferencesFolder(prefs);
        loadAgain();
    }

    // Runs a command that must succeed.
    static void runOk(const std::string& command) {
        const int err = run(command);
        ASSERT_EQ(err, 0) << command << ": " << commandErrorText(err) << "\n" << history();
    }

    // The file in which the host stores the module's preferences.
    std::string preferencesFile() const { return preferencesFileOf(moduleFileName()); }

    // Runs the thread's messages (timers among them) for a while.
    static void pump(uint32_t milliseconds) { pumpMessages(milliseconds); }

    std::unique_ptr<ZulModule> module;

private:
    std::string moduleFileName() const {
        const size_t slash = moduleFile_.find_last_of("\\/");
        return slash == std::string::npos ? moduleFile_ : moduleFile_.substr(slash + 1);
    }

    // "<module>-prefs-<suite>-<test>" beside the executable.
    void useFreshPreferences() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        const std::string file = moduleFileName();
        startFreshPreferences(
            executableFolder() + file.substr(0, file.find('.')) + "-prefs-" + name, file);
    }

    std::string moduleFile_;
    bool freshPreferences_;
};

}  // namespace vorn::test
