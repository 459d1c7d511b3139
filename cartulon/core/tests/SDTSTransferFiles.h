// Generated SDTS raster DEM transfers for the loader's tests: the modules of
// a 3 x 4 transfer, written with the ISO 8211 fixture writer into a folder
// of their own, with the symbolic path "sdts" pointing at it.
#pragma once

#include "Iso8211Writer.h"

#include "vorn/Host.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace sdtstest {

// The module files of a transfer by file name, the catalog included.
using Modules = std::map<std::string, std::string>;

inline std::vector<fixture::CatalogEntry> standardCatalog() {
    return {{"IDEN", "TESTIDEN.DDF"}, {"IREF", "TESTIREF.DDF"}, {"XREF", "TESTXREF.DDF"},
            {"SPDM", "TESTSPDM.DDF"}, {"DDOM", "TESTDDOM.DDF"}, {"DDSH", "TESTDDSH.DDF"},
            {"RSDF", "TESTRSDF.DDF"}, {"CEL0", "TESTCEL0.DDF"}};
}

// UTM zone 18 on NAD 27, 30 m cells, 4 rows of 3 cells from north to south;
// -1 and -2 are the domain's void and fill values.
inline Modules standardModules(const std::vector<fixture::CatalogEntry>& catalog = standardCatalog()) {
    return {
        {"TESTCATD.DDF", fixture::makeCATD(catalog)},
        {"TESTIDEN.DDF", fixture::makeIDEN("TEST QUAD  X", "SDTS TEST", "1990", "19970101", 24000)},
        {"TESTIREF.DDF", fixture::makeIREF(1, 1, 0, 0, 30, 30)},
        {"TESTXREF.DDF", fixture::makeXREF("UTM", "NAS", "NGVD", " 18")},
        {"TESTSPDM.DDF", fixture::makeSPDM({{500000, 4000000}, {500000, 4000090},
                                            {500060, 4000090}, {500060, 4000000}})},
        {"TESTDDOM.DDF",
         fixture::makeDDOM({{"MIN", 100}, {"MAX", 900}, {"VOID", -1}, {"FILL", -2}})},
        {"TESTDDSH.DDF", fixture::makeDDSH("METERS")},
        {"TESTRSDF.DDF", fixture::makeRSDF(4, 3)},
        {"TESTCEL0.DDF",
         fixture::makeCEL0({{110, 120, 130}, {210, -1, 230}, {-2, 320, 330}, {410, 420, 430}})},
    };
}

// Writes the modules into a folder of their own (emptied first) and points
// the symbolic path "sdts" at it.
inline void writeTransfer(const Modules& modules) {
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "cartulon_sdts_dem_tests\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*.DDF").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            DeleteFileA((folder + found.cFileName).c_str());
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    for (const auto& [name, bytes] : modules) {
        FILE* f = std::fopen((folder + name).c_str(), "wb");
        ASSERT_TRUE(f) << folder + name;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    vorn::setSymbolicPath("sdts", folder.substr(0, folder.size() - 1));
}

}  // namespace sdtstest
