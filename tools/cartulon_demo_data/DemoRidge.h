// The terrain of the demo's native DEM: a ridge that runs from south-west to
// north-east over a 61 x 61 grid of 30 m cells, with a saddle in its middle
// and a gentle rise to the north. The DEM writer and the demo's movie both
// draw it from here, so the movie turns the same hills the plot shows.
#pragma once

#include <cmath>

namespace demoridge {

constexpr int kColumns = 61;   // profiles, west to east
constexpr int kRows = 61;      // elevations of a profile, south to north
constexpr int kLowest = 250;   // no elevation lies below this (metres)
constexpr int kHighest = 700;  // nor above this

// Elevation in whole metres of the cell at column i, row j.
inline int elevation(int i, int j) {
    const double across = (i - 30.0) - 0.55 * (j - 30.0);  // distance from the crest line
    const double along = (j - 30.0) + 0.55 * (i - 30.0);   // position along it
    const double crest = 330.0 * (1.0 - 0.35 * std::exp(-along * along / 60.0));
    const double ridge = crest * std::exp(-across * across / 110.0);
    const double knoll =
        90.0 * std::exp(-((i - 48.0) * (i - 48.0) + (j - 12.0) * (j - 12.0)) / 30.0);
    return static_cast<int>(std::lround(kLowest + 20.0 + 1.5 * j + ridge + knoll));
}

}  // namespace demoridge
