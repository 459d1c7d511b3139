// FindAPeak /B=baseline minAmp, polarity, boxWidth, source[range]: the first
// peak of the smoothed data (less the baseline) in the range, reported in
// V_Flag, V_peakX and V_peakP.
#include "RidgelErrors.h"
#include "RidgelOps.h"

#include <cstdint>

namespace ridgel {
namespace {

// The search asks its abort test at every position; Vorn's abort keys are
// looked at once in so many of them. PollAbortKeys itself looks at the
// keyboard only every six ticks, but each call first reads the tick count
// through Vorn, which at tens of millions of positions a second would cost
// more than the search.
constexpr int32_t kPositionsPerPoll = 1024;

struct AbortPoll {
    int32_t untilPoll = 1;  // the first position polls
};

bool PollAbortNowAndThen(void* context) {
    AbortPoll& poll = *static_cast<AbortPoll*>(context);
    if (--poll.untilPoll > 0) return false;
    poll.untilPoll = kPositionsPerPoll;
    return PollAbort(nullptr);
}

int FindAPeakInRange(WaveHandle source, WaveHandle base, double minAmp, bool positive, int32_t box,
                     int64_t start, int64_t end, int step) {
    // The outputs say "not found" until a peak is accepted, so that they
    // hold that after any failure of the search.
    double delta = 1, offset = 0;
    GetWaveXScale(source, &delta, &offset, nullptr, nullptr);
    if (int err = SetOutputNumVar("V_peakX", offset - delta)) return err;
    if (int err = SetOutputNumVar("V_peakP", -1)) return err;
    if (int err = SetOutputNumVar("V_Flag", 1)) return err;

    PeakResult found;
    {
        const WaveHandle waves[2] = {source, base};
        LockedWaves locked(waves, 2);
        PeakQuery query;
        query.minAmp = minAmp;
        query.positive = positive;
        query.boxWidth = box;
        query.start = start;
        query.end = end;
        query.step = step;
        AbortPoll poll;
        found = SearchPeak(locked.Array(0), locked.Array(1), query,
                           AbortCheck{PollAbortNowAndThen, &poll});
    }
    if (found.code) return found.code;
    if (int err = SetOutputNumVar("V_Flag", found.found ? 0 : 1)) return err;
    if (!found.found) return 0;
    if (int err = SetOutputNumVar("V_peakX", found.point * delta + offset)) return err;
    return SetOutputNumVar("V_peakP", found.point);
}

}  // namespace

extern "C" int ZUL_CDECL ExecuteFindAPeak(void* params) {
    const FindAPeakBlock& p = *static_cast<const FindAPeakBlock*>(params);
    WaveHandle base = nullptr;
    if (p.basePresent) {
        base = p.baseWaveH;
        if (!base) return ERR_NO_WAVE;
        if (int err = CheckFloatWave(base)) return err;
    }
    int32_t polarity = 0;
    if (!WholeNumberOf(p.polarity, &polarity) || (polarity != 1 && polarity != 2))
        return ERR_BAD_POLARITY;
    int32_t box = 0;
    if (!CountFromBlock(p.boxWidth, &box)) return ERR_BAD_BOX_WIDTH;

    const WaveRangeValue range = p.source;
    const WaveHandle source = range.waveH;
    if (!source) return ERR_NO_WAVE;
    if (int err = CheckFloatWave(source)) return err;
    int64_t start, end;
    int step = +1;
    if (range.rangeSpecified) {
        WaveRangeResolveBlock resolve;
        PrepareWaveRangeResolve(&resolve, range);
        if (int err = ResolveWaveRange(&resolve)) return err;
        start = resolve.firstPoint;
        end = resolve.lastPoint;
        if (resolve.reversed) step = -1;
    } else {
        start = WholeNumberClamped(range.startCoord);
        end = WholeNumberClamped(range.endCoord);
    }
    if (base && GetWavePointCount(base) != GetWavePointCount(source)) return ERR_BASE_LENGTH;
    return FindAPeakInRange(source, base, p.minAmp, polarity == 1, box, start, end, step);
}

}  // namespace ridgel
