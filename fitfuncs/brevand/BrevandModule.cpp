// Brevand's module: 22 multi-peak fit functions and three functions of
// plain numbers behind the shell. Direct calls (message 14) are refused.
#include "PeakMath.h"
#include "FitShell.h"
#include "BrevandFits.h"

namespace {

using namespace fitshell;
namespace pm = peakmath::brevand;

// Brevand's answer to a direct call: its error 4.
constexpr ZULResult kDirectCallRefused = PLUGIN_ERROR_BASE + 4;

// Each value of f makes its own function with the plain void* signature that the table needs, so
// the choice of fit function is fixed by the table entry and not passed at run time.
template <brevand::Function f>
int ZUL_CDECL fitFunction(void* raw) {
    // The generic pointer lets the same lambda take float or double coefficients, the two types
    // Evaluate is instantiated for. The unnamed double is ignored.
    return EvaluateWaveX<WaveXBlock>(
        raw, [](const auto* w, int32_t count, double x, double, double* value) {
            return brevand::Evaluate(f, w, count, x, value);
        });
}

// The result goes back through the block; the return value is the error code, here always 0.
int ZUL_CDECL voigt(void* raw) {
    TwoNumberBlock* block = static_cast<TwoNumberBlock*>(raw);
    block->result = pm::VoigtKernel(block->first, block->second);
    return 0;
}

int ZUL_CDECL expGauss(void* raw) {
    ThreeNumberBlock* block = static_cast<ThreeNumberBlock*>(raw);
    block->result = pm::ExpGaussKernel(block->p1, block->p2, block->p3);
    return 0;
}

// In Brevand's copy of the kernel a negative or NaN t gives 0.
int ZUL_CDECL expConvExp(void* raw) {
    ThreeNumberBlock* block = static_cast<ThreeNumberBlock*>(raw);
    block->result = pm::ExpConvExpKernel(block->p1, block->p2, block->p3);
    return 0;
}

using namespace brevand;

// The order must follow the enum Function, because a function is called by its position. The three
// plain functions need entries of their own: Evaluate on them would divide by a group size of 0.
constexpr ExternalFunction kFunctions[] = {
    fitFunction<GAUSS_FIT>,
    fitFunction<GAUSS_FIT_BL>,
    fitFunction<GAUSS_FIT_1WIDTH>,
    fitFunction<GAUSS_FIT_1WIDTH_BL>,
    fitFunction<LORENTZIAN_FIT>,
    fitFunction<LORENTZIAN_FIT_BL>,
    fitFunction<LORENTZIAN_FIT_1WIDTH>,
    fitFunction<LORENTZIAN_FIT_1WIDTH_BL>,
    voigt,
    fitFunction<VOIGT_FIT>,
    fitFunction<VOIGT_FIT_BL>,
    fitFunction<VOIGT_FIT_1SHAPE>,
    fitFunction<VOIGT_FIT_1SHAPE_BL>,
    fitFunction<VOIGT_FIT_1SHAPE_1WIDTH>,
    fitFunction<VOIGT_FIT_1SHAPE_1WIDTH_BL>,
    expGauss,
    fitFunction<EXP_GAUSS_FIT>,
    fitFunction<EXP_GAUSS_FIT_BL>,
    fitFunction<EXP_GAUSS_FIT_1SHAPE>,
    fitFunction<EXP_GAUSS_FIT_1SHAPE_BL>,
    expConvExp,
    fitFunction<EXP_CONV_EXP_FIT>,
    fitFunction<EXP_CONV_EXP_FIT_BL>,
    fitFunction<EXP_CONV_EXP_FIT_1SHAPE>,
    fitFunction<EXP_CONV_EXP_FIT_1SHAPE_BL>,
};
// This catches a missing or surplus entry, but not two that are swapped.
static_assert(sizeof kFunctions / sizeof kFunctions[0] == FUNCTION_COUNT);

}  // namespace

const fitshell::FitModule fitshell::kFitModule = {kFunctions, brevand::FUNCTION_COUNT, 200,
                                                  START_PLAIN, kDirectCallRefused};
