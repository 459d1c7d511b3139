// The computations without the host: the sliding box window against window
// means summed directly (also with NaN, infinities and values that overflow
// a running sum), smoothing in place, the abort paths of the walks, and the
// conversions of block numbers to points.
#include "RidgelFixture.h"

#include "BoxWindow.h"
#include "RidgelCore.h"
#include "RidgelErrors.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using namespace ridgeltest;
using ridgel::BoxWindow;
using ridgel::FloatArray;
using ridgel::NoBase;
using ridgel::Series;

TEST(BoxPointsTest, WidthsCountWholeOddWindows) {
    const std::pair<int64_t, int64_t> cases[] = {{1, 1}, {2, 3},  {3, 3},  {4, 5},
                                                 {5, 5}, {-1, 1}, {-4, 5}, {0, 1}};
    for (const auto& [box, points] : cases) EXPECT_EQ(ridgel::BoxPoints(box), points) << box;
}

TEST(BlockNumbersTest, CountsAndRounding) {
    // A count is a whole number by the suite's rule, from 1 on.
    const std::pair<double, int32_t> counts[] = {
        {1, 1},
        {2.9, 2},
        {2147483647.5, INT32_MAX},
        {0.99, 0},
        {0, 0},
        {-1, 0},
        {kNaN, 0},
        {kInf, 0},
        {-kInf, 0},
        {1e10, 0},
        {2147483648.0, 0},
    };
    for (const auto& [value, expected] : counts) {
        int32_t count = 0;
        EXPECT_EQ(ridgel::CountFromBlock(value, &count), expected != 0) << value;
        EXPECT_EQ(count, expected) << value;
    }
    // Truncation of value + 0.5: -1 and -1.4 are point 0, -1.5 and -1.6
    // are point -1.
    const std::pair<double, int64_t> roundings[] = {
        {-0.4, 0},
        {-0.5, 0},
        {-1.0, 0},
        {-1.4, 0},
        {-1.5, -1},
        {-1.6, -1},
        {-2.6, -2},
        {2.5, 3},
        {2.49, 2},
        {49.4, 49},
        {49.6, 50},
        {kNaN, std::numeric_limits<int64_t>::min()},
        {1e300, int64_t{1} << 62},
        {-1e300, -(int64_t{1} << 62)},
    };
    for (const auto& [value, expected] : roundings)
        EXPECT_EQ(ridgel::RoundPoint(value), expected) << value;
}

// Places a window anywhere (also wholly outside the data) and slides it
// along a wandering path; every value must be the mean of its window summed
// directly.
TEST(BoxWindowTest, SlidingWindowEqualsTheDirectMeanAlongAnyPath) {
    struct Case {
        const char* what;
        size_t n;
        int64_t w;
        std::vector<std::pair<size_t, double>> put;
    };
    const Case cases[] = {
        {"one point wide", 40, 1, {}},
        {"narrow", 40, 3, {}},
        {"wide", 40, 15, {}},
        {"wider than the data", 40, 101, {}},
        {"one point of data", 1, 5, {}},
        {"NaN", 60, 5, {{30, kNaN}}},
        {"infinities", 60, 7, {{20, kInf}, {40, -kInf}}},
        {"both infinities in one window", 60, 9, {{30, kInf}, {33, -kInf}}},
        {"at both ends", 60, 5, {{0, kNaN}, {59, -kInf}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> v = noise(c.n, 11);
        for (const auto& [i, x] : c.put) v[i] = x;
        const Series<double, NoBase> s{v.data(), nullptr, static_cast<int64_t>(v.size())};
        const int64_t n = static_cast<int64_t>(c.n);
        uint32_t seed = 3;
        for (int64_t start : {int64_t{0}, n / 2, n - 1, -c.w - 3, n + c.w + 2}) {
            BoxWindow<Series<double, NoBase>> window(s);
            int64_t k = start;
            ASSERT_TRUE(near(window.CentreAt(k, c.w), windowMean(v, k, c.w), 1e-13)) << k;
            for (int i = 0; i < 300; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const int step = (seed >> 16) % 3 == 0 ? -1 : +1;  // drifts upwards
                k += step;
                const double got = window.Step(step);
                ASSERT_TRUE(near(got, windowMean(v, k, c.w), 1e-13))
                    << "centre " << k << " after " << i << " steps from " << start;
            }
        }
    }
}

TEST(BoxWindowTest, BaselineIsSubtractedPointByPoint) {
    const std::vector<double> data = noise(50, 1);
    std::vector<float> base(50);
    for (size_t i = 0; i < base.size(); ++i)
        base[i] = static_cast<float>(0.1 * static_cast<double>(i));
    std::vector<double> net(50);
    for (size_t i = 0; i < net.size(); ++i) net[i] = data[i] - static_cast<double>(base[i]);
    const Series<double, float> s{data.data(), base.data(), 50};
    BoxWindow<Series<double, float>> window(s);
    EXPECT_TRUE(near(window.CentreAt(0, 7), windowMean(net, 0, 7), 1e-14));
    for (int64_t k = 1; k < 60; ++k)
        EXPECT_TRUE(near(window.Step(+1), windowMean(net, k, 7), 1e-14)) << k;
}

// After a value too large for the others to register, or a run that
// overflows the sum, the window returns to the exact mean of what it holds.
TEST(BoxWindowTest, LargeValuesLeaveNoResidueBehind) {
    struct Case {
        const char* what;
        std::vector<double> big;
    };
    const Case cases[] = {
        {"1e16 among small integers", {1e16}},
        {"of both signs", {1e20, -3e19}},
        {"overflowing", {1e308, 1e308, 1e308}},
        {"overflowing downwards", {-1e308, -1e308}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> v(40);
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i % 4);
        for (size_t i = 0; i < c.big.size(); ++i) v[10 + i] = c.big[i];
        const Series<double, NoBase> s{v.data(), nullptr, 40};
        BoxWindow<Series<double, NoBase>> window(s);
        window.CentreAt(0, 5);
        for (int64_t k = 1; k < 40; ++k) {
            const double got = window.Step(+1);
            if (k >= 8 && k <= 12 + static_cast<int64_t>(c.big.size())) {
                EXPECT_TRUE(std::isfinite(got)) << k;
                continue;
            }
            EXPECT_EQ(got, windowMean(v, k, 5)) << k;
        }
        // The windows over an overflowing run still give the finite mean.
        const double expected = (v[8] / 5 + v[9] / 5) + (v[10] / 5 + v[11] / 5) + v[12] / 5;
        EXPECT_TRUE(near(window.CentreAt(10, 5), expected, 1e-12));
    }
}

// A series that counts the points the window reads.
struct CountedSeries {
    const double* data;
    int64_t n;
    int64_t* reads;
    double operator[](int64_t i) const {
        ++*reads;
        return data[i];
    }
};

// The means of a window of w points slid over v one Step at a time, checked
// to read each point a few times and to equal those of a walk by Steps.
std::vector<double> stepAndWalk(const std::vector<double>& v, int64_t w) {
    const auto n = static_cast<int64_t>(v.size());
    int64_t reads = 0;
    const CountedSeries s{v.data(), n, &reads};
    BoxWindow<CountedSeries> window(s);
    std::vector<double> means(v.size());
    means[0] = window.CentreAt(0, w);
    for (int64_t k = 1; k < n; ++k) means[static_cast<size_t>(k)] = window.Step(+1);
    EXPECT_LT(reads, 12 * n) << "stepping";

    reads = 0;
    BoxWindow<CountedSeries> walk(s);
    std::vector<double> walked(v.size());
    walked[0] = walk.CentreAt(0, w);
    walk.Steps<+1>(walked.data() + 1, n - 1);
    EXPECT_LT(reads, 12 * n) << "a walk's steps";
    const auto differs = std::mismatch(walked.begin(), walked.end(), means.begin()).first;
    EXPECT_TRUE(differs == walked.end()) << "the walk differs at " << (differs - walked.begin());
    return means;
}

// Once a running sum has overflowed, the window still reads each point a
// bounded number of times however wide it is: sliding 20,000 points of
// 1e308 (and runs of them among ordinary values) through a window of
// 10,001 costs a few reads per point, not a window's length per step.
TEST(BoxWindowTest, AnOverflowedSumKeepsTheCostLinear) {
    const int64_t n = 20000, w = 10001;
    struct Case {
        const char* what;
        double (*value)(int64_t);
    };
    const Case cases[] = {
        {"all 1e308", [](int64_t) { return 1e308; }},
        {"alternating signs", [](int64_t i) { return i % 2 ? 1e308 : -1.7e308; }},
        {"runs among ordinary values",
         [](int64_t i) { return (i / 3000) % 2 ? 1e308 : static_cast<double>(i % 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> v(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = c.value(i);
        const std::vector<double> means = stepAndWalk(v, w);
        for (double m : means) ASSERT_TRUE(std::isfinite(m));
    }
    // The means themselves: a window of 1e308 only is 1e308.
    std::vector<double> all(101, 1e308);
    const Series<double, NoBase> s{all.data(), nullptr, 101};
    BoxWindow<Series<double, NoBase>> window(s);
    EXPECT_TRUE(near(window.CentreAt(50, 101), 1e308, 1e-15));
    for (int k = 51; k < 101; ++k) EXPECT_TRUE(near(window.Step(+1), 1e308, 1e-15)) << k;
}

// Values far apart in size make the window count its points at the band's
// floor again, or sum itself afresh, when one far above the others enters or
// the last large one leaves: each does so a bounded number of times for a
// window's length of steps, so a wide window still reads each point a few
// times, and each mean is that of the window's own values.
TEST(BoxWindowTest, FarApartMagnitudesKeepTheCostLinear) {
    const int64_t n = 20000, w = 1001;
    struct Case {
        const char* what;
        double (*value)(int64_t);
    };
    const Case cases[] = {
        {"a spike of 1e30 alone in each window", [](int64_t i) { return i % 1002 ? 1.0 : 1e30; }},
        {"zeros with a one now and then", [](int64_t i) { return i % 1500 == 7 ? 1.0 : 0.0; }},
        {"blocks each 2^-33 of the one before",
         [](int64_t i) { return std::ldexp(3.0, 900 - 33 * static_cast<int>(i / 1001)); }},
        {"blocks each 2^9 of the one before",
         [](int64_t i) { return std::ldexp(3.0, -900 + 9 * static_cast<int>(i / 700)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> v(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = c.value(i);
        const std::vector<double> means = stepAndWalk(v, w);
        for (int64_t k = 0; k < n; ++k) {
            const double expected = windowMean(v, k, w);
            ASSERT_LE(std::fabs(means[static_cast<size_t>(k)] - expected),
                      1e-13 * std::fabs(expected))
                << k;
        }
    }
}

TEST(SmoothSeriesTest, InPlaceEqualsSmoothingIntoAnotherArray) {
    const int64_t boxes[] = {1, 2, 3, 6, 25, 199, 200, 1000000000};
    for (int64_t box : boxes) {
        SCOPED_TRACE(box);
        for (size_t n : {size_t{1}, size_t{2}, size_t{7}, size_t{200}}) {
            std::vector<double> v = noise(n, static_cast<uint32_t>(box));
            if (n > 5) v[n / 2] = kNaN;
            std::vector<double> apart(n), inPlace = v;
            ridgel::SmoothSeries(FloatArray{v.data(), ridgel::FLOAT64, static_cast<int64_t>(n)},
                                 FloatArray{apart.data(), ridgel::FLOAT64, static_cast<int64_t>(n)},
                                 box, nullptr);
            std::vector<double> held(
                static_cast<size_t>(ridgel::ScratchForSmoothing(static_cast<int64_t>(n), box)));
            EXPECT_LE(held.size(), n);
            const FloatArray same{inPlace.data(), ridgel::FLOAT64, static_cast<int64_t>(n)};
            ridgel::SmoothSeries(same, same, box, held.data());
            const int64_t w = ridgel::BoxPoints(box);
            for (size_t i = 0; i < n; ++i) {
                EXPECT_TRUE(near(apart[i], windowMean(v, static_cast<int64_t>(i), w), 1e-13)) << i;
                EXPECT_TRUE(near(inPlace[i], apart[i], 0)) << i;
            }
        }
    }
}

// Data and a baseline near the largest doubles, their differences often
// beyond them (1.7e308 less -1.7e308), and peaks of 1e307 whose levels
// overflowed: dividing both by 16 moves no peak and no edge, to the last
// bit, and divides each amplitude by 16 exactly (an infinite one stays
// infinite: its window's mean lies beyond the doubles).
TEST(ScaleTest, DataAndBaselineDividedBy16KeepEveryPeakAndEdge) {
    uint32_t state = 5;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const auto unit = [&] { return static_cast<double>(next()) / 16777216.0; };
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int trial = 0; trial < 3000; ++trial) {
        const int64_t n = 4 + next() % 200;
        std::vector<double> d(static_cast<size_t>(n)), b(d.size());
        for (size_t i = 0; i < d.size(); ++i) {
            d[i] = std::sin(static_cast<double>(i) * 0.3) * 1e307 * (1 + unit());
            b[i] = (unit() - 0.5) * 1e306;
            if (next() % 8 == 0) {
                const double sign = next() % 2 ? 1 : -1;
                d[i] = sign * 1.7e308 * unit();
                b[i] = -sign * 1.7e308 * unit();
            }
        }
        std::vector<double> d16 = d, b16 = b;
        for (double& v : d16) v /= 16;
        for (double& v : b16) v /= 16;
        const FloatArray data{d.data(), ridgel::FLOAT64, n}, base{b.data(), ridgel::FLOAT64, n};
        const FloatArray data16{d16.data(), ridgel::FLOAT64, n};
        const FloatArray base16{b16.data(), ridgel::FLOAT64, n};

        ridgel::PeakQuery q;
        q.positive = next() % 2 == 0;
        q.minAmp = next() % 3 ? kNaN : (unit() - 0.5) * 1e308;
        q.boxWidth = 1 + next() % 12;
        q.start = next() % n;
        q.end = q.start + next() % n;
        q.step = next() % 2 ? 1 : -1;
        ridgel::PeakQuery q16 = q;
        q16.minAmp = q.minAmp / 16;
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        const ridgel::PeakResult found = ridgel::SearchPeak(data, base, q, {});
        const ridgel::PeakResult found16 = ridgel::SearchPeak(data16, base16, q16, {});
        EXPECT_EQ(found.found, found16.found);
        EXPECT_TRUE(same(found.point, found16.point)) << found.point << " / " << found16.point;

        const int64_t npks = 1 + next() % 3;
        const size_t count = static_cast<size_t>(npks);
        std::vector<double> centres(count), amp(count), amp16(count), wid(count), wid16(count);
        std::vector<double> edg(2 * count), edg16(2 * count);
        for (double& c : centres) c = static_cast<double>(next() % n);
        ridgel::PeakSizeArrays a;
        a.peak = data;
        a.base = base;
        a.centres = FloatArray{centres.data(), ridgel::FLOAT64, npks};
        a.amplitudes = FloatArray{amp.data(), ridgel::FLOAT64, npks};
        a.widths = FloatArray{wid.data(), ridgel::FLOAT64, npks};
        a.edges = FloatArray{edg.data(), ridgel::FLOAT64, 2 * npks};
        ridgel::PeakSizeArrays a16 = a;
        a16.peak = data16;
        a16.base = base16;
        a16.amplitudes.data = amp16.data();
        a16.widths.data = wid16.data();
        a16.edges.data = edg16.data();
        ridgel::PeakSizeQuery sq;
        sq.edgePct = 1 + next() % 99;
        sq.maxWidth = next() % 4 ? 1000 : next() % 20;
        sq.boxWidth = 1 + next() % 9;
        sq.npks = npks;
        ASSERT_EQ(ridgel::EstimateSizes(a, sq, {}), 0);
        ASSERT_EQ(ridgel::EstimateSizes(a16, sq, {}), 0);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_TRUE(same(amp[i], amp16[i] * 16)) << amp[i] << " / " << amp16[i];
            EXPECT_TRUE(same(wid[i], wid16[i])) << wid[i] << " / " << wid16[i];
        }
        for (size_t i = 0; i < 2 * count; ++i)
            EXPECT_TRUE(same(edg[i], edg16[i])) << edg[i] << " / " << edg16[i];
        if (::testing::Test::HasFailure()) break;  // the first trial that fails tells enough
    }
}

bool abortAfter(void* context) {
    int& left = *static_cast<int*>(context);
    return left-- <= 0;
}

TEST(AbortTest, WalksStopWhenAsked) {
    std::vector<double> v(100);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = -(static_cast<double>(i) - 60.5) * (static_cast<double>(i) - 60.5);
    const FloatArray data{v.data(), ridgel::FLOAT64, 100};
    ridgel::PeakQuery q;
    q.minAmp = kNaN;
    q.start = 0;
    q.end = 99;
    for (int allowed : {0, 10, 58}) {
        int left = allowed;
        const ridgel::PeakResult r = ridgel::SearchPeak(data, FloatArray{}, q, {abortAfter, &left});
        EXPECT_EQ(r.code, ridgel::ERR_ABORTED) << allowed;
        EXPECT_FALSE(r.found);
    }
    int left = 60;  // the peak is accepted at the 60th position
    const ridgel::PeakResult r = ridgel::SearchPeak(data, FloatArray{}, q, {abortAfter, &left});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(near(r.point, 60.5, 1e-12));

    std::vector<double> centres = {30, 60}, amplitudes = {0, 0}, widths = {-1, -1},
                        edges = {-9, -9, -9, -9};
    ridgel::PeakSizeArrays a;
    a.peak = data;
    a.centres = FloatArray{centres.data(), ridgel::FLOAT64, 2};
    a.amplitudes = FloatArray{amplitudes.data(), ridgel::FLOAT64, 2};
    a.widths = FloatArray{widths.data(), ridgel::FLOAT64, 2};
    a.edges = FloatArray{edges.data(), ridgel::FLOAT64, 4};
    ridgel::PeakSizeQuery sq;
    sq.npks = 2;
    sq.maxWidth = 1000;
    // The test runs before each edge walk and before each peak's second pass.
    struct Case {
        int allowed;
        std::vector<double> amplitudes;
        int edgesWritten;
    };
    const Case cases[] = {{0, {v[30], 0}, 0}, {1, {v[30], 0}, 1}, {3, {v[30], v[60]}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allowed);
        amplitudes = {0, 0};
        edges = {-9, -9, -9, -9};
        int budget = c.allowed;
        EXPECT_EQ(ridgel::EstimateSizes(a, sq, {abortAfter, &budget}), ridgel::ERR_ABORTED);
        EXPECT_EQ(amplitudes, c.amplitudes);
        for (int e = 0; e < 4; ++e)
            EXPECT_EQ(edges[static_cast<size_t>(e)] != -9, e < c.edgesWritten) << "edge " << e;
        EXPECT_EQ(widths, (std::vector<double>{-1, -1}));
    }
}

}  // namespace
