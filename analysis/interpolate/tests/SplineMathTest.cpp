// The spline kernels against references computed from their definitions.
#include "References.h"
#include "SplineMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace interp;
using interptest::ReferenceSpline;
using interptest::relativeError;

namespace {

// Uneven nodes with a smooth, non-polynomial shape.
void makeNodes(int n, std::vector<double>& x, std::vector<double>& y) {
    x.resize(n);
    y.resize(n);
    double v = -1.0;
    for (int i = 0; i < n; ++i) {
        v += 0.3 + 0.25 * std::fabs(std::sin(1.7 * i));
        x[i] = v;
        y[i] = std::sin(v) + 0.2 * v * v - 0.5 * std::cos(3 * v);
    }
}

std::vector<double> grid(double from, double to, int count) {
    std::vector<double> g(count);
    for (int i = 0; i < count; ++i) g[i] = from + (to - from) * i / (count - 1);
    return g;
}

TEST(CubicSpline, MatchesTheSplineSolvedFromItsFullSystem) {
    for (int n : {4, 5, 9, 30}) {
        for (bool natural : {true, false}) {
            std::vector<double> x, y;
            makeNodes(n, x, y);
            const double slope0 = (y[1] - y[0]) / (x[1] - x[0]);
            const double slopeN = (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]);
            const ReferenceSpline ref(x, y, natural, slope0, slopeN);
            // Inside, and beyond both ends.
            const std::vector<double> dest = grid(x[0] - 1.0, x[n - 1] + 1.0, 257);
            std::vector<double> out(dest.size());
            ASSERT_EQ(
                CubicSplineInterpolate(natural, n, x.data(), y.data(),
                                       static_cast<int32_t>(dest.size()), dest.data(), out.data()),
                0);
            for (size_t i = 0; i < dest.size(); ++i)
                EXPECT_LT(relativeError(out[i], ref(dest[i])), 1e-11)
                    << "n=" << n << " natural=" << natural << " x=" << dest[i];
            // The nodes themselves.
            ASSERT_EQ(
                CubicSplineInterpolate(natural, n, x.data(), y.data(), n, x.data(), out.data()), 0);
            for (int i = 0; i < n; ++i) EXPECT_NEAR(out[i], y[i], 1e-12 * (1 + std::fabs(y[i])));
        }
    }
}

TEST(CubicSpline, ReproducesAStraightLineAlsoBeyondTheEnds) {
    struct Line {
        double a, b;
    };
    for (const Line line : {Line{0, 1}, Line{-3.5, 0.25}, Line{2, -7}}) {
        for (bool natural : {true, false}) {
            std::vector<double> x = {-2, -1.5, 0, 0.1, 3, 7};
            std::vector<double> y;
            for (double v : x) y.push_back(line.a + line.b * v);
            const std::vector<double> dest = grid(-12, 20, 101);
            std::vector<double> out(dest.size());
            ASSERT_EQ(CubicSplineInterpolate(natural, 6, x.data(), y.data(), 101, dest.data(),
                                             out.data()),
                      0);
            for (size_t i = 0; i < dest.size(); ++i)
                EXPECT_NEAR(out[i], line.a + line.b * dest[i], 1e-12 * (1 + std::fabs(out[i])))
                    << dest[i];
        }
    }
}

TEST(CubicSpline, TheLastNodeGivesItsOwnValue) {
    const double x[] = {0, 1, 2.5, 4}, y[] = {3, -1, 2, 5};
    const double dest[] = {4};
    double out = 0;
    ASSERT_EQ(CubicSplineInterpolate(false, 4, x, y, 1, dest, &out), 0);
    EXPECT_DOUBLE_EQ(out, 5);
}

TEST(CubicSpline, IntervalSearchFollowsAndResetsItsCache) {
    std::vector<double> x, y;
    makeNodes(12, x, y);
    std::vector<double> y2(12), u(12);
    CubicSplineSecondDerivs(true, x.data(), y.data(), 12, 0, 0, y2.data(), u.data());
    const ReferenceSpline ref(x, y, true);
    ResetSplineIntervalCache();
    // Forward, then back to the start: the search moves both ways.
    for (double v : {x[9] + 0.01, x[2] + 0.01, x[0] - 0.5, x[11] + 0.5}) {
        EXPECT_LT(relativeError(EvalCubicSpline(x.data(), y.data(), y2.data(), 12, v), ref(v)),
                  1e-11);
    }
    EXPECT_EQ(SplineIntervalCache(), 10);
    // A NaN stops both searches where they are.
    EXPECT_TRUE(std::isnan(EvalCubicSpline(x.data(), y.data(), y2.data(), 12, NAN)));
    EXPECT_EQ(SplineIntervalCache(), 10);
}

void noisyNodes(int n, std::vector<double>& x, std::vector<double>& y, std::vector<double>& sd) {
    x.resize(n);
    y.resize(n);
    sd.assign(n, 0.1);
    unsigned state = 12345;
    for (int i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        const double noise = ((state >> 8) % 2001 - 1000) / 1000.0 * 0.15;
        x[i] = 0.05 * i + 0.01 * std::sin(i);
        y[i] = std::sin(x[i]) * 2 + noise;
    }
}

TEST(SmoothingSpline, ZeroSmoothingIsTheInterpolatingNaturalSpline) {
    for (int n : {4, 7, 25}) {
        std::vector<double> x, y, sd;
        noisyNodes(n, x, y, sd);
        const ReferenceSpline ref(x, y, true);
        const std::vector<double> dest = grid(x[0] - 0.3, x[n - 1] + 0.3, 173);
        std::vector<double> out(dest.size());
        double p = -1;
        ASSERT_EQ(SmoothingSplineInterpolate(0.0, n, x.data(), y.data(), sd.data(),
                                             static_cast<int32_t>(dest.size()), dest.data(),
                                             out.data(), &p),
                  0);
        EXPECT_EQ(p, 0.0);
        for (size_t i = 0; i < dest.size(); ++i)
            EXPECT_LT(relativeError(out[i], ref(dest[i])), 1e-10) << "n=" << n << " x=" << dest[i];
    }
}

TEST(SmoothingSpline, NodesWithoutNoiseAreMatched) {
    std::vector<double> x, y, sd;
    noisyNodes(20, x, y, sd);
    sd.assign(20, 0.0);
    std::vector<double> out(20);
    ASSERT_EQ(SmoothingSplineInterpolate(20.0, 20, x.data(), y.data(), sd.data(), 20, x.data(),
                                         out.data()),
              0);
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(out[i], y[i], 1e-12);
}

// Random node sets (uneven spacing, noise of random size, constant or
// varying deviations, now and then deviations of 0) and smoothing factors,
// evaluated inside and beyond the nodes: the kernel gives the values, the
// last p and the residual of Reinsch's method step by step. Where a Newton
// step carries the residual past S the method stops there; a few cases in
// every hundred do so, and the table must hold some of them.
TEST(SmoothingSpline, MatchesReinschsMethodOverRandomCases) {
    unsigned state = 2024;
    auto uniform = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    int overshooting = 0;
    for (int c = 0; c < 400; ++c) {
        // Mostly small sets, every tenth one of some hundreds of nodes.
        const int n = c % 10 == 9 ? 100 + static_cast<int>(uniform() * 400)
                                  : 4 + static_cast<int>(uniform() * 60);
        std::vector<double> x(n), y(n), sd(n);
        double v = uniform() * 4 - 2;
        const double noise = 0.02 + uniform() * 0.5, frequency = 0.2 + uniform() * 3;
        const bool constantSd = uniform() < 0.5, someExact = uniform() < 0.1;
        const double sd0 = 0.01 + uniform() * 0.3;
        for (int i = 0; i < n; ++i) {
            v += 0.05 + uniform() * 1.5;
            x[i] = v;
            y[i] = 2 * std::sin(frequency * v) + noise * (uniform() * 2 - 1);
            sd[i] = constantSd ? sd0 : 0.01 + uniform() * 0.3;
            if (someExact && uniform() < 0.2) sd[i] = 0;
        }
        const double S = (uniform() < 0.1 ? 0.0 : uniform() * 3) * n;
        const double span = x[n - 1] - x[0];
        std::vector<double> dest = grid(x[0] - 0.1 * span, x[n - 1] + 0.1 * span, 97);
        dest.insert(dest.end(), x.begin(), x.end());
        std::sort(dest.begin(), dest.end());

        const interptest::ReferenceSmoothing want =
            interptest::referenceSmoothingSpline(S, x, y, sd, dest);
        ASSERT_TRUE(want.ended) << "case " << c;
        std::vector<double> out(dest.size());
        double p = -1, f2 = -1;
        ASSERT_EQ(SmoothingSplineInterpolate(S, n, x.data(), y.data(), sd.data(),
                                             static_cast<int32_t>(dest.size()), dest.data(),
                                             out.data(), &p, &f2),
                  0);
        EXPECT_LT(relativeError(p, want.p), 1e-12) << "case " << c;
        EXPECT_LT(relativeError(f2, want.f2), 1e-12) << "case " << c;
        for (size_t i = 0; i < dest.size(); ++i)
            EXPECT_LT(relativeError(out[i], want.values[i]), 1e-12)
                << "case " << c << " x=" << dest[i];
        if (want.f2 > S * (1 + 1e-6)) ++overshooting;
    }
    EXPECT_GE(overshooting, 4);
}

TEST(SmoothingSpline, ALargerFactorGivesASmootherCurve) {
    std::vector<double> x, y, sd;
    noisyNodes(80, x, y, sd);
    // Roughness: the sum of squared second differences of the curve at the nodes.
    auto roughness = [&](double S) {
        std::vector<double> s(80);
        SmoothingSplineInterpolate(S, 80, x.data(), y.data(), sd.data(), 80, x.data(), s.data());
        double r = 0;
        for (int i = 1; i < 79; ++i) r += std::pow(s[i + 1] - 2 * s[i] + s[i - 1], 2);
        return r;
    };
    const double r0 = roughness(0), r1 = roughness(40), r2 = roughness(80), r3 = roughness(160);
    EXPECT_GT(r0, r1);
    EXPECT_GT(r1, r2);
    EXPECT_GT(r2, r3);
}

// A NaN in the sums would keep the Newton steps going for ever (no
// comparison with a NaN holds): a NaN factor, or two nodes with equal x (an
// explicit end node on a data point), must end the iteration.
TEST(SmoothingSpline, ANaNEndsTheIteration) {
    struct Case {
        const char* what;
        double S;
        int sameAs;  // node 1 takes the x of this node (-1: none)
    };
    const Case cases[] = {
        {"NaN factor", NAN, -1}, {"equal x at the start", 30, 0}, {"equal x inside", 30, 2}};
    for (const Case& c : cases) {
        std::vector<double> x, y, sd;
        noisyNodes(30, x, y, sd);
        if (c.sameAs >= 0) x[1] = x[c.sameAs];
        std::vector<double> out(30);
        EXPECT_EQ(SmoothingSplineInterpolate(c.S, 30, x.data(), y.data(), sd.data(), 30, x.data(),
                                             out.data()),
                  0)
            << c.what;
    }
}

// A cubic polynomial and its values.
double cubic(double v) {
    return 1.5 - 2 * v + 0.75 * v * v - 0.125 * v * v * v;
}

TEST(Neville, IsExactOnACubic) {
    struct Case {
        std::vector<double> xa;
        double at;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, -1.5},
        {{0, 1, 2, 3}, 7.25},
        {{-3, -1, 0.5, 4}, 1.0},
        {{2, 2.5, 4, 9, 11}, 0.0},  // 5 points: a degree-4 fit of a cubic is the cubic
    };
    for (const Case& c : cases) {
        std::vector<double> ya;
        for (double v : c.xa) ya.push_back(cubic(v));
        double value = 0, error = 0;
        NevilleEndValue(c.xa.data(), ya.data(), static_cast<int32_t>(c.xa.size()), c.at, &value,
                        &error);
        EXPECT_NEAR(value, cubic(c.at), 1e-11 * (1 + std::fabs(cubic(c.at)))) << c.at;
        if (c.xa.size() == 5) {
            EXPECT_NEAR(error, 0.0, 1e-9);
        }
    }
}

TEST(Neville, RefusesTooManyPointsAndEqualX) {
    std::vector<double> xa(21), ya(21);
    for (int i = 0; i < 21; ++i) xa[i] = i, ya[i] = cubic(i);
    double value = 0, error = 0;
    NevilleEndValue(xa.data(), ya.data(), 21, 0.5, &value, &error);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(std::isnan(error));
    NevilleEndValue(xa.data(), ya.data(), 20, 0.5, &value, &error);
    EXPECT_NEAR(value, cubic(0.5), 1e-6);
    const double same[] = {0, 1, 1, 2}, ys[] = {1, 2, 3, 4};
    NevilleEndValue(same, ys, 4, 5, &value, &error);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(std::isnan(error));
}

TEST(ExtrapolatedEndNodes, AddCubicValuesAtBothEndsWithMeanDeviations) {
    double x[8] = {1, 2, 3, 4, 5, 6}, y[8], sd[8] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) y[i] = cubic(x[i]);
    int32_t count = 6;
    double scale = 0;
    AddExtrapolatedEndNodes(x, y, sd, &count, -0.5, 8.0, &scale);
    ASSERT_EQ(count, 8);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(x[0], -0.5);
    EXPECT_NEAR(y[0], cubic(-0.5), 1e-12);
    EXPECT_DOUBLE_EQ(sd[0], 2.5);  // nodes 1 to 4
    EXPECT_EQ(x[1], 1);
    EXPECT_EQ(x[7], 8.0);
    EXPECT_NEAR(y[7], cubic(8.0), 1e-11);
    EXPECT_DOUBLE_EQ(sd[7], 4.5);  // the last four original nodes: 3, 4, 5, 6

    // Ends closer than a hundredth of the mean spacing add nothing.
    double x2[6] = {0, 1, 2, 3}, y2[6] = {0, 1, 8, 27}, sd2[6] = {};
    count = 4;
    AddExtrapolatedEndNodes(x2, y2, sd2, &count, -0.001, 3.001, &scale);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(x2[0], 0);
}

// An end value past the largest double scales every node down by a power
// of two, with the end value's own digits: the nodes are those of the data
// divided by 16, times 16 and the power. (The cubic through x^4 at 2 to 5
// gives 1272 at 6, so the end value is 1e308 * 1272 / 625, above 2^1024.)
TEST(ExtrapolatedEndNodes, AnEndValuePastTheLargestDoubleScalesTheNodes) {
    double x[8], y[8], sd[8], x16[8], y16[8], sd16[8];
    for (int i = 0; i < 6; ++i) {
        x[i] = x16[i] = i;
        y[i] = 1e308 * std::pow(i / 5.0, 4);
        y16[i] = y[i] / 16;
        sd[i] = 1e300 * (i + 1);
        sd16[i] = sd[i] / 16;
    }
    int32_t count = 6, count16 = 6;
    double scale = 0, scale16 = 0;
    AddExtrapolatedEndNodes(x16, y16, sd16, &count16, 0, 6, &scale16);
    ASSERT_EQ(scale16, 1);
    ASSERT_EQ(count16, 7);
    EXPECT_TRUE(std::isinf(y16[6] * 16));  // the end value lies beyond the doubles
    AddExtrapolatedEndNodes(x, y, sd, &count, 0, 6, &scale);
    ASSERT_EQ(count, 7);
    EXPECT_EQ(scale, 0.25);  // the end value between 2^1022 and 2^1023
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(x[i], x16[i]);
        EXPECT_EQ(y[i], y16[i] * (16 * scale)) << i;
        EXPECT_EQ(sd[i], sd16[i] * (16 * scale)) << i;
    }
}

}  // namespace
