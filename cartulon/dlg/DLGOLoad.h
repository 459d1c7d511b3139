// The loader behind DLGOLoadWave: a USGS digital line graph in the optional
// format read into pairs of X and Y waves: one pair for all nodes, one for
// all areas (their representative points) and one per line (its coordinate
// string), each wave with the header dump and the theme in its note.
//
// The whole file is read and checked before any wave is made, so a damaged
// file leaves nothing behind but its error and history line.
#pragma once

#include "DLGRecords.h"
#include "GISLoad.h"
#include "KeptWaves.h"

#include <string>
#include <vector>

namespace cartulon {

class DLGOLoad : public GISLoad {
public:
    DLGOLoad();
    ~DLGOLoad();

    int ParseParams(const LoadOperationParams* params) override;
    int CheckFileName() override;
    std::string FlagLetters() override;
    int CheckWaveType() override;
    int Load() override;
    int WrongFileError() override;

    // The two-letter theme code of a category name; empty when none fits.
    static std::string ThemeCode(const std::string& categoryName);
    // The base name of the waves with /W.
    static std::string TitleBaseName(const DLGHeader& header);

protected:
    bool MakeNativeProjection(const DLGHeader& header);
    // Makes one wave of the load in the current data folder, as MakeOneWave
    // does (the name made legal in place, a copy of the note). A wave of the
    // user's that it overwrites is kept aside first (a wave that cannot be
    // kept is not overwritten: its error, named in the history unless
    // quiet); a wave made anew is listed in madeWaves. 0 or the error.
    int MakeLoadWave(char* name, WaveHandle* wave, int32_t points, TextHandle note, int32_t type);
    // After a failure: every wave of the user's that the load overwrote is
    // put back as it was, and its name leaves waveNameList (with waveCount).
    void PutBackKeptWaves(const char* operation);

    // Waves the load made anew, and the user's waves it overwrote.
    std::vector<WaveHandle> madeWaves;
    KeptWaves keptWaves;

private:
    struct Contents {
        std::vector<DLGPointElement> nodes;
        std::vector<DLGPointElement> areas;
        std::vector<DLGLine> lines;
    };

    int ReadContents(std::istream& in, const DLGCategory& category, Contents* contents);
    // One wave the load makes: its name (made legal in place), the points
    // whose x or y it holds, and the wave once made. The plan holds pairs,
    // each X wave followed by its Y wave.
    struct PlannedWave {
        char name[NAME_BUFFER_SIZE] = "";
        const std::vector<DLGPoint>* points = nullptr;
        WaveHandle wave = nullptr;
    };
    // Makes the waves of the plan and fills them: 0, or the error of the
    // wave that failed (named in the history unless quiet), with no wave of
    // the user's overwritten yet.
    int MakeWaves(std::vector<PlannedWave>& plan, TextHandle note);
    void StorePoint(WaveHandle wave, int32_t type, int32_t index, double value);
    void Project(double* x, double* y);
    void DiscardOutputs();
    void Report(const std::string& line, bool evenWhenQuiet = false);

    int32_t unprojectedPoints = 0;
};

// The header dump that becomes the waves' note: a new text handle, or null
// when none could be made. The caller owns it.
TextHandle DescribeDLGHeader(const DLGHeader& header);

}  // namespace cartulon
