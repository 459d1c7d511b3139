// Load times of a generated 1201 x 1201 SDTS raster transfer through
// DEMSDTSLoadWave, without and with reprojection: the median, fastest and
// slowest of the runs. Reports; asserts nothing.
//   cartulon_sdts_bench.exe [runs]   (default 5)
#include "BenchSupport.h"
#include "Iso8211Writer.h"

#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Builds a synthetic terrain, wraps it in the module files of a transfer and writes them to a
// scratch folder that a symbolic path then names. Each set of flags loads the catalog several
// times; the times are sorted for the report, and the size of the last grid is read back from
// DEMWave. Generating and writing happen before any clock starts, so only the load commands are
// timed.
constexpr int kSize = 1201;  // rows and columns, as in a 1-degree DEM
constexpr double kCell = 30;

// A terrain of ridges and valleys between about 200 and 1800 m, with a few
// void cells (-32767) along one edge.
std::vector<std::vector<int16_t>> terrainRows() {
    std::vector<std::vector<int16_t>> rows(kSize, std::vector<int16_t>(kSize));
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            // The two waves add at most 500 + 300 to the base of 1000, so z stays within 200 to
            // 1800. That fits 16 bits and agrees with the MIN and MAX that transfer() declares.
            const double z = 1000 + 500 * std::sin(c / 97.0) * std::cos(r / 131.0) +
                             300 * std::sin((c + 2 * r) / 53.0);
            rows[r][c] = static_cast<int16_t>(std::lround(z));
        }
    // The first 40 cells of row 0 take the value that transfer() declares as VOID; the two must
    // stay equal.
    for (int c = 0; c < 40; ++c) rows[0][c] = -32767;
    return rows;
}

// The module files of the transfer: UTM zone 18 on NAD 27, 30 m cells.
std::map<std::string, std::string> transfer() {
    // 1201 cells have 1200 steps between them, so x1 is 500000 + 1200 * 30 = 536000 and y1 is
    // 4036000.
    const double x0 = 500000, y0 = 4000000, x1 = x0 + (kSize - 1) * kCell,
                 y1 = y0 + (kSize - 1) * kCell;
    // The keys become file names, and the catalog lists the other eight modules by the same names,
    // so a renamed module must change in both places.
    return {
        {"BENCCATD.DDF", fixture::makeCATD({{"IDEN", "BENCIDEN.DDF"},
                                            {"IREF", "BENCIREF.DDF"},
                                            {"XREF", "BENCXREF.DDF"},
                                            {"SPDM", "BENCSPDM.DDF"},
                                            {"DDOM", "BENCDDOM.DDF"},
                                            {"DDSH", "BENCDDSH.DDF"},
                                            {"RSDF", "BENCRSDF.DDF"},
                                            {"CEL0", "BENCCEL0.DDF"}})},
        {"BENCIDEN.DDF",
         fixture::makeIDEN("BENCHMARK QUAD X", "SDTS BENCH", "1990", "19970101", 250000)},
        {"BENCIREF.DDF", fixture::makeIREF(1, 1, 0, 0, kCell, kCell)},
        {"BENCXREF.DDF", fixture::makeXREF("UTM", "NAS", "NGVD", "18")},
        {"BENCSPDM.DDF", fixture::makeSPDM({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}})},
        {"BENCDDOM.DDF",
         fixture::makeDDOM({{"MIN", 200}, {"MAX", 1800}, {"VOID", -32767}, {"FILL", -32766}})},
        {"BENCDDSH.DDF", fixture::makeDDSH("METERS")},
        {"BENCRSDF.DDF", fixture::makeRSDF(kSize, kSize)},
        {"BENCCEL0.DDF", fixture::makeCEL0(terrainRows())},
    };
}

}  // namespace

int main(int argc, char** argv) {
    // An argument of 0, or one that is not a number, still gives one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const auto module = bench::loadCartulon();
    if (!module) return 1;
    const std::string folder = bench::scratchFolder("cartulon_sdts_bench");
    size_t bytes = 0;
    for (const auto& [name, data] : transfer()) {
        if (!bench::writeBytes(folder + "\\" + name, data)) return 1;
        bytes += data.size();
    }
    vorn::setSymbolicPath("sdtsbench", folder);

    int status = 0;
    for (const char* flags :
         {"/O/Q", "/O/Q/D", "/O/Q/M={2,13,17,2}", "/O/Q/M={2,14,18,2}", "/O/Q/M={1,13}"}) {
        std::vector<double> seconds;
        for (int i = 0; i < runs; ++i) {
            int err = 0;
            const double s = bench::timeCommand(
                std::string("DEMSDTSLoadWave") + flags + "/P=sdtsbench \"BENCCATD.DDF\"", &err);
            // The history is printed here because it is cleared after the runs. A failure ends
            // this set of flags and makes the exit status 1, but later sets still run.
            if (err) {
                std::printf("%s: error %d\n%s", flags, err, vorn::history().c_str());
                status = 1;
                break;
            }
            seconds.push_back(s);
        }
        vorn::clearHistory();
        // Without a single good run there is no median to take: n / 2 - 1 would wrap around for n
        // = 0.
        if (seconds.empty()) continue;
        vorn::data::Wave* w = vorn::data::findWave(vorn::data::current(), "DEMWave");
        const std::array<int32_t, 4> sizes =
            w ? vorn::waveDimSizes(w->handle) : std::array<int32_t, 4>{};
        std::sort(seconds.begin(), seconds.end());
        const size_t n = seconds.size();
        // Five runs give the element at index 2; four give the mean of those at 1 and 2.
        const double median = n % 2 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
        std::printf(
            "DEMSDTSLoadWave%-20s on %d x %d (%zu bytes of modules) -> %d x %d: "
            "median of %zu %.3f s (fastest %.3f, slowest %.3f)\n",
            flags, kSize, kSize, bytes, sizes[0], sizes[1], n, median, seconds.front(),
            seconds.back());
    }
    // The transfer is built again just for its file names. The files go first, as RemoveDirectoryA
    // removes only an empty folder.
    for (const auto& entry : transfer()) DeleteFileA((folder + "\\" + entry.first).c_str());
    RemoveDirectoryA(folder.c_str());
    return status;
}
