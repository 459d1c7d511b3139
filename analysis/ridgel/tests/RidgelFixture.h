// Ridgel loaded into the stand-in host as Vorn loads it, through the
// modules' shared fixture, with the references its tests compute results by.
#pragma once

#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ridgeltest {

using namespace vorn::test;

// The mean of the points of [k - (w - 1) / 2, k + (w - 1) / 2] that exist,
// summed directly; the first or last value when none exists.
inline double windowMean(const std::vector<double>& v, int64_t k, int64_t w) {
    const int64_t n = static_cast<int64_t>(v.size());
    const int64_t lo = k - (w - 1) / 2, hi = lo + w - 1;
    if (lo > n - 1) return v[static_cast<size_t>(n - 1)];
    if (hi < 0) return v[0];
    double sum = 0;
    int64_t count = 0;
    for (int64_t i = lo < 0 ? 0 : lo; i <= hi && i < n; ++i, ++count)
        sum += v[static_cast<size_t>(i)];
    return sum / static_cast<double>(count);
}

// The number of points a box width averages, by its definition.
inline int64_t pointsOfBox(int64_t box) {
    return (box % 2 == 1) ? box : box + 1;
}

// Deterministic values in [-1, 1).
inline std::vector<double> noise(size_t n, uint32_t seed) {
    std::vector<double> v(n);
    uint32_t s = seed;
    for (double& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<double>(s >> 8) / 8388608.0 - 1.0;
    }
    return v;
}

// Both numbers NaN, the same infinity, or within tol of each other
// (relative to the larger magnitude when it exceeds 1).
inline ::testing::AssertionResult near(double actual, double expected, double tol) {
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    if (std::isinf(expected) && actual == expected) return ::testing::AssertionSuccess();
    if (!std::isfinite(expected) || !std::isfinite(actual))
        return ::testing::AssertionFailure() << actual << " instead of " << expected;
    const double scale = std::fmax(1.0, std::fmax(std::fabs(actual), std::fabs(expected)));
    if (std::fabs(actual - expected) <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " instead of " << expected;
}

class RidgelTest : public ModuleFixture {
protected:
    RidgelTest() : ModuleFixture("ridgel.zul") {}
};

}  // namespace ridgeltest
