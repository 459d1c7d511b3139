// Reference values for the fit-function tests, computed from closed forms,
// the C runtime's special functions and direct quadrature of integral
// representations; nothing here calls the code under test.
#pragma once

#include <cmath>
#include <complex>

namespace fitref {

constexpr double kPi = 3.14159265358979323846;

// Units in the last place between two doubles of the same sign.
inline double ulpDistance(double a, double b) {
    if (a == b) return 0;
    const double ulp = std::nextafter(std::fabs(b), HUGE_VAL) - std::fabs(b);
    return std::fabs(a - b) / ulp;
}

inline double relativeError(double value, double reference) {
    return std::fabs(value - reference) / std::fabs(reference);
}

// The Faddeeva function w(x + iy) for y >= 0 from its integral
// representation w(z) = (1 / sqrt(pi)) * integral over t >= 0 of
// exp(-t^2 / 4) exp(i z t), by composite Simpson's rule in long double.
inline std::complex<double> faddeeva(double x, double y) {
    const long double upper = 16;  // exp(-t^2 / 4) < 1e-27 beyond
    const int n = 64000;
    const long double h = upper / n;
    long double re = 0, im = 0;
    for (int i = 0; i <= n; ++i) {
        const long double t = i * h;
        const long double weight = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        const long double envelope = std::exp(-t * t / 4 - y * t);
        re += weight * envelope * std::cos(x * t);
        im += weight * envelope * std::sin(x * t);
    }
    const long double scale = h / 3 / std::sqrt(static_cast<long double>(kPi));
    return {static_cast<double>(re * scale), static_cast<double>(im * scale)};
}

// The Voigt profile of unit area: a Gaussian of standard deviation sigma
// convolved with a Lorentzian of half width at half maximum halfWidth.
inline double voigtProfile(double s, double sigma, double halfWidth) {
    const double root2 = std::sqrt(2.0);
    return faddeeva(s / (sigma * root2), halfWidth / (sigma * root2)).real() /
           (sigma * std::sqrt(2 * kPi));
}

// Phi(z) exp(e) without overflow or underflow in between: long double.
inline double normalTimesExp(double z, double e) {
    const long double phi = 0.5L * std::erfc(-static_cast<long double>(z) / std::sqrt(2.0L));
    return static_cast<double>(phi * std::exp(static_cast<long double>(e)));
}

// erfc(z) exp(e) in long double.
inline double erfcTimesExp(double z, double e) {
    return static_cast<double>(std::erfc(static_cast<long double>(z)) *
                               std::exp(static_cast<long double>(e)));
}

// The integral over u from -reach to reach of line(a - u) exp(-u^2 / (2
// sigma^2)), for a line of any width beside any sigma: with s = a - u =
// (gamma / 2) sinh v the line's core and its tails out to the Gaussian's
// width take a few units of v each, and Simpson's rule over n steps of v
// in long double integrates the whole range evenly. (1 + t^2 = cosh^2 v, so
// the line is cos(angle + beta atan(sinh v)) / (cos(angle) cosh^beta v) and
// ds = (gamma / 2) cosh v dv.)
inline double lineTimesGaussian(double a, double gamma, double alpha, double sigma, double reach,
                                int n = 400000) {
    using ld = long double;
    const ld half = static_cast<ld>(gamma) / 2, beta = 1 - static_cast<ld>(alpha);
    const ld angle = 1.5708L * alpha;
    const ld v0 = std::asinh((static_cast<ld>(a) - reach) / half);
    const ld v1 = std::asinh((static_cast<ld>(a) + reach) / half);
    const ld h = (v1 - v0) / n;
    ld sum = 0;
    for (int i = 0; i <= n; ++i) {
        const ld v = v0 + i * h;
        const ld weight = (i == 0 || i == n) ? 1 : (i % 2 ? 4 : 2);
        const ld s = half * std::sinh(v);
        const ld z = (static_cast<ld>(a) - s) / sigma;
        const ld line =
            std::cos(angle + beta * std::atan(std::sinh(v))) * std::pow(std::cosh(v), 1 - beta);
        sum += weight * line * std::exp(-z * z / 2);
    }
    return static_cast<double>(sum * h / 3 * half / std::cos(angle));
}

}  // namespace fitref
