// EstimatePeakSizes /B=baseline /E=edges /X=xWave edgePct, maxWidth,
// boxWidth, npks, centres, peak, amplitudes, widths: for each of npks known
// peak centres the amplitude of the smoothed data, the two edges at edgePct
// percent of it and the width between them.
#include "RidgelErrors.h"
#include "RidgelOps.h"

#include <algorithm>
#include <cstdint>

namespace ridgel {
namespace {

constexpr char kScratchEdgesName[] = "W_EstimateEdges";

struct PeakSizeWaves {
    WaveHandle base, x, edges, centres, peak, amplitudes, widths;
};

// The edges go to w.edges, or without it to workEdges (2 * npks doubles).
int EstimatePeakSizesCore(const PeakSizeWaves& w, double* workEdges, double edgePct,
                          double maxWidth, int32_t box, int32_t npks) {
    if (!w.peak) return ERR_NO_WAVE;
    PeakSizeArrays arrays;
    GetWaveXScale(w.peak, &arrays.delta, &arrays.offset, nullptr, nullptr);
    const WaveHandle list[7] = {w.peak, w.base, w.x, w.edges, w.centres, w.amplitudes, w.widths};
    LockedWaves locked(list, 7);
    arrays.peak = locked.Array(0);
    arrays.base = locked.Array(1);
    arrays.x = locked.Array(2);
    arrays.edges = locked.Array(3);
    if (!w.edges) {
        arrays.edges.data = workEdges;
        arrays.edges.type = FLOAT64;
        arrays.edges.n = 2 * static_cast<int64_t>(npks);
    }
    arrays.centres = locked.Array(4);
    arrays.amplitudes = locked.Array(5);
    arrays.widths = locked.Array(6);
    PeakSizeQuery query;
    query.edgePct = edgePct;
    query.maxWidth = maxWidth;
    query.boxWidth = box;
    query.npks = npks;
    return EstimateSizes(arrays, query, AbortCheck{PollAbort, nullptr});
}

// A flag's wave: given means it must exist and hold real floats.
int FlagWave(int32_t present, WaveHandle wave, WaveHandle* out) {
    *out = nullptr;
    if (!present) return 0;
    if (!wave) return ERR_NO_WAVE;
    if (int err = CheckFloatWave(wave)) return err;
    *out = wave;
    return 0;
}

// A required wave that must exist, hold real floats and have at least
// `least` points (else `shortCode`).
int ListWave(WaveHandle wave, int64_t least, int shortCode) {
    if (!wave) return ERR_NO_WAVE;
    if (int err = CheckFloatWave(wave)) return err;
    if (GetWavePointCount(wave) < least) return shortCode;
    return 0;
}

}  // namespace

extern "C" int ZUL_CDECL ExecuteEstimatePeakSizes(void* params) {
    const EstimatePeakSizesBlock& p = *static_cast<const EstimatePeakSizesBlock*>(params);
    PeakSizeWaves w{};
    if (int err = FlagWave(p.basePresent, p.wBaseH, &w.base)) return err;
    if (int err = FlagWave(p.edgesPresent, p.wEdgesH, &w.edges)) return err;
    if (int err = FlagWave(p.xPresent, p.wXH, &w.x)) return err;

    // A NaN percentage would give a level no value crosses, and a maximum
    // width that is not above 0 (or NaN) walks no step: both would report
    // widths as if measured.
    const double edgePct = p.edgePct;
    if (!(edgePct >= 1 && edgePct <= 99)) return ERR_BAD_EDGE_PERCENT;
    const double maxWidth = p.maxWidth;
    if (!(maxWidth > 0)) return ERR_BAD_MAX_WIDTH;
    int32_t box = 0, npks = 0;
    if (!CountFromBlock(p.boxWidth, &box)) return ERR_BAD_BOX_WIDTH;
    if (!CountFromBlock(p.npks, &npks)) return ERR_BAD_PEAK_COUNT;

    w.centres = p.wPkCtrsH;
    if (int err = ListWave(w.centres, npks, ERR_CENTRES_TOO_SHORT)) return err;

    w.peak = p.wPeakH;
    if (!w.peak) return ERR_NO_WAVE;
    if (int err = CheckFloatWave(w.peak)) return err;
    const int32_t points = GetWavePointCount(w.peak);
    if (w.base && GetWavePointCount(w.base) != points) return ERR_BASE_LENGTH;
    if (w.x && GetWavePointCount(w.x) != points) return ERR_X_LENGTH;

    w.amplitudes = p.wAmplsH;
    if (int err = ListWave(w.amplitudes, npks, ERR_AMPLITUDES_TOO_SHORT)) return err;
    w.widths = p.wWidthsH;
    if (int err = ListWave(w.widths, npks, ERR_WIDTHS_TOO_SHORT)) return err;

    // The centres are checked before the scratch edges wave is made: a
    // refused estimate leaves an existing one as it was.
    {
        const WaveHandle list[1] = {w.centres};
        const LockedWaves locked(list, 1);
        if (int err = CheckCentres(locked.Array(0), npks, points)) return err;
    }

    // Without /E the edges go to a scratch wave of the current data folder,
    // which lives on after the call only when it was there before. When that
    // wave is one of the call's own (the data, baseline, X wave, centres,
    // amplitudes or widths), making it anew would destroy what the call
    // reads and writes, and leave it shorter than the checks found it: the
    // edges then go to a work array, and the wave plays only its own part.
    const int64_t edgeCount = 2 * static_cast<int64_t>(npks);
    bool keepEdges = true;
    double* workEdges = nullptr;
    if (w.edges) {
        if (GetWavePointCount(w.edges) < edgeCount) return ERR_EDGES_TOO_SHORT;
    } else {
        const WaveHandle existing = FindWaveByName(kScratchEdgesName);
        keepEdges = existing != nullptr;
        if (edgeCount > INT32_MAX) return ERR_NOMEM;
        const WaveHandle own[6] = {w.peak, w.base, w.x, w.centres, w.amplitudes, w.widths};
        if (existing && std::find(own, own + 6, existing) != own + 6) {
            if (edgeCount > INT32_MAX / static_cast<int64_t>(sizeof(double))) return ERR_NOMEM;
            workEdges =
                static_cast<double*>(NewPtr(static_cast<int32_t>(edgeCount * sizeof(double))));
            if (!workEdges) return ERR_NOMEM;
        } else if (int err = CreateWave1D(&w.edges, kScratchEdgesName,
                                          static_cast<int32_t>(edgeCount), NT_FP64, 1)) {
            return err;
        }
    }

    const int err = EstimatePeakSizesCore(w, workEdges, edgePct, maxWidth, box, npks);

    if (workEdges) DisposePtr(workEdges);
    if (w.edges) NoteWaveModified(w.edges);
    if (w.edges && !keepEdges) DeleteWave(w.edges);
    NoteWaveModified(w.amplitudes);
    NoteWaveModified(w.widths);
    return err;
}

}  // namespace ridgel
