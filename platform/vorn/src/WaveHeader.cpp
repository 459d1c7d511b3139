/*
 * Reads and writes the header at the front of a wave's memory block, and converts single data
 * values to and from double. The format word lies at the same offset in all three layouts, so it
 * is read first and decides where the other fields are: format 0 has offsets of its own, format 2
 * uses those of format 1 plus a shift. shapeWave builds a header for a given type and shape,
 * resizing the block when needed, and ends in bumpWaveStamps, which marks the wave as changed.
 * Apart from one process-wide stamp counter, all state lives in the block itself.
 */
#include "vorn/WaveHeader.h"

#include "hostsupport/NumberTypes.h"
#include "vorn/Memory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace vorn {
namespace {

// Where the fields of formats 1 and 2 lie: format 2 is format 1 moved on.
int32_t base(WaveHandle h) {
    // Callers rule out format 0 with oldFormat first, as its offsets follow neither layout. An
    // unknown format word gets shift 0, which agrees with waveHeaderSize treating it as format 1.
    return waveFormat(h) == WAVE_FORMAT_2 ? WAVE2_SHIFT : 0;
}

bool oldFormat(WaveHandle h) {
    return waveFormat(h) == WAVE_FORMAT_0;
}

template <typename T>
double load(const char* data, int64_t slot) {
    // The slot counts elements of T, not bytes: slot 3 of int16_t data starts at byte 6. Copying
    // with memcpy avoids any demand on the alignment of data.
    T v;
    std::memcpy(&v, data + slot * static_cast<int64_t>(sizeof(T)), sizeof v);
    return static_cast<double>(v);
}

template <typename T>
void store(char* data, int64_t slot, T v) {
    std::memcpy(data + slot * static_cast<int64_t>(sizeof(T)), &v, sizeof v);
}

// Truncation toward zero to a signed integer of 32 or 64 bits; a value
// outside the range, and NaN, give the lowest value of that range.
int32_t truncate32(double v) {
    const double t = std::trunc(v);
    // NaN fails both comparisons and so takes the fallback. 2147483647.9 truncates to 2147483647
    // and is still accepted.
    return (t >= -2147483648.0 && t <= 2147483647.0) ? static_cast<int32_t>(t) : INT32_MIN;
}

int64_t truncate64(double v) {
    const double t = std::trunc(v);
    // The upper test is strict because 2^63 is exact as a double while 2^63 - 1 is not; comparing
    // with <= against the largest int64_t would round up and let 2^63 reach the cast, which cannot
    // hold it.
    return (t >= -9223372036854775808.0 && t < 9223372036854775808.0) ? static_cast<int64_t>(t)
                                                                      : INT64_MIN;
}

}  // namespace

int32_t waveFormat(WaveHandle h) {
    return waveField<int16_t>(h, WAVE_OFF_FORMAT);
}

int32_t waveHeaderSize(int32_t format) {
    switch (format) {
        case WAVE_FORMAT_0: return WAVE0_HEADER_SIZE;
        case WAVE_FORMAT_2: return WAVE2_HEADER_SIZE;
        default: return WAVE_HEADER_SIZE;
    }
}

int32_t waveNumType(WaveHandle h) {
    if (oldFormat(h)) return waveField<int16_t>(h, WAVE0_OFF_TYPE);
    return waveField<int16_t>(h, base(h) + WAVE_OFF_TYPE);
}

int32_t wavePoints(WaveHandle h) {
    if (oldFormat(h)) return waveField<int32_t>(h, WAVE0_OFF_POINTS);
    return waveField<int32_t>(h, base(h) + WAVE_OFF_POINTS);
}

int32_t waveDataOffset(WaveHandle h) {
    return waveHeaderSize(waveFormat(h));
}

char* waveData(WaveHandle h) {
    // The address is taken from the handle's present block, so it has to be fetched again after
    // the block is resized.
    return *h + waveDataOffset(h);
}

std::array<int32_t, 4> waveDimSizes(WaveHandle h) {
    std::array<int32_t, 4> sizes{};
    if (oldFormat(h)) {
        sizes[0] = wavePoints(h);
        return sizes;
    }
    for (size_t d = 0; d < 4; ++d) {
        sizes[d] =
            waveField<int32_t>(h, base(h) + WAVE_OFF_DIM_SIZES + 4 * static_cast<int32_t>(d));
        // Leaving the rest at 0 means that nothing stored behind the first 0 is reported: stored
        // sizes 5, 0, 7, 0 read as 5, 0, 0, 0.
        if (sizes[d] == 0) break;
    }
    return sizes;
}

int32_t waveDimCount(WaveHandle h) {
    const auto sizes = waveDimSizes(h);
    // Sizes 3, 4, 0, 0 count as 2 dimensions; a wave without points has none.
    int32_t n = 0;
    while (n < 4 && sizes[static_cast<size_t>(n)] != 0) ++n;
    return n;
}

// The caller must keep dim within 0 to 3, since it goes into the offset unchecked: dimension 2
// lies 16 bytes past the first delta. Format 0 stores a scale for dimension 0 alone and reports
// the neutral delta 1 and offset 0 for the others.
void waveDimScale(WaveHandle h, int32_t dim, double& delta, double& offset) {
    if (oldFormat(h)) {
        delta = dim == 0 ? waveField<double>(h, WAVE0_OFF_DELTA) : 1.0;
        offset = dim == 0 ? waveField<double>(h, WAVE0_OFF_OFFSET) : 0.0;
        return;
    }
    delta = waveField<double>(h, base(h) + WAVE_OFF_DIM_DELTAS + 8 * dim);
    offset = waveField<double>(h, base(h) + WAVE_OFF_DIM_OFFSETS + 8 * dim);
}

void setWaveDimScale(WaveHandle h, int32_t dim, double delta, double offset) {
    if (oldFormat(h)) {
        // Format 0 has no room for the scale of a further dimension, so the request is dropped
        // without an error.
        if (dim != 0) return;
        setWaveField<double>(h, WAVE0_OFF_DELTA, delta);
        setWaveField<double>(h, WAVE0_OFF_OFFSET, offset);
        return;
    }
    setWaveField<double>(h, base(h) + WAVE_OFF_DIM_DELTAS + 8 * dim, delta);
    setWaveField<double>(h, base(h) + WAVE_OFF_DIM_OFFSETS + 8 * dim, offset);
}

bool waveFullScale(WaveHandle h, double& first, double& second) {
    if (oldFormat(h)) {
        // The old header has no flag: a full scale never set reads 0 and 0.
        first = waveField<double>(h, WAVE0_OFF_FULL_SCALE);
        second = waveField<double>(h, WAVE0_OFF_FULL_SCALE + 8);
        return first != 0 || second != 0;
    }
    // The flag tells a full scale stored as 0 and 0 from one never set, a difference that format 0
    // cannot express.
    if (waveField<int16_t>(h, base(h) + WAVE_OFF_FULL_SCALE_SET) == 0) {
        first = second = 0;
        return false;
    }
    first = waveField<double>(h, base(h) + WAVE_OFF_FULL_SCALE);
    second = waveField<double>(h, base(h) + WAVE_OFF_FULL_SCALE + 8);
    return true;
}

void setWaveFullScale(WaveHandle h, double first, double second) {
    if (oldFormat(h)) {
        setWaveField<double>(h, WAVE0_OFF_FULL_SCALE, first);
        setWaveField<double>(h, WAVE0_OFF_FULL_SCALE + 8, second);
        return;
    }
    setWaveField<int16_t>(h, base(h) + WAVE_OFF_FULL_SCALE_SET, 1);
    setWaveField<double>(h, base(h) + WAVE_OFF_FULL_SCALE, first);
    setWaveField<double>(h, base(h) + WAVE_OFF_FULL_SCALE + 8, second);
}

int32_t waveChangeStamp(WaveHandle h) {
    if (oldFormat(h)) return waveField<int32_t>(h, WAVE0_OFF_CHANGE_STAMP);
    return waveField<int32_t>(h, base(h) + WAVE_OFF_CHANGE_STAMP);
}

uint16_t waveModCount(WaveHandle h) {
    if (oldFormat(h)) return waveField<uint16_t>(h, WAVE0_OFF_MOD_COUNT);
    return waveField<uint16_t>(h, base(h) + WAVE_OFF_MOD_COUNT);
}

int32_t waveStateWord(WaveHandle h) {
    if (oldFormat(h)) return waveField<int32_t>(h, WAVE0_OFF_STATE_WORD);
    return waveField<int32_t>(h, base(h) + WAVE_OFF_STATE_WORD);
}

void setWaveStateWord(WaveHandle h, int32_t word) {
    if (oldFormat(h))
        setWaveField<int32_t>(h, WAVE0_OFF_STATE_WORD, word);
    else
        setWaveField<int32_t>(h, base(h) + WAVE_OFF_STATE_WORD, word);
}

// Size in bytes of one point, or 0 for a type that numericElementSize does not know; shapeWave
// turns that 0 into an error. Points of the non-numeric and text types are pointer-like entries,
// not the values themselves.
int32_t waveElementSize(int32_t numType) {
    if (numType == NT_NONNUMERIC_100 || numType == NT_NONNUMERIC_4000)
        return static_cast<int32_t>(sizeof(void*));
    if (numType == NT_TEXT) return static_cast<int32_t>(sizeof(TextHandle));
    return numericElementSize(numType);
}

bool isNumericWaveType(int32_t numType) {
    return numericElementSize(numType) != 0;
}

int32_t shapedFormat(int32_t format, const std::array<int32_t, 4>& sizes) {
    if (format != WAVE_FORMAT_0 && format != WAVE_FORMAT_2) return WAVE_FORMAT_1;
    // Format 0 has one point count and no dimension sizes, so two or more dimensions need format
    // 1: sizes 5, 0, 0, 0 stay in format 0, while 5, 4, 0, 0 move on.
    if (format == WAVE_FORMAT_0 && sizes[0] > 0 && sizes[1] > 0) return WAVE_FORMAT_1;
    return format;
}

// Gives the wave a fresh header for this type, shape and format, keeping up to keepDataBytes of
// its data as raw bytes. All checks and the resize come before the first write, so an error
// returns with the old header still in place. On success the scales are back at delta 1 and offset
// 0, and the other header fields not written below are 0.
int32_t shapeWave(WaveHandle h, int32_t numType, const std::array<int32_t, 4>& sizes,
                  int32_t format, int64_t keepDataBytes) {
    const int32_t elementSize = waveElementSize(numType);
    if (elementSize == 0) return WAVE_ERR_BAD_TYPE;
    std::array<int32_t, 4> dims{};
    int64_t points = 1;
    int count = 0;
    for (int32_t s : sizes) {
        if (s <= 0) break;
        dims[static_cast<size_t>(count++)] = s;
        points *= s;
        // No block holds more points than this; checked at each step, the
        // product of four sizes cannot overflow.
        if (points > std::numeric_limits<int32_t>::max()) return WAVE_ERR_TOO_BIG;
    }
    // With no positive leading size the product is still its starting value 1, which would give an
    // empty wave one point.
    if (count == 0) points = 0;
    format = shapedFormat(format, sizes);
    const int32_t headerSize = waveHeaderSize(format);
    const int64_t bytes = headerSize + points * elementSize;
    // Handle sizes are 32-bit, so the total with header must fit too, even where the point count
    // alone does.
    if (bytes > std::numeric_limits<int32_t>::max()) return WAVE_ERR_TOO_BIG;
    // The change counters survive a reshape, so that a wave made anew under
    // its old handle never looks unchanged to someone who kept its count. A
    // new block is zero-filled, so its counters start from 0.
    const int32_t oldSize = memory::handleSize(h);
    // The first test ensures that the block is long enough before waveDataOffset reads the format
    // word from it.
    const bool hadHeader = oldSize >= WAVE0_HEADER_SIZE && oldSize >= waveDataOffset(h);
    // The counters have to be fetched here, because the header is cleared further down.
    const int32_t oldStamp = hadHeader ? waveChangeStamp(h) : 0;
    const uint16_t oldCount = hadHeader ? waveModCount(h) : 0;
    // Data kept stay where they are: only under a header of the same size,
    // and no more than the old block and the new one both hold.
    int64_t keep = 0;
    if (keepDataBytes > 0 && hadHeader && waveDataOffset(h) == headerSize)
        keep = std::min({keepDataBytes, int64_t{oldSize} - headerSize, bytes - headerSize});
    // A block of the right size stays in place; any other is resized once.
    if (oldSize != bytes) {
        memory::setHandleSize(h, static_cast<int32_t>(bytes));
        if (memory::lastError() != 0) return memory::lastError();
    }
    std::memset(*h, 0, static_cast<size_t>(headerSize));
    // Everything past the kept bytes is zeroed, including room gained by growing. With 100 old
    // data bytes, 40 new ones and keepDataBytes 1000, keep is 40 and nothing is left to clear.
    std::memset(*h + headerSize + keep, 0, static_cast<size_t>(bytes - headerSize - keep));
    // The format word must be in place before bumpWaveStamps runs, which uses it to find the
    // counters.
    setWaveField<int16_t>(h, WAVE_OFF_FORMAT, static_cast<int16_t>(format));
    if (format == WAVE_FORMAT_0) {
        setWaveField<int16_t>(h, WAVE0_OFF_TYPE, static_cast<int16_t>(numType));
        setWaveField<int32_t>(h, WAVE0_OFF_POINTS, static_cast<int32_t>(points));
        setWaveField<int32_t>(h, WAVE0_OFF_CHANGE_STAMP, oldStamp);
        setWaveField<uint16_t>(h, WAVE0_OFF_MOD_COUNT, oldCount);
        setWaveField<double>(h, WAVE0_OFF_DELTA, 1.0);
    } else {
        const int32_t b = format == WAVE_FORMAT_2 ? WAVE2_SHIFT : 0;
        setWaveField<int32_t>(h, b + WAVE_OFF_CHANGE_STAMP, oldStamp);
        setWaveField<uint16_t>(h, b + WAVE_OFF_MOD_COUNT, oldCount);
        setWaveField<int32_t>(h, b + WAVE_OFF_POINTS, static_cast<int32_t>(points));
        setWaveField<int16_t>(h, b + WAVE_OFF_TYPE, static_cast<int16_t>(numType));
        for (int d = 0; d < 4; ++d) {
            setWaveField<int32_t>(h, b + WAVE_OFF_DIM_SIZES + 4 * d, dims[static_cast<size_t>(d)]);
            setWaveField<double>(h, b + WAVE_OFF_DIM_DELTAS + 8 * d, 1.0);
            setWaveField<double>(h, b + WAVE_OFF_DIM_OFFSETS + 8 * d, 0.0);
        }
    }
    // This comes after the old count is put back, so the count goes on from there: a wave at 7
    // leaves with 8.
    bumpWaveStamps(h);
    return 0;
}

void bumpWaveStamps(WaveHandle h) {
    // One counter serves all waves, so two changes get different stamps until it wraps; the first
    // stamp given out is 1. Only drawing the number is atomic, the header writes are plain.
    static std::atomic<int32_t> stamp{0};
    const int32_t next = ++stamp;
    // The cast wraps the 16-bit count from 65535 to 0.
    const auto count = static_cast<uint16_t>(waveModCount(h) + 1);
    if (oldFormat(h)) {
        setWaveField<int32_t>(h, WAVE0_OFF_CHANGE_STAMP, next);
        setWaveField<uint16_t>(h, WAVE0_OFF_MOD_COUNT, count);
    } else {
        setWaveField<int32_t>(h, base(h) + WAVE_OFF_CHANGE_STAMP, next);
        setWaveField<uint16_t>(h, base(h) + WAVE_OFF_MOD_COUNT, count);
    }
}

// The type must come without its complex bit: a complex wave is read as pairs of slots, 2 * i and
// 2 * i + 1. Each supported type fits a double exactly; an unknown type reads as 0.
double readWaveValue(int32_t elementType, const char* data, int64_t slot) {
    switch (elementType) {
        case NT_FP32: return load<float>(data, slot);
        case NT_FP64: return load<double>(data, slot);
        case NT_I8: return load<int8_t>(data, slot);
        case NT_I16: return load<int16_t>(data, slot);
        case NT_I32: return load<int32_t>(data, slot);
        case NT_U8: return load<uint8_t>(data, slot);
        case NT_U16: return load<uint16_t>(data, slot);
        case NT_U32: return load<uint32_t>(data, slot);
        default: return 0;
    }
}

void writeWaveValue(int32_t elementType, char* data, int64_t slot, double value) {
    switch (elementType) {
        case NT_FP32: store(data, slot, static_cast<float>(value)); break;
        case NT_FP64: store(data, slot, value); break;
        // Narrow integers keep the low bits of the 32-bit result, so they wrap instead of
        // clamping: 300 is stored as 44 here, and -1 as 255 in an unsigned byte.
        case NT_I8: store(data, slot, static_cast<int8_t>(truncate32(value))); break;
        case NT_I16: store(data, slot, static_cast<int16_t>(truncate32(value))); break;
        case NT_I32: store(data, slot, truncate32(value)); break;
        case NT_U8: store(data, slot, static_cast<uint8_t>(truncate32(value))); break;
        case NT_U16: store(data, slot, static_cast<uint16_t>(truncate32(value))); break;
        // Going through 64 bits keeps values above 2147483647, such as 3000000000, which
        // truncate32 would replace by its lowest value.
        case NT_U32: store(data, slot, static_cast<uint32_t>(truncate64(value))); break;
        default: break;
    }
}

}  // namespace vorn
