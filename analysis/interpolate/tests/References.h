// Reference splines computed straight from their definitions, independent
// of the module's algorithms: the cubic spline's second derivatives from the
// full linear system (dense Gaussian elimination with partial pivoting) and
// its value from the textbook piecewise form.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace interptest {

// Solves A z = b for a dense n x n matrix (row-major), in place.
inline std::vector<double> solveDense(std::vector<double> a, std::vector<double> b) {
    const size_t n = b.size();
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
        for (size_t c = 0; c < n; ++c) std::swap(a[col * n + c], a[pivot * n + c]);
        std::swap(b[col], b[pivot]);
        for (size_t r = col + 1; r < n; ++r) {
            const double f = a[r * n + col] / a[col * n + col];
            for (size_t c = col; c < n; ++c) a[r * n + c] -= f * a[col * n + c];
            b[r] -= f * b[col];
        }
    }
    std::vector<double> z(n);
    for (size_t i = n; i-- > 0;) {
        double s = b[i];
        for (size_t c = i + 1; c < n; ++c) s -= a[i * n + c] * z[c];
        z[i] = s / a[i * n + i];
    }
    return z;
}

// The cubic spline through (x, y) as second derivatives M at the nodes:
// continuity of the first derivative at the inner nodes, and at the ends
// either M = 0 (natural) or the given end slopes.
struct ReferenceSpline {
    std::vector<double> x, y, m;

    ReferenceSpline(std::vector<double> xs, std::vector<double> ys, bool natural, double slope0 = 0,
                    double slopeN = 0)
        : x(std::move(xs)), y(std::move(ys)) {
        const size_t n = x.size();
        std::vector<double> a(n * n, 0.0), b(n, 0.0);
        auto h = [&](size_t i) { return x[i + 1] - x[i]; };
        auto slope = [&](size_t i) { return (y[i + 1] - y[i]) / h(i); };
        for (size_t i = 1; i + 1 < n; ++i) {
            a[i * n + i - 1] = h(i - 1);
            a[i * n + i] = 2 * (h(i - 1) + h(i));
            a[i * n + i + 1] = h(i);
            b[i] = 6 * (slope(i) - slope(i - 1));
        }
        if (natural) {
            a[0] = 1;
            a[(n - 1) * n + n - 1] = 1;
        } else {
            // S'(x0) = slope0 and S'(xn) = slopeN.
            a[0] = 2 * h(0);
            a[1] = h(0);
            b[0] = 6 * (slope(0) - slope0);
            a[(n - 1) * n + n - 2] = h(n - 2);
            a[(n - 1) * n + n - 1] = 2 * h(n - 2);
            b[n - 1] = 6 * (slopeN - slope(n - 2));
        }
        m = solveDense(a, b);
    }

    // The cubic of interval i at v (the end intervals continue outside).
    double operator()(double v) const {
        const size_t n = x.size();
        size_t i = 0;
        while (i + 2 < n && v >= x[i + 1]) ++i;
        const double hh = x[i + 1] - x[i];
        const double l = x[i + 1] - v, r = v - x[i];
        return m[i] * l * l * l / (6 * hh) + m[i + 1] * r * r * r / (6 * hh) +
               (y[i] / hh - m[i] * hh / 6) * l + (y[i + 1] / hh - m[i + 1] * hh / 6) * r;
    }
};

inline double relativeError(double got, double want) {
    return std::fabs(got - want) / std::fmax(1.0, std::fabs(want));
}

}  // namespace interptest
