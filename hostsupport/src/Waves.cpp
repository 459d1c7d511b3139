// Wave access. Header fields and data of format-1 waves (and at levels 2 and
// 5.0 of format-0 waves) are read straight from the wave's block; every other
// wave goes through Vorn's callbacks. The old levels also imitate services
// that Vorn versions before 3.00 lack.
#include "hostsupport/ZULHost.h"

#include "HostAnswer.h"

#include <cmath>
#include <cstring>

namespace {

// Callback numbers, given as the first argument to HostCall1 to HostCall8. The digit in the
// HostCall name is the number of arguments that follow, so a callback's number, argument count and
// argument order have to change together.
enum {
    CB_NOTE_MODIFIED = 1,
    CB_FIND_WAVE = 7,
    CB_NUM_TYPE = 34,
    CB_POINT_COUNT = 35,
    CB_NAME_TEXT = 36,
    CB_DATA_PTR = 37,
    CB_CREATE_1D = 42,
    CB_RESIZE = 43,
    CB_DELETE = 44,
    CB_GET_X_SCALE = 50,
    CB_SET_X_SCALE = 51,
    CB_GET_UNITS = 52,
    CB_SET_UNITS = 53,
    CB_GET_NOTE = 54,
    CB_SET_NOTE = 55,
    CB_CREATE_DIMS = 77,
    CB_GET_DIM_SIZES = 78,
    CB_SET_DIM_SIZES = 79,
    CB_GET_DIM_SCALE = 80,
    CB_SET_DIM_SCALE = 81,
    CB_GET_DIM_UNITS = 82,
    CB_SET_DIM_UNITS = 83,
    CB_GET_DIM_TEXT = 84,
    CB_SET_DIM_TEXT = 85,
    CB_DATA_OFFSET = 86,
    CB_GET_POINT = 87,
    CB_SET_POINT = 88,
    CB_READ_DOUBLES = 89,
    CB_WRITE_DOUBLES = 90,
    CB_GET_TEXT_POINT = 91,
    CB_SET_TEXT_POINT = 92,
    CB_CHANGE_STAMP = 93,
    CB_STATE_WORD = 94,
    CB_CHANGE_COUNT = 95,
    CB_SET_DIM_SIZES_EX = 96,
    CB_FIND_IN_FOLDER = 157,
    CB_LOCK_STATE = 196,
    CB_SET_LOCK_STATE = 197,
    CB_PREPARE_DEST = 223,
};

// The format word, the same place in every header.
constexpr int kOffFormat = 26;

// Format 1.
constexpr int kStamp1 = 8;
constexpr int kPoints1 = 12;
constexpr int kType1 = 16;
// An array of int32 sizes, one per dimension, that ends at the first 0. Dimension d lies at 68 + 4
// * d, so four sizes fill the bytes up to the deltas at 84.
constexpr int kDimSizes1 = 68;
// One double per dimension at 84 + 8 * d. The offsets follow in the same way at 116 + 8 * d, so
// dimension 1 has its delta at 92 and its offset at 124.
constexpr int kDeltas1 = 84;
constexpr int kOffsets1 = 116;
// An int16 flag. While it is 0, GetWaveDimScale reports the full scale as 0 and 0 without looking
// at the two values.
constexpr int kFullScaleSet1 = 168;
constexpr int kFullScale1 = 172;  // first value; the second at + 8
constexpr int kStateWord1 = 296;
// Read as an unsigned 16-bit value, unlike the int32 stamp and state word.
constexpr int kModCount1 = 308;
constexpr int kData1 = 320;

#if ZUL_OLD_LEVEL
// Format 0: one dimension.
constexpr int kType0 = 0;
constexpr int kPoints0 = 42;
// A single delta and a single offset, not arrays as in format 1, so only dimension 0 has a scale
// here.
constexpr int kDelta0 = 48;
constexpr int kOffset0 = 56;
constexpr int kFullScale0 = 70;  // first value; the second at + 8
constexpr int kStamp0 = 102;
constexpr int kData0 = 110;
#endif

using zul_lib::result;

// Header fields are little-endian and not always aligned: read bytewise.
template <typename T>
T field(WaveHandle wave, int offset) {
    // T sets how many bytes are read and must match the field: the number types are int16, the
    // point counts int32, the scales double. Copying into a local keeps reads legal at offsets
    // such as 84 or 70, which are no multiple of 8.
    T v;
    std::memcpy(&v, *wave + offset, sizeof v);
    return v;
}

template <typename T>
void setField(WaveHandle wave, int offset, T v) {
    std::memcpy(*wave + offset, &v, sizeof v);
}

// Reads through the handle at once, so wave must be a valid, non-null handle. That holds for each
// function here that asks for the format before it does anything else.
bool isFormat1(WaveHandle wave) {
    return field<int16_t>(wave, kOffFormat) == 1;
}

// Whether this level reads the wave's old header directly.
bool isFormat0(WaveHandle wave) {
#if ZUL_OLD_LEVEL
    return field<int16_t>(wave, kOffFormat) == 0;
#else
    (void)wave;
    // With false here, callers need no level test of their own: format-0 waves fall through to the
    // callbacks.
    return false;
#endif
}

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
// Level 6.2 tells the wave kinds that hold no numbers from unknown types.
bool isNonNumericKind(int32_t numType) {
    // The complex flag is masked out first, so that a type carrying it is still recognised.
    const int32_t t = numType & ~NT_CMPLX;
    return t == NT_NONNUMERIC_100 || t == NT_NONNUMERIC_4000;
}
#endif

// Vorn reads dimension-size arrays of WAVE_SIZE_ARRAY_LENGTH entries, but a
// caller's array holds the four sizes only: hand Vorn a full-length copy.
struct HostSizes {
    // Starts as all zeros, so the entries after the copied sizes end the list for Vorn.
    int32_t entries[WAVE_SIZE_ARRAY_LENGTH] = {};
};

// Copies up to the first 0 and at most MAX_WAVE_DIMENSIONS entries, so {5, 3, 0, 9} arrives as 5,
// 3, 0, 0 and so on. The address returned lies inside copy, which must therefore live until the
// callback is done. A null array stays null and is not turned into a list of zeros.
const int32_t* hostSizes(const int32_t* sizes, HostSizes& copy) {
    if (!sizes) return nullptr;
    for (int d = 0; d < MAX_WAVE_DIMENSIONS && sizes[d] != 0; ++d) copy.entries[d] = sizes[d];
    return copy.entries;
}

#if ZUL_OLD_LEVEL
// The sizes of dimensions 0 and 1 of a caller's array (ending at the first 0).
void firstTwoSizes(const int32_t* sizes, int32_t& size0, int32_t& size1) {
    // sizes[1] is read only when sizes[0] is not 0, so an array holding nothing but the closing 0
    // is enough. A null array gives 0 and 0, the same as a wave of no points.
    size0 = sizes ? sizes[0] : 0;
    size1 = size0 != 0 ? sizes[1] : 0;
}

// Tests bits, so an integer type is recognised with the complex or unsigned flag set as well.
// Callers test NT_UNSIGNED separately.
bool isIntegerType(int32_t numType) {
    return (numType & (NT_I8 | NT_I16 | NT_I32)) != 0;
}
#endif

// The number types that old Vorn versions can make or resize a wave to.
int oldVornTypeCheck(int32_t numType) {
#if ZUL_OLD_LEVEL
    // hostVersion is the version times 100: 200 is 2.00 and 300 is 3.00. Before 2.00 only the
    // range from NT_FP32 to complex NT_FP64 passes.
    if (hostVersion < 200 && (numType < NT_FP32 || numType > (NT_FP64 | NT_CMPLX)))
        return VORN_ERR_VORN_TOO_OLD;
    if (hostVersion < 300 && numType <= NT_CMPLX) return VORN_ERR_VORN_TOO_OLD;
#else
    (void)numType;
#endif
    return 0;
}

// CreateWave1D without its detour for waves of no points.
int createWave1D(WaveHandle* wave, const char* name, int32_t points, int32_t numType,
                 int32_t overwrite) {
    // Checked before the callback, so an old Vorn is never handed a number type that it does not
    // know.
    if (int err = oldVornTypeCheck(numType)) return err;
    return result(HostCall5(CB_CREATE_1D, ToItem(wave), ToItem(name), ToItem(points),
                            ToItem(numType), ToItem(overwrite)));
}

// Whole-array conversion of a wave whose header this level reads.
int convertWholeWave(WaveHandle wave, double* toDoubles, const double* fromDoubles) {
    const bool format1 = isFormat1(wave);
#if ZUL_OLD_LEVEL
    const int32_t numType = format1 ? field<int16_t>(wave, kType1) : field<int16_t>(wave, kType0);
    const int32_t points =
        format1 ? field<int32_t>(wave, kPoints1) : field<int32_t>(wave, kPoints0);
    const int dataOffset = format1 ? kData1 : kData0;
#else
    (void)format1;
    // At these levels isFormat0 is always false, so the callers send format-1 waves only and one
    // set of offsets is enough.
    const int32_t numType = field<int16_t>(wave, kType1);
    const int32_t points = field<int32_t>(wave, kPoints1);
    const int dataOffset = kData1;
#endif
    // Types below NT_FP32 are answered as text here, before SplitNumType could report them as
    // merely unsupported.
    if (numType < NT_FP32) return VORN_ERR_TEXT_WAVE;
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    if (isNonNumericKind(numType)) return VORN_ERR_NON_NUMERIC_KIND;
#endif
    int32_t size = 0, kind = 0, complex = 0;
    if (SplitNumType(numType, &size, &kind, &complex) != 0) return VORN_ERR_UNSUPPORTED_NUMTYPE;
    // A complex point is two numbers side by side, so 10 complex points are converted as 20
    // numbers. The array of doubles needs room for as many.
    const int32_t count = complex ? 2 * points : points;
#if ZUL_OLD_LEVEL
    // Locking may move the block, so the data address is taken only afterwards. The error returns
    // all come earlier, so none of them leaves the wave locked.
    const int8_t state = LockHandleHigh(wave);
#endif
    char* data = *wave + dataOffset;
    // The pointer that is not null picks the direction, so a caller passes exactly one. The
    // doubles are always the side with size 8 and NUMKIND_FLOAT, and the wave's own size and kind
    // describe the other.
    if (toDoubles)
        ConvertNumericArray(data, toDoubles, count, size, kind, 8, NUMKIND_FLOAT);
    else
        ConvertNumericArray(fromDoubles, data, count, 8, NUMKIND_FLOAT, size, kind);
#if ZUL_OLD_LEVEL
    // Puts back the state from before the lock instead of simply unlocking, so a wave that the
    // caller had locked stays locked.
    HSetState(wave, state);
#endif
    return 0;
}

// The element's number type as ReadTypedPoint and WriteTypedPoint take it
// apart: 0 and the element's size and kind, or the error.
int elementDescription(int32_t numType, int32_t* size, int32_t* kind) {
    // Without the complex flag, size is that of one component. Callers test the flag themselves
    // and double index and count, so the complex result of SplitNumType is not needed here.
    const int32_t base = numType & ~NT_CMPLX;
    if (base == NT_TEXT) return VORN_ERR_TEXT_WAVE;
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    if (isNonNumericKind(base)) return VORN_ERR_NON_NUMERIC_KIND;
#endif
    int32_t complex = 0;
    if (SplitNumType(base, size, kind, &complex) != 0) return VORN_ERR_UNSUPPORTED_NUMTYPE;
    return 0;
}

}  // namespace

// ---- finding and describing ---------------------------------------------------

WaveHandle FindWaveByName(const char* name) {
    return reinterpret_cast<WaveHandle>(HostCall1(CB_FIND_WAVE, ToItem(name)));
}

// With an old Vorn at an old level the folder argument is ignored and the name alone decides.
WaveHandle FindWaveInFolder(FolderHandle folder, const char* name) {
#if ZUL_OLD_LEVEL
    // Vorn versions before 3.00 have no data folders.
    if (hostVersion < 300) return FindWaveByName(name);
#endif
    return reinterpret_cast<WaveHandle>(HostCall2(CB_FIND_IN_FOLDER, ToItem(folder), ToItem(name)));
}

int NoteWaveModified(WaveHandle wave) {
    return result(HostCall1(CB_NOTE_MODIFIED, ToItem(wave)));
}

// A name that matches no wave is not an error: nothing is reported to Vorn and the result is 0.
int NoteNamedWaveModified(const char* name) {
    WaveHandle wave = FindWaveByName(name);
    return wave ? NoteWaveModified(wave) : 0;
}

// The order of the tests is the same in the getters for point count, data address and change
// stamp: format 1 from the header at every level, format 0 from its own offsets at the old levels,
// and Vorn's callback for the rest. The value returned still contains the complex flag.
int GetWaveNumType(WaveHandle wave) {
    if (isFormat1(wave)) return field<int16_t>(wave, kType1);
#if ZUL_OLD_LEVEL
    if (isFormat0(wave)) return field<int16_t>(wave, kType0);
#endif
    return result(HostCall1(CB_NUM_TYPE, ToItem(wave)));
}

int32_t GetWavePointCount(WaveHandle wave) {
    if (isFormat1(wave)) return field<int32_t>(wave, kPoints1);
#if ZUL_OLD_LEVEL
    if (isFormat0(wave)) return field<int32_t>(wave, kPoints0);
#endif
    return result(HostCall1(CB_POINT_COUNT, ToItem(wave)));
}

int GetWaveNameText(WaveHandle wave, char* name) {
    return result(HostCall2(CB_NAME_TEXT, ToItem(wave), ToItem(name)));
}

// For the formats read directly this is an address inside the handle's block, 320 or 110 bytes
// from its start. It holds only while the block stays where it is, which is why LockWaveList locks
// a wave before asking for it.
void* GetWaveDataPtr(WaveHandle wave) {
    if (isFormat1(wave)) return *wave + kData1;
#if ZUL_OLD_LEVEL
    if (isFormat0(wave)) return *wave + kData0;
#endif
    return reinterpret_cast<void*>(HostCall1(CB_DATA_PTR, ToItem(wave)));
}

int32_t GetWaveChangeStamp(WaveHandle wave) {
    if (isFormat1(wave)) return field<int32_t>(wave, kStamp1);
#if ZUL_OLD_LEVEL
    if (isFormat0(wave)) return field<int32_t>(wave, kStamp0);
#endif
    return static_cast<int32_t>(HostCall1(CB_CHANGE_STAMP, ToItem(wave)));
}

#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
int32_t GetWaveStateWord(WaveHandle wave) {
    if (isFormat1(wave)) return field<int32_t>(wave, kStateWord1);
    return static_cast<int32_t>(HostCall1(CB_STATE_WORD, ToItem(wave)));
}

int GetWaveChangeCount(WaveHandle wave) {
    // The unsigned read keeps the count from turning negative: stored bits of 0xFFFF come back as
    // 65535, not -1.
    if (isFormat1(wave)) return field<uint16_t>(wave, kModCount1);
    return result(HostCall1(CB_CHANGE_COUNT, ToItem(wave)));
}
#endif

// This pair goes through Vorn for every format, while GetWaveDimScale and SetWaveDimScale may work
// on the header directly, depending on the level.
int GetWaveXScale(WaveHandle wave, double* delta, double* offset, double* fullScaleHigh,
                  double* fullScaleLow) {
    return result(HostCall5(CB_GET_X_SCALE, ToItem(wave), ToItem(delta), ToItem(offset),
                            ToItem(fullScaleHigh), ToItem(fullScaleLow)));
}

int SetWaveXScale(WaveHandle wave, const double* delta, const double* offset,
                  const double* fullScaleHigh, const double* fullScaleLow) {
    return result(HostCall5(CB_SET_X_SCALE, ToItem(wave), ToItem(delta), ToItem(offset),
                            ToItem(fullScaleHigh), ToItem(fullScaleLow)));
}

int GetWaveUnits(WaveHandle wave, char* xUnits, char* dataUnits) {
    return result(HostCall3(CB_GET_UNITS, ToItem(wave), ToItem(xUnits), ToItem(dataUnits)));
}

int SetWaveUnits(WaveHandle wave, const char* xUnits, const char* dataUnits) {
    return result(HostCall3(CB_SET_UNITS, ToItem(wave), ToItem(xUnits), ToItem(dataUnits)));
}

TextHandle GetWaveNoteHandle(WaveHandle wave) {
    return reinterpret_cast<TextHandle>(HostCall1(CB_GET_NOTE, ToItem(wave)));
}

int SetWaveNoteHandle(WaveHandle wave, TextHandle note) {
    return result(HostCall2(CB_SET_NOTE, ToItem(wave), ToItem(note)));
}

#if !ZUL_OLD_LEVEL
int GetWaveLockState(WaveHandle wave) {
    return result(HostCall1(CB_LOCK_STATE, ToItem(wave)));
}

int SetWaveLockState(WaveHandle wave, int32_t lock) {
    return result(HostCall2(CB_SET_LOCK_STATE, ToItem(wave), ToItem(lock)));
}
#endif

// ---- dimensions ---------------------------------------------------------------

int GetWaveDimSizes(WaveHandle wave, int32_t* dimensionCount, int32_t* sizes) {
    // The whole of WAVE_SIZE_ARRAY_LENGTH entries is cleared, so a caller's array must be that
    // long, even though the functions that take sizes accept a shorter one. Clearing also supplies
    // the 0 that ends the list.
    if (sizes) std::memset(sizes, 0, WAVE_SIZE_ARRAY_LENGTH * sizeof(int32_t));
    if (isFormat1(wave)) {
        int32_t count = 0;
        // Counts up to the first 0 size. A 5 by 3 wave gives a count of 2 and sizes 5, 3, 0; a
        // wave of no points gives a count of 0. Either output may be null.
        for (; count < MAX_WAVE_DIMENSIONS; ++count) {
            const int32_t size = field<int32_t>(wave, kDimSizes1 + 4 * count);
            if (size == 0) break;
            if (sizes) sizes[count] = size;
        }
        if (dimensionCount) *dimensionCount = count;
        return 0;
    }
#if ZUL_OLD_LEVEL
    if (isFormat0(wave)) {
        // The count is 1 even for a format-0 wave without points, where format 1 would give 0.
        // Code that looks for an empty wave should test sizes[0], as LinearIndexFromDims does.
        if (dimensionCount) *dimensionCount = 1;
        if (sizes) sizes[0] = field<int32_t>(wave, kPoints0);
        return 0;
    }
#endif
    return result(HostCall3(CB_GET_DIM_SIZES, ToItem(wave), ToItem(dimensionCount), ToItem(sizes)));
}

// A numType of -1 keeps the wave's present type. With Vorn 3.00 or later, sizes and type go to the
// callback; at the old levels with an older Vorn, the request is cut down to a call of ResizeWave.
int SetWaveDimSizes(WaveHandle wave, int32_t numType, const int32_t* sizes) {
#if ZUL_OLD_LEVEL
    if (hostVersion < 300) {
        // Old Vorn versions only resize one-dimensional waves.
        int32_t size0 = 0, size1 = 0;
        firstTwoSizes(sizes, size0, size1);
        if (size1 != 0) return VORN_ERR_VORN_TOO_OLD;
        // The real type must be known before the tests below: -1 has every bit set, so it would be
        // refused as unsigned.
        if (numType == -1) numType = GetWaveNumType(wave);
        if (numType == NT_TEXT || (numType & NT_UNSIGNED)) return VORN_ERR_VORN_TOO_OLD;
        if (hostVersion < 200 && isIntegerType(numType)) return VORN_ERR_VORN_TOO_OLD;
        // A null array or a first size of 0 or 1 ends here, so 2 is the smallest size that reaches
        // ResizeWave on this path. CreateWaveDims has no such lower limit.
        if (size0 < 2) return VORN_ERR_TOO_FEW_POINTS;
        return ResizeWave(wave, size0, numType);
    }
#endif
    HostSizes copy;
    return result(
        HostCall3(CB_SET_DIM_SIZES, ToItem(wave), ToItem(numType), ToItem(hostSizes(sizes, copy))));
}

#if !ZUL_OLD_LEVEL
int SetWaveDimSizesEx(WaveHandle wave, int32_t numType, const int32_t* sizes, int32_t word) {
    // A word of 0 takes the plain callback, so the extended one is called only when there is a
    // word to pass.
    if (word == 0) return SetWaveDimSizes(wave, numType, sizes);
    HostSizes copy;
    return result(HostCall4(CB_SET_DIM_SIZES_EX, ToItem(wave), ToItem(numType),
                            ToItem(hostSizes(sizes, copy)), ToItem(word)));
}
#endif

// At level 6.2 this always asks Vorn. At the other levels a format-1 wave is answered from its
// header, and either output address may be null.
int GetWaveDimScale(WaveHandle wave, int32_t dimension, double* delta, double* offset) {
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_6_2
    if (isFormat1(wave)) {
        double d = 0, o = 0;
        if (dimension >= 0 && dimension < MAX_WAVE_DIMENSIONS) {
            d = field<double>(wave, kDeltas1 + 8 * dimension);
            o = field<double>(wave, kOffsets1 + 8 * dimension);
        } else if (dimension == WAVE_DATA_DIMENSION) {
            // For the data dimension, delta and offset carry the two full-scale values. With the
            // flag at 0 both come back as 0, whatever the header holds.
            if (field<int16_t>(wave, kFullScaleSet1) != 0) {
                d = field<double>(wave, kFullScale1);
                o = field<double>(wave, kFullScale1 + 8);
            }
        } else {
            // Returns before the outputs are written, so the caller's variables keep their old
            // values.
            return VORN_ERR_NO_DIMENSION;
        }
        if (delta) *delta = d;
        if (offset) *offset = o;
        return 0;
    }
#endif
    return result(HostCall4(CB_GET_DIM_SCALE, ToItem(wave), ToItem(dimension), ToItem(delta),
                            ToItem(offset)));
}

int SetWaveDimScale(WaveHandle wave, int32_t dimension, const double* delta, const double* offset) {
#if ZUL_OLD_LEVEL
    // These levels write the header themselves; a null address leaves its
    // value as it is, and a delta of 0 or NaN becomes 1.
    auto usableDelta = [](double d) { return (d == 0 || std::isnan(d)) ? 1.0 : d; };
    if (isFormat1(wave)) {
        if (dimension >= 0 && dimension < MAX_WAVE_DIMENSIONS) {
            // Only a dimension's delta goes through usableDelta. The offset, and both values of
            // the data full scale below, are stored exactly as given.
            if (delta) setField<double>(wave, kDeltas1 + 8 * dimension, usableDelta(*delta));
            if (offset) setField<double>(wave, kOffsets1 + 8 * dimension, *offset);
            return 0;
        }
        if (dimension == WAVE_DATA_DIMENSION) {
            // Raise the flag too, so that the full scale reads back as set.
            if (delta) setField<double>(wave, kFullScale1, *delta);
            if (offset) setField<double>(wave, kFullScale1 + 8, *offset);
            setField<int16_t>(wave, kFullScaleSet1, 1);
            return 0;
        }
        return VORN_ERR_NO_DIMENSION;
    }
    // The old header has a scale for dimension 0 and for the data only, so dimensions 1 and up are
    // refused here although format 1 accepts them. It has no full-scale flag to raise.
    if (isFormat0(wave)) {
        if (dimension == 0) {
            if (delta) setField<double>(wave, kDelta0, usableDelta(*delta));
            if (offset) setField<double>(wave, kOffset0, *offset);
            return 0;
        }
        if (dimension == WAVE_DATA_DIMENSION) {
            if (delta) setField<double>(wave, kFullScale0, *delta);
            if (offset) setField<double>(wave, kFullScale0 + 8, *offset);
            return 0;
        }
        return VORN_ERR_NO_DIMENSION;
    }
#endif
    return result(HostCall4(CB_SET_DIM_SCALE, ToItem(wave), ToItem(dimension), ToItem(delta),
                            ToItem(offset)));
}

int GetWaveDimUnits(WaveHandle wave, int32_t dimension, char* units) {
    // Emptied first, so that a dimension for which an old Vorn keeps no units reads as an empty
    // text with a result of 0.
    if (units) units[0] = '\0';
#if ZUL_OLD_LEVEL
    if (hostVersion < 300 && isFormat0(wave)) {
        // Old Vorn versions keep X units and data units only.
        char other[TEXT_BUFFER_SIZE];
        // GetWaveUnits fetches both units in one call, and other takes the one that was not asked
        // for.
        if (dimension == 0) return GetWaveUnits(wave, units, other);
        if (dimension == WAVE_DATA_DIMENSION) return GetWaveUnits(wave, other, units);
        return 0;
    }
#endif
    return result(HostCall3(CB_GET_DIM_UNITS, ToItem(wave), ToItem(dimension), ToItem(units)));
}

int SetWaveDimUnits(WaveHandle wave, int32_t dimension, const char* units) {
#if ZUL_OLD_LEVEL
    if (hostVersion < 300 && isFormat0(wave)) {
        // The null marks the unit that this call is not about. For dimensions other than 0 and the
        // data, the units are dropped and the result is still 0.
        if (dimension == 0) return SetWaveUnits(wave, units, nullptr);
        if (dimension == WAVE_DATA_DIMENSION) return SetWaveUnits(wave, nullptr, units);
        return 0;
    }
#endif
    return result(HostCall3(CB_SET_DIM_UNITS, ToItem(wave), ToItem(dimension), ToItem(units)));
}

int GetWaveDimText(WaveHandle wave, int32_t dimension, int32_t index, char* text) {
    if (isFormat0(wave)) {
        // The old header keeps no dimension texts.
        if (text) text[0] = '\0';
        return 0;
    }
    return result(
        HostCall4(CB_GET_DIM_TEXT, ToItem(wave), ToItem(dimension), ToItem(index), ToItem(text)));
}

int SetWaveDimText(WaveHandle wave, int32_t dimension, int32_t index, const char* text) {
    // The text is dropped and the call still succeeds, in step with GetWaveDimText, which reads
    // back an empty text for such a wave.
    if (isFormat0(wave)) return 0;
    return result(
        HostCall4(CB_SET_DIM_TEXT, ToItem(wave), ToItem(dimension), ToItem(index), ToItem(text)));
}

// ---- making, changing and killing ---------------------------------------------

int CreateWave1D(WaveHandle* wave, const char* name, int32_t points, int32_t numType,
                 int32_t overwrite) {
    // Cleared before anything can fail, so that a caller never sees a stale handle after an error.
    if (wave) *wave = nullptr;
    // A wave of no points is made through the dimensions callback, with all sizes 0 and a null
    // folder. CreateWaveDims returns to the lower-case createWave1D with an old Vorn, not to this
    // function, so the two cannot call each other without end.
    if (points == 0) {
        const int32_t noSizes[MAX_WAVE_DIMENSIONS] = {};
        return CreateWaveDims(wave, name, nullptr, noSizes, numType, overwrite);
    }
    return createWave1D(wave, name, points, numType, overwrite);
}

// The type check compares values, so -1 does not pass it with an old Vorn at the old levels.
// SetWaveDimSizes therefore puts in the real type before it calls this.
int ResizeWave(WaveHandle wave, int32_t points, int32_t numType) {
    if (int err = oldVornTypeCheck(numType)) return err;
    return result(HostCall3(CB_RESIZE, ToItem(wave), ToItem(points), ToItem(numType)));
}

int DeleteWave(WaveHandle wave) {
    return result(HostCall1(CB_DELETE, ToItem(wave)));
}

int CreateWaveDims(WaveHandle* wave, const char* name, FolderHandle folder, const int32_t* sizes,
                   int32_t numType, int32_t overwrite) {
    if (wave) *wave = nullptr;
#if ZUL_OLD_LEVEL
    if (hostVersion < 300) {
        // Old Vorn versions make one-dimensional waves in their only folder.
        // The wave is made through callback 42 directly: CreateWave1D would
        // send a wave of no points back here.
        int32_t size0 = 0, size1 = 0;
        firstTwoSizes(sizes, size0, size1);
        // With an old Vorn {5, 3} is refused here, while {5} goes on as a wave of 5 points and a
        // null array as one of 0 points. The folder argument is not used on this path.
        if (size1 != 0) return VORN_ERR_VORN_TOO_OLD;
        if (numType == NT_TEXT || (numType & NT_UNSIGNED)) return VORN_ERR_VORN_TOO_OLD;
        if (hostVersion < 200 && isIntegerType(numType)) return VORN_ERR_VORN_TOO_OLD;
        return createWave1D(wave, name, size0, numType, overwrite);
    }
#endif
    HostSizes copy;
    return result(HostCall6(CB_CREATE_DIMS, ToItem(wave), ToItem(name), ToItem(folder),
                            ToItem(hostSizes(sizes, copy)), ToItem(numType), ToItem(overwrite)));
}

#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
// Vorn 6.20 and later do the whole job in one callback. For older versions the steps below imitate
// it: check the options, look the wave up, then use, resize or make it. On that path wave must not
// be null, created may be, and destinationRef is not used.
int PrepareDestWave(FolderHandle folder, const char* name, int32_t destinationRef, int32_t options,
                    const int32_t* sizes, int32_t numType, WaveHandle* wave, int32_t* created) {
    if (hostVersion >= 620) {
        HostSizes copy;
        return result(HostCall8(
            CB_PREPARE_DEST, ToItem(folder), ToItem(name), ToItem(destinationRef), ToItem(options),
            ToItem(hostSizes(sizes, copy)), ToItem(numType), ToItem(wave), ToItem(created)));
    }
    // Vorn before 6.20: find or make the wave here.
    *wave = nullptr;
    if (created) *created = 0;
    // The option errors come before the lookup, so a bad combination gives the same error whether
    // or not the wave exists.
    if (options & DEST_UNAVAILABLE) return VORN_ERR_VORN_TOO_OLD;
    if ((options & DEST_CHANGE) && (options & DEST_REMAKE)) return VORN_ERR_DEST_OPTIONS;
    // Leaving out the sizes is allowed only together with a numType of -1, that is, when the
    // caller asks for no particular shape or type.
    if (!sizes && numType != -1) return VORN_ERR_DEST_OPTIONS;
    const WaveHandle found = FindWaveInFolder(folder, name);
    *wave = found;
    if (!found) {
        if (options & DEST_MUST_EXIST) return VORN_ERR_NO_WAVE;
    } else {
        // An existing wave needs DEST_MAY_EXIST. The handle is cleared again, so that the error
        // does not hand out a wave that the caller may not use.
        if (!(options & DEST_MAY_EXIST)) {
            *wave = nullptr;
            return VORN_ERR_DEST_EXISTS;
        }
        // Without DEST_CHANGE or DEST_REMAKE the existing wave is handed over with its present
        // sizes and type; those asked for are not compared with it.
        if (!(options & (DEST_CHANGE | DEST_REMAKE))) return 0;  // used as it is
    }
    bool make = !found;
    // Remaking goes the same way as making a new wave, and the found handle is dropped first so
    // that only the one from CreateWaveDims can be returned.
    if (found && (options & DEST_REMAKE)) {
        *wave = nullptr;
        make = true;
    }
    // From here on the wave is made or resized, and both need sizes. An existing wave used as it
    // is has already returned, which is how null sizes can succeed.
    if (!sizes) {
        *wave = nullptr;
        return VORN_ERR_DEST_OPTIONS;
    }
    // DEST_CHANGE keeps the same wave: *wave still holds the found handle, and a numType of -1
    // keeps its type.
    if (!make) return SetWaveDimSizes(found, numType, sizes);
    // The DEST_MAY_EXIST bit serves as the overwrite argument. When a wave is remade the bit is
    // certain to be set, because the test above returned without it.
    const int err = CreateWaveDims(wave, name, folder, sizes, numType, options & DEST_MAY_EXIST);
    // Set only when no wave was found before, so a remade wave reports 0.
    if (err == 0 && !found && created) *created = 1;
    return err;
}
#endif

// ---- elements and whole arrays --------------------------------------------------

int GetWaveDataOffset(WaveHandle wave, int32_t accessMode, int32_t* offset) {
    // Only access mode 0 is answered from the header; a format-1 wave in another mode goes to
    // Vorn. The offset counts from the start of the block, so *wave + offset is the address that
    // GetWaveDataPtr returns.
    if (isFormat1(wave) && accessMode == 0) {
        if (field<int16_t>(wave, kType1) == NT_TEXT) return VORN_ERR_TEXT_WAVE;
        *offset = kData1;
        return 0;
    }
#if ZUL_OLD_LEVEL
    if (isFormat0(wave)) {
        // The old header has one layout only, so other access modes are refused here and not
        // passed on.
        if (accessMode != 0) return VORN_ERR_VORN_TOO_OLD;
        *offset = kData0;
        return 0;
    }
#endif
    return result(HostCall3(CB_DATA_OFFSET, ToItem(wave), ToItem(accessMode), ToItem(offset)));
}

// The first dimension varies fastest. In a 5 by 3 wave the indices {2, 1} give 2 * 1 + 1 * 5 = 7.
// Only indices of dimensions that the wave has are read, so one index is enough for a
// one-dimensional wave. On an error *linearIndex is left untouched.
int LinearIndexFromDims(WaveHandle wave, const int32_t* indices, int32_t* linearIndex) {
    int32_t sizes[WAVE_SIZE_ARRAY_LENGTH];
    int32_t count = 0;
    if (int err = GetWaveDimSizes(wave, &count, sizes)) return err;
    // A wave without points has no element at all; index 0 would lie past
    // its data.
    if (sizes[0] == 0) return VORN_ERR_INDEX_RANGE;
    // Both are 64 bits wide, so that the products of 32-bit sizes and indices are formed without
    // 32-bit overflow.
    int64_t index = 0, stride = 1;
    for (int d = 0; d < MAX_WAVE_DIMENSIONS && sizes[d] != 0; ++d) {
        if (indices[d] < 0 || indices[d] >= sizes[d]) return VORN_ERR_INDEX_RANGE;
        index += indices[d] * stride;
        stride *= sizes[d];
    }
    *linearIndex = static_cast<int32_t>(index);
    return 0;
}

// value needs room for two doubles, even for a real type. linearIndex is not checked against any
// point count, so the caller must do that first, as directPoint does.
int ReadTypedPoint(int32_t numType, const void* data, int32_t linearIndex, double* value) {
    int32_t size = 0, kind = 0;
    if (int err = elementDescription(numType, &size, &kind)) return err;
    const bool complex = (numType & NT_CMPLX) != 0;
    // Counts components, not points. Complex point 3 starts at slot 6, which is byte 24 when a
    // component has 4 bytes. Widening before doubling keeps a large index from overflowing.
    const int64_t slot = complex ? 2 * static_cast<int64_t>(linearIndex) : linearIndex;
    ConvertNumericArray(static_cast<const char*>(data) + slot * size, value, complex ? 2 : 1, size,
                        kind, 8, NUMKIND_FLOAT);
    // A real point reads as a complex one with an imaginary part of 0, so callers can use both
    // values without knowing the type.
    if (!complex) value[1] = 0;
    return 0;
}

// The mirror of ReadTypedPoint, with the same slots and the same need for a checked index.
// value[1] is read only when the type is complex.
int WriteTypedPoint(int32_t numType, void* data, int32_t linearIndex, const double* value) {
    int32_t size = 0, kind = 0;
    if (int err = elementDescription(numType, &size, &kind)) return err;
    const bool complex = (numType & NT_CMPLX) != 0;
    const int64_t slot = complex ? 2 * static_cast<int64_t>(linearIndex) : linearIndex;
    ConvertNumericArray(value, static_cast<char*>(data) + slot * size, complex ? 2 : 1, 8,
                        NUMKIND_FLOAT, size, kind);
    return 0;
}

namespace {

// A point that the library reaches in the wave's block: its number type,
// the data address and its linear index. False when the wave must be asked
// of Vorn; otherwise *err holds 0 or the error of the point.
bool directPoint(WaveHandle wave, const int32_t* indices, int32_t& numType, char*& data,
                 int32_t& index, int& err) {
    err = 0;
    if (isFormat1(wave)) {
        numType = field<int16_t>(wave, kType1);
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
        // The type is judged before the index here, so a text wave reports VORN_ERR_TEXT_WAVE even
        // for an index out of range. At the other levels the index error comes first, since the
        // type is judged later, in ReadTypedPoint or WriteTypedPoint.
        if (numType == NT_TEXT)
            err = VORN_ERR_TEXT_WAVE;
        else if (isNonNumericKind(numType))
            err = VORN_ERR_NON_NUMERIC_KIND;
        if (err) return true;
#endif
        // On an error index keeps its old value. The true result below says only that Vorn need
        // not be asked, so callers must test err before they use data and index.
        err = LinearIndexFromDims(wave, indices, &index);
        data = *wave + kData1;
        return true;
    }
#if ZUL_OLD_LEVEL
    if (isFormat0(wave)) {
        // One dimension: the first index is the point.
        if (indices[0] < 0 || indices[0] >= field<int32_t>(wave, kPoints0))
            err = VORN_ERR_INDEX_RANGE;
        // These are filled in even when the index was out of range; err alone decides whether the
        // caller may use them.
        numType = field<int16_t>(wave, kType0);
        data = *wave + kData0;
        index = indices[0];
        return true;
    }
#endif
    return false;
}

}  // namespace

// If directPoint can reach the wave, its error or the converted element is the answer, and Vorn is
// asked only when it returns false. SetWavePointValue follows the same path in the other
// direction.
int GetWavePointValue(WaveHandle wave, const int32_t* indices, double* value) {
    int32_t numType = 0, index = 0;
    char* data = nullptr;
    int err = 0;
    if (directPoint(wave, indices, numType, data, index, err))
        return err ? err : ReadTypedPoint(numType, data, index, value);
    return result(HostCall3(CB_GET_POINT, ToItem(wave), ToItem(indices), ToItem(value)));
}

int SetWavePointValue(WaveHandle wave, const int32_t* indices, const double* value) {
    int32_t numType = 0, index = 0;
    char* data = nullptr;
    int err = 0;
    if (directPoint(wave, indices, numType, data, index, err))
        return err ? err : WriteTypedPoint(numType, data, index, value);
    return result(HostCall3(CB_SET_POINT, ToItem(wave), ToItem(indices), ToItem(value)));
}

// values needs one double per point, or two per point for a complex wave. The null passed on here
// selects the reading direction in convertWholeWave.
int ReadWaveAsDoubles(WaveHandle wave, double* values) {
    if (isFormat1(wave) || isFormat0(wave)) return convertWholeWave(wave, values, nullptr);
    return result(HostCall2(CB_READ_DOUBLES, ToItem(wave), ToItem(values)));
}

int WriteWaveFromDoubles(WaveHandle wave, const double* values) {
    if (isFormat1(wave) || isFormat0(wave)) return convertWholeWave(wave, nullptr, values);
    return result(HostCall2(CB_WRITE_DOUBLES, ToItem(wave), ToItem(values)));
}

// Text elements always go through Vorn, whatever the wave's format; the direct paths for numbers
// answer VORN_ERR_TEXT_WAVE for such waves.
int GetTextWavePoint(WaveHandle wave, const int32_t* indices, TextHandle text) {
    return result(HostCall3(CB_GET_TEXT_POINT, ToItem(wave), ToItem(indices), ToItem(text)));
}

int SetTextWavePoint(WaveHandle wave, const int32_t* indices, TextHandle text) {
    return result(HostCall3(CB_SET_TEXT_POINT, ToItem(wave), ToItem(indices), ToItem(text)));
}

#if !ZUL_OLD_LEVEL
// The number in the name of each of these wrappers is the callback number, and the arguments are
// passed on unchanged, without any check.
int CallbackWrapper205(ZULItem a, ZULItem b, ZULItem c) {
    return result(HostCall3(205, a, b, c));
}

int CallbackWrapper206(ZULItem a, ZULItem b, ZULItem c) {
    return result(HostCall3(206, a, b, c));
}

int CallbackWrapper207(ZULItem a, ZULItem b) {
    return result(HostCall2(207, a, b));
}

int CallbackWrapper208(ZULItem a, ZULItem b) {
    return result(HostCall2(208, a, b));
}

int CallbackWrapper211(ZULItem a) {
    return result(HostCall1(211, a));
}

int CallbackWrapper212(ZULItem a) {
    return result(HostCall1(212, a));
}
#endif

// ---- wave lists -------------------------------------------------------------------

#if ZUL_OLD_LEVEL
int8_t LockHandleHigh(HostHandle h) {
    // The state is saved before the block is touched, so that HSetState can later restore exactly
    // what the caller had.
    const int8_t state = HGetState(h);
    // The move must come before the lock, because a locked block cannot be moved. Moving it high
    // first keeps the locked block from splitting the free memory of the heap.
    MoveHHi(h);
    HLock(h);
    return state;
}

// Fills the arrays that are given, any of which may be null, and returns the largest point count:
// 10, 25 and a null wave give 25, an empty list 0. Waves are locked only when states is given,
// because without it there would be nowhere to keep what UnlockWaveList needs.
int32_t LockWaveList(const WaveHandle* waves, int32_t count, int32_t* numTypes,
                     int32_t* pointCounts, int8_t* states, void** dataPtrs) {
    // All entries are cleared first, so those of null waves, which the second loop skips, read as
    // 0 or null.
    for (int32_t i = 0; i < count; ++i) {
        if (numTypes) numTypes[i] = 0;
        if (pointCounts) pointCounts[i] = 0;
        if (states) states[i] = 0;
        if (dataPtrs) dataPtrs[i] = nullptr;
    }
    int32_t largest = 0;
    for (int32_t i = 0; i < count; ++i) {
        WaveHandle wave = waves[i];
        if (!wave) continue;
        const int32_t points = GetWavePointCount(wave);
        if (numTypes) numTypes[i] = GetWaveNumType(wave);
        if (pointCounts) pointCounts[i] = points;
        // Locked before its address is taken, so that the address holds.
        if (states) states[i] = LockHandleHigh(wave);
        if (dataPtrs) dataPtrs[i] = GetWaveDataPtr(wave);
        if (points > largest) largest = points;
    }
    return largest;
}

// Needs the same list in the same order as LockWaveList, since states[i] belongs to waves[i]. Null
// states mean that nothing was locked. Each wave returns to its saved state, so one that was
// locked beforehand stays locked.
void UnlockWaveList(const WaveHandle* waves, int32_t count, const int8_t* states) {
    if (!states) return;
    for (int32_t i = 0; i < count; ++i)
        if (waves[i]) HSetState(waves[i], states[i]);
}
#endif
