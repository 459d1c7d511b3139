// Brevand's fit functions. Each peak group holds the shape's values in the
// shape's order, without the values that all peaks share; the shared ones
// follow the baseline's values.
#include "BrevandFits.h"

#include "PeakMath.h"
#include "FitErrors.h"

#include <cmath>

namespace brevand {

namespace {

namespace pm = peakmath::brevand;

enum Shape { GAUSS, LORENTZIAN, VOIGT_SHAPE, EXP_GAUSS_SHAPE, EXP_CONV_EXP_SHAPE, NO_SHAPE };

// A shape's values in group order:
//   Gauss       A, P, W      A exp(-((x - P) / W)^2)
//   Lorentzian  A, P, H      A / ((x - P)^2 + H)
//   Voigt       A, W, P, S   A K((x - P) W, S)
//   ExpGauss    A, P, s, l   (A / l) ExpGaussKernel(x - P, l, s)
//   ExpConvExp  A, P, k1, k2 (A / k2) ExpConvExpKernel(x - P, k1, k2)
constexpr int kShapeValues[] = {3, 3, 4, 4, 4, 0};

struct Description {
    Shape shape;
    bool cubicBaseline;
    // The values taken from the fixed part, by their place in the shape's
    // order, in the order in which they follow the baseline; -1 for none.
    int shared[2];
};

constexpr Description kDescriptions[FUNCTION_COUNT] = {
    {GAUSS, false, {-1, -1}},
    {GAUSS, true, {-1, -1}},
    {GAUSS, false, {2, -1}},
    {GAUSS, true, {2, -1}},
    {LORENTZIAN, false, {-1, -1}},
    {LORENTZIAN, true, {-1, -1}},
    {LORENTZIAN, false, {2, -1}},
    {LORENTZIAN, true, {2, -1}},
    {NO_SHAPE, false, {-1, -1}},  // Voigt(x, y)
    {VOIGT_SHAPE, false, {-1, -1}},
    {VOIGT_SHAPE, true, {-1, -1}},
    {VOIGT_SHAPE, false, {3, -1}},
    {VOIGT_SHAPE, true, {3, -1}},
    {VOIGT_SHAPE, false, {3, 1}},
    {VOIGT_SHAPE, true, {3, 1}},
    {NO_SHAPE, false, {-1, -1}},  // ExpGauss(t, lambda, sigma)
    {EXP_GAUSS_SHAPE, false, {-1, -1}},
    {EXP_GAUSS_SHAPE, true, {-1, -1}},
    {EXP_GAUSS_SHAPE, false, {3, -1}},
    {EXP_GAUSS_SHAPE, true, {3, -1}},
    {NO_SHAPE, false, {-1, -1}},  // ExpConvExp(t, k1, k2)
    {EXP_CONV_EXP_SHAPE, false, {-1, -1}},
    {EXP_CONV_EXP_SHAPE, true, {-1, -1}},
    {EXP_CONV_EXP_SHAPE, false, {3, -1}},
    {EXP_CONV_EXP_SHAPE, true, {3, -1}},
};

int sharedCount(const Description& d) {
    return (d.shared[0] >= 0) + (d.shared[1] >= 0);
}

double peakTerm(Shape shape, const double* v, double x) {
    switch (shape) {
        case GAUSS: {
            const double u = (x - v[1]) / v[2];
            return v[0] * std::exp(-(u * u));
        }
        case LORENTZIAN: {
            const double d = x - v[1];
            return v[0] / (d * d + v[2]);
        }
        case VOIGT_SHAPE: return v[0] * pm::VoigtKernel((x - v[2]) * v[1], v[3]);
        case EXP_GAUSS_SHAPE: return v[0] / v[3] * pm::ExpGaussKernel(x - v[1], v[3], v[2]);
        case EXP_CONV_EXP_SHAPE: return v[0] / v[3] * pm::ExpConvExpKernel(x - v[1], v[2], v[3]);
        default: return 0;
    }
}

}  // namespace

bool IsFitFunction(Function f) {
    return kDescriptions[f].shape != NO_SHAPE;
}

int32_t FixedCount(Function f) {
    const Description& d = kDescriptions[f];
    return (d.cubicBaseline ? 6 : 1) + sharedCount(d);
}

int32_t GroupSize(Function f) {
    const Description& d = kDescriptions[f];
    return kShapeValues[d.shape] - sharedCount(d);
}

template <typename T>
int Evaluate(Function f, const T* w, int32_t count, double x, double* value) {
    const Description& d = kDescriptions[f];
    const int32_t fixed = FixedCount(f);
    const int32_t group = GroupSize(f);
    if (count < fixed) return fitshell::FIT_ERR_TOO_FEW_POINTS;
    auto c = [w](int32_t i) { return static_cast<double>(w[i]); };

    double sum;
    int32_t next;  // the first value after the baseline
    if (d.cubicBaseline) {
        const double t = (x - c(0)) / c(1);
        sum = c(2) + c(3) * t + c(4) * t * t + c(5) * t * t * t;
        next = 6;
    } else {
        sum = c(0);
        next = 1;
    }
    double shared[2] = {0, 0};
    for (int i = 0; i < sharedCount(d); ++i) shared[i] = c(next + i);

    const int values = kShapeValues[d.shape];
    const int32_t peaks = (count - fixed) / group;
    for (int32_t k = 0; k < peaks; ++k) {
        int32_t at = fixed + k * group;
        double v[4];
        for (int j = 0; j < values; ++j) {
            if (d.shared[0] == j)
                v[j] = shared[0];
            else if (d.shared[1] == j)
                v[j] = shared[1];
            else
                v[j] = c(at++);
        }
        sum += peakTerm(d.shape, v, x);
    }
    *value = sum;
    return fitshell::FIT_OK;
}

template int Evaluate<float>(Function, const float*, int32_t, double, double*);
template int Evaluate<double>(Function, const double*, int32_t, double, double*);

}  // namespace brevand
