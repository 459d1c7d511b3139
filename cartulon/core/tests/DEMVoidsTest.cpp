// Void cells of a USGS DEM: the cells below a profile's first elevation and
// the cells inside a profile written as -32767 load as the void value of the
// wave's type, or as the /L number.
#include "CartulonFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace vorn;
using namespace cartulontest;

using DEMVoidsTest = CartulonTest;

constexpr int kVoidMarker = -32767;

bool same(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// A 3 x 4 grid (elevation 100 + 10 column + row from the south) whose second
// profile starts one row up, so that its lowest cell is void, with void
// markers at the foot of the first profile and inside the second; the third
// profile has a local datum and a z resolution of 2 applies to all (the
// marker is the field's own value).
TEST_F(DEMVoidsTest, VoidCellsTakeTheTypesVoidValueOrL) {
    demgen::DemFile s = demgen::regularDem(3, 4);
    s.zResolution = "0.200000E+01";
    s.profiles[1].y += 30;
    s.profiles[1].elevations.erase(s.profiles[1].elevations.begin());
    s.profiles[2].datum = 5;
    s.profiles[0].elevations[0] = kVoidMarker;
    s.profiles[1].elevations[1] = kVoidMarker;                                // row 2
    const std::vector<std::pair<int, int>> voids = {{0, 0}, {1, 0}, {1, 2}};  // column, row

    struct Case {
        const char* flags;
        int32_t type;
        double voidValue;
    };
    const Case cases[] = {
        {"", 2, kNaN},
        {"/D", 4, kNaN},
        {"/Y=16", 16, static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(36863)))},
        {"/Y=32", 32,
         static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(2415919103u)))},
        {"/L=-9999", 2, -9999},
        {"/D/L=-1", 4, -1},
        {"/Y=16/L=-9999", 16, -9999},
        {"/Y=32/L=0", 32, 0},
        {"/Y=16/D", 4, kNaN},  // /D wins over /Y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_EQ(load(s, std::string(c.flags) + "/O"), 0) << history();
        const data::Wave* w = findWave("DEMWave");
        ASSERT_TRUE(w);
        EXPECT_EQ(waveNumType(w->handle), c.type);
        const std::vector<double> v = waveValues(w);
        ASSERT_EQ(v.size(), 12u);
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 4; ++row) {
                const double got = v[static_cast<size_t>(column + 3 * row)];
                bool isVoid = false;
                for (const auto& [vc, vr] : voids) isVoid |= vc == column && vr == row;
                const double elevation = (100 + 10 * column + row) * 2 + (column == 2 ? 5 : 0);
                EXPECT_TRUE(same(got, isVoid ? c.voidValue : elevation))
                    << column << ", " << row << ": " << got;
            }
    }
}

}  // namespace
