// The centred box average that all three of Ridgel's operations smooth with,
// kept as a window that slides one point at a time.
//
// A window of w points centred on point k spans lo = k - (w - 1) / 2 to
// hi = lo + w - 1; the points of it that exist are averaged, so the window
// shrinks at both ends of the data. A window wholly past the last point
// gives the last value, one wholly before the first point the first value.
//
// Each step adds the point entering the window and removes the one leaving
// it, so a smoothed series costs O(n) whatever the width. Two things keep
// the running sum equal to the sum of the points actually in the window:
//  - non-finite values are counted, not added: a NaN (or an infinity of each
//    sign) makes the windows that hold it NaN, one infinity makes them
//    infinite, and the windows after it are clean again;
//  - the finite values are summed with Neumaier's compensation, so that a
//    very large value leaves no rounding residue behind once it has left
//    the window; should the finite sum overflow, it is formed afresh from
//    the window until it fits again.
//
// Host-free: the module, the tests and the native benchmark share it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace ridgel {

// The number of points a box width averages: 2 * (|width| div 2) + 1, so
// widths 2 and 3 both average 3 points.
constexpr int64_t BoxPoints(int64_t boxWidth) {
    const int64_t magnitude = boxWidth < 0 ? -boxWidth : boxWidth;
    return 2 * (magnitude / 2) + 1;
}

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
    double CentreAt(int64_t k, int64_t w) {
        lo_ = k - (w - 1) / 2;
        hi_ = lo_ + w - 1;
        Clear();
        const int64_t first = lo_ < 0 ? 0 : lo_;
        const int64_t last = hi_ > s_.n - 1 ? s_.n - 1 : hi_;
        for (int64_t i = first; i <= last; ++i) Add(s_[i]);
        return Value();
    }

    // Moves the window one point in the direction step (+1 or -1) and
    // returns the average centred there: the entering point is added first,
    // then the leaving one removed.
    [[gnu::always_inline]] double Step(int step) {
        const int64_t n = s_.n;
        if (step > 0) {
            const int64_t in = hi_ + 1;
            if (in >= 0 && in < n) Add(s_[in]);
            if (lo_ >= 0 && lo_ < n) Remove(s_[lo_]);
            ++lo_;
            ++hi_;
        } else {
            const int64_t in = lo_ - 1;
            if (in >= 0 && in < n) Add(s_[in]);
            if (hi_ >= 0 && hi_ < n) Remove(s_[hi_]);
            --lo_;
            --hi_;
        }
        if (count_ == 0) Clear();
        return Value();
    }

private:
    void Clear() {
        sum_ = 0;
        compensation_ = 0;
        count_ = 0;
        nans_ = 0;
        positiveInfinities_ = 0;
        negativeInfinities_ = 0;
    }

    // Neumaier's compensated addition: the rounding error of each addition
    // is kept apart and added back when the sum is read.
    static void Accumulate(double x, double& sum, double& compensation) {
        const double t = sum + x;
        if (std::fabs(sum) >= std::fabs(x))
            compensation += (sum - t) + x;
        else
            compensation += (x - t) + sum;
        sum = t;
    }

    [[gnu::always_inline]] void Add(double x) {
        ++count_;
        if (std::isfinite(x))
            Accumulate(x, sum_, compensation_);
        else
            CountNonFinite(x, +1);
    }

    [[gnu::always_inline]] void Remove(double x) {
        --count_;
        if (std::isfinite(x))
            Accumulate(-x, sum_, compensation_);
        else
            CountNonFinite(x, -1);
    }

    void CountNonFinite(double x, int change) {
        if (std::isnan(x))
            nans_ += change;
        else if (x > 0)
            positiveInfinities_ += change;
        else
            negativeInfinities_ += change;
    }

    [[gnu::always_inline]] double Value() {
        if (count_ <= 0) return EdgeValue();
        if (nans_ > 0 || (positiveInfinities_ > 0 && negativeInfinities_ > 0))
            return std::numeric_limits<double>::quiet_NaN();
        if (positiveInfinities_ > 0) return std::numeric_limits<double>::infinity();
        if (negativeInfinities_ > 0) return -std::numeric_limits<double>::infinity();
        const double total = sum_ + compensation_;
        if (std::isfinite(total)) return total / static_cast<double>(count_);
        const Resummed r = Resum(s_, lo_, hi_, count_);
        sum_ = r.sum;
        compensation_ = r.compensation;
        return r.mean;
    }

    // The finite sum overflowed at some point: sums the window afresh. When
    // the sum of the window itself does not fit, the mean is formed from the
    // points divided by the count, which cannot overflow, and the running
    // sum stays marked (infinite) for another fresh sum at the next step.
    // Kept out of line and away from the window's own state, which the
    // compiler may then hold in registers throughout a walk.
    struct Resummed {
        double mean, sum, compensation;
    };
    [[gnu::noinline]] static Resummed Resum(S s, int64_t lo, int64_t hi, int64_t count) {
        const int64_t first = lo < 0 ? 0 : lo;
        const int64_t last = hi > s.n - 1 ? s.n - 1 : hi;
        double sum = 0, compensation = 0;
        for (int64_t i = first; i <= last; ++i) {
            const double x = s[i];
            if (std::isfinite(x)) Accumulate(x, sum, compensation);
        }
        const double c = static_cast<double>(count);
        if (std::isfinite(sum + compensation)) return {(sum + compensation) / c, sum, compensation};
        double mean = 0, meanCompensation = 0;
        for (int64_t i = first; i <= last; ++i) {
            const double x = s[i];
            if (std::isfinite(x)) Accumulate(x / c, mean, meanCompensation);
        }
        return {mean + meanCompensation, std::numeric_limits<double>::infinity(), 0};
    }

    // A window without existing points: the value at the end it lies beyond.
    double EdgeValue() const {
        if (s_.n <= 0) return std::numeric_limits<double>::quiet_NaN();
        return lo_ > s_.n - 1 ? s_[s_.n - 1] : s_[0];
    }

    S s_;
    int64_t lo_ = 0, hi_ = -1;
    double sum_ = 0, compensation_ = 0;
    int64_t count_ = 0;
    int64_t nans_ = 0, positiveInfinities_ = 0, negativeInfinities_ = 0;
};

}  // namespace ridgel
