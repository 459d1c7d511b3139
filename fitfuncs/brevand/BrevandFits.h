// Brevand's multi-peak fit functions: a baseline plus any number of peaks
// of one shape, one group of coefficients per peak. Host-free.
#pragma once

#include <cstdint>

namespace brevand {

// The functions, in the order of Brevand's ZULF list (the three plain
// functions Voigt, ExpGauss and ExpConvExp included).
enum Function {
    GAUSS_FIT,
    GAUSS_FIT_BL,
    GAUSS_FIT_1WIDTH,
    GAUSS_FIT_1WIDTH_BL,
    LORENTZIAN_FIT,
    LORENTZIAN_FIT_BL,
    LORENTZIAN_FIT_1WIDTH,
    LORENTZIAN_FIT_1WIDTH_BL,
    VOIGT,
    VOIGT_FIT,
    VOIGT_FIT_BL,
    VOIGT_FIT_1SHAPE,
    VOIGT_FIT_1SHAPE_BL,
    VOIGT_FIT_1SHAPE_1WIDTH,
    VOIGT_FIT_1SHAPE_1WIDTH_BL,
    EXP_GAUSS,
    EXP_GAUSS_FIT,
    EXP_GAUSS_FIT_BL,
    EXP_GAUSS_FIT_1SHAPE,
    EXP_GAUSS_FIT_1SHAPE_BL,
    EXP_CONV_EXP,
    EXP_CONV_EXP_FIT,
    EXP_CONV_EXP_FIT_BL,
    EXP_CONV_EXP_FIT_1SHAPE,
    EXP_CONV_EXP_FIT_1SHAPE_BL,
    FUNCTION_COUNT
};

// Whether the function is a fit function of a coefficient wave.
bool IsFitFunction(Function f);
// The fixed values before the first peak group (baseline and shared
// values), and the values of one group.
int32_t FixedCount(Function f);
int32_t GroupSize(Function f);

// The fit function at x from w[0] ... w[count - 1]: 0 and the value, or
// FIT_ERR_TOO_FEW_POINTS when the wave is shorter than the fixed values
// (*value left alone). Values after the last whole group are not read.
template <typename T>
int Evaluate(Function f, const T* w, int32_t count, double x, double* value);

extern template int Evaluate<float>(Function, const float*, int32_t, double, double*);
extern template int Evaluate<double>(Function, const double*, int32_t, double, double*);

}  // namespace brevand
