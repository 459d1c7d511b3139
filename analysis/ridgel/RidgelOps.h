// Ridgel's three template operations: their templates, the parameter blocks
// Vorn fills from them, and the execute routines; with the wave checks and
// the wave locking they share.
#pragma once

#include "RidgelCore.h"

#include "hostsupport/ZULHost.h"

#include <cstdint>

namespace ridgel {

// ---- templates and blocks ----------------------------------------------------------

constexpr char kBoxSmoothTemplate[] = "BoxSmooth number:box, wave:sourceWave, wave:destWave";
constexpr char kFindAPeakTemplate[] =
    "FindAPeak /B=wave:baseWaveH number:minAmp, number:polarity, number:boxWidth, "
    "waveRange:source";
constexpr char kEstimatePeakSizesTemplate[] =
    "EstimatePeakSizes /B=wave:wBaseH /E=wave:wEdgesH /X=wave:wXH number:edgePct, "
    "number:maxWidth, number:boxWidth, number:npks, wave:wPkCtrsH, wave:wPeakH, "
    "wave:wAmplsH, wave:wWidthsH";

// Output variables of FindAPeak.
constexpr char kFindAPeakOutputs[] = "V_Flag;V_peakX;V_peakP;";

#pragma pack(push, 1)

struct BoxSmoothBlock {
    int32_t boxPresent;
    double box;
    int32_t boxSet;
    int32_t sourcePresent;
    WaveHandle sourceWave;
    int32_t sourceSet;
    int32_t destPresent;
    WaveHandle destWave;
    int32_t destSet;
    OperationBlockTrailer trailer;
};

struct FindAPeakBlock {
    int32_t basePresent;  // /B
    WaveHandle baseWaveH;
    int32_t baseSet;
    int32_t minAmpPresent;
    double minAmp;
    int32_t minAmpSet;
    int32_t polarityPresent;
    double polarity;
    int32_t polaritySet;
    int32_t boxWidthPresent;
    double boxWidth;
    int32_t boxWidthSet;
    int32_t sourcePresent;
    WaveRangeValue source;
    int32_t sourceSet;
    OperationBlockTrailer trailer;
};

struct EstimatePeakSizesBlock {
    int32_t basePresent;  // /B
    WaveHandle wBaseH;
    int32_t baseSet;
    int32_t edgesPresent;  // /E
    WaveHandle wEdgesH;
    int32_t edgesSet;
    int32_t xPresent;  // /X
    WaveHandle wXH;
    int32_t xSet;
    int32_t edgePctPresent;
    double edgePct;
    int32_t edgePctSet;
    int32_t maxWidthPresent;
    double maxWidth;
    int32_t maxWidthSet;
    int32_t boxWidthPresent;
    double boxWidth;
    int32_t boxWidthSet;
    int32_t npksPresent;
    double npks;
    int32_t npksSet;
    int32_t centresPresent;
    WaveHandle wPkCtrsH;
    int32_t centresSet;
    int32_t peakPresent;
    WaveHandle wPeakH;
    int32_t peakSet;
    int32_t amplitudesPresent;
    WaveHandle wAmplsH;
    int32_t amplitudesSet;
    int32_t widthsPresent;
    WaveHandle wWidthsH;
    int32_t widthsSet;
    OperationBlockTrailer trailer;
};

#pragma pack(pop)

static_assert(sizeof(BoxSmoothBlock) == OperationBlockSize(kBoxSmoothTemplate));
static_assert(sizeof(FindAPeakBlock) == OperationBlockSize(kFindAPeakTemplate));
static_assert(sizeof(EstimatePeakSizesBlock) == OperationBlockSize(kEstimatePeakSizesTemplate));
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(BoxSmoothBlock) == 48);
static_assert(offsetof(BoxSmoothBlock, destWave) == 32);
static_assert(sizeof(FindAPeakBlock) == 104);
static_assert(offsetof(FindAPeakBlock, boxWidth) == 48);
static_assert(offsetof(FindAPeakBlock, source) == 64);
static_assert(offsetof(FindAPeakBlock, sourceSet) == 92);
static_assert(sizeof(EstimatePeakSizesBlock) == 156);
static_assert(offsetof(EstimatePeakSizesBlock, edgePct) == 40);
static_assert(offsetof(EstimatePeakSizesBlock, npks) == 88);
static_assert(offsetof(EstimatePeakSizesBlock, wPkCtrsH) == 104);
static_assert(offsetof(EstimatePeakSizesBlock, wWidthsH) == 140);
static_assert(offsetof(EstimatePeakSizesBlock, trailer) == 148);
#endif

// ---- execute routines --------------------------------------------------------------

extern "C" {
int ZUL_CDECL ExecuteBoxSmooth(void* params);
int ZUL_CDECL ExecuteFindAPeak(void* params);
int ZUL_CDECL ExecuteEstimatePeakSizes(void* params);
}

// ---- shared by the operations ------------------------------------------------------

// 0 for a real 32- or 64-bit float wave; 374 for a text wave; 10007 for any
// other number type (complex, integer).
int CheckFloatWave(WaveHandle wave);

// The abort test of the walks: Ctrl-Break, looked at now and then.
bool PollAbort(void* context);

// The waves an operation reads and writes, locked in memory while their data
// are used. A wave named more than once is locked once; null entries are
// skipped. The destructor unlocks them.
class LockedWaves {
public:
    enum { MAX_WAVES = 7 };
    LockedWaves(const WaveHandle* waves, int count);
    ~LockedWaves();
    LockedWaves(const LockedWaves&) = delete;
    LockedWaves& operator=(const LockedWaves&) = delete;

    // The data of entry i of the caller's list (absent for a null wave).
    FloatArray Array(int i) const { return arrays_[i]; }

private:
    WaveHandle unique_[MAX_WAVES] = {};
    int8_t states_[MAX_WAVES] = {};
    int uniqueCount_ = 0;
    FloatArray arrays_[MAX_WAVES];
};

}  // namespace ridgel
