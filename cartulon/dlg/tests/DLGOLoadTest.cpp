// DLGOLoadWave on generated DLG optional-format files: the waves made and
// their names, values and notes, the output variables and data folders,
// the flags it refuses, reprojection, and damaged files.
#include "CartulonFixture.h"

#include "CartulonErrors.h"
#include "DlgGenerator.h"
#include "UserWaves.h"

#include "hostsupport/NumberTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;
using dlggen::DlgFile;
using dlggen::Layout;

// Each test edits a generated DlgFile or its raw records, writes the bytes to a file, runs the
// real command line on it, and then inspects waves, variables and history. Data left by one run
// would be seen by the next, so tests that load repeatedly reset the data between cases.
class DLGOLoadTest : public CartulonTest {
protected:
    // The flags text is pasted straight after the operation name, so it must be empty or begin
    // with a slash. The result is the command's error code, 0 for a completed load.
    int loadDlg(const DlgFile& d, const std::string& flags, Layout layout = Layout::LineBreaks,
                const std::string& name = "test.do") {
        const std::string path = writeFile(name, dlggen::build(d, layout));
        return run("DLGOLoadWave" + flags + " " + quoted(path));
    }
    // Uses EXPECT rather than ASSERT because a googletest ASSERT can only return from a void
    // function. The name and history in the message show which wave was expected and what the
    // loader said.
    std::vector<double> wave(const std::string& name) {
        vorn::data::Wave* w = findWave(name);
        EXPECT_TRUE(w) << name << "\n" << vorn::history();
        return waveValues(w);
    }
};

// Expected contents of a line's X wave, in stored order. A line without pairs gives an empty
// vector, which matches a wave of zero points.
std::vector<double> xs(const std::vector<std::pair<double, double>>& pairs) {
    std::vector<double> out;
    for (const auto& p : pairs) out.push_back(p.first);
    return out;
}
std::vector<double> ys(const std::vector<std::pair<double, double>>& pairs) {
    std::vector<double> out;
    for (const auto& p : pairs) out.push_back(p.second);
    return out;
}

TEST_F(DLGOLoadTest, LoadsNodesAreasAndLinesWithTitleNames) {
    const DlgFile d = dlggen::sampleDlg();
    // The record layout must not affect the result: unbroken records, line breaks and CRLF all
    // have to give identical waves. The reset makes sure that each layout is judged by its own
    // waves and not by those of the layout before it.
    for (Layout layout : {Layout::NoBreaks, Layout::LineBreaks, Layout::CRLF}) {
        vorn::data::resetData();
        ASSERT_EQ(loadDlg(d, "/W/D", layout), 0) << vorn::history();
        // The base name under /W is the title followed by two letters for the category, here RD
        // for ROADS AND TRAILS.
        const std::string base = "SAMPLE QUADRD";
        // The order matters because the list is compared as one string: nodes, areas, then the
        // lines by number, with X before Y in each pair. Three lines give 4 + 2 * 3 = 10 waves,
        // the value expected in V_flag.
        const std::vector<std::string> names = {
            base + "NO_X",  base + "NO_Y",  base + "AR_X",  base + "AR_Y",  base + "LI0_X",
            base + "LI0_Y", base + "LI1_X", base + "LI1_Y", base + "LI2_X", base + "LI2_Y"};
        std::string list;
        for (const std::string& n : names) list += n + ";";
        EXPECT_EQ(strVar("S_waveNames"), list);
        EXPECT_EQ(numVar("V_flag"), 10);
        EXPECT_EQ(strVar("S_fileName"), "test.do");
        EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:");
        EXPECT_EQ(wave(base + "NO_X"), (std::vector<double>{500010.0, 500500.5, 501000.0}));
        EXPECT_EQ(wave(base + "NO_Y"), (std::vector<double>{3880000.0, 3880500.25, 3881000.0}));
        EXPECT_EQ(wave(base + "AR_X"), (std::vector<double>{500100.0, 500200.0}));
        EXPECT_EQ(wave(base + "AR_Y"), (std::vector<double>{3880100.0, 3880200.0}));
        for (size_t i = 0; i < d.lines.size(); ++i) {
            EXPECT_EQ(wave(base + "LI" + std::to_string(i) + "_X"), xs(d.lines[i].coordinates));
            EXPECT_EQ(wave(base + "LI" + std::to_string(i) + "_Y"), ys(d.lines[i].coordinates));
        }
        vorn::data::Wave* w = findWave(base + "LI1_Y");
        ASSERT_TRUE(w);
        EXPECT_EQ(vorn::waveNumType(w->handle), NT_FP64);
        const std::string n = waveNote(w);
        // rfind with position 0 only matches at the start, so this is a "begins with" test. The
        // title keeps its blank padding in the note: 11 letters and 29 blanks make a 40-character
        // field.
        EXPECT_EQ(n.rfind(std::string("SAMPLE QUAD") + std::string(29, ' ') + "\r", 0), 0u) << n;
        // Each text starts and ends with a carriage return, so a whole note line has to match,
        // trailing blanks included. A value with an extra digit, or a label with something in
        // front of it, would not be found.
        for (const char* line :
             {"\rSectional Indicator:    \r", "\rOriginal Source Material Date: 1987      \r",
              "\rOriginal Source Material Scale: 24000\r", "\rLevel Code: 3\r",
              "\rGround Reference System (1 is UTM): 1\r", "\rGround Reference System Zone: 17\r",
              "\rGround Reference System Units (2 is meters): 2\r",
              "\rGround distance resolution from map scale: 2.54\r",
              "\rNumber of file to map transformation parameters: 4\r",
              "\rHorizontal datum code. (Zero: NAD27, One: NAD83): 0\r",
              "\rVertical datum code (Zero: datum 29, One: datum 87): 0\r"})
            EXPECT_NE(n.find(line), std::string::npos) << line;
        EXPECT_NE(n.find("\rUSGS-NMD  DLG DATA"), std::string::npos);
        const std::string theme = "Theme: ROADS AND TRAILS    \r";
        // Comparing the tail shows that the theme is the last line of the note and that nothing
        // follows it. The category keeps its padding too, 16 characters and 4 blanks.
        EXPECT_EQ(n.substr(n.size() - theme.size()), theme);
        EXPECT_EQ(waveNote(findWave(base + "NO_X")), n) << "every wave has the same note";
    }
}

// Without /D the waves are single precision; the other precision tests ask for double explicitly.
TEST_F(DLGOLoadTest, SinglePrecisionByDefault) {
    ASSERT_EQ(loadDlg(dlggen::sampleDlg(), "/A=s"), 0) << vorn::history();
    vorn::data::Wave* w = findWave("sNO_Y");
    ASSERT_TRUE(w);
    EXPECT_EQ(vorn::waveNumType(w->handle), NT_FP32);
    // Between 2^21 and 2^22 single-precision values are 0.25 apart, so 3880500.25 is stored
    // exactly. A test value with a finer fraction would come back rounded.
    EXPECT_EQ(waveValues(w)[1], static_cast<double>(3880500.25f));
    EXPECT_TRUE(findWave("sLI2_X"));
    // A line without coordinates still gets its pair of waves, with zero points, so the numbers in
    // the wave names stay in step with the line records.
    EXPECT_EQ(vorn::wavePoints(findWave("sLI2_X")->handle), 0) << "a line with no pairs";
}

// Under /W the base name is built from the title, the sectional indicator (seen at scale 100000,
// not at 24000) and a two-letter category code.
TEST_F(DLGOLoadTest, TitleBaseNames) {
    struct Case {
        std::string dlgName;
        int scale;
        std::string sectional;
        std::string category;
        int lines;
        std::string nodeX;
    };
    // The first two rows differ only in scale, and only the second has F02 in its name. The
    // category rows show that case is ignored (Hydrography gives HY), that TRANSPORTATION adds no
    // letters, and that PIPELINES gets MT. For 1000 lines the title is cut to 24 - 4 = 20 letters,
    // A to T; the longest line name is then 20 + 2 + "LI" + 4 digits + "_X" = 30 characters at
    // most. For 5 lines it is cut to 23, A to W.
    const Case cases[] = {
        {"SAMPLE QUAD", 24000, "F02", "ROADS AND TRAILS", 3, "SAMPLE QUADRDNO_X"},
        {"SAMPLE QUAD", 100000, "F02", "ROADS AND TRAILS", 3, "SAMPLE QUADF02RDNO_X"},
        {"SAMPLE QUAD", 24000, "   ", "Hydrography", 1, "SAMPLE QUADHYNO_X"},
        {"SAMPLE QUAD", 24000, "   ", "VEGETATION", 1, "SAMPLE QUADSCNO_X"},
        {"SAMPLE QUAD", 24000, "   ", "HYPSOGRAPHY", 1, "SAMPLE QUADHPNO_X"},
        {"SAMPLE QUAD", 24000, "   ", "TRANSPORTATION", 1, "SAMPLE QUADNO_X"},
        {"SAMPLE QUAD", 24000, "   ", "PIPELINES", 1, "SAMPLE QUADMTNO_X"},
        // A long name is cut to 24 less the digits of the line count.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 24000, "   ", "RAILROADS", 1000,
         "ABCDEFGHIJKLMNOPQRSTRRNO_X"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 24000, "   ", "RAILROADS", 5,
         "ABCDEFGHIJKLMNOPQRSTUVWRRNO_X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodeX);
        vorn::data::resetData();
        DlgFile d = dlggen::sampleDlg();
        d.dlgName = c.dlgName;
        d.sourceScale = c.scale;
        d.sectional = c.sectional;
        d.categories[0].name = c.category;
        // Shrinks the sample's three lines to one or fills up with default lines. Only the number
        // of lines matters here, since its digits decide where a long title is cut.
        d.lines.resize(static_cast<size_t>(c.lines), dlggen::Line());
        const std::vector<std::string> r = dlggen::records(d);
        const std::string path = writeFile("title.do", dlggen::join(r, Layout::LineBreaks));
        ASSERT_EQ(run("DLGOLoadWave/W " + quoted(path)), 0) << vorn::history();
        // The message is cut short because the case of 1000 lines lists 2004 wave names.
        EXPECT_TRUE(findWave(c.nodeX)) << strVar("S_waveNames").substr(0, 200);
    }
}

// With /A the cut is made for each wave separately, so that the name fits 31 characters: 27 +
// "NO_X" is exactly 31 and stays whole, "LI0_X" leaves room for 26 and "LI10_Y" for 25. Line waves
// of one load can therefore have bases of different lengths.
TEST_F(DLGOLoadTest, LongBaseNamesAreCutForLineNumbers) {
    DlgFile d = dlggen::sampleDlg();
    d.lines.resize(11, dlggen::Line());
    const std::string base = "abcdefghijklmnopqrstuvwxyz0";  // 27 characters
    ASSERT_EQ(loadDlg(d, "/A=" + base), 0) << vorn::history();
    EXPECT_TRUE(findWave(base + "NO_X"));
    EXPECT_TRUE(findWave(base + "AR_Y"));
    EXPECT_TRUE(findWave(base.substr(0, 26) + "LI0_X"));
    EXPECT_TRUE(findWave(base.substr(0, 25) + "LI10_Y"));
    // Four node and area waves, and two for each of the 11 lines.
    EXPECT_EQ(numVar("V_flag"), 4 + 22);
}

// A file without lines is valid: the load succeeds and makes just the node and area waves.
TEST_F(DLGOLoadTest, NoLinesMakesFourWaves) {
    DlgFile d = dlggen::sampleDlg();
    d.lines.clear();
    ASSERT_EQ(loadDlg(d, "/A=z"), 0) << vorn::history();
    EXPECT_EQ(numVar("V_flag"), 4);
    EXPECT_EQ(strVar("S_waveNames"), "zNO_X;zNO_Y;zAR_X;zAR_Y;");
}

TEST_F(DLGOLoadTest, FlagsAndWaveTypes) {
    struct Case {
        const char* flags;
        int error;
        int numType;  // of the waves made on success
    };
    // Refused flags come first, then accepted ones. A fraction is dropped (4.7 acts as 4), and /D
    // wins over /Y=2, but /D does not rescue a type that is refused by itself, as /Y=16/D shows.
    const Case cases[] = {
        {"/Y=3", 101, 0},
        {"/Y=8", cartulon::ERR_DLG_WAVE_TYPE, 0},
        {"/Y=16/D", cartulon::ERR_DLG_WAVE_TYPE, 0},
        {"/Y=1", 101, 0},
        {"/Y=6", cartulon::ERR_NOT_A_NUMBER_TYPE, 0},  // both float bits: no type
        {"/V", 9, 0},
        {"/L=3", 9, 0},
        {"/X", 9, 0},
        {"/Y=4.7", 0, 4},
        {"/Y=2", 0, 2},
        {"/D", 0, 4},
        {"/Y=2/D", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        vorn::data::resetData();
        // The value 77 tells "left alone" from "cleared". An error in the flags must leave V_flag
        // as it was, whereas a load that fails later sets it to 0, as the reprojection test
        // expects.
        ASSERT_EQ(run("Variable V_flag=77"), 0);
        EXPECT_EQ(loadDlg(dlggen::sampleDlg(), std::string(c.flags) + "/A=t"), c.error);
        if (c.error == cartulon::ERR_DLG_WAVE_TYPE) {
            EXPECT_EQ(vorn::commandErrorText(c.error),
                      "Waves must be single- or double-precision when loading DLG files.");
        }
        if (c.error) {
            EXPECT_EQ(numVar("V_flag"), 77) << "nothing set when parsing fails";
            EXPECT_FALSE(findWave("tNO_X"));
            continue;
        }
        vorn::data::Wave* w = findWave("tLI1_X");
        ASSERT_TRUE(w) << vorn::history();
        EXPECT_EQ(vorn::waveNumType(w->handle), c.numType);
    }
}

// S_fileName must give the name in its original case, and the history line shows that the load
// announces itself when /Q is absent.
TEST_F(DLGOLoadTest, UpperCaseExtensionLoads) {
    ASSERT_EQ(loadDlg(dlggen::sampleDlg(), "/A=u", Layout::LineBreaks, "QUAD.OPT"), 0)
        << vorn::history();
    EXPECT_EQ(strVar("S_fileName"), "QUAD.OPT");
    EXPECT_NE(vorn::history().find("Loading GIS data from"), std::string::npos);
}

TEST_F(DLGOLoadTest, OutputDataFolder) {
    DlgFile d = dlggen::sampleDlg();
    d.sectional = "F02";
    ASSERT_EQ(loadDlg(d, "/F/W"), 0) << vorn::history();
    // The output folder is current only during the load; afterwards the user's folder is current
    // again.
    EXPECT_EQ(&vorn::data::current(), &vorn::data::root());
    vorn::data::Folder* out = nullptr;
    // The folder's exact name is not assumed here. After the reset it is the sole child expected
    // under root, so it is picked up by walking the children.
    for (auto& child : vorn::data::root().children())
        if (child) out = child.get();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->name().rfind("SAMPLE QUAD", 0), 0u) << out->name();
    EXPECT_EQ(out->name().find("F02"), std::string::npos)
        << "the title and sectional indicator cut to 31 characters";
    EXPECT_TRUE(vorn::data::findWave(*out, "SAMPLE QUADRDNO_X"));
    // V_flag is looked up in the output folder itself, while S_DLG_DataFolder is read from the
    // folder the command was started in, which is how the caller learns where the waves went.
    vorn::data::NumVar* flag = vorn::data::findNumVar(*out, "V_flag");
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->re, 10);
    // The folder name contains a blank, so the path needs quotes around it; the plain name "lines"
    // further down does not.
    EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:'" + out->name() + "':");

    vorn::data::resetData();
    ASSERT_EQ(loadDlg(d, "/F=lines/A=w"), 0) << vorn::history();
    vorn::data::Folder* lines = vorn::data::findFolderByPath(vorn::data::root(), "lines", nullptr);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(vorn::data::findWave(*lines, "wLI0_X"));
    EXPECT_EQ(strVar("S_DLG_DataFolder"), "root:lines:");
}

TEST_F(DLGOLoadTest, Reprojection) {
    DlgFile d = dlggen::sampleDlg();
    // The central meridian of zone 17 at 35 degrees north.
    d.nodes[0].x = 500000.0;
    d.nodes[0].y = 3873043.72;
    // /D is needed for the tolerance below: single-precision values near 81 are about 7.6e-6
    // apart, coarser than 1e-6.
    ASSERT_EQ(loadDlg(d, "/A=g/D/M={1,13}"), 0) << vorn::history();
    const std::vector<double> x = wave("gNO_X"), y = wave("gNO_Y");
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[0], -81.0, 1e-6);
    EXPECT_NEAR(y[0], 35.0, 0.01);
    // The third node is 1000 m east of the meridian, about 0.011 degrees at this latitude, so its
    // longitude is near -80.989.
    EXPECT_LT(x[2], -80.9);

    struct Case {
        const char* what;
        std::function<void(DlgFile&)> edit;
        const char* historyLine;
    };
    const Case cases[] = {
        {"reference system 2", [](DlgFile& f) { f.referenceSystem = 2; },
         "Unknown code for projection system read from file header: 2\r"},
        {"horizontal datum 2", [](DlgFile& f) { f.horizontalDatum = 2; },
         "DLGOLoadWave: Unknown code for horizontal datum read from file header: 2\r"},
    };
    // A /M code that names no projection (7) still has the header checked.
    for (const Case& c : cases) {
        // Both /M codes must fail with the same header message, which shows that the header check
        // does not depend on a usable target projection.
        for (const char* flags : {"/A=g/M={1,13}", "/A=g/M={7,13}"}) {
            SCOPED_TRACE(std::string(c.what) + " " + flags);
            vorn::data::resetData();
            vorn::clearHistory();
            DlgFile f = dlggen::sampleDlg();
            c.edit(f);
            EXPECT_EQ(loadDlg(f, flags), cartulon::ERR_LOADER_FAILED);
            EXPECT_NE(vorn::history().find(c.historyLine), std::string::npos) << vorn::history();
            EXPECT_FALSE(findWave("gNO_X"));
            EXPECT_EQ(numVar("V_flag"), 0);
        }
        // The same header is harmless without /M because no projection has to be built from it.
        // The file starts from a fresh sample, so the first node is at 500010 again and not at the
        // 500000 set above.
        DlgFile f = dlggen::sampleDlg();
        c.edit(f);
        ASSERT_EQ(loadDlg(f, "/A=g/D"), 0) << "without /M the file loads as stored";
        EXPECT_EQ(wave("gNO_X")[0], 500010.0);
    }
    vorn::data::resetData();
    EXPECT_EQ(loadDlg(d, "/A=g/M={2,13,17}"), cartulon::ERR_LOADER_FAILED) << "no units";
}

TEST_F(DLGOLoadTest, PointsThatCannotBeReprojectedHoldNaN) {
    DlgFile d = dlggen::sampleDlg();
    // The middle node is the bad one, so the good nodes on either side show that the point keeps
    // its place in the wave and that the walk goes on after it.
    d.nodes[1].y = 9.9e10;  // far beyond the earth
    vorn::clearHistory();
    ASSERT_EQ(loadDlg(d, "/A=g/D/M={1,13}"), 0) << vorn::history();
    const std::vector<double> x = wave("gNO_X"), y = wave("gNO_Y");
    ASSERT_EQ(x.size(), 3u);
    EXPECT_TRUE(std::isnan(x[1]) && std::isnan(y[1])) << x[1] << " " << y[1];
    EXPECT_FALSE(std::isnan(x[0]) || std::isnan(x[2]));
    // The count is per point, not per coordinate: both X and Y are NaN, but one point is reported.
    EXPECT_NE(vorn::history().find("DLGOLoadWave: 1 points could not be reprojected"),
              std::string::npos)
        << vorn::history();
}

// Damaged files: the error, a history line, no waves, no variables but the
// cleared ones, the starting folder current, nothing leaked.
TEST_F(DLGOLoadTest, DamagedFilesLeaveNothingBehind) {
    struct Case {
        const char* what;
        // Changes the list of records in place before they are joined, so a case can drop, shorten
        // or overwrite a single record.
        std::function<void(std::vector<std::string>&)> edit;
        const char* historyLine;
    };
    // Returns an edit that keeps the first records only. The header takes 13 of them, so cut(13)
    // ends the file just before the first node and cut(0) leaves it empty.
    const auto cut = [](size_t keep) {
        return [keep](std::vector<std::string>& r) { r.resize(keep); };
    };
    // Record numbers in the messages count from 1, while the line waves count from 0: "line record
    // 3" belongs to LI2. A count that is too large is caught by the type of the next record, so
    // with 4 nodes announced and 3 present the reader meets the first area, type 'A'.
    const Case cases[] = {
        {"empty file", cut(0), "Exception loading DLG header"},
        {"header only", cut(13), "The file ends before node record 1"},
        {"last line missing", [](std::vector<std::string>& r) { r.pop_back(); },
         "The file ends before line record 3"},
        {"an area missing", cut(22), "The file ends before area record 2"},
        {"no DLG in the banner", [](std::vector<std::string>& r) { r[0] = std::string(80, 'x'); },
         "Could not find 'DLG' in the file banner record"},
        {"no category", [](std::vector<std::string>& r) { dlggen::put(r[3], 60, "     0"); },
         "Maybe this is not a DLG-O file"},
        {"negative node count",
         [](std::vector<std::string>& r) { dlggen::put(r[12], 30, "    -1"); },
         "Maybe this is not a DLG-O file"},
        {"short record 4", [](std::vector<std::string>& r) { r[3].resize(40); },
         "Exception loading DLG header"},
        {"huge node count", [](std::vector<std::string>& r) { dlggen::put(r[12], 30, "999999"); },
         "Expected a node record"},
        {"huge coordinate count",
         [](std::vector<std::string>& r) {
             // Finds the first line record by its type letter. The loop has no end test and relies
             // on the sample holding at least one line.
             size_t line = 0;
             while (r[line][0] != 'L') ++line;
             dlggen::put(r[line], 42, "999999");
         },
         "The file ends before line record 1"},
        {"short attribute record", [](std::vector<std::string>& r) { r[17].resize(3); },
         "An attribute record is too short"},
        {"node count one too many",
         [](std::vector<std::string>& r) { dlggen::put(r[12], 30, "     4"); },
         "Expected a node record but found the record type 'A'"},
    };
    // The same damage is tried with the output in the current folder and in a new one, since /F
    // gives a failed load a folder to clean up as well.
    for (const std::string flags : {"", "/F", "/W/F"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + flags);
            vorn::data::resetData();
            vorn::clearHistory();
            // Starting in a subfolder rather than in root makes a load that returns to the wrong
            // folder visible.
            vorn::data::Folder* sub = startInSub();
            ASSERT_TRUE(sub);
            std::vector<std::string> r = dlggen::records(dlggen::sampleDlg());
            c.edit(r);
            const std::string path = writeFile("damaged.do", dlggen::join(r, Layout::LineBreaks));
            const std::string command = "DLGOLoadWave" + flags + " " + quoted(path);
            EXPECT_EQ(run(command), cartulon::ERR_LOADER_FAILED);
            EXPECT_NE(vorn::history().find(c.historyLine), std::string::npos) << vorn::history();
            expectRunLeaksNothing(command, cartulon::ERR_LOADER_FAILED);
            expectFailedLoadLeftNothing(sub, "damaged.do", "S_DLG_DataFolder");
        }
    }
    EXPECT_EQ(vorn::commandErrorText(cartulon::ERR_LOADER_FAILED),
              "File loader failed. See History for details.");
}

TEST_F(DLGOLoadTest, QuietLoadWritesOnlyTheFileChecks) {
    std::vector<std::string> r = dlggen::records(dlggen::sampleDlg());
    r.pop_back();
    const std::string path = writeFile("quiet.do", dlggen::join(r, Layout::NoBreaks));
    vorn::clearHistory();
    // Under /Q the messages that begin with "DLGOLoadWave:" are held back, but the error code is
    // still returned.
    EXPECT_EQ(run("DLGOLoadWave/Q " + quoted(path)), cartulon::ERR_LOADER_FAILED);
    EXPECT_EQ(vorn::history().find("DLGOLoadWave:"), std::string::npos) << vorn::history();
    // Reuses the file name so that the quoted path stays valid. The history is not cleared in
    // between; the banner was intact in the first run, so the message looked for can only come
    // from the second.
    r = dlggen::records(dlggen::sampleDlg());
    r[0] = std::string(80, 'x');
    writeFile("quiet.do", dlggen::join(r, Layout::NoBreaks));
    EXPECT_EQ(run("DLGOLoadWave/Q " + quoted(path)), cartulon::ERR_LOADER_FAILED);
    EXPECT_NE(vorn::history().find("Could not find 'DLG'"), std::string::npos)
        << "written also when quiet";
}

// Every single-byte change and every cut of a sample file: a result, never
// a crash or a hang; on error no waves and the folder unchanged.
TEST_F(DLGOLoadTest, MutatedFilesNeverCrash) {
    const std::string good = dlggen::build(dlggen::sampleDlg(), Layout::LineBreaks);
    // A fixed seed makes the variants the same in every run, so the index in a failure message
    // identifies the bytes. One more call of next() anywhere would change all the variants after
    // it.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        // Unsigned arithmetic wraps at 2^32, as this kind of generator needs. The shift drops the
        // low bits, which repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Aims at what the reader interprets: digits, signs, blanks, line breaks and record letters.
    // As a list of characters it has no terminating zero, so sizeof gives exactly the 8 choices.
    const char replacements[] = {'9', '-', ' ', '\n', 'D', '\xFF', '.', 'A'};
    int loaded = 0, refused = 0;
    for (int i = 0; i < 300; ++i) {
        std::string bytes = good;
        const int changes = 1 + static_cast<int>(next() % 4);
        for (int k = 0; k < changes; ++k)
            bytes[next() % bytes.size()] = replacements[next() % sizeof replacements];
        // The new length is between 0 and one less than the old, so an empty file can occur. The
        // cut comes after the replacements, which need a non-empty text to choose a position in.
        if (i % 10 == 0) bytes.resize(next() % bytes.size());
        vorn::data::resetData();
        const std::string path = writeFile("mutated.do", bytes);
        const int err = run("DLGOLoadWave/Q/A=m " + quoted(path));
        EXPECT_TRUE(err == 0 || err == cartulon::ERR_LOADER_FAILED) << i << ": " << err;
        if (err) {
            ++refused;
            EXPECT_TRUE(vorn::data::root().waves().empty()) << i;
        } else {
            ++loaded;
            // The data was reset before the run, so the waves in root are just those of this load
            // and their number must agree with V_flag.
            EXPECT_EQ(numVar("V_flag"), static_cast<double>(vorn::data::root().waves().size()));
        }
        EXPECT_EQ(&vorn::data::current(), &vorn::data::root());
    }
    std::printf("[ DLG-O    ] %d mutated files loaded, %d refused\n", loaded, refused);
    RecordProperty("loaded", loaded);
    RecordProperty("refused", refused);
    // Both outcomes have to occur; otherwise the loop would have checked only one of the two
    // branches above.
    EXPECT_GT(refused, 0);
    EXPECT_GT(loaded, 0);
    const vorn::memory::Ledger ledger = vorn::memory::ledger();
    EXPECT_EQ(ledger.misuses, 0u);
}

}  // namespace

// A load that fails while it makes its waves (a line wave's name is taken
// by a variable) leaves the waves it would have overwritten as they were,
// and makes nothing: with /O, /N and into an existing /F folder.
TEST_F(DLGOLoadTest, AFailedLoadLeavesTheWavesItWouldOverwrite) {
    const std::string path =
        writeFile("clash.do", dlggen::build(dlggen::sampleDlg(), Layout::LineBreaks));
    // All three forms give the base name t, so the same user objects clash in each.
    for (const std::string flags : {"/O/A=t", "/N=t", "/F=keep/O/A=t"}) {
        SCOPED_TRACE(flags);
        vorn::data::resetData();
        // /S makes the new folder current, so the user's waves and variable below are created
        // where /F=keep will write.
        if (flags.rfind("/F", 0) == 0) {
            ASSERT_EQ(run("NewDataFolder/S keep"), 0);
        }
        // Five points differ from the 3 nodes and 2 areas of the file, so an overwritten wave
        // would differ in size as well as in values.
        ASSERT_EQ(run("Make/N=5 tNO_X = 7"), 0);
        ASSERT_EQ(run("Make/N=5 tAR_Y = 8"), 0);
        ASSERT_EQ(run("Variable tLI1_X = 3"), 0);
        ASSERT_EQ(run("SetDataFolder root:"), 0);
        const std::string before = treeText();
        // The cause is passed on as its own error code here, not as the general ERR_LOADER_FAILED
        // used for damaged files.
        EXPECT_EQ(run("DLGOLoadWave" + flags + " " + quoted(path)), vorn::data::ERR_NAME_IN_USE)
            << vorn::history();
        EXPECT_EQ(treeText(), before);
    }
}

// A locked wave among those the load overwrites refuses the load after the
// waves before it were overwritten: each of those is put back whole (type,
// sizes, values or texts, note, scaling, full scale, units, dimension
// texts) under its own handle, and the waves made anew go.
TEST_F(DLGOLoadTest, ALockedWaveAmongThoseOverwrittenLeavesEveryWaveAsItWas) {
    const std::string path =
        writeFile("locked.do", dlggen::build(dlggen::sampleDlg(), Layout::LineBreaks));
    // Listed in the order in which S_waveNames gives them, so a name's position tells how many
    // waves come before it when it is the locked one.
    const std::vector<std::string> all = {"tNO_X",  "tNO_Y",  "tAR_X",  "tAR_Y",  "tLI0_X",
                                          "tLI0_Y", "tLI1_X", "tLI1_Y", "tLI2_X", "tLI2_Y"};
    struct Case {
        const char* flags;
        std::vector<std::string> users;  // the waves the user has
        const char* locked;
    };
    // Locking tLI2_Y, the last name, means nine waves to put back; locking tAR_X means two. In the
    // /N row the user has only some of the waves: before tLI2_X is reached, four of the user's are
    // overwritten and four are new (tNO_X, tAR_Y, tLI0_X, tLI0_Y), so restoring and removing are
    // both needed.
    const Case cases[] = {
        {"/O/A=t", all, "tLI2_Y"},
        {"/O/A=t", all, "tAR_X"},
        {"/N=t", {"tNO_Y", "tAR_X", "tLI1_X", "tLI1_Y", "tLI2_X"}, "tLI2_X"},
        {"/F=keep/O/A=t", all, "tLI1_X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " locked " + c.locked);
        vorn::data::resetData();
        const bool folder = std::string(c.flags).rfind("/F", 0) == 0;
        if (folder) {
            ASSERT_EQ(run("NewDataFolder/S keep"), 0);
        }
        makeUserWaves(c.users);
        // The wave is looked up by its bare name, so it has to be locked before root becomes the
        // current folder again.
        vorn::data::setWaveLocked(*findWave(c.locked), true);
        ASSERT_EQ(run("SetDataFolder root:"), 0);
        // Taken after the lock is set and with root current; the comparison at the end returns to
        // root first, so both texts describe the tree from the same place.
        const std::string before = userTreeText();
        vorn::clearHistory();
        EXPECT_EQ(run("DLGOLoadWave" + std::string(c.flags) + " " + quoted(path)),
                  vorn::data::ERR_OBJECT_IN_USE)
            << vorn::history();
        // The output variables aside (they are made in the output folder).
        if (folder) ASSERT_EQ(run("SetDataFolder keep"), 0);
        // A failed load leaves its output variables cleared, not with the names and count of waves
        // it had already handled.
        EXPECT_EQ(strVar("S_waveNames"), "");
        EXPECT_EQ(numVar("V_flag"), 0);
        ASSERT_EQ(run("SetDataFolder root:"), 0);
        EXPECT_EQ(userTreeText(), before);
    }
}
