// Writes the files the demo loads through Cartulon into one folder, made
// under the temporary folder, and prints that folder (with a trailing
// separator) as its only line of output.
//   cartulon_demo_data.exe
// The files:
//   demo.dem      a USGS native DEM, 61 x 61 profiles of 30 m cells holding
//                 the ridge of DemoRidge.h
//   demo.do       a DLG in optional format (nodes, areas, three lines)
//   DEMOCATD.DDF  an SDTS raster DEM transfer of 5 x 4 cells (modules DEMO*)
//   HYDRCATD.DDF  an SDTS DLG transfer of one hydrography layer (modules HYDR*)
#include "DemGenerator.h"
#include "DemoRidge.h"
#include "DlgGenerator.h"
#include "Iso8211Writer.h"
#include "SdtsDlgGenerator.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cartulon_demo_data: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The raster transfer: UTM zone 18 on NAD 27, 30 m cells from (500000,
// 4000000); rows from north to south, one void cell (-32767).
std::vector<std::pair<std::string, std::string>> sdtsDem() {
    fixture::RasterTransfer t;
    t.prefix = "DEMO";
    t.title = "DEMO RIDGE, ST";
    t.daid = "SDTS DEMO";
    t.mpdt = "1993";
    t.cells = {{412, 418, 431, 440, 436},
               {405, 411, -32767, 433, 429},
               {398, 402, 414, 421, 419},
               {390, 395, 401, 408, 410}};
    t.west = 500000;
    t.north = 4000090;
    t.domain = {{"MIN", 390}, {"MAX", 440}, {"VOID", -32767}, {"FILL", -32766}};
    return fixture::makeRasterTransfer(t);
}

// The DLG transfer: the generator's one-layer hydrography transfer with a
// second line, from node 2 to a third node.
sdtsdlggen::Transfer sdtsDlg() {
    sdtsdlggen::Transfer t = sdtsdlggen::hydrographyWithSecondLine();
    t.iden.title = "DEMO RIDGE, ST / HYDROGRAPHY";
    t.iden.daid = "SDTS DLG DEMO";
    return t;
}

}  // namespace

int main() {
    char temp[MAX_PATH] = "";
    if (!GetTempPathA(MAX_PATH, temp)) return 1;
    const std::string folder = std::string(temp) + "cartulon_demo\\";
    CreateDirectoryA(folder.c_str(), nullptr);

    demgen::DemFile dem = demgen::regularDem(demoridge::kColumns, demoridge::kRows);
    dem.title = "DEMO RIDGE QUAD";
    dem.minElevation = demoridge::kLowest;
    dem.maxElevation = demoridge::kHighest;
    for (int i = 0; i < demoridge::kColumns; ++i)
        for (int j = 0; j < demoridge::kRows; ++j)
            dem.profiles[i].elevations[j] = demoridge::elevation(i, j);
    dlggen::DlgFile dlg = dlggen::sampleDlg();

    std::map<std::string, std::string> files = {
        {"demo.dem", demgen::buildDem(dem, demgen::Layout::LineBreaks)},
        {"demo.do", dlggen::build(dlg, dlggen::Layout::LineBreaks)},
    };
    for (auto& entry : sdtsDem()) files.insert(std::move(entry));
    for (auto& entry : sdtsdlggen::buildTransfer(sdtsDlg())) files.insert(std::move(entry));
    for (const auto& [name, bytes] : files)
        if (!writeFile(folder + name, bytes)) return 1;
    std::printf("%s\n", folder.c_str());
    return 0;
}
