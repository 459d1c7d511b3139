// The fit modules' part of the module fixture: the parameter blocks in
// which Vorn passes an external function's arguments, and calls of a
// module's functions through the addresses that message 15 answers, as
// Vorn's curve fitter makes them. Loading modules, the host's state and
// waves are the stand-in host's fixture's.
#pragma once

#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace fittest {

using namespace vorn::test;

// The parameter blocks, written for the handle type of this build (the
// shipped 32-bit build has 4-byte handles and slots).
#pragma pack(push, 1)
struct WaveXBlock {
    double x;
    WaveHandle wave;
    double result;
};
struct WaveXDBlock {
    double d;
    double x;
    WaveHandle wave;
    double result;
};
struct SafeWaveXBlock {
    double x;
    WaveHandle wave;
    ZULItem hostSlot;
    double result;
};
struct AllAtOnceBlock {
    WaveHandle xWave;
    WaveHandle yWave;
    WaveHandle pWave;
    double result;
};
struct TwoNumberBlock {
    double y;
    double x;
    double result;
};
struct ThreeNumberBlock {
    double p3;
    double p2;
    double p1;
    double result;
};
#pragma pack(pop)
static_assert(offsetof(WaveXBlock, result) == 8 + sizeof(WaveHandle));
static_assert(offsetof(WaveXDBlock, result) == 16 + sizeof(WaveHandle));
static_assert(offsetof(SafeWaveXBlock, result) == 8 + sizeof(WaveHandle) + sizeof(ZULItem));
static_assert(offsetof(AllAtOnceBlock, result) == 3 * sizeof(WaveHandle));

using ExternalProc = int(ZUL_CDECL*)(void*);

// The function's address through message 15, as Vorn asks for it.
inline ExternalProc functionAt(vorn::ZulModule& module, int index) {
    return reinterpret_cast<ExternalProc>(
        module.sendMessage(MSG_FUNCTION_ADDRESS, {static_cast<ZULItem>(index)}));
}

struct Outcome {
    int code;
    double value;
    uint64_t bits() const {
        uint64_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    }
};

inline constexpr uint64_t kFailureBits = 0x7FFFFFFFFFFFFFFFull;

// f(coefficient wave, x) of a module at an index.
inline Outcome callWaveX(vorn::ZulModule& module, int index, WaveHandle wave, double x) {
    WaveXBlock block{x, wave, 12345.0};
    const int code = functionAt(module, index)(&block);
    return {code, block.result};
}

// Calls of f(coefficient wave, x) that must fail: each with its code and
// exactly the failure bits in the result.
struct Failure {
    WaveHandle wave;
    int code;
};

inline void expectFailures(vorn::ZulModule& module, int index, double x,
                           std::initializer_list<Failure> failures) {
    for (const Failure& f : failures) {
        const Outcome o = callWaveX(module, index, f.wave, x);
        EXPECT_EQ(o.code, f.code) << "function " << index;
        EXPECT_EQ(o.bits(), kFailureBits) << "function " << index;
    }
}

}  // namespace fittest
