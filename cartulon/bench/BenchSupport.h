// What the load-time benchmarks share: Cartulon loaded into the stand-in
// host, a scratch folder for the generated files, and one timed command.
#pragma once

#include "vorn/Host.h"
#include "vorn/Module.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace bench {

// The module as Vorn loads it; null (with the reason printed) when it fails.
inline std::unique_ptr<vorn::ZulModule> loadCartulon() {
    std::string error;
    auto module = vorn::ZulModule::load(vorn::executableFolder() + "plugins\\cartulon.zul", &error);
    if (!module || !module->started()) {
        std::printf("cannot load cartulon.zul: %s\n", error.c_str());
        return nullptr;
    }
    return module;
}

// A folder of the temporary folder, made when missing; no trailing separator.
inline std::string scratchFolder(const std::string& name) {
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

inline bool writeBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

// Runs one command line; its seconds, and its result in *err.
inline double timeCommand(const std::string& command, int* err) {
    const auto t0 = std::chrono::steady_clock::now();
    *err = vorn::executeCommand(command, false);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
