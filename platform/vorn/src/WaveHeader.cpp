#include "vorn/WaveHeader.h"

#include "vorn/Memory.h"

#include <atomic>
#include <cstring>
#include <limits>

namespace vorn {

int32_t waveElementSize(int32_t numType) {
    const bool complex = (numType & 1) != 0;
    int32_t size = 0;
    switch (numType & ~1) {
        case 0: return complex ? 0 : static_cast<int32_t>(sizeof(TextHandle));
        case 2: size = 4; break;
        case 4: size = 8; break;
        case 8: case 72: size = 1; break;
        case 16: case 80: size = 2; break;
        case 32: case 96: size = 4; break;
        default: return 0;
    }
    return complex ? 2 * size : size;
}

int32_t shapeWave(WaveHandle h, int32_t numType, const std::array<int32_t, 4>& sizes) {
    const int32_t elementSize = waveElementSize(numType);
    if (elementSize == 0) return WAVE_ERR_BAD_TYPE;
    std::array<int32_t, 4> dims{};
    int64_t points = 1;
    int count = 0;
    for (int32_t s : sizes) {
        if (s <= 0) break;
        dims[static_cast<size_t>(count++)] = s;
        points *= s;
    }
    if (count == 0) points = 0;
    const int64_t bytes = WAVE_HEADER_SIZE + points * elementSize;
    if (bytes > std::numeric_limits<int32_t>::max()) return WAVE_ERR_TOO_BIG;
    // The change counters survive a reshape, so that a wave made anew under
    // its old handle never looks unchanged to someone who kept its count.
    const bool hadHeader = memory::handleSize(h) >= WAVE_HEADER_SIZE;
    const int32_t oldStamp = hadHeader ? waveField<int32_t>(h, WAVE_OFF_CHANGE_STAMP) : 0;
    const uint16_t oldCount = hadHeader ? waveField<uint16_t>(h, WAVE_OFF_MOD_COUNT) : 0;
    memory::setHandleSize(h, static_cast<int32_t>(bytes));
    if (memory::lastError() != 0) return memory::lastError();
    std::memset(*h, 0, static_cast<size_t>(bytes));
    setWaveField<int32_t>(h, WAVE_OFF_CHANGE_STAMP, oldStamp);
    setWaveField<uint16_t>(h, WAVE_OFF_MOD_COUNT, oldCount);
    setWaveField<int32_t>(h, WAVE_OFF_POINTS, static_cast<int32_t>(points));
    setWaveField<int16_t>(h, WAVE_OFF_TYPE, static_cast<int16_t>(numType));
    setWaveField<int16_t>(h, WAVE_OFF_FORMAT, WAVE_FORMAT_1);
    for (int d = 0; d < 4; ++d) {
        setWaveField<int32_t>(h, WAVE_OFF_DIM_SIZES + 4 * d, dims[static_cast<size_t>(d)]);
        setWaveField<double>(h, WAVE_OFF_DIM_DELTAS + 8 * d, 1.0);
        setWaveField<double>(h, WAVE_OFF_DIM_OFFSETS + 8 * d, 0.0);
    }
    bumpWaveStamps(h);
    return 0;
}

void bumpWaveStamps(WaveHandle h) {
    static std::atomic<int32_t> stamp{0};
    setWaveField<int32_t>(h, WAVE_OFF_CHANGE_STAMP, ++stamp);
    setWaveField<uint16_t>(h, WAVE_OFF_MOD_COUNT,
                           static_cast<uint16_t>(waveField<uint16_t>(h, WAVE_OFF_MOD_COUNT) + 1));
}

}  // namespace vorn
