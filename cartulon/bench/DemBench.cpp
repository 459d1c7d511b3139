// Load times of a generated 1201 x 1201 DEM through DEMLoadWave, without and
// with reprojection. Reports; asserts nothing.
//   cartulon_bench.exe [repeats]
#include "DemGenerator.h"

#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
    std::string error;
    auto module = vorn::ZulModule::load(vorn::executableFolder() + "plugins\\cartulon.zul", &error);
    if (!module || !module->started()) {
        std::printf("cannot load cartulon.zul: %s\n", error.c_str());
        return 1;
    }
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "cartulon_bench_1201.dem";
    const std::string bytes =
        demgen::buildDem(demgen::regularDem(1201, 1201), demgen::Layout::LineBreaks);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += "\"";
    for (const char* flags : {"/O/Q", "/O/Q/M={2,13,17,2}", "/O/Q/M={2,14,17,2}", "/O/Q/M={1,13}"}) {
        double best = 1e30;
        for (int i = 0; i < repeats; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const int err = vorn::executeCommand(std::string("DEMLoadWave") + flags + " " + quoted,
                                                 false);
            const auto t1 = std::chrono::steady_clock::now();
            if (err) {
                std::printf("%s: error %d\n", flags, err);
                break;
            }
            const double s = std::chrono::duration<double>(t1 - t0).count();
            if (s < best) best = s;
        }
        std::printf("DEMLoadWave%s on 1201 x 1201 (%zu bytes): best of %d %.3f s\n", flags,
                    bytes.size(), repeats, best);
        vorn::clearHistory();
    }
    DeleteFileA(path.c_str());
    return 0;
}
