// Load times of a generated 1201 x 1201 DEM through DEMLoadWave, without and
// with reprojection. Reports; asserts nothing.
//   cartulon_bench.exe [repeats]
#include "BenchSupport.h"
#include "DemGenerator.h"

#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Writes one generated DEM to the scratch folder, then loads it again for each set of flags and
// prints the shortest time of each set. The module has to be loaded before a command runs, and the
// file stays on disk until the last set is done.
int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 3;
    const auto module = bench::loadCartulon();
    if (!module) return 1;
    const std::string path = bench::scratchFolder("cartulon_bench") + "\\dem_1201.dem";
    const std::string bytes =
        demgen::buildDem(demgen::regularDem(1201, 1201), demgen::Layout::LineBreaks);
    if (!bench::writeBytes(path, bytes)) return 1;
    std::string quoted = "\"";
    for (char c : path) {
        // The path goes into a quoted string of the command line, so each backslash is doubled:
        // C:\T becomes C:\\T.
        if (c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += "\"";
    for (const char* flags :
         {"/O/Q", "/O/Q/M={2,13,17,2}", "/O/Q/M={2,14,17,2}", "/O/Q/M={1,13}"}) {
        double best = 1e30;
        for (int i = 0; i < repeats; ++i) {
            int err = 0;
            const double s =
                bench::timeCommand(std::string("DEMLoadWave") + flags + " " + quoted, &err);
            // An error ends only this set of flags; the next set still runs.
            if (err) {
                std::printf("%s: error %d\n", flags, err);
                break;
            }
            if (s < best) best = s;
        }
        std::printf("DEMLoadWave%s on 1201 x 1201 (%zu bytes): best of %d %.3f s\n", flags,
                    bytes.size(), repeats, best);
        vorn::clearHistory();
    }
    DeleteFileA(path.c_str());
    return 0;
}
