// Interpolate loaded into the stand-in host as Vorn loads it, with helpers
// that make waves from values and read them back.
#pragma once

#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace interptest {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline std::string interpolatePath() {
    return vorn::executableFolder() + "plugins\\interpolate.zul";
}

class InterpolateTest : public ::testing::Test {
protected:
    void SetUp() override {
        vorn::resetHostState();
        vorn::data::resetData();
        load();
    }
    void TearDown() override {
        module.reset();
        vorn::data::resetData();
        vorn::resetHostState();
    }

    void load() {
        std::string error;
        module = vorn::ZulModule::load(interpolatePath(), &error);
        ASSERT_TRUE(module) << error;
        ASSERT_TRUE(module->started()) << vorn::history();
    }

    int run(const std::string& command) { return vorn::executeCommand(command, false); }
    void runOk(const std::string& command) {
        const int err = run(command);
        ASSERT_EQ(err, 0) << command << ": " << vorn::commandErrorText(err);
    }

    static vorn::data::Wave* find(const std::string& name) {
        return vorn::data::findWave(vorn::data::current(), name);
    }

    // A wave of the given number type holding the values.
    static WaveHandle makeWave(const std::string& name, const std::vector<double>& values,
                               int32_t numType = 4) {
        vorn::data::Wave* w = nullptr;
        const int32_t n = static_cast<int32_t>(values.size());
        EXPECT_EQ(vorn::data::createWave(vorn::data::current(), name, numType, {n, 0, 0, 0}, true,
                                         &w),
                  0);
        if (!w) return nullptr;
        for (int32_t i = 0; i < n; ++i)
            vorn::writeWaveValue(numType, vorn::waveData(w->handle), i, values[i]);
        return w->handle;
    }

    static std::vector<double> values(const std::string& name) {
        std::vector<double> v;
        vorn::data::Wave* w = find(name);
        if (!w) return v;
        const int32_t n = vorn::wavePoints(w->handle);
        const int32_t type = vorn::waveNumType(w->handle);
        for (int32_t i = 0; i < n; ++i)
            v.push_back(vorn::readWaveValue(type, vorn::waveData(w->handle), i));
        return v;
    }

    static int32_t numType(const std::string& name) {
        vorn::data::Wave* w = find(name);
        return w ? vorn::waveNumType(w->handle) : -1;
    }

    static void xScale(const std::string& name, double& delta, double& offset) {
        vorn::waveDimScale(find(name)->handle, 0, delta, offset);
    }

    std::unique_ptr<vorn::ZulModule> module;
};

}  // namespace interptest
