// Quillon's module: fourteen Gaussian and step fit functions behind the shell.
#include "FitShell.h"
#include "QuillonShapes.h"

namespace {

using namespace fitshell;

// Quillon's own error 4: "coefficient wave is too short".
constexpr int kErrTooShort = PLUGIN_ERROR_BASE + 4;

// The wave's length is tested before its number type.
template <quillon::Shape shape>
int ZUL_CDECL function(void* raw) {
    WaveXBlock* block = static_cast<WaveXBlock*>(raw);
    const WaveHandle wave = block->coefficients;
    // A null wave skips this test, since it has no points to count, and is left to EvaluateWaveX,
    // which ends in 10002. The test must come before that call: a three-point integer wave given
    // to gaus1, which needs four points, has to fail with 10004 and not with 10003.
    if (wave && GetWavePointCount(wave) < quillon::MinimumCount(shape))
        return Finish(block, kErrTooShort, 0);
    // shape is a template argument, so the lambda needs no capture.
    return EvaluateWaveX<WaveXBlock>(raw,
                                     [](const auto* w, int32_t, double x, double, double* value) {
                                         *value = quillon::Evaluate(shape, w, x);
                                         return 0;
                                     });
}

// FunctionAddressForIndex uses the host's index directly on this table, so the entries must stay
// in the order of Shape. The assertion below checks only their number; two swapped entries would
// still compile.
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

// A host version below 200 makes main report 10001.
const fitshell::FitModule fitshell::kFitModule = {kFunctions, quillon::SHAPE_COUNT, 200,
                                                  START_AFTER_STARTUP_HOOK, 0};
