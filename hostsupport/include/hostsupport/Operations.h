// Template operations: registering an operation with its template, the
// runtime parameter block that Vorn fills for each call, the output
// variables, destination waves, and the resolution of wave ranges.
//
// Included by ZULHost.h after the level settings.
//
// The parameter block
// -------------------
// Vorn lays the block out from the template, in template order: for every
// flag and then for every parameter a 4-byte present word, the values, and
// one 4-byte set word per value; after the last parameter two 4-byte trailer
// words. Values follow each other without gaps, so a double may lie at any
// offset: read the block with the helpers below (or through structs declared
// under #pragma pack(1)), never through an aligned double pointer.
//
//   number             8  (double)
//   string             TextHandle (Vorn's; copy the text, do not dispose)
//   wave               WaveHandle
//   name               32 (NUL-terminated)
//   dataFolderAndName  FolderAndNameValue (FolderHandle, 32-byte name); its
//                      set word is the destination reference word for
//                      PrepareDestWave and SetDestWaveRef
//   waveRange          WaveRangeValue
//
// On the 32-bit target (the one that ships) a handle is 4 bytes and every
// block is exactly as Vorn lays it out. On the 64-bit target a handle slot
// is pointer-sized (8 bytes) and every other field keeps its width; declare
// blocks with the types below and both targets come out right.
#pragma once

#include "hostsupport/ZULTypes.h"

#include <cstdint>
#include <cstring>

// The execute routine of a template operation: takes the address of the
// filled parameter block, returns 0 or an error code.
typedef int(ZUL_CDECL* ZULOperationProc)(void* paramBlock);

#pragma pack(push, 1)

// The value of a waveRange parameter: 28 bytes on the 32-bit target.
struct WaveRangeValue {
    WaveHandle waveH;
    double startCoord;       // start of the range (points or X)
    double endCoord;         // end of the range
    int32_t rangeSpecified;  // non-zero when the command wrote a range
    int32_t isPoint;         // non-zero: start and end are point numbers; zero: X values
};

// The value of a dataFolderAndName parameter: 36 bytes on the 32-bit target.
struct FolderAndNameValue {
    FolderHandle folderH;  // null: the current data folder
    char name[NAME_BUFFER_SIZE];
};

// The two words Vorn writes after the last parameter.
struct OperationBlockTrailer {
    int32_t words[2];
};

// The block of ResolveWaveRange: 48 bytes on the 32-bit target. On the 64-bit
// target the wave handle widens to 8 bytes, which moves the three output
// words by 4 (52 bytes in all); use the member names, not fixed offsets.
struct WaveRangeResolveBlock {
    double startCoord;  // from the range value
    double endCoord;
    int32_t modeA;    // the suite sets 3
    int32_t isPoint;  // the range value's point-numbers word
    int32_t modeB;    // the suite sets 1
    WaveHandle waveH;
    int32_t modeC;       // the suite sets 2
    int32_t firstPoint;  // output: the lower point of the range, clipped to the wave
    int32_t lastPoint;   // output: the higher point
    int32_t reversed;    // output: non-zero when the range runs from high to low
};

#pragma pack(pop)

// Widths of the parts of a parameter block on this target.
enum {
    OP_WORD_SIZE = 4,  // present, set and trailer words
    OP_NUMBER_SIZE = 8,
    OP_HANDLE_SIZE = sizeof(WaveHandle),  // string, wave
    OP_NAME_SIZE = NAME_BUFFER_SIZE,
    OP_FOLDER_AND_NAME_SIZE = sizeof(FolderAndNameValue),
    OP_WAVE_RANGE_SIZE = sizeof(WaveRangeValue),
    OP_TRAILER_SIZE = sizeof(OperationBlockTrailer),
};

static_assert(OP_WAVE_RANGE_SIZE == OP_HANDLE_SIZE + 24);
static_assert(OP_FOLDER_AND_NAME_SIZE == OP_HANDLE_SIZE + 32);
static_assert(sizeof(WaveRangeResolveBlock) == 44 + OP_HANDLE_SIZE);
static_assert(offsetof(WaveRangeResolveBlock, waveH) == 28);
static_assert(offsetof(WaveRangeResolveBlock, firstPoint) == 32 + OP_HANDLE_SIZE);
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(WaveRangeValue) == 28, "a wave range value is 28 bytes");
static_assert(sizeof(FolderAndNameValue) == 36, "a data folder and name is 36 bytes");
static_assert(sizeof(WaveRangeResolveBlock) == 48, "the range-resolution block is 48 bytes");
static_assert(offsetof(WaveRangeResolveBlock, firstPoint) == 36);
static_assert(offsetof(WaveRangeResolveBlock, lastPoint) == 40);
static_assert(offsetof(WaveRangeResolveBlock, reversed) == 44);
#endif

// ---- reading a block --------------------------------------------------------
// Each reads at a byte offset of the block, whatever its alignment.

template <typename T>
inline T ReadParamField(const void* block, size_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(block) + offset, sizeof value);
    return value;
}

inline int32_t ReadParamWord(const void* block, size_t offset) {
    return ReadParamField<int32_t>(block, offset);
}

inline double ReadParamDouble(const void* block, size_t offset) {
    return ReadParamField<double>(block, offset);
}

inline HostHandle ReadParamHandle(const void* block, size_t offset) {
    return ReadParamField<HostHandle>(block, offset);
}

inline WaveRangeValue ReadParamWaveRange(const void* block, size_t offset) {
    return ReadParamField<WaveRangeValue>(block, offset);
}

// Copies a 32-byte name field into a buffer of NAME_BUFFER_SIZE bytes; the
// copy always ends in a NUL.
inline void ReadParamName(const void* block, size_t offset, char* name) {
    std::memcpy(name, static_cast<const char*>(block) + offset, NAME_BUFFER_SIZE);
    name[NAME_BUFFER_SIZE - 1] = '\0';
}

// Clears a range-resolution block and fills its inputs from a range value,
// the way every operation of the suite does before ResolveWaveRange.
inline void PrepareWaveRangeResolve(WaveRangeResolveBlock* block, const WaveRangeValue& range) {
    std::memset(block, 0, sizeof *block);
    block->startCoord = range.startCoord;
    block->endCoord = range.endCoord;
    block->modeA = 3;
    block->isPoint = range.isPoint;
    block->modeB = 1;
    block->waveH = range.waveH;
    block->modeC = 2;
}

// ---- the size of a block, from its template ---------------------------------
// OperationBlockSize(template) gives the size in bytes of the block that the
// template lays out on this target, or -1 when the template cannot be read.
// It is constexpr, so that a plug-in can hold its registered size against
// its template at compile time:
//   static_assert(OperationBlockSize(kFindAPeakTemplate) == sizeof(FindAPeakBlock));

namespace zul_template_layout {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr void SkipBlanks(const char* t, size_t& i) {
    while (IsBlank(t[i])) ++i;
}

constexpr size_t SkipWord(const char* t, size_t i) {
    while (IsWordChar(t[i])) ++i;
    return i;
}

constexpr bool WordIs(const char* t, size_t start, size_t end, const char* word) {
    size_t k = 0;
    for (; start + k < end; ++k)
        if (word[k] == '\0' || word[k] != t[start + k]) return false;
    return word[k] == '\0';
}

// The width of one value of the type named by t[start, end); -1 for no type.
constexpr int32_t ValueWidth(const char* t, size_t start, size_t end) {
    if (WordIs(t, start, end, "number")) return OP_NUMBER_SIZE;
    if (WordIs(t, start, end, "string")) return OP_HANDLE_SIZE;
    if (WordIs(t, start, end, "wave")) return OP_HANDLE_SIZE;
    if (WordIs(t, start, end, "name")) return OP_NAME_SIZE;
    if (WordIs(t, start, end, "dataFolderAndName")) return OP_FOLDER_AND_NAME_SIZE;
    if (WordIs(t, start, end, "waveRange")) return OP_WAVE_RANGE_SIZE;
    return -1;
}

// One typed value, "type:name" or "type:{name,modifiers}": its width plus
// its set word; -1 when malformed.
constexpr int32_t TypedValue(const char* t, size_t& i) {
    SkipBlanks(t, i);
    const size_t start = i;
    const size_t end = SkipWord(t, i);
    const int32_t width = ValueWidth(t, start, end);
    if (width < 0 || t[end] != ':') return -1;
    i = end + 1;
    if (t[i] == '{') {
        while (t[i] != '}') {
            if (t[i] == '\0') return -1;
            ++i;
        }
        ++i;
    } else {
        const size_t nameEnd = SkipWord(t, i);
        if (nameEnd == i) return -1;
        i = nameEnd;
    }
    return width + OP_WORD_SIZE;
}

// A flag's or parameter's values: one typed value, or a braced group of them
// (brackets inside mark optional members and do not change the layout).
constexpr int32_t ValueSpec(const char* t, size_t& i) {
    SkipBlanks(t, i);
    if (t[i] != '{') return TypedValue(t, i);
    ++i;
    int32_t size = 0;
    for (;;) {
        SkipBlanks(t, i);
        const char c = t[i];
        if (c == '}') {
            ++i;
            return size > 0 ? size : -1;
        }
        if (c == ',' || c == '[' || c == ']') {
            ++i;
            continue;
        }
        const int32_t v = TypedValue(t, i);
        if (v < 0) return -1;
        size += v;
    }
}

}  // namespace zul_template_layout

constexpr int32_t OperationBlockSize(const char* templateText) {
    using namespace zul_template_layout;
    const char* t = templateText;
    size_t i = 0;
    SkipBlanks(t, i);
    const size_t nameEnd = SkipWord(t, i);
    if (nameEnd == i) return -1;
    i = nameEnd;
    int32_t size = 0;
    for (;;) {
        SkipBlanks(t, i);
        const char c = t[i];
        if (c == '\0') break;
        if (c == ',' || c == '[' || c == ']') {  // between parameters
            ++i;
            continue;
        }
        if (c == '/') {  // a flag: its present word, then its values if any
            const size_t flagEnd = SkipWord(t, i + 1);
            if (flagEnd == i + 1) return -1;
            i = flagEnd;
            size += OP_WORD_SIZE;
            int32_t values = 0;
            if (t[i] == '=') {
                ++i;
                values = ValueSpec(t, i);
            } else if (t[i] == '[' && t[i + 1] == '=') {
                i += 2;
                values = ValueSpec(t, i);
                SkipBlanks(t, i);
                if (t[i] != ']') return -1;
                ++i;
            }
            if (values < 0) return -1;
            size += values;
            continue;
        }
        const int32_t values = ValueSpec(t, i);  // a parameter
        if (values < 0) return -1;
        size += OP_WORD_SIZE + values;
    }
    return size + OP_TRAILER_SIZE;
}

extern "C" {

#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
// Registers a template operation (callback 187); call it from main after
// ZULInit. The variable lists name the output variables, each name ended by
// ";" ("V_Flag;V_peakX;"), or are empty. The suite passes 0 as options.
// Returns 0 or Vorn's error code, which main makes its start-up result; at
// level 6.2, 978 off Vorn's main thread.
int RegisterOperation(const char* templateText, const char* numVarNames, const char* strVarNames,
                      int32_t blockSize, ZULOperationProc execute, int32_t options);
// Set an output variable of the running operation (callbacks 188 and 189).
int SetOutputNumVar(const char* name, double value);
int SetOutputStrVar(const char* name, const char* text);

// Services that no plug-in of the suite calls, passed through unchanged.
int CallbackWrapper190(ZULItem a, ZULItem b);
int CallbackWrapper191(ZULItem a, double b, double c);
int CallbackWrapper192(ZULItem a, ZULItem b, ZULItem c);
#endif

#if !ZUL_OLD_LEVEL
// Ties a wave that the running operation made or chose to the destination
// parameter whose set word (the reference word) is given (callback 209).
int SetDestWaveRef(WaveHandle wave, int32_t refWord);

int CallbackWrapper198(ZULItem a, ZULItem b, ZULItem c, ZULItem d, ZULItem e);
int CallbackWrapper199(ZULItem a, ZULItem b, ZULItem c);
int CallbackWrapper200(ZULItem a, ZULItem b, ZULItem c, ZULItem d);
int CallbackWrapper201(ZULItem a, ZULItem b, ZULItem c);
int CallbackWrapper202(ZULItem a, ZULItem b);
int CallbackWrapper203(ZULItem a, ZULItem b);
int CallbackWrapper217(ZULItem a, ZULItem b, ZULItem c);
int CallbackWrapper218(ZULItem a, ZULItem b);
int CallbackWrapper219(ZULItem a, ZULItem b, ZULItem c);
#endif

// Vorn turns the range of a prepared block into its first and last point
// and the reversed flag (callback 41). 0 or Vorn's error code.
int ResolveWaveRange(WaveRangeResolveBlock* block);

}  // extern "C"
