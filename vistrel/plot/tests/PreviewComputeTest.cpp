// The plot pane's preview computation over a wave's data as it lies in
// memory: the line plot's envelope and direct copy, the histogram, the image
// passes and their sample offsets, the colour indexes and the colour table.
#include "PreviewCompute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace vistrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// The pane's drawing reduced to its state rules, recording each call and
// the sample offsets of each image pass.
struct recordingPreview : previewComputation {
    std::vector<int32_t> renders;
    std::vector<std::pair<int32_t, int32_t>> passOffsets;

    void renderPreview(int32_t flag) override {
        renders.push_back(flag);
        if (showHistogram) {
            if (passesDone >= passesNeeded) state = PREVIEW_FINISHED;
        } else if (dimensionCount < 2) {
            if (flag == 0) {
                state = PREVIEW_DRAWN;
            } else if (passesDone < passesNeeded) {
                state = PREVIEW_PASSES;
            }
            if (state > 0 && (flag == 0 || xMode == 1)) state = PREVIEW_FINISHED;
        } else if (flag == 0 && passesDone >= passesNeeded) {
            state = PREVIEW_FINISHED;
        }
    }
    void imagePass() override {
        passOffsets.emplace_back(xOffset, yOffset);
        previewComputation::imagePass();
    }

    // Shows a wave in a plot of width x height pixels, as the pane's
    // setWave and layout do.
    void show(const void* waveData, int32_t type, std::vector<int32_t> sizes, int32_t width,
              int32_t height) {
        data = waveData;
        isComplex = type & PREVIEW_COMPLEX;
        numberType = type & ~PREVIEW_COMPLEX;
        dimensionCount = static_cast<int32_t>(sizes.size());
        pointCount = 1;
        for (size_t d = 0; d < sizes.size(); ++d) {
            dimensionSizes[d] = sizes[d];
            pointCount *= sizes[d];
        }
        plotWidth = width;
        plotHeight = height;
        pixelCount = width * height;
        binCount = width - 2;
        setSampling();
        ASSERT_TRUE(allocateColumns());
        if (dimensionCount >= 2) {
            ASSERT_TRUE(allocateImage());
        }
        state = PREVIEW_START;
    }
};

TEST(PreviewCompute, AnEnvelopeSpansEachColumnsPointsAndTheNextColumnsFirst) {
    std::vector<int32_t> wave(3000);
    for (size_t n = 0; n < wave.size(); ++n) wave[n] = static_cast<int32_t>((n * 7919) % 1009);
    recordingPreview p;
    p.show(wave.data(), PREVIEW_INT32, {3000}, 300, 100);
    EXPECT_EQ(p.xMode, 2);
    p.computeStep();
    EXPECT_EQ(p.passesNeeded, 11);
    EXPECT_EQ(p.passesDone, 1);
    EXPECT_EQ(p.state, PREVIEW_COMPUTING);
    p.computeStep();
    EXPECT_EQ(p.passesDone, 11);
    EXPECT_EQ(p.state, PREVIEW_COMPLETE);
    EXPECT_EQ(p.renders, std::vector<int32_t>{1});
    for (int32_t i = 0; i < 300; ++i) {
        const auto first = wave.begin() + 10 * i;
        const auto last = wave.begin() + std::min(10 * i + 11, 3000);
        const auto [low, high] = std::minmax_element(first, last);
        ASSERT_EQ(p.columnLow[i], *low) << i;
        ASSERT_EQ(p.columnHigh[i], *high) << i;
    }
}

TEST(PreviewCompute, DirectModeCopiesEveryPointAndEndsAnAllNaNWave) {
    // A 1500-point wave in a 2000-pixel plot takes two steps.
    std::vector<double> wave(1500);
    for (size_t n = 0; n < wave.size(); ++n) wave[n] = std::sin(0.01 * n) * 100;
    wave[0] = kNaN;
    recordingPreview p;
    p.show(wave.data(), PREVIEW_FLOAT64, {1500}, 2000, 100);
    EXPECT_EQ(p.xMode, 1);
    p.computeStep();
    EXPECT_EQ(p.position, 1024);
    EXPECT_EQ(p.state, PREVIEW_COMPUTING);
    p.computeStep();
    EXPECT_EQ(p.state, PREVIEW_COMPLETE);
    EXPECT_EQ(p.position, 1500);
    EXPECT_TRUE(std::isnan(p.columnLow[0]));
    for (int32_t n = 1; n < 1500; ++n) ASSERT_EQ(p.columnLow[n], wave[n]) << n;
    EXPECT_EQ(p.minValue, *std::min_element(wave.begin() + 1, wave.end()));
    EXPECT_EQ(p.maxValue, *std::max_element(wave.begin() + 1, wave.end()));

    // Waves holding only NaN end empty, within one step or over several.
    struct nanCase {
        int32_t points;
        int steps;
    };
    for (const nanCase c : {nanCase{10, 1}, nanCase{1500, 2}}) {
        const std::vector<float> nans(c.points, kNaNf);
        recordingPreview q;
        q.show(nans.data(), PREVIEW_FLOAT32, {c.points}, 2000, 100);
        int steps = 0;
        while (q.state < PREVIEW_COMPLETE && steps < 10) {
            q.computeStep();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.points;
        EXPECT_EQ(q.state, PREVIEW_FINISHED) << c.points;
        EXPECT_EQ(q.rangeFound, 0) << c.points;
    }

    // A complex wave copies both parts, scaled to a common range.
    const std::vector<float> complex = {1, -5, 2, kNaNf, 3, 9};
    recordingPreview c;
    c.show(complex.data(), PREVIEW_FLOAT32 | PREVIEW_COMPLEX, {3}, 10, 10);
    c.computeStep();
    EXPECT_EQ(c.state, PREVIEW_COMPLETE);
    EXPECT_EQ(c.columnLow[2], 3);
    EXPECT_EQ(c.columnLowImag[0], -5);
    EXPECT_TRUE(std::isnan(c.columnLowImag[1]));
    EXPECT_EQ(c.minValue, -5);
    EXPECT_EQ(c.maxValue, 9);
}

TEST(PreviewCompute, ImagePassesWalkTheSampleOffsets) {
    // 640 x 480 into 320 x 240: the float wave (more than 100000 points)
    // starts its passes at the second step, the integer wave at once.
    std::vector<float> floats(640 * 480);
    std::vector<int32_t> ints(640 * 480);
    for (int32_t c = 0; c < 480; ++c) {
        for (int32_t r = 0; r < 640; ++r) {
            floats[r + 640 * c] = static_cast<float>(r + 1000 * c);
            ints[r + 640 * c] = r + 1000 * c;
        }
    }
    struct imageCase {
        const void* data;
        int32_t type;
        int stepsBeforeFirstPass;
    };
    for (const imageCase w :
         {imageCase{floats.data(), PREVIEW_FLOAT32, 1}, imageCase{ints.data(), PREVIEW_INT32, 0}}) {
        recordingPreview p;
        p.show(w.data, w.type, {640, 480}, 320, 240);
        for (int n = 0; n < w.stepsBeforeFirstPass; ++n) {
            p.computeStep();
            EXPECT_TRUE(p.passOffsets.empty());
            EXPECT_EQ(p.state, PREVIEW_COMPUTING);
            EXPECT_EQ(p.rangeFound, 1);
        }
        p.computeStep();
        EXPECT_EQ(p.passesNeeded, 4);
        const std::vector<std::pair<int32_t, int32_t>> offsets = {{0, 0}, {1, 0}, {2, 0}, {2, 1}};
        EXPECT_EQ(p.passOffsets, offsets) << w.type;
        EXPECT_EQ(p.state, PREVIEW_COMPLETE);
        EXPECT_EQ(p.renders, std::vector<int32_t>{1});
        // Each pixel is the mean of its four samples; the last column's
        // offset-2 samples lie past the wave; the last row stays empty.
        EXPECT_NEAR(p.image[10 + 320 * 20], (20 + 1.25) + 1000 * (40 + 0.25), 0.1);
        EXPECT_NEAR(p.image[319 + 320 * 20], 638.5 + 1000 * 40, 0.1);
        EXPECT_TRUE(std::isnan(p.image[5 + 320 * 239]));
        EXPECT_EQ(p.minValue, 0);
        // Column 477 is sampled only at row offset 2: rows up to 638.
        EXPECT_EQ(p.maxValue, 638 + 1000 * 477);
        EXPECT_DOUBLE_EQ(p.colourScale, 99 / p.maxValue);
    }
}

TEST(PreviewCompute, ColourIndexesSpanTheColoursAndMarkNaNAndPadding) {
    // A constant wave is 55 everywhere, padding included.
    const std::vector<int16_t> constant(12, 7);
    recordingPreview flat;
    flat.show(constant.data(), PREVIEW_INT16, {4, 3}, 4, 3);
    flat.computeStep();
    std::vector<uint8_t> picture(8 * 3, 0);
    flat.writeColourIndexes(picture.data(), 8, 10);
    EXPECT_EQ(picture, std::vector<uint8_t>(24, 55));

    // 4 x 3 into 4 x 3: rows 0 and 1 sampled, row 2 never; one NaN.
    const std::vector<float> wave = {0, 1, 2, 3, kNaNf, 5, 6, 9, 0, 0, 0, 0};
    for (int32_t reverse : {0, 1}) {
        recordingPreview p;
        p.show(wave.data(), PREVIEW_FLOAT32, {4, 3}, 4, 3);
        p.reverseColours = reverse;
        p.computeStep();
        ASSERT_EQ(p.maxValue, 9);
        std::vector<uint8_t> bytes(8 * 3, 0);
        p.writeColourIndexes(bytes.data(), 8, 10);
        // The first colour index is 11 (nanIndex + 1 below 255 colours); the
        // hundred colours end at 110.
        auto index = [reverse](double v) {
            const double offset = v * 99 / 9;
            return static_cast<uint8_t>(reverse ? 11 + 99 - offset : offset + 11);
        };
        const std::vector<uint8_t> expected = {
            index(0), index(1), index(2), index(3), 10, 10, 10, 10,   // image row 0, lowest
            10,       index(5), index(6), index(9), 10, 10, 10, 10,   // NaN pixel, then padding
            10,       10,       10,       10,       10, 10, 10, 10};  // the unsampled row
        EXPECT_EQ(bytes, expected) << reverse;
        EXPECT_EQ(bytes[0], reverse ? 110 : 11);
        EXPECT_EQ(bytes[11], reverse ? 11 : 110);
    }
}

TEST(PreviewCompute, HistogramsPutTheMaximumInTheLastBinAndCountOneLayer) {
    // Tenths up to 4.9: the last point is the maximum.
    std::vector<float> tenths(50);
    for (size_t n = 0; n < tenths.size(); ++n) tenths[n] = 0.1f * static_cast<float>(n);
    recordingPreview p;
    p.showHistogram = 1;
    p.show(tenths.data(), PREVIEW_FLOAT32, {50}, 31, 10);
    p.computeStep();
    EXPECT_EQ(p.state, PREVIEW_COMPLETE);
    EXPECT_EQ(p.binCount, 29);
    EXPECT_EQ(p.columnHigh[28], 1);
    EXPECT_EQ(std::accumulate(p.columnHigh.get(), p.columnHigh.get() + 31, 0.0), 50);

    // A 4 x 3 x 2 wave: layer 0 holds the extremes, layer 1 twelve 50s.
    std::vector<uint8_t> cube(24, 50);
    cube[0] = 0;
    cube[1] = 200;
    recordingPreview q;
    q.showHistogram = 1;
    q.show(cube.data(), PREVIEW_UNSIGNED | PREVIEW_INT8, {4, 3, 2}, 32, 20);
    q.layer = 1;
    q.computeStep();
    EXPECT_EQ(q.state, PREVIEW_FINISHED);
    EXPECT_EQ(q.minValue, 0);
    EXPECT_EQ(q.maxValue, 200);
    // 50 of 0..200 over 29 bin widths: bin trunc(7.25).
    EXPECT_EQ(q.columnHigh[7], 12);
    EXPECT_EQ(std::accumulate(q.columnHigh.get(), q.columnHigh.get() + 32, 0.0), 12);
}

// Stores v as element n of a wave of T.
template <typename T>
void put(std::vector<char>& bytes, int n, double v) {
    reinterpret_cast<T*>(bytes.data())[n] = static_cast<T>(v);
}

TEST(PreviewCompute, EveryNumberTypeReadsItsValues) {
    struct typeCase {
        int32_t type;
        int32_t size;
        void (*put)(std::vector<char>&, int, double);
        double low, high;
    };
    const typeCase cases[] = {
        {PREVIEW_FLOAT32, 4, put<float>, -1.5, 2.25},
        {PREVIEW_FLOAT64, 8, put<double>, -1e300, 1e300},
        {PREVIEW_INT8, 1, put<int8_t>, -128, 127},
        {PREVIEW_INT16, 2, put<int16_t>, -32768, 32767},
        {PREVIEW_INT32, 4, put<int32_t>, -2147483648.0, 2147483647},
        {PREVIEW_UNSIGNED | PREVIEW_INT8, 1, put<uint8_t>, 0, 255},
        {PREVIEW_UNSIGNED | PREVIEW_INT16, 2, put<uint16_t>, 0, 65535},
        {PREVIEW_UNSIGNED | PREVIEW_INT32, 4, put<uint32_t>, 0, 4294967295.0},
    };
    for (const typeCase& c : cases) {
        // Two rows by two columns: high, low, then twice high.
        std::vector<char> bytes(4 * c.size);
        c.put(bytes, 0, c.high);
        c.put(bytes, 1, c.low);
        c.put(bytes, 2, c.high);
        c.put(bytes, 3, c.high);
        const int32_t sizes[4] = {2, 2, 0, 0};
        waveElementReader reader;
        reader.setUp(bytes.data(), c.type, sizes);
        ASSERT_NE(reader.read, nullptr) << c.type;
        EXPECT_EQ(reader.elementSize, c.size) << c.type;
        EXPECT_EQ(reader.read(reader, 1, 0, 0, 0), c.low) << c.type;
        EXPECT_EQ(reader.read(reader, 0, 1, 0, 0), c.high) << c.type;
        recordingPreview p;
        p.show(bytes.data(), c.type, {4}, 10, 10);
        EXPECT_EQ(p.findValueRange(), 1) << c.type;
        EXPECT_EQ(p.minValue, c.low) << c.type;
        EXPECT_EQ(p.maxValue, c.high) << c.type;
    }
    // Text and other codes read nothing and compute nothing.
    const int32_t sizes[4] = {2, 0, 0, 0};
    waveElementReader text;
    text.setUp("ab", 0, sizes);
    EXPECT_EQ(text.read, nullptr);
    const std::vector<int64_t> longs = {1, 2};
    recordingPreview p;
    p.show(longs.data(), 128, {2}, 10, 10);
    p.computeStep();
    EXPECT_EQ(p.state, PREVIEW_START);
    EXPECT_EQ(p.rangeFound, 0);
}

TEST(PreviewCompute, TheColourTableHoldsBackgroundColoursFixedColoursAndGreys) {
    auto hostColours = [](int32_t count) {
        std::vector<hostColour> colours(count);
        for (int32_t k = 0; k < count; ++k) {
            colours[k] = {static_cast<uint16_t>(k), static_cast<uint16_t>(1000 + k),
                          static_cast<uint16_t>(2000 + k)};
        }
        return colours;
    };
    auto rgb = [](const colourTableEntry& e) {
        return std::vector<int32_t>{e.red, e.green, e.blue};
    };
    colourTableEntry table[kColourTableSize];
    std::memset(table, 0xAB, sizeof table);
    int32_t count = 0;

    const auto hundred = hostColours(100);
    fillColourTable(hundred.data(), 100, table, &count);
    EXPECT_EQ(count, 100);
    for (int32_t i = 0; i < kColourTableSize; ++i) ASSERT_EQ(table[i].value, i);
    EXPECT_EQ(rgb(table[0]), (std::vector<int32_t>{65535, 65535, 65535}));
    EXPECT_EQ(rgb(table[1]), (std::vector<int32_t>{0, 1000, 2000}));
    EXPECT_EQ(rgb(table[100]), (std::vector<int32_t>{99, 1099, 2099}));
    EXPECT_EQ(rgb(table[101]), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(rgb(table[102]), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(rgb(table[103]), (std::vector<int32_t>{65535, 0, 0}));
    EXPECT_EQ(rgb(table[104]), (std::vector<int32_t>{0, 65535, 0}));
    EXPECT_EQ(rgb(table[105]), (std::vector<int32_t>{0, 0, 65535}));
    for (int32_t k = 1; k <= 150; ++k) {
        const int32_t level = 436 * k;
        ASSERT_EQ(rgb(table[105 + k]), (std::vector<int32_t>{level, level, level})) << k;
    }

    // 252 colours: the colours fill the table, nothing fixed follows.
    const auto many = hostColours(252);
    std::memset(table, 0xAB, sizeof table);
    fillColourTable(many.data(), 252, table, &count);
    EXPECT_EQ(count, 252);
    EXPECT_EQ(rgb(table[252]), (std::vector<int32_t>{251, 1251, 2251}));
    for (int32_t i : {253, 254, 255}) {
        EXPECT_EQ(table[i].value, i);
        EXPECT_EQ(rgb(table[i]), (std::vector<int32_t>{0, 0, 0}));
    }

    // 1024 colours: every fourth, no background entry.
    const auto sampled = hostColours(1024);
    fillColourTable(sampled.data(), 1024, table, &count);
    EXPECT_EQ(count, 256);
    for (int32_t i = 0; i < kColourTableSize; ++i) {
        ASSERT_EQ(table[i].value, i);
        ASSERT_EQ(table[i].red, 4 * i) << i;
        ASSERT_EQ(table[i].blue, 2000 + 4 * i) << i;
    }
}

}  // namespace
}  // namespace vistrel
