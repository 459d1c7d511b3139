// The peak-shape kernels of both plug-ins against independent references.
#include "PeakMath.h"
#include "References.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace fitref;

// One copy of the kernels, so that the shared behaviour is tested on both.
struct Copy {
    const char* name;
    double (*voigt)(double, double);
    double (*gamma)(double);
    double (*gammaP)(double, double, double, int*);
    double (*gammaQ)(double, double, double, int*);
    double (*gammaFraction)(double, double, double, double*, int*);
    double (*erfc)(double, double);
    double (*scaledErfc)(double, double);
    double (*normal)(double);
    double (*expGauss)(double, double, double);
    double (*expConvExp)(double, double, double);
};

#define PEAKMATH_COPY(ns)                                                                    \
    Copy {                                                                                   \
#ns, peakmath::ns::VoigtKernel, peakmath::ns::GammaFunction, peakmath::ns::GammaP,   \
            peakmath::ns::GammaQ, peakmath::ns::GammaContinuedFraction, peakmath::ns::Erfc,  \
            peakmath::ns::ScaledErfc, peakmath::ns::NormalCDF, peakmath::ns::ExpGaussKernel, \
            peakmath::ns::ExpConvExpKernel                                                   \
    }

class Kernels : public ::testing::TestWithParam<Copy> {};

INSTANTIATE_TEST_SUITE_P(BothCopies, Kernels,
                         ::testing::Values(PEAKMATH_COPY(tessom), PEAKMATH_COPY(brevand)),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(Kernels, GammaFunctionMatchesTheRuntime) {
    const Copy& k = GetParam();
    EXPECT_LE(ulpDistance(k.gamma(0.5), std::sqrt(kPi)), 4);
    EXPECT_LE(ulpDistance(k.gamma(5), 24), 4);
    for (double x : {-5.5, -2.25, -0.5, 0.001, 0.3, 0.5, 1.0, 1.5, 2.0, 3.7, 6.0, 9.25, 11.5}) {
        EXPECT_LE(ulpDistance(k.gamma(x), std::tgamma(x)), 16) << x;
    }
    // Poles, and 1/y below the approximation's range.
    EXPECT_EQ(k.gamma(0), HUGE_VAL);
    EXPECT_EQ(k.gamma(-1), -HUGE_VAL);
    EXPECT_EQ(k.gamma(-2), HUGE_VAL);
    for (double y : {1e-20, 3e-300, 2e-16}) EXPECT_EQ(k.gamma(y), 1 / y) << y;
}

TEST_P(Kernels, IncompleteGammaOfOneHalfIsTheErrorFunction) {
    const Copy& k = GetParam();
    for (double tol : {1e-7, peakmath::kErfcTolerance}) {
        for (double x : {0.0, 1e-6, 0.1, 0.5, 1.2, 1.5, 2.0, 5.0, 20.0, 100.0, 600.0}) {
            int status = -99;
            const double p = k.gammaP(0.5, x, tol, &status);
            EXPECT_EQ(status, 0) << x;
            const double q = k.gammaQ(0.5, x, tol, &status);
            EXPECT_EQ(status, 0) << x;
            // Absolute agreement at the tolerance asked for, relative in the tail.
            EXPECT_NEAR(p, std::erf(std::sqrt(x)), std::max(tol, 4 * DBL_EPSILON)) << x;
            if (x > 0) {
                // exp(-x + ...) carries the rounding of an argument of size x.
                EXPECT_LE(relativeError(q, std::erfc(std::sqrt(x))), 10 * tol + 2 * x * DBL_EPSILON)
                    << x;
            }
        }
    }
    // Integer orders have closed forms.
    for (double x : {0.5, 2.0, 7.0}) {
        EXPECT_NEAR(k.gammaP(1, x, 1e-12, nullptr), 1 - std::exp(-x), 1e-12) << x;
        EXPECT_NEAR(k.gammaQ(3, x, 1e-12, nullptr), std::exp(-x) * (1 + x + x * x / 2), 1e-12) << x;
    }
}

// The continued fraction's test cannot be met below one unit in the last
// place: asked for 2.22e-17 it must still converge, not run to its cap.
TEST_P(Kernels, ContinuedFractionStopsAtDoublePrecision) {
    const Copy& k = GetParam();
    for (double x : {1.5, 2.0, 3.3, 10.0, 55.5, 400.0}) {
        double logGamma = 0;
        int status = 0;
        const double q = k.gammaFraction(0.5, x, 2.22e-17, &logGamma, &status);
        EXPECT_EQ(status, 0) << x;
        EXPECT_LE(relativeError(q, std::erfc(std::sqrt(x))), 1e-15 + 2 * x * DBL_EPSILON) << x;
    }
}

TEST_P(Kernels, ErfcAtTessomsToleranceOverTheWholeRange) {
    const Copy& k = GetParam();
    for (double z = -6; z <= 26; z += 0.37) {
        const double value = k.erfc(z, peakmath::kErfcTolerance);
        ASSERT_FALSE(std::isnan(value)) << z;
        EXPECT_LE(relativeError(value, std::erfc(z)), 1e-13) << z;
        EXPECT_NEAR(k.erfc(-z, peakmath::kErfcTolerance), 2 - value, 4e-16 + 1e-13 * value) << z;
    }
    EXPECT_EQ(k.erfc(0, peakmath::kErfcTolerance), 1);
}

TEST_P(Kernels, ScaledErfcFollowsExpTimesErfcBeyondUnderflow) {
    const Copy& k = GetParam();
    for (double z : {0.5, 1.3, 2.0, 10.0, 26.5, 27.0, 40.0, 150.0, 1e4}) {
        // Beyond long double's range: the asymptotic series, whose next term
        // is below 1e-17 there.
        const double v = 1 / (2 * z * z);
        const double reference =
            z < 100 ? erfcTimesExp(z, z * z)
                    : 1 / (z * std::sqrt(kPi)) * (1 - v * (1 - 3 * v * (1 - 5 * v * (1 - 7 * v))));
        EXPECT_LE(relativeError(k.scaledErfc(z, peakmath::kErfcTolerance), reference), 1e-12) << z;
    }
}

TEST_P(Kernels, NormalDistributionKeepsItsTail) {
    const Copy& k = GetParam();
    EXPECT_EQ(k.normal(0), 0.5);
    // The lower tail down to -37 (the upper tail's complement near 1 is
    // limited by double precision, not by the kernel).
    for (double z = -37; z <= 8; z += 0.5) {
        const double reference = 0.5 * std::erfc(-z / std::sqrt(2.0));
        EXPECT_LE(relativeError(k.normal(z), reference), 2e-7) << z;
    }
}

TEST_P(Kernels, VoigtWithinHumliceksAccuracyAcrossItsRegions) {
    const Copy& k = GetParam();
    // Points on both sides of s = 5.5 and s = 15 and of the line
    // y = 0.195 x - 0.176, and the boundaries themselves.
    std::vector<std::pair<double, double>> points;
    for (double x : {0.0, 0.4, 1.0, 2.5, 4.0, 5.0, 5.5, 7.0, 10.0, 14.0, 15.0, 20.0})
        for (double y : {0.0, 0.001, 0.05, 0.3, 1.0, 2.0, 5.5, 8.0, 15.0}) points.push_back({x, y});
    for (double x : {2.0, 3.0, 4.5}) {
        const double line = 0.195 * x - 0.176;
        points.push_back({x, line});
        points.push_back({x, line * (1 - 1e-9)});
    }
    points.push_back({5.5 - 1e-12, 0.0});
    points.push_back({3.0, 12.0});  // s = 15 exactly
    for (const auto& [x, y] : points) {
        const std::complex<double> w = faddeeva(x, y);
        EXPECT_LE(std::fabs(k.voigt(x, y) - w.real()), 1e-4 * std::abs(w)) << x << ", " << y;
        EXPECT_EQ(k.voigt(-x, y), k.voigt(x, y));
        EXPECT_EQ(k.voigt(x, -y), k.voigt(x, y));
    }
    for (double x : {0.0, 0.5, 1.5, 2.5, 3.5})
        EXPECT_NEAR(k.voigt(x, 0), std::exp(-x * x), 1e-4) << x;
    // y K(0, y) = y erfcx(y) = (1 - 1 / (2 y^2) + ...) / sqrt(pi).
    for (double y : {20.0, 100.0, 1e4})
        EXPECT_NEAR(k.voigt(0, y) * y, 0.5641896, 0.6 / (y * y) + 1e-7) << y;
}

TEST_P(Kernels, ExpGaussIsStableFarOutInItsTail) {
    const Copy& k = GetParam();
    struct Case {
        double t, lambda, sigma;
    };
    // Ordinary shapes, then rates and distances where Phi underflows while
    // the exponential overflows.
    const Case cases[] = {{0, 1, 1},     {0.5, 2, 0.3}, {-1, 0.5, 1}, {3, 1, 0.5},
                          {0, 8.4, 1},   {0, 12, 1},    {-5, 6, 1},   {0, 40, 1},
                          {-2, 30, 0.8}, {5, 60, 1},    {-30, 0.1, 1}};
    for (const Case& c : cases) {
        const double v = c.t / c.sigma - c.lambda * c.sigma;
        const double e = c.lambda * (c.lambda * c.sigma * c.sigma / 2 - c.t);
        const double reference = c.lambda * normalTimesExp(v, e);
        const double value = k.expGauss(c.t, c.lambda, c.sigma);
        ASSERT_TRUE(std::isfinite(value)) << c.t << " " << c.lambda;
        EXPECT_LE(relativeError(value, reference), 2e-7) << c.t << " " << c.lambda;
    }
    // A unit-area density: the sum over a fine grid is 1.
    double area = 0;
    for (double t = -10; t < 40; t += 0.01) area += 0.01 * k.expGauss(t, 0.7, 1.2);
    EXPECT_NEAR(area, 1, 1e-6);
}

TEST_P(Kernels, ExpConvExpIsContinuousInItsRates) {
    const Copy& k = GetParam();
    EXPECT_EQ(k.expConvExp(-1, 1, 2), 0);
    EXPECT_EQ(k.expConvExp(0, 1, 2), 0);
    EXPECT_EQ(k.expConvExp(0, 1e200, 2e200), 0);
    for (double t : {0.1, 1.0, 3.0, 25.0}) {
        for (double rate : {0.05, 1.0, 7.0}) {
            const double equal = rate * rate * t * std::exp(-rate * t);
            EXPECT_LE(relativeError(k.expConvExp(t, rate, rate), equal), 2 * DBL_EPSILON);
            // Rates that nearly meet approach the equal-rate value smoothly.
            for (double split : {1e-15, 1e-12, 1e-8}) {
                const double near = k.expConvExp(t, rate * (1 + split), rate);
                EXPECT_LE(relativeError(near, equal), 4 * split * (1 + rate * t) + 1e-14)
                    << t << " " << rate << " " << split;
            }
            // Rates far apart: the closed form in long double.
            const long double k1 = rate, k2 = 2.5L * rate, lt = t;
            const double general = static_cast<double>(
                k1 * k2 * (std::exp(-k1 * lt) - std::exp(-k2 * lt)) / (k2 - k1));
            EXPECT_LE(relativeError(k.expConvExp(t, rate, 2.5 * rate), general), 1e-14);
        }
    }
    // Enormous rates: a vanishing value, not infinity times zero.
    EXPECT_EQ(k.expConvExp(1, 1e160, 1e160), 0);
    EXPECT_EQ(k.expConvExp(1, 1e160, 3e160), 0);
}

TEST(KernelCopies, DifferOnlyWhereThePluginsDo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(peakmath::tessom::ExpConvExpKernel(nan, 1, 2)));
    EXPECT_EQ(peakmath::brevand::ExpConvExpKernel(nan, 1, 2), 0);
    int status = 0;
    EXPECT_TRUE(std::isnan(peakmath::tessom::GammaP(0.5, -1, 1e-7, &status)));
    EXPECT_EQ(status, peakmath::GAMMA_NEGATIVE_ARGUMENT);
    // Brevand's copy reaches the series with the negative x.
    EXPECT_TRUE(std::isnan(peakmath::brevand::GammaP(0.5, -1, 1e-7, &status)));
    EXPECT_EQ(status, peakmath::GAMMA_SERIES_NEGATIVE_X);
    EXPECT_EQ(peakmath::tessom::SignOf(-0.0), 1);
    EXPECT_EQ(peakmath::tessom::SignOf(nan), 1);
    EXPECT_EQ(peakmath::tessom::SignOf(-2), -1);
}

TEST(KernelCopies, FractionThatDoesNotConvergeGivesNaN) {
    // A NaN argument never meets the test: 600 steps, then NaN and the status.
    int status = 0;
    const double q =
        peakmath::brevand::GammaQ(0.5, std::numeric_limits<double>::quiet_NaN(), 1e-7, &status);
    EXPECT_TRUE(std::isnan(q));
    EXPECT_EQ(status, peakmath::GAMMA_FRACTION_NO_CONVERGENCE);
}

}  // namespace
