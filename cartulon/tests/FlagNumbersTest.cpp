// The numbers of the loaders' flags as a user types them, through the four
// operations on small files: NaN, the infinities, 0, -1, a denormal and
// numbers beyond 32 bits in /Y, /L and each number of /M. A number a flag
// cannot use is refused with its own text and a history line naming it,
// before the file is read: nothing is set and an existing wave of the
// destination's name stays as it was. An unknown datum and units other than
// 1, 2 or 5 fail the load step instead (10005, V_flag 0), the history line
// naming the number. The numbers each flag takes load.
#include "CartulonFixture.h"
#include "SDTSTransferFiles.h"

#include "CartulonErrors.h"
#include "DlgGenerator.h"
#include "SdtsDlgGenerator.h"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;
using namespace cartulon;

enum Loaders : unsigned { kDEM = 1, kSDTSDEM = 2, kDLGO = 4, kSDTSDLG = 8 };
constexpr unsigned kElevation = kDEM | kSDTSDEM;
constexpr unsigned kAll = kDEM | kSDTSDEM | kDLGO | kSDTSDLG;

struct Loader {
    Loaders which;
    std::string command;  // up to the flags of a case
    std::string file;     // the file parameter, after the flags
    std::string destination;
};

struct Case {
    const char* flags;
    unsigned loaders;
    int error;              // 0: the load runs
    const char* line = "";  // the refusal's history line
};

// /Y: a finite number within 32 bits whose truncation passes the loader's
// own checks (complex, byte and unsigned for an elevation grid, float for a
// line graph) and is then the code of a numeric wave's type.
const Case kNumberTypes[] = {
    {"/Y=(0/0)", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: NaN is not the number type of a numeric wave\r"},
    {"/Y=(1/0)", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: inf is not the number type of a numeric wave\r"},
    {"/Y=(-1/0)", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: -inf is not the number type"},
    {"/Y=1e999", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: inf is not the number type"},
    {"/Y=0", kElevation, ERR_NOT_A_NUMBER_TYPE, "/Y: 0 is not the number type"},
    {"/Y=0", kDLGO | kSDTSDLG, ERR_DLG_WAVE_TYPE},
    {"/Y=-1", kElevation, ERR_DEM_COMPLEX},
    {"/Y=-1", kDLGO | kSDTSDLG, 101},
    {"/Y=1e-320", kElevation, ERR_NOT_A_NUMBER_TYPE,
     "/Y: 9.99988867182683e-321 is not the number type"},
    {"/Y=1e-320", kDLGO | kSDTSDLG, ERR_DLG_WAVE_TYPE},
    {"/Y=(2^31)", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: 2147483648 is not the number type"},
    {"/Y=(-2^31-1)", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: -2147483649 is not the number type"},
    {"/Y=(2^53+1)", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: 9007199254740992 is not the number type"},
    {"/Y=6", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: 6 is not the number type"},
    {"/Y=6/D", kAll, 0},  // /D comes after /Y and wins
    {"/Y=(2^31)/D", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: 2147483648 is not the number type"},
    {"/Y=(0/0)/D", kAll, ERR_NOT_A_NUMBER_TYPE, "/Y: NaN is not the number type"},
    {"/Y=3/D", kElevation, ERR_DEM_COMPLEX},
    {"/Y=66", kElevation, ERR_DEM_UNSIGNED},
    {"/Y=66", kDLGO | kSDTSDLG, ERR_NOT_A_NUMBER_TYPE, "/Y: 66 is not the number type"},
    {"/Y=4", kAll, 0},
    {"/Y=4.7", kAll, 0},
    {"/Y=16", kElevation, 0},
    {"/Y=32", kElevation, 0},
    {"/Y=3", kElevation, ERR_DEM_COMPLEX},
    {"/Y=80", kElevation, ERR_DEM_UNSIGNED},
    {"/Y=16", kDLGO | kSDTSDLG, ERR_DLG_WAVE_TYPE},
};

// /L: a number the elevation wave's type holds; NaN is a float wave's own
// void, and the infinities are stored as they are. A finite number for a
// 32-bit float wave must round to a finite float (the largest float's own
// text does). The DLG loaders take no /L at all (Vorn's error 9).
const Case kFillValues[] = {
    {"/L=(0/0)", kElevation, 0},
    {"/L=(1/0)", kElevation, 0},
    {"/L=(-1/0)", kElevation, 0},
    {"/L=1e999", kElevation, 0},
    {"/D/L=1e999", kElevation, 0},
    {"/D/L=(-1/0)", kElevation, 0},
    {"/D/L=(0/0)", kElevation, 0},
    {"/L=3.40282347e38", kElevation, 0},
    {"/L=-3.40282347e38", kElevation, 0},
    {"/L=3.4028235677973e38", kElevation, 0},
    {"/L=3.4028235677974e38", kElevation, ERR_FILL_VALUE,
     "/L: 3.4028235677974e+38 cannot be stored in a 32-bit float wave\r"},
    {"/L=-3.5e38", kElevation, ERR_FILL_VALUE, "/L: -3.5e+38 cannot be stored in a 32-bit"},
    {"/L=0", kElevation, 0},
    {"/L=-1", kElevation, 0},
    {"/L=1e-320", kElevation, 0},
    {"/L=(2^31)", kElevation, 0},
    {"/L=(-2^31-1)", kElevation, 0},
    {"/L=(2^53+1)", kElevation, 0},
    {"/L=-9999", kElevation, 0},
    {"/L=1e300", kElevation, ERR_FILL_VALUE, "/L: 1e+300 cannot be stored in a 32-bit float wave"},
    {"/D/L=1e300", kElevation, 0},
    {"/Y=16/L=(0/0)", kElevation, ERR_FILL_VALUE,
     "/L: NaN cannot be stored in a 16-bit integer wave\r"},
    {"/Y=16/L=32768", kElevation, ERR_FILL_VALUE, "/L: 32768 cannot be stored in a 16-bit"},
    {"/Y=16/L=-32768.5", kElevation, 0},
    {"/Y=32/L=(2^31)", kElevation, ERR_FILL_VALUE,
     "/L: 2147483648 cannot be stored in a 32-bit integer wave\r"},
    {"/Y=32/L=(-2^31-1)", kElevation, ERR_FILL_VALUE, "/L: -2147483649 cannot be stored"},
    {"/Y=32/L=(-2^31)", kElevation, 0},
    {"/L=3", kDLGO | kSDTSDLG, 9},
};

// /M: every number given finite and within 32 bits; a projection code that
// reprojects needs a datum of the table, UTM and state plane a zone of
// their own and the units 1, 2 or 5. A code that names no projection loads
// without reprojection.
const Case kProjections[] = {
    {"/M={0/0,13}", kAll, ERR_PROJECTION_NUMBER, "/M: the projection NaN is not finite\r"},
    {"/M={1/0,13}", kAll, ERR_PROJECTION_NUMBER, "/M: the projection inf is not finite\r"},
    {"/M={-1/0,13}", kAll, ERR_PROJECTION_NUMBER, "/M: the projection -inf is not finite\r"},
    {"/M={1e999,13}", kAll, ERR_PROJECTION_NUMBER, "/M: the projection inf is not finite\r"},
    {"/M={0,13}", kAll, 0},
    {"/M={-1,13}", kAll, 0},
    {"/M={1e-320,13}", kAll, 0},
    {"/M={2^31,13}", kAll, ERR_PROJECTION_NUMBER,
     "/M: the projection 2147483648 lies beyond the range of 32-bit integers\r"},
    {"/M={-2^31-1,13}", kAll, ERR_PROJECTION_NUMBER, "/M: the projection -2147483649 lies beyond"},
    {"/M={2^53+1,13}", kAll, ERR_PROJECTION_NUMBER, "/M: the projection 9007199254740992 lies"},
    {"/M={1,13}", kAll, 0},
    {"/M={7,13}", kAll, 0},

    {"/M={1,0/0}", kAll, ERR_PROJECTION_NUMBER, "/M: the datum NaN is not finite\r"},
    {"/M={1,1/0}", kAll, ERR_PROJECTION_NUMBER, "/M: the datum inf is not finite\r"},
    {"/M={1,-1/0}", kAll, ERR_PROJECTION_NUMBER, "/M: the datum -inf is not finite\r"},
    {"/M={1,1e999}", kAll, ERR_PROJECTION_NUMBER, "/M: the datum inf is not finite\r"},
    {"/M={1,0}", kAll, 0},
    {"/M={1,-1}", kAll, ERR_LOADER_FAILED, "/M: datum -1 is not one of the datum codes 0 to 23\r"},
    {"/M={1,1e-320}", kAll, 0},
    {"/M={1,2^31}", kAll, ERR_PROJECTION_NUMBER, "/M: the datum 2147483648 lies beyond"},
    {"/M={1,-2^31-1}", kAll, ERR_PROJECTION_NUMBER, "/M: the datum -2147483649 lies beyond"},
    {"/M={1,2^53+1}", kAll, ERR_PROJECTION_NUMBER, "/M: the datum 9007199254740992 lies"},
    {"/M={1,24}", kAll, ERR_LOADER_FAILED, "/M: datum 24 is not one of the datum codes"},
    {"/M={1,24.5}", kAll, ERR_LOADER_FAILED, "/M: datum 24.5 is not one of the datum codes"},
    {"/M={7,99}", kAll, ERR_LOADER_FAILED, "/M: datum 99 is not one of the datum codes"},
    {"/M={2,24,17,2}", kAll, ERR_LOADER_FAILED, "/M: datum 24 is not one of the datum codes"},
    {"/M={3,24,3104,1}", kAll, ERR_LOADER_FAILED, "/M: datum 24 is not one of the datum codes"},
    {"/M={0,99}", kAll, 0},
    {"/M={1,23}", kAll, 0},

    {"/M={2,13,0/0,2}", kAll, ERR_PROJECTION_NUMBER, "/M: the zone NaN is not finite\r"},
    {"/M={2,13,1/0,2}", kAll, ERR_PROJECTION_NUMBER, "/M: the zone inf is not finite\r"},
    {"/M={2,13,-1/0,2}", kAll, ERR_PROJECTION_NUMBER, "/M: the zone -inf is not finite\r"},
    {"/M={2,13,1e999,2}", kAll, ERR_PROJECTION_NUMBER, "/M: the zone inf is not finite\r"},
    {"/M={2,13,0,2}", kAll, ERR_NOT_A_UTM_ZONE, "/M: zone 0 is not a UTM zone\r"},
    {"/M={2,13,-18,2}", kAll, 0},
    {"/M={2,13,1e-320,2}", kAll, ERR_NOT_A_UTM_ZONE, "/M: zone 9.99988867182683e-321 is not"},
    {"/M={2,13,2^31,2}", kAll, ERR_PROJECTION_NUMBER, "/M: the zone 2147483648 lies beyond"},
    {"/M={2,13,-2^31-1,2}", kAll, ERR_PROJECTION_NUMBER, "/M: the zone -2147483649 lies beyond"},
    {"/M={2,13,2^53+1,2}", kAll, ERR_PROJECTION_NUMBER, "/M: the zone 9007199254740992 lies"},
    {"/M={2,13,61,2}", kAll, ERR_NOT_A_UTM_ZONE, "/M: zone 61 is not a UTM zone\r"},
    {"/M={2,13,17,2}", kAll, 0},
    {"/M={2,13}", kAll, ERR_NOT_A_UTM_ZONE, "/M: a UTM projection needs a zone\r"},
    {"/M={3,13,3104,1}", kAll, 0},
    {"/M={3,13,0/0,1}", kAll, ERR_PROJECTION_NUMBER, "/M: the zone NaN is not finite\r"},
    {"/M={3,13,4999,1}", kAll, ERR_NOT_A_STATE_PLANE_ZONE,
     "/M: zone 4999 is not a state plane zone of datum 13 (NAD27)\r"},
    {"/M={3,23,3104,1}", kAll, ERR_NOT_A_STATE_PLANE_ZONE,
     "/M: zone 3104 is not a state plane zone of datum 23 (WGS84)\r"},
    {"/M={3,13,100,1}", kAll, ERR_NOT_A_STATE_PLANE_ZONE, "/M: zone 100 is not a state plane"},
    {"/M={3,13}", kAll, ERR_NOT_A_STATE_PLANE_ZONE, "/M: a state plane projection needs a zone\r"},

    {"/M={2,13,17,0/0}", kAll, ERR_PROJECTION_NUMBER, "/M: the units NaN is not finite\r"},
    {"/M={2,13,17,1/0}", kAll, ERR_PROJECTION_NUMBER, "/M: the units inf is not finite\r"},
    {"/M={2,13,17,-1/0}", kAll, ERR_PROJECTION_NUMBER, "/M: the units -inf is not finite\r"},
    {"/M={2,13,17,1e999}", kAll, ERR_PROJECTION_NUMBER, "/M: the units inf is not finite\r"},
    {"/M={2,13,17,0}", kAll, ERR_LOADER_FAILED, "/M: units 0 are not 1, 2 or 5\r"},
    {"/M={2,13,17,-1}", kAll, ERR_LOADER_FAILED, "/M: units -1 are not 1, 2 or 5\r"},
    {"/M={2,13,17,1e-320}", kAll, ERR_LOADER_FAILED, "/M: units 9.99988867182683e-321 are"},
    {"/M={2,13,17,2^31}", kAll, ERR_PROJECTION_NUMBER, "/M: the units 2147483648 lies beyond"},
    {"/M={2,13,17,-2^31-1}", kAll, ERR_PROJECTION_NUMBER, "/M: the units -2147483649 lies"},
    {"/M={2,13,17,2^53+1}", kAll, ERR_PROJECTION_NUMBER, "/M: the units 9007199254740992 lies"},
    {"/M={2,13,17,3}", kAll, ERR_LOADER_FAILED, "/M: units 3 are not 1, 2 or 5\r"},
    {"/M={3,13,3104,6}", kAll, ERR_LOADER_FAILED, "/M: units 6 are not 1, 2 or 5\r"},
    {"/M={2,13,17}", kAll, ERR_LOADER_FAILED,
     "/M: a UTM or state plane projection needs its units\r"},
    {"/M={2,13,17,1}", kAll, 0},
    {"/M={2,13,17,5}", kAll, 0},
    {"/M={1,13,1/0,0/0}", kAll, ERR_PROJECTION_NUMBER, "/M: the zone inf is not finite\r"},
    {"/M={1,13,99,99}", kAll, 0},
};

// The text of each refusal's code: the rule the number broke.
const std::map<int, std::string> kTexts = {
    {ERR_NOT_A_NUMBER_TYPE, "The /Y number is not the number type of a numeric wave."},
    {ERR_PROJECTION_NUMBER,
     "A number of the /M flag is not finite, or lies beyond the range of 32-bit integers."},
    {ERR_UNKNOWN_DATUM, "The datum of the /M flag is not one of the datum codes 0 to 23."},
    {ERR_NOT_A_UTM_ZONE,
     "The zone of the /M flag is not a UTM zone: 1 to 60 north, -1 to -60 south."},
    {ERR_NOT_A_STATE_PLANE_ZONE,
     "The zone of the /M flag is not a state plane zone of its datum (NAD27 or NAD83 zones "
     "only)."},
    {ERR_PROJECTION_UNITS,
     "The units of the /M flag must be 1 (feet), 2 (meters) or 5 (international feet) for a UTM "
     "or state plane projection."},
    {ERR_FILL_VALUE, "The /L fill value cannot be stored in the number type of the wave."},
    {ERR_DEM_COMPLEX, "It makes no sense to put a DEM into a complex wave."},
    {ERR_DEM_UNSIGNED, "An unsigned wave has insufficient range for a DEM."},
    {ERR_DLG_WAVE_TYPE, "Waves must be single- or double-precision when loading DLG files."},
};

class FlagNumbersTest : public CartulonTest {
protected:
    std::vector<Loader> loaders() {
        std::vector<Loader> out;
        out.push_back({kDEM, "DEMLoadWave/O",
                       quoted(writeFile("flags.dem", demgen::buildDem(demgen::regularDem(3, 4),
                                                                      demgen::Layout::LineBreaks))),
                       "DEMWave"});
        writeTransfer("flags");
        out.push_back({kSDTSDEM, "DEMSDTSLoadWave/O/P=sdts", "\"TESTCATD.DDF\"", "DEMWave"});
        out.push_back({kDLGO, "DLGOLoadWave/O/A=t",
                       quoted(writeFile("flags.do", dlggen::build(dlggen::sampleDlg(),
                                                                  dlggen::Layout::LineBreaks))),
                       "tNO_X"});
        const sdtsdlggen::Transfer dlg;
        out.push_back({kSDTSDLG, "DLGSDTSLoadWave/O/A=t",
                       quoted(sdtsdlggen::writeTransfer("flagsdlg", dlg) + dlg.catalogFile),
                       "tQD12HYNO_X"});
        return out;
    }

    // Runs each case that concerns a loader on a fresh experiment that holds
    // a wave of the destination's name (five sevens) and set outputs.
    void runCases(const Case* cases, size_t count) {
        for (const Loader& loader : loaders()) {
            for (size_t i = 0; i < count; ++i) {
                const Case& c = cases[i];
                if (!(c.loaders & loader.which)) continue;
                const std::string command = loader.command + c.flags + " " + loader.file;
                SCOPED_TRACE(command);
                vorn::data::resetData();
                ASSERT_EQ(run("Make/N=5 " + loader.destination + " = 7"), 0);
                ASSERT_EQ(run("Variable V_flag=77"), 0);
                ASSERT_EQ(run("String S_fileName=\"before\""), 0);
                vorn::clearHistory();
                EXPECT_EQ(run(command), c.error) << vorn::history();
                const std::string history = vorn::history();
                const std::vector<double> destination = waveValues(loader.destination);
                if (c.error == 0) {
                    EXPECT_GT(numVar("V_flag"), 0);
                    EXPECT_NE(destination, std::vector<double>(5, 7)) << "the load replaced it";
                    EXPECT_EQ(history.find("/M:"), std::string::npos) << history;
                    continue;
                }
                EXPECT_EQ(destination, std::vector<double>(5, 7)) << "the wave stays as it was";
                EXPECT_NE(history.find(c.line), std::string::npos) << c.line << "\n" << history;
                if (c.error == ERR_LOADER_FAILED) {
                    // The load step failed: the outputs say so.
                    EXPECT_EQ(numVar("V_flag"), 0);
                    EXPECT_NE(history.find("Loading GIS data"), std::string::npos) << history;
                    EXPECT_EQ(vorn::commandErrorText(c.error),
                              "File loader failed. See History for details.");
                    continue;
                }
                EXPECT_EQ(numVar("V_flag"), 77) << "nothing is set";
                EXPECT_EQ(strVar("S_fileName"), "before");
                EXPECT_EQ(history.find("Loading GIS data"), std::string::npos) << history;
                const auto text = kTexts.find(c.error);
                if (text != kTexts.end()) EXPECT_EQ(vorn::commandErrorText(c.error), text->second);
            }
        }
    }
};

TEST_F(FlagNumbersTest, NumberTypes) {
    runCases(kNumberTypes, std::size(kNumberTypes));
}

TEST_F(FlagNumbersTest, FillValues) {
    runCases(kFillValues, std::size(kFillValues));
}

TEST_F(FlagNumbersTest, Projections) {
    runCases(kProjections, std::size(kProjections));
}

// /Q keeps the line naming the number out of the history, not the refusal.
TEST_F(FlagNumbersTest, QuietRefusalsWriteNoLine) {
    const std::string path = quoted(writeFile(
        "quiet.dem", demgen::buildDem(demgen::regularDem(3, 4), demgen::Layout::LineBreaks)));
    for (const char* flags : {"/Q/M={1,-1}", "/Q/Y=(0/0)", "/Q/L=1e300", "/Q/M={2,13,17}"}) {
        SCOPED_TRACE(flags);
        vorn::clearHistory();
        EXPECT_NE(run(std::string("DEMLoadWave") + flags + " " + path), 0);
        const std::string history = vorn::history();
        for (const char* prefix : {"/M:", "/Y:", "/L:"})
            EXPECT_EQ(history.find(prefix), std::string::npos) << history;
    }
}

}  // namespace
