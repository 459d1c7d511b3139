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
//    window at the new floor are counted again, from the end the value
//    entered at, until every point at the old floor has been met), and when
//    the last point of m * 2^-32 or more has left, the window is summed
//    afresh from its own points and the band set on what it holds. Each
//    recount or fresh sum reads at most a window's length (a fresh sum
//    twice: its largest value first, then the sum with the band's points
//    counted), and they are few: a value that moved the band up is its top
//    and holds it for the w steps it stays in the window, so within any w
//    steps of a walk every fresh sum comes before every move up, and the
//    band can fall by 2^32 or climb by 2^8 only some hundreds of times in a
//    row over the range of doubles. The cost stays linear in the points.
//    Data whose magnitudes stay within the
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
#include <type_traits>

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

// The values a window averages: data[i] - base[i], formed in double. The
// difference of two finite doubles can overflow; the halved series holds
// data[i] / 2 - base[i] / 2 instead, which cannot, and is the difference
// halved to the last bit wherever neither value lies below the normal
// doubles. Halving every value moves no peak or edge, so a walk that met an
// overflowing difference is run again on the halves (DifferencesOverflow).
template <typename Data, typename Base, bool Halved = false>
struct Series {
    const Data* data;
    const Base* base;
    int64_t n;
    static constexpr bool kHalved = Halved;
    // Whether a difference can overflow: of two floats none can.
    static constexpr bool kMayOverflow =
        !Halved && !(std::is_same_v<Data, float> && std::is_same_v<Base, float>);
    double operator[](int64_t i) const {
        if constexpr (Halved)
            return static_cast<double>(data[i]) * 0.5 - static_cast<double>(base[i]) * 0.5;
        return static_cast<double>(data[i]) - static_cast<double>(base[i]);
    }
    Series<Data, Base, true> Halves() const { return {data, base, n}; }
};

template <typename Data>
struct Series<Data, NoBase, false> {
    const Data* data;
    const NoBase* base;  // unused
    int64_t n;
    static constexpr bool kHalved = false;
    static constexpr bool kMayOverflow = false;
    double operator[](int64_t i) const { return static_cast<double>(data[i]); }
};

// Whether a difference data[i] - base[i] of two finite values overflows
// for a point of [first, last] (clipped to the series).
template <typename S>
bool DifferencesOverflow(const S& s, int64_t first, int64_t last) {
    if constexpr (!S::kMayOverflow) {
        return false;
    } else {
        constexpr double kLargest = std::numeric_limits<double>::max();
        first = first < 0 ? 0 : first;
        last = last > s.n - 1 ? s.n - 1 : last;
        bool overflows = false;
        for (int64_t i = first; i <= last; ++i) {
            const double d = static_cast<double>(s.data[i]), b = static_cast<double>(s.base[i]);
            overflows |= (std::fabs(d - b) > kLargest) & (std::fabs(d) <= kLargest) &
                         (std::fabs(b) <= kLargest);
        }
        return overflows;
    }
}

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
            Enter(x);
        }
        SetBandOnWindow(m);
        return Value();
    }

    // Moves the window one point in the direction step (+1 or -1) and
    // returns the average centred there: the entering point is taken in
    // first, then the leaving one let go.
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
        if (static_cast<uint64_t>(in) < n) above = Enter(s_[in]);
        if (static_cast<uint64_t>(out) < n) Leave(s_[out]);
        lo_ += D;
        hi_ += D;
        return Settle<D>(above);
    }

    // count steps of Step<D>, their averages into out: the same values,
    // from the same sums. While the window lies wholly inside the data and
    // holds only finite points, the steps run in a loop of their own that
    // carries no tests of the edges or of non-finite points; while it
    // reaches past one end of the data and holds only finite points, in one
    // for a growing and one for a shrinking window. Each of these loops
    // hands a point it does not take in (not finite, or above the band) to
    // Step, and a step after which the window must be set again (Settle)
    // ends it.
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

    // What a step changes of the window's finite points: their compensated
    // sum (the values times kScaleDown while the window is scaled), the
    // number at the band's floor or above and, while scaled, the number of
    // kLarge or more. (How many points the window holds follows from its
    // bounds, which each loop keeps.) The sum and its
    // compensation lie apart: side by side, the compiler keeps the two in
    // one vector register, whose packing and unpacking lengthen the chain of
    // additions that every step waits on, up to twice the time of a step.
    struct Tally {
        double sum = 0;
        double compensation = 0;
        int64_t held = 0;
        int64_t large = 0;
    };

    // The one rule for a finite point of the given magnitude entering
    // (change +1) or leaving (change -1) the window: it is counted in the
    // band when at its floor or above, counted as large when the sum is
    // scaled, and added to or taken from the sum, scaled as the sum is.
    // Every loop of the window steps by it.
    template <bool Scaled>
    [[gnu::always_inline]] static void Take(Tally& t, double x, uint64_t magnitude, int64_t change,
                                            uint64_t floor) {
        t.held += change * static_cast<int64_t>(magnitude >= floor);
        if (Scaled) t.large += change * static_cast<int64_t>(magnitude >= kLargeMagnitude);
        const double v = change > 0 ? x : -x;
        TwoSum(Scaled ? v * kScaleDown : v, t.sum, t.compensation);
    }

    // The mean over the given number of points after a step, when the tally
    // needs nothing more: false when the band's floor has no point left
    // (also when the window is empty), when the unscaled sum has overflowed
    // or when the scaled sum holds no large value any more. The window is
    // then set again (Settle).
    template <bool Scaled>
    [[gnu::always_inline]] static bool MeanOf(const Tally& t, double points, double* mean) {
        const double total = t.sum + t.compensation;
        if (t.held == 0 || (Scaled ? t.large == 0 : !std::isfinite(total))) return false;
        *mean = Scaled ? ScaledMean(t.sum, t.compensation, points) : total / points;
        return true;
    }

    // Knuth's two-sum: the sum and the exact rounding error of the addition,
    // added to the compensation (Neumaier's compensated sum without its
    // comparison of magnitudes: where the window is narrow and the data
    // wander about a level, which term is larger is a coin toss at every
    // step). An addition whose sum overflows leaves the total (sum plus
    // compensation) not finite, and so does one whose intermediate
    // differences overflow, where the sum or the term lies within a rounding
    // of the largest double: either way the window is summed afresh.
    [[gnu::always_inline]] static void TwoSum(double x, double& sum, double& compensation) {
        const double t = sum + x;
        const double xPart = t - sum;
        compensation += (sum - (t - xPart)) + (x - xPart);
        sum = t;
    }

    // A point entering the window outside the loops; the magnitude of a
    // finite value above the band, else 0.
    [[gnu::always_inline]] double Enter(double x) {
        const uint64_t magnitude = MagnitudeOf(x);
        ++count_;
        if (magnitude > kLargestFinite) {
            CountNonFinite(x, +1);
            return 0;
        }
        if (scaled_)
            Take<true>(tally_, x, magnitude, +1, floor_);
        else
            Take<false>(tally_, x, magnitude, +1, floor_);
        return magnitude > ceiling_ ? std::fabs(x) : 0;
    }

    [[gnu::always_inline]] void Leave(double x) {
        const uint64_t magnitude = MagnitudeOf(x);
        --count_;
        if (magnitude > kLargestFinite) {
            CountNonFinite(x, -1);
            return;
        }
        if (scaled_)
            Take<true>(tally_, x, magnitude, -1, floor_);
        else
            Take<false>(tally_, x, magnitude, -1, floor_);
    }

    // The end of every step, of Step and of the loops: after a value above
    // the band entered (of the magnitude above), or when no finite point is
    // left at the band's floor, the window is set again (Rebalance); then
    // its average.
    template <int D>
    [[gnu::always_inline]] double Settle(double above) {
        if (above > 0 || tally_.held == 0) Rebalance<D>(above);
        return Value();
    }

    [[gnu::always_inline]] void Clear() {
        tally_ = Tally{};
        count_ = 0;
        nans_ = 0;
        positiveInfinities_ = 0;
        negativeInfinities_ = 0;
        scaled_ = false;
        SetBand(0);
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
    // the data, holds only finite points and takes in finite ones within its
    // band; the number made. Each step takes one point in and lets one go.
    template <int D, bool Scaled>
    [[gnu::always_inline]] int64_t InsideSteps(double* out, int64_t count) {
        const int64_t n = s_.n;
        if (lo_ < 0 || hi_ > n - 1 || (nans_ | positiveInfinities_ | negativeInfinities_) != 0)
            return 0;
        // Steps until the entering point would lie past the data.
        const int64_t room = D > 0 ? n - 1 - hi_ : lo_;
        if (count > room) count = room;
        const S s = s_;
        const uint64_t floor = floor_, ceiling = ceiling_;
        // The points that enter and leave at the k-th step.
        const int64_t in = D > 0 ? hi_ + 1 : lo_ - 1, gone = D > 0 ? lo_ : hi_;
        Tally t = tally_;
        const double points = static_cast<double>(count_);  // one in, one out
        int64_t k = 0;
        bool settle = false;
        for (; k < count; ++k) {
            const double entering = s[in + D * k];
            const uint64_t magnitude = MagnitudeOf(entering);
            if (magnitude > ceiling) break;  // not finite, or above the band: Step's
            const double leaving = s[gone + D * k];
            Take<Scaled>(t, entering, magnitude, +1, floor);
            Take<Scaled>(t, leaving, MagnitudeOf(leaving), -1, floor);
            if (!MeanOf<Scaled>(t, points, out + k)) {
                settle = true;
                break;
            }
        }
        return Made<D>(out, k, settle, t);
    }

    // The end of a loop's run of k steps, and of one more that ends with
    // settle: the window moved and its tally kept; its value after that
    // step.
    template <int D>
    [[gnu::always_inline]] int64_t Made(double* out, int64_t k, bool settle, const Tally& t) {
        const int64_t made = k + static_cast<int64_t>(settle);
        lo_ += D * made;
        hi_ += D * made;
        tally_ = t;
        if (settle) out[k] = Settle<D>(0);
        return made;
    }

    // Up to count steps of Step<D> into out while the window reaches past
    // one end of the data and only finite points are in it: each step then
    // only takes a point in (the window's far end still beyond the data) or
    // only lets one go (its near end past the data). The number made.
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
    // at on.
    template <int D, bool Grow, bool Scaled>
    [[gnu::always_inline]] int64_t EdgeRun(double* out, int64_t count, int64_t at) {
        const S s = s_;
        const uint64_t floor = floor_, ceiling = ceiling_;
        constexpr int64_t change = Grow ? 1 : -1;
        Tally t = tally_;
        int64_t points = count_;
        int64_t k = 0;
        bool settle = false;
        for (; k < count; ++k, at += D) {
            const double value = s[at];
            const uint64_t magnitude = MagnitudeOf(value);
            if (Grow && magnitude > ceiling) break;  // not finite, or above the band: Step's
            Take<Scaled>(t, value, magnitude, change, floor);
            points += change;
            if (!MeanOf<Scaled>(t, static_cast<double>(points), out + k)) {
                settle = true;
                break;
            }
        }
        count_ = points;
        return Made<D>(out, k, settle, t);
    }

    void CountNonFinite(double x, int change) {
        if (std::isnan(x))
            nans_ += change;
        else if (x > 0)
            positiveInfinities_ += change;
        else
            negativeInfinities_ += change;
    }

    // The floor of the band around the magnitude top, as the bits of a
    // magnitude.
    [[gnu::always_inline]] static uint64_t FloorOf(double top) {
        return MagnitudeOf(top * kBandBelow);
    }

    // The band around the magnitude top: its floor and ceiling, as the bits
    // of magnitudes (a ceiling past the largest double is that double).
    [[gnu::always_inline]] void SetBand(double top) {
        floor_ = FloorOf(top);
        const uint64_t ceiling = MagnitudeOf(top * kBandAbove);
        ceiling_ = ceiling < kLargestFinite ? ceiling : kLargestFinite;
    }

    // After a step that took in a value above the band (of the magnitude
    // above), or left no finite point at the band's floor: a window without
    // points starts afresh, the band moves up to the value, or a window
    // that still holds finite points is summed afresh.
    template <int D>
    [[gnu::always_inline]] void Rebalance(double above) {
        if (count_ == 0)
            Clear();
        else if (above > 0)
            RaiseBand<D>(above);
        else if (count_ > nans_ + positiveInfinities_ + negativeInfinities_)
            Refresh();
    }

    // A value of the given magnitude entered above the band at the window's
    // end in the direction D: it is the largest in the window, and the band
    // moves up to it. Every other finite point lies at the old ceiling or
    // below, so a new floor above that ceiling holds the new value alone;
    // one at the old floor holds the same points; any other holds those of
    // the window's points at the old floor that reach it, which are counted
    // from the end the value entered at until all of them are met.
    template <int D>
    [[gnu::always_inline]] void RaiseBand(double magnitude) {
        const uint64_t oldFloor = floor_, oldCeiling = ceiling_;
        SetBand(magnitude);
        if (floor_ > oldCeiling)
            tally_.held = 1;
        else if (floor_ != oldFloor)
            tally_.held = Recount(s_, lo_, hi_, D, oldFloor, tally_.held, floor_);
    }

    // Of the held finite points of [lo, hi] at oldFloor or above, the number
    // at newFloor or above, read from hi down (direction +1) or from lo up
    // (-1) until all held are met.
    [[gnu::noinline]] static int64_t Recount(S s, int64_t lo, int64_t hi, int direction,
                                             uint64_t oldFloor, int64_t held, uint64_t newFloor) {
        const int64_t first = lo < 0 ? 0 : lo;
        const int64_t last = hi > s.n - 1 ? s.n - 1 : hi;
        int64_t reaching = 0;
        for (int64_t k = 0; held > 0 && k <= last - first; ++k) {
            const uint64_t magnitude = MagnitudeOf(s[direction > 0 ? last - k : first + k]);
            if (magnitude < oldFloor || magnitude > kLargestFinite) continue;
            --held;
            reaching += static_cast<int64_t>(magnitude >= newFloor);
        }
        return reaching;
    }

    // The window summed afresh from its own points, and the band set on the
    // largest of them with its points at the floor counted as they are
    // summed.
    [[gnu::always_inline]] void Refresh() {
        const Resummed r = Resum(s_, lo_, hi_, true);
        Keep(r);
        SetBand(std::bit_cast<double>(r.largest));
        tally_.held = r.held;
    }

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
    // summed point by point, and its points at the floor counted: without
    // reading them again unless a value other than zero lies below the floor.
    [[gnu::always_inline]] void SetBandOnWindow(Magnitudes m) {
        SetBand(std::bit_cast<double>(m.largest));
        const int64_t finite = count_ - (nans_ + positiveInfinities_ + negativeInfinities_);
        if (floor_ == 0)
            tally_.held = finite;
        else if (m.smallest >= floor_)
            tally_.held = finite - m.zeros;
        else
            tally_.held = Recount(s_, lo_, hi_, +1, 0, finite, floor_);
    }

    [[gnu::always_inline]] double Value() {
        if (count_ <= 0) return EdgeValue(s_, lo_);
        if ((nans_ | positiveInfinities_ | negativeInfinities_) != 0)
            return NonFiniteValue(nans_, positiveInfinities_, negativeInfinities_);
        if (!scaled_) {
            const double total = tally_.sum + tally_.compensation;
            if (std::isfinite(total)) return total / static_cast<double>(count_);
            Keep(Resum(s_, lo_, hi_, false));  // the sum overflowed
        } else if (tally_.large == 0) {
            Keep(Resum(s_, lo_, hi_, false));  // back to the unscaled sum
        }
        if (!scaled_) return (tally_.sum + tally_.compensation) / static_cast<double>(count_);
        return ScaledMean(tally_.sum, tally_.compensation, static_cast<double>(count_));
    }

    // The mean of a scaled window, from its sum and compensation. The mean
    // of finite values cannot exceed the largest of them: a mean that rounds
    // up past the largest double is that double. A halved series' mean is
    // doubled into the data's, which overflows from 2^1023 on: there the
    // mean is formed again from the sum exactly (TopHalvedMean), so that a
    // data mean that exists as a double is not given as an infinity.
    [[gnu::always_inline]] static double ScaledMean(double sum, double compensation, double count) {
        double mean = (sum + compensation) / count * kScaleUp;
        if constexpr (kHalvedSeries)
            if (std::fabs(mean) >= kHalvedTop) mean = TopHalvedMean(sum, compensation, count);
        if (std::isinf(mean)) return std::copysign(std::numeric_limits<double>::max(), mean);
        return mean;
    }

    // Whether the series holds halves (any series that says so), and where
    // its doubled mean would overflow.
    static constexpr bool kHalvedSeries = requires { requires S::kHalved; };
    static constexpr double kHalvedTop = 0x1p1023;

    // The mean of a scaled sum (sum plus compensation) of count points at
    // 2^1023 or more, rounded as the exact quotient is, but for a hair.
    // Rounding the sum and then its quotient can give a mean one unit high:
    // 2^1023 where the exact mean lies a third of a unit below it, whose
    // double overflows although the data's mean is the largest double. The
    // rounded sum s and what it left out t make the sum exactly; the
    // quotient q of s and its remainder s - q * count, formed exactly
    // (Dekker's product of q and count, whose high part lies within a
    // factor of two of s), give the part of a unit that q lacks. The values
    // are far from underflow and, scaled, far from overflow.
    [[gnu::noinline]] static double TopHalvedMean(double sum, double compensation, double count) {
        double s = sum, t = 0;
        TwoSum(compensation, s, t);
        const double q = s / count;
        const auto split = [](double v, double& high, double& low) {
            const double spread = v * 134217729.0;  // 2^27 + 1
            high = spread - (spread - v);
            low = v - high;
        };
        double qHigh, qLow, cHigh, cLow;
        split(q, qHigh, qLow);
        split(count, cHigh, cLow);
        const double product = q * count;
        const double error =
            ((qHigh * cHigh - product) + qHigh * cLow + qLow * cHigh) + qLow * cLow;
        const double remainder = (s - product) - error;
        return (q + (remainder + t) / count) * kScaleUp;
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

    // A window's finite points summed afresh: scaled when any of them is
    // large, unscaled otherwise; with band, also the largest magnitude and
    // the number of points at the floor of the band set on it. The sum and
    // its compensation lie apart, as in Tally.
    struct Resummed {
        double sum;
        int64_t large;
        double compensation;
        uint64_t largest;
        int64_t held;
    };
    [[gnu::noinline]] static Resummed Resum(S s, int64_t lo, int64_t hi, bool band) {
        const int64_t first = lo < 0 ? 0 : lo;
        const int64_t last = hi > s.n - 1 ? s.n - 1 : hi;
        Resummed r{0, 0, 0, 0, 0};
        for (int64_t i = first; i <= last; ++i) {
            const uint64_t magnitude = MagnitudeOf(s[i]);
            const bool finite = magnitude <= kLargestFinite;
            r.largest = finite && magnitude > r.largest ? magnitude : r.largest;
            r.large += static_cast<int64_t>(magnitude >= kLargeMagnitude && finite);
        }
        // Without a band no point is counted: no magnitude reaches past the
        // largest non-finite one.
        const uint64_t floor = band ? FloorOf(std::bit_cast<double>(r.largest)) : ~uint64_t{0};
        if (r.large > 0)
            SumInto<true>(s, first, last, floor, r);
        else
            SumInto<false>(s, first, last, floor, r);
        return r;
    }
    // The second reading of Resum. The unscaled sum multiplies by nothing: a
    // product with a subnormal value costs a hundred times an addition.
    template <bool Scaled>
    [[gnu::always_inline]] static void SumInto(S s, int64_t first, int64_t last, uint64_t floor,
                                               Resummed& r) {
        for (int64_t i = first; i <= last; ++i) {
            const double x = s[i];
            const uint64_t magnitude = MagnitudeOf(x);
            if (magnitude > kLargestFinite) continue;
            r.held += static_cast<int64_t>(magnitude >= floor);
            TwoSum(Scaled ? x * kScaleDown : x, r.sum, r.compensation);
        }
    }

    // The sums of Resum taken as the window's.
    [[gnu::always_inline]] void Keep(const Resummed& r) {
        tally_.sum = r.sum;
        tally_.compensation = r.compensation;
        tally_.large = r.large;
        scaled_ = r.large > 0;
    }

    // A window without existing points: the value at the end it lies beyond.
    [[gnu::noinline]] static double EdgeValue(S s, int64_t lo) {
        if (s.n <= 0) return std::numeric_limits<double>::quiet_NaN();
        return lo > s.n - 1 ? s[s.n - 1] : s[0];
    }

    S s_;
    int64_t lo_ = 0, hi_ = -1;
    Tally tally_;
    int64_t count_ = 0;  // the window's points, finite or not
    int64_t nans_ = 0, positiveInfinities_ = 0, negativeInfinities_ = 0;
    bool scaled_ = false;               // the sum holds the values times kScaleDown
    uint64_t floor_ = 0, ceiling_ = 0;  // the band's ends, as magnitude bits
};

}  // namespace ridgel
