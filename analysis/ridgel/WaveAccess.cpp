// The wave checks and the wave locking that the operations share.
#include "RidgelErrors.h"
#include "RidgelOps.h"

namespace ridgel {

int CheckFloatWave(WaveHandle wave) {
    const int type = GetWaveNumType(wave);
    // Complex and integer types have bits outside the two float flags; a text wave's code has
    // none, so it needs the next test.
    if (type & ~(NT_FP32 | NT_FP64)) return ERR_NOT_FLOAT_WAVE;
    if (type == NT_TEXT) return ERR_TEXT_WAVE;
    return 0;
}

bool PollAbort(void*) {
    return PollAbortKeys(0) != 0;
}

LockedWaves::LockedWaves(const WaveHandle* waves, int count) {
    int slotOf[MAX_WAVES];
    for (int i = 0; i < count && i < MAX_WAVES; ++i) {
        slotOf[i] = -1;
        if (!waves[i]) continue;
        // Waves a, b, a get slots 0, 1, 0, so a is locked once and both its entries share one data
        // pointer.
        for (int u = 0; u < uniqueCount_; ++u)
            if (unique_[u] == waves[i]) slotOf[i] = u;
        if (slotOf[i] < 0) {
            slotOf[i] = uniqueCount_;
            unique_[uniqueCount_++] = waves[i];
        }
    }
    int32_t types[MAX_WAVES], points[MAX_WAVES];
    void* data[MAX_WAVES];
    LockWaveList(unique_, uniqueCount_, types, points, states_, data);
    for (int i = 0; i < count && i < MAX_WAVES; ++i) {
        const int u = slotOf[i];
        // A null entry keeps its default array, whose Present() is false.
        if (u < 0) continue;
        arrays_[i].data = data[u];
        // Any type but NT_FP32 is read as doubles, so waves must have passed CheckFloatWave.
        arrays_[i].type = types[u] == NT_FP32 ? FLOAT32 : FLOAT64;
        arrays_[i].n = points[u];
    }
}

LockedWaves::~LockedWaves() {
    UnlockWaveList(unique_, uniqueCount_, states_);
}

}  // namespace ridgel
