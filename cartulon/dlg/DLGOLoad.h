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

    std::vector<WaveHandle> madeWaves;
    int32_t unprojectedPoints = 0;
};

// The header dump that becomes the waves' note: a new text handle, or null
// when none could be made. The caller owns it.
TextHandle DescribeDLGHeader(const DLGHeader& header);

}  // namespace cartulon
