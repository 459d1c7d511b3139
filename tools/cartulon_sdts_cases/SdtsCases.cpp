// Writes SDTS transfers and native DEMs for comparing Cartulon's loaders
// with independent readers, each in a folder of its own under FOLDER, and
// lists them in FOLDER\cases.tsv, one line each, fields separated by tabs:
//   raster   NAME  CATALOG  VOIDS (the domain's void and fill values, "," between)
//   lacking  NAME  CATALOG  FILE (the module file the transfer lacks)
//   dlg      NAME  CATALOG
//   dem      NAME  FILE     whole | cut (a file cut inside its last record)
//   cartulon_sdts_cases.exe FOLDER
// The cases: 16-bit integer and 32-bit float cells, void and fill cells,
// grids that are not square, UTM and geographic references; a transfer
// without each of the modules the raster loader reads; DLG transfers with
// integer and with float coordinates, scaled and offset, with text, integer
// and real attributes; native DEMs whose last record is cut inside its
// elevations, or lacks only its blank padding, or ends with a line end.
#include "DemGenerator.h"
#include "Iso8211Writer.h"
#include "SdtsDlgGenerator.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

template <class Files>
bool writeFiles(const std::string& folder, const Files& files) {
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const auto& [name, bytes] : files)
        if (!writeFile(folder + "\\" + name, bytes)) {
            std::fprintf(stderr, "cartulon_sdts_cases: cannot write %s\\%s\n", folder.c_str(),
                         name.c_str());
            return false;
        }
    return true;
}

// Integer cells of a sloping surface with some relief: rows north first.
std::vector<std::vector<int16_t>> slope(int rows, int columns, int base) {
    std::vector<std::vector<int16_t>> cells(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells[r].push_back(static_cast<int16_t>(base + 7 * c - 11 * r + (r * c) % 5));
    return cells;
}

std::vector<fixture::RasterTransfer> rasterCases() {
    std::vector<fixture::RasterTransfer> cases;

    fixture::RasterTransfer t;  // UTM, 16-bit cells, 7 rows of 5 columns
    t.prefix = "INTU";
    t.title = "INTEGER UTM";
    t.cells = slope(7, 5, 200);
    t.cells[3][2] = -12;  // below the datum
    t.west = 500000;
    t.north = 4000180;
    t.domain = {{"MIN", -12}, {"MAX", 250}, {"VOID", -32767}, {"FILL", -32766}};
    cases.push_back(t);

    t = {};  // voids and fill cells along the edges, 3 rows of 9 columns
    t.prefix = "VOID";
    t.title = "VOIDS AND FILL";
    t.zone = "13";
    t.hdat = "NAX";
    t.cells = slope(3, 9, 1500);
    t.cells[0][0] = t.cells[0][1] = t.cells[2][8] = -32766;
    t.cells[1][4] = t.cells[2][0] = -32767;
    t.west = 312030;
    t.north = 4412310;
    t.cellWidth = 10;
    t.cellHeight = 10;
    t.domain = {{"MIN", 1470}, {"MAX", 1560}, {"VOID", -32767}, {"FILL", -32766}};
    cases.push_back(t);

    t = {};  // 32-bit float cells, 4 rows of 6 columns, one void
    t.prefix = "FLTU";
    t.title = "FLOAT UTM";
    t.units = "METERS";
    for (int r = 0; r < 4; ++r) {
        t.floatCells.emplace_back();
        for (int c = 0; c < 6; ++c)
            t.floatCells[r].push_back(
                static_cast<float>(101.25 + 3.5 * c - 2.125 * r + 0.001 * r * c));
    }
    t.floatCells[2][3] = -32767;
    t.west = 640000;
    t.north = 4100030;
    t.cellWidth = 10;
    t.cellHeight = 10;
    t.domain = {{"MIN", 90}, {"MAX", 120}, {"VOID", -32767}, {"FILL", -32766}};
    cases.push_back(t);

    t = {};  // geographic, arc seconds, 3-second cells, 6 rows of 4 columns
    t.prefix = "GEOS";
    t.title = "GEOGRAPHIC";
    t.rsnm = "GEO";
    t.hdat = "WGE";
    t.zone = "";
    t.cells = slope(6, 4, 820);
    t.cells[5][1] = -32767;
    t.cellWidth = 3;
    t.cellHeight = 3;
    t.west = -378000;  // 105 W
    t.north = 143985;  // 39 59 45 N
    t.domain = {{"MIN", 760}, {"MAX", 850}, {"VOID", -32767}, {"FILL", -32766}};
    cases.push_back(t);
    return cases;
}

std::vector<sdtsdlggen::Transfer> dlgCases() {
    std::vector<sdtsdlggen::Transfer> cases;

    sdtsdlggen::Transfer t = sdtsdlggen::hydrographyWithSecondLine();
    cases.push_back(t);

    // Integer coordinates, scaled and offset: stored (X, Y) become
    // (0.5 X + 10, 0.25 Y + 20).
    sdtsdlggen::Transfer scaled = t;
    scaled.prefix = "SCAL";
    scaled.catalogFile = "SCALCATD.DDF";
    scaled.iref.sfax = 0.5;
    scaled.iref.sfay = 0.25;
    scaled.iref.xorg = 10;
    scaled.iref.yorg = 20;
    cases.push_back(scaled);

    // Float coordinates, and attributes of the three kinds.
    sdtsdlggen::Transfer reals = t;
    reals.prefix = "REAL";
    reals.catalogFile = "REALCATD.DDF";
    reals.iref.hfmt = "BFP64";
    for (auto& line : reals.layers[0].lines)
        for (auto& v : line.vertices) v = {v.first + 0.375, v.second - 0.625};
    for (auto& node : reals.layers[0].nodes)
        for (auto& v : node.sadr) v = {v.first + 0.375, v.second - 0.625};
    reals.layers[0].lines[0].vertices[1] = {500040.125, 4000059.75};
    reals.attModules[0].labels = {{"ENTITY_LABEL", 'A'}, {"ELEVATION", 'R'}, {"RIVER_MILE", 'R'}};
    reals.attModules[0].records = {{1, {"0500200", "101.5", "12.25"}},
                                   {2, {"0421000", "99.25", "3.5"}}};
    cases.push_back(reals);
    return cases;
}

// The same DEM written as files of several forms, each with what a reader
// should make of it: its name, its bytes, whole or cut.
struct DemCase {
    std::string name;
    std::string bytes;
    bool whole;
};

std::vector<DemCase> demCases() {
    demgen::DemFile s = demgen::regularDem(4, 6, 300);
    s.profiles.back().elevations.back() = 1359;  // the file's last elevation
    const std::string noBreaks = demgen::buildDem(s, demgen::Layout::NoBreaks);
    const std::string trimmed = demgen::buildDem(s, demgen::Layout::TrimmedCRLF);
    const size_t last = noBreaks.rfind("  1359");
    const size_t lastTrimmed = trimmed.rfind("  1359");
    return {
        {"DEMPAD", noBreaks.substr(0, last + 6), true},  // the last record without its blanks
        {"DEMCRLF", trimmed, true},                      // blanks cut, CR LF after each record
        {"DEMLF", demgen::buildDem(s, demgen::Layout::LineBreaks), true},
        {"DEMCUT", noBreaks.substr(0, last + 4), false},  // "  1359" cut to "  13"
        {"DEMCUTN", noBreaks.substr(0, last), false},     // the last elevation missing
        {"DEMCUTCRLF", trimmed.substr(0, lastTrimmed + 4), false},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cartulon_sdts_cases FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string list;
    for (const fixture::RasterTransfer& t : rasterCases()) {
        if (!writeFiles(folder + "\\" + t.prefix, fixture::makeRasterTransfer(t))) return 1;
        std::string voids;
        for (const auto& [rava, dval] : t.domain)
            if (rava != "MIN" && rava != "MAX")
                voids += (voids.empty() ? "" : ",") + std::to_string(dval);
        list += "raster\t" + t.prefix + "\t" + t.prefix + "CATD.DDF\t" + voids + "\n";
    }
    // The first transfer without each module the raster loader reads.
    const fixture::RasterTransfer whole = rasterCases().front();
    for (const char* module : {"IDEN", "IREF", "XREF", "SPDM", "DDOM", "DDSH", "RSDF", "CEL0"}) {
        fixture::RasterTransfer t = whole;
        t.prefix = std::string("NO") + module;
        const std::string missing = t.prefix + module + ".DDF";
        std::vector<std::pair<std::string, std::string>> files;
        for (auto& file : fixture::makeRasterTransfer(t))
            if (file.first != missing) files.push_back(file);
        if (!writeFiles(folder + "\\" + t.prefix, files)) return 1;
        list += "lacking\t" + t.prefix + "\t" + t.prefix + "CATD.DDF\t" + missing + "\n";
    }
    for (const DemCase& c : demCases()) {
        const std::string file = c.name + ".DEM";
        if (!writeFiles(folder + "\\" + c.name,
                        std::vector<std::pair<std::string, std::string>>{{file, c.bytes}}))
            return 1;
        list += "dem\t" + c.name + "\t" + file + "\t" + (c.whole ? "whole" : "cut") + "\n";
    }
    for (const sdtsdlggen::Transfer& t : dlgCases()) {
        if (!writeFiles(folder + "\\" + t.prefix, sdtsdlggen::buildTransfer(t))) return 1;
        list += "dlg\t" + t.prefix + "\t" + t.catalogFile + "\n";
    }
    return writeFile(folder + "\\cases.tsv", list) ? 0 : 1;
}
