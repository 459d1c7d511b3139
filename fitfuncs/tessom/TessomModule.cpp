// Tessom's module: five peak shapes that fill a whole Y wave per call.
#include "FitShell.h"
#include "TessomShapes.h"

namespace {

using namespace fitshell;

// Tessom's own errors (10000 + item of its STR# 1100).
constexpr int kErrNoWave = PLUGIN_ERROR_BASE + 2;
constexpr int kErrNotFloat = PLUGIN_ERROR_BASE + 3;
constexpr int kErrCountsDiffer = PLUGIN_ERROR_BASE + 4;
constexpr int kErrComplex = PLUGIN_ERROR_BASE + 5;
constexpr int kErrCoefficientCount = PLUGIN_ERROR_BASE + 6;

constexpr int kNumFloat32 = 2;
constexpr int kNumFloat64 = 4;
constexpr int kNumComplexBit = 1;

bool isRealFloat(int numType) {
    return numType == kNumFloat32 || numType == kNumFloat64;
}

template <typename TX>
void fillY(tessom::Shape shape, const tessom::Coefficients& c, const TX* x, WaveHandle yw,
           int yType, int32_t n) {
    if (yType == kNumFloat64)
        tessom::Fill(shape, c, x, static_cast<double*>(GetWaveDataPtr(yw)), n);
    else
        tessom::Fill(shape, c, x, static_cast<float*>(GetWaveDataPtr(yw)), n);
}

// The checks, in their order; each failure leaves Y untouched.
int run(tessom::Shape shape, WaveHandle pw, WaveHandle yw, WaveHandle xw) {
    if (!pw || !yw || !xw) return kErrNoWave;
    const int xType = GetWaveNumType(xw);
    const int yType = GetWaveNumType(yw);
    const int pType = GetWaveNumType(pw);
    if ((xType & kNumComplexBit) || (yType & kNumComplexBit) || (pType & kNumComplexBit))
        return kErrComplex;
    if (!isRealFloat(xType) || !isRealFloat(yType)) return kErrNotFloat;
    const int32_t n = GetWavePointCount(yw);
    if (n != GetWavePointCount(xw)) return kErrCountsDiffer;
    const int32_t count = tessom::kCoefficientCount[shape];
    if (GetWavePointCount(pw) != count) return kErrCoefficientCount;
    // Any real numeric type converts; a text wave (or another kind that holds
    // no numbers) is refused with the conversion's code rather than being
    // evaluated as zeros.
    double w[4] = {0, 0, 0, 0};
    if (const int err = ReadWaveAsDoubles(pw, w)) return err;
    const tessom::Coefficients c(w, count);
    if (xType == kNumFloat64)
        fillY(shape, c, static_cast<const double*>(GetWaveDataPtr(xw)), yw, yType, n);
    else
        fillY(shape, c, static_cast<const float*>(GetWaveDataPtr(xw)), yw, yType, n);
    return 0;
}

template <tessom::Shape shape>
int ZUL_CDECL function(void* raw) {
    AllAtOnceBlock* block = static_cast<AllAtOnceBlock*>(raw);
    const int code = run(shape, block->coefficients, block->yWave, block->xWave);
    return Finish(block, code, 0.0);
}

constexpr ExternalFunction kFunctions[] = {
    function<tessom::GAUSS>, function<tessom::LORENTZIAN>,   function<tessom::VOIGT>,
    function<tessom::EMG>,   function<tessom::EXP_CONV_EXP>,
};
static_assert(sizeof kFunctions / sizeof kFunctions[0] == tessom::SHAPE_COUNT);

}  // namespace

const fitshell::FitModule fitshell::kFitModule = {kFunctions, tessom::SHAPE_COUNT, 600, START_PLAIN,
                                                  0};
