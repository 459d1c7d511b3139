// Generated SDTS raster DEM transfers for the loader's tests: the modules of
// a 3 x 4 transfer, written with the ISO 8211 fixture writer into a folder
// of their own below the generated files' folder, with the symbolic path
// "sdts" pointing at it.
#pragma once

#include "CartulonFixture.h"
#include "Iso8211Writer.h"

#include "vorn/Host.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace cartulontest {

// The module files of a transfer by file name, the catalog included.
using Modules = std::map<std::string, std::string>;

inline std::vector<fixture::CatalogEntry> standardCatalog() {
    return {{"IDEN", "TESTIDEN.DDF"}, {"IREF", "TESTIREF.DDF"}, {"XREF", "TESTXREF.DDF"},
            {"SPDM", "TESTSPDM.DDF"}, {"DDDF", "TESTDDDF.DDF"}, {"DDOM", "TESTDDOM.DDF"},
            {"DDSH", "TESTDDSH.DDF"}, {"RSDF", "TESTRSDF.DDF"}, {"CATS", "TESTCATS.DDF"},
            {"CEL0", "TESTCEL0.DDF"}};
}

// Cell rows from north to south, 3 columns; -1 and -2 are the domain's void
// and fill values. The first row carries a surplus fourth cell.
inline std::vector<std::vector<int16_t>> standardCells() {
    return {{110, 120, 130, 777}, {210, -1, 230}, {-2, 320, 330}, {410, 420, 430}};
}

// The 3 x 4 transfer: UTM zone 18 on NAD 27, 30 m cells, corners from
// (500000, 4000000), the cells of standardCells(), the catalog under
// `catalogName`.
inline Modules standardModules(
    const std::string& catalogName = "TESTCATD.DDF",
    const std::vector<fixture::CatalogEntry>& catalog = standardCatalog()) {
    return {
        {catalogName, fixture::makeCATD(catalog)},
        {"TESTIDEN.DDF", fixture::makeIDEN("TEST QUAD  X", "SDTS TEST", "1990", "19970101", 24000)},
        {"TESTIREF.DDF", fixture::makeIREF(1, 1, 0, 0, 30, 30)},
        {"TESTXREF.DDF", fixture::makeXREF("UTM", "NAS", "NGVD", " 18")},
        {"TESTSPDM.DDF", fixture::makeSPDM({{500000, 4000000},
                                            {500000, 4000090.5},
                                            {500060.25, 4000090.5},
                                            {500060.25, 4000000}})},
        {"TESTDDDF.DDF", fixture::makeDDDF()},
        {"TESTDDOM.DDF",
         fixture::makeDDOM({{"MIN", 100}, {"MAX", 900}, {"VOID", -1}, {"FILL", -2}})},
        {"TESTDDSH.DDF", fixture::makeDDSH("METERS")},
        {"TESTRSDF.DDF", fixture::makeRSDF(4, 3)},
        {"TESTCATS.DDF", fixture::makeCATS("Raster", "G2", "DEM")},
        {"TESTCEL0.DDF", fixture::makeCEL0(standardCells())},
    };
}

// The folder of the transfers named `name`, made when missing, with a
// trailing separator.
inline std::string transferFolder(const std::string& name) {
    const std::string folder = fileFolder() + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Writes the modules into the folder named `name` (the module files of an
// earlier transfer there removed first) and points the symbolic path "sdts"
// at it; the folder, with a trailing separator.
inline std::string writeTransfer(const std::string& name,
                                 const Modules& modules = standardModules()) {
    const std::string folder = transferFolder(name);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*.DDF").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileA((folder + found.cFileName).c_str());
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    for (const auto& [file, bytes] : modules) writeFile(name + "\\" + file, bytes);
    vorn::setSymbolicPath("sdts", folder.substr(0, folder.size() - 1));
    return folder;
}

}  // namespace cartulontest
