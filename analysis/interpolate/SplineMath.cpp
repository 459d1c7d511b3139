#include "SplineMath.h"

#include "WorkMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace interp {
namespace {

// The left end of the interval that EvalCubicSpline used last.
int32_t splineIntervalCache = 0;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

void ResetSplineIntervalCache() {
    splineIntervalCache = 0;
}

int32_t SplineIntervalCache() {
    return splineIntervalCache;
}

// ---- cubic spline ------------------------------------------------------------

void CubicSplineSecondDerivs(bool natural, const double* x, const double* y, int32_t n, double yp1,
                             double ypn, double* y2, double* u) {
    if (natural) {
        y2[0] = u[0] = 0.0;
    } else {
        const double h0 = x[1] - x[0];
        y2[0] = -0.5;
        u[0] = (3.0 / h0) * ((y[1] - y[0]) / h0 - yp1);
    }
    // Forward elimination of the tridiagonal system.
    for (int32_t i = 1; i < n - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        const double d =
            (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * d / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn = 0.0, un = 0.0;
    if (!natural) {
        const double hn = x[n - 1] - x[n - 2];
        qn = 0.5;
        un = (3.0 / hn) * (ypn - (y[n - 1] - y[n - 2]) / hn);
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    // Back substitution.
    for (int32_t k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

double EvalCubicSpline(const double* x, const double* y, const double* y2, int32_t n, double xv) {
    int32_t k = splineIntervalCache;
    if (k > n - 2) k = n - 2;
    if (k < 0) k = 0;
    // Comparisons with a NaN fail, which leaves both searches where they are.
    while (k > 0 && xv < x[k]) --k;
    while (k < n - 2 && xv >= x[k + 1]) ++k;
    splineIntervalCache = k;
    const double h = x[k + 1] - x[k];
    const double a = (x[k + 1] - xv) / h;
    const double b = (xv - x[k]) / h;
    return a * y[k] + b * y[k + 1] +
           ((a * a * a - a) * y2[k] + (b * b * b - b) * y2[k + 1]) * (h * h) / 6.0;
}

void CubicSplineInterpolate(double* y2, double* u, bool natural, int32_t n, const double* x,
                            const double* y, int32_t m, const double* destX, double* destY,
                            const NodeScale& scale) {
    double yp1 = 0.0, ypn = 0.0;
    if (!natural) {
        yp1 = (y[1] - y[0]) / (x[1] - x[0]);
        ypn = (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]);
    }
    CubicSplineSecondDerivs(natural, x, y, n, yp1, ypn, y2, u);
    ResetSplineIntervalCache();
    for (int32_t i = 0; i < m; ++i)
        destY[i] = EvalCubicSpline(x, y, y2, n, destX[i] * scale.toNodeX) * scale.fromNodeY;
}

int CubicSplineInterpolate(bool natural, int32_t n, const double* x, const double* y, int32_t m,
                           const double* destX, double* destY, const NodeScale& scale) {
    double* work = AllocDoubles(2 * static_cast<std::size_t>(n));
    if (!work) return MATH_NO_MEMORY;
    CubicSplineInterpolate(work, work + n, natural, n, x, y, m, destX, destY, scale);
    FreeDoubles(work);
    return MATH_OK;
}

// ---- smoothing spline -----------------------------------------------------------

std::size_t SmoothingSplineWorkSize(int32_t n) {
    return 11 * (static_cast<std::size_t>(n) + 2);
}

int SmoothingSplineInterpolate(double S, int32_t n, const double* x, const double* y,
                               const double* sd, int32_t m, const double* destX, double* destY,
                               double* pOut, double* residualOut, const NodeScale& scale) {
    double* work = AllocDoubles(SmoothingSplineWorkSize(n));
    if (!work) return MATH_NO_MEMORY;
    SmoothingSplineInterpolate(work, S, n, x, y, sd, m, destX, destY, pOut, residualOut, scale);
    FreeDoubles(work);
    return MATH_OK;
}

void SmoothingSplineInterpolate(double* block, double S, int32_t n, const double* xIn,
                                const double* yIn, const double* sdIn, int32_t m,
                                const double* destX, double* destY, double* pOut,
                                double* residualOut, const NodeScale& scale) {
    const std::size_t len = static_cast<std::size_t>(n) + 2;
    std::memset(block, 0, SmoothingSplineWorkSize(n) * sizeof(double));
    double* a = block;
    double* b = a + len;
    double* c = b + len;
    double* d = c + len;
    double* r = d + len;
    double* r1 = r + len;
    double* r2 = r1 + len;
    double* t = r2 + len;
    double* t1 = t + len;
    double* u = t1 + len;
    double* v = u + len;
    // Nodes are numbered from 1 here; positions 0 and n + 1 are guards.
    const double* x = xIn - 1;
    const double* y = yIn - 1;
    const double* sdUnscaled = sdIn - 1;

    // The method runs on the deviations scaled by a power of two k that
    // brings the largest near 1, with S scaled by k^-2 (the residual sum
    // weighs the deviations squared): the curve is the same, p comes out
    // scaled by k^-2, and no digit changes, while deviations far larger or
    // smaller than the data keep their squares and fourth powers within the
    // range of doubles.
    Magnitudes deviations;
    deviations.take(sdIn, n);
    const double k = PowerOfTwoFor(deviations, deviations);
    const int kExponent = std::ilogb(k);
    const auto sdAt = [sdUnscaled, k](int32_t i) { return sdUnscaled[i] * k; };
    S = std::ldexp(S, -2 * kExponent);

    double p = 0.0;
    double h = x[2] - x[1];
    double f = (y[2] - y[1]) / h;
    double g = 0.0, e = 0.0;
    for (int32_t i = 2; i <= n - 1; ++i) {
        g = h;
        h = x[i + 1] - x[i];
        e = f;
        f = (y[i + 1] - y[i]) / h;
        a[i] = f - e;
        t[i] = 2.0 * (g + h) / 3.0;
        t1[i] = h / 3.0;
        r2[i] = sdAt(i - 1) / g;
        r[i] = sdAt(i + 1) / h;
        r1[i] = -sdAt(i) / g - sdAt(i) / h;
    }
    for (int32_t i = 2; i <= n - 1; ++i) {
        b[i] = r[i] * r[i] + r1[i] * r1[i] + r2[i] * r2[i];
        c[i] = r[i] * r1[i + 1] + r1[i] * r2[i + 1];
        d[i] = r[i] * r2[i + 2];
    }
    // Reinsch's Newton steps on p, from 0 upward. Each step factors
    // p Q'D^2Q + T (pentadiagonal), solves for u, and forms the residuals v
    // and their weighted sum of squares e; the iteration ends as soon as the
    // residual f2 = e p^2 reaches S, stops growing, or the step's divisor
    // h = e - p f is no longer positive. f, g and h carry over from one step
    // to the next, where they meet only the zero guards. A residual or a
    // divisor that is not finite ends the iteration with no curve (results
    // NaN): with equal x among the nodes the sums are NaN, and a step whose
    // sums overflow (0 times an infinity at p = 0) would otherwise have left
    // p where it was and handed back the unsmoothed data.
    double f2 = -S;
    bool lost = false;
    for (;;) {
        for (int32_t i = 2; i <= n - 1; ++i) {
            r1[i - 1] = f * r[i - 1];
            r2[i - 2] = g * r[i - 2];
            r[i] = 1.0 / (p * b[i] + t[i] - f * r1[i - 1] - g * r2[i - 2]);
            u[i] = a[i] - r1[i - 1] * u[i - 1] - r2[i - 2] * u[i - 2];
            f = p * c[i] + t1[i] - h * r1[i - 1];
            g = h;
            h = d[i] * p;
        }
        for (int32_t i = n - 1; i >= 2; --i)
            u[i] = r[i] * u[i] - r1[i] * u[i + 1] - r2[i] * u[i + 2];
        e = 0.0;
        h = 0.0;
        for (int32_t i = 1; i <= n - 1; ++i) {
            g = h;
            h = (u[i + 1] - u[i]) / (x[i + 1] - x[i]);
            v[i] = (h - g) * sdAt(i) * sdAt(i);
            e += v[i] * (h - g);
        }
        v[n] = -h * sdAt(n) * sdAt(n);
        e -= v[n] * h;

        g = f2;
        f2 = e * p * p;
        if (!std::isfinite(f2)) {
            lost = true;
            break;
        }
        if (!(f2 < S) || !(f2 > g)) break;

        // h = e - p f, where -2 f is the derivative of e by p, so that the
        // residual e p^2 grows with p at the rate 2 p h.
        f = 0.0;
        h = (v[2] - v[1]) / (x[2] - x[1]);
        for (int32_t i = 2; i <= n - 1; ++i) {
            g = h;
            h = (v[i + 1] - v[i]) / (x[i + 1] - x[i]);
            g = h - g - r1[i - 1] * r[i - 1] - r2[i - 2] * r[i - 2];
            f += g * r[i] * g;
            r[i] = g;
        }
        h = e - p * f;
        if (!std::isfinite(h)) {
            lost = true;
            break;
        }
        if (!(h > 0.0)) break;
        p += (S - f2) / ((std::sqrt(S / e) + p) * h);
    }
    if (pOut) *pOut = std::ldexp(p, 2 * kExponent);
    if (residualOut) *residualOut = std::ldexp(f2, 2 * kExponent);
    if (lost) {
        // A step ran out of the range of doubles: there is no curve to give.
        for (int32_t i = 0; i < m; ++i) destY[i] = kNaN;
        return;
    }

    // The coefficients of the cubic of each interval.
    for (int32_t i = 1; i <= n; ++i) {
        a[i] = y[i] - p * v[i];
        c[i] = u[i];
    }
    for (int32_t i = 1; i <= n - 1; ++i) {
        h = x[i + 1] - x[i];
        d[i] = (c[i + 1] - c[i]) / (3.0 * h);
        b[i] = (a[i + 1] - a[i]) / h - (h * d[i] + c[i]) * h;
    }
    // Evaluation; the interval index only moves forward.
    int32_t j = 1;
    for (int32_t k = 0; k < m; ++k) {
        const double xv = destX[k] * scale.toNodeX;
        // A NaN leaves the index where it is.
        if (xv >= x[1]) {
            while (j < n && xv >= x[j + 1]) ++j;
        }
        double value;
        if (j < n) {
            const double dx = xv - x[j];
            value = ((d[j] * dx + c[j]) * dx + b[j]) * dx + a[j];
        } else if (xv == x[n]) {
            value = a[n];
        } else {
            const double dx = xv - x[n - 1];
            value = ((d[n - 1] * dx + c[n - 1]) * dx + b[n - 1]) * dx + a[n - 1];
        }
        destY[k] = value * scale.fromNodeY;
    }
}

// ---- Neville's scheme ------------------------------------------------------------

void NevilleEndValue(const double* xa, const double* ya, int32_t count, double xv, double* value,
                     double* error) {
    enum { kMaxPoints = 20 };
    if (count > kMaxPoints || count < 1) {
        *value = kNaN;
        *error = kNaN;
        return;
    }
    // The scheme runs on x and y scaled by powers of two that bring each
    // near 1: its divided differences then hold for any spacing and size a
    // double can give, and the digits are those of the values unscaled.
    Magnitudes xs, ys;
    xs.take(xa, count);
    xs.take(&xv, 1);
    ys.take(ya, count);
    const double sx = PowerOfTwoFor(xs, xs), sy = PowerOfTwoFor(ys, ys);
    double x[kMaxPoints], ct[kMaxPoints], dt[kMaxPoints];
    const double at = xv * sx;
    int32_t nearest = 0;
    double best = std::fabs(at - xa[0] * sx);
    for (int32_t i = 0; i < count; ++i) {
        x[i] = xa[i] * sx;
        ct[i] = ya[i] * sy;
        dt[i] = ct[i];
        const double dist = std::fabs(at - x[i]);
        if (dist < best) {
            best = dist;
            nearest = i;
        }
    }
    // The estimate is the polynomial through a run of points that starts
    // just after position `below`; each column widens the run by one point,
    // to the right (ct) or to the left (dt).
    double estimate = ct[nearest];
    int32_t below = nearest - 1;
    double correction = 0.0;
    for (int32_t m = 1; m < count; ++m) {
        for (int32_t i = 0; i < count - m; ++i) {
            const double ho = x[i] - at;
            const double hp = x[i + m] - at;
            const double w = ct[i + 1] - dt[i];
            double den = ho - hp;
            if (den == 0.0) {
                *value = kNaN;
                *error = kNaN;
                return;
            }
            den = w / den;
            dt[i] = hp * den;
            ct[i] = ho * den;
        }
        if (2 * (below + 1) < count - m) {
            correction = ct[below + 1];
        } else {
            correction = dt[below];
            --below;
        }
        estimate += correction;
    }
    *value = estimate / sy;
    *error = correction / sy;
}

namespace {

// Neville's value at xv of the polynomial through 4 points, as the exponent
// scale and the digits value (the value is digits * 2^scale): past the
// largest double the points' y are taken at a power of two that brings the
// largest near 1, which changes no digit of the scheme. Still infinite when
// even that cannot hold it.
void EndValue(const double* xa, const double* ya, double xv, double* digits, int* scale) {
    double error = 0.0;
    *scale = 0;
    NevilleEndValue(xa, ya, 4, xv, digits, &error);
    if (!std::isinf(*digits)) return;
    Magnitudes ys;
    ys.take(ya, 4);
    const int e = std::ilogb(ys.largest);
    double scaled[4];
    for (int32_t i = 0; i < 4; ++i) scaled[i] = std::ldexp(ya[i], -e);
    NevilleEndValue(xa, scaled, 4, xv, digits, &error);
    *scale = e;
}

}  // namespace

void AddExtrapolatedEndNodes(double* x, double* y, double* sd, int32_t* nodeCount, double firstX,
                             double lastX, double* yScale) {
    int32_t k = *nodeCount;
    const EndGaps gaps = EndNodeGaps(x, k, firstX, lastX);
    // The end values first; nodes beyond the largest double scale all y.
    double before = 0.0, after = 0.0;
    int beforeScale = 0, afterScale = 0;
    if (gaps.first) EndValue(x, y, firstX, &before, &beforeScale);
    if (gaps.last) EndValue(x + k - 4, y + k - 4, lastX, &after, &afterScale);
    // The exponent of the largest end value taken that far down stays below
    // that of the largest double.
    int down = 0;
    for (const auto& [digits, scale] : {std::pair{before, beforeScale}, {after, afterScale}})
        if (scale != 0 && std::isfinite(digits))
            down = std::max(down, std::ilogb(digits) + scale - 1022);
    *yScale = std::ldexp(1.0, -down);
    if (down > 0) {
        for (int32_t i = 0; i < k; ++i) {
            y[i] = std::ldexp(y[i], -down);
            sd[i] = std::ldexp(sd[i], -down);
        }
    }
    before = std::ldexp(before, beforeScale - down);
    after = std::ldexp(after, afterScale - down);
    if (gaps.first) {
        for (int32_t i = k; i > 0; --i) {
            x[i] = x[i - 1];
            y[i] = y[i - 1];
            sd[i] = sd[i - 1];
        }
        x[0] = firstX;
        y[0] = before;
        sd[0] = (sd[1] + sd[2] + sd[3] + sd[4]) / 4.0;
        ++k;
    }
    if (gaps.last) {
        x[k] = lastX;
        y[k] = after;
        sd[k] = (sd[k - 1] + sd[k - 2] + sd[k - 3] + sd[k - 4]) / 4.0;
        ++k;
    }
    *nodeCount = k;
}

}  // namespace interp
