// DEMSDTSLoadWave on generated SDTS raster transfers: the catalog's name
// rules, the cells, special values, the note, the scaling, the data folder
// after failures; the flags /V, /X, /Y, /D, /L, /W, /F and /M through the
// real module; damaged transfers, and a run of random mutations.
#include "SDTSTransferFiles.h"

#include "CartulonErrors.h"

#include "hostsupport/NumberTypes.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;
using fixture::CatalogEntry;

bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

class SDTSDEMLoadTest : public CartulonTest {
protected:
};

TEST_F(SDTSDEMLoadTest, LoadsCellsSpecialValuesNoteAndScaling) {
    writeTransfer("good");
    ASSERT_EQ(run("DEMSDTSLoadWave/P=sdts \"TESTCATD.DDF\""), 0) << vorn::history();
    EXPECT_EQ(numVar("V_flag"), 1);

    vorn::data::Wave* w = findWave("DEMWave");
    ASSERT_TRUE(w);
    EXPECT_EQ(vorn::waveNumType(w->handle), NT_FP32);
    EXPECT_EQ(vorn::waveDimSizes(w->handle), (std::array<int32_t, 4>{3, 4, 0, 0}));
    // Index column + 3 * (row counted from the south); the file's first row
    // is the northern one. The surplus cell of that row is dropped, not
    // carried into the next row.
    const double expected[4][3] = {
        {410, 420, 430}, {kNaN, 320, 330}, {210, kNaN, 230}, {110, 120, 130}};
    const std::vector<double> v = waveValues(w);
    ASSERT_EQ(v.size(), 12u);
    for (int south = 0; south < 4; ++south)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(same(v[static_cast<size_t>(c + 3 * south)], expected[south][c]))
                << "column " << c << " row " << south << ": "
                << v[static_cast<size_t>(c + 3 * south)];

    double delta, offset;
    vorn::waveDimScale(w->handle, 0, delta, offset);
    EXPECT_EQ(offset, 500000);
    EXPECT_EQ(delta, 30);
    vorn::waveDimScale(w->handle, 1, delta, offset);
    EXPECT_EQ(offset, 4000000);
    EXPECT_EQ(delta, 30);

    EXPECT_EQ(waveNote(w),
              "TITLE=TEST QUAD  X\rSCALE=24000\rDATASETID=SDTS TEST\rSOURCE_DATE=1990\r"
              "SDTS_DATE=19970101\rELEVATION_UNITS=METERS\rMINELEVATION=100\r"
              "MAXELEVATION=900\rCELLWIDTH=30\rCELLHEIGHT=30\rPROJECTION=UTM\r"
              "HORIZONTAL_DATUM=NAS\rVERTICAL_DATUM=NGVD\rZONE= 18\r"
              "BOUNDARY_SW_X=500000.00\rBOUNDARY_SW_Y=4000000.00\r"
              "BOUNDARY_NW_X=500000.00\rBOUNDARY_NW_Y=4000090.50\r"
              "BOUNDARY_NE_X=500060.25\rBOUNDARY_NE_Y=4000090.50\r"
              "BOUNDARY_SE_X=500060.25\rBOUNDARY_SE_Y=4000000.00\r");
}

// Cells stored as 32-bit floats (the schema's format BFP32) load as their
// values; a whole number among the domain's void and fill values is a void,
// whatever the wave's number type. A stored NaN stays void too.
TEST_F(SDTSDEMLoadTest, FloatCellsLoadAsTheirValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Modules modules = standardModules();
    modules["TESTDDSH.DDF"] = fixture::makeDDSH("METERS", "BFP32");
    modules["TESTCEL0.DDF"] = fixture::makeFloatCEL0({{110.25f, -1.f, 130.5f},
                                                      {-2.f, 0.125f, -1.5f},
                                                      {nan, 320.75f, 1e6f},
                                                      {-2.5f, 420, 3e-5f}});
    writeTransfer("floats", modules);
    const double expected[4][3] = {{-2.5, 420, 3e-5f},
                                   {kNaN, 320.75, 1e6},
                                   {kNaN, 0.125, -1.5},
                                   {110.25, kNaN, 130.5}};  // rows from the south
    // A 32-bit integer wave truncates toward zero and keeps its void pattern.
    const double int32Void = static_cast<int32_t>(static_cast<uint32_t>(2415919103u));
    for (const char* flags : {"", "/D", "/Y=32"}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(run(std::string("DEMSDTSLoadWave/O") + flags + "/P=sdts \"TESTCATD.DDF\""), 0)
            << vorn::history();
        vorn::data::Wave* w = findWave("DEMWave");
        ASSERT_TRUE(w);
        const int32_t type = vorn::waveNumType(w->handle);
        const std::vector<double> v = waveValues(w);
        ASSERT_EQ(v.size(), 12u);
        for (int south = 0; south < 4; ++south)
            for (int c = 0; c < 3; ++c) {
                double want = expected[south][c];
                if (type == 2 && !std::isnan(want)) want = static_cast<float>(want);
                if (type == 32) want = std::isnan(want) ? int32Void : std::trunc(want);
                const double got = v[static_cast<size_t>(c + 3 * south)];
                EXPECT_TRUE(same(got, want)) << "column " << c << " row " << south << ": " << got;
            }
    }
}

TEST_F(SDTSDEMLoadTest, CatalogNameMustEndInCATD) {
    for (const char* name : {"CATD.DDF", "ab12CATD.DDF", "catd.ddf"}) {
        writeTransfer("names", standardModules(name));
        vorn::data::resetData();
        EXPECT_EQ(run(std::string("DEMSDTSLoadWave/P=sdts \"") + name + "\""), 0)
            << name << "\n"
            << vorn::history();
        EXPECT_TRUE(findWave("DEMWave")) << name;
    }
    for (const char* name : {"CATD.DDF.BAK", "XCATD.DDFX", "CAT.DDF", "CATDDDF"}) {
        writeTransfer("names", standardModules(name));
        EXPECT_EQ(run(std::string("DEMSDTSLoadWave/P=sdts \"") + name + "\""),
                  cartulon::ERR_NOT_SDTS_CATALOG)
            << name;
    }
}

TEST_F(SDTSDEMLoadTest, CatalogFilesOutsideTheFolderAreRefused) {
    // A real module one folder up: a path to it must not be followed.
    writeTransfer("good");
    for (const char* bad :
         {"..\\good\\TESTRSDF.DDF", "../good/TESTRSDF.DDF", "C:\\Windows\\win.ini", ".."}) {
        std::vector<CatalogEntry> catalog = standardCatalog();
        catalog[7].file = bad;
        writeTransfer("escape", standardModules("TESTCATD.DDF", catalog));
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
    catalog.pop_back();  // no CEL0
    writeTransfer("nocells", standardModules("TESTCATD.DDF", catalog));
    vorn::data::Folder* sub = startInSub();
    ASSERT_TRUE(sub);
    EXPECT_EQ(run("DEMSDTSLoadWave/F=out/P=sdts \"TESTCATD.DDF\""), cartulon::ERR_LOADER_FAILED);
    EXPECT_NE(vorn::history().find("No CEL0 module in file:TESTCATD.DDF\r"), std::string::npos)
        << vorn::history();
    EXPECT_EQ(&vorn::data::current(), sub) << "the starting folder is current again";
}

TEST_F(SDTSDEMLoadTest, FewerThanFourCornersIsRefused) {
    Modules modules = standardModules();
    modules["TESTSPDM.DDF"] = fixture::makeSPDM({{500000, 4000000}, {500000, 4000090}});
    writeTransfer("corners", modules);
    EXPECT_EQ(run("DEMSDTSLoadWave/P=sdts \"TESTCATD.DDF\""), cartulon::ERR_LOADER_FAILED);
    EXPECT_FALSE(findWave("DEMWave"));
}

// ---------------------------------------------------------------------------
// The flags through the real module.

std::string loadCommand(const std::string& flags) {
    return "DEMSDTSLoadWave" + flags + "/P=sdts \"TESTCATD.DDF\"";
}

// Without /V the southern row is index 0 of the row dimension; /V keeps the
// file's north-first order and turns the row scaling round; /X swaps the
// dimensions. The void (-1) and fill (-2) cells are NaN.
TEST_F(SDTSDEMLoadTest, OrientationFollowsVAndX) {
    writeTransfer("good");
    const double N = kNaN;
    struct Case {
        const char* flags;
        std::array<int32_t, 4> sizes;
        std::vector<double> values;
        double x0, dx, y0, dy;  // dimension 0, then dimension 1
    };
    const Case cases[] = {
        {"",
         {3, 4, 0, 0},
         {410, 420, 430, N, 320, 330, 210, N, 230, 110, 120, 130},
         500000,
         30,
         4000000,
         30},
        {"/V",
         {3, 4, 0, 0},
         {110, 120, 130, 210, N, 230, N, 320, 330, 410, 420, 430},
         500000,
         30,
         4000090,
         -30},
        {"/X",
         {4, 3, 0, 0},
         {410, N, 210, 110, 420, 320, N, 120, 430, 330, 230, 130},
         4000000,
         30,
         500000,
         30},
        {"/V/X",
         {4, 3, 0, 0},
         {110, 210, N, 410, 120, N, 320, 420, 130, 230, 330, 430},
         4000090,
         -30,
         500000,
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(run(loadCommand(std::string(c.flags) + "/O")), 0) << vorn::history();
        vorn::data::Wave* w = findWave("DEMWave");
        ASSERT_TRUE(w);
        const Grid g = waveGrid(w);
        EXPECT_EQ(g.sizes, c.sizes);
        ASSERT_EQ(g.values.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_TRUE(same(g.values[i], c.values[i])) << i << ": " << g.values[i];
        EXPECT_EQ(g.x0, c.x0);
        EXPECT_EQ(g.dx, c.dx);
        EXPECT_EQ(g.y0, c.y0);
        EXPECT_EQ(g.dy, c.dy);
        double high = 0, low = 0;
        ASSERT_TRUE(vorn::waveFullScale(w->handle, high, low));
        EXPECT_EQ(high, 900);  // the domain's MAX and MIN, not the cells'
        EXPECT_EQ(low, 100);
    }
}

// /Y and /D choose the number type; the void and fill cells take the type's
// void value or the /L number. Refused types end the call in parsing: no
// output variables, no history line, no wave.
TEST_F(SDTSDEMLoadTest, NumberTypesAndTheFillNumber) {
    writeTransfer("good");
    const double int16Void = static_cast<int16_t>(static_cast<uint16_t>(36863));
    const double int32Void = static_cast<int32_t>(static_cast<uint32_t>(2415919103u));
    struct Case {
        const char* flags;
        int error;
        int32_t type;     // when loaded
        double voidCell;  // the cells -1 and -2 of the file
    };
    const Case cases[] = {
        {"", 0, 2, kNaN},
        {"/Y=2", 0, 2, kNaN},
        {"/Y=2.9", 0, 2, kNaN},  // truncated toward zero
        {"/Y=4", 0, 4, kNaN},
        {"/D", 0, 4, kNaN},
        {"/Y=16", 0, 16, int16Void},
        {"/Y=32", 0, 32, int32Void},
        {"/Y=16/D", 0, 4, kNaN},  // /D wins over /Y
        {"/L=-9999", 0, 2, -9999},
        {"/L=12.5/D", 0, 4, 12.5},
        {"/Y=16/L=-9999", 0, 16, -9999},
        {"/Y=32/L=-32768", 0, 32, -32768},
        {"/Y=1", cartulon::ERR_DEM_COMPLEX, 0, 0},
        {"/Y=3", cartulon::ERR_DEM_COMPLEX, 0, 0},
        {"/Y=5", cartulon::ERR_DEM_COMPLEX, 0, 0},
        {"/Y=33", cartulon::ERR_DEM_COMPLEX, 0, 0},
        {"/Y=5/D", cartulon::ERR_DEM_COMPLEX, 0, 0},
        {"/Y=8", cartulon::ERR_DEM_BYTE, 0, 0},
        {"/Y=72", cartulon::ERR_DEM_BYTE, 0, 0},  // the byte test comes first
        {"/Y=64", cartulon::ERR_DEM_UNSIGNED, 0, 0},
        {"/Y=80", cartulon::ERR_DEM_UNSIGNED, 0, 0},
        {"/Y=96", cartulon::ERR_DEM_UNSIGNED, 0, 0},
        {"/Y=80/D", cartulon::ERR_DEM_UNSIGNED, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        vorn::data::resetData();
        ASSERT_EQ(run("Variable V_flag=77"), 0);
        ASSERT_EQ(run("String S_fileName=\"before\""), 0);
        vorn::clearHistory();
        EXPECT_EQ(run(loadCommand(c.flags)), c.error) << vorn::history();
        vorn::data::Wave* w = findWave("DEMWave");
        if (c.error) {
            EXPECT_FALSE(w);
            EXPECT_EQ(numVar("V_flag"), 77);
            EXPECT_EQ(strVar("S_fileName"), "before");
            EXPECT_EQ(vorn::history(), "");
            continue;
        }
        ASSERT_TRUE(w);
        EXPECT_EQ(numVar("V_flag"), 1);
        EXPECT_EQ(strVar("S_fileName"), "TESTCATD.DDF");
        EXPECT_EQ(vorn::waveNumType(w->handle), c.type);
        const std::vector<double> v = waveValues(w);
        ASSERT_EQ(v.size(), 12u);
        EXPECT_TRUE(same(v[3], c.voidCell)) << v[3];  // -2: the domain's fill value
        EXPECT_TRUE(same(v[7], c.voidCell)) << v[7];  // -1: its void value
        EXPECT_EQ(v[0], 410);
        EXPECT_EQ(v[11], 130);
    }
    // Type 0 passes the loader's bit checks but is no type: refused, where
    // the grid would make a 32-bit float wave of it.
    vorn::data::resetData();
    vorn::clearHistory();
    EXPECT_EQ(run(loadCommand("/Y=0/O")), cartulon::ERR_NOT_A_NUMBER_TYPE);
    EXPECT_EQ(vorn::history(), "/Y: 0 is not the number type of a numeric wave\r");
    EXPECT_FALSE(findWave("DEMWave"));
}

// /W names the wave (and with /F the output folder) from the IDEN title
// without its last character and trailing blanks, cut to 31 characters;
// S_DEM_DataFolder lands in the starting folder and names where the wave is.
TEST_F(SDTSDEMLoadTest, NamesFromTheTitleAndTheOutputFolder) {
    struct Case {
        const char* title;
        const char* flags;
        const char* wave;
        const char* outputFolder;  // "" for the starting folder
        const char* folderVariable;
    };
    const Case cases[] = {
        {"TEST QUAD  X", "", "DEMWave", "", "root:sub:"},
        {"TEST QUAD  X", "/W", "TEST QUAD", "", "root:sub:"},
        {"TEST QUAD  X", "/A=foo", "foo", "", "root:sub:"},
        {"TEST QUAD  X", "/N=foo", "foo", "", "root:sub:"},
        {"TEST QUAD  X", "/A=foo/W", "TEST QUAD", "", "root:sub:"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789  X", "/W", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "",
         "root:sub:"},
        {"TEST QUAD  X", "/F", "DEMWave", "TESTCATD.DDF", "root:sub:'TESTCATD.DDF':"},
        {"TEST QUAD  X", "/F/W", "TEST QUAD", "TEST QUAD", "root:sub:'TEST QUAD':"},
        {"TEST QUAD  X", "/F=out", "DEMWave", "out", "root:sub:out:"},
        {"TEST QUAD  X", "/F=out/W", "TEST QUAD", "out", "root:sub:out:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.flags);
        Modules modules = standardModules();
        modules["TESTIDEN.DDF"] =
            fixture::makeIDEN(c.title, "SDTS TEST", "1990", "19970101", 24000);
        writeTransfer("names", modules);
        vorn::data::resetData();
        vorn::data::Folder* sub = startInSub();
        ASSERT_EQ(run(loadCommand(c.flags)), 0) << vorn::history();
        EXPECT_EQ(&vorn::data::current(), sub);
        EXPECT_EQ(strVar("S_DEM_DataFolder"), c.folderVariable);
        vorn::data::Folder* out = sub;
        if (*c.outputFolder) {
            ASSERT_EQ(sub->children().size(), 1u);
            out = sub->children()[0].get();
            EXPECT_EQ(out->name(), c.outputFolder);
            EXPECT_TRUE(sub->waves().empty());
        }
        ASSERT_EQ(out->waves().size(), 1u);
        EXPECT_EQ(out->waves()[0]->name, c.wave);
        // The output variables are made where the wave went.
        vorn::data::StrVar* names = vorn::data::findStrVar(*out, "S_waveNames");
        ASSERT_TRUE(names);
        EXPECT_EQ(vorn::data::strVarText(*names), std::string(c.wave) + ";");
        vorn::data::NumVar* flag = vorn::data::findNumVar(*out, "V_flag");
        ASSERT_TRUE(flag);
        EXPECT_EQ(flag->re, 1);
    }
}

// ---------------------------------------------------------------------------
// /M: reprojection.

// An independent Transverse Mercator on the Clarke 1866 ellipsoid of NAD 27
// (Snyder, "Map Projections: A Working Manual", equations 8-9 to 8-25, the
// series GCTP uses): the oracle for where /M puts the grid. Degrees in and
// out.
struct Utm {
    double lon0;  // central meridian, degrees
    static constexpr double kA = 6378206.4, kB = 6356583.8, kK0 = 0.9996;
    static constexpr double kD2R = 3.14159265358979323846 / 180;

    explicit Utm(int zone) : lon0(6.0 * zone - 183) {}

    static double es() { return 1 - (kB / kA) * (kB / kA); }
    static double e0() { return 1 - 0.25 * es() * (1 + es() / 16 * (3 + 1.25 * es())); }
    static double e1() { return 0.375 * es() * (1 + 0.25 * es() * (1 + 0.46875 * es())); }
    static double e2() { return 0.05859375 * es() * es() * (1 + 0.75 * es()); }
    static double e3() { return es() * es() * es() * (35.0 / 3072.0); }
    static double meridian(double phi) {
        return kA * (e0() * phi - e1() * std::sin(2 * phi) + e2() * std::sin(4 * phi) -
                     e3() * std::sin(6 * phi));
    }

    void forward(double lonDeg, double latDeg, double* x, double* y) const {
        const double lat = latDeg * kD2R, dl = (lonDeg - lon0) * kD2R;
        const double esp = es() / (1 - es());
        const double s = std::sin(lat), co = std::cos(lat), tq = std::tan(lat);
        const double al = co * dl, als = al * al, c = esp * co * co, t = tq * tq;
        const double n = kA / std::sqrt(1 - es() * s * s);
        *x = kK0 * n * al *
                 (1 + als / 6 * (1 - t + c + als / 20 * (5 - 18 * t + t * t + 72 * c - 58 * esp))) +
             500000;
        const double series = 0.5 + als / 24 *
                                        (5 - t + 9 * c + 4 * c * c +
                                         als / 30 * (61 - 58 * t + t * t + 600 * c - 330 * esp));
        *y = kK0 * (meridian(lat) + n * tq * als * series);
    }

    void inverse(double x, double y, double* lonDeg, double* latDeg) const {
        const double esp = es() / (1 - es());
        x -= 500000;
        const double con = (y / kK0) / kA;
        double phi = con;
        for (int i = 0; i < 20; ++i) {
            const double d = (con + e1() * std::sin(2 * phi) - e2() * std::sin(4 * phi) +
                              e3() * std::sin(6 * phi)) /
                                 e0() -
                             phi;
            phi += d;
            if (std::fabs(d) <= 1e-10) break;
        }
        const double s = std::sin(phi), co = std::cos(phi), tp = std::tan(phi);
        const double c = esp * co * co, cs = c * c, t = tp * tp, ts = t * t;
        const double w = 1 - es() * s * s;
        const double n = kA / std::sqrt(w), r = n * (1 - es()) / w;
        const double d = x / (n * kK0), ds = d * d;
        const double latSeries =
            0.5 - ds / 24 *
                      (5 + 3 * t + 10 * c - 4 * cs - 9 * esp -
                       ds / 30 * (61 + 90 * t + 298 * c + 45 * ts - 252 * esp - 3 * cs));
        const double lonSeries =
            1 -
            ds / 6 * (1 + 2 * t + c - ds / 20 * (5 - 2 * c + 28 * t - 3 * cs + 8 * esp + 24 * ts));
        const double lat = phi - (n * tp * ds / r) * latSeries;
        const double lon = lon0 * kD2R + d * lonSeries / co;
        *lonDeg = lon / kD2R;
        *latDeg = lat / kD2R;
    }
};

using Transform = std::function<void(double, double, double*, double*)>;

// A native grid of `columns` x `rows` cells from (x0, y0) with step `step`,
// whose cell at column c and row s (from the south) holds plane(c, s).
struct PlaneGrid {
    int columns, rows;
    double x0, y0, step;
    static double plane(double c, double s) { return 1000 + 10 * c + 20 * s; }

    // The cell rows of the CEL0 module, north first.
    std::vector<std::vector<int16_t>> cellRows() const {
        std::vector<std::vector<int16_t>> out;
        for (int north = 0; north < rows; ++north) {
            std::vector<int16_t> row;
            for (int c = 0; c < columns; ++c)
                row.push_back(static_cast<int16_t>(plane(c, rows - 1 - north)));
            out.push_back(row);
        }
        return out;
    }
    Modules modules(const std::string& rsnm, const std::string& zone) const {
        Modules m = standardModules();
        const double x1 = x0 + (columns - 1) * step, y1 = y0 + (rows - 1) * step;
        m["TESTIREF.DDF"] = fixture::makeIREF(1, 1, 0, 0, step, step);
        m["TESTXREF.DDF"] = fixture::makeXREF(rsnm, "NAS", "NGVD", zone);
        m["TESTSPDM.DDF"] = fixture::makeSPDM({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
        m["TESTRSDF.DDF"] = fixture::makeRSDF(rows, columns);
        m["TESTCEL0.DDF"] = fixture::makeCEL0(cellRows());
        return m;
    }

    // What DEMWave makes of the grid with /M: the target grid spans the
    // target coordinates of the native corners, its first and last points on
    // the edges; each of its points takes the bilinear sample of the native
    // grid (exact for a plane) or the fill value outside it. Positions within
    // 1e-4 of a cell of a grid line count as on it.
    Grid resampled(const Transform& toTarget, const Transform& toNative, double fill,
                   bool flip) const {
        Grid g;
        g.sizes = {columns, rows, 0, 0};
        double tx0 = HUGE_VAL, tx1 = -HUGE_VAL, ty0 = HUGE_VAL, ty1 = -HUGE_VAL;
        const double x1 = x0 + (columns - 1) * step, y1 = y0 + (rows - 1) * step;
        const double cx[4] = {x0, x0, x1, x1}, cy[4] = {y0, y1, y0, y1};
        for (int i = 0; i < 4; ++i) {
            double x, y;
            toTarget(cx[i], cy[i], &x, &y);
            tx0 = std::fmin(tx0, x);
            tx1 = std::fmax(tx1, x);
            ty0 = std::fmin(ty0, y);
            ty1 = std::fmax(ty1, y);
        }
        g.x0 = tx0;
        g.dx = (tx1 - tx0) / (columns - 1);
        g.dy = (ty1 - ty0) / (rows - 1);
        g.y0 = flip ? ty0 + (rows - 1) * g.dy : ty0;
        if (flip) g.dy = -g.dy;
        const double tdy = (ty1 - ty0) / (rows - 1);
        g.values.assign(static_cast<size_t>(columns * rows), fill);
        const auto snap = [](double f, int count) {
            const double k = std::nearbyint(f);
            return std::fabs(f - k) <= 1e-4 && k >= 0 && k <= count - 1 ? k : f;
        };
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j) {
                double nx, ny;
                toNative(tx0 + i * g.dx, ty0 + j * tdy, &nx, &ny);
                const double fx = snap((nx - x0) / step, columns);
                const double fy = snap((ny - y0) / step, rows);
                if (fx < 0 || fx > columns - 1 || fy < 0 || fy > rows - 1) continue;
                const int s = flip ? rows - 1 - j : j;
                g.values[static_cast<size_t>(i + columns * s)] = plane(fx, fy);
            }
        return g;
    }
};

void expectGrid(const Grid& got, const Grid& want, double tolerance) {
    EXPECT_EQ(got.sizes, want.sizes);
    EXPECT_NEAR(got.x0, want.x0, tolerance);
    EXPECT_NEAR(got.dx, want.dx, tolerance);
    EXPECT_NEAR(got.y0, want.y0, tolerance);
    EXPECT_NEAR(got.dy, want.dy, tolerance);
    ASSERT_EQ(got.values.size(), want.values.size());
    int filled = 0;
    for (size_t i = 0; i < want.values.size(); ++i) {
        if (std::isnan(want.values[i])) {
            EXPECT_TRUE(std::isnan(got.values[i])) << "cell " << i << ": " << got.values[i];
        } else {
            ++filled;
            EXPECT_NEAR(got.values[i], want.values[i], 1e-6) << "cell " << i;
        }
    }
    EXPECT_GT(filled, 0);
}

// /M resamples the grid into the target projection, made from the transfer's
// own XREF (UTM zone 18 on NAD 27 in meters, or geographic in arc seconds):
// into its own zone it comes back unchanged, into zone 17 or geographic
// degrees it moves to where an independent projection puts it; a code that
// asks for no reprojection loads as without /M.
TEST_F(SDTSDEMLoadTest, ReprojectionMovesTheGrid) {
    const PlaneGrid utm{5, 6, 500000, 4000000, 30};
    const PlaneGrid geo{5, 6, -75 * 3600.0, 36 * 3600.0, 3};  // arc seconds
    const Utm zone17(17), zone18(18);
    const Transform same = [](double x, double y, double* ox, double* oy) { *ox = x, *oy = y; };
    const Transform zone18To17 = [&](double x, double y, double* ox, double* oy) {
        double lon, lat;
        zone18.inverse(x, y, &lon, &lat);
        zone17.forward(lon, lat, ox, oy);
    };
    const Transform zone17To18 = [&](double x, double y, double* ox, double* oy) {
        double lon, lat;
        zone17.inverse(x, y, &lon, &lat);
        zone18.forward(lon, lat, ox, oy);
    };
    const Transform zone18ToDegrees = [&](double x, double y, double* ox, double* oy) {
        zone18.inverse(x, y, ox, oy);
    };
    const Transform degreesToZone18 = [&](double x, double y, double* ox, double* oy) {
        zone18.forward(x, y, ox, oy);
    };
    const Transform secondsToDegrees = [](double x, double y, double* ox, double* oy) {
        *ox = x / 3600, *oy = y / 3600;
    };
    const Transform degreesToSeconds = [](double x, double y, double* ox, double* oy) {
        *ox = x * 3600, *oy = y * 3600;
    };
    struct Case {
        const char* flags;
        const PlaneGrid& grid;
        const char* rsnm;
        const char* zone;
        Transform toTarget, toNative;
        double fill;
        bool flip;
        double tolerance;  // of the scaling
    };
    const Case cases[] = {
        {"/M={2,13,18,2}", utm, "UTM", " 18", same, same, kNaN, false, 1e-6},
        {"/M={2,13,18.9,2.5}", utm, "UTM", "18", same, same, kNaN, false, 1e-6},  // truncated
        // Zone 17 turns the grid by about 3.5 degrees: 12 of the 30 target
        // points fall inside the native grid.
        {"/M={2,13,17,2}", utm, "UTM", " 18", zone18To17, zone17To18, kNaN, false, 1e-6},
        {"/M={2,13,17,2}/L=-9999", utm, "UTM", "18", zone18To17, zone17To18, -9999, false, 1e-6},
        {"/M={2,13,17,2}/V", utm, "utm", "18", zone18To17, zone17To18, kNaN, true, 1e-6},
        {"/M={1,13}", utm, "UTM", "18", zone18ToDegrees, degreesToZone18, kNaN, false, 1e-11},
        {"/M={1,13}", geo, "GEO", "", secondsToDegrees, degreesToSeconds, kNaN, false, 1e-11},
        // No reprojection: the native grid as it is.
        {"/M={7,13}", utm, "UTM", "18", same, same, kNaN, false, 0},
        {"/M={0,13}", utm, "UTM", "18", same, same, kNaN, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " from " + c.rsnm);
        writeTransfer("reproject", c.grid.modules(c.rsnm, c.zone));
        ASSERT_EQ(run(loadCommand(std::string(c.flags) + "/O/D")), 0) << vorn::history();
        EXPECT_EQ(numVar("V_flag"), 1);
        const Grid want = c.grid.resampled(c.toTarget, c.toNative, c.fill, c.flip);
        expectGrid(waveGrid(findWave("DEMWave")), want, c.tolerance);
    }
}

// A transfer whose every cell is a void or fill cell has no elevation to
// place in a target projection: the load fails saying so (unless /Q), and
// keeps the wave it made with the grid as read, every cell void.
TEST_F(SDTSDEMLoadTest, NothingToReprojectSaysWhy) {
    Modules modules = standardModules();
    modules["TESTCEL0.DDF"] =
        fixture::makeCEL0({{-1, -1, -1}, {-1, -2, -1}, {-2, -1, -1}, {-1, -1, -2}});
    writeTransfer("allvoid", modules);
    for (const std::string flags : {"/M={2,13,17,2}", "/Q/M={2,13,17,2}"}) {
        SCOPED_TRACE(flags);
        vorn::data::resetData();
        vorn::clearHistory();
        EXPECT_EQ(run(loadCommand(flags)), cartulon::ERR_LOADER_FAILED);
        const bool told = vorn::history().find(
                              "DEMSDTSLoadWave: no elevation could be placed in the target "
                              "projection\r") != std::string::npos;
        EXPECT_EQ(told, flags[1] != 'Q') << vorn::history();
        vorn::data::Wave* w = findWave("DEMWave");
        ASSERT_TRUE(w);
        EXPECT_EQ(vorn::waveDimSizes(w->handle), (std::array<int32_t, 4>{3, 4, 0, 0}));
        for (double v : waveValues(w)) EXPECT_TRUE(std::isnan(v)) << v;
    }
}

// A zone that is none of its system's is refused before the transfer is
// read, with its own code and a line naming the number; an unknown datum,
// units other than 1, 2 or 5 and native systems the loader cannot reproject
// fail the load with 10005 before a wave is made, after a line that says
// why. The starting folder is current again.
TEST_F(SDTSDEMLoadTest, TargetsThatCannotBeMadeFailTheLoad) {
    struct Case {
        const char* flags;
        const char* rsnm;
        const char* hdat;
        const char* zone;
        int error;
        const char* line;
    };
    const std::string native = "DEMSDTSLoadWave: the transfer cannot be reprojected: ";
    const Case cases[] = {
        {"/M={2,13,17}", "UTM", "NAS", "18", cartulon::ERR_LOADER_FAILED,
         "/M: a UTM or state plane projection needs its units\r"},
        {"/M={2,13,17,0}", "UTM", "NAS", "18", cartulon::ERR_LOADER_FAILED,
         "/M: units 0 are not 1, 2 or 5\r"},
        {"/M={2,13,17,3}", "UTM", "NAS", "18", cartulon::ERR_LOADER_FAILED,
         "/M: units 3 are not 1, 2 or 5\r"},
        {"/M={2,13,17,4}", "UTM", "NAS", "18", cartulon::ERR_LOADER_FAILED,
         "/M: units 4 are not 1, 2 or 5\r"},
        {"/M={2,13,17,6}", "UTM", "NAS", "18", cartulon::ERR_LOADER_FAILED,
         "/M: units 6 are not 1, 2 or 5\r"},
        {"/M={2,24,17,2}", "UTM", "NAS", "18", cartulon::ERR_LOADER_FAILED,
         "/M: datum 24 is not one of the datum codes 0 to 23\r"},
        {"/M={2,-1,17,2}", "UTM", "NAS", "18", cartulon::ERR_LOADER_FAILED,
         "/M: datum -1 is not one of the datum codes 0 to 23\r"},
        {"/M={2,13,0,2}", "UTM", "NAS", "18", cartulon::ERR_NOT_A_UTM_ZONE,
         "/M: zone 0 is not a UTM zone\r"},
        {"/M={2,13,61,2}", "UTM", "NAS", "18", cartulon::ERR_NOT_A_UTM_ZONE,
         "/M: zone 61 is not a UTM zone\r"},
        {"/M={2,13,17,2}", "UTM", "NAD27", "18", cartulon::ERR_LOADER_FAILED,
         "its horizontal datum \"NAD27\" is unknown\r"},
        {"/M={2,13,17,2}", "UTM", "North American 1927", "18", cartulon::ERR_LOADER_FAILED,
         "its horizontal datum \"North American 1927\" is unknown\r"},
        {"/M={2,13,17,2}", "ALBERS", "NAS", "18", cartulon::ERR_LOADER_FAILED,
         "its reference system \"ALBERS\" is none of geographic, UTM and state plane\r"},
        {"/M={2,13,17,2}", "UTM", "NAS", "", cartulon::ERR_LOADER_FAILED,
         "its zone \"\" is not a zone of its system\r"},
        {"/M={2,13,17,2}", "UTM", "NAS", "X18", cartulon::ERR_LOADER_FAILED,
         "its zone \"X18\" is not a zone of its system\r"},
        // The native side is still made for a code that names no projection.
        {"/M={7,13}", "UTM", "NAD27", "18", cartulon::ERR_LOADER_FAILED,
         "its horizontal datum \"NAD27\" is unknown\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + " " + c.rsnm + " " + c.hdat + " '" + c.zone + "'");
        Modules modules = standardModules();
        modules["TESTXREF.DDF"] = fixture::makeXREF(c.rsnm, c.hdat, "NGVD", c.zone);
        const std::string folder = writeTransfer("badtarget", modules);
        vorn::data::resetData();
        vorn::data::Folder* sub = startInSub();
        vorn::clearHistory();
        EXPECT_EQ(run(loadCommand(c.flags)), c.error);
        if (c.error == cartulon::ERR_LOADER_FAILED) {
            // A target the flag's numbers cannot make is named by its flag.
            const std::string why = std::string(c.line).rfind("/M:", 0) == 0 ? "" : native;
            EXPECT_EQ(vorn::history(),
                      "Loading GIS data from " + folder + "TESTCATD.DDF\r" + why + c.line);
            EXPECT_EQ(numVar("V_flag"), 0);
        } else {
            EXPECT_EQ(vorn::history(), c.line) << "refused before the transfer is read";
        }
        EXPECT_EQ(&vorn::data::current(), sub);
        EXPECT_TRUE(sub->waves().empty());
        EXPECT_FALSE(hasStrVar("S_DEM_DataFolder"));
    }
    // Without /M the same transfers load: nothing is projected.
    Modules modules = standardModules();
    modules["TESTXREF.DDF"] = fixture::makeXREF("ALBERS", "North American 1927", "NGVD", "");
    writeTransfer("badtarget", modules);
    EXPECT_EQ(run(loadCommand("/O")), 0) << vorn::history();
}

// ---------------------------------------------------------------------------
// Damaged transfers through the loader.

std::string cut(const std::string& bytes, size_t keep) {
    return bytes.substr(0, std::min(keep, bytes.size()));
}

std::vector<CatalogEntry> catalogWithout(const std::string& name) {
    std::vector<CatalogEntry> out;
    for (const CatalogEntry& e : standardCatalog())
        if (e.name != name) out.push_back(e);
    return out;
}

std::vector<CatalogEntry> catalogNaming(const std::string& name, const std::string& file) {
    std::vector<CatalogEntry> out = standardCatalog();
    for (CatalogEntry& e : out)
        if (e.name == name) e.file = file;
    return out;
}

// The most memory the process has held so far.
size_t peakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.PeakWorkingSetSize;
}

// How much the peak working set grew since an earlier reading. Wine derives
// the peak from the system's own counters, which may read lower later on;
// a lower reading means no growth.
size_t peakGrowthSince(size_t before) {
    const size_t now = peakWorkingSet();
    return now > before ? now - before : 0;
}

// Each damaged transfer fails with its code and a history line that says
// why, the starting folder current again, V_flag 0, no leaked memory, and no
// large allocation. The wave stays when the damage shows only after it was
// made (the cell module is read last).
TEST_F(SDTSDEMLoadTest, DamagedTransfersFailCleanly) {
    const Modules good = standardModules();
    const std::string catalog = good.at("TESTCATD.DDF");
    const std::string cells = good.at("TESTCEL0.DDF");
    const std::string domain = good.at("TESTDDOM.DDF");
    const size_t cellsHeader = fixture::makeCEL0({}).size();  // the descriptive record
    using Edit = std::function<void(Modules&)>;
    const auto set = [](const std::string& file, const std::string& bytes) -> Edit {
        return [=](Modules& m) { m[file] = bytes; };
    };
    const auto drop = [](const std::string& file) -> Edit {
        return [=](Modules& m) { m.erase(file); };
    };
    const auto iref = [](double sfax, double sfay, double xorg, double yorg, double xhrs,
                         double yhrs) {
        return fixture::makeIREF(sfax, sfay, xorg, yorg, xhrs, yhrs);
    };
    const double nan = kNaN;
    const int failed = cartulon::ERR_LOADER_FAILED;
    const std::string unreadCatalog = "Unable to read CATD file:TESTCATD.DDF\r";
    struct Case {
        const char* what;
        Edit edit;
        int error;
        std::string line;  // what the history holds after the loading line
        bool waveMade;
    };
    const Case cases[] = {
        // The catalog damaged: it is not read (what it lists past the damage
        // is lost, and its modules would be reported missing).
        {"empty catalog", set("TESTCATD.DDF", ""), failed, unreadCatalog, false},
        {"catalog cut in its leader", set("TESTCATD.DDF", cut(catalog, 12)), failed, unreadCatalog,
         false},
        {"catalog cut in its descriptive record", set("TESTCATD.DDF", cut(catalog, 100)), failed,
         unreadCatalog, false},
        {"catalog cut in half", set("TESTCATD.DDF", cut(catalog, catalog.size() / 2)), failed,
         unreadCatalog, false},
        {"catalog one byte short", set("TESTCATD.DDF", cut(catalog, catalog.size() - 1)), failed,
         unreadCatalog, false},
        // Modules the catalog does not name: the catalog and the module are
        // named; or it names them but they are not there.
        {"catalog of nothing known", set("TESTCATD.DDF", fixture::makeCATD({{"CATD", "X.DDF"}})),
         failed, "No RSDF module in file:TESTCATD.DDF\r", false},
        {"no RSDF", set("TESTCATD.DDF", fixture::makeCATD(catalogWithout("RSDF"))), failed,
         "No RSDF module in file:TESTCATD.DDF\r", false},
        {"no IREF", set("TESTCATD.DDF", fixture::makeCATD(catalogWithout("IREF"))), failed,
         "No IREF module in file:TESTCATD.DDF\r", false},
        {"no XREF", set("TESTCATD.DDF", fixture::makeCATD(catalogWithout("XREF"))), failed,
         "No XREF module in file:TESTCATD.DDF\r", false},
        {"no DDOM", set("TESTCATD.DDF", fixture::makeCATD(catalogWithout("DDOM"))), failed,
         "No DDOM module in file:TESTCATD.DDF\r", false},
        {"no DDSH", set("TESTCATD.DDF", fixture::makeCATD(catalogWithout("DDSH"))), failed,
         "No DDSH module in file:TESTCATD.DDF\r", false},
        {"no SPDM", set("TESTCATD.DDF", fixture::makeCATD(catalogWithout("SPDM"))), failed,
         "No SPDM module in file:TESTCATD.DDF\r", false},
        {"no IDEN", set("TESTCATD.DDF", fixture::makeCATD(catalogWithout("IDEN"))), failed,
         "No IDEN module in file:TESTCATD.DDF\r", false},
        {"no CEL0", set("TESTCATD.DDF", fixture::makeCATD(catalogWithout("CEL0"))), failed,
         "No CEL0 module in file:TESTCATD.DDF\r", true},
        {"RSDF file missing",
         set("TESTCATD.DDF", fixture::makeCATD(catalogNaming("RSDF", "NOSUCH.DDF"))), failed,
         "Error opening file:NOSUCH.DDF\r", false},
        {"DDOM file missing", drop("TESTDDOM.DDF"), failed, "Error opening file:TESTDDOM.DDF\r",
         false},
        {"IDEN file missing", drop("TESTIDEN.DDF"), failed, "Error opening file:TESTIDEN.DDF\r",
         false},
        // A domain module cut short may have lost its void and fill values.
        {"DDOM cut in half", set("TESTDDOM.DDF", cut(domain, domain.size() / 2)), failed,
         "Damaged record in file:TESTDDOM.DDF\r", false},
        {"DDOM one byte short", set("TESTDDOM.DDF", cut(domain, domain.size() - 1)), failed,
         "Damaged record in file:TESTDDOM.DDF\r", false},
        {"empty DDOM", set("TESTDDOM.DDF", ""), failed, "Damaged record in file:TESTDDOM.DDF\r",
         false},
        {"CEL0 file missing", drop("TESTCEL0.DDF"), failed, "Error opening file:TESTCEL0.DDF\r",
         true},
        // The cell module cut short: the rows it no longer holds would be
        // read as elevation 0.
        {"empty CEL0", set("TESTCEL0.DDF", ""), failed,
         "The raster of 4 rows and 3 columns is larger than file:TESTCEL0.DDF\r", false},
        {"CEL0 of no records", set("TESTCEL0.DDF", cut(cells, cellsHeader)), failed,
         "Too few cells in file:TESTCEL0.DDF\r", true},
        {"CEL0 cut in half", set("TESTCEL0.DDF", cut(cells, cells.size() / 2)), failed,
         "Damaged record in file:TESTCEL0.DDF\r", true},
        {"CEL0 one byte short", set("TESTCEL0.DDF", cut(cells, cells.size() - 1)), failed,
         "Damaged record in file:TESTCEL0.DDF\r", true},
        {"CEL0 a row short",
         set("TESTCEL0.DDF", fixture::makeCEL0({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})), failed,
         "Too few cells in file:TESTCEL0.DDF\r", true},
        {"CEL0 a cell short",
         set("TESTCEL0.DDF", fixture::makeCEL0({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 2}})), failed,
         "Too few cells in file:TESTCEL0.DDF\r", true},
        // More rows than the raster has, or damage after its last row, do not
        // matter: the rows beyond the grid are not read.
        {"CEL0 a row too many",
         set("TESTCEL0.DDF", fixture::makeCEL0({{110, 120, 130},
                                                {210, -1, 230},
                                                {-2, 320, 330},
                                                {410, 420, 430},
                                                {510, 520, 530}})),
         0, "", true},
        {"CEL0 with bytes after its last record", set("TESTCEL0.DDF", cells + "00017 garbage"), 0,
         "", true},
        // Absurd raster sizes: refused by the grid, or by the size of the
        // cell module that would have to hold them, before any allocation.
        {"0 rows", set("TESTRSDF.DDF", fixture::makeRSDF(0, 3)), cartulon::ERR_DEM_BAD_NUMBER, "",
         false},
        {"0 columns", set("TESTRSDF.DDF", fixture::makeRSDF(4, 0)), cartulon::ERR_DEM_BAD_NUMBER,
         "", false},
        {"negative rows", set("TESTRSDF.DDF", fixture::makeRSDF(-4, 3)),
         cartulon::ERR_DEM_BAD_NUMBER, "", false},
        {"negative columns", set("TESTRSDF.DDF", fixture::makeRSDF(4, -2147483647)),
         cartulon::ERR_DEM_BAD_NUMBER, "", false},
        {"empty RSDF", set("TESTRSDF.DDF", ""), cartulon::ERR_DEM_BAD_NUMBER, "", false},
        {"100000 x 100000", set("TESTRSDF.DDF", fixture::makeRSDF(100000, 100000)), VORN_ERR_NOMEM,
         "", false},
        {"2147483647 x 2147483647", set("TESTRSDF.DDF", fixture::makeRSDF(2147483647, 2147483647)),
         VORN_ERR_NOMEM, "", false},
        {"20000 x 20000", set("TESTRSDF.DDF", fixture::makeRSDF(20000, 20000)), failed,
         "The raster of 20000 rows and 20000 columns is larger than file:TESTCEL0.DDF\r", false},
        {"46000 x 46000", set("TESTRSDF.DDF", fixture::makeRSDF(46000, 46000)), failed,
         "The raster of 46000 rows and 46000 columns is larger than file:TESTCEL0.DDF\r", false},
        {"one row more than the cells", set("TESTRSDF.DDF", fixture::makeRSDF(5, 3)), failed,
         "Too few cells in file:TESTCEL0.DDF\r", true},
        {"one column more than the cells", set("TESTRSDF.DDF", fixture::makeRSDF(4, 4)), failed,
         "Too few cells in file:TESTCEL0.DDF\r", true},
        // Cell sizes that are no sizes.
        {"cell width 0", set("TESTIREF.DDF", iref(1, 1, 0, 0, 0, 30)), failed,
         "No cell size in file:TESTIREF.DDF\r", false},
        {"cell height 0", set("TESTIREF.DDF", iref(1, 1, 0, 0, 30, 0)), failed,
         "No cell size in file:TESTIREF.DDF\r", false},
        {"cell width NaN", set("TESTIREF.DDF", iref(1, 1, 0, 0, nan, 30)), failed,
         "No cell size in file:TESTIREF.DDF\r", false},
        {"cell height NaN", set("TESTIREF.DDF", iref(1, 1, 0, 0, 30, nan)), failed,
         "No cell size in file:TESTIREF.DDF\r", false},
        {"cell width below 0", set("TESTIREF.DDF", iref(1, 1, 0, 0, -30, 30)), failed,
         "No cell size in file:TESTIREF.DDF\r", false},
        {"empty IREF", set("TESTIREF.DDF", ""), failed, "No cell size in file:TESTIREF.DDF\r",
         false},
        // The loader takes the grid from the cell sizes and the corner points,
        // not from the scale factors and origins: 0 or NaN there loads as the
        // good transfer does.
        {"scale factors 0", set("TESTIREF.DDF", iref(0, 0, 0, 0, 30, 30)), 0, "", true},
        {"scale factors NaN", set("TESTIREF.DDF", iref(nan, nan, nan, nan, 30, 30)), 0, "", true},
    };
    const size_t peakBefore = peakWorkingSet();
    for (const std::string flags : {"", "/F=out", "/M={2,13,17,2}"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " " + flags);
            Modules modules = good;
            c.edit(modules);
            const std::string folder = writeTransfer("damaged", modules);
            vorn::data::resetData();
            vorn::data::Folder* sub = startInSub();
            vorn::clearHistory();
            EXPECT_EQ(run(loadCommand(flags)), c.error);
            EXPECT_EQ(&vorn::data::current(), sub) << "the starting folder is current again";
            // A wave the failed load made keeps the grid as read (also when it
            // was to reproject it): two dimensions, its unread cells void,
            // never 0, which no cell of these transfers holds.
            vorn::data::Folder* out =
                flags == "/F=out" ? vorn::data::findFolderByPath(*sub, "out", nullptr) : sub;
            if (c.error && c.waveMade && out) {
                const vorn::data::Wave* w = vorn::data::findWave(*out, "DEMWave");
                ASSERT_TRUE(w);
                EXPECT_GT(vorn::waveDimSizes(w->handle)[1], 0) << "a grid, not one point";
                for (double v : waveValues(w)) EXPECT_NE(v, 0);
            }
            if (!flags.empty()) continue;
            EXPECT_EQ(vorn::history(),
                      "Loading GIS data from " + folder + "TESTCATD.DDF\r" + c.line);
            EXPECT_EQ(numVar("V_flag"), c.error ? 0 : 1);
            EXPECT_EQ(strVar("S_fileName"), "TESTCATD.DDF");
            EXPECT_EQ(sub->waves().size(), c.waveMade ? 1u : 0u);
            EXPECT_EQ(strVar("S_waveNames"), c.waveMade ? "DEMWave;" : "");
            EXPECT_EQ(hasStrVar("S_DEM_DataFolder"), c.error == 0);
            // Again, over the wave of the first load: nothing leaks.
            expectRunLeaksNothing(loadCommand("/O"), c.error);
        }
    }
    const size_t grown = peakGrowthSince(peakBefore);
    EXPECT_LT(grown, size_t{256} << 20)
        << "the peak working set grew by " << (grown >> 20) << " MB";
}

// A transfer that fails once its wave is made leaves a wave it would have
// overwritten, and all else the user had, as it was.
TEST_F(SDTSDEMLoadTest, AFailedLoadLeavesTheWaveItWouldOverwrite) {
    const Modules good = standardModules();
    const std::string cells = good.at("TESTCEL0.DDF");
    const std::map<std::string, std::string> damaged = {
        {"CEL0 cut in half", cut(cells, cells.size() / 2)},
        {"CEL0 a row short", fixture::makeCEL0({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})}};
    for (const auto& [what, bytes] : damaged) {
        for (const char* flags : {"/O", "/N=w", "/O/M={2,13,17,2}"}) {
            SCOPED_TRACE(what + " " + flags);
            Modules modules = good;
            modules["TESTCEL0.DDF"] = bytes;
            writeTransfer("damaged", modules);
            vorn::data::resetData();
            runOk("Make/N=5 w = p*3");
            runOk("Make/N=3 DEMWave = p");
            runOk("Note w, \"mine\"");
            runOk("Note DEMWave, \"mine too\"");
            const std::string before = treeText();
            EXPECT_EQ(run(loadCommand(flags)), cartulon::ERR_LOADER_FAILED);
            EXPECT_EQ(treeText(), before);
        }
    }
}

// 300 deterministic mutations of the good transfer's modules (bytes
// flipped or set to characters that matter to ISO 8211, files cut short),
// each loaded through DEMSDTSLoadWave, a third of them with /M: no crash, no
// hang, no large allocation; every load either succeeds with its wave or
// fails with one of the loader's codes, with the starting folder current
// again. The counts are printed and recorded for the report.
TEST_F(SDTSDEMLoadTest, MutatedTransfersNeverCrashOrHang) {
    const Modules good = standardModules();
    // The modules the loader reads (DDDF and CATS it never opens).
    const char* const files[] = {"TESTCATD.DDF", "TESTIDEN.DDF", "TESTIREF.DDF",
                                 "TESTXREF.DDF", "TESTSPDM.DDF", "TESTDDOM.DDF",
                                 "TESTDDSH.DDF", "TESTRSDF.DDF", "TESTCEL0.DDF"};
    const char kSpecial[] = {'0', '9', '-', ' ', '.', '\x1e', '\x1f', '\xff', '\0', 'R'};
    std::mt19937 random(20260113);
    const auto below = [&](size_t n) { return n ? static_cast<size_t>(random() % n) : 0; };
    std::map<int, int> results;
    double slowest = 0;
    const size_t peakBefore = peakWorkingSet();
    vorn::data::resetData();
    vorn::data::Folder* sub = startInSub();
    for (int i = 0; i < 300; ++i) {
        Modules modules = good;
        const std::string file = files[below(std::size(files))];
        std::string& bytes = modules[file];
        std::string what;
        switch (random() % 4) {
            case 0:  // flip up to four bytes anywhere
                for (size_t n = 1 + below(4); n > 0; --n)
                    bytes[below(bytes.size())] ^= static_cast<char>(1 + below(255));
                what = "flipped";
                break;
            case 1:  // a byte of the leader or directory (lengths, positions, tags)
                bytes[below(std::min<size_t>(bytes.size(), 80))] = kSpecial[below(sizeof kSpecial)];
                what = "leader byte set";
                break;
            case 2:  // a byte anywhere set to a character that matters
                bytes[below(bytes.size())] = kSpecial[below(sizeof kSpecial)];
                what = "byte set";
                break;
            default:  // cut short
                bytes.resize(below(bytes.size()));
                what = "cut to " + std::to_string(bytes.size());
        }
        SCOPED_TRACE("mutation " + std::to_string(i) + " of " + file + ": " + what);
        writeTransfer("mutants", modules);
        vorn::clearHistory();
        const std::string flags = i % 3 == 2 ? "/O/Q/M={2,13,17,2}" : "/O/Q";
        const auto t0 = std::chrono::steady_clock::now();
        const int err = run(loadCommand(flags));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
        slowest = std::max(slowest, took.count());
        ++results[err];
        ASSERT_EQ(&vorn::data::current(), sub) << "the starting folder is current again";
        EXPECT_EQ(vorn::history(), "") << "quiet";
        if (err == 0) {
            EXPECT_EQ(numVar("V_flag"), 1);
            EXPECT_TRUE(findWave("DEMWave"));
        } else {
            EXPECT_TRUE(err == cartulon::ERR_LOADER_FAILED || err == cartulon::ERR_DEM_BAD_NUMBER ||
                        err == VORN_ERR_NOMEM)
                << err;
            EXPECT_EQ(numVar("V_flag"), 0);
        }
    }
    const size_t grown = peakGrowthSince(peakBefore);
    EXPECT_LT(grown, size_t{256} << 20)
        << "the peak working set grew by " << (grown >> 20) << " MB";
    EXPECT_LT(slowest, 5.0) << "the slowest load took " << slowest << " s";

    int succeeded = 0, failed = 0;
    std::string byCode;
    for (const auto& [code, count] : results) {
        (code == 0 ? succeeded : failed) += count;
        byCode +=
            (byCode.empty() ? "" : ", ") + std::to_string(code) + ": " + std::to_string(count);
    }
    std::printf(
        "[ SDTS DEM ] 300 mutated transfers: %d loaded, %d failed cleanly (by code %s); "
        "slowest load %.3f s; peak working set grew %zu MB\n",
        succeeded, failed, byCode.c_str(), slowest, grown >> 20);
    RecordProperty("mutations", 300);
    RecordProperty("loaded", succeeded);
    RecordProperty("failed", failed);
    RecordProperty("by_code", byCode);
    EXPECT_EQ(succeeded + failed, 300);
    EXPECT_GT(failed, 0);
}

}  // namespace
