// Cartulon loaded into the stand-in host through the modules' shared
// fixture, with what only Cartulon's tests need: a folder for generated
// files, and a generated DEM written there and loaded.
#pragma once

#include "DemGenerator.h"

#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace cartulontest {

using namespace vorn::test;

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

// Writes the DEM and loads it with the flags; the result of the command.
inline int loadDem(const demgen::DemFile& dem, const std::string& flags,
                   demgen::Layout layout = demgen::Layout::LineBreaks,
                   const std::string& name = "test.dem") {
    const std::string path = writeFile(name, demgen::buildDem(dem, layout));
    return run("DEMLoadWave" + flags + " " + quoted(path));
}

class CartulonTest : public ModuleFixture {
protected:
    CartulonTest() : ModuleFixture("cartulon.zul") {}

    int load(const demgen::DemFile& dem, const std::string& flags,
             demgen::Layout layout = demgen::Layout::LineBreaks,
             const std::string& name = "test.dem") {
        return loadDem(dem, flags, layout, name);
    }
};

}  // namespace cartulontest
