// The fit modules' part of the module fixture: the layout of the parameter
// blocks in which Vorn passes an external function's arguments, and calls of a
// module's functions through the addresses that message 15 answers, as
// Vorn's curve fitter makes them. Loading modules, the host's state and
// waves are the stand-in host's fixture's.
#pragma once

#include "FitShell.h"
#include "vorn/ModuleFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace fittest {

using namespace vorn::test;

// The parameter blocks are the shell's, written once for both builds; here
// each field's offset is held against the packed layout Vorn builds, with
// handles and Vorn's slot of this build's size (4 bytes in the shipped
// 32-bit build).
using fitshell::AllAtOnceBlock;
using fitshell::SafeWaveXBlock;
using fitshell::ThreeNumberBlock;
using fitshell::TwoNumberBlock;
using fitshell::WaveXBlock;
using fitshell::WaveXDBlock;

constexpr size_t kHandle = sizeof(WaveHandle);
static_assert(offsetof(WaveXBlock, coefficients) == 8 &&
              offsetof(WaveXBlock, result) == 8 + kHandle && sizeof(WaveXBlock) == 16 + kHandle);
static_assert(offsetof(WaveXDBlock, x) == 8 && offsetof(WaveXDBlock, coefficients) == 16 &&
              offsetof(WaveXDBlock, result) == 16 + kHandle && sizeof(WaveXDBlock) == 24 + kHandle);
static_assert(offsetof(SafeWaveXBlock, coefficients) == 8 &&
              offsetof(SafeWaveXBlock, hostSlot) == 8 + kHandle &&
              offsetof(SafeWaveXBlock, result) == 8 + kHandle + sizeof(ZULItem) &&
              sizeof(SafeWaveXBlock) == 16 + kHandle + sizeof(ZULItem));
static_assert(offsetof(TwoNumberBlock, first) == 8 && offsetof(TwoNumberBlock, result) == 16 &&
              sizeof(TwoNumberBlock) == 24);
static_assert(offsetof(ThreeNumberBlock, p2) == 8 && offsetof(ThreeNumberBlock, p1) == 16 &&
              offsetof(ThreeNumberBlock, result) == 24 && sizeof(ThreeNumberBlock) == 32);
static_assert(offsetof(AllAtOnceBlock, yWave) == kHandle &&
              offsetof(AllAtOnceBlock, coefficients) == 2 * kHandle &&
              offsetof(AllAtOnceBlock, result) == 3 * kHandle &&
              sizeof(AllAtOnceBlock) == 8 + 3 * kHandle);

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
