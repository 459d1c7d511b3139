// Start-up of a module as Vorn starts it: main, ZULInit, the version number
// read from the host's version resource, and the "too old" road.
#include "ProbeFixture.h"

namespace {

using StartupTest = PerLevel;

TEST_P(StartupTest, StartsOnTheHostsOwnVersion) {
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->mainReturn(), 620);
    EXPECT_EQ(probe->startResult(), 0);
    EXPECT_TRUE(probe->started());
    EXPECT_EQ(probe->sendMessage(PROBE_KEPT_VERSION), 620);
    const std::map<std::string, int> levels = {
        {"2", 200}, {"50", 500}, {"5x", 550}, {"60", 600}, {"62", 620}};
    EXPECT_EQ(probe->sendMessage(PROBE_LEVEL), levels.at(level()));
}

TEST_P(StartupTest, TooOldHostGetsTheModulesOwnError) {
    ASSERT_TRUE(vorn::setHostVersion(4, 9, 0));
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->mainReturn(), 490);
    EXPECT_EQ(probe->startResult(), PLUGIN_ERROR_BASE + 1);
    EXPECT_FALSE(probe->started());
    EXPECT_NE(vorn::history().find("Probe needs Vorn 5.00 or later.\r"), std::string::npos)
        << vorn::history();
}

TEST_P(StartupTest, UnreadableVersionCountsAsTooOld) {
    ASSERT_TRUE(vorn::setHostVersionMissing());
    auto probe = loadProbe(level());
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->mainReturn(), 0);
    EXPECT_EQ(probe->startResult(), PLUGIN_ERROR_BASE + 1);
}

TEST_P(StartupTest, LoadRunAndUnloadLeaveNoBlockBehind) {
    const vorn::memory::Ledger before = vorn::memory::ledger();
    {
        auto probe = loadProbe(level());
        ASSERT_TRUE(probe);
        probe->sendMessage(PROBE_READ_VERSION);  // takes and frees a pointer block
        probe->sendMessage(PROBE_CALLBACK, {CB_HISTORY, 1, ToItem("hello\r")});
    }
    const vorn::memory::Ledger after = vorn::memory::ledger();
    EXPECT_EQ(after.handles, before.handles);
    EXPECT_EQ(after.pointers, before.pointers);
    EXPECT_EQ(after.misuses, before.misuses);
}

INSTANTIATE_PER_LEVEL(StartupTest);

// major * 100 + minor * 10 + fix, without clamping; the build is ignored.
TEST(HostVersionTest, VersionNumberFromTheFileVersion) {
    vorn::resetHostState();
    auto probe = loadProbe("5x");
    ASSERT_TRUE(probe);
    struct Case {
        uint16_t major, minor, fix, build;
        int expected;
    };
    const Case cases[] = {
        {6, 2, 0, 0, 620}, {6, 2, 0, 4711, 620}, {6, 10, 0, 0, 700},
        {5, 0, 4, 0, 504}, {3, 1, 3, 9, 313},    {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(vorn::setHostVersion(c.major, c.minor, c.fix, c.build));
        EXPECT_EQ(probe->sendMessage(PROBE_READ_VERSION), c.expected)
            << c.major << "." << c.minor << "." << c.fix << "." << c.build;
    }
    vorn::useOwnHostVersion();
    EXPECT_EQ(probe->sendMessage(PROBE_READ_VERSION), 620);
    // ZULInit's number stays what it was at start-up.
    EXPECT_EQ(probe->sendMessage(PROBE_KEPT_VERSION), 620);
}

}  // namespace
