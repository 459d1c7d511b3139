// Tessom's peak shapes, evaluated over whole waves at once: every point of
// an output wave Y receives the shape at the matching point of an input
// wave X. Host-free: the module checks the waves and passes their data.
#pragma once

#include "PeakMath.h"

#include <cmath>
#include <cstdint>

namespace tessom {

// The functions, in the order of Tessom's ZULF list.
enum Shape { GAUSS, LORENTZIAN, VOIGT, EMG, EXP_CONV_EXP, SHAPE_COUNT };

// The exact number of coefficients of each shape.
constexpr int32_t kCoefficientCount[SHAPE_COUNT] = {3, 3, 4, 4, 4};

// The rounded constants of the shape formulas.
constexpr double kPi = 3.14159265358979;
constexpr double kInverseSqrt2 = 0.707106781186548;

// Above this argument erfc leaves the normal range of doubles, and the
// exponential it multiplies may overflow: the EMG is then taken as
// exp(z^2) erfc(z) exp(-a^2 / 2), which is the same product rearranged.
constexpr double kEmgScaledCut = 26.0;

// The constants of one call, worked out once.
struct Coefficients {
    double w[4] = {0, 0, 0, 0};
    double lorentzFactor = 0;  // w2 * 2 / pi
    double emgRatio = 0;       // sigma / |tau|
    double emgSign = 1;        // the sign of tau
    double emgFactor = 0;      // sqrt(2 pi) * w2 * r / 2
    double convFactor = 0;     // w1 / w3

    explicit Coefficients(const double* values, int32_t count) {
        for (int32_t i = 0; i < count && i < 4; ++i) w[i] = values[i];
        lorentzFactor = w[2] * 2 / kPi;
        emgRatio = w[1] / std::fabs(w[3]);
        emgSign = peakmath::tessom::SignOf(w[3]);
        emgFactor = std::sqrt(2 * kPi) * w[2] * emgRatio / 2;
        convFactor = w[1] / w[3];
    }
};

inline double GaussAt(const Coefficients& c, double x) {
    const double u = (x - c.w[0]) / c.w[1];
    return c.w[2] * std::exp(-(u * u));
}

inline double LorentzianAt(const Coefficients& c, double x) {
    const double d = x - c.w[0];
    return c.lorentzFactor * c.w[1] / (c.w[1] * c.w[1] + 4 * d * d);
}

inline double VoigtAt(const Coefficients& c, double x) {
    return c.w[2] * peakmath::tessom::VoigtKernel(c.w[1] * (x - c.w[0]), c.w[3]);
}

// The Gaussian of standard deviation w1 convolved with an exponential of
// length |w3| trailing to higher x (lower x for a negative w3).
inline double EmgAt(const Coefficients& c, double x) {
    const double a = (c.w[0] - x) * c.emgSign / c.w[1];
    const double r = c.emgRatio;
    const double z = (a + r) * kInverseSqrt2;
    if (z > kEmgScaledCut && std::isfinite(z)) {
        return peakmath::tessom::ScaledErfc(z, peakmath::kErfcTolerance) * std::exp(-a * a / 2) *
               c.emgFactor;
    }
    return peakmath::tessom::Erfc(z, peakmath::kErfcTolerance) *
           std::exp((c.w[0] - x) / c.w[3] + r * 0.5 * r) * c.emgFactor;
}

inline double ExpConvExpAt(const Coefficients& c, double x) {
    return c.convFactor * peakmath::tessom::ExpConvExpKernel(x - c.w[0], c.w[2], c.w[3]);
}

template <typename TX, typename TY, typename F>
inline void FillWith(const TX* x, TY* y, int32_t n, F shapeAt) {
    for (int32_t i = 0; i < n; ++i) y[i] = static_cast<TY>(shapeAt(static_cast<double>(x[i])));
}

// Fills y[0 .. n-1] with the shape at x[0 .. n-1], computed in double
// precision and stored in Y's type.
template <typename TX, typename TY>
void Fill(Shape shape, const Coefficients& c, const TX* x, TY* y, int32_t n) {
    switch (shape) {
        case GAUSS: FillWith(x, y, n, [&c](double v) { return GaussAt(c, v); }); break;
        case LORENTZIAN: FillWith(x, y, n, [&c](double v) { return LorentzianAt(c, v); }); break;
        case VOIGT: FillWith(x, y, n, [&c](double v) { return VoigtAt(c, v); }); break;
        case EMG: FillWith(x, y, n, [&c](double v) { return EmgAt(c, v); }); break;
        case EXP_CONV_EXP: FillWith(x, y, n, [&c](double v) { return ExpConvExpAt(c, v); }); break;
        default: break;
    }
}

}  // namespace tessom
