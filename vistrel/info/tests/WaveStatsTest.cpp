// The statistics of a wave's values over its data as they lie in memory:
// the element types, a complex wave's two parts, the slices of the moments
// pass, and the texts.
#include "WaveStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vistrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Steps until the moments are done; the number of steps taken.
int finish(waveStats& s, const void* data, int32_t type, int32_t n) {
    int steps = 0;
    while (s.state < STATS_MOMENTS_DONE && steps < 100) {
        s.step(data, type, n);
        ++steps;
    }
    return steps;
}

TEST(WaveStats, AComplexWaveReadsBothPartsAndWritesEveryLine) {
    // (1, 10), (2, NaN), (3, 30): the imaginary part has one NaN.
    const std::vector<float> data = {1, 10, 2, std::numeric_limits<float>::quiet_NaN(), 3, 30};
    waveStats s;
    s.step(data.data(), 3, 3);
    EXPECT_EQ(s.state, STATS_FIRST_PASS_DONE);
    EXPECT_EQ(s.firstText("c"),
              "Wave: c    Points=3\r\n\rNaNs(R)=0\r\nNaNs(I)=1\r\naverage(R)=2\r\naverage(I)=20\r\n"
              "minVal(R)=1\r\nminVal(I)=10\r\nmaxVal(R)=3\r\nmaxVal(I)=30\r\n");
    EXPECT_EQ(finish(s, data.data(), 3, 3), 1);
    // The imaginary part: d = -10 and 10, var = 200 / 1, kurt = 20000 / (2 * 200²) - 3.
    EXPECT_EQ(s.momentsText(),
              "sdev(R)=1\r\nsdev(i)=14.1421\r\nadev(R)=0.666667\r\nadev(I)=10\r\nvar(R)=1\r\n"
              "var(I)=200\r\nskew(R)=0\r\nskew(I)=0\r\nkurt(R)=-2.33333\r\nkurt(I)=-2.75\r\n");
}

TEST(WaveStats, TheMomentsTakeFiveThousandPointsAStep) {
    std::vector<int16_t> data(12001);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<int16_t>(i % 5 - 2);
    waveStats s;
    s.step(data.data(), 16, 12001);
    EXPECT_EQ(s.state, STATS_FIRST_PASS_DONE);
    for (int32_t next : {5000, 10000}) {
        s.step(data.data(), 16, 12001);
        EXPECT_EQ(s.state, STATS_MOMENTS);
        EXPECT_EQ(s.nextPoint, next);
    }
    s.step(data.data(), 16, 12001);
    EXPECT_EQ(s.state, STATS_MOMENTS_DONE);
    EXPECT_EQ(s.nextPoint, 12001);
    EXPECT_EQ(s.parts[0].minValue, -2);
    EXPECT_EQ(s.parts[0].maxValue, 2);
    // A constant wave: no skew and no kurtosis lines.
    const std::vector<uint8_t> constant(4, 255);
    waveStats c;
    finish(c, constant.data(), 72, 4);
    EXPECT_EQ(c.parts[0].mean, 255);
    EXPECT_EQ(c.momentsText(), "sdev=0\r\nadev=0\r\nvar=0\r\n");
}

TEST(WaveStats, APartWithoutValidValuesHasNaNExtremes) {
    waveStats s;
    const std::vector<double> earlier = {4, 5};
    finish(s, earlier.data(), 4, 2);
    const std::vector<double> nans = {kNaN, kNaN};
    s.state = STATS_START;
    s.step(nans.data(), 4, 2);
    EXPECT_EQ(s.firstText("n"),
              "Wave: n    Points=0\r\nNaNs=2\r\naverage=NaN\r\nminVal=NaN\r\nmaxVal=NaN\r\n");
    // An unsigned 32-bit value converts exactly.
    const std::vector<uint32_t> big = {4000000000u};
    waveStats u;
    u.step(big.data(), 96, 1);
    EXPECT_EQ(u.parts[0].maxValue, 4000000000.0);
}

}  // namespace
}  // namespace vistrel
