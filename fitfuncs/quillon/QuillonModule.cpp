// Quillon's module: fourteen Gaussian and step fit functions behind the shell.
#include "FitShell.h"
#include "QuillonShapes.h"

namespace {

using namespace fitshell;

// Quillon's own error 4: "coefficient wave is too short".
constexpr int kErrTooShort = PLUGIN_ERROR_BASE + 4;

template <quillon::Shape shape>
int ZUL_CDECL function(void* raw) {
    WaveXBlock* block = static_cast<WaveXBlock*>(raw);
    const WaveHandle wave = block->coefficients;
    const double x = block->x;
    double value = 0;
    int code;
    if (!wave) {
        code = FIT_ERR_NO_WAVE;
    } else if (GetWavePointCount(wave) < quillon::MinimumCount(shape)) {
        code = kErrTooShort;
    } else {
        code = WithCoefficients(wave, &value, [x](const auto* w, int32_t, double* out) {
            *out = quillon::Evaluate(shape, w, x);
            return 0;
        });
    }
    return Finish(block, code, value);
}

constexpr ExternalFunction kFunctions[] = {
    function<quillon::GAUS1>,           function<quillon::GAUS2>,
    function<quillon::STEP1>,           function<quillon::GAUSSTEP1>,
    function<quillon::GAUSSTEP2>,       function<quillon::GAUSSTEP2A>,
    function<quillon::GAUSSTEP3>,       function<quillon::GAUSSTEP3A>,
    function<quillon::GAUSSTEP1GAUS1>,  function<quillon::GAUSSTEP1GAUS2>,
    function<quillon::GAUSSTEP1GAUS2A>, function<quillon::GAUSSTEP1GAUS3>,
    function<quillon::GAUSSTEP2GAUS1>,  function<quillon::GAUSSTEP2GAUS2>,
};
static_assert(sizeof kFunctions / sizeof kFunctions[0] == quillon::SHAPE_COUNT);

}  // namespace

const fitshell::ModuleFunctions fitshell::kModuleFunctions = {kFunctions,
                                                              quillon::SHAPE_COUNT, 0};

ZUL_MAIN(record) {
    EmptyStartupHook();
    fitshell::StartFitModule(record, 200);
    return 0;
}
