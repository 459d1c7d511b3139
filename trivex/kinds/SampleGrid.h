// Reading the elements of a numeric wave's storage: a typed element reader
// chosen once from the number type, clamped indices, trilinear
// interpolation between elements, and the data limits of the layouts the
// plot kinds use. Host-free: the caller hands over the storage, the number
// type, the dimension sizes and each dimension's delta and offset.
#pragma once

#include <cstdint>

namespace trivex {

// No dimension, and no product of the leading dimensions, may hold more
// elements than this.
constexpr int64_t kMaxSampledElements = 40000000;

struct sampleGrid {
    using elementReader = double (*)(const unsigned char* at);

    const unsigned char* data = nullptr;
    // Number type without the complex flag; 0 for a text wave.
    int32_t numType = 0;
    // Bytes from one element to the next (both components of a complex
    // element: a complex element reads as its real part).
    int32_t stride = 0;
    // rows, columns, layers, chunks; an absent dimension has size 0.
    int32_t dimSizes[4] = {};
    double deltas[4] = {1, 1, 1, 1};
    double offsets[4] = {};
    // Null for a number type that has no reader (text).
    elementReader getter = nullptr;

    // Sets up the grid. 0, or ERR_WAVE_TOO_LARGE when rows, rows x columns,
    // rows x columns x layers, the chunks or the whole wave exceed
    // kMaxSampledElements (products taken in 64 bits).
    int init(const void* storage, int32_t waveNumType, const int32_t sizes[4]);

    // Each index below 0 becomes 0, each at or past its size the last
    // element (0 on an absent dimension).
    void clampIndices(int32_t& i0, int32_t& i1, int32_t& i2, int32_t& i3) const;
    double getValue(int32_t i0, int32_t i1 = 0, int32_t i2 = 0, int32_t i3 = 0) const;
    float getFloat(int32_t i0, int32_t i1 = 0, int32_t i2 = 0, int32_t i3 = 0) const;
    // Truncated toward zero; saturates, NaN gives INT32_MIN.
    int32_t getInt(int32_t i0, int32_t i1 = 0, int32_t i2 = 0, int32_t i3 = 0) const;

    // Trilinear interpolation at fractional indices of dimensions 0, 1, 2
    // (chunk 0). NaN when a coordinate is NaN, below 0 or above its size; a
    // coordinate between size - 1 and size reads the last element.
    double interpolateAtIndex(double p, double q, double r) const;
    // The same at data coordinates, through each dimension's delta and offset.
    double interpolateAt(double x, double y, double z) const;
};

}  // namespace trivex
