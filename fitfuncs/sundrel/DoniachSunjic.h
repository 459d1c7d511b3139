// Doniach-Sunjic lines convolved with a Gaussian, the computations behind
// Sundrel's and Kessaly's fit functions. The convolution is integrated
// numerically with Simpson's rule on a grid around each line; the functions
// differ in how the coefficient wave describes the peaks, which values the
// peaks share and which grid serves them.
//
// Host-free: the module reads the wave and passes its values here.
#pragma once

#include <cstdint>

namespace sundrel {

// The functions, in the order of Sundrel's ZULF list.
enum Shape {
    DSGN,
    DSGN_NB,
    DSGNM_BAS,
    DSGNM_BAS_NB,
    DSGNM_EAS,
    DSGNM_EAS_NB,
    DSGNM_BGS,
    DSGNM_BGS_NB,
    DSGNM_EGS,
    DSGNM_EGS_NB,
    DSGNM_BAD1,
    DSGNM_BAD1_NB,
    DSGNM_EAD1,
    DSGNM_EAD1_NB,
    DSGNM_BAD2,
    DSGNM_BAD2D,
    DSGNM_BAD2_NB,
    DSGNM_EAD2,
    DSGNM_EAD2_NB,
    SHAPE_COUNT
};

// The functions with per-peak tables handle at most this many peaks.
constexpr int kMaxTabledPeaks = 19;

// The line before the convolution, relative to its height: L(s) for a
// distance s from its position, Lorentzian width gamma, asymmetry alpha.
double LineKernel(double s, double gamma, double alpha);

// Evaluates the shape at x (d: the third argument of dsgnmBad2d) from the
// coefficients w[0] ... w[count - 1]. Returns 0 and stores the value, or
// returns FIT_ERR_TOO_FEW_POINTS (fewer coefficients than one whole peak)
// or FIT_ERR_TOO_MANY_PEAKS (more peaks than the tables hold) and leaves
// *value alone. Widths of zero or below, a NaN width or an infinite range
// give NaN; widths of any ratio otherwise give the convolution.
template <typename T>
int Evaluate(Shape shape, const T* w, int32_t count, double x, double d, double* value);

// The fewest coefficients a shape needs: one whole peak.
int32_t MinimumCount(Shape shape);

extern template int Evaluate<float>(Shape, const float*, int32_t, double, double, double*);
extern template int Evaluate<double>(Shape, const double*, int32_t, double, double, double*);

}  // namespace sundrel
