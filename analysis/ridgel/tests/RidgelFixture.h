// Ridgel loaded into the stand-in host as Vorn loads it, with helpers that
// make waves from values, read them back and read output variables.
#pragma once

#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ridgeltest {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

inline std::string ridgelPath() {
    return vorn::executableFolder() + "plugins\\ridgel.zul";
}

// The mean of the points of [k - (w - 1) / 2, k + (w - 1) / 2] that exist,
// summed directly; the first or last value when none exists.
inline double windowMean(const std::vector<double>& v, int64_t k, int64_t w) {
    const int64_t n = static_cast<int64_t>(v.size());
    const int64_t lo = k - (w - 1) / 2, hi = lo + w - 1;
    if (lo > n - 1) return v[static_cast<size_t>(n - 1)];
    if (hi < 0) return v[0];
    double sum = 0;
    int64_t count = 0;
    for (int64_t i = lo < 0 ? 0 : lo; i <= hi && i < n; ++i, ++count) sum += v[static_cast<size_t>(i)];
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

class RidgelTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::resetHostState();
        vorn::data::resetData();
        std::string error;
        module = vorn::ZulModule::load(ridgelPath(), &error);
        ASSERT_TRUE(module) << error;
        ASSERT_TRUE(module->started()) << vorn::history();
    }
    void TearDown() override {
        module.reset();
        vorn::data::resetData();
        vorn::resetHostState();
    }

    // Runs a command; 0 or its error code.
    int run(const std::string& command) { return vorn::executeCommand(command, false); }
    void runOk(const std::string& command) {
        const int err = run(command);
        ASSERT_EQ(err, 0) << command << ": " << vorn::commandErrorText(err);
    }

    // Makes (or remakes) a one-dimensional wave of 32- or 64-bit floats.
    vorn::data::Wave* makeWave(const std::string& name, const std::vector<double>& values,
                               int32_t type = 4) {
        vorn::data::Wave* w = nullptr;
        const int32_t err = vorn::data::createWave(
            vorn::data::current(), name, type,
            {static_cast<int32_t>(values.size()), 0, 0, 0}, true, &w);
        EXPECT_EQ(err, 0) << name;
        if (err) return nullptr;
        char* data = vorn::waveData(w->handle);
        for (size_t i = 0; i < values.size(); ++i) {
            if (type == 2) {
                const float f = static_cast<float>(values[i]);
                std::memcpy(data + 4 * i, &f, 4);
            } else {
                std::memcpy(data + 8 * i, &values[i], 8);
            }
        }
        return w;
    }

    vorn::data::Wave* findWave(const std::string& name) {
        return vorn::data::findWave(vorn::data::current(), name);
    }

    int32_t typeOf(const std::string& name) {
        vorn::data::Wave* w = findWave(name);
        EXPECT_TRUE(w) << name;
        return w ? vorn::waveNumType(w->handle) : -1;
    }

    // The values of a 32- or 64-bit float wave.
    std::vector<double> values(const std::string& name) {
        vorn::data::Wave* w = findWave(name);
        EXPECT_TRUE(w) << name;
        if (!w) return {};
        const int32_t n = vorn::wavePoints(w->handle);
        const int32_t type = vorn::waveNumType(w->handle);
        EXPECT_TRUE(type == 2 || type == 4) << name << " has type " << type;
        std::vector<double> out(static_cast<size_t>(n));
        const char* data = vorn::waveData(w->handle);
        for (int32_t i = 0; i < n; ++i) {
            if (type == 2) {
                float f;
                std::memcpy(&f, data + 4 * i, 4);
                out[static_cast<size_t>(i)] = f;
            } else {
                std::memcpy(&out[static_cast<size_t>(i)], data + 8 * i, 8);
            }
        }
        return out;
    }

    double numVar(const std::string& name) {
        vorn::data::NumVar* v = vorn::data::findNumVar(vorn::data::current(), name);
        EXPECT_TRUE(v) << name;
        return v ? v->re : -12345;
    }

    std::unique_ptr<vorn::ZulModule> module;
};

}  // namespace ridgeltest
