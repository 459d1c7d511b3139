// The note of the elevation wave, made by both DEM loaders as a Vorn
// handle: Vorn owns it once it takes it; a note it refuses is disposed of
// by the loader, once.
#include "SDTSTransferFiles.h"

#include "vorn/Memory.h"

#include <string>

namespace {

using namespace cartulontest;

using WaveNoteTest = CartulonTest;

// Vorn's callback that gives a wave its note.
constexpr int kSetNoteCallback = 55;

TEST_F(WaveNoteTest, ANoteVornRefusesIsDisposedOfOnce) {
    writeTransfer("note");
    const std::string dem = writeFile(
        "note.dem", demgen::buildDem(demgen::regularDem(3, 4), demgen::Layout::LineBreaks));
    const std::string commands[] = {"DEMLoadWave/O/Q " + quoted(dem),
                                    "DEMSDTSLoadWave/O/Q/P=sdts \"TESTCATD.DDF\""};
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        ASSERT_EQ(run(command), 0) << vorn::history();
        const std::string note = waveNote(findWave("DEMWave"));
        EXPECT_NE(note.find("ELEVATION_UNITS="), std::string::npos) << note;

        int offered = 0;
        vorn::setCallbackService(kSetNoteCallback, [&](vorn::CallbackCall&) -> ZULResult {
            ++offered;
            return VORN_ERR_NOMEM;
        });
        ASSERT_EQ(run(command), 0) << vorn::history();
        const vorn::memory::Ledger first = vorn::memory::ledger();
        ASSERT_EQ(run(command), 0) << vorn::history();
        const vorn::memory::Ledger second = vorn::memory::ledger();
        vorn::setCallbackService(kSetNoteCallback, {});
        EXPECT_EQ(offered, 2);
        EXPECT_EQ(second.handles, first.handles) << "no refused note is left behind";
        EXPECT_EQ(second.misuses, 0u) << "nor disposed of twice";
    }
}

}  // namespace
