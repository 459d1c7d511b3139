// The header that starts every wave's block, in three formats:
//  - format 1, the layout that the host-support library reads directly;
//  - format 0, the old one-dimensional header that the oldest library levels
//    also read directly;
//  - format 2, a layout of the host's own that no library level knows, so
//    that every access to such a wave goes through the callbacks.
// The accessors below read any of the three; the format word at offset 26
// tells them apart.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace vorn {

enum : int32_t {
    // Format 1.
    WAVE_HEADER_SIZE = 320,
    WAVE_OFF_CHANGE_STAMP = 8,
    WAVE_OFF_POINTS = 12,
    WAVE_OFF_TYPE = 16,
    WAVE_OFF_FORMAT = 26,
    WAVE_OFF_DIM_SIZES = 68,
    WAVE_OFF_DIM_DELTAS = 84,
    WAVE_OFF_DIM_OFFSETS = 116,
    WAVE_OFF_FULL_SCALE_SET = 168,
    WAVE_OFF_FULL_SCALE = 172,  // first value; the second follows at 180
    WAVE_OFF_STATE_WORD = 296,
    WAVE_OFF_MOD_COUNT = 308,

    WAVE_FORMAT_0 = 0,
    WAVE_FORMAT_1 = 1,
    WAVE_FORMAT_2 = 2,

    // Format 0: one dimension, data after 110 bytes. The state word and the
    // modification counter have no place in the old layout; the host keeps
    // them in bytes that the old layout leaves unused.
    WAVE0_HEADER_SIZE = 110,
    WAVE0_OFF_TYPE = 0,
    WAVE0_OFF_STATE_WORD = 4,
    WAVE0_OFF_POINTS = 42,
    WAVE0_OFF_DELTA = 48,
    WAVE0_OFF_OFFSET = 56,
    WAVE0_OFF_FULL_SCALE = 70,  // first value; the second follows at 78
    WAVE0_OFF_CHANGE_STAMP = 102,
    WAVE0_OFF_MOD_COUNT = 106,

    // Format 2: the fields of format 1 moved on by 64 bytes (only the format
    // word stays at 26), the data after 384 bytes.
    WAVE2_SHIFT = 64,
    WAVE2_HEADER_SIZE = WAVE_HEADER_SIZE + WAVE2_SHIFT,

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

// The format word of a wave's block.
int32_t waveFormat(WaveHandle h);
// Bytes before the first data element in a block of that format.
int32_t waveHeaderSize(int32_t format);

int32_t waveNumType(WaveHandle h);
int32_t wavePoints(WaveHandle h);
// Byte offset and address of the first data element.
int32_t waveDataOffset(WaveHandle h);
char* waveData(WaveHandle h);

// The handle in slot i of a text wave's data, and its replacement (the old
// handle is not disposed of). Read and written bytewise: a format-0 wave's
// data start at an offset that is not a multiple of a handle's size.
inline TextHandle waveTextSlot(WaveHandle h, int64_t i) {
    TextHandle t;
    std::memcpy(&t, waveData(h) + i * static_cast<int64_t>(sizeof t), sizeof t);
    return t;
}

inline void setWaveTextSlot(WaveHandle h, int64_t i, TextHandle t) {
    std::memcpy(waveData(h) + i * static_cast<int64_t>(sizeof t), &t, sizeof t);
}

// Sizes of dimensions 0 to 3 (ending at the first 0) and their number.
std::array<int32_t, 4> waveDimSizes(WaveHandle h);
int32_t waveDimCount(WaveHandle h);

// Scaling of dimension 0 to 3: index i maps to offset + i * delta. A format-0
// wave has scaling for dimension 0 only (the others read as 1 and 0, and
// setting them does nothing).
void waveDimScale(WaveHandle h, int32_t dim, double& delta, double& offset);
void setWaveDimScale(WaveHandle h, int32_t dim, double delta, double offset);
// The data full scale: false (and 0, 0) when it is not set.
bool waveFullScale(WaveHandle h, double& first, double& second);
void setWaveFullScale(WaveHandle h, double first, double second);

int32_t waveChangeStamp(WaveHandle h);
uint16_t waveModCount(WaveHandle h);
int32_t waveStateWord(WaveHandle h);
void setWaveStateWord(WaveHandle h, int32_t word);
// Bits of the state word.
enum : int32_t { WAVE_STATE_LOCKED = 1 };

// Bytes of one point of a number type (a complex point holds two values; a
// text point holds a text handle; the non-numeric kinds 0x100 and 0x4000
// hold one reference each); 0 for a type that is not a wave type.
int32_t waveElementSize(int32_t numType);
// True for the eight numeric element types, with or without the complex bit.
bool isNumericWaveType(int32_t numType);

// Gives a wave block the type and dimension sizes (ending at the first 0;
// all zero makes an empty wave) in the given format, zeroes its data and
// resets its scaling. A format-0 header holds one dimension only: a wave of
// more dimensions gets format 1. The change stamp and the modification
// counter of a block that already held a wave carry on, and move.
// keepDataBytes keeps that many bytes at the start of the old data as they
// are, in place, when the new header is as long as the old one (see
// shapedFormat); a block whose size does not change is not moved, and any
// other is resized once.
int32_t shapeWave(WaveHandle h, int32_t numType, const std::array<int32_t, 4>& sizes,
                  int32_t format = WAVE_FORMAT_1, int64_t keepDataBytes = 0);
// The format that shapeWave gives a wave of these sizes when asked for
// format: unknown formats become 1, and format 0 holds one dimension only.
int32_t shapedFormat(int32_t format, const std::array<int32_t, 4>& sizes);

// Marks a change of the wave: the change stamp and the counter move.
void bumpWaveStamps(WaveHandle h);

// One value of a numeric element array (slot i counts real and imaginary
// parts separately), read exactly or written by Vorn's conversion rules:
// floating point to an integer truncates toward zero to a 32-bit integer
// (64-bit for unsigned 32-bit elements), a value outside that range and NaN
// giving the lowest pattern, and keeps the low bits. elementType is the type
// without its complex bit; other types read as 0 and are not written.
double readWaveValue(int32_t elementType, const char* data, int64_t slot);
void writeWaveValue(int32_t elementType, char* data, int64_t slot, double value);

}  // namespace vorn
