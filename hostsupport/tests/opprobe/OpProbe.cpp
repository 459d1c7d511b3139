// A test module with template operations. From library level 5.0 on, main
// registers FindAPeak (with the template and outputs of the peak finder)
// and ProbeOpts (optional flag values, groups with optional members,
// strings, names, a data folder and name, optional parameters). Each execute
// routine keeps a copy of the raw block it received, for the tests to
// compare byte by byte, and sets its output variables.
#include "hostsupport/ZULHost.h"

#include <cstring>

namespace {

unsigned char keptBlock[1024];
int keptSize = 0;
int executeCalls = 0;

void ZUL_CDECL entry() {
    SetZULResult(0);
}

#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2

void keep(const void* block, int size) {
    keptSize =
        size < static_cast<int>(sizeof keptBlock) ? size : static_cast<int>(sizeof keptBlock);
    std::memcpy(keptBlock, block, static_cast<size_t>(keptSize));
    ++executeCalls;
}

// ---- FindAPeak ------------------------------------------------------------------

constexpr char kFindAPeak[] =
    "FindAPeak /B=wave:baseWaveH number:minAmp, number:polarity, number:boxWidth, "
    "waveRange:source";

#pragma pack(push, 1)
struct FindAPeakBlock {
    int32_t basePresent;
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
#pragma pack(pop)
static_assert(sizeof(FindAPeakBlock) == OperationBlockSize(kFindAPeak));

// Outputs: V_peakP and V_peakX the first and last point of the resolved
// range (of the whole wave when none was written), V_Flag the reversed
// flag. A negative minimum amplitude is the module's error 2.
int ZUL_CDECL ExecuteFindAPeak(void* params) {
    keep(params, sizeof(FindAPeakBlock));
    const auto* p = static_cast<const FindAPeakBlock*>(params);
    if (p->minAmp < 0) return PLUGIN_ERROR_BASE + 2;
    const WaveRangeValue source = p->source;
    if (!source.waveH) return 2;
    WaveRangeResolveBlock range;
    PrepareWaveRangeResolve(&range, source);
    if (source.rangeSpecified) {
        if (int err = ResolveWaveRange(&range)) return err;
    } else {
        range.firstPoint = static_cast<int32_t>(source.startCoord);
        range.lastPoint = static_cast<int32_t>(source.endCoord);
    }
    if (int err = SetOutputNumVar("V_peakP", range.firstPoint)) return err;
    if (int err = SetOutputNumVar("V_peakX", range.lastPoint)) return err;
    return SetOutputNumVar("V_Flag", range.reversed);
}

// ---- ProbeOpts ------------------------------------------------------------------

constexpr char kProbeOpts[] =
    "ProbeOpts /I[=number:mode] /M={number:a, number:b [, number:c, number:d]} "
    "/N=name:baseName /S=string:label /X=dataFolderAndName:{xDest,real} "
    "string:text [, wave:w, name:n]";

#pragma pack(push, 1)
struct ProbeOptsBlock {
    int32_t iPresent;
    double mode;
    int32_t modeSet;
    int32_t mPresent;
    double m[4];
    int32_t mSet[4];
    int32_t nPresent;
    char baseName[NAME_BUFFER_SIZE];
    int32_t baseNameSet;
    int32_t sPresent;
    TextHandle label;
    int32_t labelSet;
    int32_t xPresent;
    FolderAndNameValue xDest;
    int32_t xDestRef;
    int32_t textPresent;
    TextHandle text;
    int32_t textSet;
    int32_t wPresent;
    WaveHandle w;
    int32_t wSet;
    int32_t nParamPresent;
    char n[NAME_BUFFER_SIZE];
    int32_t nSet;
    OperationBlockTrailer trailer;
};
#pragma pack(pop)
static_assert(sizeof(ProbeOptsBlock) == OperationBlockSize(kProbeOpts));

int tieResult = -1;
int strayTieResult = -1;
TextHandle takenHandle = nullptr;

int copyHandleText(TextHandle h, char* buffer, int size) {
    buffer[0] = '\0';
    if (!h) return 0;
    int n = GetHandleSize(h);
    if (n > size - 1) n = size - 1;
    std::memcpy(buffer, *h, static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

// Outputs: S_text the text parameter, S_label the /S text, V_count the
// number of flags given. With /X and a wave, ties the wave to /X's
// destination (and tries a reference word that is not one). The text "take"
// makes the routine keep its string handle: it clears the slot.
int ZUL_CDECL ExecuteProbeOpts(void* params) {
    keep(params, sizeof(ProbeOptsBlock));
    auto* p = static_cast<ProbeOptsBlock*>(params);
    char text[TEXT_BUFFER_SIZE];
    copyHandleText(p->text, text, sizeof text);
    if (std::strcmp(text, "take") == 0) {
        takenHandle = p->text;
        p->text = nullptr;
    }
    if (int err = SetOutputStrVar("S_text", text)) return err;
    copyHandleText(p->label, text, sizeof text);
    if (int err = SetOutputStrVar("S_label", text)) return err;
#if !ZUL_OLD_LEVEL
    if (p->xPresent && p->w) {
        tieResult = SetDestWaveRef(p->w, p->xDestRef);
        strayTieResult = SetDestWaveRef(p->w, p->xDestRef + 1000);
    }
#endif
    const int flags = (p->iPresent != 0) + (p->mPresent != 0) + (p->nPresent != 0) +
                      (p->sPresent != 0) + (p->xPresent != 0);
    return SetOutputNumVar("V_count", flags);
}

#endif

}  // namespace

// ---- what the tests read back ---------------------------------------------------

// Copies the last block an execute routine received; returns its size.
extern "C" int OpProbeLastBlock(unsigned char* out, int room) {
    const int n = keptSize < room ? keptSize : room;
    std::memcpy(out, keptBlock, static_cast<size_t>(n));
    return keptSize;
}

extern "C" int OpProbeExecuteCalls() {
    return executeCalls;
}

#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
// The results of the last SetDestWaveRef calls of ProbeOpts.
extern "C" void OpProbeTieResults(int* tie, int* stray) {
    *tie = tieResult;
    *stray = strayTieResult;
}

// The string handle ProbeOpts took from its block, given up to the caller.
extern "C" TextHandle OpProbeTakeHandle() {
    TextHandle h = takenHandle;
    takenHandle = nullptr;
    return h;
}
#endif

ZUL_MAIN(record) {
    const int version = ZULInit(record);
    SetZULEntry(entry);
#if ZUL_LIBRARY_LEVEL != ZUL_LEVEL_2
    int err = RegisterOperation(kFindAPeak, "V_Flag;V_peakX;V_peakP;", "", sizeof(FindAPeakBlock),
                                ExecuteFindAPeak, 0);
    if (err == 0)
        err = RegisterOperation(kProbeOpts, "V_count;", "S_text;S_label;", sizeof(ProbeOptsBlock),
                                ExecuteProbeOpts, 0);
    SetZULResult(err);
#else
    SetZULResult(0);
#endif
    return version;
}
