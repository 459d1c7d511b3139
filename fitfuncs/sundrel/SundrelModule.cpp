// Sundrel's module: the 19 Doniach-Sunjic fit functions behind the shell.
// Built a second time with KESSALY_BUILD set as Kessaly: the same functions
// but dsgnmBad2d, declared safe for Vorn's worker threads, whose blocks carry
// Vorn's slot before the result, and a start-up that needs Vorn 6.20.
#include "FitShell.h"
#include "DoniachSunjic.h"

#ifndef KESSALY_BUILD
#define KESSALY_BUILD 0
#endif

namespace {

using namespace fitshell;
using sundrel::Shape;

int evaluateShape(Shape shape, WaveHandle wave, double x, double d, double* value) {
    return WithCoefficients(wave, value, [&](const auto* w, int32_t count, double* out) {
        return sundrel::Evaluate(shape, w, count, x, d, out);
    });
}

#if KESSALY_BUILD
// Everything lives in locals and the block; Vorn's slot is never touched.
template <Shape shape>
int ZUL_CDECL safeFunction(void* raw) {
    SafeWaveXBlock* block = static_cast<SafeWaveXBlock*>(raw);
    double value = 0;
    const int code = evaluateShape(shape, block->coefficients, block->x, 0, &value);
    return Finish(block, code, value);
}

constexpr ExternalFunction kFunctions[] = {
    safeFunction<sundrel::DSGN>,          safeFunction<sundrel::DSGN_NB>,
    safeFunction<sundrel::DSGNM_BAS>,     safeFunction<sundrel::DSGNM_BAS_NB>,
    safeFunction<sundrel::DSGNM_EAS>,     safeFunction<sundrel::DSGNM_EAS_NB>,
    safeFunction<sundrel::DSGNM_BGS>,     safeFunction<sundrel::DSGNM_BGS_NB>,
    safeFunction<sundrel::DSGNM_EGS>,     safeFunction<sundrel::DSGNM_EGS_NB>,
    safeFunction<sundrel::DSGNM_BAD1>,    safeFunction<sundrel::DSGNM_BAD1_NB>,
    safeFunction<sundrel::DSGNM_EAD1>,    safeFunction<sundrel::DSGNM_EAD1_NB>,
    safeFunction<sundrel::DSGNM_BAD2>,    safeFunction<sundrel::DSGNM_BAD2_NB>,
    safeFunction<sundrel::DSGNM_EAD2>,    safeFunction<sundrel::DSGNM_EAD2_NB>,
};
static_assert(sizeof kFunctions / sizeof kFunctions[0] == 18);
#else
template <Shape shape>
int ZUL_CDECL function(void* raw) {
    WaveXBlock* block = static_cast<WaveXBlock*>(raw);
    double value = 0;
    const int code = evaluateShape(shape, block->coefficients, block->x, 0, &value);
    return Finish(block, code, value);
}

// dsgnmBad2d(coefficient wave, x, d).
int ZUL_CDECL functionWithD(void* raw) {
    WaveXDBlock* block = static_cast<WaveXDBlock*>(raw);
    double value = 0;
    const int code =
        evaluateShape(sundrel::DSGNM_BAD2D, block->coefficients, block->x, block->d, &value);
    return Finish(block, code, value);
}

constexpr ExternalFunction kFunctions[] = {
    function<sundrel::DSGN>,          function<sundrel::DSGN_NB>,
    function<sundrel::DSGNM_BAS>,     function<sundrel::DSGNM_BAS_NB>,
    function<sundrel::DSGNM_EAS>,     function<sundrel::DSGNM_EAS_NB>,
    function<sundrel::DSGNM_BGS>,     function<sundrel::DSGNM_BGS_NB>,
    function<sundrel::DSGNM_EGS>,     function<sundrel::DSGNM_EGS_NB>,
    function<sundrel::DSGNM_BAD1>,    function<sundrel::DSGNM_BAD1_NB>,
    function<sundrel::DSGNM_EAD1>,    function<sundrel::DSGNM_EAD1_NB>,
    function<sundrel::DSGNM_BAD2>,    functionWithD,
    function<sundrel::DSGNM_BAD2_NB>, function<sundrel::DSGNM_EAD2>,
    function<sundrel::DSGNM_EAD2_NB>,
};
static_assert(sizeof kFunctions / sizeof kFunctions[0] == sundrel::SHAPE_COUNT);
#endif

}  // namespace

const fitshell::ModuleFunctions fitshell::kModuleFunctions = {
    kFunctions, static_cast<int>(sizeof kFunctions / sizeof kFunctions[0]), 0};

#if KESSALY_BUILD
ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(fitshell::ZULEntry);
    if (hostVersion >= 620) {
        SetZULResult(0);
        return 0;
    }
    // Too old: only the main thread may report it through the record.
    if (!OnMainThread()) return fitshell::FIT_ERR_NOT_MAIN_THREAD;
    SetZULResult(fitshell::FIT_ERR_VORN_163);
    return 1;
}
#else
ZUL_MAIN(record) {
    EmptyStartupHook();
    fitshell::StartFitModule(record, 200);
    return 0;
}
#endif
