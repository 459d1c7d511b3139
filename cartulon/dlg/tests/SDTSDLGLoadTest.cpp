// DLGSDTSLoadWave on generated SDTS DLG transfers: the load sequence, its
// failures and history lines, the layers and their base names, the output
// data folder, S_DLG_Info, the data-quality variables and reprojection.
#include "CartulonFixture.h"

#include "CartulonErrors.h"
#include "SdtsDlgGenerator.h"
#include "UserWaves.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;
using sdtsdlggen::Transfer;

// Vorn's code for a flag the operation does not take.
constexpr int kFlagNotAllowed = 9;

// Compared whole with S_DLG_Info, so the order of the lines, the \r after each and the spacing
// inside the values all count. The zone is copied as stored: 18 here, but " 18" gives "ZONE= 18"
// in InfoTextFollowsTheReferenceSystem.
const char kDefaultInfo[] =
    "TITLE=TEST QUAD, ST / HYDROGRAPHY\rSCALE=24000\rDATASETID=SDTS DLG TEST\r"
    "SOURCE_DATE=1994\rSDTS_DATE=19970512\rGROUND_UNITS=meters\rPROJECTION=UTM\rZONE=18\r"
    "HORIZONTAL_DATUM=NAS\r";

// The waves of the default transfer (base name: quad number QD12 and the
// code HY of HYDROGRAPHY), in the order the load makes them.
const char kDefaultWaveNames[] =
    "QD12HYAR_X;QD12HYAR_Y;QD12HYARAT;QD12HYLI1_X;QD12HYLI1_Y;QD12HYEN_X;QD12HYEN_Y;"
    "QD12HYENAT;QD12HYNO_X;QD12HYNO_Y;QD12HYNOAT;";

// Shared ground of the tests: a Transfer is changed in memory, written to disk by load, read back
// through the operation's command line, and judged by the variables, waves and history text left
// behind. The data tree outlives a single load, so a test that loads repeatedly calls resetData in
// between; otherwise a wave or string of the previous case could satisfy or spoil a check of the
// next one.
class SDTSDLGLoadTest : public CartulonTest {
protected:
    // Writes the transfer into its own folder and loads its catalog.
    int load(const Transfer& t, const std::string& flags = "",
             const std::string& folderName = "dlg") {
        // The catalog's name is appended to this path as it is, so writeTransfer has to return the
        // folder with its closing separator.
        const std::string folder = sdtsdlggen::writeTransfer(folderName, t);
        // The flags carry their own slashes and go straight after the operation's name, before the
        // blank and the path: "/Q/N=base" gives DLGSDTSLoadWave/Q/N=base "...TESTCATD.DDF". The
        // result is the error code of the command, 0 for success.
        return run("DLGSDTSLoadWave" + flags + " " + quoted(folder + t.catalogFile));
    }

    bool historyHas(const std::string& text) {
        return vorn::history().find(text) != std::string::npos;
    }

    std::string textPoint(vorn::data::Wave* w, int32_t i) {
        if (!w || i >= vorn::wavePoints(w->handle)) return "<none>";
        TextHandle slot = nullptr;
        // The data is addressed in bytes, hence the multiplication by the handle's size; memcpy
        // takes the handle out without assuming that the address is aligned for it.
        std::memcpy(&slot, vorn::waveData(w->handle) + i * sizeof slot, sizeof slot);
        return slot ? vorn::memory::handleText(slot) : std::string();
    }

    // Searches from the root whatever the current folder is, and gives null when there is no such
    // folder. A name with blanks or commas is passed in single quotes, as in "'TEST QUAD, ST'".
    vorn::data::Folder* childFolder(const std::string& name) {
        return vorn::data::findFolderByPath(vorn::data::root(), name, nullptr);
    }
};

TEST_F(SDTSDLGLoadTest, LoadsTheTransferWithInfoAndDataQuality) {
    ASSERT_EQ(load(Transfer{}), 0) << vorn::history();
    EXPECT_EQ(strVar("S_DLG_Info"), kDefaultInfo);
    EXPECT_EQ(strVar("S_waveNames"), kDefaultWaveNames);
    // V_flag counts the waves made: three for areas, two for lines, three for entity points and
    // three for nodes make the 11 names of kDefaultWaveNames.
    EXPECT_EQ(numVar("V_flag"), 11);
    EXPECT_EQ(strVar("S_fileName"), "TESTCATD.DDF");
    EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:");
    const std::pair<const char*, const char*> reports[] = {
        {"S_DLGDataQuality_AttAccuracy", "Attribute accuracy report."},
        {"S_DLGDataQuality_Completeness", "Completeness report."},
        {"S_DLGDataQuality_Lineage", "Lineage report."},
        {"S_DLGDataQuality_LogConsist", "Logical consistency report."},
        {"S_DLGDataQuality_PosAccuracy", "Positional accuracy report."}};
    for (const auto& r : reports) EXPECT_EQ(strVar(r.first), r.second) << r.first;
    EXPECT_FALSE(historyHas("Error")) << vorn::history();
}

TEST_F(SDTSDLGLoadTest, InfoTextFollowsTheReferenceSystem) {
    struct Case {
        const char* rsnm;
        const char* zone;
        const char* projectionLines;
    };
    // The code is compared with its case, so "utm" falls among the unknown systems. Those print
    // PROJECTION before GROUND_UNITS, the reverse of the known ones, and leave out the zone even
    // when one is stored; GEO has no ZONE line either.
    const Case cases[] = {
        {"UTM", " 18", "GROUND_UNITS=meters\rPROJECTION=UTM\rZONE= 18\r"},
        {"GEO", "", "GROUND_UNITS=degrees\rPROJECTION=Geographic\r"},
        {"utm", "18",
         "PROJECTION=unknown projection code-utm\rGROUND_UNITS=unknown projection code-utm\r"},
        {"SPCS", "3101",
         "PROJECTION=unknown projection code-SPCS\rGROUND_UNITS=unknown projection code-SPCS\r"},
    };
    for (const Case& c : cases) {
        Transfer t;
        t.xref.rsnm = c.rsnm;
        t.xref.zone = c.zone;
        t.xref.hdat = "NAX";
        t.iden.scale = 100000;
        vorn::data::resetData();
        ASSERT_EQ(load(t, "/Q"), 0) << c.rsnm;
        EXPECT_EQ(strVar("S_DLG_Info"),
                  std::string("TITLE=TEST QUAD, ST / HYDROGRAPHY\rSCALE=100000\r"
                              "DATASETID=SDTS DLG TEST\rSOURCE_DATE=1994\rSDTS_DATE=19970512\r") +
                      c.projectionLines + "HORIZONTAL_DATUM=NAX\r")
            << c.rsnm;
    }
}

TEST_F(SDTSDLGLoadTest, MissingDataQualityModuleIsReportedAndTheLoadGoesOn) {
    Transfer t;
    t.omit = {"DQLC"};
    ASSERT_EQ(load(t), 0) << vorn::history();
    const std::string h = vorn::history();
    // The quotes are empty because the module left out has no file name to show. The load reports
    // this one module first and sums up afterwards, which the comparison of the two positions
    // below checks.
    const size_t open =
        h.find("Failed to open data quality/logical consistency report file \"\"\r");
    const size_t summary = h.find(
        "Error loading data quality modules: Some Data Quality information will not be "
        "available.\r");
    EXPECT_NE(open, std::string::npos) << h;
    EXPECT_NE(summary, std::string::npos) << h;
    EXPECT_LT(open, summary);
    EXPECT_FALSE(hasStrVar("S_DLGDataQuality_LogConsist"));
    EXPECT_EQ(strVar("S_DLGDataQuality_Lineage"), "Lineage report.");
    EXPECT_EQ(strVar("S_DLGDataQuality_PosAccuracy"), "Positional accuracy report.");
    EXPECT_EQ(numVar("V_flag"), 11);
}

// The end of the name decides, without regard to case, and nothing needs to stand before CATD. The
// refused names show the limits: "XCATD.DDFX" and "CATD.DDF.BAK" hold the right text but go on
// after it, "CAT.DDF" lacks the D, and "CATDDDF" lacks the dot.
TEST_F(SDTSDLGLoadTest, CatalogFileNameMustEndInCATD) {
    for (const char* name : {"CATD.DDF", "AB12CATD.DDF", "ab12catd.ddf"}) {
        Transfer t;
        t.catalogFile = name;
        vorn::data::resetData();
        EXPECT_EQ(load(t, "/Q"), 0) << name;
        EXPECT_TRUE(findWave("QD12HYNO_X")) << name;
    }
    for (const char* name : {"CAT.DDF", "XCATD.DDFX", "CATD.DDF.BAK", "CATDDDF"}) {
        Transfer t;
        t.catalogFile = name;
        vorn::data::resetData();
        EXPECT_EQ(load(t, "/Q"), cartulon::ERR_NOT_CATD_DDF) << name;
        EXPECT_FALSE(findWave("QD12HYNO_X")) << name;
        EXPECT_FALSE(hasStrVar("S_DLG_Info")) << name;
    }
}

TEST_F(SDTSDLGLoadTest, ElevationFlagsAreRefused) {
    // A value no load here would give, set beforehand to show that a refused flag leaves V_flag
    // untouched. A load that starts and then fails sets it to 0 instead, as the next test expects.
    ASSERT_EQ(run("Variable V_flag=77"), 0);
    for (const char* flags : {"/V", "/L=5", "/X"}) {
        vorn::clearHistory();
        EXPECT_EQ(load(Transfer{}, flags), kFlagNotAllowed) << flags;
        EXPECT_FALSE(historyHas("Loading GIS data")) << flags;
        EXPECT_EQ(numVar("V_flag"), 77) << flags;
    }
}

TEST_F(SDTSDLGLoadTest, EachMissingModuleEndsTheLoadWithItsLine) {
    struct Case {
        const char* omit;
        int32_t scale;
        const char* line;
        bool transferPhase;  // fails before S_DLG_Info is written
    };
    // The failures fall on two sides of the writing of S_DLG_Info. Without IDEN, AHDR or XREF the
    // description cannot be made, so neither it nor S_DLG_DataFolder exists afterwards; the other
    // modules are missed later, when both strings are already there.
    const Case cases[] = {
        {"IDEN", 24000, "Unable to load Identifiaction module.\r", true},
        {"AHDR", 24000, "Error loading the AHDR module\r", true},
        {"XREF", 24000, "Unable to load external spatial reference data.\r", true},
        {"FF01", 24000, "Failed to load AHDR record number\r", false},
        {"STAT", 24000, "Unable to load transfer statistics module.\r", false},
        {"IREF", 24000, "Unable to load internal spatial reference data.\r", false},
        {"NP01", 24000, "Unable to load control points.\r", false},
        {"SPDM", 50000, "Unable to load control points.\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.omit);
        Transfer t;
        t.omit = {c.omit};
        // The scale chooses the module the control points come from: NP01 at 24000, SPDM at 50000.
        // The same history line therefore appears for either, depending on this value.
        t.iden.scale = c.scale;
        vorn::data::resetData();
        vorn::clearHistory();
        EXPECT_EQ(load(t), cartulon::ERR_LOADER_FAILED);
        EXPECT_TRUE(historyHas(c.line)) << vorn::history();
        EXPECT_EQ(numVar("V_flag"), 0);
        EXPECT_EQ(hasStrVar("S_DLG_Info"), !c.transferPhase);
        EXPECT_EQ(hasStrVar("S_DLG_DataFolder"), !c.transferPhase);
        EXPECT_FALSE(findWave("QD12HYNO_X"));
    }
    // The other scale's module is not needed.
    Transfer t;
    t.omit = {"SPDM"};
    vorn::data::resetData();
    EXPECT_EQ(load(t, "/Q"), 0);
    t.omit = {"NP01"};
    t.iden.scale = 50000;
    vorn::data::resetData();
    EXPECT_EQ(load(t, "/Q"), 0);
}

TEST_F(SDTSDLGLoadTest, MissingPolygonModuleLeavesAreasWithoutPolygonAttributes) {
    ASSERT_EQ(load(Transfer{}, "/Q"), 0);
    // The reference for the second load: RECORD ID comes with the area itself, while ENTITY_LABEL
    // is reached through the polygon module and is the part that disappears without PC01.
    EXPECT_EQ(textPoint(findWave("QD12HYARAT"), 0), "RECORD ID=1;ENTITY_LABEL=0421000;");

    Transfer t;
    t.omit = {"PC01"};
    vorn::data::resetData();
    ASSERT_EQ(load(t), 0) << vorn::history();
    EXPECT_TRUE(
        historyHas("Unable to load polygons. Some attribute information will be missing.\r"));
    EXPECT_EQ(textPoint(findWave("QD12HYARAT"), 0), "RECORD ID=1;");
    EXPECT_EQ(strVar("S_waveNames"), kDefaultWaveNames);
}

TEST_F(SDTSDLGLoadTest, ModuleFilesOutsideTheTransferFolderAreRefused) {
    // A real module one folder up: a path to it must not be followed.
    sdtsdlggen::writeTransfer("dlg", Transfer{});
    // The first two names lead to a file that really exists, written just above, so a load that
    // followed them would succeed and the test would notice. The absolute path and the bare ".."
    // cover names that leave the folder without naming a module.
    for (const char* bad :
         {"..\\dlg\\TESTIREF.DDF", "../dlg/TESTIREF.DDF", "C:\\Windows\\win.ini", ".."}) {
        SCOPED_TRACE(bad);
        Transfer t;
        t.fileOverride["IREF"] = bad;
        vorn::clearHistory();
        // Written to a folder of its own beside "dlg", so that "..\dlg\" in the module's name
        // leads from here to the real transfer.
        EXPECT_EQ(load(t, "", "escape"), cartulon::ERR_LOADER_FAILED);
        const std::string refused =
            std::string("The catalog names a module file outside its folder: \"") + bad + "\"\r";
        const std::string h = vorn::history();
        EXPECT_NE(h.find(refused), std::string::npos) << h;
        // The first and the last occurrence are at the same place, hence there is exactly one.
        EXPECT_EQ(h.find(refused), h.rfind(refused)) << "reported once";
        EXPECT_NE(h.find("Unable to load internal spatial reference data.\r"), std::string::npos);
    }
    // An attribute module named with a path describes nothing; the load goes on.
    Transfer t;
    // Unlike IREF, an attribute module is not required: the refusal is still written to the
    // history, but the load returns 0 and the area loses its ENTITY_LABEL, just as it does without
    // the polygon module.
    t.fileOverride["AHYF"] = "..\\dlg\\TESTAHYF.DDF";
    vorn::data::resetData();
    vorn::clearHistory();
    ASSERT_EQ(load(t, "", "escape"), 0);
    EXPECT_TRUE(historyHas("outside its folder: \"..\\dlg\\TESTAHYF.DDF\"\r"));
    EXPECT_EQ(textPoint(findWave("QD12HYARAT"), 0), "RECORD ID=1;");
}

TEST_F(SDTSDLGLoadTest, LineLayersComeBeforePointNodeLayers) {
    sdtsdlggen::Layer points;
    points.type = "Point-Node";
    points.agob = "02";
    points.theme = "ROADS AND TRAILS";
    Transfer t;
    // The Point-Node layer stands first in the transfer, so names made from the Line layer show
    // that the type decides and not the position. The point layer leaves no waves at all, since
    // the names are exactly the default ones.
    t.layers = {points, sdtsdlggen::Layer{}};
    ASSERT_EQ(load(t, "/Q"), 0);
    EXPECT_EQ(strVar("S_waveNames"), kDefaultWaveNames);

    // Without a Line layer the Point-Node layers load (no composite names
    // LE02: no quad number).
    t.layers = {points};
    vorn::data::resetData();
    ASSERT_EQ(load(t, "/Q"), 0);
    EXPECT_TRUE(findWave("RDNO_X"));
    EXPECT_EQ(numVar("V_flag"), 11);

    // Neither: nothing to load, but the transfer is described.
    t.layers[0].type = "Polygon";
    vorn::data::resetData();
    ASSERT_EQ(load(t, "/Q"), 0);
    EXPECT_EQ(numVar("V_flag"), 0);
    EXPECT_EQ(strVar("S_waveNames"), "");
    EXPECT_EQ(strVar("S_DLG_Info"), kDefaultInfo);
    EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:");
}

TEST_F(SDTSDLGLoadTest, ModuleSuffixComesFromAGOB) {
    struct Case {
        const char* agob;
        const char* suffix;
    };
    // An empty AGOB stands for 01, and the blank after "02 " is dropped.
    for (const Case& c : {Case{"", "01"}, Case{"02 ", "02"}}) {
        Transfer t;
        t.layers[0].agob = c.agob;
        // The references inside the transfer have to carry the same suffix as the layer. If this
        // one did not match, the quad number would be missing from the wave names; if the area's
        // reference to the polygon did not, ENTITY_LABEL would be missing from its text.
        t.composites[0].frid = {{std::string("LE") + c.suffix, 1}};
        t.layers[0].areaPoints[0].arid = {{std::string("PC") + c.suffix, 2}};
        vorn::data::resetData();
        ASSERT_EQ(load(t, "/Q"), 0) << c.agob;
        EXPECT_EQ(strVar("S_waveNames"), kDefaultWaveNames) << c.agob;
        EXPECT_EQ(textPoint(findWave("QD12HYARAT"), 0), "RECORD ID=1;ENTITY_LABEL=0421000;");
    }
}

TEST_F(SDTSDLGLoadTest, TransferStatisticsGiveTheCounts) {
    Transfer t;
    // Module names in the statistics are matched without case; NE01 has no
    // record, so no entity point waves are made.
    t.stats = {{{"le01", 1}, {"No01", 2}, {"na01", 1}, {"PC01", 2}}};
    ASSERT_EQ(load(t, "/Q"), 0);
    EXPECT_EQ(strVar("S_waveNames"),
              "QD12HYAR_X;QD12HYAR_Y;QD12HYARAT;QD12HYLI1_X;QD12HYLI1_Y;QD12HYNO_X;QD12HYNO_Y;"
              "QD12HYNOAT;");
    EXPECT_EQ(vorn::wavePoints(findWave("QD12HYNO_X")->handle), 2);
    EXPECT_FALSE(findWave("QD12HYEN_X"));
}

// The quad number is reached in steps: the layer's suffix names its line module, a composite that
// refers to that module leads to a record of AHDR, and the second value of that record is the
// number. Here the composite refers to LE02 while the layer uses LE01, so the chain breaks at its
// first step and the name starts with the theme's code.
TEST_F(SDTSDLGLoadTest, CompositeWithoutTheLineModuleGivesNoQuadNumber) {
    Transfer t;
    t.composites[0].frid = {{"LE02", 1}};
    ASSERT_EQ(load(t, "/Q"), 0);
    EXPECT_TRUE(findWave("HYNO_X"));
    EXPECT_FALSE(findWave("QD12HYNO_X"));
}

TEST_F(SDTSDLGLoadTest, TitleBeforeTheSlashNamesTheWaves) {
    struct Case {
        const char* title;
        const char* shortTitle;
    };
    // The cut falls one character before the slash, which normally removes the blank there. In
    // "QUAD NAME, ST / HYDROGRAPHY" the slash is at index 14 and 13 characters stay; in "AB/C" it
    // is at index 2, so only "A" stays. A slash at index 0 does not cut, and without a slash the
    // trailing blanks go.
    const Case cases[] = {{"QUAD NAME, ST / HYDROGRAPHY", "QUAD NAME, ST"},
                          {"AB/C", "A"},
                          {"NO SLASH   ", "NO SLASH"},
                          {"/LEADING", "/LEADING"}};
    for (const Case& c : cases) {
        Transfer t;
        t.iden.title = c.title;
        vorn::data::resetData();
        ASSERT_EQ(load(t, "/Q/W"), 0) << c.title;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // list begins with the title, followed directly by the quad number and the code.
        EXPECT_EQ(strVar("S_waveNames").rfind(std::string(c.shortTitle) + "QD12HYAR_X;", 0), 0u)
            << c.title << ": " << strVar("S_waveNames");
    }
}

TEST_F(SDTSDLGLoadTest, ThemeGivesTheCodeOfTheBaseName) {
    // The code is looked up, not cut from the theme's first letters: HYPSOGRAPHY gives HP and
    // VEGETATION gives SC. Case does not matter, and a theme without a code adds nothing, so
    // TRANSPORTATION leads to QD12AR_X.
    const std::pair<const char*, const char*> themes[] = {
        {"HYDROGRAPHY", "HY"}, {"hydrography", "HY"},      {"HYPSOGRAPHY", "HP"},
        {"VEGETATION", "SC"},  {"ROADS AND TRAILS", "RD"}, {"BOUNDARIES", "BD"},
        {"TRANSPORTATION", ""}};
    for (const auto& theme : themes) {
        Transfer t;
        t.layers[0].theme = theme.first;
        vorn::data::resetData();
        ASSERT_EQ(load(t, "/Q"), 0) << theme.first;
        EXPECT_EQ(strVar("S_waveNames").rfind(std::string("QD12") + theme.second + "AR_X;", 0), 0u)
            << theme.first << ": " << strVar("S_waveNames");
    }
}

// Only the text given with /N is shortened; the quad number and the theme's code stay whole. The
// room for it is 24 less the digits of the largest count and the length of the quad number, so a
// count of 5 and no quad number leave 24 - 1 - 0 = 23 characters, A to W in the last case.
TEST_F(SDTSDLGLoadTest, LayerBaseNameFitsTheCountsAndTheQuadNumber) {
    struct Case {
        const char* flags;
        const char* quad;
        int32_t polygonCount;  // the largest count: its digits are kept free
        const char* nodeWave;
    };
    const Case cases[] = {
        {"/N=hydro", "", 2, "hydroHYNO_X"},
        {"/N=hydro", "QD12", 250, "hydroQD12HYNO_X"},
        {"", "QD12", 2, "QD12HYNO_X"},
        // 24 - 3 digits - 8 characters of quad number: 13 characters kept.
        {"/N=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "Q2345678", 250, "ABCDEFGHIJKLMQ2345678HYNO_X"},
        {"/N=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "", 5, "ABCDEFGHIJKLMNOPQRSTUVWHYNO_X"},
    };
    for (const Case& c : cases) {
        Transfer t;
        // The second value of the header record is the quad number; an empty one adds nothing to
        // the name.
        t.ahdr.records[0].values[1] = c.quad;
        // The larger count is claimed by the statistics alone, as the polygon module itself stays
        // as generated. The load succeeds nevertheless, and the three digits of 250 are what
        // shortens the name.
        t.stats = {{{"LE01", 1}, {"NO01", 2}, {"NE01", 1}, {"NA01", 1}, {"PC01", c.polygonCount}}};
        vorn::data::resetData();
        ASSERT_EQ(load(t, c.flags), 0) << c.nodeWave << vorn::history();
        EXPECT_TRUE(findWave(c.nodeWave)) << c.nodeWave << ": " << strVar("S_waveNames");
    }
}

// Both layers start again from "base". Were the name carried over from the first layer, the second
// would get its quad number and code on top of QD12HY instead of baseQD12RD.
TEST_F(SDTSDLGLoadTest, EachLayerBuildsItsBaseNameAfresh) {
    sdtsdlggen::Layer roads;
    roads.agob = "02";
    roads.theme = "ROADS AND TRAILS";
    roads.areaPoints[0].arid = {{"PC02", 2}};
    Transfer t;
    t.layers.push_back(roads);
    // The second layer needs a composite of its own: it ties line module LE02 to the same AHDR
    // record, which gives both layers QD12.
    t.composites.push_back({2, {{"LE02", 1}}, {"AHDR", 1}});
    ASSERT_EQ(load(t, "/Q/N=base"), 0) << vorn::history();
    EXPECT_TRUE(findWave("baseQD12HYNO_X"));
    EXPECT_TRUE(findWave("baseQD12RDNO_X"));
    // Two layers of 11 waves each: the count runs on over the layers.
    EXPECT_EQ(numVar("V_flag"), 22);
}

TEST_F(SDTSDLGLoadTest, FileTitleNamesTheOutputFolder) {
    // /W with a bare /F: the folder takes the short title at once, with the
    // quad number of header record 0 when there is one.
    Transfer t;
    // Record 0 contributes only to the folder's name, as "_Q0". The waves below still hold QD12,
    // because their quad number comes from the record that the composite refers to.
    t.ahdr.records.insert(t.ahdr.records.begin(), {0, {"HEADER", "Q0"}});
    ASSERT_EQ(load(t, "/Q/W/F"), 0) << vorn::history();
    vorn::data::Folder* titled = childFolder("'TEST QUAD, ST_Q0'");
    ASSERT_TRUE(titled);
    EXPECT_TRUE(vorn::data::findWave(*titled, "TEST QUAD, STQD12HYNO_X"));
    EXPECT_TRUE(vorn::data::findStrVar(*titled, "S_DLG_Info"));
    EXPECT_TRUE(vorn::data::findStrVar(*titled, "S_DLGDataQuality_Lineage"));
    EXPECT_EQ(&vorn::data::current(), &vorn::data::root());
    // This string is read after the load has made the starting folder current again, while
    // S_DLG_Info was found in the new folder. A caller can thus learn from where it started where
    // the output went.
    EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:'TEST QUAD, ST_Q0':");

    // /W with /F=name: made under that name, renamed to the title at the end;
    // S_DLG_DataFolder names the folder as it is now.
    vorn::data::resetData();
    ASSERT_EQ(load(Transfer{}, "/Q/W/F=named"), 0) << vorn::history();
    EXPECT_FALSE(childFolder("named"));
    vorn::data::Folder* renamed = childFolder("'TEST QUAD, ST'");
    ASSERT_TRUE(renamed);
    EXPECT_TRUE(vorn::data::findWave(*renamed, "TEST QUAD, STQD12HYNO_X"));
    EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:'TEST QUAD, ST':");

    // /W without /F: no folder is made or renamed.
    vorn::data::resetData();
    vorn::data::Folder* existing = nullptr;
    ASSERT_EQ(vorn::data::createFolder(vorn::data::root(), "keep", &existing), 0);
    ASSERT_EQ(load(Transfer{}, "/Q/W"), 0);
    // Root still has just the folder made beforehand, so nothing was added, and its name below
    // shows that the title was not given to it either.
    EXPECT_EQ(vorn::data::root().children().size(), 1u);
    EXPECT_EQ(existing->name(), "keep");
    EXPECT_TRUE(findWave("TEST QUAD, STQD12HYNO_X"));
    EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:");

    // /F=name without /W keeps the name.
    vorn::data::resetData();
    ASSERT_EQ(load(Transfer{}, "/Q/F=lines"), 0);
    vorn::data::Folder* lines = childFolder("lines");
    ASSERT_TRUE(lines);
    EXPECT_TRUE(vorn::data::findWave(*lines, "QD12HYLI1_X"));
    EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:lines:");
}

TEST_F(SDTSDLGLoadTest, StartingFolderIsCurrentAgainAfterAFailure) {
    // One failure from before S_DLG_Info is written and one from after it, since the current
    // folder has to be restored on both paths.
    for (const char* omit : {"IDEN", "STAT"}) {
        SCOPED_TRACE(omit);
        vorn::data::resetData();
        vorn::data::Folder* sub = startInSub();
        ASSERT_TRUE(sub);
        Transfer t;
        t.omit = {omit};
        EXPECT_EQ(load(t, "/Q/F=out"), cartulon::ERR_LOADER_FAILED);
        EXPECT_EQ(&vorn::data::current(), sub);
    }
    // An abort inside the layer: the folder made for the load stays with
    // what was made, the starting folder is current again.
    vorn::data::resetData();
    vorn::data::Folder* sub = startInSub();
    ASSERT_TRUE(sub);
    vorn::setAbortAfter(4);
    // Checked with EXPECT so that the next line runs even if the code is wrong; an ASSERT would
    // leave the test with the abort still set.
    EXPECT_EQ(load(Transfer{}, "/Q/F=out"), cartulon::ERR_USER_ABORT);
    vorn::setAbortAfter(-1);
    EXPECT_EQ(&vorn::data::current(), sub);
    EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:sub:out:");
    EXPECT_EQ(numVar("V_flag"), 0);
}

// A load that fails after it overwrote waves of the user's (/O) puts each
// back whole, under its own handle; the waves it made anew stay, and only
// they are named in S_waveNames.
TEST_F(SDTSDLGLoadTest, AFailedLoadPutsBackTheWavesItOverwrote) {
    const std::vector<std::string> all = {"QD12HYAR_X",  "QD12HYAR_Y", "QD12HYARAT", "QD12HYLI1_X",
                                          "QD12HYLI1_Y", "QD12HYEN_X", "QD12HYEN_Y", "QD12HYENAT",
                                          "QD12HYNO_X",  "QD12HYNO_Y", "QD12HYNOAT"};
    struct Case {
        const char* omit;    // the module left out of the transfer, or ""
        const char* locked;  // the wave of the user's locked, or ""
        std::vector<std::string> users;
        int code;
        const char* line;
        const char* madeNames;  // S_waveNames
    };
    // With all eleven names taken by the user, the load makes no wave anew and S_waveNames is
    // empty. In the last case the user has five of them, and the six others are listed. They
    // include QD12HYNO_Y although the nodes could not be read, so a wave's existence after a
    // failure does not mean that it was filled.
    const Case cases[] = {
        {"NO01", "", all, cartulon::ERR_LOADER_FAILED, "Error reading nodes.\r", ""},
        {"NE01", "", all, cartulon::ERR_LOADER_FAILED, "Error reading degenerate lines.\r", ""},
        {"NA01", "", all, cartulon::ERR_LOADER_FAILED, "Error reading areas.\r", ""},
        {"LE01", "", all, 242, "Error reading lines.\r", ""},
        {"", "QD12HYNOAT", all, cartulon::ERR_LOADER_FAILED, "Failed to make wave 'QD12HYNOAT'",
         ""},
        {"NO01",
         "",
         {"QD12HYAR_Y", "QD12HYLI1_X", "QD12HYENAT", "QD12HYNO_X", "QD12HYNOAT"},
         cartulon::ERR_LOADER_FAILED,
         "Error reading nodes.\r",
         "QD12HYAR_X;QD12HYARAT;QD12HYLI1_Y;QD12HYEN_X;QD12HYEN_Y;QD12HYNO_Y;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.omit) + " " + c.locked + " " + c.madeNames);
        Transfer t;
        if (*c.omit) t.omit = {c.omit};
        vorn::data::resetData();
        // The kinds change with the position in the list, so most waves differ from what the load
        // puts in their place: QD12HYAR_Y is a text wave here and QD12HYARAT a two-dimensional
        // integer wave. Putting them back therefore takes type, dimensions, scaling and note, not
        // just the numbers.
        makeUserWaves(c.users);
        // The lock makes the load fail at QD12HYNOAT, the last name in the list. It is set before
        // the tree is recorded below, so that both texts describe the wave in the same state.
        if (*c.locked) vorn::data::setWaveLocked(*findWave(c.locked), true);
        const std::set<std::string> users(c.users.begin(), c.users.end());
        const std::string before = userTreeText(users);
        vorn::clearHistory();
        EXPECT_EQ(load(t, "/O"), c.code);
        EXPECT_TRUE(historyHas(c.line)) << vorn::history();
        // The filter by name keeps the waves made anew and the S_DLG strings out of the
        // comparison, which would otherwise differ in any load that got far enough to write them.
        EXPECT_EQ(userTreeText(users), before);
        EXPECT_EQ(strVar("S_waveNames"), c.madeNames);
        for (const std::string& name : all)
            EXPECT_TRUE(findWave(name)) << name << ": a wave the load made stays";
    }
}

class SDTSDLGReprojectionTest : public SDTSDLGLoadTest {
protected:
    // The first node's X and Y after loading with the flags (doubles).
    bool firstNode(const std::string& flags, const Transfer& t, double* x, double* y) {
        vorn::data::resetData();
        // The /D flag asks for double floats; the tests compare to 1e-6 of a degree and, where
        // nothing is converted, for equality. A failed load gives false and leaves x and y as they
        // were.
        if (load(t, "/Q/D" + flags) != 0) return false;
        const std::vector<double> xs = waveValues(findWave("QD12HYNO_X"));
        const std::vector<double> ys = waveValues(findWave("QD12HYNO_Y"));
        if (xs.empty() || ys.empty()) return false;
        *x = xs[0];
        *y = ys[0];
        return true;
    }
};

TEST_F(SDTSDLGReprojectionTest, NativeUTMIsReprojected) {
    // The first node lies on the central meridian of zone 18 (75 degrees west).
    Transfer t;
    double x = 0, y = 0;
    // An easting of 500000 m is the central meridian of a UTM zone, so the longitude is known
    // without calculation: -75 for zone 18. The latitude follows from the northing: 4000000 /
    // 0.9996 is about 4001600 m along the meridian, or 36.14 degrees.
    ASSERT_TRUE(firstNode("/M={1, 13}", t, &x, &y)) << vorn::history();
    EXPECT_NEAR(x, -75, 1e-6);
    EXPECT_NEAR(y, 36.14, 0.01);

    ASSERT_TRUE(firstNode("/M={2, 13, 17, 2}", t, &x, &y)) << vorn::history();
    // Zone 17 has its meridian at 81 degrees west. Six degrees at latitude 36.14 are about 540 km,
    // and with the false easting of 500 km the point comes to about 1.04 million. The northing
    // grows a little as well, because a parallel curves away from the equator in the projection
    // when it leaves the meridian.
    EXPECT_GT(x, 1.0e6) << "six degrees east of zone 17's meridian";
    EXPECT_LT(x, 1.1e6);
    EXPECT_GT(y, 4.0e6);

    // The transfer's own system: nothing is converted.
    ASSERT_TRUE(firstNode("/M={2, 13, 18, 2}", t, &x, &y));
    // Exact equality is intended: a conversion to geographic coordinates and back could change the
    // last digits, so this also shows that the step was skipped.
    EXPECT_EQ(x, 500000);
    EXPECT_EQ(y, 4000000);
    // HDAT is read without case: nax is NAD83, the target's datum 14.
    t.xref.hdat = "nax";
    ASSERT_TRUE(firstNode("/M={2, 14, 18, 2}", t, &x, &y)) << vorn::history();
    EXPECT_EQ(x, 500000);
    EXPECT_EQ(y, 4000000);
    // Without /M the stored coordinates stay.
    ASSERT_TRUE(firstNode("", t, &x, &y));
    EXPECT_EQ(x, 500000);
}

// The native system matters only when /M asks for a conversion: SPCS loads without it, as
// InfoTextFollowsTheReferenceSystem shows, but ends the load here. The datum has to be one of the
// transfer's own codes, so "NAD83" is not accepted where NAX is.
TEST_F(SDTSDLGReprojectionTest, UnusableNativeSystemEndsTheLoad) {
    struct Case {
        const char* rsnm;
        const char* hdat;
        const char* flags;
        bool line;  // the native projection line; none for a refused target
        int error;
    };
    // A target that cannot be made is refused before the transfer is read.
    const Case cases[] = {{"SPCS", "NAS", "/M={2, 13, 17, 2}", true, cartulon::ERR_LOADER_FAILED},
                          {"UTM", "NAD83", "/M={2, 13, 17, 2}", true, cartulon::ERR_LOADER_FAILED},
                          {"UTM", "NAS", "/M={2, 13, 17}", false, cartulon::ERR_LOADER_FAILED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rsnm) + " " + c.hdat + " " + c.flags);
        Transfer t;
        t.xref.rsnm = c.rsnm;
        t.xref.hdat = c.hdat;
        vorn::data::resetData();
        vorn::clearHistory();
        EXPECT_EQ(load(t, c.flags), c.error);
        EXPECT_EQ(historyHas("Failed initializing the data file native projection system.\r"),
                  c.line)
            << vorn::history();
        EXPECT_FALSE(findWave("QD12HYNO_X"));
        EXPECT_EQ(hasStrVar("S_DLG_Info"), c.error == cartulon::ERR_LOADER_FAILED);
    }
}

}  // namespace
