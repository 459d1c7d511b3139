// DEMLoadWave on generated USGS DEM files: values, dimensions, orientation,
// the note, the output variables and data folders, the dialog, and damaged
// files (void cells: DEMVoidsTest).
#include "CartulonFixture.h"

#include "CartulonErrors.h"

#include "hostsupport/NumberTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;
using demgen::DemFile;
using demgen::Layout;

// Vorn's code for the end of a file reached in the middle of a record.
constexpr int kEndOfFile = 610;

// The grid a DEM file describes: grid[column][row from the south], NaN void.
std::vector<std::vector<double>> expectedGrid(const DemFile& s, int rows, double zres = 1) {
    // The odd entries of corners are the four y values; the lowest of them is the y of row 0.
    double minY = s.corners[1];
    for (int i = 1; i < 4; ++i) minY = std::fmin(minY, s.corners[2 * i + 1]);
    // Cells that no profile reaches keep this NaN, which stands for a void cell throughout these
    // tests.
    std::vector<std::vector<double>> g(s.profiles.size(), std::vector<double>(rows, kNaN));
    for (size_t i = 0; i < s.profiles.size(); ++i) {
        const demgen::Profile& p = s.profiles[i];
        // A profile need not start in row 0. With minY 3999990 and p.y 4000020 the distance is 30,
        // so k is 1 and the elevations go to rows 1, 2, 3 and so on. The cell height is fixed at
        // 30 here, so a test that changes the file's cell height cannot compare with this grid.
        const int k = static_cast<int>(std::fabs(p.y - minY) / 30.0);
        for (size_t j = 0; j < p.elevations.size(); ++j) {
            const int r = k + static_cast<int>(j);
            // The scale applies to the elevation alone and the profile's datum is added unscaled:
            // 100 with zres 0.5 and datum -2.5 gives 47.5. Elevations above the top row are
            // dropped, which keeps the index inside the column.
            if (r < rows) g[i][r] = p.elevations[j] * zres + p.datum;
        }
    }
    return g;
}

// NaN compares unequal to itself, so two void cells need their own test before the exact
// comparison.
bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// A 3 x 4 grid whose second profile starts one row up (its lowest cell is
// void) and whose third has a local datum of 5.
DemFile irregularDem() {
    DemFile s = demgen::regularDem(3, 4);
    // Raising the start by one cell would put the fourth elevation in row 4, outside rows 0 to 3,
    // so the last one is removed along with the shift.
    s.profiles[1].y += 30;
    s.profiles[1].elevations.pop_back();
    s.profiles[2].datum = 5;
    return s;
}

using DEMLoadTest = CartulonTest;

// Without flags the load gives 32-bit floats in a 3 x 4 wave, with the profiles along dimension 0
// and the rows, south first, along dimension 1. The expected values are small whole numbers, which
// a float holds exactly, so no tolerance is needed.
TEST_F(DEMLoadTest, LoadsExactValuesScalingAndOutputs) {
    const DemFile s = irregularDem();
    const std::string path = writeFile("test.dem", demgen::buildDem(s, Layout::LineBreaks));
    ASSERT_EQ(run("DEMLoadWave " + quoted(path)), 0) << vorn::history();

    vorn::data::Wave* w = findWave("DEMWave");
    ASSERT_TRUE(w);
    EXPECT_EQ(vorn::waveNumType(w->handle), NT_FP32);
    EXPECT_EQ(vorn::waveDimSizes(w->handle), (std::array<int32_t, 4>{3, 4, 0, 0}));
    const auto g = expectedGrid(s, 4);
    const std::vector<double> v = waveValues(w);
    // Dimension 0 varies fastest in the data, so column i of row r is element i + 3 * r; column 2
    // of row 1, for example, is element 5.
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(same(v[static_cast<size_t>(i + 3 * r)], g[i][r]))
                << "column " << i << " row " << r << ": " << v[static_cast<size_t>(i + 3 * r)];
    EXPECT_TRUE(std::isnan(v[1])) << "the cell below the second profile is void";
    EXPECT_EQ(v[2 + 3 * 0], 100 + 20 + 5) << "local datum added";

    double delta, offset;
    // Dimension 0 carries x and dimension 1 carries y. Both offsets belong to the southwest cell,
    // so row 3 lies at 3999990 + 3 * 30 = 4000080.
    vorn::waveDimScale(w->handle, 0, delta, offset);
    EXPECT_EQ(offset, 500000);
    EXPECT_EQ(delta, 30);
    vorn::waveDimScale(w->handle, 1, delta, offset);
    EXPECT_EQ(offset, 3999990);
    EXPECT_EQ(delta, 30);
    double high, low;
    ASSERT_TRUE(vorn::waveFullScale(w->handle, high, low));
    // The full scale is held against the extremes the generated file declares, not against
    // extremes worked out from the loaded cells.
    EXPECT_EQ(high, s.maxElevation);
    EXPECT_EQ(low, s.minElevation);

    EXPECT_EQ(numVar("V_flag"), 1);
    EXPECT_EQ(strVar("S_fileName"), "test.dem");
    EXPECT_EQ(strVar("S_waveNames"), "DEMWave;");
    // The folder the load reports and the path the test wrote are joined and compared without
    // regard to letter case, since Windows file names do not depend on it.
    EXPECT_EQ(
        CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE,
                       (strVar("S_path") + strVar("S_fileName")).c_str(), -1, path.c_str(), -1),
        CSTR_EQUAL)
        << strVar("S_path");
    EXPECT_EQ(strVar("S_DEM_DataFolder"), "root:");
    const std::string h = vorn::history();
    EXPECT_NE(h.find("GENERATEDTESTQUAD\r"), std::string::npos) << h;
    EXPECT_NE(h.find("Loading GIS data from " + strVar("S_path") + "test.dem\r"), std::string::npos)
        << h;
}

// /V reverses the order of the rows and /X swaps the two dimensions. The scaling has to follow
// both, so that a cell keeps its map position whatever its place in the wave.
TEST_F(DEMLoadTest, OrientationFollowsVAndX) {
    const DemFile s = irregularDem();
    const auto g = expectedGrid(s, 4);
    struct Case {
        const char* flags;
        bool flip, transpose;
    };
    const Case cases[] = {
        {"", false, false}, {"/V", true, false}, {"/X", false, true}, {"/V/X", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // /O lets each pass reuse the name DEMWave; without it the second pass would make a wave
        // of another name and findWave would return the first one.
        ASSERT_EQ(load(s, std::string(c.flags) + "/O"), 0);
        vorn::data::Wave* w = findWave("DEMWave");
        ASSERT_TRUE(w);
        const int32_t d0 = c.transpose ? 4 : 3, d1 = c.transpose ? 3 : 4;
        EXPECT_EQ(vorn::waveDimSizes(w->handle), (std::array<int32_t, 4>{d0, d1, 0, 0}));
        const std::vector<double> v = waveValues(w);
        for (int i = 0; i < 3; ++i)
            for (int r = 0; r < 4; ++r) {
                // Rows in g count from the south. Flipped, row 0 goes to place 3 and row 3 to
                // place 0.
                const int rr = c.flip ? 3 - r : r;
                // Transposed, the four rows vary fastest, so with both flags column 2 of row 0 is
                // element 3 + 4 * 2 = 11; with neither it is element 2.
                const size_t at = static_cast<size_t>(c.transpose ? rr + 4 * i : i + 3 * rr);
                EXPECT_TRUE(same(v[at], g[i][r])) << "column " << i << " row " << r;
            }
        double delta, offset;
        vorn::waveDimScale(w->handle, c.transpose ? 0 : 1, delta, offset);
        // A flipped wave starts at the northern row, 3999990 + 90 = 4000080, and steps by -30,
        // which brings its last place back to 3999990. The x scaling below is the same in all four
        // cases and only changes its dimension.
        EXPECT_EQ(offset, c.flip ? 3999990 + 3 * 30 : 3999990);
        EXPECT_EQ(delta, c.flip ? -30 : 30);
        vorn::waveDimScale(w->handle, c.transpose ? 1 : 0, delta, offset);
        EXPECT_EQ(offset, 500000);
        EXPECT_EQ(delta, 30);
    }
}

TEST_F(DEMLoadTest, LineBreaksDoNotChangeWhatLoads) {
    // 400 rows: each profile spans three records (146 + 170 + 84 values).
    DemFile s = demgen::regularDem(2, 400);
    // 0.5 and -2.5 have exact binary forms, so scaling and shifting the whole-number elevations
    // leaves no rounding and the test can ask for equal values. The exponent letter is the D of
    // Fortran, which the number reader has to accept as well as E.
    s.zResolution = "0.500000D+00";
    s.profiles[1].datum = -2.5;
    const auto g = expectedGrid(s, 400, 0.5);
    std::vector<std::vector<double>> loaded;
    for (Layout layout : {Layout::NoBreaks, Layout::LineBreaks, Layout::TrimmedCRLF}) {
        ASSERT_EQ(load(s, "/O/D", layout), 0) << vorn::history();
        vorn::data::Wave* w = findWave("DEMWave");
        ASSERT_TRUE(w);
        EXPECT_EQ(vorn::waveDimSizes(w->handle), (std::array<int32_t, 4>{2, 400, 0, 0}));
        loaded.push_back(waveValues(w));
        EXPECT_EQ(numVar("V_flag"), 1);
    }
    // Only the first layout is held against the expected grid; the other two are then held against
    // the first. The vectors can be compared as a whole because this grid has no void cells: a
    // single NaN would make them unequal.
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < 400; ++r)
            ASSERT_EQ(loaded[0][static_cast<size_t>(i + 2 * r)], g[i][r]) << i << " " << r;
    EXPECT_EQ(loaded[0], loaded[1]);
    EXPECT_EQ(loaded[0], loaded[2]);
}

// The row count is the whole number of cell heights between the lowest and highest corner, plus
// one. From 3999995 to 4000290 is 295, or 9 whole cells of 30, hence 10 rows; a span of 299 gives
// 10 as well, and a span of 0 still gives one row.
TEST_F(DEMLoadTest, RowsComeFromTheCornersAndCellHeight) {
    struct Case {
        double minY, maxY;
        int rows;
    };
    // Corner y values spanning 10 cell heights give 11 rows; corners off the
    // cell lines count only the whole rows between them.
    const Case cases[] = {{3999990, 3999990 + 300, 11},
                          {3999995, 3999990 + 300, 10},
                          {3999990, 3999990 + 299, 10},
                          {3999990, 3999990, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minY << " to " << c.maxY);
        // One elevation for each profile lets the same file fit the smallest case, which has a
        // single row; the other cases leave the rows above it void.
        DemFile s = demgen::regularDem(2, 1);
        // The corners are x, y pairs that run southwest, northwest, northeast, southeast, so minY
        // stands first and last and maxY in the two middle pairs.
        const double corners[8] = {500000, c.minY, 500000, c.maxY, 500030, c.maxY, 500030, c.minY};
        for (int i = 0; i < 8; ++i) s.corners[i] = corners[i];
        ASSERT_EQ(load(s, "/O"), 0) << vorn::history();
        vorn::data::Wave* w = findWave("DEMWave");
        ASSERT_TRUE(w);
        EXPECT_EQ(vorn::waveDimSizes(w->handle)[1], c.rows);
    }
}

TEST_F(DEMLoadTest, NoteLinesInOrder) {
    DemFile s = irregularDem();
    // Accuracy data is switched on so that the note also gets its ABS_ and DEM_ lines, the last
    // eight of the expected keys.
    s.accuracy = 1;
    s.sectional = "B";
    ASSERT_EQ(load(s, ""), 0) << vorn::history();
    const std::string text = waveNote(findWave("DEMWave"));
    std::vector<std::string> keys;
    std::map<std::string, std::string> value;
    size_t start = 0;
    // Takes the note apart line by line. The keys go into a vector because their order, and a key
    // written twice, must show in the comparison; the map beside it serves only to look up values.
    // A last line without its carriage return stops the test here.
    while (start < text.size()) {
        const size_t end = text.find('\r', start);
        ASSERT_NE(end, std::string::npos) << "every line ends in a carriage return";
        const std::string line = text.substr(start, end - start);
        // The first equals sign ends the key, so a value may contain further ones.
        const size_t eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        keys.push_back(line.substr(0, eq));
        value[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    const std::vector<std::string> expected = {"TITLE",
                                               "DESCRIPTION",
                                               "SE_CORNER_DEG_LONG",
                                               "SE_CORNER_MIN_LONG",
                                               "SE_CORNER_SEC_LONG",
                                               "SE_CORNER_DEG_LAT",
                                               "SE_CORNER_MIN_LAT",
                                               "SE_CORNER_SEC_LAT",
                                               "PROCESS_CODE",
                                               "SECTIONAL_INDICATOR",
                                               "ORIGIN_CODE",
                                               "DEM_LEVEL",
                                               "PROJECTION",
                                               "ZONE",
                                               "PROJECTION_PARAMETERS",
                                               "GROUND_UNITS",
                                               "ELEVATION_UNITS",
                                               "BOUNDARY_SW_X",
                                               "BOUNDARY_SW_Y",
                                               "BOUNDARY_NW_X",
                                               "BOUNDARY_NW_Y",
                                               "BOUNDARY_NE_X",
                                               "BOUNDARY_NE_Y",
                                               "BOUNDARY_SE_X",
                                               "BOUNDARY_SE_Y",
                                               "MINELEVATION",
                                               "MAXELEVATION",
                                               "PLANIMETRIC_ANGLE",
                                               "CELLWIDTH",
                                               "CELLHEIGHT",
                                               "ZRESOLUTION",
                                               "ORIGIN_DATE",
                                               "SOURCE_DATE",
                                               "VERTICAL_DATUM",
                                               "HORIZONTAL_DATUM",
                                               "VERTICAL_DATUM_SHIFT",
                                               "ABS_RMSE_X",
                                               "ABS_RMSE_Y",
                                               "ABS_RMSE_Z",
                                               "ABS_SAMPLE_SIZE",
                                               "DEM_RMSE_X",
                                               "DEM_RMSE_Y",
                                               "DEM_RMSE_Z",
                                               "DEM_SAMPLE_SIZE"};
    EXPECT_EQ(keys, expected);
    // The file writes its real numbers with a D exponent and the note shows them with an E, the
    // rest of the field unchanged, blanks included. rfind picks the exponent letter, the last D in
    // the text.
    std::string sw = demgen::realField(500000);
    sw[sw.rfind('D')] = 'E';
    std::string zero = demgen::realField(0);
    zero[zero.rfind('D')] = 'E';
    std::string parameters;
    // Each of the fifteen projection parameters is followed by a comma, the last one too.
    for (int i = 0; i < 15; ++i) parameters += zero + ",";
    // A sample of the lines. Number fields keep the width they have in the file, as in " -81" and
    // "    17", and so does the sectional indicator, "B  "; the title and the description come
    // without trailing blanks.
    const std::map<std::string, std::string> values = {
        {"TITLE", "GENERATEDTESTQUAD"},
        {"DESCRIPTION", "made by the test generator"},
        {"SE_CORNER_DEG_LONG", " -81"},
        {"SE_CORNER_SEC_LAT", "  15.50"},
        {"PROCESS_CODE", "1"},
        {"SECTIONAL_INDICATOR", "B  "},
        {"PROJECTION", "UTM"},
        {"ZONE", "    17"},
        {"PROJECTION_PARAMETERS", parameters},
        {"GROUND_UNITS", "meters"},
        {"ELEVATION_UNITS", "meters"},
        {"BOUNDARY_SW_X", sw},
        {"CELLWIDTH", "0.300000E+02"},
        {"VERTICAL_DATUM", "NGVD 29"},
        {"HORIZONTAL_DATUM", "NAD 27"},
        {"ORIGIN_DATE", "1999"},
        {"SOURCE_DATE", "2001"},
        {"VERTICAL_DATUM_SHIFT", "    -12"},
        {"ABS_RMSE_X", "     1"},
        {"DEM_SAMPLE_SIZE", "     8"},
    };
    // A key missing from the note makes value[k] an empty string, so it shows as a mismatch with
    // the key's name.
    for (const auto& [k, v] : values) EXPECT_EQ(value[k], v) << k;
}

// A geographic file has no zone or projection parameters, so those lines are left out of the note
// altogether. A code outside the known ones does not fail the load: the note quotes the field as
// it stands, blanks included, so a blank horizontal datum ends in blanks after the hyphen.
TEST_F(DEMLoadTest, NoteOfAGeographicFileWithUnknownCodes) {
    DemFile s = irregularDem();
    s.system = 0;
    s.groundUnits = 3;
    s.elevationUnits = 7;
    s.verticalDatum = 9;
    s.recordAOverrides[890] = "  ";  // horizontal datum blank
    s.accuracy = 1;
    s.absCode = 0;  // only the second half of record C
    ASSERT_EQ(load(s, ""), 0) << vorn::history();
    const std::string text = waveNote(findWave("DEMWave"));
    EXPECT_EQ(text.find("ZONE="), std::string::npos);
    EXPECT_EQ(text.find("PROJECTION_PARAMETERS="), std::string::npos);
    EXPECT_EQ(text.find("ABS_RMSE_X="), std::string::npos);
    // Each text begins with the carriage return of the line before it and spans several lines, so
    // a match also proves that the keys start a line and follow each other directly.
    for (const char* line :
         {"\rPROJECTION=Geographic\rGROUND_UNITS=arc-seconds\rELEVATION_UNITS=unknown code-      "
          "7\r",
          "\rVERTICAL_DATUM=Unknown code-  9\rHORIZONTAL_DATUM=Unknown code-   \r",
          "\rDEM_RMSE_X=     5\rDEM_RMSE_Y=     6\rDEM_RMSE_Z=     7\rDEM_SAMPLE_SIZE=     8\r"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(DEMLoadTest, RefusedTypesLeaveEverythingUntouched) {
    // Marker values set by the user: if the load touched its output variables before it refused
    // the type, 77 and "before" would be gone.
    ASSERT_EQ(run("Variable V_flag=77"), 0);
    ASSERT_EQ(run("String S_fileName=\"before\""), 0);
    const DemFile s = irregularDem();
    struct Case {
        const char* flags;
        int error;
    };
    // 3 and 5 share bit 1 and are refused as complex; 80 and 96 share bit 64 and are refused as
    // unsigned. 72 has bit 64 too, but also bit 8, and the byte error is the one reported.
    const Case cases[] = {
        {"/Y=3", cartulon::ERR_DEM_COMPLEX},   {"/Y=5", cartulon::ERR_DEM_COMPLEX},
        {"/Y=8", cartulon::ERR_DEM_BYTE},      {"/Y=72", cartulon::ERR_DEM_BYTE},
        {"/Y=80", cartulon::ERR_DEM_UNSIGNED}, {"/Y=96", cartulon::ERR_DEM_UNSIGNED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(load(s, c.flags), c.error);
        EXPECT_EQ(numVar("V_flag"), 77);
        EXPECT_EQ(strVar("S_fileName"), "before");
        EXPECT_FALSE(findWave("DEMWave"));
    }
}

// /M with a file whose own system cannot be reprojected: 10005 after a line
// that says why, before the wave is made (one of that name stays as it was).
TEST_F(DEMLoadTest, NativeSystemsThatCannotBeReprojectedSayWhy) {
    struct Case {
        const char* what;
        std::function<void(DemFile&)> edit;
        const char* why;
    };
    // Each edit changes one property of a file that is otherwise UTM zone 17 on NAD 27, so the
    // reason in the history can only come from that property.
    const Case cases[] = {
        {"datum 9", [](DemFile& s) { s.horizontalDatum = 9; }, "its horizontal datum is unknown"},
        {"Albers", [](DemFile& s) { s.system = 3; },
         "only geographic, UTM and state plane files can be"},
        {"zone 61", [](DemFile& s) { s.zone = 61; }, "its zone 61 is not a zone of its system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vorn::data::resetData();
        // With /O this wave is the one the load would replace. Its five points of 7 show
        // afterwards whether the load got that far.
        ASSERT_EQ(run("Make/N=5 DEMWave = 7"), 0);
        DemFile s = irregularDem();
        c.edit(s);
        // Without this, a reason printed for an earlier case could satisfy the search below.
        vorn::clearHistory();
        EXPECT_EQ(load(s, "/O/M={1,13}"), cartulon::ERR_LOADER_FAILED);
        EXPECT_NE(vorn::history().find(
                      std::string("DEMLoadWave: the file cannot be reprojected: ") + c.why + "\r"),
                  std::string::npos)
            << vorn::history();
        EXPECT_EQ(waveValues("DEMWave"), std::vector<double>(5, 7));
        EXPECT_EQ(numVar("V_flag"), 0);
    }
}

TEST_F(DEMLoadTest, WaveNames) {
    DemFile s = irregularDem();
    s.sectional = "A";
    // /W names the wave after the title with the sectional indicator appended, here an A.
    ASSERT_EQ(load(s, "/W"), 0);
    EXPECT_EQ(strVar("S_waveNames"), "GENERATEDTESTQUADA;");
    EXPECT_TRUE(findWave("GENERATEDTESTQUADA"));
    ASSERT_EQ(load(s, "/A=foo"), 0);
    EXPECT_EQ(strVar("S_waveNames"), "foo;");
    // Without /O a second load of the same name makes a new wave.
    ASSERT_EQ(load(s, "/A=foo"), 0);
    // The name that came out is not spelled out, only that it differs from foo and that a wave of
    // that name exists. The list ends in a semicolon, which is cut off before the lookup.
    EXPECT_NE(strVar("S_waveNames"), "foo;");
    EXPECT_TRUE(findWave(strVar("S_waveNames").substr(0, strVar("S_waveNames").size() - 1)));
    // /N, unlike /A, takes the existing name without /O: foo is reported again although a wave foo
    // is already there.
    ASSERT_EQ(load(s, "/N=foo"), 0);
    EXPECT_EQ(strVar("S_waveNames"), "foo;");
    // A title of 40 characters: 30 of them and the indicator.
    s.title = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD";
    s.sectional = "Z";
    ASSERT_EQ(load(s, "/W"), 0);
    EXPECT_EQ(strVar("S_waveNames"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123Z;");
}

// With /F the current folder is root again after the load. S_DEM_DataFolder is read without naming
// a folder and tells where the output went, while V_flag and S_waveNames are looked up in bar
// itself.
TEST_F(DEMLoadTest, OutputDataFolder) {
    const DemFile s = irregularDem();
    ASSERT_EQ(load(s, "/F=bar"), 0) << vorn::history();
    EXPECT_EQ(&vorn::data::current(), &vorn::data::root());
    EXPECT_EQ(strVar("S_DEM_DataFolder"), "root:bar:");
    EXPECT_FALSE(findWave("DEMWave"));
    vorn::data::Folder* bar = vorn::data::findFolderByPath(vorn::data::root(), "bar", nullptr);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(vorn::data::findWave(*bar, "DEMWave"));
    vorn::data::NumVar* flag = vorn::data::findNumVar(*bar, "V_flag");
    ASSERT_TRUE(flag) << "the output variables are made in the output folder";
    EXPECT_EQ(flag->re, 1);
    EXPECT_TRUE(vorn::data::findStrVar(*bar, "S_waveNames"));

    // /F without a name: the folder is named after the file.
    ASSERT_EQ(load(s, "/F", Layout::LineBreaks, "quad.dem"), 0) << vorn::history();
    const std::string folderVar = strVar("S_DEM_DataFolder");
    // Unlike bar, this name contains a point and stands in single quotes in the path; the lookup
    // below passes the quotes too.
    EXPECT_EQ(folderVar, "root:'quad.dem':");
    EXPECT_TRUE(vorn::data::findFolderByPath(vorn::data::root(), "'quad.dem'", nullptr));
}

TEST_F(DEMLoadTest, DialogWhenTheFileIsMissing) {
    ASSERT_EQ(run("Variable V_flag=77"), 0);
    ASSERT_EQ(run("String S_fileName=\"before\""), 0);
    vorn::DialogAnswer cancel;
    cancel.button = 2;
    // The answer has to be in place before the command runs, because the dialog opens in the
    // middle of it. Cancelling returns -1 and leaves the user's two variables as they were.
    vorn::scriptDialogAnswer(cancel);
    EXPECT_EQ(run("DEMLoadWave " + quoted(fileFolder() + "nosuchfile.dem")), -1);
    EXPECT_EQ(numVar("V_flag"), 77);
    EXPECT_EQ(strVar("S_fileName"), "before");
    EXPECT_FALSE(findWave("DEMWave"));
    EXPECT_EQ(vorn::history().find("Loading GIS data from"), std::string::npos);

    // Chosen in the dialog (also a file whose name does not end in .dem).
    const std::string path =
        writeFile("chosen.txt", demgen::buildDem(irregularDem(), Layout::NoBreaks));
    vorn::DialogAnswer choose;
    choose.fileName = path;
    vorn::scriptDialogAnswer(choose);
    // No file is named at all here, so the dialog is the only source of the path, and S_fileName
    // must show the chosen file.
    ASSERT_EQ(run("DEMLoadWave/Q"), 0) << vorn::history();
    EXPECT_EQ(strVar("S_fileName"), "chosen.txt");
    EXPECT_EQ(numVar("V_flag"), 1);
    EXPECT_TRUE(findWave("DEMWave"));
}

TEST_F(DEMLoadTest, SymbolicPathsAndTheIFlag) {
    writeFile("test.dem", demgen::buildDem(irregularDem(), Layout::LineBreaks));
    std::string folder = fileFolder();
    // fileFolder ends in a separator, since file names are appended to it directly; the symbolic
    // path is set without it.
    vorn::setSymbolicPath("dems", folder.substr(0, folder.size() - 1));
    ASSERT_EQ(run("DEMLoadWave/P=dems \"test.dem\""), 0) << vorn::history();
    EXPECT_EQ(strVar("S_fileName"), "test.dem");
    EXPECT_EQ(numVar("V_flag"), 1);

    ASSERT_EQ(run("Variable V_flag=77"), 0);
    const int err = run("DEMLoadWave/P=nosuchpath \"test.dem\"");
    // -1 is the result of a cancelled dialog, so an unknown symbolic path has to give some other
    // nonzero code. The exact code is left open.
    EXPECT_NE(err, 0);
    EXPECT_NE(err, -1);
    EXPECT_EQ(numVar("V_flag"), 77) << "a failed parse sets no outputs";

    // /I shows the dialog even for a file that exists.
    vorn::DialogAnswer cancel;
    cancel.button = 2;
    vorn::scriptDialogAnswer(cancel);
    EXPECT_EQ(run("DEMLoadWave/I/P=dems \"test.dem\""), -1);
    EXPECT_EQ(numVar("V_flag"), 77);
    const std::vector<vorn::SeenDialog> seen = vorn::seenDialogs();
    ASSERT_FALSE(seen.empty());
    // The last dialog seen is the one /I opened; scripted tells that the prepared answer was used.
    EXPECT_TRUE(seen.back().scripted);
    EXPECT_EQ(seen.back().title, "Open") << "no prompt: the dialog keeps its own title";
}

TEST_F(DEMLoadTest, QuietWritesNoLoadingLine) {
    ASSERT_EQ(load(irregularDem(), "/Q"), 0);
    // The history is copied before the second load runs, because that one does write the loading
    // line.
    const std::string h = vorn::history();
    EXPECT_EQ(h.find("Loading GIS data from"), std::string::npos) << h;
    EXPECT_NE(h.find("GENERATEDTESTQUAD\r"), std::string::npos) << "the title is always shown";
    ASSERT_EQ(load(irregularDem(), "/O"), 0);
    EXPECT_NE(vorn::history().find("Loading GIS data from"), std::string::npos);
}

// Damaged files found before the wave is made (record A and the profiles'
// headers are read first): each gives its code and leaves no partial
// outputs, no leaked memory, and the data folder where it was.
TEST_F(DEMLoadTest, DamagedFilesGiveTheirErrorAndLeaveNothing) {
    using Edit = std::function<void(DemFile&)>;
    struct Case {
        const char* what;
        Edit edit;
        int error;
        bool truncate = false;
    };
    // Every edit breaks one field. The numbers fail in different ways: zero or negative where a
    // positive one is needed, a letter O in place of a digit, a valid number with a tail, and NAN.
    // Moving a profile 4 rows up starts it in row 4, just past rows 0 to 3, and 5 rows down starts
    // it in row -5. A cell height of 1e-9 turns a span of at least 90 into 9e10 rows or more,
    // beyond 32 bits.
    const Case cases[] = {
        {"cell height 0", [](DemFile& s) { s.cellHeight = "0.000000E+00"; },
         cartulon::ERR_DEM_BAD_NUMBER},
        {"cell height below 0", [](DemFile& s) { s.cellHeight = "-.30000E+02"; },
         cartulon::ERR_DEM_BAD_NUMBER},
        {"cell width 0", [](DemFile& s) { s.cellWidth = "0.0"; }, cartulon::ERR_DEM_BAD_NUMBER},
        {"cell height garbage", [](DemFile& s) { s.cellHeight = "3O.0"; },
         cartulon::ERR_DEM_BAD_NUMBER},
        {"no polygon sides", [](DemFile& s) { s.polygonSides = 0; }, cartulon::ERR_DEM_BAD_NUMBER},
        {"no columns", [](DemFile& s) { s.columns = 0; }, cartulon::ERR_DEM_BAD_NUMBER},
        {"garbage corner",
         [](DemFile& s) { s.recordAOverrides[546 + 24] = "   nonsense             "; },
         cartulon::ERR_DEM_BAD_NUMBER},
        {"NaN corner", [](DemFile& s) { s.recordAOverrides[546] = "                     NAN"; },
         cartulon::ERR_DEM_BAD_NUMBER},
        {"profile with no elevations", [](DemFile& s) { s.profiles[1].countText = "     0"; },
         cartulon::ERR_DEM_BAD_NUMBER},
        {"garbage profile y", [](DemFile& s) { s.profiles[2].yText = "        4.0E+06.5       "; },
         cartulon::ERR_DEM_BAD_NUMBER},
        {"profile above the rows", [](DemFile& s) { s.profiles[2].y += 4 * 30; },
         cartulon::ERR_DEM_PROFILE_OUTSIDE},
        {"profile below the rows", [](DemFile& s) { s.profiles[0].y -= 5 * 30; },
         cartulon::ERR_DEM_PROFILE_OUTSIDE},
        {"huge counts",
         [](DemFile& s) {
             // Entries 3 and 5 are the two northern y values. A span of 4000000 cells gives
             // 4000001 rows, and with 999999 columns about 4e12 cells: each count fits 32 bits,
             // their product does not.
             s.columns = 999999;
             s.corners[3] = s.corners[5] = 3999990 + 30.0 * 4000000;
         },
         cartulon::ERR_LOADER_FAILED},
        {"rows beyond 32 bits", [](DemFile& s) { s.cellHeight = "0.10000E-08"; },
         cartulon::ERR_LOADER_FAILED},
        {"truncated in a profile", [](DemFile&) {}, kEndOfFile, true},
    };
    // With a bare /F the output folder would be named after the file, so the second pass also
    // proves that a failed load leaves no folder behind.
    for (const std::string flags : {"", "/F"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + flags);
            // Each case starts from empty data and inside a subfolder, so a load that fails to
            // return to the folder it started in would be noticed.
            vorn::data::resetData();
            vorn::data::Folder* sub = startInSub();
            ASSERT_TRUE(sub);
            DemFile s = irregularDem();
            c.edit(s);
            std::string bytes = demgen::buildDem(s, Layout::NoBreaks);
            // Without line breaks each record takes 1024 bytes: record A, the first profile, then
            // 500 bytes of the second. The third profile has no bytes at all.
            if (c.truncate) bytes.resize(1024 + 1024 + 500);
            const std::string path = writeFile("damaged.dem", bytes);
            const std::string command = "DEMLoadWave" + flags + " " + quoted(path);
            EXPECT_EQ(run(command), c.error);
            // The command runs again here and has to give the same code, this time with an eye on
            // memory.
            expectRunLeaksNothing(command, c.error);
            expectFailedLoadLeftNothing(sub, "damaged.dem", "S_DEM_DataFolder");
        }
    }
}

// A file cut inside its last record, where a field it needs stands or
// should stand, ends with the end-of-file error, as GDAL refuses it (the
// cut field "  1359" would read as 13, a missing elevation as 0), and makes
// nothing. A last record that lacks only its blank padding, and files with
// a line end after every record (with or without the last one), load whole.
TEST_F(DEMLoadTest, AFileCutInsideItsLastRecordIsRefused) {
    DemFile s = irregularDem();
    // A value unlike the others, so that its six-character field can be found in the file's bytes.
    s.profiles[2].elevations.back() = 1359;  // the last elevation of the file
    const auto g = expectedGrid(s, 4);
    // The bytes up to the end of the last elevation field's text, less drop.
    const auto upTo = [&](Layout layout, const std::string& field, int drop) {
        const std::string bytes = demgen::buildDem(s, layout);
        // The search runs from the end because the same text may occur earlier; the last match
        // belongs to the last profile.
        const size_t at = bytes.rfind(field);
        EXPECT_NE(at, std::string::npos) << field;
        // drop counts back from the end of the field: 2 turns "  1359" into "  13", 6 removes it
        // entirely, and 0 keeps it whole and cuts only what follows.
        return bytes.substr(0, at + field.size() - static_cast<size_t>(drop));
    };
    const auto whole = [&](Layout layout, size_t drop) {
        const std::string bytes = demgen::buildDem(s, layout);
        // Here drop counts from the end of the file; 2 takes away the final CR LF.
        return bytes.substr(0, bytes.size() - drop);
    };
    // The third profile's count of 4 and the 1 after it, as two adjacent fields. A cut right
    // behind them leaves the rest of that header missing.
    const std::string lastHeader = demgen::intField(4) + demgen::intField(1);  // count, columns
    struct Case {
        const char* what;
        std::string bytes;
        int error;
    };
    const Case cases[] = {
        {"cut inside the last elevation", upTo(Layout::NoBreaks, "  1359", 2), kEndOfFile},
        {"cut before the last elevation", upTo(Layout::NoBreaks, "  1359", 6), kEndOfFile},
        {"cut inside the last profile's header", upTo(Layout::NoBreaks, lastHeader, 0), kEndOfFile},
        {"line ends, cut inside the last elevation", upTo(Layout::TrimmedCRLF, "  1359", 2),
         kEndOfFile},
        {"the last record without its blank padding", upTo(Layout::NoBreaks, "  1359", 0), 0},
        {"a line end after every record", whole(Layout::LineBreaks, 0), 0},
        {"blanks cut, CR LF after every record", whole(Layout::TrimmedCRLF, 0), 0},
        {"blanks cut, CR LF after every record but the last", whole(Layout::TrimmedCRLF, 2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vorn::data::resetData();
        vorn::data::Folder* sub = startInSub();
        ASSERT_TRUE(sub);
        const std::string path = writeFile("cut.dem", c.bytes);
        EXPECT_EQ(run("DEMLoadWave " + quoted(path)), c.error) << vorn::history();
        // A refused file must leave nothing behind; a file accepted with error 0 must give the
        // full grid, so a tolerated cut cannot hide a changed or missing cell.
        if (c.error) {
            expectFailedLoadLeftNothing(sub, "cut.dem", "S_DEM_DataFolder");
            continue;
        }
        vorn::data::Wave* w = findWave("DEMWave");
        ASSERT_TRUE(w);
        const std::vector<double> v = waveValues(w);
        // Stops the case before the loops below could index past a shorter vector.
        ASSERT_EQ(v.size(), 12u);
        for (int i = 0; i < 3; ++i)
            for (int r = 0; r < 4; ++r)
                EXPECT_TRUE(same(v[static_cast<size_t>(i + 3 * r)], g[i][r]))
                    << "column " << i << " row " << r << ": " << v[static_cast<size_t>(i + 3 * r)];
        EXPECT_EQ(numVar("V_flag"), 1);
    }
}

// A load that stops after it made its wave keeps that wave, named in
// S_waveNames with V_flag 0: the profiles read before the stop as they are,
// every other cell void (never 0, which would read as an elevation). A load
// that was to reproject keeps the grid as read, in the file's own
// coordinates.
TEST_F(DEMLoadTest, AFailedLoadKeepsTheWaveItMadeWithUnreadCellsVoid) {
    DemFile s = irregularDem();
    // The third elevation of the second profile starts like a number and breaks off at the x. The
    // headers are still in order, so the error comes only when the elevations are read, after the
    // wave was made.
    s.profiles[1].elevationTexts = {{2, "  1x23"}};  // the second profile cannot be read
    const auto g = expectedGrid(irregularDem(), 4);
    const std::string path = writeFile("damaged.dem", demgen::buildDem(s, Layout::NoBreaks));
    for (const std::string flags : {"", "/M={2,13,17,2}", "/F=out", "/D/X"}) {
        SCOPED_TRACE(flags);
        vorn::data::resetData();
        EXPECT_EQ(run("DEMLoadWave" + flags + " " + quoted(path)), cartulon::ERR_DEM_BAD_NUMBER);
        // With /F=out the wave and the output variables are looked for in that folder, otherwise
        // in root.
        vorn::data::Folder* out =
            flags == "/F=out" ? vorn::data::findFolderByPath(vorn::data::root(), "out", nullptr)
                              : &vorn::data::root();
        ASSERT_TRUE(out);
        vorn::data::Wave* w = vorn::data::findWave(*out, "DEMWave");
        ASSERT_TRUE(w) << vorn::history();
        const bool transposed = flags == "/D/X";
        EXPECT_EQ(vorn::waveDimSizes(w->handle), (transposed ? std::array<int32_t, 4>{4, 3, 0, 0}
                                                             : std::array<int32_t, 4>{3, 4, 0, 0}));
        double delta, offset;
        vorn::waveDimScale(w->handle, transposed ? 1 : 0, delta, offset);
        // With /M this matters most: the scaling must still describe the grid as read, because the
        // cells were never moved to the target projection.
        EXPECT_EQ(offset, 500000) << "the file's own coordinates";
        EXPECT_EQ(delta, 30);
        const std::vector<double> v = waveValues(w);
        ASSERT_EQ(v.size(), 12u);
        for (int i = 0; i < 3; ++i)
            for (int r = 0; r < 4; ++r) {
                const double got = v[static_cast<size_t>(transposed ? r + 4 * i : i + 3 * r)];
                // Only the first column has values. The second is void in every row, even where
                // its fields before the damaged one could be read: a profile is stored whole or
                // not at all.
                EXPECT_TRUE(same(got, i == 0 ? g[i][r] : kNaN))
                    << "column " << i << " row " << r << ": " << got;
            }
        const vorn::data::NumVar* flag = vorn::data::findNumVar(*out, "V_flag");
        ASSERT_TRUE(flag);
        // V_flag 0 tells a partial wave from a finished one, while S_waveNames still names it and
        // the note is already on it.
        EXPECT_EQ(flag->re, 0);
        const vorn::data::StrVar* names = vorn::data::findStrVar(*out, "S_waveNames");
        ASSERT_TRUE(names);
        EXPECT_EQ(vorn::data::strVarText(*names), "DEMWave;");
        EXPECT_NE(waveNote(w).find("TITLE=GENERATEDTESTQUAD\r"), std::string::npos);
    }
}

// A load that fails leaves a wave it would have overwritten, and all else
// the user had, as it was; the same wave loaded whole takes the grid, and
// stays the wave it was. Into the current folder and into an existing
// output folder, with and without reprojection.
TEST_F(DEMLoadTest, AFailedLoadLeavesTheWaveItWouldOverwrite) {
    using Edit = std::function<void(DemFile&)>;
    struct Case {
        const char* what;
        Edit edit;
        int error;
        const char* flags = "";
        bool truncate = false;
    };
    // With -32767, the void mark, in every cell a plain load would have nothing wrong with it;
    // only the reprojection needs at least one real elevation to work with.
    const auto voidEverywhere = [](DemFile& s) {
        for (demgen::Profile& p : s.profiles)
            for (int& e : p.elevations) e = -32767;
    };
    const Case cases[] = {
        {"an elevation field that is no number",
         [](DemFile& s) {
             s.profiles[2].elevationTexts = {{1, "  12ab"}};
         },
         cartulon::ERR_DEM_BAD_NUMBER},
        {"the same, reprojected",
         [](DemFile& s) {
             s.profiles[2].elevationTexts = {{1, "  12ab"}};
         },
         cartulon::ERR_DEM_BAD_NUMBER, "/M={2,13,17,2}"},
        {"no elevation to place in the target projection", voidEverywhere,
         cartulon::ERR_LOADER_FAILED, "/M={2,13,17,2}"},
        {"a file that ends in a profile", [](DemFile&) {}, kEndOfFile, "", true},
        {"a record A with a garbage cell height", [](DemFile& s) { s.cellHeight = "3O.0"; },
         cartulon::ERR_DEM_BAD_NUMBER},
        {"a profile below the rows", [](DemFile& s) { s.profiles[0].y -= 5 * 30; },
         cartulon::ERR_DEM_PROFILE_OUTSIDE},
    };
    // Gives the wave data, a note and scaling, and adds a variable and a second w in folder keep,
    // so that damage to the target or to its surroundings shows in the comparison.
    const auto setUp = [] {
        vorn::data::resetData();
        runOk("Make/N=5 w = p*3");
        runOk("Note w, \"mine\"");
        runOk("SetScale/P x 10, 2, \"m\", w");
        runOk("Variable keepMe = 7");
        runOk("NewDataFolder keep");
        runOk("Make/N=2 :keep:w = {4, 5}");
    };
    // Three ways to aim at an existing wave: /N in root, /N in folder keep, and /A, which needs /O
    // to overwrite.
    for (const char* where : {"/N=w", "/F=keep/N=w", "/O/A=w"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + where);
            setUp();
            // The text of the whole data tree, taken after setUp; a failed load has to give
            // exactly the same text again, with no new variables or folders.
            const std::string before = treeText();
            DemFile s = irregularDem();
            c.edit(s);
            std::string bytes = demgen::buildDem(s, Layout::NoBreaks);
            if (c.truncate) bytes.resize(1024 + 1024 + 500);
            const std::string path = writeFile("damaged.dem", bytes);
            EXPECT_EQ(run("DEMLoadWave" + std::string(where) + c.flags + " " + quoted(path)),
                      c.error);
            EXPECT_EQ(treeText(), before);
        }
        // Loaded whole, the wave of the name takes the grid in place: the
        // same wave, no other wave beside it.
        for (const char* flags : {"", "/M={2,13,17,2}"}) {
            SCOPED_TRACE(std::string("whole ") + where + flags);
            setUp();
            const bool inKeep = std::string(where).find("/F") != std::string::npos;
            vorn::data::Folder& folder =
                inKeep ? *vorn::data::findFolderByPath(vorn::data::root(), "keep", nullptr)
                       : vorn::data::root();
            // The handle is the wave's identity. A load that deleted w and made a new one of the
            // same name would pass every check on contents but not the one on this handle.
            const WaveHandle mine = vorn::data::findWave(folder, "w")->handle;
            ASSERT_EQ(load(irregularDem(), std::string(where) + flags), 0) << vorn::history();
            const vorn::data::StrVar* names = vorn::data::findStrVar(folder, "S_waveNames");
            ASSERT_TRUE(names);
            EXPECT_EQ(vorn::data::strVarText(*names), "w;");
            // A single wave in the folder rules out a temporary one left beside w.
            ASSERT_EQ(folder.waves().size(), 1u);
            const vorn::data::Wave* w = folder.waves()[0].get();
            EXPECT_EQ(w->handle, mine);
            EXPECT_EQ(vorn::waveDimSizes(w->handle), (std::array<int32_t, 4>{3, 4, 0, 0}));
            EXPECT_NE(waveNote(w).find("TITLE=GENERATEDTESTQUAD\r"), std::string::npos);
            double delta, offset;
            vorn::waveDimScale(w->handle, 1, delta, offset);
            // The target {2,13,17,2} has the file's own datum and zone, so the reprojected grid
            // lies almost exactly on the original one. The calculation may shift it slightly,
            // hence a tolerance of 1 on the offset and 0.01 on the step.
            EXPECT_NEAR(offset, 3999990, 1);
            EXPECT_NEAR(delta, 30, 0.01);
            const std::vector<double> v = waveValues(w);
            EXPECT_EQ(v[0], 100);
            // Column 2 of row 0: 120 in the file plus the local datum of 5.
            EXPECT_EQ(v[2], 125);
        }
    }
}

// An abort keeps the profiles read so far, the others void: in a wave the
// load makes, and in a wave it overwrites (the same wave, which takes the
// partial grid); reprojecting, as read, in the file's own coordinates.
TEST_F(DEMLoadTest, AbortWhileReadingKeepsThePartialWave) {
    struct Case {
        const char* flags;
        const char* folder;  // where the wave and V_flag land
        const char* wave;
    };
    for (const Case& c :
         {Case{"/F=out", "out", "DEMWave"}, Case{"/O/N=w", "", "w"},
          Case{"/M={2,13,17,2}", "", "DEMWave"}, Case{"/O/N=w/M={2,13,17,2}", "", "w"}}) {
        SCOPED_TRACE(c.flags);
        vorn::data::resetData();
        runOk("Make/N=5 w = p*3");
        const WaveHandle before = vorn::data::findWave(vorn::data::root(), "w")->handle;
        // Set just before the load, after the setup commands, so that the count applies to the
        // load's own abort checks.
        vorn::setAbortAfter(1);  // the second profile's check aborts
        EXPECT_EQ(load(irregularDem(), c.flags), cartulon::ERR_USER_ABORT);
        // Also with /F=out an abort has to lead back to the folder the command started in.
        EXPECT_EQ(&vorn::data::current(), &vorn::data::root());
        vorn::data::Folder* out =
            *c.folder ? vorn::data::findFolderByPath(vorn::data::root(), c.folder, nullptr)
                      : &vorn::data::root();
        ASSERT_TRUE(out);
        vorn::data::Wave* w = vorn::data::findWave(*out, c.wave);
        ASSERT_TRUE(w);
        if (std::string(c.wave) == "w")
            EXPECT_EQ(w->handle, before) << "the overwritten wave is the same wave";
        EXPECT_EQ(vorn::waveDimSizes(w->handle), (std::array<int32_t, 4>{3, 4, 0, 0}));
        const std::vector<double> v = waveValues(w);
        EXPECT_EQ(v[0], 100);
        // Element 4 is column 1 of row 1. The second profile starts one row up, so this is its
        // first elevation; element 1 below it would be void with or without the abort and would
        // prove nothing.
        EXPECT_EQ(v[1 + 3], 110) << "the second profile was stored before the abort";
        EXPECT_TRUE(std::isnan(v[2 + 3])) << "the third profile was never read: void";
        vorn::data::NumVar* flag = vorn::data::findNumVar(*out, "V_flag");
        ASSERT_TRUE(flag);
        EXPECT_EQ(flag->re, 0);
    }
    EXPECT_EQ(vorn::commandErrorText(cartulon::ERR_USER_ABORT), "Operation cancelled by user.");
}

}  // namespace
