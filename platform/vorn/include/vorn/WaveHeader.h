// The header that starts every wave's block: the format-1 layout that the
// host-support library reads directly.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vorn {

enum : int32_t {
    WAVE_HEADER_SIZE = 320,
    WAVE_OFF_CHANGE_STAMP = 8,
    WAVE_OFF_POINTS = 12,
    WAVE_OFF_TYPE = 16,
    WAVE_OFF_FORMAT = 26,
    WAVE_OFF_DIM_SIZES = 68,
    WAVE_OFF_DIM_DELTAS = 84,
    WAVE_OFF_DIM_OFFSETS = 116,
    WAVE_OFF_FULL_SCALE_SET = 168,
    WAVE_OFF_FULL_SCALE = 172,
    WAVE_OFF_STATE_WORD = 296,
    WAVE_OFF_MOD_COUNT = 308,
    WAVE_FORMAT_1 = 1,
    WAVE_ERR_BAD_TYPE = 17,
    WAVE_ERR_TOO_BIG = VORN_ERR_NOMEM,
};

template <typename T>
inline T waveField(WaveHandle h, int32_t offset) {
    T v;
    std::memcpy(&v, *h + offset, sizeof v);
    return v;
}

template <typename T>
inline void setWaveField(WaveHandle h, int32_t offset, T v) {
    std::memcpy(*h + offset, &v, sizeof v);
}

inline int32_t waveNumType(WaveHandle h) {
    return waveField<int16_t>(h, WAVE_OFF_TYPE);
}

inline int32_t wavePoints(WaveHandle h) {
    return waveField<int32_t>(h, WAVE_OFF_POINTS);
}

// Bytes of one point of a number type (a complex point holds two values; a
// text point holds a text handle); 0 for a type that is not a wave type.
int32_t waveElementSize(int32_t numType);

// Gives a wave block the type and dimension sizes (ending at the first 0;
// all zero makes an empty wave), zeroes its data and resets its scaling.
int32_t shapeWave(WaveHandle h, int32_t numType, const std::array<int32_t, 4>& sizes);

// Marks a change of the wave's data: the change stamp and the counter move.
void bumpWaveStamps(WaveHandle h);

}  // namespace vorn
