// Wave access: finding waves, their type, size, scaling, units, texts and
// note, reading and writing elements and whole arrays, and making, changing
// and killing waves.
//
// A wave's block starts with a header whose 16-bit format word (offset 26)
// tells its layout. Format-1 headers (and at levels 2 and 5.0 the old
// format-0 headers) are read straight from the block, so that element and
// array access on them makes no callback; for any other format the routines
// ask Vorn. None of the routines checks the wave handle: callers test for a
// null handle first. Data addresses stay valid only until something moves
// the block (any call that changes the wave).
#pragma once

#include "hostsupport/NumberTypes.h"
#include "hostsupport/ZULHost.h"

// Error codes of the wave routines (Vorn's own codes pass through).
enum {
    VORN_ERR_NO_WAVE = 2,          // no such wave
    VORN_ERR_TOO_FEW_POINTS = 10,  // the old resize imitation needs 2 points
    VORN_ERR_DEST_EXISTS = 27,     // destination wave exists
    VORN_ERR_UNSUPPORTED_NUMTYPE = 190,
    VORN_ERR_NO_DIMENSION = 380,
    VORN_ERR_TEXT_WAVE = 412,          // a text wave where numbers are needed
    VORN_ERR_INDEX_RANGE = 414,        // an index outside its dimension
    VORN_ERR_NON_NUMERIC_KIND = 1252,  // wave kinds 0x100 and 0x4000 (level 6.2)
    VORN_ERR_DEST_OPTIONS = 1506,      // contradictory destination options
};

enum {
    // Dimensions of a wave, and entries of a dimension-size array that
    // passes to Vorn (the sizes of dimensions 0 to 3, then zeros).
    MAX_WAVE_DIMENSIONS = 4,
    WAVE_SIZE_ARRAY_LENGTH = 11,
    // The dimension number of the data values (units and full scale).
    WAVE_DATA_DIMENSION = -1,
};

// Options of PrepareDestWave.
enum {
    DEST_MAY_EXIST = 1,      // an existing wave may be used or overwritten
    DEST_CHANGE = 2,         // change an existing wave's sizes and type
    DEST_REMAKE = 4,         // make the wave anew even if it exists
    DEST_UNAVAILABLE = 8,    // not available: VORN_ERR_VORN_TOO_OLD
    DEST_MUST_EXIST = 0x10,  // the wave must exist
};

extern "C" {

// ---- finding and describing ------------------------------------------------

// The wave of that name in the current data folder; null when none.
WaveHandle FindWaveByName(const char* name);
// The wave of that name in a data folder (null: the current one).
WaveHandle FindWaveInFolder(FolderHandle folder, const char* name);
// Tells Vorn that the wave's data changed.
int NoteWaveModified(WaveHandle wave);
// The same for the wave of that name; nothing (0) when there is none.
int NoteNamedWaveModified(const char* name);

int GetWaveNumType(WaveHandle wave);
int32_t GetWavePointCount(WaveHandle wave);
// The name into a buffer of NAME_BUFFER_SIZE bytes.
int GetWaveNameText(WaveHandle wave, char* name);
// The address of the first element.
void* GetWaveDataPtr(WaveHandle wave);
int32_t GetWaveChangeStamp(WaveHandle wave);
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
int32_t GetWaveStateWord(WaveHandle wave);
// The 16-bit modification counter.
int GetWaveChangeCount(WaveHandle wave);
#endif

// The scaling of dimension 0 and the data full scale (any address may be
// null). Vorn reads the first X value as the delta and the second as the
// offset; the full scale comes as its high value, then its low value.
int GetWaveXScale(WaveHandle wave, double* delta, double* offset, double* fullScaleHigh,
                  double* fullScaleLow);
// Sets them; a null address leaves that value unchanged.
int SetWaveXScale(WaveHandle wave, const double* delta, const double* offset,
                  const double* fullScaleHigh, const double* fullScaleLow);
// Units buffers hold TEXT_BUFFER_SIZE bytes; null units leave them unchanged.
int GetWaveUnits(WaveHandle wave, char* xUnits, char* dataUnits);
int SetWaveUnits(WaveHandle wave, const char* xUnits, const char* dataUnits);
// The note (Vorn's handle, not to be freed; null for a wave without one).
TextHandle GetWaveNoteHandle(WaveHandle wave);
// The handle becomes the wave's note and Vorn's.
int SetWaveNoteHandle(WaveHandle wave, TextHandle note);
#if !ZUL_OLD_LEVEL
int GetWaveLockState(WaveHandle wave);
int SetWaveLockState(WaveHandle wave, int32_t lock);
#endif

// ---- dimensions -------------------------------------------------------------

// sizes (when given) holds WAVE_SIZE_ARRAY_LENGTH entries and is cleared
// first; the count is the number of leading non-zero sizes.
int GetWaveDimSizes(WaveHandle wave, int32_t* dimensionCount, int32_t* sizes);
// sizes holds the sizes of dimensions 0 to 3, ending at the first 0; a
// number type of -1 keeps the wave's type.
int SetWaveDimSizes(WaveHandle wave, int32_t numType, const int32_t* sizes);
#if !ZUL_OLD_LEVEL
// With a non-zero fourth word Vorn clears the data as the shape changes.
int SetWaveDimSizesEx(WaveHandle wave, int32_t numType, const int32_t* sizes, int32_t word);
#endif
// Dimension 0 to 3, or WAVE_DATA_DIMENSION for the full scale (high, low).
int GetWaveDimScale(WaveHandle wave, int32_t dimension, double* delta, double* offset);
int SetWaveDimScale(WaveHandle wave, int32_t dimension, const double* delta, const double* offset);
int GetWaveDimUnits(WaveHandle wave, int32_t dimension, char* units);
int SetWaveDimUnits(WaveHandle wave, int32_t dimension, const char* units);
// A text per dimension (index -1) and per element (index 0 and up), in a
// buffer of TEXT_BUFFER_SIZE bytes.
int GetWaveDimText(WaveHandle wave, int32_t dimension, int32_t index, char* text);
int SetWaveDimText(WaveHandle wave, int32_t dimension, int32_t index, const char* text);

// ---- making, changing and killing -------------------------------------------

int CreateWave1D(WaveHandle* wave, const char* name, int32_t points, int32_t numType,
                 int32_t overwrite);
int ResizeWave(WaveHandle wave, int32_t points, int32_t numType);
int DeleteWave(WaveHandle wave);
// sizes: the sizes of dimensions 0 to 3, ending at the first 0; folder null:
// the current data folder.
int CreateWaveDims(WaveHandle* wave, const char* name, FolderHandle folder, const int32_t* sizes,
                   int32_t numType, int32_t overwrite);
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
// Finds or makes an operation's destination wave (options DEST_...; sizes
// may be null only with number type -1; created may be null).
int PrepareDestWave(FolderHandle folder, const char* name, int32_t destinationRef, int32_t options,
                    const int32_t* sizes, int32_t numType, WaveHandle* wave, int32_t* created);
#endif

// ---- elements and whole arrays ----------------------------------------------

// The byte offset of the first element from the block start; accessMode 0.
int GetWaveDataOffset(WaveHandle wave, int32_t accessMode, int32_t* offset);
// indices: one per dimension; value: real and imaginary part.
int GetWavePointValue(WaveHandle wave, const int32_t* indices, double* value);
int SetWavePointValue(WaveHandle wave, const int32_t* indices, const double* value);
// values: the point count of doubles, twice that for a complex wave.
int ReadWaveAsDoubles(WaveHandle wave, double* values);
int WriteWaveFromDoubles(WaveHandle wave, const double* values);
// The element's text into the caller's handle, and back.
int GetTextWavePoint(WaveHandle wave, const int32_t* indices, TextHandle text);
int SetTextWavePoint(WaveHandle wave, const int32_t* indices, TextHandle text);
// The element's index in the data, dimension 0 varying fastest.
int LinearIndexFromDims(WaveHandle wave, const int32_t* indices, int32_t* linearIndex);
// One element of an array of that number type, as two doubles (the second 0
// for a real type), and back.
int ReadTypedPoint(int32_t numType, const void* data, int32_t linearIndex, double* value);
int WriteTypedPoint(int32_t numType, void* data, int32_t linearIndex, const double* value);

#if !ZUL_OLD_LEVEL
// Services that no plug-in of the suite calls, passed through unchanged.
int CallbackWrapper205(ZULItem a, ZULItem b, ZULItem c);
int CallbackWrapper206(ZULItem a, ZULItem b, ZULItem c);
int CallbackWrapper207(ZULItem a, ZULItem b);
int CallbackWrapper208(ZULItem a, ZULItem b);
int CallbackWrapper211(ZULItem a);
int CallbackWrapper212(ZULItem a);
#endif

#if ZUL_OLD_LEVEL
// ---- wave lists --------------------------------------------------------------

// Keeps the handle's state, moves the block high and locks it; returns the
// kept state.
int8_t LockHandleHigh(HostHandle h);
// For each non-null wave of the list: its type, point count and data
// address, and with a state array its kept state after locking it. Every
// given array (count entries) is cleared first. Returns the largest point
// count.
int32_t LockWaveList(const WaveHandle* waves, int32_t count, int32_t* numTypes,
                     int32_t* pointCounts, int8_t* states, void** dataPtrs);
// Restores each non-null wave's kept state.
void UnlockWaveList(const WaveHandle* waves, int32_t count, const int8_t* states);
#endif

}  // extern "C"
