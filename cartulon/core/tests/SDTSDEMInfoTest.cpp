// What the SDTS raster DEM loader writes to the history about a transfer.
#include "SDTSTransferFiles.h"

#include "CartulonErrors.h"

#include "vorn/ModuleFixture.h"

#include <string>

namespace {

using namespace vorn;
using namespace vorn::test;

class SDTSDEMInfoTest : public ModuleFixture {
protected:
    SDTSDEMInfoTest() : ModuleFixture("cartulon.zul") {}
};

// A module file name with a NUL cuts the line that names it, but the line
// still ends: the next line starts on its own.
TEST_F(SDTSDEMInfoTest, ALineNamingAFileWithANulStillEnds) {
    std::vector<fixture::CatalogEntry> catalog = sdtstest::standardCatalog();
    catalog.back().file = std::string("CEL\0X.DDF", 9);
    sdtstest::writeTransfer(sdtstest::standardModules(catalog));
    EXPECT_EQ(run("DEMSDTSLoadWave/P=sdts \"TESTCATD.DDF\""), cartulon::ERR_LOADER_FAILED);
    const std::string h = history();
    EXPECT_NE(h.find("outside its folder: \"CEL\rUnable to read CATD file:TESTCATD.DDF\r"),
              std::string::npos)
        << h;
}

}  // namespace
