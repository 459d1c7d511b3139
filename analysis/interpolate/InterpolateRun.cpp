/*
 * Sets a run's defaults and finds clashes between its data objects, by folder and name or by wave
 * handle, returning the first clash's code or 0. Type, averaging count and the /J marker must be
 * set before the end-node rule is applied.
 */
#include "InterpolateRun.h"

#include "InterpolateErrors.h"

#include <cstring>

namespace interp {

void InitInterpolationRun(InterpolationRun* run) {
    std::memset(run, 0, sizeof *run);
    run->smoothingFactor = 1.0;
    run->interpolationType = INTERP_CUBIC_SPLINE;
    run->destXMode = DEST_X_EVEN;
    // The zero left by memset would read as a given constant; NaN makes FillDefaultStdDev take 5%
    // of the y range.
    SetDoubleNaN(&run->standardDeviation);
}

void ApplyDefaultEndNodeRule(InterpolationRun* run) {
    if (run->interpolationType != INTERP_SMOOTHING_SPLINE && !run->endNodesModeGiven &&
        run->numAveragingNodes > 0)
        run->flags |= RUN_END_NODES_FROM_DATA;
}

bool SameDataObject(FolderHandle folderA, const char* nameA, FolderHandle folderB,
                    const char* nameB) {
    // An empty name means no object, so two absent waves do not clash.
    if (!nameA[0] || !nameB[0]) return false;
    if (CompareTextNoCase(nameA, nameB) != 0) return false;
    if (folderA == folderB) return true;
    FolderHandle current = nullptr;
    GetCurrentFolder(&current);
    // Null stands for the current folder, so null and that folder's own handle match.
    if (!folderA) folderA = current;
    if (!folderB) folderB = current;
    return folderA == folderB;
}

int CheckDestNamesDistinct(const InterpolationRun& run) {
    if (SameDataObject(run.xDestFolder, run.xDestName, run.yDestFolder, run.yDestName))
        return ERR_DESTS_NOT_DISTINCT;
    if (SameDataObject(run.stdDevFolder, run.stdDevName, run.yDestFolder, run.yDestName) ||
        SameDataObject(run.stdDevFolder, run.stdDevName, run.xDestFolder, run.xDestName))
        return ERR_STD_DEV_IS_DEST;
    return 0;
}

int CheckWavesDistinct(WaveHandle xSource, WaveHandle ySource, WaveHandle xDest, WaveHandle yDest) {
    auto same = [](WaveHandle a, WaveHandle b) { return a && a == b; };
    if (same(xSource, ySource)) return ERR_SOURCES_NOT_DISTINCT;
    if (same(xDest, yDest)) return ERR_DESTS_NOT_DISTINCT;
    // Cross pairs count too: Y results written into the X source would overwrite input.
    if (same(xSource, xDest) || same(ySource, yDest) || same(xSource, yDest) ||
        same(ySource, xDest))
        return ERR_SOURCE_IS_DEST;
    return 0;
}

}  // namespace interp
