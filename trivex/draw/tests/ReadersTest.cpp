// The wave readers and the recreation text inside a started module: the
// probe's operation TrivexProbe reads a wave's limits or text, its exports
// store recreation texts and load colour tables.
#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace vorn::test;

class ReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetHost();
        module = loadModule(testPluginPath("trivexkindsprobe.zul"));
        ASSERT_TRUE(module && module->started());
    }
    void TearDown() override {
        module.reset();
        resetHost();
    }
    template <typename Signature>
    Signature* exported(const char* name) {
        return reinterpret_cast<Signature*>(reinterpret_cast<void*>(
            GetProcAddress(static_cast<HMODULE>(module->instance()), name)));
    }
    std::unique_ptr<vorn::ZulModule> module;
};

TEST_F(ReadersTest, RecreationTextAsStringAndTextWave) {
    auto storeText = exported<int(const char*, const char*, int)>("ProbeStoreText");
    ASSERT_TRUE(storeText);
    // Lines end in carriage returns; a string variable shows them as ";".
    EXPECT_EQ(storeText("L1\nL2\n", "lines", 0), 0);
    EXPECT_EQ(strVar("lines"), "L1;L2;");
    EXPECT_EQ(storeText("", "empty", 0), 0);
    EXPECT_EQ(strVar("empty"), "");
    const struct {
        const char* text;
        std::vector<std::string> rows;
    } waves[] = {
        {"a;b;c;", {"a", "b", "c"}},
        {"a;b", {"a"}},
        {"one\ntwo\tthree\n", {"one", "two three"}},
        {"x", {}},
    };
    for (const auto& w : waves) {
        ASSERT_EQ(storeText(w.text, "rows", 1), 0) << w.text;
        const vorn::data::Wave* wave = findWave("rows");
        ASSERT_TRUE(wave);
        ASSERT_EQ(waveType("rows"), 0);
        std::vector<std::string> rows;
        for (size_t i = 0; i < w.rows.size(); ++i) {
            ASSERT_EQ(run("String s = rows[" + std::to_string(i) + "]"), 0);
            rows.push_back(strVar("s"));
            ASSERT_EQ(run("KillStrings s"), 0);
        }
        EXPECT_EQ(rows, w.rows) << w.text;
        EXPECT_EQ(waveGrid(wave).sizes[0], static_cast<int32_t>(w.rows.size())) << w.text;
    }
}

TEST_F(ReadersTest, RecreationTextGrowsInSteps) {
    auto grow = exported<int32_t(int32_t, int32_t, int32_t*)>("ProbeGrow");
    ASSERT_TRUE(grow);
    const struct {
        int32_t length, times, size, capacity;
    } cases[] = {
        {100, 5, 500, 512},    {100, 6, 600, 1024},  // 600 passes 512: one step
        {511, 1, 511, 512},    {512, 1, 512, 1024},  // reaching the capacity grows it too
        {2000, 1, 2000, 2048},
    };
    for (const auto& c : cases) {
        int32_t capacity = 0;
        EXPECT_EQ(grow(c.length, c.times, &capacity), c.size) << c.length << "x" << c.times;
        EXPECT_EQ(capacity, c.capacity) << c.length << "x" << c.times;
    }
}

// The data limits of real waves: the wave's shape, number type and scaling
// as Vorn holds them.
TEST_F(ReadersTest, WaveLimits) {
    ASSERT_EQ(run("Make/O/N=(6,3) trip = sin(p * 1.7 + q) * (q + 2)"), 0);
    ASSERT_EQ(run("trip[2][1] = NaN"), 0);
    ASSERT_EQ(run("TrivexProbe limits trip 0"), 0);
    EXPECT_EQ(numVar("probe_code"), 0);
    EXPECT_EQ(numVar("probe_hasNaN"), 1);
    EXPECT_EQ(numVar("probe_dimCount"), 2);
    const std::vector<double> trip = waveValues("trip");
    const char* names[3][2] = {
        {"probe_xMin", "probe_xMax"}, {"probe_yMin", "probe_yMax"}, {"probe_zMin", "probe_zMax"}};
    for (int c = 0; c < 3; ++c) {
        double low = INFINITY, high = -INFINITY;
        for (int i = 0; i < 6; ++i) {
            if (i == 2) continue;  // the row with a NaN counts for nothing
            low = std::min(low, trip[i + 6 * c]);
            high = std::max(high, trip[i + 6 * c]);
        }
        EXPECT_EQ(numVar(names[c][0]), low) << c;
        EXPECT_EQ(numVar(names[c][1]), high) << c;
    }

    // A matrix of 16-bit integers: x and y from the scaling, z from the values.
    ASSERT_EQ(run("Make/O/W/N=(10,20) m = (p - 4) * (q - 7)"), 0);
    ASSERT_EQ(run("SetScale/P x 4, -0.5, \"\", m"), 0);
    ASSERT_EQ(run("TrivexProbe limits m 0"), 0);
    EXPECT_EQ(numVar("probe_code"), 0);
    EXPECT_EQ(numVar("probe_xMin"), 4 + 9 * -0.5);
    EXPECT_EQ(numVar("probe_xMax"), 4);
    EXPECT_EQ(numVar("probe_yMin"), 0);
    EXPECT_EQ(numVar("probe_yMax"), 19);
    const std::vector<double> m = waveValues("m");
    EXPECT_EQ(numVar("probe_zMin"), *std::min_element(m.begin(), m.end()));
    EXPECT_EQ(numVar("probe_zMax"), *std::max_element(m.begin(), m.end()));

    // Too large to show: a line in the history, the code, nothing written.
    ASSERT_EQ(run("Make/O/B/N=(6400,6400) big"), 0);
    ASSERT_EQ(run("TrivexProbe limits big 0"), 0);
    EXPECT_EQ(numVar("probe_code"), 10074);
    EXPECT_NE(vorn::history().find("Wave Too Large to Display in Trivex."), std::string::npos);
    EXPECT_EQ(numVar("probe_xMin"), -777);
}

// Text elements: cut to 255 bytes and ended, the buffer kept when the row
// does not exist.
TEST_F(ReadersTest, WaveText) {
    const std::string longText(300, 'q');
    ASSERT_EQ(run("Make/O/T/N=3 words"), 0);
    ASSERT_EQ(run("words[0] = " + quoted("alpha") + "; words[1] = " + quoted(longText)), 0);
    const struct {
        int row;
        std::string text;
    } cases[] = {{0, "alpha"}, {1, longText.substr(0, 255)}, {2, ""}};
    for (const auto& c : cases) {
        ASSERT_EQ(run("TrivexProbe text words " + std::to_string(c.row)), 0);
        EXPECT_EQ(numVar("probe_code"), 0) << c.row;
        EXPECT_EQ(strVar("probe_text"), c.text) << c.row;
    }
    ASSERT_EQ(run("TrivexProbe text words 7"), 0);
    EXPECT_NE(numVar("probe_code"), 0);
    EXPECT_EQ(strVar("probe_text"), "unchanged");
}

// Colour tables as the loader delivers them: a ramp from black to white in
// the grey table, and the same colours last first when reversed.
TEST_F(ReadersTest, ColourTables) {
    auto load = exported<int32_t(const char*, int, float*, int32_t)>("ProbeColorTable");
    ASSERT_TRUE(load);
    std::vector<float> forward(3 * 1024, -1), backward(3 * 1024, -1);
    const int32_t n = load("Grays", 0, forward.data(), 3 * 1024);
    ASSERT_GT(n, 1);
    ASSERT_EQ(load("Grays", 1, backward.data(), 3 * 1024), n);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(forward[3 + c], 0) << c;
        EXPECT_EQ(forward[3 * n + c], 1) << c;
    }
    for (int32_t i = 1; i <= n; ++i) {
        EXPECT_EQ(forward[3 * i], forward[3 * i + 1]) << i;
        if (i > 1) {
            EXPECT_GE(forward[3 * i], forward[3 * i - 3]) << i;
        }
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(backward[3 * i + c], forward[3 * (n + 1 - i) + c]) << i;
    }
    EXPECT_EQ(load("NoSuchTable", 0, forward.data(), 3 * 1024), -1);
    EXPECT_EQ(load(nullptr, 0, forward.data(), 3 * 1024), -2);
}

}  // namespace
