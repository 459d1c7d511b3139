// A catalog that cannot be read whole (damaged, cut short, bytes after its
// last record) is read by neither SDTS loader: the load fails with 10005 and
// the loader's line for a catalog it cannot read, and makes nothing. Read
// up to the damage, the modules it no longer lists would be reported as
// missing from the transfer, or left out of the load without a word.
#include "CartulonFixture.h"
#include "SDTSTransferFiles.h"

#include "CartulonErrors.h"
#include "SdtsDlgGenerator.h"

#include <cstdio>
#include <string>

namespace {

using namespace cartulontest;
using DamagedCatalogTest = CartulonTest;

TEST_F(DamagedCatalogTest, NeitherSDTSLoaderReadsADamagedCatalog) {
    struct Damage {
        const char* what;
        std::string (*apply)(const std::string&);
    };
    const Damage damages[] = {
        {"one byte short", [](const std::string& b) { return b.substr(0, b.size() - 1); }},
        {"cut in half", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"bytes after its last record", [](const std::string& b) { return b + "00017 garbage"; }},
    };
    const sdtsdlggen::Transfer dlg = sdtsdlggen::hydrographyWithSecondLine();
    const std::string dlgCatalog = sdtsdlggen::buildTransfer(dlg).at(dlg.catalogFile);
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Modules raster = standardModules();
        raster["TESTCATD.DDF"] = d.apply(raster["TESTCATD.DDF"]);
        writeTransfer("damagedcatalog", raster);
        vorn::data::resetData();
        vorn::clearHistory();
        EXPECT_EQ(run("DEMSDTSLoadWave/P=sdts \"TESTCATD.DDF\""), cartulon::ERR_LOADER_FAILED);
        EXPECT_NE(vorn::history().find("\rUnable to read CATD file:TESTCATD.DDF\r"),
                  std::string::npos)
            << vorn::history();
        EXPECT_TRUE(vorn::data::root().waves().empty());

        const std::string folder = sdtsdlggen::writeTransfer("damageddlgcatalog", dlg);
        FILE* f = std::fopen((folder + dlg.catalogFile).c_str(), "wb");
        ASSERT_TRUE(f);
        const std::string bytes = d.apply(dlgCatalog);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        vorn::data::resetData();
        vorn::clearHistory();
        EXPECT_EQ(run("DLGSDTSLoadWave " + quoted(folder + dlg.catalogFile)),
                  cartulon::ERR_LOADER_FAILED);
        EXPECT_NE(vorn::history().find("\rUnable to read CATD file.\r"), std::string::npos)
            << vorn::history();
        EXPECT_TRUE(vorn::data::root().waves().empty());
    }
}

}  // namespace
