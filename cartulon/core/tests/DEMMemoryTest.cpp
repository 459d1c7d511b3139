// The memory of Vorn's that DEMLoadWave takes: the wave, and while the
// profiles are read, the columns that wait to go into the wave together.
// The columns never outnumber the grid's own, so a narrow, tall grid needs
// little more than its wave.
#include "CartulonFixture.h"

#include "vorn/Memory.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace vorn;
using namespace vorn::test;

using DEMMemoryTest = cartulontest::CartulonTest;

TEST_F(DEMMemoryTest, ANarrowTallGridNeedsLittleMoreThanItsWave) {
    constexpr int kRows = 100000;
    // Besides the wave and the columns: the note, variables and history.
    constexpr size_t kSmallBlocks = 256 * 1024;
    for (int columns : {1, 3}) {
        SCOPED_TRACE(columns);
        const std::string path = cartulontest::writeFile(
            "tall.dem",
            demgen::buildDem(demgen::regularDem(columns, kRows), demgen::Layout::LineBreaks));
        const size_t before = memory::liveBytes();
        memory::resetPeakLiveBytes();
        ASSERT_EQ(run("DEMLoadWave/O/Q " + quoted(path)), 0);
        const size_t needed = memory::peakLiveBytes() - before;

        data::Wave* w = data::findWave(data::current(), "DEMWave");
        ASSERT_TRUE(w);
        const size_t waveBytes = static_cast<size_t>(memory::handleSize(w->handle));
        const size_t columnBytes = static_cast<size_t>(columns) * kRows * sizeof(double);
        EXPECT_LE(needed, waveBytes + columnBytes + kSmallBlocks)
            << "the wave holds " << waveBytes << " bytes";

        // Every cell where it belongs: elevation 100 + 10 column + row.
        const std::vector<double> v = waveValues(w);
        ASSERT_EQ(v.size(), static_cast<size_t>(columns) * kRows);
        for (int row : {0, 1, kRows / 2, kRows - 1})
            for (int c = 0; c < columns; ++c)
                EXPECT_EQ(v[static_cast<size_t>(row) * columns + c], 100 + 10 * c + row)
                    << "column " << c << " row " << row;
        run("KillWaves DEMWave");
    }
}

}  // namespace
