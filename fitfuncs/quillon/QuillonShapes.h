// Gaussian peaks and error-function steps, the computations behind
// Quillon's fourteen fit functions. Host-free.
#pragma once

#include <cstdint>

namespace quillon {

// The functions, in the order of Quillon's ZULF list.
enum Shape {
    GAUS1,
    GAUS2,
    STEP1,
    GAUSSTEP1,
    GAUSSTEP2,
    GAUSSTEP2A,
    GAUSSTEP3,
    GAUSSTEP3A,
    GAUSSTEP1GAUS1,
    GAUSSTEP1GAUS2,
    GAUSSTEP1GAUS2A,
    GAUSSTEP1GAUS3,
    GAUSSTEP2GAUS1,
    GAUSSTEP2GAUS2,
    SHAPE_COUNT
};

// The least point count of each function's coefficient wave (w[0] is never
// read but counts).
int32_t MinimumCount(Shape shape);

// The Gaussian of full width at half maximum 1 at distance u, and the step
// 1/2 erfc(u sqrt(4 ln 2)) that falls from 1 through 1/2 at u = 0 to 0,
// given that Gaussian's value at u.
double Gaussian(double u);
double Step(double u, double gaussian);

// The function's value at x; w holds at least MinimumCount(shape) values.
template <typename T>
double Evaluate(Shape shape, const T* w, double x);

extern template double Evaluate<float>(Shape, const float*, double);
extern template double Evaluate<double>(Shape, const double*, double);

}  // namespace quillon
