// BoxSmooth box, sourceWave, destWave: the centred running mean of the
// source, written into the destination (which may be the source itself).
#include "RidgelErrors.h"
#include "RidgelOps.h"

#include <cstdint>

namespace ridgel {
namespace {

int BoxSmoothWave(WaveHandle source, WaveHandle dest, int32_t box) {
    const int32_t n = GetWavePointCount(source);
    if (int err = ResizeWave(dest, n, GetWaveNumType(dest))) return err;

    const WaveHandle waves[2] = {source, dest};
    LockedWaves locked(waves, 2);
    const FloatArray from = locked.Array(0);
    const FloatArray to = locked.Array(1);

    // In place, results wait in a work array until their points have left
    // every later window.
    double* held = nullptr;
    if (source == dest && n > 0) {
        const int64_t bytes = ScratchForSmoothing(n, box) * static_cast<int64_t>(sizeof(double));
        if (bytes > INT32_MAX) return ERR_NOMEM;
        held = static_cast<double*>(NewPtr(static_cast<int32_t>(bytes)));
        if (!held) return ERR_NOMEM;
    }
    SmoothSeries(from, to, box, held);
    if (held) DisposePtr(held);
    return 0;
}

}  // namespace

extern "C" int ZUL_CDECL ExecuteBoxSmooth(void* params) {
    const BoxSmoothBlock& p = *static_cast<const BoxSmoothBlock*>(params);
    int32_t box = 0;
    if (!CountFromBlock(p.box, &box)) return ERR_BAD_BOX_WIDTH;
    const WaveHandle source = p.sourceWave;
    if (!source) return ERR_NO_WAVE;
    if (int err = CheckFloatWave(source)) return err;
    const WaveHandle dest = p.destWave;
    if (!dest) return ERR_NO_WAVE;
    if (int err = CheckFloatWave(dest)) return err;
    const int err = BoxSmoothWave(source, dest, box);
    NoteWaveModified(dest);
    return err;
}

}  // namespace ridgel
