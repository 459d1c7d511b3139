// Statistics of a wave's values, computed in slices: one pass over the data
// gives the counts, the mean and the extremes, then the central moments
// accumulate a bounded number of points per call, so that a long wave never
// holds up the host for long. Host-free: it reads the elements in place
// through a data pointer and a number-type code.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vistrel {

// One part (real or imaginary) of a wave. While the moments accumulate,
// adev, variance, skew and kurt hold the sums of |d|, d², d³ and d⁴.
struct waveStatsRecord {
    double mean = 0;
    double adev = 0;
    double sdev = 0;
    double variance = 0;
    double skew = 0;
    double kurt = 0;
    double minValue = 0;
    double maxValue = 0;
    int32_t validCount = 0;
    int32_t nanCount = 0;
};

enum statsStateCode : int32_t {
    STATS_START = 0,
    STATS_FIRST_PASS_DONE = 100,
    STATS_MOMENTS = 101,
    STATS_MOMENTS_DONE = 200,
    STATS_TEXT_DONE = 201,
};

// Points of the moments pass per part and step.
constexpr int32_t kStatsPointsPerStep = 5000;

struct waveStats {
    waveStatsRecord parts[2];  // real, imaginary
    int32_t state = STATS_START;
    int32_t nextPoint = 0;
    int32_t isComplex = 0;

    // One step over n points of the given number type (complex bit
    // included): the first pass, or the next slice of the moments, and the
    // results once the last slice is done. Types that are not numbers are
    // not read: the state advances and the results stay.
    void step(const void* data, int32_t numType, int32_t n);
    // The text after the first pass: name, point and NaN counts, averages,
    // extremes.
    std::string firstText(const char* waveName) const;
    // The lines of deviations, variances, skews and kurtoses; a real wave's
    // NaN values leave their lines out.
    std::string momentsText() const;

private:
    struct statLine {
        const char* name;
        double waveStatsRecord::*field;
        const char* imaginary;  // the imaginary part's suffix
    };
    static const statLine kFirstPassLines[3];
    static const statLine kMomentLines[5];
    void appendLines(std::string& text, std::span<const statLine> lines, bool skipNaN) const;
};

}  // namespace vistrel
