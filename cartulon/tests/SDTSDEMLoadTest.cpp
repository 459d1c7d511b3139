// DEMSDTSLoadWave on generated SDTS raster transfers: the catalog's name
// rules, the cells, special values, the note, the scaling, and the data
// folder after failures.
#include "CartulonFixture.h"

#include "CartulonErrors.h"
#include "Iso8211Writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;
using fixture::CatalogEntry;

// A folder of its own for each transfer, with a trailing separator.
std::string transferFolder(const std::string& name) {
    // The separator at the end lets callers append a file name directly. The result of creating
    // the folder is ignored because it may exist already, as when two tests both use "good".
    const std::string folder = fileFolder() + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Returns void because ASSERT_TRUE needs that; a failed open ends just this helper, not the
// calling test. Binary mode keeps line-end translation from altering the bytes, and an existing
// file is replaced.
void writeInto(const std::string& folder, const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen((folder + name).c_str(), "wb");
    ASSERT_TRUE(f) << folder + name;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Tests rely on the order: entry 7 is the RSDF module that one test redirects, and CEL0 is last so
// that pop_back removes it.
std::vector<CatalogEntry> standardCatalog() {
    return {{"IDEN", "TESTIDEN.DDF"}, {"IREF", "TESTIREF.DDF"}, {"XREF", "TESTXREF.DDF"},
            {"SPDM", "TESTSPDM.DDF"}, {"DDDF", "TESTDDDF.DDF"}, {"DDOM", "TESTDDOM.DDF"},
            {"DDSH", "TESTDDSH.DDF"}, {"RSDF", "TESTRSDF.DDF"}, {"CATS", "TESTCATS.DDF"},
            {"CEL0", "TESTCEL0.DDF"}};
}

// Cell rows from north to south, 3 columns; -1 and -2 are the domain's void
// and fill values. The first row carries a surplus fourth cell.
std::vector<std::vector<int16_t>> cellRows() {
    return {{110, 120, 130, 777}, {210, -1, 230}, {-2, 320, 330}, {410, 420, 430}};
}

// Writes a 3 x 4 transfer (catalog under `catalogName`) and points the
// symbolic path "sdts" at its folder.
void writeTransfer(const std::string& folder, const std::string& catalogName,
                   const std::vector<CatalogEntry>& catalog) {
    writeInto(folder, catalogName, fixture::makeCATD(catalog));
    writeInto(folder, "TESTIDEN.DDF",
              fixture::makeIDEN("TEST QUAD  X", "SDTS TEST", "1990", "19970101", 24000));
    writeInto(folder, "TESTIREF.DDF", fixture::makeIREF(1, 1, 0, 0, 30, 30));
    writeInto(folder, "TESTXREF.DDF", fixture::makeXREF("UTM", "NAS", "NGVD", " 18"));
    // Corners run southwest, northwest, northeast, southeast, the order in which the note lists
    // them. The fractions .5 and .25 show that the note prints two decimals.
    writeInto(folder, "TESTSPDM.DDF",
              fixture::makeSPDM({{500000, 4000000}, {500000, 4000090.5},
                                 {500060.25, 4000090.5}, {500060.25, 4000000}}));
    writeInto(folder, "TESTDDDF.DDF", fixture::makeDDDF());
    // VOID and FILL match the -1 and -2 in the cell rows, which is what turns those cells into
    // NaN.
    writeInto(folder, "TESTDDOM.DDF",
              fixture::makeDDOM({{"MIN", 100}, {"MAX", 900}, {"VOID", -1}, {"FILL", -2}}));
    writeInto(folder, "TESTDDSH.DDF", fixture::makeDDSH("METERS"));
    // Four rows and three columns, although the first cell row holds four values; that mismatch is
    // what exercises the surplus cell.
    writeInto(folder, "TESTRSDF.DDF", fixture::makeRSDF(4, 3));
    writeInto(folder, "TESTCATS.DDF", fixture::makeCATS("Raster", "G2", "DEM"));
    writeInto(folder, "TESTCEL0.DDF", fixture::makeCEL0(cellRows()));
    // The symbolic path gets the folder without its trailing separator.
    vorn::setSymbolicPath("sdts", folder.substr(0, folder.size() - 1));
}

// NaN compares unequal to itself, so void cells need a case of their own; other values must match
// exactly.
bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

using SDTSDEMLoadTest = CartulonTest;

TEST_F(SDTSDEMLoadTest, LoadsCellsSpecialValuesNoteAndScaling) {
    writeTransfer(transferFolder("good"), "TESTCATD.DDF", standardCatalog());
    ASSERT_EQ(run("DEMSDTSLoadWave/P=sdts \"TESTCATD.DDF\""), 0) << vorn::history();
    EXPECT_EQ(numVar("V_flag"), 1);

    vorn::data::Wave* w = findWave("DEMWave");
    ASSERT_TRUE(w);
    EXPECT_EQ(vorn::waveNumType(w->handle), 2);
    // Columns are the first dimension and rows the second, the reverse of the order passed to
    // makeRSDF.
    EXPECT_EQ(vorn::waveDimSizes(w->handle), (std::array<int32_t, 4>{3, 4, 0, 0}));
    // Index column + 3 * (row counted from the south); the file's first row
    // is the northern one. The surplus cell of that row is dropped, not
    // carried into the next row.
    const double expected[4][3] = {{410, 420, 430}, {kNaN, 320, 330}, {210, kNaN, 230},
                                   {110, 120, 130}};
    // Example: 210 is column 0 of the third row from the south, so it sits at index 0 + 3 * 2 = 6.
    const std::vector<double> v = values(w);
    ASSERT_EQ(v.size(), 12u);
    for (int south = 0; south < 4; ++south)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(same(v[static_cast<size_t>(c + 3 * south)], expected[south][c]))
                << "column " << c << " row " << south << ": " << v[static_cast<size_t>(c + 3 * south)];

    // The offsets are the southwest corner and the steps are the cell size from IREF. Steps
    // derived from the corners would differ: 60.25 over two column intervals gives 30.125, not 30.
    double delta, offset;
    vorn::waveDimScale(w->handle, 0, delta, offset);
    EXPECT_EQ(offset, 500000);
    EXPECT_EQ(delta, 30);
    vorn::waveDimScale(w->handle, 1, delta, offset);
    EXPECT_EQ(offset, 4000000);
    EXPECT_EQ(delta, 30);

    // Order and spelling are compared as a whole, with a carriage return after each entry, the
    // last included. Blanks survive as stored: two inside the title and one before the zone 18.
    EXPECT_EQ(note(w),
              "TITLE=TEST QUAD  X\rSCALE=24000\rDATASETID=SDTS TEST\rSOURCE_DATE=1990\r"
              "SDTS_DATE=19970101\rELEVATION_UNITS=METERS\rMINELEVATION=100\r"
              "MAXELEVATION=900\rCELLWIDTH=30\rCELLHEIGHT=30\rPROJECTION=UTM\r"
              "HORIZONTAL_DATUM=NAS\rVERTICAL_DATUM=NGVD\rZONE= 18\r"
              "BOUNDARY_SW_X=500000.00\rBOUNDARY_SW_Y=4000000.00\r"
              "BOUNDARY_NW_X=500000.00\rBOUNDARY_NW_Y=4000090.50\r"
              "BOUNDARY_NE_X=500060.25\rBOUNDARY_NE_Y=4000090.50\r"
              "BOUNDARY_SE_X=500060.25\rBOUNDARY_SE_Y=4000000.00\r");
}

// Just the end of the name counts: any prefix or none is accepted, and case is ignored. Text after
// the extension, a missing D or a missing dot is refused.
TEST_F(SDTSDEMLoadTest, CatalogNameMustEndInCATD) {
    const std::string folder = transferFolder("names");
    for (const char* name : {"CATD.DDF", "ab12CATD.DDF", "catd.ddf"}) {
        writeTransfer(folder, name, standardCatalog());
        // Removes the wave of the previous round, so that finding DEMWave proves this load made
        // it.
        vorn::data::resetData();
        EXPECT_EQ(run(std::string("DEMSDTSLoadWave/P=sdts \"") + name + "\""), 0)
            << name << "\n" << vorn::history();
        EXPECT_TRUE(findWave("DEMWave")) << name;
    }
    for (const char* name : {"CATD.DDF.BAK", "XCATD.DDFX", "CAT.DDF", "CATDDDF"}) {
        // A complete transfer is written under the bad name too, so the refusal can come from the
        // name alone and not from a missing file.
        writeTransfer(folder, name, standardCatalog());
        EXPECT_EQ(run(std::string("DEMSDTSLoadWave/P=sdts \"") + name + "\""),
                  cartulon::ERR_NOT_SDTS_CATALOG)
            << name;
    }
}

TEST_F(SDTSDEMLoadTest, CatalogFilesOutsideTheFolderAreRefused) {
    const std::string folder = transferFolder("escape");
    // A real module one folder up: a path to it must not be followed.
    writeTransfer(transferFolder("good"), "TESTCATD.DDF", standardCatalog());
    // Covers a parent folder with either kind of slash, an absolute path with a drive, and a bare
    // "..".
    for (const char* bad : {"..\\good\\TESTRSDF.DDF", "../good/TESTRSDF.DDF",
                            "C:\\Windows\\win.ini", ".."}) {
        std::vector<CatalogEntry> catalog = standardCatalog();
        // Entry 7 is RSDF. The first two paths lead to a valid RSDF module, so a loader that
        // followed them would find usable data instead of failing by chance.
        catalog[7].file = bad;
        writeTransfer(folder, "TESTCATD.DDF", catalog);
        // Cleared in each round, so the messages found below belong to this load and not to an
        // earlier one.
        vorn::clearHistory();
        EXPECT_EQ(run("DEMSDTSLoadWave/P=sdts \"TESTCATD.DDF\""), cartulon::ERR_LOADER_FAILED)
            << bad;
        const std::string h = vorn::history();
        EXPECT_NE(h.find("outside its folder"), std::string::npos) << h;
        EXPECT_NE(h.find("Unable to read CATD file:TESTCATD.DDF"), std::string::npos) << h;
        EXPECT_FALSE(findWave("DEMWave")) << bad;
    }
}

TEST_F(SDTSDEMLoadTest, MissingCellModuleFailsAndRestoresTheFolder) {
    std::vector<CatalogEntry> catalog = standardCatalog();
    // Only the catalog entry goes; writeTransfer still puts TESTCEL0.DDF into the folder. The load
    // must fail because the catalog does not name it.
    catalog.pop_back();  // no CEL0
    writeTransfer(transferFolder("nocells"), "TESTCATD.DDF", catalog);
    vorn::data::Folder* sub = nullptr;
    ASSERT_EQ(vorn::data::createFolder(vorn::data::root(), "sub", &sub), 0);
    // Starting in a subfolder instead of the root lets the last check tell a restored folder from
    // a mere return to the root.
    vorn::data::setCurrent(*sub);
    EXPECT_EQ(run("DEMSDTSLoadWave/F=out/P=sdts \"TESTCATD.DDF\""), cartulon::ERR_LOADER_FAILED);
    // The carriage return directly after the colon means that the reported file name is empty, as
    // the catalog supplied none.
    EXPECT_NE(vorn::history().find("Error opening file:\r"), std::string::npos)
        << vorn::history();
    EXPECT_EQ(&vorn::data::current(), sub) << "the starting folder is current again";
}

TEST_F(SDTSDEMLoadTest, FewerThanFourCornersIsRefused) {
    const std::string folder = transferFolder("corners");
    writeTransfer(folder, "TESTCATD.DDF", standardCatalog());
    // Must follow writeTransfer, which writes a module with four corners; this replaces it with
    // one holding just the two western corners.
    writeInto(folder, "TESTSPDM.DDF", fixture::makeSPDM({{500000, 4000000}, {500000, 4000090}}));
    EXPECT_EQ(run("DEMSDTSLoadWave/P=sdts \"TESTCATD.DDF\""), cartulon::ERR_LOADER_FAILED);
    // The failure must also leave no wave behind, not even an unscaled one.
    EXPECT_FALSE(findWave("DEMWave"));
}

}  // namespace
