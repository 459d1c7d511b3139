// Numerical kernels under the peak shapes of Tessom and Brevand: the Voigt
// function, the gamma function and the regularised incomplete gamma
// functions, the complementary error function, the normal distribution,
// the exponentially modified Gaussian and the convolution of two
// exponential decays.
//
// The two plug-ins use slightly different copies of these kernels, so the
// source is compiled twice, once per namespace: peakmath::tessom tests P
// and Q for negative arguments and lets a NaN distance through the
// exponential convolution; peakmath::brevand does neither. Everything else
// is the same code. The kernels are plain functions of doubles: they
// allocate nothing, call no host service and keep no state, so either copy
// may also run natively (tests, benchmarks).
#pragma once

namespace peakmath {

// Outcome of the incomplete gamma evaluators.
enum GammaStatus {
    GAMMA_OK = 0,
    GAMMA_NEGATIVE_ARGUMENT = -1,  // a < 0 or x < 0 (Tessom's test)
    GAMMA_SERIES_NEGATIVE_X = -2,
    GAMMA_SERIES_NO_CONVERGENCE = -3,
    GAMMA_FRACTION_NO_CONVERGENCE = -4,
};

// Terms of the series and steps of the continued fraction at most.
constexpr int kGammaMaxIterations = 600;
// The smallest normal double as the continued fraction uses it, and its
// reciprocal (the fraction's starting value).
constexpr double kFpMin = 2.23e-308;
constexpr double kFpMinReciprocal = 4.4843049327354256e307;
// Tessom's tolerance for its complementary error function, and Brevand's
// for the normal distribution.
constexpr double kErfcTolerance = 2.22e-16;
constexpr double kNormalTolerance = 1e-7;

#define PEAKMATH_DECLARATIONS                                                                     \
    /* K(x, y): the real part of w(|x| + i|y|), Humlicek's four regions. */                       \
    double VoigtKernel(double x, double y);                                                       \
    /* Gamma(x) for x below 12 (Cody's rational approximation). */                                \
    double GammaFunction(double x);                                                               \
    /* ln Gamma(a) for |a| below 6; tol is not used. */                                           \
    double LogGamma(double a, double tol);                                                        \
    /* P(a, x) by its series; *logGamma receives ln Gamma(a). */                                  \
    double GammaSeries(double a, double x, double eps, double* logGamma, int* status);            \
    /* Q(a, x) by its continued fraction (modified Lentz). */                                     \
    double GammaContinuedFraction(double a, double x, double eps, double* logGamma, int* status); \
    /* P(a, x) and Q(a, x); NaN when the evaluation failed (status set). */                       \
    double GammaP(double a, double x, double tol, int* status = nullptr);                         \
    double GammaQ(double a, double x, double tol, int* status = nullptr);                         \
    /* erfc(z) = Q(1/2, z^2) for z >= 0, 1 + P(1/2, z^2) below. */                                \
    double Erfc(double z, double tol);                                                            \
    /* exp(z^2) erfc(z) for z >= 1.25, without the exponential's overflow. */                     \
    double ScaledErfc(double z, double tol);                                                      \
    /* -1 for v < 0, else +1 (also for 0 and NaN). */                                             \
    double SignOf(double v);                                                                      \
    /* Phi(z), the standard normal distribution. */                                               \
    double NormalCDF(double z);                                                                   \
    /* Exponentially modified Gaussian of unit area: decay rate lambda, */                        \
    /* Gaussian standard deviation sigma, t the distance from the peak. */                        \
    double ExpGaussKernel(double t, double lambda, double sigma);                                 \
    /* k1 k2 (exp(-k1 t) - exp(-k2 t)) / (k2 - k1), k2^2 t exp(-k2 t) for equal */                \
    /* rates, 0 before the onset. */                                                              \
    double ExpConvExpKernel(double t, double k1, double k2);

namespace tessom {
PEAKMATH_DECLARATIONS
}
namespace brevand {
PEAKMATH_DECLARATIONS
}

#undef PEAKMATH_DECLARATIONS

}  // namespace peakmath
