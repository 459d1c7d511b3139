// Changing a wave's sizes and type: the values that remain, converted by the
// host's rules, the zeroed rest, what the header keeps, and a block of
// unchanged size left where it is.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace vorn;

// Host state and data are reset on both sides of a test, so that no wave or setting passes from
// one to the next.
class WaveResizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetHostState();
        data::resetData();
    }
    void TearDown() override {
        resetHostState();
        data::resetData();
    }
};

// Every element slot of a numeric wave as the host reads it.
std::vector<double> slots(WaveHandle h) {
    // Bit 0 of the type marks complex numbers, which take two slots a point: ten points of type 5
    // give 20 slots. The bit is masked off for reading, since each part is stored as the plain
    // type.
    const int32_t type = waveNumType(h);
    const int64_t count = int64_t{wavePoints(h)} * ((type & 1) ? 2 : 1);
    std::vector<double> out;
    for (int64_t i = 0; i < count; ++i) out.push_back(readWaveValue(type & ~1, waveData(h), i));
    return out;
}

// Values that each number type holds exactly, with a NaN and an infinity
// for the float types.
double sample(int32_t type, int64_t i) {
    if ((type & ~1) == 2 || (type & ~1) == 4) {
        if (i == 3) return std::numeric_limits<double>::quiet_NaN();
        if (i == 5) return -std::numeric_limits<double>::infinity();
        // Multiples of a quarter are exact in both float types, and none of these is 0 (14 gives
        // -0.25, 15 gives 0.25), so a kept value cannot pass for a zeroed slot.
        return 0.5 * static_cast<double>(i) - 7.25;
    }
    // Stays within 0 to 99 and does not repeat for 100 indices, so a value that lands in the wrong
    // slot is noticed.
    return static_cast<double>((i * 37) % 100);
}

// A NaN compares unequal even to itself, so two of them are matched explicitly.
bool sameValue(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

TEST_F(WaveResizeTest, RemainingValuesAreKeptAndTheRestIsZero) {
    struct Case {
        const char* what;
        int32_t format, type;
        std::array<int32_t, 4> sizes;
        int32_t newType;
        std::array<int32_t, 4> newSizes;
        bool keepData;
    };
    // An odd type is complex. In the two-dimensional cases the values keep their place in the
    // block, not their row and column: slot 9 of 8 by 5 is still slot 9 of 5 by 8.
    const Case cases[] = {
        {"same size and type", 1, 4, {40, 0, 0, 0}, 4, {40, 0, 0, 0}, true},
        {"same size, two dimensions", 1, 2, {8, 5, 0, 0}, 2, {5, 8, 0, 0}, true},
        {"grows", 1, 4, {40, 0, 0, 0}, 4, {100, 0, 0, 0}, true},
        {"shrinks", 1, 2, {40, 0, 0, 0}, 2, {7, 0, 0, 0}, true},
        {"to nothing", 1, 4, {40, 0, 0, 0}, 4, {0, 0, 0, 0}, true},
        {"complex grows", 1, 5, {10, 0, 0, 0}, 5, {13, 0, 0, 0}, true},
        {"integer type", 1, 80, {30, 0, 0, 0}, 80, {31, 0, 0, 0}, true},
        {"type changes", 1, 16, {30, 0, 0, 0}, 4, {20, 0, 0, 0}, true},
        {"real to complex", 1, 4, {10, 0, 0, 0}, 5, {10, 0, 0, 0}, true},
        {"complex to real", 1, 3, {10, 0, 0, 0}, 4, {12, 0, 0, 0}, true},
        {"data not kept", 1, 4, {40, 0, 0, 0}, 4, {40, 0, 0, 0}, false},
        {"data not kept, type changes", 1, 4, {40, 0, 0, 0}, 32, {50, 0, 0, 0}, false},
        {"old header", 0, 4, {40, 0, 0, 0}, 4, {45, 0, 0, 0}, true},
        {"old header, same size", 0, 2, {40, 0, 0, 0}, 2, {40, 0, 0, 0}, true},
        {"old header gains a dimension", 0, 4, {40, 0, 0, 0}, 4, {10, 4, 0, 0}, true},
        {"host-only header", 2, 4, {40, 0, 0, 0}, 4, {30, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's wave, as every case creates one named "w".
        data::resetData();
        data::setNewWaveFormat(c.format);
        data::Wave* w = nullptr;
        ASSERT_EQ(data::createWave(data::current(), "w", c.type, c.sizes, true, &w), 0);
        WaveHandle h = w->handle;
        // Taken before the change, because wavePoints(h) gives the new number afterwards.
        const int32_t oldSlots = wavePoints(h) * ((c.type & 1) ? 2 : 1);
        for (int32_t i = 0; i < oldSlots; ++i)
            writeWaveValue(c.type & ~1, waveData(h), i, sample(c.type, i));
        setWaveDimScale(h, 0, 0.25, -3);
        setWaveFullScale(h, -1, 9);
        setWaveStateWord(h, 0x40);
        // Read back from the wave, so the expected values start from what was really stored.
        const std::vector<double> before = slots(h);
        const int32_t stamp = waveChangeStamp(h);
        const uint16_t count = waveModCount(h);

        // The handle h is used again after this call: the block behind it may move, the handle
        // itself must stay valid.
        ASSERT_EQ(data::redimensionWave(*w, c.newType, c.newSizes, c.keepData), 0);

        EXPECT_EQ(waveNumType(h), c.newType);
        EXPECT_EQ(waveDimSizes(h), c.newSizes);
        // Each remaining point keeps its value, converted; complex parts
        // meet real ones part for part.
        const bool oldComplex = (c.type & 1) != 0, newComplex = (c.newType & 1) != 0;
        // The smaller of the new and old point counts. Complex to real, from 10 to 12 points,
        // keeps min(12, 20 / 2) = 10, and the last two must be 0.
        const int64_t kept =
            c.keepData ? std::min(int64_t{wavePoints(h)}, int64_t{oldSlots} / (oldComplex ? 2 : 1))
                       : 0;
        const std::vector<double> after = slots(h);
        for (size_t i = 0; i < after.size(); ++i) {
            const int64_t point =
                newComplex ? static_cast<int64_t>(i) / 2 : static_cast<int64_t>(i);
            const bool imaginary = newComplex && (i % 2 == 1);
            double expected = 0;
            // A real wave made complex has no imaginary parts to bring along, so those slots must
            // be 0.
            if (point < kept && (!imaginary || oldComplex)) {
                // Point 4 of a complex wave has its real part in slot 8 and its imaginary part in
                // slot 9; made real, it takes slot 8 alone.
                const size_t from = oldComplex
                                        ? static_cast<size_t>(2 * point + (imaginary ? 1 : 0))
                                        : static_cast<size_t>(point);
                // Through the element type, as a value is stored.
                char cell[8];
                writeWaveValue(c.newType & ~1, cell, 0, before[from]);
                expected = readWaveValue(c.newType & ~1, cell, 0);
            }
            EXPECT_TRUE(sameValue(after[i], expected))
                << "slot " << i << ": " << after[i] << " instead of " << expected;
        }
        double delta = 0, offset = 0, first = 0, second = 0;
        waveDimScale(h, 0, delta, offset);
        EXPECT_EQ(delta, 0.25);
        EXPECT_EQ(offset, -3);
        EXPECT_TRUE(waveFullScale(h, first, second));
        EXPECT_EQ(first, -1);
        EXPECT_EQ(second, 9);
        EXPECT_EQ(waveStateWord(h), 0x40);
        // Both marks must change in every case, even where size, type and values stay the same.
        EXPECT_NE(waveChangeStamp(h), stamp);
        EXPECT_NE(waveModCount(h), count);
    }
}

TEST_F(WaveResizeTest, ABlockOfUnchangedSizeStaysWhereItIs) {
    data::Wave* w = nullptr;
    ASSERT_EQ(data::createWave(data::current(), "w", 4, {1000, 0, 0, 0}, true, &w), 0);
    // The address is kept only for comparison and is not read through, since the last step moves
    // the block.
    const char* block = *w->handle;
    // With -1 in place of a type the block keeps its size, and so its address.
    ASSERT_EQ(data::redimensionWave(*w, -1, {1000, 0, 0, 0}, true), 0);
    EXPECT_EQ(*w->handle, block);
    // 10 by 100 is again 1000 points of the same type, so no byte more is needed.
    ASSERT_EQ(data::redimensionWave(*w, 4, {10, 100, 0, 0}, true), 0);
    EXPECT_EQ(*w->handle, block) << "the same number of points in other dimensions";
    ASSERT_EQ(data::redimensionWave(*w, 4, {1001, 0, 0, 0}, true), 0);
    EXPECT_NE(*w->handle, block) << "an unlocked block that changes size moves";
}

}  // namespace
