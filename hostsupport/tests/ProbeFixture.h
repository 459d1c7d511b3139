// Loads the probe module of one library level into the stand-in host.
#pragma once

#include "ProbeMessages.h"
#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

// A test module of one library level: testModulePath("parseprobe", "5x").
inline std::string testModulePath(const std::string& kind, const std::string& level) {
    return vorn::test::testPluginPath(kind + level + ".zul");
}

inline std::string probePath(const std::string& level) {
    return testModulePath("probe", level);
}

inline std::unique_ptr<vorn::ZulModule> loadProbe(const std::string& level) {
    return vorn::test::loadModule(probePath(level));
}

// A data folder of the host as the library refers to it.
inline FolderHandle handleOf(vorn::data::Folder& f) {
    return reinterpret_cast<FolderHandle>(&f);
}

// A library routine of the probe, called directly inside the module, typed
// from the routine's declaration: PROBE_ROUTINE(*probe, SanitizeName).
#define PROBE_ROUTINE(module, routine) \
    vorn::test::exportedRoutine<decltype(routine)>(module, #routine)

inline const char* const kLevels[] = {"2", "50", "5x", "60", "62"};

class PerLevel : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { vorn::test::resetHost(); }
    void TearDown() override { vorn::test::resetHost(); }
    std::string level() const { return GetParam(); }
    bool oldLevel() const { return level() == "2" || level() == "50"; }
};

// A per-level test with the probe of its level loaded and started.
class ProbeTest : public PerLevel {
protected:
    void SetUp() override {
        PerLevel::SetUp();
        probe = loadProbe(level());
        ASSERT_TRUE(probe);
    }
    void TearDown() override {
        probe.reset();
        PerLevel::TearDown();
    }
    std::unique_ptr<vorn::ZulModule> probe;
};

#define INSTANTIATE_PER_LEVEL(suite) \
    INSTANTIATE_TEST_SUITE_P(Levels, suite, ::testing::ValuesIn(kLevels))
