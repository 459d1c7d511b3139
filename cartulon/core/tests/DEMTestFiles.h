// Generated USGS DEM files for the loader's tests: written into a folder of
// their own and loaded through DEMLoadWave in the stand-in host.
#pragma once

#include "DemGenerator.h"

#include "vorn/ModuleFixture.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace demtest {

// The folder of the generated files, with a trailing separator.
inline std::string demFolder() {
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "cartulon_dem_tests\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

inline std::string writeDem(const std::string& name, const std::string& bytes) {
    const std::string path = demFolder() + name;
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
                   demgen::Layout layout = demgen::Layout::LineBreaks) {
    const std::string path = writeDem("test.dem", demgen::buildDem(dem, layout));
    return vorn::test::run("DEMLoadWave" + flags + " " + vorn::test::quoted(path));
}

}  // namespace demtest
