// Cartulon loaded into the stand-in host as Vorn loads it, with generated
// DEM files in a folder of their own and helpers that read waves, notes,
// variables and data folders back.
#pragma once

#include "DemGenerator.h"

#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace cartulontest {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline std::string cartulonPath() {
    return vorn::executableFolder() + "plugins\\cartulon.zul";
}

// The folder of the generated files, with a trailing separator.
inline std::string fileFolder() {
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "cartulon_dem_files\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

inline std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = fileFolder() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(f) << path;
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// A path written as a string literal of the command language.
inline std::string quoted(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A wave's dimension sizes, values and the scaling of its first two
// dimensions.
struct Grid {
    std::array<int32_t, 4> sizes{};
    std::vector<double> values;
    double x0 = 0, dx = 0, y0 = 0, dy = 0;
};

class CartulonTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::resetHostState();
        vorn::data::resetData();
        std::string error;
        module = vorn::ZulModule::load(cartulonPath(), &error);
        ASSERT_TRUE(module) << error;
        ASSERT_TRUE(module->started()) << vorn::history();
        vorn::answerDialogsFromScript();
    }
    void TearDown() override {
        vorn::clearDialogScript();
        vorn::stopAnsweringDialogsOnThisThread();
        module.reset();
        vorn::data::resetData();
        vorn::resetHostState();
    }

    int run(const std::string& command) { return vorn::executeCommand(command, false); }

    // Writes the DEM and loads it with the flags; the result of the command.
    int load(const demgen::DemFile& dem, const std::string& flags,
             demgen::Layout layout = demgen::Layout::LineBreaks,
             const std::string& name = "test.dem") {
        const std::string path = writeFile(name, demgen::buildDem(dem, layout));
        return run("DEMLoadWave" + flags + " " + quoted(path));
    }

    vorn::data::Wave* findWave(const std::string& name) {
        return vorn::data::findWave(vorn::data::current(), name);
    }

    std::vector<double> values(vorn::data::Wave* w) {
        std::vector<double> out;
        if (!w) return out;
        const int32_t n = vorn::wavePoints(w->handle);
        const int32_t type = vorn::waveNumType(w->handle);
        const char* data = vorn::waveData(w->handle);
        for (int32_t i = 0; i < n; ++i) out.push_back(vorn::readWaveValue(type, data, i));
        return out;
    }

    Grid grid(vorn::data::Wave* w) {
        Grid g;
        if (!w) return g;
        g.sizes = vorn::waveDimSizes(w->handle);
        g.values = values(w);
        vorn::waveDimScale(w->handle, 0, g.dx, g.x0);
        vorn::waveDimScale(w->handle, 1, g.dy, g.y0);
        return g;
    }

    std::string note(vorn::data::Wave* w) {
        if (!w || !w->note) return {};
        return std::string(*w->note, static_cast<size_t>(vorn::memory::handleSize(w->note)));
    }

    bool hasNumVar(const std::string& name) {
        return vorn::data::findNumVar(vorn::data::current(), name) != nullptr;
    }
    double numVar(const std::string& name) {
        vorn::data::NumVar* v = vorn::data::findNumVar(vorn::data::current(), name);
        EXPECT_TRUE(v) << name;
        return v ? v->re : -12345;
    }
    bool hasStrVar(const std::string& name) {
        return vorn::data::findStrVar(vorn::data::current(), name) != nullptr;
    }
    std::string strVar(const std::string& name) {
        vorn::data::StrVar* v = vorn::data::findStrVar(vorn::data::current(), name);
        EXPECT_TRUE(v) << name;
        return v ? vorn::data::strVarText(*v) : "<none>";
    }

    std::unique_ptr<vorn::ZulModule> module;
};

}  // namespace cartulontest
