// DEMLoadWave with /M: resampling into a target projection through the
// projection classes.
#include "CartulonFixture.h"

#include "CartulonErrors.h"

#include <string>
#include <vector>

namespace {

using namespace cartulontest;
using demgen::DemFile;
using demgen::Layout;

using ReprojectTest = CartulonTest;

class Reproject : public CartulonTest {
protected:
    Grid loadAs(const DemFile& s, const std::string& flags) {
        EXPECT_EQ(load(s, flags + "/O/D"), 0) << flags << "\n" << vorn::history();
        return waveGrid(findWave("DEMWave"));
    }
};

// A 5 x 6 grid with a void cell (the second profile starts one row up).
DemFile gridWithVoid() {
    DemFile s = demgen::regularDem(5, 6);
    s.profiles[1].y += 30;
    s.profiles[1].elevations.pop_back();
    return s;
}

TEST_F(Reproject, IntoItsOwnProjectionGivesTheSameGrid) {
    const DemFile s = gridWithVoid();
    const Grid plain = loadAs(s, "");
    for (const char* flags : {"/M={2,13,17,2}", "/M={2,13,17,2}/V", "/M={2,13,17,2}/X"}) {
        SCOPED_TRACE(flags);
        const std::string f = flags;
        const Grid same = loadAs(s, flags);
        const Grid ref = f.find("/V") != std::string::npos || f.find("/X") != std::string::npos
                             ? loadAs(s, f.substr(f.find('}') + 1))
                             : plain;
        ASSERT_EQ(same.sizes, ref.sizes);
        ASSERT_EQ(same.values.size(), ref.values.size());
        for (size_t i = 0; i < ref.values.size(); ++i) {
            if (std::isnan(ref.values[i])) {
                EXPECT_TRUE(std::isnan(same.values[i])) << i;
            } else {
                EXPECT_NEAR(same.values[i], ref.values[i], 1e-6) << i;
            }
        }
        EXPECT_NEAR(same.x0, ref.x0, 1e-4);
        EXPECT_NEAR(same.y0, ref.y0, 1e-4);
        EXPECT_NEAR(same.dx, ref.dx, 1e-6);
        EXPECT_NEAR(same.dy, ref.dy, 1e-6);
    }
    EXPECT_EQ(numVar("V_flag"), 1);
}

TEST_F(Reproject, CodesThatAskForNoReprojectionLoadAsWithout) {
    const DemFile s = gridWithVoid();
    const Grid plain = loadAs(s, "");
    const Grid seven = loadAs(s, "/M={7,13}");
    EXPECT_EQ(seven.sizes, plain.sizes);
    EXPECT_EQ(seven.x0, plain.x0);
    EXPECT_EQ(seven.y0, plain.y0);
    ASSERT_EQ(seven.values.size(), plain.values.size());
    for (size_t i = 0; i < plain.values.size(); ++i)
        EXPECT_TRUE((std::isnan(plain.values[i]) && std::isnan(seven.values[i])) ||
                    plain.values[i] == seven.values[i]);
}

TEST_F(Reproject, IntoGeographicDegreesAndAnotherDatum) {
    const DemFile s = demgen::regularDem(5, 6);
    // Easting 500000 lies on zone 17's central meridian, 81 degrees west.
    const Grid geo = loadAs(s, "/M={1,13}");
    EXPECT_EQ(geo.sizes, (std::array<int32_t, 4>{5, 6, 0, 0}));
    EXPECT_NEAR(geo.x0, -81.0, 1e-7);
    EXPECT_GT(geo.y0, 36.10);
    EXPECT_LT(geo.y0, 36.15);
    // 30 m is about 0.00027 degrees of latitude.
    EXPECT_NEAR(geo.dy, 30.0 / 111000.0, 0.00001);

    const Grid nad27 = loadAs(s, "/M={2,13,17,2}");
    const Grid nad83 = loadAs(s, "/M={2,14,17,2}");
    const double shiftNorth = nad83.y0 - nad27.y0, shiftEast = nad83.x0 - nad27.x0;
    EXPECT_GT(std::hypot(shiftNorth, shiftEast), 1.0) << "the datum moves the grid";
    EXPECT_LT(std::hypot(shiftNorth, shiftEast), 300.0);
    EXPECT_NEAR(nad83.dx, 30, 0.05);
    EXPECT_NEAR(nad83.dy, 30, 0.05);
    // Away from the edges every cell has its four neighbours.
    for (int r = 1; r < 5; ++r)
        for (int i = 1; i < 4; ++i)
            EXPECT_FALSE(std::isnan(nad83.values[static_cast<size_t>(i + 5 * r)])) << i << " " << r;
}

TEST_F(Reproject, TargetsThatCannotBeMadeFailTheLoad) {
    DemFile unknownDatum = gridWithVoid();
    unknownDatum.recordAOverrides[890] = "  ";
    struct Case {
        const char* flags;
        DemFile dem;
        int error;
    };
    // A zone that is none is refused before the file is read; an unknown
    // datum, units other than 1, 2 or 5 and the file's own system fail the
    // load.
    const Case cases[] = {
        {"/M={2,13,17}", gridWithVoid(), cartulon::ERR_LOADER_FAILED},    // no units
        {"/M={2,13,17,3}", gridWithVoid(), cartulon::ERR_LOADER_FAILED},  // not 1, 2 or 5
        {"/M={2,24,17,2}", gridWithVoid(), cartulon::ERR_LOADER_FAILED},  // no such datum
        {"/M={2,13,0,2}", gridWithVoid(), cartulon::ERR_NOT_A_UTM_ZONE},  // no zone
        {"/M={2,13,17,2}", unknownDatum, cartulon::ERR_LOADER_FAILED},    // the file's datum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(load(c.dem, c.flags), c.error);
        if (c.error == cartulon::ERR_LOADER_FAILED) {
            EXPECT_EQ(numVar("V_flag"), 0);
        }
        EXPECT_FALSE(findWave("DEMWave"));
    }
}

TEST_F(Reproject, AGridWithNoCornerInTheTargetIsAnError) {
    // A geographic file (arc seconds) whose corners lie beyond the pole: no
    // corner has a place in UTM.
    DemFile s = demgen::regularDem(3, 4);
    s.system = 0;
    s.zone = 0;
    const double x0 = -81 * 3600.0, y0 = 100 * 3600.0;
    const double corners[8] = {x0, y0, x0, y0 + 90, x0 + 60, y0 + 90, x0 + 60, y0};
    for (int i = 0; i < 8; ++i) s.corners[i] = corners[i];
    for (int i = 0; i < 3; ++i) {
        s.profiles[static_cast<size_t>(i)].x = x0 + 30 * i;
        s.profiles[static_cast<size_t>(i)].y = y0;
    }
    s.cellWidth = s.cellHeight = "0.300000E+02";
    ASSERT_EQ(load(s, "/O"), 0) << "without /M it loads";
    const std::string loaded = treeText();
    vorn::clearHistory();
    EXPECT_EQ(load(s, "/O/M={2,13,17,2}"), cartulon::ERR_LOADER_FAILED);
    EXPECT_EQ(numVar("V_flag"), 0);
    EXPECT_EQ(treeText(), loaded) << "the wave it would overwrite stays";
    EXPECT_NE(vorn::history().find(
                  "DEMLoadWave: no elevation could be placed in the target projection\r"),
              std::string::npos)
        << vorn::history();
    vorn::clearHistory();
    EXPECT_EQ(load(s, "/Q/O/M={2,13,17,2}"), cartulon::ERR_LOADER_FAILED);
    EXPECT_EQ(vorn::history().find("no elevation"), std::string::npos) << "quiet";
}

TEST_F(Reproject, AbortWhileResamplingReportsTheAbort) {
    const DemFile s = demgen::regularDem(5, 6);
    vorn::setAbortAfter(5);  // every profile is read; the first target column aborts
    EXPECT_EQ(load(s, "/M={2,14,17,2}"), cartulon::ERR_USER_ABORT);
    EXPECT_EQ(vorn::commandErrorText(cartulon::ERR_USER_ABORT), "Operation cancelled by user.");
    EXPECT_EQ(numVar("V_flag"), 0);
    EXPECT_TRUE(findWave("DEMWave")) << "the wave stays";
}

}  // namespace
