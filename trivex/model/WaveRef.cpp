/*
 * Reads waves through the host for the objects that draw them and keeps what was learnt in a
 * waveRef. computeWaveLimits has openSampleGrid describe the wave's storage, passes that grid to
 * computeGridLimits and caches the result in the reference. The compositionBox flag tells whether
 * the cached limits are that result or the fixed box of holdCompositionBox, and setQuaternaryFlag
 * relies on it to decide whether the wave must be read again. Functions that can fail return 0 or
 * an error code.
 */
#include "WaveRef.h"

#include "BoxLimits.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <cstring>
#include <new>

namespace trivex {

// The record stores a low and a high per axis, side by side. NaN is tested first because a
// comparison with NaN is false, so an unset limit would otherwise stay unset. With 0 to 5 in the
// record and -1 to 3 cached, the axis becomes -1 to 5.
void waveRef::extendLimits(boxLimits& record) const {
    const double lows[3] = {limits.xMin, limits.yMin, limits.zMin};
    const double highs[3] = {limits.xMax, limits.yMax, limits.zMax};
    for (int axis = 0; axis < 3; ++axis) {
        double& low = record.data[2 * axis];
        double& high = record.data[2 * axis + 1];
        if (IsDoubleNaN(&low) || low > lows[axis]) low = lows[axis];
        if (IsDoubleNaN(&high) || high < highs[axis]) high = highs[axis];
    }
}

int openSampleGrid(WaveHandle wave, sampleGrid& grid, int32_t* dimCount) {
    if (!wave) return ERR_NO_WAVE;
    int32_t count = 0;
    int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
    if (int err = GetWaveDimSizes(wave, &count, sizes)) return err;
    const int32_t numType = GetWaveNumType(wave);
    if (grid.init(GetWaveDataPtr(wave), numType, sizes) != 0) {
        ZULHistoryNotice("Wave Too Large to Display in Trivex.\r");
        return ERR_WAVE_TOO_LARGE;
    }
    // Only the dimensions the wave has can fail to give their scaling.
    for (int32_t d = 0; d < 4; ++d) {
        const int err = GetWaveDimScale(wave, d, &grid.deltas[d], &grid.offsets[d]);
        if (err && d < count) return err;
    }
    // Written only on success, so a reference whose wave fails to open keeps its former dimCount.
    if (dimCount) *dimCount = count;
    return 0;
}

int getWaveText(WaveHandle wave, char* buffer, int32_t i0, int32_t i1, int32_t i2, int32_t i3) {
    if (!wave || !buffer) return ERR_NO_WAVE;
    OwnedHandle text(NewHandle(0));
    if (!text.Get()) return ERR_NOMEM;
    const int32_t indices[WAVE_SIZE_ARRAY_LENGTH] = {i0, i1, i2, i3};
    if (int err = GetTextWavePoint(wave, indices, static_cast<TextHandle>(text.Get()))) return err;
    int32_t length = GetHandleSize(text.Get());
    // A text of 300 bytes is cut to 255, which leaves buffer[255] for the zero byte; an empty text
    // gives an empty string.
    if (length > 255) length = 255;
    if (length > 0)
        std::memcpy(buffer, *static_cast<char**>(text.Get()), static_cast<size_t>(length));
    buffer[length < 0 ? 0 : length] = 0;
    return 0;
}

int computeWaveLimits(waveRef* ref, int32_t layout) {
    if (!ref || !ref->wave) return ERR_NO_WAVE;
    sampleGrid grid;
    if (int err = openSampleGrid(ref->wave, grid, &ref->dimCount)) return err;
    computeGridLimits(grid, layout, ref->limits);
    // Reached only when the wave was read; after an error the flag still describes the limits that
    // are in place.
    ref->compositionBox = false;
    return 0;
}

void holdCompositionBox(waveRef& ref) {
    ref.limits.xMin = ref.limits.yMin = ref.limits.zMin = -1;
    ref.limits.xMax = ref.limits.yMax = ref.limits.zMax = 1;
    ref.compositionBox = true;
}

int setQuaternaryFlag(int32_t& flag, waveRef* ref, double value) {
    // NaN differs from 0 and so sets the flag; -0.0 clears it.
    flag = value != 0 ? 1 : 0;
    // A wave that cannot be read keeps the box; its drawing reports it.
    if (!flag && ref && ref->compositionBox) computeWaveLimits(ref, kLayoutByShape);
    return 0;
}

int copyWaveRef(const waveRef* source, std::unique_ptr<waveRef>& copy) {
    copy.reset(source ? new (std::nothrow) waveRef(*source) : nullptr);
    return source && !copy ? ERR_NOMEM : 0;
}

int32_t takeWaveChange(waveRef* ref) {
    if (!ref || !ref->wave) return 0;
    const int32_t now = GetWaveChangeStamp(ref->wave);
    // Any difference counts, not just a higher stamp, and storing the new one makes the next call
    // return 0 until the wave changes again.
    if (now == ref->stamp) return 0;
    ref->stamp = now;
    return 1;
}

}  // namespace trivex
