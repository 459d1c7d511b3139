// The peak-shape kernels. Compiled once per plug-in: PEAKMATH_VARIANT names
// the namespace (tessom or brevand) and PEAKMATH_TESSOM selects Tessom's
// behaviour where the two copies differ.
#include "PeakMath.h"

#include <cfloat>
#include <cmath>
#include <limits>

#ifndef PEAKMATH_VARIANT
#error "PEAKMATH_VARIANT must name the plug-in's copy (tessom or brevand)"
#endif
#ifndef PEAKMATH_TESSOM
#error "PEAKMATH_TESSOM must be 1 (Tessom's copy) or 0 (Brevand's)"
#endif

namespace peakmath {
namespace PEAKMATH_VARIANT {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The continued fraction's test compares |del - 1| with eps, and del cannot
// come closer to 1 than one unit in the last place: a tolerance below that
// (Tessom asks for 2.22e-16 * 0.1) would run the fraction to its cap and
// give NaN. The test therefore never asks for more than double precision.
constexpr double kFractionTolerance = 2 * DBL_EPSILON;

// NormalCDF computes Phi(z) = (1 - P(1/2, z^2/2)) / 2 below 0; once the upper
// tail falls under about 2e-8, the subtraction from 1 has lost more digits
// than the kernel's tolerance keeps (and below about -8.3 everything), so
// the tail is then taken directly as Q(1/2, z^2/2) / 2.
constexpr double kNormalTailCut = -5.5;

// The exponentially modified Gaussian multiplies Phi(v) by exp(E), with
// E <= v^2 / 2. Below v = -37 Phi(v) leaves the normal range of doubles and
// exp(E) may overflow; there the product is taken in its scaled form.
constexpr double kExpGaussScaledCut = -37.0;

// The exponential convolution subtracts two exponentials whose ratio is
// exp(-(k2 - k1) t); when that exponent is small the difference cancels.
constexpr double kConvolutionCancelLimit = 0.5;

// Cody's rational approximation of the gamma function on (1, 2).
constexpr double kGammaP[8] = {-1.716185138865495,  24.76565080557592, -379.80425647094563,
                               629.3311553128184,   866.9662027904133, -31451.272968848367,
                               -36144.413418691176, 66456.14382024054};
constexpr double kGammaQ[8] = {-30.840230011973897, 315.35062697960416, -1015.1563674902192,
                               -3107.771671572311,  22538.11842098015,  4755.846277527881,
                               -134659.9598649693,  -115132.25967555349};

// Complex arithmetic in the nested order of Humlicek's polynomials.
struct Cx {
    double re, im;
};
inline Cx operator+(double a, Cx b) {
    return {a + b.re, b.im};
}
inline Cx operator+(Cx a, Cx b) {
    return {a.re + b.re, a.im + b.im};
}
inline Cx operator-(double a, Cx b) {
    return {a - b.re, -b.im};
}
inline Cx operator*(Cx a, Cx b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline Cx operator*(Cx a, double b) {
    return {a.re * b, a.im * b};
}
inline double realOfQuotient(Cx n, Cx d) {
    return (n.re * d.re + n.im * d.im) / (d.re * d.re + d.im * d.im);
}

// The fraction h of Q(a, x) = h * exp(-x + a ln x - ln Gamma(a)), by the
// modified Lentz method.
double lentzFraction(double a, double x, double eps, int* status) {
    const double tolerance = eps > kFractionTolerance ? eps : kFractionTolerance;
    double b = x + 1 - a;
    double e = kFpMinReciprocal;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i <= kGammaMaxIterations; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < kFpMin) d = kFpMin;
        e = b + an / e;
        if (std::fabs(e) < kFpMin) e = kFpMin;
        d = 1 / d;
        const double del = d * e;
        h *= del;
        if (std::fabs(del - 1) < tolerance) return h;
    }
    *status = GAMMA_FRACTION_NO_CONVERGENCE;
    return h;
}

// Which evaluator serves P and Q at (a, x), and the two values.
void incompleteGamma(double a, double x, double tol, double& p, double& q, int& status) {
    status = GAMMA_OK;
    p = q = kNaN;
#if PEAKMATH_TESSOM
    if (a < 0 || x < 0) {
        status = GAMMA_NEGATIVE_ARGUMENT;
        return;
    }
#endif
    const double eps = tol * 0.1;
    double logGamma = 0;
    if (x < a + 1) {
        p = GammaSeries(a, x, eps, &logGamma, &status);
        q = 1 - p;
    } else {
        q = GammaContinuedFraction(a, x, eps, &logGamma, &status);
        p = 1 - q;
    }
    if (status != GAMMA_OK) p = q = kNaN;
}

}  // namespace

double VoigtKernel(double x, double y) {
    const double X = std::fabs(x);
    const double Y = std::fabs(y);
    const double s = X + Y;
    const Cx t{Y, -X};
    const Cx u{Y * Y - X * X, -2 * X * Y};
    if (s >= 15) {
        // Region I.
        return realOfQuotient(t * 0.5641896, 0.5 + u);
    }
    if (s >= 5.5) {
        // Region II.
        const Cx n = t * (1.410474 + u * 0.5641896);
        const Cx d = 0.75 + u * (3 + u);
        return realOfQuotient(n, d);
    }
    if (Y >= 0.195 * X - 0.176) {
        // Region III.
        const Cx n = 16.4955 + t * (20.20933 + t * (11.96482 + t * (3.778987 + t * 0.5642236)));
        const Cx d =
            16.4955 + t * (38.82363 + t * (39.27121 + t * (21.69274 + t * (6.699398 + t))));
        return realOfQuotient(n, d);
    }
    // Region IV.
    const Cx num =
        t * (36183.31 -
             u * (3321.9905 -
                  u * (1540.787 - u * (219.0313 - u * (35.76683 - u * (1.320522 - u * 0.56419))))));
    const Cx den =
        32066.6 - u * (24322.84 -
                       u * (9022.228 -
                            u * (2186.181 - u * (364.2191 - u * (61.57037 - u * (1.841439 - u))))));
    return std::exp(u.re) * std::cos(2 * X * Y) - realOfQuotient(num, den);
}

double GammaFunction(double x) {
    if (std::isnan(x)) return x;
    bool parity = false;
    double fact = 1;
    double y;
    if (x < 0) {
        const double r = std::trunc(-x);
        const double f = -x - r;
        if (f == 0) {
            const bool odd = std::fmod(r, 2) != 0;
            return odd ? -HUGE_VAL : HUGE_VAL;
        }
        parity = std::fmod(r, 2) != 0;
        fact = -kPi / std::sin(kPi * f);
        y = -x + 1;
    } else {
        y = x;
    }
    double res;
    if (y < 2.22e-16) {
        if (!(y > 2.23e-308)) return HUGE_VAL;
        res = 1 / y;
    } else if (!(y < 12)) {
        // Arguments of 12 or more never reach this function (the header's
        // range); they are refused rather than approximated.
        return kNaN;
    } else {
        const double y1 = y;
        double z;
        int n = 0;
        if (y < 1) {
            z = y;
            y = y + 1;
        } else {
            n = static_cast<int>(std::trunc(y)) - 1;
            y = y - n;
            z = y - 1;
        }
        double num = 0;
        double den = 1;
        for (int i = 0; i < 8; ++i) {
            num = (num + kGammaP[i]) * z;
            den = den * z + kGammaQ[i];
        }
        res = num / den + 1;
        if (y1 < y) {
            res = res / y1;
        } else if (y1 > y) {
            for (int i = 0; i < n; ++i) {
                res = res * y;
                y = y + 1;
            }
        }
    }
    if (parity) res = -res;
    if (fact != 1) res = fact / res;
    return res;
}

double LogGamma(double a, double /*tol*/) {
    return std::log(GammaFunction(a));
}

double GammaSeries(double a, double x, double eps, double* logGamma, int* status) {
    *logGamma = LogGamma(a, eps);
    if (x < 0) {
        *status = GAMMA_SERIES_NEGATIVE_X;
        return kNaN;
    }
    if (x == 0) return 0;
    double ap = a;
    double del = 1 / a;
    double sum = del;
    bool converged = false;
    for (int i = 0; i < kGammaMaxIterations; ++i) {
        ap += 1;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * eps) {
            converged = true;
            break;
        }
    }
    if (!converged) *status = GAMMA_SERIES_NO_CONVERGENCE;
    return sum * std::exp(-x + a * std::log(x) - *logGamma);
}

double GammaContinuedFraction(double a, double x, double eps, double* logGamma, int* status) {
    *logGamma = LogGamma(a, eps);
    const double h = lentzFraction(a, x, eps, status);
    return h * std::exp(-x + a * std::log(x) - *logGamma);
}

double GammaP(double a, double x, double tol, int* status) {
    double p, q;
    int s;
    incompleteGamma(a, x, tol, p, q, s);
    if (status) *status = s;
    return p;
}

double GammaQ(double a, double x, double tol, int* status) {
    double p, q;
    int s;
    incompleteGamma(a, x, tol, p, q, s);
    if (status) *status = s;
    return q;
}

double Erfc(double z, double tol) {
    if (z >= 0) return GammaQ(0.5, z * z, tol);
    return 1 + GammaP(0.5, z * z, tol);
}

double ScaledErfc(double z, double tol) {
    const double x = z * z;
    // Below the continued fraction's range the exponential cannot overflow.
    if (!(z > 0) || x < 1.5) return std::exp(x) * Erfc(z, tol);
    // Q(1/2, z^2) = h exp(-z^2) z / sqrt(pi), so exp(z^2) erfc(z) = h z / sqrt(pi).
    int status = GAMMA_OK;
    const double h = lentzFraction(0.5, x, tol * 0.1, &status);
    if (status != GAMMA_OK) return kNaN;
    return h * z / std::sqrt(kPi);
}

double SignOf(double v) {
    return v < 0 ? -1.0 : 1.0;
}

double NormalCDF(double z) {
    if (z < kNormalTailCut) return GammaQ(0.5, z * z / 2, kNormalTolerance) * 0.5;
    const double p = GammaP(0.5, z * z / 2, kNormalTolerance);
    return z >= 0 ? (1 + p) * 0.5 : (1 - p) * 0.5;
}

double ExpGaussKernel(double t, double lambda, double sigma) {
    const double v = t / sigma - lambda * sigma;
    if (v < kExpGaussScaledCut) {
        // Phi(v) exp(lambda^2 sigma^2 / 2 - lambda t)
        //   = exp(v^2 / 2) Phi(v) exp(-t^2 / (2 sigma^2))
        //   = erfcx(-v / sqrt 2) / 2 * exp(-t^2 / (2 sigma^2)).
        const double r = t / sigma;
        return lambda * (0.5 * ScaledErfc(-v * 0.7071067811865476, kNormalTolerance)) *
               std::exp(-0.5 * r * r);
    }
    return lambda * NormalCDF(v) * std::exp(lambda * (lambda * sigma * sigma / 2 - t));
}

double ExpConvExpKernel(double t, double k1, double k2) {
    if (t < 0) return 0;
    if (std::isnan(t)) {
#if PEAKMATH_TESSOM
        return t;
#else
        return 0;
#endif
    }
    if (k1 == k2) {
        const double value = k2 * k2 * t * std::exp(-k2 * t);
        if (std::isfinite(value)) return value;
    } else {
        const double value = k1 * k2 * (std::exp(-k1 * t) - std::exp(-k2 * t)) / (k2 - k1);
        if (std::isfinite(value) && std::fabs((k2 - k1) * t) >= kConvolutionCancelLimit)
            return value;
    }
    // (exp(-k1 t) - exp(-k2 t)) / (k2 - k1) = t exp(-ka t) g(D) with ka the
    // smaller rate, D = |k2 - k1| t and g(D) = (1 - exp(-D)) / D, which tends
    // to 1 as the rates meet; the products are ordered so that a huge rate
    // times a vanishing exponential gives 0, not infinity times 0.
    const double ka = k1 < k2 ? k1 : k2;
    const double D = std::fabs(k2 - k1) * t;
    const double g = D == 0 ? 1.0 : -std::expm1(-D) / D;
    return std::exp(-ka * t) * (k1 * t) * k2 * g;
}

}  // namespace PEAKMATH_VARIANT
}  // namespace peakmath
