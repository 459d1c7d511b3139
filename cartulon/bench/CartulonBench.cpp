// Load times of Cartulon's DEM loaders, in-process through the stand-in
// host: DEMLoadWave on a USGS native DEM written by GDAL, the same file with
// a line end after every record, and DEMSDTSLoadWave on an SDTS raster
// transfer of the same grid. Reports; asserts nothing beyond a check that
// each load gave the grid it should.
//   cartulon_bench.exe FOLDER RUNS          times the cases
//   cartulon_bench.exe --write-sdts FOLDER  writes the SDTS transfers that
//                                           the manifest names, when missing
#include "HostBench.h"
#include "Iso8211Writer.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using hostbench::Case;
using hostbench::Options;

// The elevation grid that inputs.py wrote beside the DEM: rows north first,
// little-endian 16-bit integers.
bool readGrid(const Options& options, const Case& c, std::vector<int16_t>* grid) {
    std::string bytes;
    const size_t cells = static_cast<size_t>(c.number("rows") * c.number("cols"));
    if (!hostbench::readBytes(hostbench::inputPath(options, c.field("grid")), &bytes) ||
        bytes.size() != cells * sizeof(int16_t))
        return false;
    grid->resize(cells);
    std::memcpy(grid->data(), bytes.data(), bytes.size());
    return true;
}

// The modules of a transfer of the grid: UTM zone 13 on NAD 27, 30 m
// cells, the catalog's name ending in CATD.DDF as the manifest gives it.
std::vector<std::pair<std::string, std::string>> transfer(const Case& c,
                                                          const std::vector<int16_t>& grid) {
    const int rows = static_cast<int>(c.number("rows"));
    const int cols = static_cast<int>(c.number("cols"));
    fixture::RasterTransfer t;
    t.prefix = "BENC";
    t.title = "BENCHMARK QUAD X";
    t.daid = "SDTS BENCH";
    t.zone = "13";
    t.west = 500000;
    t.north = 4000000 + (rows - 1) * t.cellHeight;
    t.cells.resize(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        t.cells[r].assign(grid.begin() + static_cast<ptrdiff_t>(r) * cols,
                          grid.begin() + static_cast<ptrdiff_t>(r + 1) * cols);
    const auto [lo, hi] = std::minmax_element(grid.begin(), grid.end());
    t.domain = {{"MIN", *lo}, {"MAX", *hi}, {"VOID", -32767}, {"FILL", -32766}};
    return fixture::makeRasterTransfer(t);
}

int writeTransfers(const Options& options) {
    for (const Case& c : hostbench::readManifest(options, {"sdts"})) {
        const std::string catd = hostbench::inputPath(options, c.field("catd"));
        if (GetFileAttributesA(catd.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        std::vector<int16_t> grid;
        if (!readGrid(options, c, &grid)) {
            std::fprintf(stderr, "cannot read the grid %s\n", c.field("grid").c_str());
            return 1;
        }
        const std::string folder = catd.substr(0, catd.rfind('\\'));
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const auto& [name, bytes] : transfer(c, grid)) {
            FILE* f = std::fopen((folder + "\\" + name).c_str(), "wb");
            const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            if (!f || std::fclose(f) != 0 || !written) {
                std::fprintf(stderr, "cannot write %s\\%s\n", folder.c_str(), name.c_str());
                return 1;
            }
        }
    }
    return 0;
}

// What is wrong with the loaded wave, or nothing: it must have the grid's
// cells and elevation range.
std::string checkWave(const Options& options, const Case& c) {
    std::vector<int16_t> grid;
    if (!readGrid(options, c, &grid)) return "cannot read the grid " + c.field("grid");
    const vorn::data::Wave* w = vorn::data::findWave(vorn::data::current(), "DEMWave");
    if (!w) return "no wave DEMWave";
    const auto sizes = vorn::waveDimSizes(w->handle);
    const int32_t type = vorn::waveNumType(w->handle);
    const int64_t cells = int64_t{sizes[0]} * sizes[1];
    if (cells != static_cast<int64_t>(grid.size()) || sizes[2] != 0)
        return "DEMWave is " + std::to_string(sizes[0]) + " x " + std::to_string(sizes[1]);
    double lo = 1e300, hi = -1e300;
    for (int64_t i = 0; i < cells; ++i) {
        const double v = vorn::readWaveValue(type & ~1, vorn::waveData(w->handle), i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const auto [glo, ghi] = std::minmax_element(grid.begin(), grid.end());
    if (lo != *glo || hi != *ghi)
        return "DEMWave holds " + std::to_string(lo) + " to " + std::to_string(hi);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-sdts") {
        Options options;
        options.folder = argv[2];
        return writeTransfers(options);
    }
    Options options;
    if (!hostbench::parseOptions(argc, argv, &options)) return 2;
    const auto module = hostbench::loadModule("cartulon.zul");
    if (!module) return 1;
    for (const Case& c : hostbench::readManifest(options, {"dem", "dem_lf", "sdts"})) {
        // The file through a symbolic path to its folder, as a user names it.
        const bool sdts = c.name == "sdts";
        const std::string path = hostbench::inputPath(options, c.field(sdts ? "catd" : "file"));
        const size_t slash = path.rfind('\\');
        vorn::setSymbolicPath("benchinputs", path.substr(0, slash));
        const std::string command = std::string(sdts ? "DEMSDTSLoadWave" : "DEMLoadWave") +
                                    "/O/Q/P=benchinputs \"" + path.substr(slash + 1) + "\"";
        hostbench::timeCase(c, options, hostbench::commandRun(command),
                            [&] { return checkWave(options, c); });
    }
    return 0;
}
