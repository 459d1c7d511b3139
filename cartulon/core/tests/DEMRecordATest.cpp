// Record A of a USGS DEM read through DEMLoadWave: every written form of its
// numbers, read in place from the record, and the title's history line.
#include "CartulonFixture.h"

#include <string>

namespace {

using namespace vorn;
using namespace vorn::test;
using demgen::DemFile;

using DEMRecordATest = cartulontest::CartulonTest;

// Numbers of record A in the forms that writers use: D, d, E or no exponent,
// a sign, left- or right-aligned, padded with NULs, hexadecimal. The grid's scaling,
// data range and size show what was read.
TEST_F(DEMRecordATest, NumberFieldsInEveryWrittenForm) {
    enum Read { CellWidth, SouthWestX, MinElevation, Columns };
    struct Case {
        int column;
        std::string text;
        Read read;
        double value;
    };
    const std::string nulPadded("30.0\0\0\0\0\0\0\0\0", 12);
    const Case cases[] = {
        {816, "0.300000D+02", CellWidth, 30},
        {816, "0.300000d+02", CellWidth, 30},
        {816, "  +3.0E1    ", CellWidth, 30},
        {816, "30          ", CellWidth, 30},
        {816, "         30.", CellWidth, 30},
        {816, nulPadded, CellWidth, 30},
        {816, "        0x1E", CellWidth, 30},  // the C library's forms are read too
        {546, "   4.999700000000000D+05", SouthWestX, 499970},
        {546, "                  499970", SouthWestX, 499970},
        {546, "+4.9997d5               ", SouthWestX, 499970},
        {738, "  -0.150000000000000D+02", MinElevation, -15},
        {738, "                        ", MinElevation, 0},
        {858, "     3", Columns, 3},
        {858, "3     ", Columns, 3},
        {858, "  +3  ", Columns, 3},
        {858, " 3.9  ", Columns, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.column << " '" << c.text << "'");
        DemFile s = demgen::regularDem(3, 4);
        s.recordAOverrides[c.column] = c.text;
        ASSERT_EQ(load(s, "/O"), 0) << history();
        const data::Wave* w = findWave("DEMWave");
        ASSERT_TRUE(w);
        const Grid g = waveGrid(w);
        double high = 0, low = 0;
        ASSERT_TRUE(waveFullScale(w->handle, high, low));
        switch (c.read) {
            case CellWidth: EXPECT_EQ(g.dx, c.value); break;
            case SouthWestX: EXPECT_EQ(g.x0, c.value); break;
            case MinElevation: EXPECT_EQ(low, c.value); break;
            case Columns: EXPECT_EQ(g.sizes[0], c.value); break;
        }
        EXPECT_EQ(g.sizes[1], 4);
        EXPECT_EQ(g.values[0], 100) << "the profiles still read";
    }
}

// A NUL in the title ends the title's history line early, but the line
// still ends, so that the next line starts on its own.
TEST_F(DEMRecordATest, TitleWithANulStillEndsItsHistoryLine) {
    DemFile s = demgen::regularDem(3, 4);
    s.title = std::string("NUL\0TITLE", 9);
    ASSERT_EQ(load(s, "/O"), 0) << history();
    ASSERT_EQ(load(s, "/O"), 0) << history();
    const std::string h = history();
    EXPECT_NE(h.find("NUL\rLoading GIS data from"), std::string::npos) << h;
    EXPECT_EQ(h.find("TITLE"), std::string::npos) << h;
}

}  // namespace
