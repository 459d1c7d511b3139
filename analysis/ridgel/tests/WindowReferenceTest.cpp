// The sliding window, the smoothing and the peak search against a plain
// reference of the same algorithm (one window step at a time, the direction
// tested at every step, the search testing each value as it is formed), over
// random data with NaN, infinities, values that overflow a running sum and
// values far above their neighbours: every value must agree bit for bit,
// and the search must ask its abort test at the same positions. A window
// whose sum overflows goes on with the values scaled down by 2^-64 until no
// value of 2^960 or more is left in it. The band of magnitudes is set on the
// largest finite magnitude m of the window when it is summed; a value above
// m * 2^8 entering sets it on that value, and a window left without a finite
// value of m * 2^-32 or more is summed afresh and the band set again.
#include "RidgelFixture.h"

#include "BoxWindow.h"
#include "RidgelCore.h"
#include "RidgelErrors.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using namespace ridgeltest;
using ridgel::BoxPoints;
using ridgel::BoxWindow;
using ridgel::FloatArray;
using ridgel::NoBase;
using ridgel::Series;

// ---- the reference ----------------------------------------------------------------

template <typename S>
class ReferenceWindow {
public:
    explicit ReferenceWindow(const S& series) : s_(series) {}

    double CentreAt(int64_t k, int64_t w) {
        lo_ = k - (w - 1) / 2;
        hi_ = lo_ + w - 1;
        Clear();
        const int64_t first = lo_ < 0 ? 0 : lo_;
        const int64_t last = hi_ > s_.n - 1 ? s_.n - 1 : hi_;
        for (int64_t i = first; i <= last; ++i) Add(s_[i]);
        SetBandOnWindow();
        return Value();
    }

    double Step(int step) {
        const int64_t n = s_.n;
        double entering = 0;
        if (step > 0) {
            const int64_t in = hi_ + 1;
            if (in >= 0 && in < n) entering = Add(s_[in]);
            if (lo_ >= 0 && lo_ < n) Remove(s_[lo_]);
            ++lo_;
            ++hi_;
        } else {
            const int64_t in = lo_ - 1;
            if (in >= 0 && in < n) entering = Add(s_[in]);
            if (hi_ >= 0 && hi_ < n) Remove(s_[hi_]);
            --lo_;
            --hi_;
        }
        if (count_ == 0) {
            Clear();
        } else if (std::isfinite(entering) && std::fabs(entering) > top_ * 0x1p8) {
            SetBand(std::fabs(entering));
        } else if (held_ == 0 && count_ > nans_ + positiveInfinities_ + negativeInfinities_) {
            Resum();
            SetBandOnWindow();
        }
        return Value();
    }

private:
    void Clear() {
        sum_ = compensation_ = 0;
        count_ = nans_ = positiveInfinities_ = negativeInfinities_ = large_ = 0;
        scaled_ = false;
        top_ = 0;
        held_ = 0;
    }
    // The band on the magnitude top, with the count of the window's finite
    // points at its floor or above.
    void SetBand(double top) {
        top_ = top;
        held_ = 0;
        for (int64_t i = std::max<int64_t>(lo_, 0); i <= std::min(hi_, s_.n - 1); ++i)
            if (std::isfinite(s_[i]) && std::fabs(s_[i]) >= top_ * 0x1p-32) ++held_;
    }
    void SetBandOnWindow() {
        double top = 0;
        for (int64_t i = std::max<int64_t>(lo_, 0); i <= std::min(hi_, s_.n - 1); ++i)
            if (std::isfinite(s_[i])) top = std::max(top, std::fabs(s_[i]));
        SetBand(top);
    }
    static void Accumulate(double x, double& sum, double& compensation) {
        const double t = sum + x;
        if (std::fabs(sum) >= std::fabs(x))
            compensation += (sum - t) + x;
        else
            compensation += (x - t) + sum;
        sum = t;
    }
    // Adds a point and returns it.
    double Add(double x) {
        Change(x, +1);
        return x;
    }
    void Remove(double x) { Change(x, -1); }
    void Change(double x, int change) {
        count_ += change;
        if (!std::isfinite(x)) {
            CountNonFinite(x, change);
            return;
        }
        if (std::fabs(x) >= top_ * 0x1p-32) held_ += change;
        if (scaled_) {
            if (std::fabs(x) >= 0x1p960) large_ += change;
            Accumulate(change * x * 0x1p-64, sum_, compensation_);
        } else {
            Accumulate(change * x, sum_, compensation_);
        }
    }
    // Sums the window afresh, scaled when it holds a value of 2^960 or more.
    void Resum() {
        const int64_t first = lo_ < 0 ? 0 : lo_;
        const int64_t last = hi_ > s_.n - 1 ? s_.n - 1 : hi_;
        large_ = 0;
        for (int64_t i = first; i <= last; ++i)
            if (std::isfinite(s_[i]) && std::fabs(s_[i]) >= 0x1p960) ++large_;
        scaled_ = large_ > 0;
        sum_ = compensation_ = 0;
        for (int64_t i = first; i <= last; ++i)
            if (std::isfinite(s_[i]))
                Accumulate(s_[i] * (scaled_ ? 0x1p-64 : 1.0), sum_, compensation_);
    }
    void CountNonFinite(double x, int change) {
        if (std::isnan(x))
            nans_ += change;
        else if (x > 0)
            positiveInfinities_ += change;
        else
            negativeInfinities_ += change;
    }
    double Value() {
        if (count_ <= 0) {
            if (s_.n <= 0) return std::numeric_limits<double>::quiet_NaN();
            return lo_ > s_.n - 1 ? s_[s_.n - 1] : s_[0];
        }
        if (nans_ > 0 || (positiveInfinities_ > 0 && negativeInfinities_ > 0))
            return std::numeric_limits<double>::quiet_NaN();
        if (positiveInfinities_ > 0) return std::numeric_limits<double>::infinity();
        if (negativeInfinities_ > 0) return -std::numeric_limits<double>::infinity();
        const double c = static_cast<double>(count_);
        if (!scaled_ && std::isfinite(sum_ + compensation_)) return (sum_ + compensation_) / c;
        if (!scaled_ || large_ == 0) Resum();
        if (!scaled_) return (sum_ + compensation_) / c;
        const double mean = (sum_ + compensation_) / c * 0x1p64;
        return std::isinf(mean) ? std::copysign(std::numeric_limits<double>::max(), mean) : mean;
    }

    S s_;
    int64_t lo_ = 0, hi_ = -1;
    double sum_ = 0, compensation_ = 0;
    int64_t count_ = 0, nans_ = 0, positiveInfinities_ = 0, negativeInfinities_ = 0;
    int64_t large_ = 0;
    bool scaled_ = false;
    double top_ = 0;    // the magnitude the band was set on
    int64_t held_ = 0;  // the window's finite points of top_ * 2^-32 or more
};

template <typename S>
ridgel::PeakResult ReferenceSearch(const S& s, const ridgel::PeakQuery& q,
                                   ridgel::AbortCheck abort) {
    ridgel::PeakResult result;
    const int64_t start = std::max<int64_t>(q.start, 1);
    const int64_t end = std::min<int64_t>(q.end, s.n - 1);
    if (end - start < 3) {
        result.code = ridgel::ERR_TOO_FEW_POINTS;
        return result;
    }
    const int g = q.step < 0 ? -1 : +1;
    int64_t p = g > 0 ? start : end;
    ReferenceWindow<S> window(s);
    // v[0] .. v[5]: the smoothed values at p - 2g .. p + 3g.
    double v[6];
    v[0] = window.CentreAt(p - 2 * g, BoxPoints(q.boxWidth));
    for (int i = 1; i < 5; ++i) v[i] = window.Step(g);
    const bool anyLevel = std::isnan(q.minAmp);
    for (int64_t left = end - start + 1; left > 0; --left) {
        v[5] = window.Step(g);
        if (abort()) {
            result.code = ridgel::ERR_ABORTED;
            return result;
        }
        const bool level = anyLevel || (q.positive ? (v[2] >= q.minAmp && v[3] >= q.minAmp)
                                                   : (v[2] <= q.minAmp && v[3] <= q.minAmp));
        // Values beyond 2^1021 are taken an eighth of their size, for the
        // sign test and for the curvature alike.
        double m[6];
        bool large = false;
        for (double x : v) large = large || std::fabs(x) > 0x1p1021;
        for (int i = 0; i < 6; ++i) m[i] = large ? v[i] * 0.125 : v[i];
        double db = g * (m[3] - m[1]), dc = g * (m[4] - m[2]);
        const bool sameSign = (db > 0 && dc > 0) || (db < 0 && dc < 0);
        if (level && dc * db <= 0 && !sameSign) {
            const double da = g * (m[2] - m[0]);
            const double e0 = g * (dc - da);
            double point, e;
            if (db == 0) {
                point = static_cast<double>(p);
                e = e0;
            } else {
                point = static_cast<double>(p) + g * db / (db - dc);
                const double e1 = g * (g * (m[5] - m[3]) - db);
                e = std::fabs(point - static_cast<double>(p)) * e1 +
                    std::fabs(static_cast<double>(p + g) - point) * e0;
            }
            if (q.positive ? e < 0 : e > 0) {
                // Only inside the range asked for, and not where all the
                // points under the six boxes hold one value.
                if (point < std::max<int64_t>(q.start, 0) ||
                    point > std::min<int64_t>(q.end, s.n - 1))
                    return result;
                const int64_t h = (BoxPoints(q.boxWidth) - 1) / 2;
                const int64_t first = std::max<int64_t>(std::min(p - 2 * g, p + 3 * g) - h, 0);
                const int64_t last = std::min(std::max(p - 2 * g, p + 3 * g) + h, s.n - 1);
                bool flat = true;
                for (int64_t i = first; i < last; ++i) flat = flat && s[i] == s[i + 1];
                if (!flat) {
                    result.found = true;
                    result.point = point;
                    return result;
                }
            }
        }
        for (int i = 0; i < 5; ++i) v[i] = v[i + 1];
        p += g;
    }
    return result;
}

// ---- random data -------------------------------------------------------------------

struct Random {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int64_t Below(int64_t n) { return static_cast<int64_t>(Next() % static_cast<uint32_t>(n)); }
    double Unit() { return static_cast<double>(Next()) / 16777216.0; }
};

// A wandering signal with noise, and, with a given chance per point, a NaN,
// an infinity of either sign, a value too large for a running sum, a value
// large enough to swamp its neighbours, or a negative zero.
std::vector<double> Sprinkled(Random& r, size_t n, double chance) {
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = std::sin(static_cast<double>(i) * 0.07) * 3 + (r.Unit() - 0.5);
        if (r.Unit() >= chance) continue;
        switch (r.Below(6)) {
            case 0: v[i] = kNaN; break;
            case 1: v[i] = kInf; break;
            case 2: v[i] = -kInf; break;
            case 3: v[i] = (r.Below(2) ? 1 : -1) * 1.7e308; break;
            case 4: v[i] = 1e17; break;
            default: v[i] = -0.0; break;
        }
    }
    return v;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename S>
void ExpectSameWalks(const S& s, Random& r, const char* what) {
    SCOPED_TRACE(what);
    const int64_t n = s.n;
    for (int64_t w : {int64_t{1}, int64_t{3}, int64_t{5}, int64_t{51}, int64_t{1001}}) {
        const int64_t start = r.Below(n + 2 * w + 4) - w - 2;
        BoxWindow<S> window(s);
        ReferenceWindow<S> reference(s);
        ASSERT_TRUE(SameBits(window.CentreAt(start, w), reference.CentreAt(start, w)));
        int step = 1;
        for (int i = 0; i < 3 * static_cast<int>(n) + 50; ++i) {
            if (r.Below(40) == 0) step = -step;  // long runs each way
            const double got = window.Step(step), expected = reference.Step(step);
            ASSERT_TRUE(SameBits(got, expected))
                << "width " << w << ", step " << i << ": " << got << " instead of " << expected;
        }
    }
}

TEST(WindowReferenceTest, StepsAgreeBitForBit) {
    Random r{7};
    for (size_t n : {size_t{1}, size_t{2}, size_t{9}, size_t{200}, size_t{3000}}) {
        for (double chance : {0.0, 0.01, 0.2}) {
            const std::vector<double> d = Sprinkled(r, n, chance), b = Sprinkled(r, n, chance);
            std::vector<float> df(d.begin(), d.end()), bf(b.begin(), b.end());
            const int64_t m = static_cast<int64_t>(n);
            ExpectSameWalks(Series<double, NoBase>{d.data(), nullptr, m}, r, "double");
            ExpectSameWalks(Series<float, NoBase>{df.data(), nullptr, m}, r, "float");
            ExpectSameWalks(Series<double, float>{d.data(), bf.data(), m}, r, "double less float");
            ExpectSameWalks(Series<float, double>{df.data(), b.data(), m}, r, "float less double");
        }
    }
}

TEST(WindowReferenceTest, SmoothingAgreesBitForBit) {
    Random r{11};
    for (size_t n : {size_t{1}, size_t{4}, size_t{777}, size_t{20000}}) {
        const std::vector<double> d = Sprinkled(r, n, 0.02);
        const std::vector<float> df(d.begin(), d.end());
        const int64_t m = static_cast<int64_t>(n);
        for (int64_t box : {int64_t{1}, int64_t{2}, int64_t{7}, int64_t{50}, int64_t{999}}) {
            SCOPED_TRACE(::testing::Message() << n << " points, box " << box);
            // The reference: one window walked up the data.
            const Series<double, NoBase> s{d.data(), nullptr, m};
            ReferenceWindow<Series<double, NoBase>> reference(s);
            std::vector<double> expected(n);
            expected[0] = reference.CentreAt(0, BoxPoints(box));
            for (size_t i = 1; i < n; ++i) expected[i] = reference.Step(+1);

            std::vector<double> apart(n), inPlace = d;
            std::vector<float> narrow(n);
            ridgel::SmoothSeries(FloatArray{const_cast<double*>(d.data()), ridgel::FLOAT64, m},
                                 FloatArray{apart.data(), ridgel::FLOAT64, m}, box, nullptr);
            ridgel::SmoothSeries(FloatArray{const_cast<double*>(d.data()), ridgel::FLOAT64, m},
                                 FloatArray{narrow.data(), ridgel::FLOAT32, m}, box, nullptr);
            std::vector<double> held(static_cast<size_t>(ridgel::ScratchForSmoothing(m, box)));
            const FloatArray same{inPlace.data(), ridgel::FLOAT64, m};
            ridgel::SmoothSeries(same, same, box, held.data());
            for (size_t i = 0; i < n; ++i) {
                ASSERT_TRUE(SameBits(apart[i], expected[i])) << i;
                ASSERT_TRUE(SameBits(inPlace[i], expected[i])) << i;
                const float f = static_cast<float>(expected[i]);
                ASSERT_EQ(std::memcmp(&narrow[i], &f, sizeof f), 0) << i;
            }
        }
        // A float source walks the same way.
        const Series<float, NoBase> sf{df.data(), nullptr, m};
        ReferenceWindow<Series<float, NoBase>> reference(sf);
        std::vector<double> out(n);
        ridgel::SmoothSeries(FloatArray{const_cast<float*>(df.data()), ridgel::FLOAT32, m},
                             FloatArray{out.data(), ridgel::FLOAT64, m}, 9, nullptr);
        ASSERT_TRUE(SameBits(out[0], reference.CentreAt(0, 9)));
        for (size_t i = 1; i < n; ++i) ASSERT_TRUE(SameBits(out[i], reference.Step(+1))) << i;
    }
}

// Counts the abort test's calls without ever stopping.
bool countCall(void* context) {
    ++*static_cast<int64_t*>(context);
    return false;
}

TEST(WindowReferenceTest, PeakSearchAgreesBitForBit) {
    Random r{23};
    for (int trial = 0; trial < 400; ++trial) {
        const size_t n = static_cast<size_t>(4 + r.Below(trial < 300 ? 300 : 5000));
        const std::vector<double> d = Sprinkled(r, n, r.Below(3) == 0 ? 0.01 : 0.0);
        const std::vector<double> b = Sprinkled(r, n, 0.0);
        const std::vector<float> bf(b.begin(), b.end());
        const int64_t m = static_cast<int64_t>(n);
        ridgel::PeakQuery q;
        q.positive = r.Below(2) == 0;
        q.minAmp = r.Below(3) == 0 ? kNaN : (r.Unit() - 0.5) * 6;
        q.boxWidth = 1 + r.Below(r.Below(4) == 0 ? 200 : 12);
        q.start = r.Below(m + 2) - 1;
        q.end = q.start + r.Below(m + 2);
        q.step = r.Below(2) == 0 ? 1 : -1;
        const FloatArray data{const_cast<double*>(d.data()), ridgel::FLOAT64, m};
        const FloatArray base = r.Below(2) == 0
                                    ? FloatArray{}
                                    : FloatArray{const_cast<float*>(bf.data()), ridgel::FLOAT32, m};
        SCOPED_TRACE(::testing::Message()
                     << "trial " << trial << ": " << n << " points, box " << q.boxWidth << ", "
                     << q.start << " to " << q.end << ", step " << q.step);
        int64_t calls = 0, referenceCalls = 0;
        const ridgel::PeakResult got = ridgel::SearchPeak(data, base, q, {countCall, &calls});
        ridgel::PeakResult expected;
        if (base.Present()) {
            const Series<double, float> s{d.data(), bf.data(), m};
            expected = ReferenceSearch(s, q, {countCall, &referenceCalls});
        } else {
            const Series<double, NoBase> s{d.data(), nullptr, m};
            expected = ReferenceSearch(s, q, {countCall, &referenceCalls});
        }
        EXPECT_EQ(got.code, expected.code);
        EXPECT_EQ(got.found, expected.found);
        EXPECT_TRUE(SameBits(got.point, expected.point))
            << got.point << " instead of " << expected.point;
        EXPECT_EQ(calls, referenceCalls) << "positions tested";
    }
}

}  // namespace
