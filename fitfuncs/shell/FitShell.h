// The shell that every fit-function plug-in consists of apart from its
// functions: the message entry, the function-address switch, the start-up
// sequence, the parameter blocks in which Vorn passes an external
// function's arguments, and the failure result.
//
// A parameter block holds the declared parameters last first, then (for a
// thread-safe function) Vorn's slot, then the result, packed without
// padding. Handles and Vorn's slot are pointer-sized in the 64-bit build
// and 4 bytes in the shipped 32-bit one, where the sizes are held below.
#pragma once

#include "hostsupport/ZULHost.h"
#include "FitErrors.h"

#include <cstdint>

namespace fitshell {

// An external function: takes its parameter block, returns 0 or an error
// code, and writes the block's result on every path.
typedef int(ZUL_CDECL* ExternalFunction)(void* block);

// How a module's main starts it. Each kind is declared only at the library
// levels whose routines it calls.
enum StartKind {
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_2
    // EmptyStartupHook, then as START_PLAIN.
    START_AFTER_STARTUP_HOOK,
#endif
    // ZULInit, SetZULEntry, then the record's result 10001 when Vorn's
    // version number is below the minimum, else 0; main returns 0.
    START_PLAIN,
#if ZUL_LIBRARY_LEVEL == ZUL_LEVEL_6_2
    // The thread-safe build: from the minimum version on as START_PLAIN.
    // Below it main returns 978 off Vorn's main thread and leaves the
    // record's result alone; on the main thread it sets Vorn's own 163 and
    // returns 1.
    START_THREAD_SAFE,
#endif
};

// What a module tells its shell.
struct FitModule {
    const ExternalFunction* functions;  // in the order of the ZULF list
    int count;
    int minimumVersion;  // Vorn's version number, major * 100 + minor * 10 + fix
    StartKind start;
    // The answer to a direct call (message 14): 0, or the module's refusal.
    ZULResult directCallAnswer;
};
// Defined by each module. The shell defines the module's main from it.
extern const FitModule kFitModule;

// Item 0 of the current message as a function index, and the address of
// that function; 0 for an index that names none.
ZULResult FunctionAddressForIndex();

// The message entry: message 15 is answered with a function's address,
// message 14 with the module's direct-call answer, anything else with 0.
extern "C" void ZUL_CDECL ZULEntry();

// The failure value of a numeric result: every bit but the sign set.
inline double FailureValue() {
    double value;
    SetDoubleNaN(&value);
    return value;
}

// Writes a block's result, the failure value when code is not 0, and
// returns the code. (The block is packed: its result is written whole,
// never through a pointer to the unaligned field.)
template <typename Block>
inline int Finish(Block* block, int code, double value) {
    block->result = code != FIT_OK ? FailureValue() : value;
    return code;
}

// Reads a coefficient wave of 32-bit or 64-bit floats and hands its values
// to compute(const T* values, int32_t count, double* value), which returns 0
// or an error code. A null wave gives FIT_ERR_NO_WAVE, any other number type
// FIT_ERR_NOT_FLOAT.
template <typename Compute>
inline int WithCoefficients(WaveHandle wave, double* value, Compute compute) {
    if (!wave) return FIT_ERR_NO_WAVE;
    const int32_t count = GetWavePointCount(wave);
    switch (GetWaveNumType(wave)) {
        case 4: return compute(static_cast<const double*>(GetWaveDataPtr(wave)), count, value);
        case 2: return compute(static_cast<const float*>(GetWaveDataPtr(wave)), count, value);
        default: return FIT_ERR_NOT_FLOAT;
    }
}

// The body of an external function f(coefficient wave, x) and of its
// variants (Block: WaveXBlock, WaveXDBlock, SafeWaveXBlock): the wave's
// values as WithCoefficients hands them, x, and d (0 where the block has
// none) go to compute(values, count, x, d, &value), which returns 0 or an
// error code; the block's result is written on every path.
template <typename Block, typename Compute>
inline int EvaluateWaveX(void* raw, Compute compute) {
    Block* block = static_cast<Block*>(raw);
    const double x = block->x;
    double d = 0;
    if constexpr (requires { block->d; }) d = block->d;
    double value = 0;
    const int code = WithCoefficients(
        block->coefficients, &value,
        [&](const auto* w, int32_t count, double* out) { return compute(w, count, x, d, out); });
    return Finish(block, code, value);
}

#pragma pack(push, 1)
// f(coefficient wave, x).
struct WaveXBlock {
    double x;
    WaveHandle coefficients;
    double result;
};
// f(coefficient wave, x, d).
struct WaveXDBlock {
    double d;
    double x;
    WaveHandle coefficients;
    double result;
};
// A thread-safe f(coefficient wave, x): Vorn's slot before the result.
struct SafeWaveXBlock {
    double x;
    WaveHandle coefficients;
    ZULItem hostSlot;
    double result;
};
// f(x, y).
struct TwoNumberBlock {
    double second;
    double first;
    double result;
};
// f(p1, p2, p3).
struct ThreeNumberBlock {
    double p3;
    double p2;
    double p1;
    double result;
};
// f(coefficient wave, output wave, input wave), all at once.
struct AllAtOnceBlock {
    WaveHandle xWave;
    WaveHandle yWave;
    WaveHandle coefficients;
    double result;
};
#pragma pack(pop)

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(WaveXBlock) == 20 && offsetof(WaveXBlock, result) == 12);
static_assert(sizeof(WaveXDBlock) == 28 && offsetof(WaveXDBlock, coefficients) == 16 &&
              offsetof(WaveXDBlock, result) == 20);
static_assert(sizeof(SafeWaveXBlock) == 24 && offsetof(SafeWaveXBlock, hostSlot) == 12 &&
              offsetof(SafeWaveXBlock, result) == 16);
static_assert(sizeof(TwoNumberBlock) == 24 && offsetof(TwoNumberBlock, result) == 16);
static_assert(sizeof(ThreeNumberBlock) == 32 && offsetof(ThreeNumberBlock, result) == 24);
static_assert(sizeof(AllAtOnceBlock) == 20 && offsetof(AllAtOnceBlock, yWave) == 4 &&
              offsetof(AllAtOnceBlock, coefficients) == 8 &&
              offsetof(AllAtOnceBlock, result) == 12);
#endif

}  // namespace fitshell
