// The centred box average that all three of Ridgel's operations smooth with,
// kept as a window that slides one point at a time.
//
// A window of w points centred on point k spans lo = k - (w - 1) / 2 to
// hi = lo + w - 1; the points of it that exist are averaged, so the window
// shrinks at both ends of the data. A window wholly past the last point
// gives the last value, one wholly before the first point the first value.
//
// Each step adds the point entering the window and removes the one leaving
// it, so a smoothed series costs O(n) whatever the width. What the window
// guarantees:
//  - non-finite values are counted, not added: a NaN (or an infinity of each
//    sign) makes the windows that hold it NaN, one infinity makes them
//    infinite, and the windows after it are clean again;
//  - every other window's value is the mean of the finite values in it to
//    within a few roundings of those values. The finite values are summed
//    with Neumaier's compensation, which leaves a residue of the order of
//    2^-106 of the largest value it has met; a band of magnitudes keeps
//    that residue below about 2^-66 of the largest value in the window,
//    far under the rounding of the window's own values. The band is set on
//    the largest magnitude m in the window when it is summed: a value of
//    more than m * 2^8 entering moves the band up to it (the points of the
//    window at the new floor are counted again), and when the last point
//    of m * 2^-32 or more has left, the window is summed afresh from its
//    own points and the band set on what it holds. Each recount or fresh
//    sum reads a window's length, and they are few: a value that moved the
//    band up is its top and holds it for the w steps it stays in the
//    window, so within any w steps of a walk every fresh sum comes before
//    every move up, and the band can fall by 2^32 or climb by 2^8 only
//    some hundreds of times in a row over the range of doubles. The cost
//    stays linear in the points. Data whose magnitudes stay within the
//    band keep the plain running sum, with the same results, bit for bit,
//    as without the band;
//  - should the finite sum overflow, the window is summed afresh once, each
//    value scaled down by 2^-64, and runs on scaled (where no sum of values
//    can overflow) until the last value of 2^960 or more has left it; then
//    it is summed afresh once more, unscaled. Between two returns to the
//    unscaled sum the window has moved by its whole length, so here too the
//    cost stays linear.
//
// Host-free: the module, the tests and the native benchmark share it.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ridgel {

// The number of points a box width averages: 2 * (|width| div 2) + 1, so
// widths 2 and 3 both average 3 points.
constexpr int64_t BoxPoints(int64_t boxWidth) {
    const int64_t magnitude = boxWidth < 0 ? -boxWidth : boxWidth;
    return 2 * (magnitude / 2) + 1;
}

// The scaled sum of a window whose unscaled sum overflowed: every finite
// value is taken times kScaleDown, so that even 2^63 values of the largest
// magnitude sum to less than the largest double; values of kLarge or more
// keep the window scaled, and below it 2^63 values still sum unscaled.
constexpr double kScaleDown = 0x1p-64;
constexpr double kScaleUp = 0x1p64;
constexpr double kLarge = 0x1p960;

// The band of magnitudes around the largest value m that a window's sum was
// set up with: values above m * kBandAbove move the band up; once no point
// of m * kBandBelow or more is left, the window is summed afresh.
constexpr double kBandAbove = 0x1p8;
constexpr double kBandBelow = 0x1p-32;

// Marks a series without a baseline.
struct NoBase {};

// The values a window averages: data[i] - base[i], formed in double.
template <typename Data, typename Base>
struct Series {
    const Data* data;
    const Base* base;
    int64_t n;
    double operator[](int64_t i) const {
        return static_cast<double>(data[i]) - static_cast<double>(base[i]);
    }
};

template <typename Data>
struct Series<Data, NoBase> {
    const Data* data;
    const NoBase* base;  // unused
    int64_t n;
    double operator[](int64_t i) const { return static_cast<double>(data[i]); }
};

template <typename S>
class BoxWindow {
public:
    explicit BoxWindow(const S& series) : s_(series) {}

    // Places the window of w points on centre k and returns its average.
    [[gnu::always_inline]] double CentreAt(int64_t k, int64_t w) {
        lo_ = k - (w - 1) / 2;
        hi_ = lo_ + w - 1;
        Clear();
        const int64_t first = lo_ < 0 ? 0 : lo_;
        const int64_t last = hi_ > s_.n - 1 ? s_.n - 1 : hi_;
        Magnitudes m;
        for (int64_t i = first; i <= last; ++i) {
            const double x = s_[i];
            m.Meet(MagnitudeOf(x));
            Add(x);
        }
        SetBandOnWindow(m);
        return Value();
    }

    // Moves the window one point in the direction step (+1 or -1) and
    // returns the average centred there: the entering point is added first,
    // then the leaving one removed.
    double Step(int step) { return step > 0 ? Step<+1>() : Step<-1>(); }

    // The same with the direction fixed, for walks that know it: a walk then
    // carries no test of its direction per point.
    template <int D>
    [[gnu::always_inline]] double Step() {
        static_assert(D == 1 || D == -1);
        const int64_t in = D > 0 ? hi_ + 1 : lo_ - 1;
        const int64_t out = D > 0 ? lo_ : hi_;
        // One unsigned comparison each: 0 <= i < n.
        const uint64_t n = static_cast<uint64_t>(s_.n);
        double above = 0;  // the magnitude of an entering value above the band
        if (static_cast<uint64_t>(in) < n) above = Add(s_[in]);
        if (static_cast<uint64_t>(out) < n) Remove(s_[out]);
        lo_ += D;
        hi_ += D;
        if (above > 0 || held_ == 0) Rebalance(above);
        return Value();
    }

    // count steps of Step<D>, their averages into out: the same values,
    // from the same sums with the same rounding errors kept. While the
    // window lies wholly inside the data, holds only finite points and takes
    // in finite ones within its band, the steps run in a loop of their own
    // that carries no tests of the edges or of non-finite points; while it
    // reaches past one end of the data and holds only finite points, in one
    // for a growing and one for a shrinking window; everything else goes
    // through Step.
    template <int D>
    void Steps(double* out, int64_t count) {
        static_assert(D == 1 || D == -1);
        int64_t done = 0;
        while (done < count) {
            done += scaled_ ? InsideSteps<D, true>(out + done, count - done)
                            : InsideSteps<D, false>(out + done, count - done);
            if (done < count) done += EdgeSteps<D>(out + done, count - done);
            if (done < count) out[done++] = Step<D>();
        }
    }

private:
    // Everything below works on the window's fields in place or on copies
    // of them: nothing out of line receives the window itself, so that the
    // compiler can keep its state in registers throughout a walk.
    [[gnu::always_inline]] void Clear() {
        sum_ = 0;
        compensation_ = 0;
        count_ = 0;
        nans_ = 0;
        positiveInfinities_ = 0;
        negativeInfinities_ = 0;
        scaled_ = false;
        large_ = 0;
        SetBand(0);
        held_ = 0;
    }

    // Neumaier's compensated addition: the rounding error of each addition
    // is kept apart and added back when the sum is read.
    [[gnu::always_inline]] static void Accumulate(double x, double& sum, double& compensation) {
        const double t = sum + x;
        if (std::fabs(sum) >= std::fabs(x))
            compensation += (sum - t) + x;
        else
            compensation += (x - t) + sum;
        sum = t;
    }

    // The same addition without the comparison of magnitudes (Knuth's
    // two-sum): where the window is narrow and the data wander about a
    // level, which term is larger is a coin toss at every step. Both give
    // the exact rounding error of the addition. The two-sum's intermediate
    // differences can overflow only where the sum or a term lies within a
    // rounding of the largest double; the total is then not finite, and
    // the walk forms that step again with Accumulate.
    [[gnu::always_inline]] static void AccumulateUnbranched(double x, double& sum,
                                                            double& compensation) {
        const double t = sum + x;
        const double xPart = t - sum;
        compensation += (sum - (t - xPart)) + (x - xPart);
        sum = t;
    }

    [[gnu::always_inline]] static uint64_t BitsOf(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }

    // The bits of a magnitude: those of finite values order as the values,
    // and every non-finite one lies above the largest finite one.
    static constexpr uint64_t kMagnitude = ~(uint64_t{1} << 63);
    static constexpr uint64_t kLargestFinite = 0x7FEFFFFFFFFFFFFF;
    [[gnu::always_inline]] static uint64_t MagnitudeOf(double v) { return BitsOf(v) & kMagnitude; }
    static constexpr uint64_t kLargeMagnitude = std::bit_cast<uint64_t>(kLarge);

    // Up to count steps of Step<D> into out while the window stays inside
    // the data and every point it takes in is finite and within the band;
    // the number made. The window then holds exactly its w points, none of
    // them counted as non-finite, so each step is an addition, a
    // subtraction, the count of the band's points and the mean.
    template <int D, bool Scaled>
    [[gnu::always_inline]] int64_t InsideSteps(double* out, int64_t count) {
        const int64_t n = s_.n;
        if (lo_ < 0 || hi_ > n - 1 || (nans_ | positiveInfinities_ | negativeInfinities_) != 0)
            return 0;
        // Steps until the entering point would lie past the data.
        const int64_t room = D > 0 ? n - 1 - hi_ : lo_;
        if (count > room) count = room;
        const S s = s_;
        const double points = static_cast<double>(count_);
        const uint64_t floor = floor_, ceiling = ceiling_;
        int64_t lo = lo_, hi = hi_, held = held_, large = large_;
        double sum = sum_, compensation = compensation_;
        int64_t k = 0;
        for (; k < count; ++k) {
            const double in = s[D > 0 ? hi + 1 : lo - 1];
            const uint64_t inMagnitude = MagnitudeOf(in);
            if (inMagnitude > ceiling) break;  // not finite, or above the band
            const double leaving = s[D > 0 ? lo : hi];
            const uint64_t leavingMagnitude = MagnitudeOf(leaving);
            held += static_cast<int64_t>(inMagnitude >= floor) -
                    static_cast<int64_t>(leavingMagnitude >= floor);
            // A scaled window holds its values times kScaleDown, as
            // AccumulateScaled adds them, and counts its large ones; its
            // sum cannot overflow.
            const double scale = Scaled ? kScaleDown : 1.0;
            if (Scaled)
                large += static_cast<int64_t>(inMagnitude >= kLargeMagnitude) -
                         static_cast<int64_t>(leavingMagnitude >= kLargeMagnitude);
            const double sumBefore = sum, compensationBefore = compensation;
            AccumulateUnbranched(in * scale, sum, compensation);
            AccumulateUnbranched(-leaving * scale, sum, compensation);
            lo += D;
            hi += D;
            const double total = sum + compensation;
            if (held == 0 || (Scaled ? large == 0 : !std::isfinite(total))) {
                // The band's last point has left, the last large value left
                // a scaled window or the sum overflowed: the step is formed
                // again as Step forms it, and the window goes on step by
                // step outside this loop.
                lo_ = lo;
                hi_ = hi;
                held_ = held;
                large_ = large;
                sum_ = sumBefore;
                compensation_ = compensationBefore;
                Accumulate(in * scale, sum_, compensation_);
                Accumulate(-leaving * scale, sum_, compensation_);
                if (held == 0) Refresh();
                out[k] = Value();
                return k + 1;
            }
            out[k] = Scaled ? ScaledMean(total, points) : total / points;
        }
        lo_ = lo;
        hi_ = hi;
        held_ = held;
        large_ = large;
        sum_ = sum;
        compensation_ = compensation;
        return k;
    }

    // Up to count steps of Step<D> into out while the window reaches past
    // one end of the data and only finite points are in it: each step then
    // only takes a point in (the window's far end still beyond the data) or
    // only lets one go (its near end past the data), with the same
    // additions, counts and means as Step. The number made.
    template <int D>
    [[gnu::always_inline]] int64_t EdgeSteps(double* out, int64_t count) {
        if ((nans_ | positiveInfinities_ | negativeInfinities_) != 0) return 0;
        const int64_t n = s_.n;
        const int64_t in = D > 0 ? hi_ + 1 : lo_ - 1;
        const int64_t gone = D > 0 ? lo_ : hi_;
        const bool inInside = in >= 0 && in < n, goneInside = gone >= 0 && gone < n;
        if (inInside == goneInside) return 0;
        // The steps until the point inside passes the data's end, and, while
        // the window grows, until the far end comes into the data.
        const int64_t inside = inInside ? in : gone;
        int64_t room = D > 0 ? n - inside : inside + 1;
        if (inInside) {
            const int64_t outside = D > 0 ? -gone : gone - (n - 1);
            if (room > outside) room = outside;
        }
        if (count > room) count = room;
        if (inInside)
            return scaled_ ? EdgeRun<D, true, true>(out, count, in)
                           : EdgeRun<D, true, false>(out, count, in);
        return scaled_ ? EdgeRun<D, false, true>(out, count, gone)
                       : EdgeRun<D, false, false>(out, count, gone);
    }

    // The steps of EdgeSteps that take in (Grow) or let go the points from
    // at on. A step that would leave the band, empty the window, overflow
    // its sum or leave a scaled window without large values is left to
    // Step, untouched.
    template <int D, bool Grow, bool Scaled>
    [[gnu::always_inline]] int64_t EdgeRun(double* out, int64_t count, int64_t at) {
        constexpr int64_t change = Grow ? 1 : -1;
        const S s = s_;
        const uint64_t floor = floor_, ceiling = ceiling_;
        int64_t points = count_, held = held_, large = large_;
        double sum = sum_, compensation = compensation_;
        int64_t k = 0;
        for (; k < count; ++k, at += D) {
            const double value = s[at];
            const uint64_t magnitude = MagnitudeOf(value);
            if (Grow && magnitude > ceiling) break;  // not finite, or above the band
            const int64_t nextPoints = points + change;
            const int64_t nextHeld = held + change * static_cast<int64_t>(magnitude >= floor);
            if (!Grow && (nextPoints == 0 || nextHeld == 0)) break;
            int64_t nextLarge = large;
            double x = Grow ? value : -value;
            if (Scaled) {
                // As AccumulateScaled.
                nextLarge += change * static_cast<int64_t>(magnitude >= kLargeMagnitude);
                if (nextLarge == 0) break;
                x *= kScaleDown;
            }
            double nextSum = sum, nextCompensation = compensation;
            AccumulateUnbranched(x, nextSum, nextCompensation);
            const double total = nextSum + nextCompensation;
            if (!std::isfinite(total)) break;
            points = nextPoints;
            held = nextHeld;
            large = nextLarge;
            sum = nextSum;
            compensation = nextCompensation;
            const double p = static_cast<double>(points);
            out[k] = Scaled ? ScaledMean(total, p) : total / p;
        }
        lo_ += D * k;
        hi_ += D * k;
        count_ = points;
        held_ = held;
        large_ = large;
        sum_ = sum;
        compensation_ = compensation;
        return k;
    }

    // Adds a point; the magnitude of a finite value above the band, else 0.
    [[gnu::always_inline]] double Add(double x) {
        ++count_;
        const uint64_t magnitude = MagnitudeOf(x);
        if (magnitude > kLargestFinite) {
            CountNonFinite(x, +1);
            return 0;
        }
        held_ += static_cast<int64_t>(magnitude >= floor_);
        if (scaled_)
            AccumulateScaled(x, +1, large_, sum_, compensation_);
        else
            Accumulate(x, sum_, compensation_);
        return magnitude > ceiling_ ? std::fabs(x) : 0;
    }

    [[gnu::always_inline]] void Remove(double x) {
        --count_;
        const uint64_t magnitude = MagnitudeOf(x);
        if (magnitude > kLargestFinite) {
            CountNonFinite(x, -1);
            return;
        }
        held_ -= static_cast<int64_t>(magnitude >= floor_);
        if (scaled_)
            AccumulateScaled(-x, -1, large_, sum_, compensation_);
        else
            Accumulate(-x, sum_, compensation_);
    }

    // A finite value entering (change +1) or leaving (-1) the scaled sum.
    [[gnu::always_inline]] static void AccumulateScaled(double x, int change, int64_t& large,
                                                        double& sum, double& compensation) {
        if (std::fabs(x) >= kLarge) large += change;
        Accumulate(x * kScaleDown, sum, compensation);
    }

    [[gnu::always_inline]] void CountNonFinite(double x, int change) {
        if (std::isnan(x))
            nans_ += change;
        else if (x > 0)
            positiveInfinities_ += change;
        else
            negativeInfinities_ += change;
    }

    // The band around the magnitude top: its floor and ceiling, as the bits
    // of magnitudes (a ceiling past the largest double is that double).
    [[gnu::always_inline]] void SetBand(double top) {
        top_ = top;
        floor_ = MagnitudeOf(top * kBandBelow);
        const uint64_t ceiling = MagnitudeOf(top * kBandAbove);
        ceiling_ = ceiling < kLargestFinite ? ceiling : kLargestFinite;
    }

    // After a step that took in a value above the band (of the magnitude
    // above), or left no finite point at the band's floor: a window without
    // points starts afresh, the band moves up to the value, or a window
    // that still holds finite points is summed afresh.
    [[gnu::always_inline]] void Rebalance(double above) {
        if (count_ == 0)
            Clear();
        else if (above > 0)
            RaiseBand(above);
        else if (count_ > nans_ + positiveInfinities_ + negativeInfinities_)
            Refresh();
    }

    // A value of the given magnitude entered above the band: it is the
    // largest in the window, and the band moves up to it. A band of 0 held
    // only zeros (every finite point counted), which the new floor leaves
    // out unless it is 0 itself; any other band counts its points again.
    [[gnu::always_inline]] void RaiseBand(double magnitude) {
        const bool zeros = top_ == 0;
        SetBand(magnitude);
        if (!zeros)
            held_ = HeldIn(s_, lo_, hi_, floor_);
        else if (floor_ != 0)
            held_ = 1;
    }

    // The window summed afresh from its own points, and the band set on the
    // largest of them.
    [[gnu::always_inline]] void Refresh() { SetBandOnWindow(ResumWindow()); }

    // What the band needs of a window's finite points, gathered while it is
    // summed: the largest magnitude and the smallest but zero, as bits, and
    // the number of zeros.
    struct Magnitudes {
        uint64_t largest = 0, smallest = kLargestFinite;
        int64_t zeros = 0;
        [[gnu::always_inline]] void Meet(uint64_t magnitude) {
            const bool finite = magnitude <= kLargestFinite;
            largest = finite && magnitude > largest ? magnitude : largest;
            smallest = finite && magnitude != 0 && magnitude < smallest ? magnitude : smallest;
            zeros += static_cast<int64_t>(magnitude == 0);
        }
    };

    // The band set on the largest finite magnitude of the window just
    // summed, and its points at the floor counted: without reading them
    // again unless a value other than zero lies below the floor.
    [[gnu::always_inline]] void SetBandOnWindow(Magnitudes m) {
        SetBand(std::bit_cast<double>(m.largest));
        const int64_t finite = count_ - (nans_ + positiveInfinities_ + negativeInfinities_);
        if (floor_ == 0)
            held_ = finite;
        else if (m.smallest >= floor_)
            held_ = finite - m.zeros;
        else
            held_ = HeldIn(s_, lo_, hi_, floor_);
    }

    // The number of finite points of [lo, hi] of the floor or more.
    [[gnu::noinline]] static int64_t HeldIn(S s, int64_t lo, int64_t hi, uint64_t floor) {
        const int64_t first = lo < 0 ? 0 : lo;
        const int64_t last = hi > s.n - 1 ? s.n - 1 : hi;
        int64_t held = 0;
        for (int64_t i = first; i <= last; ++i) {
            const uint64_t magnitude = MagnitudeOf(s[i]);
            held += static_cast<int64_t>(magnitude >= floor && magnitude <= kLargestFinite);
        }
        return held;
    }

    [[gnu::always_inline]] double Value() {
        if (count_ <= 0) return EdgeValue(s_, lo_);
        if ((nans_ | positiveInfinities_ | negativeInfinities_) != 0)
            return NonFiniteValue(nans_, positiveInfinities_, negativeInfinities_);
        if (!scaled_) {
            const double total = sum_ + compensation_;
            if (std::isfinite(total)) return total / static_cast<double>(count_);
            ResumWindow();  // the sum overflowed
        } else if (large_ == 0) {
            ResumWindow();  // back to the unscaled sum
        }
        if (!scaled_) return (sum_ + compensation_) / static_cast<double>(count_);
        return ScaledMean(sum_ + compensation_, static_cast<double>(count_));
    }

    // The mean of a scaled window. The mean of finite values cannot exceed
    // the largest of them: a mean that rounds up past the largest double is
    // that double.
    [[gnu::always_inline]] static double ScaledMean(double scaledSum, double count) {
        const double mean = scaledSum / count * kScaleUp;
        if (std::isinf(mean)) return std::copysign(std::numeric_limits<double>::max(), mean);
        return mean;
    }

    // A window holding a NaN, or infinities: NaN when it holds a NaN or
    // both infinities, else the infinity it holds.
    [[gnu::noinline]] static double NonFiniteValue(int64_t nans, int64_t positive,
                                                   int64_t negative) {
        if (nans > 0 || (positive > 0 && negative > 0))
            return std::numeric_limits<double>::quiet_NaN();
        if (positive > 0) return std::numeric_limits<double>::infinity();
        return -std::numeric_limits<double>::infinity();
    }

    // Sums the finite points of the window afresh: scaled when any of them
    // is large, unscaled otherwise. The magnitudes it met.
    [[gnu::always_inline]] Magnitudes ResumWindow() {
        const Resummed r = Resum(s_, lo_, hi_);
        sum_ = r.sum;
        compensation_ = r.compensation;
        large_ = r.large;
        scaled_ = r.large > 0;
        return r.magnitudes;
    }
    // A sum and its compensation lie apart, here as in the window: side by
    // side, the compiler keeps the two in one vector register, whose packing
    // and unpacking lengthen the chain of additions that every step waits
    // on, up to twice the time of a step.
    struct Resummed {
        double sum;
        int64_t large;
        double compensation;
        Magnitudes magnitudes;
    };
    [[gnu::noinline]] static Resummed Resum(S s, int64_t lo, int64_t hi) {
        const int64_t first = lo < 0 ? 0 : lo;
        const int64_t last = hi > s.n - 1 ? s.n - 1 : hi;
        Resummed r{0, 0, 0, {}};
        for (int64_t i = first; i <= last; ++i) {
            const uint64_t magnitude = MagnitudeOf(s[i]);
            r.magnitudes.Meet(magnitude);
            r.large +=
                static_cast<int64_t>(magnitude >= kLargeMagnitude && magnitude <= kLargestFinite);
        }
        const double scale = r.large > 0 ? kScaleDown : 1.0;
        for (int64_t i = first; i <= last; ++i) {
            const double x = s[i];
            if (std::isfinite(x)) Accumulate(x * scale, r.sum, r.compensation);
        }
        return r;
    }

    // A window without existing points: the value at the end it lies beyond.
    [[gnu::noinline]] static double EdgeValue(S s, int64_t lo) {
        if (s.n <= 0) return std::numeric_limits<double>::quiet_NaN();
        return lo > s.n - 1 ? s[s.n - 1] : s[0];
    }

    S s_;
    int64_t lo_ = 0, hi_ = -1;
    double sum_ = 0;
    int64_t count_ = 0;
    double compensation_ = 0;  // apart from sum_, as in Resummed
    int64_t nans_ = 0, positiveInfinities_ = 0, negativeInfinities_ = 0;
    bool scaled_ = false;               // the sum holds the values times kScaleDown
    int64_t large_ = 0;                 // values of kLarge or more in a scaled window
    double top_ = 0;                    // the magnitude the band was set on
    uint64_t floor_ = 0, ceiling_ = 0;  // the band's ends, as magnitude bits
    int64_t held_ = 0;                  // finite points of the window at the floor or above
};

}  // namespace ridgel
