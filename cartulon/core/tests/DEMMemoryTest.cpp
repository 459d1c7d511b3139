// The memory that DEMLoadWave takes: the wave, and while the profiles are
// read, the columns that wait to go into the wave together. The columns
// never outnumber the grid's own, so a narrow, tall grid needs little more
// than its wave; without memory for them the load fails and says why, and
// so does a grid larger than the loader takes.
#include "CartulonFixture.h"

#include "CartulonErrors.h"
#include "vorn/Memory.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vorn;
using namespace vorn::test;

using DEMMemoryTest = cartulontest::CartulonTest;

// The memory the process holds for itself: its committed private bytes
// under Windows, the private pages it has touched under Wine.
size_t privateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.PagefileUsage;
}

// The most private memory the process held while `work` ran, beyond what it
// held just before: a watcher thread reads the counter over and over until
// the work is done. Whatever the work takes, from Vorn, from the C++ heap
// or from the system, counts, for as long as it holds it.
size_t privateGrowthWhile(const std::function<void()>& work) {
    std::atomic<bool> ready{false}, done{false};
    size_t before = 0, most = 0;
    std::thread watcher([&] {
        before = most = privateBytes();
        ready = true;
        while (!done) most = std::max(most, privateBytes());
        most = std::max(most, privateBytes());
    });
    while (!ready) std::this_thread::yield();
    work();
    done = true;
    watcher.join();
    return most > before ? most - before : 0;
}

TEST_F(DEMMemoryTest, ANarrowTallGridNeedsLittleMoreThanItsWave) {
    constexpr int kRows = 100000;
    // Besides the wave and the columns: the file's record buffer, the note,
    // variables, history and what the system takes to read a file.
    constexpr size_t kSmallBlocks = 2 * 1024 * 1024;
    for (int columns : {1, 3}) {
        SCOPED_TRACE(columns);
        const std::string path = cartulontest::writeFile(
            "tall.dem",
            demgen::buildDem(demgen::regularDem(columns, kRows), demgen::Layout::LineBreaks));
        int result = -1;
        const size_t needed =
            privateGrowthWhile([&] { result = run("DEMLoadWave/O/Q " + quoted(path)); });
        ASSERT_EQ(result, 0);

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

// Without memory for the columns that wait to go into the wave, the load
// fails as a loader's step fails: 10005, a history line that says why
// (none with /Q), and nothing left behind.
TEST_F(DEMMemoryTest, WithoutMemoryForItsColumnsTheLoadFailsSayingWhy) {
    constexpr int kRows = 2000, kColumns = 3;
    const std::string path = cartulontest::writeFile(
        "tall.dem",
        demgen::buildDem(demgen::regularDem(kColumns, kRows), demgen::Layout::LineBreaks));
    const std::string line = "DEMLoadWave: no memory for 3 profiles of 2000 rows (48000 bytes)\r";
    for (const std::string flags : {"", "/Q"}) {
        SCOPED_TRACE(flags);
        data::Folder* sub = cartulontest::startInSub();
        ASSERT_TRUE(sub);
        clearHistory();
        memory::failNewPtrsFrom(kRows * kColumns * 8);
        EXPECT_EQ(run("DEMLoadWave" + flags + " " + quoted(path)), cartulon::ERR_LOADER_FAILED);
        memory::clearFailures();
        EXPECT_EQ(history().find(line) != std::string::npos, flags.empty()) << history();
        cartulontest::expectFailedLoadLeftNothing(sub, "tall.dem", "S_DEM_DataFolder");
        data::setCurrent(data::root());
    }
}

// A grid larger than the loader takes (8 bytes a cell within a 32-bit
// count, the header's room aside: 268,434,943 cells) is refused from record
// A alone, before anything is allocated, as a loader's step fails: 10005 and
// a history line with the grid's columns, rows and bytes and the limit (none
// with /Q). The files hold no profiles: a grid within the cap goes on to
// read them and fails at the file's end instead, so the cap lies where it
// should on this build too.
TEST_F(DEMMemoryTest, AGridBeyondTheSizeCapIsRefusedSayingWhy) {
    struct Case {
        int columns;
        double rows;
        const char* line;  // null: the grid is within the cap
    };
    const Case cases[] = {
        {524288, 615,
         "DEMLoadWave: a grid of 524288 columns by 615 rows (2579496960 bytes at 8 bytes a cell) "
         "is larger than the limit of 2147479551 bytes\r"},
        {1, 268434944,
         "DEMLoadWave: a grid of 1 columns by 268434944 rows (2147479552 bytes at 8 bytes a "
         "cell) is larger than the limit of 2147479551 bytes\r"},
        {1, 268434943, nullptr},
        {16384, 16383, nullptr},
        {1, 3e9,
         "DEMLoadWave: a grid of 1 columns by 3000000000 rows (24000000000 bytes at 8 bytes a "
         "cell) is larger than the limit of 2147479551 bytes\r"},
    };
    for (const Case& c : cases) {
        demgen::DemFile dem;
        dem.columns = c.columns;
        const double y0 = 3999990, y1 = y0 + (c.rows - 1) * 30;
        const double corners[8] = {500000, y0, 500000, y1, 500060, y1, 500060, y0};
        std::copy(std::begin(corners), std::end(corners), dem.corners);
        const std::string path =
            cartulontest::writeFile("huge.dem", demgen::buildDem(dem, demgen::Layout::LineBreaks));
        for (const std::string flags : {"", "/Q"}) {
            SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.rows) +
                         " rows " + flags);
            data::Folder* sub = cartulontest::startInSub();
            ASSERT_TRUE(sub);
            clearHistory();
            const int result = run("DEMLoadWave" + flags + " " + quoted(path));
            if (c.line) {
                EXPECT_EQ(result, cartulon::ERR_LOADER_FAILED);
                EXPECT_EQ(history().find(c.line) != std::string::npos, flags.empty()) << history();
            } else {
                EXPECT_NE(result, 0);
                EXPECT_NE(result, cartulon::ERR_LOADER_FAILED);
                EXPECT_EQ(history().find("is larger than the limit"), std::string::npos)
                    << history();
            }
            cartulontest::expectFailedLoadLeftNothing(sub, "huge.dem", "S_DEM_DataFolder");
            data::setCurrent(data::root());
        }
    }
}

// Corners or a cell height that make the rows' count far beyond any
// integer (a south-west corner of -1.7e308, a cell height of 1e-300): the
// refusal's history line printed the counts in full, 300 digits, and was
// cut before it named the limit. The counts are written in their shortest
// exact form beyond 10^17, and a byte count beyond the doubles as such.
TEST_F(DEMMemoryTest, AGridFarBeyondTheCapNamesTheLimit) {
    struct Case {
        double southWestY, northY;
        const char* cellHeight;
        const char* line;
    };
    const Case cases[] = {
        {-1.7e308, 4000080, "0.300000E+02",
         "DEMLoadWave: a grid of 3 columns by 5.666666666666666e+306 rows (1.36e+308 bytes at 8 "
         "bytes a cell) is larger than the limit of 2147479551 bytes\r"},
        {3999990, 4000080, "    1.0D-300",
         "DEMLoadWave: a grid of 3 columns by 8.999999999959706e+301 rows "
         "(2.1599999999903296e+303 bytes at 8 bytes a cell) is larger than the limit of "
         "2147479551 bytes\r"},
        {3999990, 1.7e308, "0.100000E+01",
         "DEMLoadWave: a grid of 3 columns by 1.7e+308 rows (more than 1.7976931348623157e+308 "
         "bytes at 8 bytes a cell) is larger than the limit of 2147479551 bytes\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        demgen::DemFile dem;
        dem.corners[1] = c.southWestY;
        dem.corners[3] = c.northY;
        dem.corners[5] = c.northY;
        dem.cellHeight = c.cellHeight;
        const std::string path =
            cartulontest::writeFile("far.dem", demgen::buildDem(dem, demgen::Layout::LineBreaks));
        data::Folder* sub = cartulontest::startInSub();
        ASSERT_TRUE(sub);
        clearHistory();
        EXPECT_EQ(run("DEMLoadWave " + quoted(path)), cartulon::ERR_LOADER_FAILED);
        EXPECT_NE(history().find(c.line), std::string::npos) << history();
        cartulontest::expectFailedLoadLeftNothing(sub, "far.dem", "S_DEM_DataFolder");
        data::setCurrent(data::root());
    }
}

}  // namespace
