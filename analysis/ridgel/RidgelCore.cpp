#include "RidgelCore.h"

#include "BoxWindow.h"
#include "RidgelErrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace ridgel {
namespace {

// Calls f with the series data - base typed by the arrays' number types.
template <typename Data, typename F>
auto WithBaseOf(const FloatArray& data, const FloatArray& base, F& f) {
    const Data* d = static_cast<const Data*>(data.data);
    if (!base.Present()) return f(Series<Data, NoBase>{d, nullptr, data.n});
    if (base.type == FLOAT32)
        return f(Series<Data, float>{d, static_cast<const float*>(base.data), data.n});
    return f(Series<Data, double>{d, static_cast<const double*>(base.data), data.n});
}

template <typename F>
auto WithSeries(const FloatArray& data, const FloatArray& base, F&& f) {
    if (data.type == FLOAT32) return WithBaseOf<float>(data, base, f);
    return WithBaseOf<double>(data, base, f);
}

// ---- smoothing -----------------------------------------------------------------

template <typename S, typename Out>
void Smooth(const S& s, Out* dest, int64_t w, double* held) {
    const int64_t n = s.n;
    if (n <= 0) return;
    // Smoothing in place: the window centred on i still reads the points
    // from i - h on, so the result for i may be stored only once the window
    // has moved h + 1 points further. Until then it waits in a ring.
    const int64_t h = (w - 1) / 2;
    const int64_t ring = std::min(h + 1, n);
    // The smoothed values are formed a block at a time, the window sliding
    // in a loop of its own. A destination of doubles that is not the source
    // takes them straight; any other is given a block once it is whole,
    // which in place is safe too: its windows have read all they need.
    constexpr int64_t kBlock = 512;
    double values[kBlock];
    BoxWindow<S> window(s);
    for (int64_t first = 0; first < n;) {
        const int64_t count = std::min(kBlock, n - first);
        double* into = values;
        if constexpr (std::is_same_v<Out, double>)
            if (!held) into = dest + first;
        if (first == 0) {
            into[0] = window.CentreAt(0, w);
            window.template Steps<+1>(into + 1, count - 1);
        } else {
            window.template Steps<+1>(into, count);
        }
        for (int64_t j = 0; into == values && j < count; ++j) {
            const int64_t i = first + j;
            if (!held) {
                dest[i] = static_cast<Out>(values[j]);
                continue;
            }
            const int64_t ready = i - (h + 1);
            if (ready >= 0) dest[ready] = static_cast<Out>(held[ready % ring]);
            held[i % ring] = values[j];
        }
        first += count;
    }
    if (!held) return;
    for (int64_t j = std::max<int64_t>(0, n - (h + 1)); j < n; ++j)
        dest[j] = static_cast<Out>(held[j % ring]);
}

// ---- the peak search -------------------------------------------------------------

constexpr double kLargestDouble = std::numeric_limits<double>::max();

// The test a * b <= 0 (opposite signs, or a zero), without the product's
// underflow: two tiny numbers of one sign multiply to 0 but do not change
// sign. As the product says, NaN or a zero times an infinity is no.
[[gnu::always_inline]] inline bool SignsMeetOrCross(double a, double b) {
    return a * b <= 0 && !((a > 0 && b > 0) || (a < 0 && b < 0));
}

// The test a * b < 0 (strictly opposite signs), without the product's
// underflow.
inline bool SignsCross(double a, double b) {
    return (a < 0 && b > 0) || (a > 0 && b < 0);
}

// The test of one position of the walk in the direction g, from the
// smoothed values m[0] .. m[5] at p - 2g .. p + 3g. The derivatives at
// p - g, p and p + g are taken in the direction of the walk. Over a halved
// series the values are half the smoothed data: the level is tested on them
// doubled, which is exact, or infinite where the mean itself lies beyond
// the doubles, on the side of the level it lies.
template <int g, bool Halved>
struct PeakTest {
    double minAmp;
    bool anyLevel;  // minAmp is NaN: no level test
    bool positive;

    // The level holds and the derivative changes sign between p and p + g.
    // A difference of finite values can overflow; beside a zero its
    // infinity would read as no sign change (zero times infinity is NaN),
    // so the differences are then taken an eighth of their size, as
    // Accepted takes them: scaling the data by a power of two moves no peak.
    [[gnu::always_inline]] bool Candidate(const double* m) const {
        const double db = g * (m[3] - m[1]);
        const double dc = g * (m[4] - m[2]);
        const double m2 = Halved ? m[2] * 2 : m[2], m3 = Halved ? m[3] * 2 : m[3];
        const bool level = anyLevel || (positive ? (m2 >= minAmp && m3 >= minAmp)
                                                 : (m2 <= minAmp && m3 <= minAmp));
        return level && (SignsMeetOrCross(db, dc) || (std::isnan(db * dc) && EighthsMeet(m)));
    }

    // The sign test on the differences of the values taken an eighth of
    // their size. Infinite values stay infinite, and their differences as
    // they were.
    [[gnu::noinline]] static bool EighthsMeet(const double* m) {
        const double db = g * (m[3] * 0.125 - m[1] * 0.125);
        const double dc = g * (m[4] * 0.125 - m[2] * 0.125);
        return SignsMeetOrCross(db, dc);
    }

    // For a candidate at p: the peak lies where the derivative's linear
    // interpolation is zero, confirmed by the curvature there (the second
    // differences at p and p + g, weighted by nearness). True, with the
    // fractional point, when it is a peak of the polarity.
    bool Accepted(const double* values, int64_t p, double* point) const {
        // The second differences of values up to 2^1021 fit in a double;
        // larger ones are taken an eighth of their size, which gives the
        // same point and the same sign of the curvature.
        double eighth[6];
        const double* m = values;
        if (std::fabs(values[0]) > kLargest || std::fabs(values[1]) > kLargest ||
            std::fabs(values[2]) > kLargest || std::fabs(values[3]) > kLargest ||
            std::fabs(values[4]) > kLargest || std::fabs(values[5]) > kLargest) {
            for (int i = 0; i < 6; ++i) eighth[i] = values[i] * 0.125;
            m = eighth;
        }
        const double da = g * (m[2] - m[0]);
        const double db = g * (m[3] - m[1]);
        const double dc = g * (m[4] - m[2]);
        const double e0 = g * (dc - da);
        double e;
        if (db == 0) {
            *point = static_cast<double>(p);
            e = e0;
        } else {
            *point = static_cast<double>(p) + g * db / (db - dc);
            const double e1 = g * (g * (m[5] - m[3]) - db);
            e = std::fabs(*point - static_cast<double>(p)) * e1 +
                std::fabs(static_cast<double>(p + g) - *point) * e0;
        }
        return positive ? e < 0 : e > 0;
    }

    static constexpr double kLargest = 0x1p1021;
};

// Whether the series holds one value throughout a span of points, for
// spans that only move in the direction g: over a walk each point is
// compared with its neighbour at most once.
template <int g, typename S>
class FlatSpans {
public:
    explicit FlatSpans(const S& s) : s_(s) {}

    bool Flat(int64_t first, int64_t last) {
        const int64_t from = g > 0 ? first : last;  // the end the walk leaves behind
        const int64_t to = g > 0 ? last : first;
        // s_[from .. reach_] (in the walk's direction) holds one value.
        if (!started_ || g * (from - reach_) > 0) {
            reach_ = from;
            started_ = true;
        }
        while (g * (to - reach_) > 0 && s_[reach_ + g] == s_[reach_]) reach_ += g;
        return g * (to - reach_) <= 0;
    }

private:
    S s_;
    int64_t reach_ = 0;
    bool started_ = false;
};

// What a walk of the search read.
struct WalkRead {
    int64_t reached;  // the last position tested
    bool nonFinite;   // a smoothed value made was not finite
};

// Whether count values are all finite, without a branch per value.
bool AllFinite(const double* values, int64_t count) {
    bool finite = true;
    for (int64_t i = 0; i < count; ++i) finite &= std::fabs(values[i]) <= kLargestDouble;
    return finite;
}

// The walk of the search in the direction g (+1 up from start, -1 down
// from end), over a range already known to hold enough points. What the
// walk read goes into *read: the last position tested (the values the
// result rests on are those up to it), and whether a smoothed value it made
// was not finite (which a window holding an infinite point is).
//
// A peak is reported only inside the range asked for (within the wave): the
// last position's interpolated zero may lie up to a point beyond it, where
// the smoothed values past the wave's end repeat the last one. Nor is a
// peak reported where every point under the six boxes holds one value:
// the means of a constant over windows of different counts (at the wave's
// ends) differ in their last bits, which is no curvature.
template <int g, typename S>
PeakResult Walk(const S& s, const PeakQuery& q, int64_t start, int64_t end, AbortCheck abort,
                WalkRead* read) {
    PeakResult result;
    const int64_t w = BoxPoints(q.boxWidth);
    const int64_t h = (w - 1) / 2;
    const PeakTest<g, S::kHalved> test{q.minAmp, std::isnan(q.minAmp), q.positive};
    const double lowest = static_cast<double>(std::max<int64_t>(q.start, 0));
    const double highest = static_cast<double>(std::min<int64_t>(q.end, s.n - 1));
    FlatSpans<g, S> flat(s);

    // The smoothed values are formed a block at a time, the window sliding
    // in a loop of its own. values[i] .. values[i + 5] are those from
    // p - 2g to p + 3g of the block's position i; the first five come over
    // from the block before (at the start, those from start - 2g on).
    constexpr int64_t kBlock = 512;
    constexpr int64_t kBefore = 5;
    double values[kBefore + kBlock];
    int64_t p = g > 0 ? start : end;
    BoxWindow<S> window(s);
    values[0] = window.CentreAt(p - 2 * g, w);
    window.template Steps<g>(values + 1, kBefore - 1);
    read->nonFinite = !AllFinite(values, kBefore);

    for (int64_t left = end - start + 1; left > 0;) {
        const int64_t count = left < kBlock ? left : kBlock;
        window.template Steps<g>(values + kBefore, count);
        if constexpr (S::kMayOverflow)
            read->nonFinite = read->nonFinite || !AllFinite(values + kBefore, count);
        // Each position asks the abort test before it is tested: the test
        // runs for every position up to the next candidate, then the
        // candidate is tested. Values formed past a peak are not used.
        for (int64_t i = 0; i < count;) {
            int64_t candidate = i;
            while (candidate < count && !test.Candidate(values + candidate)) ++candidate;
            const int64_t asked = candidate < count ? candidate + 1 : count;
            for (; i < asked; ++i) {
                if (abort()) {
                    result.code = ERR_ABORTED;
                    return result;
                }
            }
            double point;
            const int64_t at = p + g * candidate;
            read->reached = candidate < count ? at : p + g * (count - 1);
            if (candidate < count && test.Accepted(values + candidate, at, &point)) {
                if (point < lowest || point > highest) return result;  // the walk's last position
                const int64_t first = std::max<int64_t>(std::min(at - 2 * g, at + 3 * g) - h, 0);
                const int64_t last = std::min(std::max(at - 2 * g, at + 3 * g) + h, s.n - 1);
                if (!flat.Flat(first, last)) {
                    result.found = true;
                    result.point = point;
                    return result;
                }
            }
        }
        p += g * count;
        left -= count;
        std::memmove(values, values + count, kBefore * sizeof(double));
    }
    return result;
}

template <typename S>
PeakResult Search(const S& s, const PeakQuery& q, AbortCheck abort) {
    const int64_t start = std::max<int64_t>(q.start, 1);
    const int64_t end = std::min<int64_t>(q.end, s.n - 1);
    if (end - start < 3) {
        PeakResult result;
        result.code = ERR_TOO_FEW_POINTS;
        return result;
    }
    WalkRead read{q.step < 0 ? end : start, false};
    const PeakResult result = q.step < 0 ? Walk<-1>(s, q, start, end, abort, &read)
                                         : Walk<+1>(s, q, start, end, abort, &read);
    // A walk that read a difference of two finite values that overflows
    // (an infinity the data and baseline do not hold, which leaves a value
    // of the walk not finite) is taken again over the halves, which give
    // the peak of the data at any smaller scale. The points read: those
    // under the boxes of every position tested.
    if constexpr (S::kMayOverflow) {
        const int64_t h = (BoxPoints(q.boxWidth) - 1) / 2;
        const int64_t first = q.step < 0 ? read.reached - 3 - h : start - 2 - h;
        const int64_t last = q.step < 0 ? end + 2 + h : read.reached + 3 + h;
        if (result.code == 0 && read.nonFinite && DifferencesOverflow(s, first, last))
            return Search(s.Halves(), q, abort);
    }
    return result;
}

// ---- the peak size estimate ------------------------------------------------------

// The level at pct percent of an amplitude: amplitude * pct * 0.01. Where
// the product overflows (an amplitude above the largest double / 99) it is
// formed from the amplitude taken 2^-8 of its size and scaled back: the
// same roundings, so the level that a wider exponent would give, which is
// at most the amplitude.
double LevelOf(double amplitude, double pct) {
    const double level = amplitude * pct * 0.01;
    if (!std::isinf(level) || std::isinf(amplitude)) return level;
    return amplitude * 0x1p-8 * pct * 0.01 * 0x1p8;
}

// Whether the smoothed data reach the level at value, coming from prev: a
// value on the level, or one on its other side.
bool ReachesLevel(double value, double prev, double level) {
    return value == level || SignsCross(value - level, prev - level);
}

template <typename S>
int Estimate(const S& s, const PeakSizeArrays& a, const PeakSizeQuery& q, AbortCheck abort) {
    const int64_t n = s.n;
    const int64_t w = BoxPoints(q.boxWidth);
    const int64_t npks = q.npks;
    const auto xOf = [&](int64_t point) {
        return a.x.Present() ? a.x.Get(point) : a.offset + static_cast<double>(point) * a.delta;
    };

    // Every centre is checked before anything is written: a refused
    // estimate leaves the amplitudes and edges as they were.
    if (int err = CheckCentres(a.centres, npks, n)) return err;
    const int order = (npks > 1 && a.centres.Get(1) < a.centres.Get(0)) ? -1 : +1;
    int64_t previousCentre = -1;
    for (int64_t h = 0; h < npks; ++h) {
        const int64_t k = RoundPoint(a.centres.Get(h));
        const double kx = xOf(k);
        const int64_t next = h + 1 < npks ? RoundPoint(a.centres.Get(h + 1)) : -1;

        // The amplitude and the edges of peak h from the series (data less
        // baseline, or its halves), the amplitude stored as the data's;
        // *lowest and *highest: the first and last centre of a window read.
        const auto measure = [&](const auto& series, int64_t* lowest, int64_t* highest) -> int {
            using Of = std::decay_t<decltype(series)>;
            constexpr double kToData = Of::kHalved ? 2 : 1;
            BoxWindow<Of> atCentre(series);
            const double amplitude = atCentre.CentreAt(k, w);
            a.amplitudes.Set(h, amplitude * kToData);
            const double level = LevelOf(amplitude, q.edgePct);
            *lowest = *highest = k;

            // Walks out from the centre, first towards the next centre of
            // the list, then towards the previous one, until the smoothed
            // data reach the level, the walk meets the neighbouring centre
            // (edge -1), the data end, or half the maximum width is reached.
            for (int j = 0; j < 2; ++j) {
                if (abort()) return ERR_ABORTED;
                const int d = j == 0 ? order : -order;
                const int64_t neighbour = j == 0 ? next : previousCentre;
                BoxWindow<Of> window = atCentre;
                double prev = a.amplitudes.Get(h) / kToData;  // as stored
                int64_t candidate = k;
                int64_t at = k + d;
                double distance = 0;
                while (at >= 0 && at <= n - 1 && distance < q.maxWidth / 2) {
                    const double value = window.Step(d);
                    *(d > 0 ? highest : lowest) = at;
                    if (candidate == neighbour) {
                        candidate = -1;
                        break;
                    }
                    if (ReachesLevel(value, prev, level)) {
                        candidate = at;
                        break;
                    }
                    prev = value;
                    candidate = at;
                    distance = std::fabs(kx - xOf(at));
                    at += d;
                }
                a.edges.Set(2 * h + j, static_cast<double>(candidate));
            }
            return 0;
        };
        int64_t lowest, highest;
        int err = measure(s, &lowest, &highest);
        if constexpr (S::kMayOverflow) {
            const int64_t half = (w - 1) / 2;
            if (err == 0 && DifferencesOverflow(s, lowest - half, highest + half))
                err = measure(s.Halves(), &lowest, &highest);
        }
        if (err) return err;
        previousCentre = k;
    }

    // Edges that ran into a neighbour's centre: the midpoint between the two
    // centres, or the neighbour's own edge on this side when it lies nearer.
    const auto nearer = [](double centre, double mid, double edge) {
        return edge >= 0 && std::fabs(centre - mid) > std::fabs(centre - edge);
    };
    const auto clampPoint = [n](double value) {
        return std::clamp<int64_t>(RoundPoint(value), 0, n - 1);
    };
    for (int64_t h = 0; h < npks; ++h) {
        if (abort()) return ERR_ABORTED;
        const double centre = a.centres.Get(h);
        if (a.edges.Get(2 * h) < 0 && h + 1 < npks) {
            double mid = (centre + a.centres.Get(h + 1)) * 0.5;
            const double other = a.edges.Get(2 * h + 3);
            if (nearer(centre, mid, other)) mid = other;
            a.edges.Set(2 * h, mid);
        }
        if (a.edges.Get(2 * h + 1) < 0 && h > 0) {
            double mid = (centre + a.centres.Get(h - 1)) * 0.5;
            const double other = a.edges.Get(2 * h - 2);
            if (nearer(centre, mid, other)) mid = other;
            a.edges.Set(2 * h + 1, mid);
        }
        const double e0 = a.edges.Get(2 * h), e1 = a.edges.Get(2 * h + 1);
        const double width = a.x.Present()
                                 ? std::fabs(a.x.Get(clampPoint(e1)) - a.x.Get(clampPoint(e0)))
                                 : std::fabs((e1 - e0) * a.delta);
        a.widths.Set(h, width);
    }
    return 0;
}

}  // namespace

bool CountFromBlock(double value, int32_t* count) {
    int32_t whole = 0;
    if (!WholeNumberOf(value, &whole) || whole < 1) return false;
    *count = whole;
    return true;
}

bool CentreInside(double centre, int64_t n) {
    const int64_t k = RoundPoint(centre);
    return k >= 0 && k <= n - 1;
}

int CheckCentres(const FloatArray& centres, int64_t npks, int64_t n) {
    for (int64_t h = 0; h < npks; ++h)
        if (!CentreInside(centres.Get(h), n)) return ERR_CENTRE_OUTSIDE;
    return 0;
}

int64_t RoundPoint(double value) {
    constexpr double kFar = 4611686018427387904.0;  // 2^62
    if (std::isnan(value)) return std::numeric_limits<int64_t>::min();
    // Truncation of value + 0.5: halves round up above zero, and a value
    // down to -1.5 (exclusive) rounds to point 0.
    const double shifted = std::trunc(value + 0.5);
    if (shifted >= kFar) return static_cast<int64_t>(kFar);
    if (shifted <= -kFar) return -static_cast<int64_t>(kFar);
    return static_cast<int64_t>(shifted);
}

int64_t ScratchForSmoothing(int64_t n, int64_t boxWidth) {
    const int64_t h = (BoxPoints(boxWidth) - 1) / 2;
    return std::max<int64_t>(1, std::min(h + 1, n));
}

void SmoothSeries(const FloatArray& source, const FloatArray& dest, int64_t boxWidth,
                  double* scratch) {
    const int64_t w = BoxPoints(boxWidth);
    WithSeries(source, FloatArray{}, [&](const auto& series) {
        if (dest.type == FLOAT32)
            Smooth(series, static_cast<float*>(dest.data), w, scratch);
        else
            Smooth(series, static_cast<double*>(dest.data), w, scratch);
        return 0;
    });
}

PeakResult SearchPeak(const FloatArray& source, const FloatArray& base, const PeakQuery& query,
                      AbortCheck abort) {
    return WithSeries(source, base,
                      [&](const auto& series) { return Search(series, query, abort); });
}

int EstimateSizes(const PeakSizeArrays& arrays, const PeakSizeQuery& query, AbortCheck abort) {
    return WithSeries(arrays.peak, arrays.base,
                      [&](const auto& series) { return Estimate(series, arrays, query, abort); });
}

}  // namespace ridgel
