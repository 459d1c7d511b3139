// What the SDTS raster DEM loader writes to the history about a transfer:
// the lines of a load, and the information dump and elevation range that no
// load calls (driven through the test module cartulon_infoprobe, which
// holds the same loader).
#include "SDTSTransferFiles.h"

#include "CartulonErrors.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace vorn;
using namespace cartulontest;

using SDTSDEMInfoTest = CartulonTest;

// A module file name with a NUL cuts the line that names it, but the line
// still ends: the next line starts on its own.
TEST_F(SDTSDEMInfoTest, ALineNamingAFileWithANulStillEnds) {
    std::vector<fixture::CatalogEntry> catalog = standardCatalog();
    catalog.back().file = std::string("CEL\0X.DDF", 9);
    writeTransfer("info", standardModules("TESTCATD.DDF", catalog));
    EXPECT_EQ(run("DEMSDTSLoadWave/P=sdts \"TESTCATD.DDF\""), cartulon::ERR_LOADER_FAILED);
    const std::string h = history();
    EXPECT_NE(h.find("outside its folder: \"CEL\rUnable to read CATD file:TESTCATD.DDF\r"),
              std::string::npos)
        << h;
}

TEST_F(SDTSDEMInfoTest, TheLoadWritesNoInformationDump) {
    writeTransfer("info");
    ASSERT_EQ(run("DEMSDTSLoadWave/P=sdts \"TESTCATD.DDF\""), 0) << history();
    const std::string h = history();
    EXPECT_EQ(h.find("Flags:"), std::string::npos) << h;
    EXPECT_EQ(h.find("DEM information:"), std::string::npos) << h;
}

class SDTSDEMInfoProbeTest : public ModuleFixture {
protected:
    SDTSDEMInfoProbeTest() : ModuleFixture("..\\testplugins\\cartulon_infoprobe.zul") {}
};

// A line made from one of the dump's formats.
std::string line(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// The dump of two transfers: the standard one with the flags set, and one
// with other reference values, a single special value and no flags.
TEST_F(SDTSDEMInfoProbeTest, DumpInfoWritesTheSettingsAndTheTransfersValues) {
    Modules other = standardModules();
    other["TESTIDEN.DDF"] = fixture::makeIDEN("OTHER QUAD ", "DS2", "1985", "20240131", 100000);
    other["TESTIREF.DDF"] = fixture::makeIREF(0.5, 2, 100.25, -7, 10, 12.5);
    other["TESTXREF.DDF"] = fixture::makeXREF("GEO", "WGE", "NAVD", "");
    other["TESTSPDM.DDF"] = fixture::makeSPDM(
        {{-3600.5, 1800.25}, {-3600.5, 1830.25}, {-3580.5, 1830.25}, {-3580.5, 1800.25}});
    other["TESTDDOM.DDF"] = fixture::makeDDOM({{"MIN", -20}, {"MAX", 3000}, {"VOID", -32767}});
    other["TESTDDSH.DDF"] = fixture::makeDDSH("FEET");
    other["TESTRSDF.DDF"] = fixture::makeRSDF(7, 5);

    struct Case {
        const char* what;
        Modules modules;
        const char* flags;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"standard, flags set",
         standardModules(),
         "/Q/O/V/X/Y=16",
         {"Flags:\r",
          "flipVertical: 1; transposeRC: 1\r",
          "quiet: 1; overWrite: 1; interactive: 0; numType: 16;\r",
          "\rDEM information:\r",
          "width: 3; height: 4\r",
          "elevation units: METERS\r",
          "void value: -1; fill value: -2\r",
          "min value: 100; max value: 900\r",
          "short title: TEST QUAD  X\r",
          "full title: TEST QUAD  X  SDTS TEST\r",
          "date: 19970101\r",
          "scale: 24000\r",
          line("sfax: %g; sfay: %g; xorg: %g; yorg: %g\r", 1.0, 1.0, 0.0, 0.0),
          line("xhrs: %g; yhrs: %g\r", 30.0, 30.0),
          "datum: NAS\r",
          "Reference System Name: UTM\r",
          "corner locations:\r",
          line("NE: x: %g; y: %g\r", 500060.25, 4000090.5),
          line("NW: x: %g; y: %g\r", 500000.0, 4000090.5),
          line("SW: x: %g; y: %g\r", 500000.0, 4000000.0),
          line("SE: x: %g; y: %g\r", 500060.25, 4000000.0)}},
        {"other values, no flags",
         other,
         "",
         {"Flags:\r",
          "flipVertical: 0; transposeRC: 0\r",
          "quiet: 0; overWrite: 0; interactive: 0; numType: 2;\r",
          "\rDEM information:\r",
          "width: 5; height: 7\r",
          "elevation units: FEET\r",
          "void value: -32767; fill value: none\r",
          "min value: -20; max value: 3000\r",
          "short title: OTHER QUAD \r",
          "full title: OTHER QUAD   DS2\r",
          "date: 20240131\r",
          "scale: 100000\r",
          line("sfax: %g; sfay: %g; xorg: %g; yorg: %g\r", 0.5, 2.0, 100.25, -7.0),
          line("xhrs: %g; yhrs: %g\r", 10.0, 12.5),
          "datum: WGE\r",
          "Reference System Name: GEO\r",
          "corner locations:\r",
          line("NE: x: %g; y: %g\r", -3580.5, 1830.25),
          line("NW: x: %g; y: %g\r", -3600.5, 1830.25),
          line("SW: x: %g; y: %g\r", -3600.5, 1800.25),
          line("SE: x: %g; y: %g\r", -3580.5, 1800.25)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTransfer("info", c.modules);
        clearHistory();
        ASSERT_EQ(run(std::string("SDTSDEMInfo") + c.flags + "/P=sdts \"TESTCATD.DDF\""), 0)
            << history();
        std::string expected;
        for (const std::string& l : c.lines) expected += l;
        std::string h = history();
        if (h.rfind("Loading GIS data from", 0) == 0) h.erase(0, h.find('\r') + 1);
        EXPECT_EQ(h, expected);
        EXPECT_FALSE(findWave("DEMWave")) << "the dump makes no wave";
    }
}

// The range is the domain's MIN and MAX as 32-bit floats: integers beyond
// 2^24 come back rounded to a float.
TEST_F(SDTSDEMInfoProbeTest, ElevationRangeIsTheDomainsMinAndMaxAsFloats) {
    struct Case {
        int min, max;
        double minFloat, maxFloat;
    };
    const Case cases[] = {
        {100, 900, 100, 900}, {-20, 30000, -20, 30000}, {-16777217, 16777219, -16777216, 16777220}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << " to " << c.max);
        Modules m = standardModules();
        m["TESTDDOM.DDF"] = fixture::makeDDOM({{"MIN", c.min}, {"MAX", c.max}, {"VOID", -1}});
        writeTransfer("info", m);
        ASSERT_EQ(run("SDTSDEMInfo/Q/P=sdts \"TESTCATD.DDF\""), 0) << history();
        EXPECT_EQ(numVar("V_minElevation"), c.minFloat);
        EXPECT_EQ(numVar("V_maxElevation"), c.maxFloat);
    }
}

}  // namespace
