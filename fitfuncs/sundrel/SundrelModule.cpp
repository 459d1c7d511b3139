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
using namespace sundrel;

// One shape over the block of its build. Everything lives in locals and the
// block; Kessaly's functions never touch Vorn's slot.
template <typename Block, Shape shape>
int ZUL_CDECL shapeFunction(void* raw) {
    return EvaluateWaveX<Block>(
        raw, [](const auto* w, int32_t count, double x, double d, double* value) {
            return Evaluate(shape, w, count, x, d, value);
        });
}

#if KESSALY_BUILD
template <Shape shape>
constexpr ExternalFunction f = shapeFunction<SafeWaveXBlock, shape>;
#else
template <Shape shape>
constexpr ExternalFunction f = shapeFunction<WaveXBlock, shape>;
#endif

constexpr ExternalFunction kFunctions[] = {
    f<DSGN>,
    f<DSGN_NB>,
    f<DSGNM_BAS>,
    f<DSGNM_BAS_NB>,
    f<DSGNM_EAS>,
    f<DSGNM_EAS_NB>,
    f<DSGNM_BGS>,
    f<DSGNM_BGS_NB>,
    f<DSGNM_EGS>,
    f<DSGNM_EGS_NB>,
    f<DSGNM_BAD1>,
    f<DSGNM_BAD1_NB>,
    f<DSGNM_EAD1>,
    f<DSGNM_EAD1_NB>,
    f<DSGNM_BAD2>,
#if !KESSALY_BUILD
    // dsgnmBad2d(coefficient wave, x, d).
    shapeFunction<WaveXDBlock, DSGNM_BAD2D>,
#endif
    f<DSGNM_BAD2_NB>,
    f<DSGNM_EAD2>,
    f<DSGNM_EAD2_NB>,
};
constexpr int kCount = static_cast<int>(sizeof kFunctions / sizeof kFunctions[0]);
static_assert(kCount == (KESSALY_BUILD ? 18 : SHAPE_COUNT));

}  // namespace

#if KESSALY_BUILD
const fitshell::FitModule fitshell::kFitModule = {kFunctions, kCount, 620, START_THREAD_SAFE, 0};
#else
const fitshell::FitModule fitshell::kFitModule = {kFunctions, kCount, 200, START_AFTER_STARTUP_HOOK,
                                                  0};
#endif
