// Loading the fit modules into the stand-in host, making coefficient waves,
// and calling external functions through their packed parameter blocks as
// Vorn's curve fitter does.
#pragma once

#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace fittest {

inline std::unique_ptr<vorn::ZulModule> loadModule(const std::string& name) {
    std::string error;
    auto module = vorn::ZulModule::load(vorn::executableFolder() + "plugins\\" + name + ".zul",
                                        &error);
    EXPECT_TRUE(module) << name << ": " << error;
    return module;
}

// A wave of the given number type holding the values (converted by the
// host's rules); 0 makes a text wave of that many points.
inline WaveHandle makeWave(const std::string& name, int32_t numType,
                           const std::vector<double>& values) {
    vorn::data::Wave* wave = nullptr;
    const int32_t n = static_cast<int32_t>(values.size());
    EXPECT_EQ(vorn::data::createWave(vorn::data::current(), name, numType, {n, 0, 0, 0}, true,
                                     &wave),
              0);
    if (!wave) return nullptr;
    if (numType != 0) {
        const int32_t slots = (numType & 1) ? 2 : 1;
        for (int32_t i = 0; i < n; ++i)
            vorn::writeWaveValue(numType & ~1, vorn::waveData(wave->handle), i * slots, values[i]);
    }
    return wave->handle;
}

inline double readPoint(WaveHandle wave, int32_t i) {
    return vorn::readWaveValue(vorn::waveNumType(wave) & ~1, vorn::waveData(wave), i);
}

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

}  // namespace fittest
