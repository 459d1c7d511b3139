#include "NodeMath.h"

#include "RunRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace interp {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool isFinite(double v) {
    return std::isfinite(v);
}

// 1, or 0.5 when the distance from first to last overflows: the distance is
// then taken at half size and what is formed from it doubled back, which no
// finite pair can overflow; every other distance keeps its digits.
double HalvingFor(double first, double last) {
    return isFinite(last - first) ? 1.0 : 0.5;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// True when the sort would leave every array exactly as it is: the keys
// ascend, and where two neighbours' keys compare equal the two entries are
// the same bit for bit (keys and companions), so that no order of them can
// differ. A NaN key, or a tie of differing entries, leaves the sort to run.
bool alreadySorted(int32_t count, const double* keys, const double* companion1,
                   const double* companion2) {
    for (int32_t i = 1; i < count; ++i) {
        if (keys[i - 1] < keys[i]) continue;
        if (!(keys[i - 1] == keys[i]) || !sameBits(keys[i - 1], keys[i])) return false;
        if (companion1 && !sameBits(companion1[i - 1], companion1[i])) return false;
        if (companion2 && !sameBits(companion2[i - 1], companion2[i])) return false;
    }
    return true;
}

}  // namespace

void HeapSortKeyed(int32_t count, double* keys, double* companion1, double* companion2) {
    if (count < 2 || alreadySorted(count, keys, companion1, companion2)) return;
    // Positions count from 1.
    double* k = keys - 1;
    double* c1 = companion1 ? companion1 - 1 : nullptr;
    double* c2 = companion2 ? companion2 - 1 : nullptr;
    auto move = [&](int32_t to, int32_t from) {
        k[to] = k[from];
        if (c1) c1[to] = c1[from];
        if (c2) c2[to] = c2[from];
    };
    int32_t l = count / 2 + 1;
    int32_t ir = count;
    for (;;) {
        // Lift an entry out: while the heap is being built the one at l,
        // then the one at ir, whose place the top of the heap takes.
        const int32_t from = l > 1 ? --l : ir;
        const double liftedKey = k[from];
        const double lifted1 = c1 ? c1[from] : 0.0;
        const double lifted2 = c2 ? c2[from] : 0.0;
        if (from == ir && l == 1) {
            move(ir, 1);
            if (--ir == 1) {
                k[1] = liftedKey;
                if (c1) c1[1] = lifted1;
                if (c2) c2[1] = lifted2;
                return;
            }
        }
        int32_t i = l;
        int32_t j = l + l;
        while (j <= ir) {
            if (j < ir && k[j + 1] > k[j]) ++j;
            if (k[j] > liftedKey) {
                move(i, j);
                i = j;
                j += j;
            } else {
                break;
            }
        }
        k[i] = liftedKey;
        if (c1) c1[i] = lifted1;
        if (c2) c2[i] = lifted2;
    }
}

int32_t RemoveInvalidPoints(double* x, double* y, double* sd, int32_t count, bool logMode) {
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!isFinite(x[i]) || !isFinite(y[i]) || !isFinite(sd[i])) continue;
        if (logMode && !(x[i] > 0.0)) continue;
        x[kept] = x[i];
        y[kept] = y[i];
        sd[kept] = sd[i];
        ++kept;
    }
    return kept;
}

bool FindEndPoints(const double* x, const double* y, int32_t count, double* firstX, double* firstY,
                   double* lastX, double* lastY) {
    int32_t first = 0;
    while (first < count && !(isFinite(x[first]) && isFinite(y[first]))) ++first;
    int32_t last = count - 1;
    while (last >= 0 && !(isFinite(x[last]) && isFinite(y[last]))) --last;
    if (first >= count || last < 0) return false;
    *firstX = x[first];
    *firstY = y[first];
    *lastX = x[last];
    *lastY = y[last];
    return true;
}

EndGaps EndNodeGaps(const double* x, int32_t count, double firstX, double lastX) {
    const double half = HalvingFor(firstX, lastX);
    const double u = (lastX * half - firstX * half) / count / 100.0;
    return {x[0] * half - firstX * half > u, lastX * half - x[count - 1] * half > u};
}

double AveragingBinWidth(const double* x, int32_t count, int32_t type, int32_t destXMode,
                         int32_t na, const double* overrideWidth) {
    const double half = HalvingFor(x[0], x[count - 1]);
    const double range = std::fabs(x[count - 1] * half - x[0] * half);
    double x0 = 0.0;
    if (type != INTERP_LINEAR && destXMode != DEST_X_LOG && destXMode != DEST_X_FROM_DEST)
        x0 = range / count / 100.0 / half;
    double d = na > 1 ? range / na / half : 0.0;
    if (x0 > d) d = x0;
    if (overrideWidth) d = *overrideWidth;
    return d;
}

double LogAveragingBinWidth(const double* x, int32_t count, int32_t na,
                            const double* overrideWidth) {
    if (!(x[count - 1] > 0.0)) return 0.0;
    double w = na > 1 ? (std::log10(x[count - 1]) - std::log10(x[0])) / na : 0.0;
    if (overrideWidth) w = *overrideWidth;
    return w;
}

namespace {

// The mean of the finite values v[first..last], whose sum is given: that
// sum over their count, or, where the sum overflowed, the mean of the values
// taken at 2^-64 of their size (no sum of 2^31 of them can overflow) and
// brought back; a mean cannot exceed the largest double.
double binMean(const double* v, int32_t first, int32_t last, double sum) {
    const double count = static_cast<double>(last - first + 1);
    if (isFinite(sum)) return sum / count;
    double scaled = 0.0;
    for (int32_t i = first; i <= last; ++i) scaled += v[i] * 0x1p-64;
    const double mean = scaled / count * 0x1p64;
    if (!isFinite(mean)) return std::copysign(std::numeric_limits<double>::max(), mean);
    return mean;
}

// Replaces runs of neighbouring nodes (sorted by x) by their means. The
// first node opens a bin; belongs(i, binStart) tells whether node i joins
// the open bin, whose first node's x is binStart. A node that does not
// belong closes the open bin and opens the next, except the last node,
// which then stays as it is. A closed bin of k > 1 members keeps only its
// last entry, which takes the means of x, y and standard deviation; the
// others are dropped. count is updated.
template <typename Belongs>
void MergeBins(double* x, double* y, double* sd, int32_t* countInOut, bool logMode,
               Belongs belongs) {
    const int32_t count = *countInOut;
    if (count < 2) return;
    bool marked = false;
    int32_t binFirst = 0;
    double binStart = x[0];
    double sumX = x[0], sumY = y[0], sumSD = sd[0];
    // Closes the bin that ends at position binLast.
    auto closeBin = [&](int32_t binLast) {
        const int32_t members = binLast - binFirst + 1;
        if (members < 2) return;
        const double meanX = binMean(x, binFirst, binLast, sumX);
        const double meanY = binMean(y, binFirst, binLast, sumY);
        const double meanSD = binMean(sd, binFirst, binLast, sumSD);
        for (int32_t i = binFirst; i < binLast; ++i) x[i] = y[i] = sd[i] = kNaN;
        x[binLast] = meanX;
        y[binLast] = meanY;
        sd[binLast] = meanSD;
        marked = true;
    };
    for (int32_t i = 1; i < count; ++i) {
        const bool last = i == count - 1;
        if (belongs(i, binStart)) {
            sumX += x[i];
            sumY += y[i];
            sumSD += sd[i];
            if (last) closeBin(i);
        } else {
            closeBin(i - 1);
            if (!last) {
                binFirst = i;
                binStart = x[i];
                sumX = x[i];
                sumY = y[i];
                sumSD = sd[i];
            }
        }
    }
    if (marked) *countInOut = RemoveInvalidPoints(x, y, sd, count, logMode);
}

}  // namespace

void PreAverageNodes(double* x, double* y, double* sd, int32_t* countInOut, int32_t type,
                     int32_t destXMode, int32_t na, const double* overrideWidth) {
    const int32_t count = *countInOut;
    if (count < 2) return;
    if (destXMode != DEST_X_LOG) {
        const double d = AveragingBinWidth(x, count, type, destXMode, na, overrideWidth);
        MergeBins(x, y, sd, countInOut, false,
                  [&](int32_t i, double binStart) { return std::fabs(x[i] - binStart) <= d; });
        return;
    }
    const double w = LogAveragingBinWidth(x, count, na, overrideWidth);
    double upper = std::pow(10.0, std::log10(x[0]) + w);
    MergeBins(x, y, sd, countInOut, true, [&](int32_t i, double binStart) {
        if (w == 0.0) return x[i] == binStart;
        if (i == count - 1 || x[i] < upper) return true;
        upper = std::pow(10.0, std::log10(upper) + w);
        return false;
    });
}

int32_t AppendExtraNodes(double* x, double* y, double* sd, int32_t count, const double* extraX,
                         const double* extraY, int32_t extraCount, bool logMode) {
    for (int32_t i = 0; i < extraCount; ++i) {
        if (!isFinite(extraX[i]) || !isFinite(extraY[i])) continue;
        if (logMode && !(extraX[i] > 0.0)) continue;
        x[count] = extraX[i];
        y[count] = extraY[i];
        sd[count] = 0.0;
        ++count;
    }
    HeapSortKeyed(count, x, y, sd);
    // A node at an x that another node has already is merged with it, as
    // data of equal x are: two nodes at one x leave the spline an interval
    // of width 0.
    MergeBins(x, y, sd, &count, logMode,
              [&](int32_t i, double binStart) { return x[i] == binStart; });
    return count;
}

void FillDefaultStdDev(const double* y, double* sd, int32_t count, double constant) {
    double value = constant;
    if (std::isnan(constant)) {
        double lo = y[0], hi = y[0];
        for (int32_t i = 1; i < count; ++i) {
            if (y[i] < lo) lo = y[i];
            if (y[i] > hi) hi = y[i];
        }
        const double half = HalvingFor(lo, hi);
        value = 0.05 * (hi * half - lo * half) / half;
    }
    for (int32_t i = 0; i < count; ++i) sd[i] = value;
}

void Magnitudes::take(const double* v, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const double a = std::fabs(v[i]);
        if (!(a > 0.0) || !isFinite(a)) continue;
        if (a < smallest) smallest = a;
        if (a > largest) largest = a;
    }
}

double PowerOfTwoFor(const Magnitudes& scaled, const Magnitudes& kept) {
    if (!(scaled.largest > 0.0)) return 1.0;
    int e = std::ilogb(scaled.largest);
    if (e > 1022) e = 1022;
    if (e < -1022) e = -1022;
    if (kept.largest > 0.0) {
        const int lowest = std::min(0, std::ilogb(kept.largest) - 1023);
        const int highest = std::max(0, std::ilogb(kept.smallest) + 1022);
        e = std::clamp(e, lowest, highest);
    }
    return std::ldexp(1.0, -e);
}

NodeScale ScaleNodes(double* x, double* y, double* sd, int32_t count, const double* destX,
                     int32_t m) {
    Magnitudes nodeX, allX, nodeY, allY;
    nodeX.take(x, count);
    allX = nodeX;
    allX.take(destX, m);
    nodeY.take(y, count);
    allY = nodeY;
    allY.take(sd, count);
    const double sx = PowerOfTwoFor(nodeX, allX), sy = PowerOfTwoFor(nodeY, allY);
    for (int32_t i = 0; i < count; ++i) {
        x[i] *= sx;
        y[i] *= sy;
        sd[i] *= sy;
    }
    return {sx, 1.0 / sy};
}

void LinearInterpolate(int32_t count, const double* x, const double* y, const double* destX,
                       int32_t m, double* destY, const NodeScale& scale) {
    auto line = [&](int32_t i, double xv) {
        return (y[i] + (xv - x[i]) * (y[i + 1] - y[i]) / (x[i + 1] - x[i])) * scale.fromNodeY;
    };
    int32_t j = 0;
    for (int32_t i = 0; i + 1 < count; ++i) {
        for (; j < m && destX[j] * scale.toNodeX < x[i + 1]; ++j)
            destY[j] = line(i, destX[j] * scale.toNodeX);
    }
    // At or beyond the last node (and any NaN left over): the last segment.
    for (; j < m; ++j) destY[j] = line(count - 2, destX[j] * scale.toNodeX);
}

void MakeComputedDestX(int32_t mode, int32_t count, const double* nodeX, int32_t m, double* destX) {
    if (m < 1) return;
    if (mode == DEST_X_LOG) {
        double g = std::log10(nodeX[0]);
        const double step = (std::log10(nodeX[count - 1]) - g) / (m - 1);
        for (int32_t i = 0; i < m; ++i) {
            destX[i] = std::pow(10.0, g);
            g += step;
        }
        return;
    }
    const int32_t k = mode == DEST_X_EVEN_PLUS ? m - count : m;
    const double half = HalvingFor(nodeX[0], nodeX[count - 1]);
    const double first = nodeX[0] * half;
    const double step = k > 1 ? (nodeX[count - 1] * half - first) / (k - 1) : 0.0;
    for (int32_t i = 0; i < k; ++i) destX[i] = (i * step + first) / half;
    if (mode == DEST_X_EVEN_PLUS) {
        for (int32_t i = 0; i < count; ++i) destX[k + i] = nodeX[i];
        HeapSortKeyed(m, destX, nullptr, nullptr);
    }
}

}  // namespace interp
