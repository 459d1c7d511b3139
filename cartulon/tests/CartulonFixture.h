// Cartulon loaded into the stand-in host through the modules' shared
// fixture, with what only Cartulon's tests need: a folder for generated
// files, and a generated DEM written there and loaded.
#pragma once

#include "DemGenerator.h"

#include "vorn/Data.h"
#include "vorn/Memory.h"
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

// A folder "sub" of root, made current: the folder a load starts in.
inline vorn::data::Folder* startInSub() {
    vorn::data::Folder* sub = vorn::data::findFolderByPath(vorn::data::root(), "sub", nullptr);
    if (!sub) {
        EXPECT_EQ(vorn::data::createFolder(vorn::data::root(), "sub", &sub), 0);
    }
    if (sub) vorn::data::setCurrent(*sub);
    return sub;
}

// Runs the command once more, expecting the result: that run leaves no
// handle or pointer behind and misuses no memory.
inline void expectRunLeaksNothing(const std::string& command, int expected) {
    const vorn::memory::Ledger first = vorn::memory::ledger();
    EXPECT_EQ(run(command), expected);
    const vorn::memory::Ledger second = vorn::memory::ledger();
    EXPECT_EQ(second.handles, first.handles) << "no handle leaks";
    EXPECT_EQ(second.pointers, first.pointers) << "no pointer leaks";
    EXPECT_EQ(second.misuses, 0u);
}

// What a failed load leaves: the starting folder sub current again and
// empty, no wave names, V_flag 0, the file's name, and no variable naming
// an output folder.
inline void expectFailedLoadLeftNothing(const vorn::data::Folder* sub, const std::string& fileName,
                                        const char* folderVariable) {
    EXPECT_EQ(&vorn::data::current(), sub) << "the starting folder is current again";
    EXPECT_TRUE(sub->waves().empty()) << "no partial wave";
    EXPECT_TRUE(sub->children().empty()) << "no output folder left behind";
    EXPECT_EQ(numVar("V_flag"), 0);
    EXPECT_EQ(strVar("S_waveNames"), "");
    EXPECT_EQ(strVar("S_fileName"), fileName);
    EXPECT_FALSE(hasStrVar(folderVariable));
}

// Everything a user has, as text (the stand-in's whole data tree), but the
// output variables that every load sets.
inline std::string treeText() {
    const std::string tree = vorn::test::dataTreeText();
    std::string kept;
    size_t at = 0;
    while (at < tree.size()) {
        size_t end = tree.find('\n', at);
        end = end == std::string::npos ? tree.size() : end + 1;
        const std::string line = tree.substr(at, end - at);
        bool output = false;
        for (const char* name : {"V_flag", "S_fileName", "S_path", "S_waveNames"}) {
            const std::string var = std::string("variable ") + name + " ";
            const std::string str = std::string("string ") + name + " ";
            output = output || line.rfind(var, 0) == 0 || line.rfind(str, 0) == 0;
        }
        if (!output) kept += line;
        at = end;
    }
    return kept;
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
