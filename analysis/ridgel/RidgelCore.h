// Ridgel's computations on plain arrays of 32- or 64-bit floats: box
// smoothing, the peak search and the peak size estimate. The module locks
// the waves and hands their data here; the tests and the native benchmark
// call these directly. Host-free.
#pragma once

#include "hostsupport/NumberRule.h"
#include "hostsupport/NumberTypes.h"

#include <cstdint>

namespace ridgel {

// Number types of the arrays: Vorn's codes for 32- and 64-bit floats.
enum FloatType : int32_t { FLOAT32 = NT_FP32, FLOAT64 = NT_FP64 };

// An array of 32- or 64-bit floats; data null means "none".
struct FloatArray {
    void* data = nullptr;
    int32_t type = FLOAT64;
    int64_t n = 0;

    bool Present() const { return data != nullptr; }
    double Get(int64_t i) const {
        return type == FLOAT32 ? static_cast<double>(static_cast<const float*>(data)[i])
                               : static_cast<const double*>(data)[i];
    }
    void Set(int64_t i, double v) const {
        if (type == FLOAT32)
            static_cast<float*>(data)[i] = static_cast<float>(v);
        else
            static_cast<double*>(data)[i] = v;
    }
};

// Asked now and then during long walks; true stops the walk with ERR_ABORTED.
using AbortTest = bool (*)(void* context);
struct AbortCheck {
    AbortTest test = nullptr;
    void* context = nullptr;
    bool operator()() const { return test && test(context); }
};

// A count taken from a parameter block (a box width, a number of peaks): a
// whole number by the suite's rule (hostsupport/NumberRule.h) from 1 on.
// NaN, the infinities and numbers past 32 bits are no count, and false is
// returned.
bool CountFromBlock(double value, int32_t* count);

// A point number rounded as the estimate rounds centres and edges: the
// truncation of value + 0.5, so that -0.4, -1 and -1.4 are point 0 and
// -1.5 is point -1, outside every wave. NaN gives INT64_MIN, far
// values are clamped to +-2^62, so that neither can pass for a point of a
// wave.
int64_t RoundPoint(double value);

// ---- BoxSmooth -----------------------------------------------------------------

// Writes into dest (n points, already of the source's length) the box average
// of source with the given box width (BoxPoints(boxWidth) points). When dest
// is the source itself, scratch must hold ScratchForSmoothing(n, boxWidth)
// doubles: each result is then held back until no later window reads the
// point it overwrites. Otherwise scratch may be null.
void SmoothSeries(const FloatArray& source, const FloatArray& dest, int64_t boxWidth,
                  double* scratch);
int64_t ScratchForSmoothing(int64_t n, int64_t boxWidth);

// ---- FindAPeak -----------------------------------------------------------------

struct PeakQuery {
    double minAmp = 0;     // NaN: no level test
    bool positive = true;  // polarity 1; false for polarity 2
    int64_t boxWidth = 1;
    int64_t start = 0, end = 0;  // the point range, start <= end
    int step = 1;                // +1 walks up from start, -1 down from end
};

struct PeakResult {
    int code = 0;  // 0, ERR_TOO_FEW_POINTS or ERR_ABORTED
    bool found = false;
    double point = -1;  // the fractional point of the peak when found
};

// Searches source - base (base may be absent; it has the source's length)
// for the first peak of the query's polarity.
PeakResult SearchPeak(const FloatArray& source, const FloatArray& base, const PeakQuery& query,
                      AbortCheck abort);

// ---- EstimatePeakSizes -----------------------------------------------------------

struct PeakSizeArrays {
    FloatArray peak;                // the data
    FloatArray base;                // optional baseline, the peak's length
    FloatArray x;                   // optional X values, the peak's length
    FloatArray centres;             // at least npks points
    FloatArray edges;               // at least 2 * npks points: written
    FloatArray amplitudes, widths;  // at least npks points each: written
    double delta = 1, offset = 0;   // the peak's X scaling, used without x
};

struct PeakSizeQuery {
    double edgePct = 50;
    double maxWidth = 0;
    int64_t boxWidth = 1;
    int64_t npks = 1;
};

// Whether a peak centre lies in a series of n points: rounded to the
// nearest point (RoundPoint), that point is one of the series (NaN is not).
bool CentreInside(double centre, int64_t n);
// 0 when each of the first npks centres lies inside a series of n points,
// else ERR_CENTRE_OUTSIDE.
int CheckCentres(const FloatArray& centres, int64_t npks, int64_t n);

// Measures each peak: amplitude, the two edges at edgePct percent of it, and
// the width between them. 0, ERR_CENTRE_OUTSIDE (before anything is
// written) or ERR_ABORTED (what was written before it stays).
int EstimateSizes(const PeakSizeArrays& arrays, const PeakSizeQuery& query, AbortCheck abort);

}  // namespace ridgel
