// The host-free rules that the exports' tests cannot reach one by one: the
// time scale of a fractional frame rate (only the compression dialog gives
// one), the scaling of a value to a byte at its edges, and the exporter's
// quality code (the JPEG encoder under Wine writes the same tables for
// every quality, so the code cannot be seen in the files).
#include "GlimseyCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace glimsey;

TEST(GlimseyCoreTest, TimingOfRate) {
    const struct {
        double framesPerSecond;
        TimeScale scale;
        TimeValue duration;
    } cases[] = {
        {12, 12, 1},           {60, 60, 1},      {1, 1, 1},         {29.97, 29970, 1000},
        {23.976, 23976, 1000}, {0.5, 500, 1000}, {0.0001, 1, 1000}, {0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesPerSecond);
        const auto rate = static_cast<Fixed>(std::lround(c.framesPerSecond * 65536));
        const VideoTiming t = TimingOfRate(rate);
        EXPECT_EQ(t.timeScale, c.scale);
        EXPECT_EQ(t.frameDuration, c.duration);
    }
}

TEST(GlimseyCoreTest, ScaledByte) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value, min, max;
        int byte;
    } cases[] = {
        {1000, 0, 1000, 255}, {500, 0, 1000, 127},  {1004, 0, 1000, 255}, {-4, 0, 1000, 0},
        {nan, 0, 1000, 0},    {inf, 0, 1000, 255},  {-inf, 0, 1000, 0},   {0, 1000, 0, 255},
        {1000, 1000, 0, 0},   {200, 100, 200, 255}, {0.3, 0, 0.3, 255},   {150, 100, 200, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " in " << c.min << ".." << c.max);
        EXPECT_EQ(ScaledByte(c.value, c.min, c.max), c.byte);
    }
}

TEST(GlimseyCoreTest, QualityCode) {
    const struct {
        double quality;
        CodecQ code;
    } cases[] = {{0.5, 512},
                 {1.0, 1024},
                 {0.9999, 1023},
                 {0.25, 256},
                 {2.0, 2048},
                 {-1, static_cast<CodecQ>(-1024)},
                 {0, 0},
                 {1e12, static_cast<CodecQ>(INT32_MAX)},
                 {-1e12, static_cast<CodecQ>(INT32_MIN)},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(QualityCode(c.quality), c.code) << c.quality;
}

}  // namespace
