// Reference splines, independent of the module's code: the cubic spline's
// second derivatives from the full linear system (dense Gaussian elimination
// with partial pivoting) and its value from the textbook piecewise form; the
// smoothing spline as a plain transcription of Reinsch's method.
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

// Reinsch's smoothing spline written out step by step as the method reads,
// with nodes numbered from 1 and zero guards at 0 and n + 1: Newton steps
// on p from 0 upward, ending as soon as the weighted residual f2 = e p^2
// reaches S, stops growing, or the step's divisor h is no longer positive.
struct ReferenceSmoothing {
    std::vector<double> values;  // at the destination x
    double p = 0, f2 = 0;        // the last p and residual
    bool ended = true;           // false: the iteration did not end
};

inline ReferenceSmoothing referenceSmoothingSpline(double S, const std::vector<double>& xs,
                                                   const std::vector<double>& ys,
                                                   const std::vector<double>& sds,
                                                   const std::vector<double>& dest) {
    const size_t n = xs.size();
    std::vector<double> x(n + 2), y(n + 2), sd(n + 2);
    for (size_t i = 0; i < n; ++i) x[i + 1] = xs[i], y[i + 1] = ys[i], sd[i + 1] = sds[i];
    std::vector<double> a(n + 2), b(n + 2), c(n + 2), d(n + 2), r(n + 2), r1(n + 2), r2(n + 2),
        t(n + 2), t1(n + 2), u(n + 2), v(n + 2);
    ReferenceSmoothing out;
    double p = 0, e = 0, f, g = 0, h;
    h = x[2] - x[1];
    f = (y[2] - y[1]) / h;
    for (size_t i = 2; i <= n - 1; ++i) {
        g = h;
        h = x[i + 1] - x[i];
        e = f;
        f = (y[i + 1] - y[i]) / h;
        a[i] = f - e;
        t[i] = 2 * (g + h) / 3;
        t1[i] = h / 3;
        r2[i] = sd[i - 1] / g;
        r[i] = sd[i + 1] / h;
        r1[i] = -sd[i] / g - sd[i] / h;
    }
    for (size_t i = 2; i <= n - 1; ++i) {
        b[i] = r[i] * r[i] + r1[i] * r1[i] + r2[i] * r2[i];
        c[i] = r[i] * r1[i + 1] + r1[i] * r2[i + 1];
        d[i] = r[i] * r2[i + 2];
    }
    double f2 = -S;
    for (int steps = 0;; ++steps) {
        if (steps == 10000) {
            out.ended = false;
            break;
        }
        for (size_t i = 2; i <= n - 1; ++i) {
            r1[i - 1] = f * r[i - 1];
            r2[i - 2] = g * r[i - 2];
            r[i] = 1 / (p * b[i] + t[i] - f * r1[i - 1] - g * r2[i - 2]);
            u[i] = a[i] - r1[i - 1] * u[i - 1] - r2[i - 2] * u[i - 2];
            f = p * c[i] + t1[i] - h * r1[i - 1];
            g = h;
            h = d[i] * p;
        }
        for (size_t i = n - 1; i >= 2; --i)
            u[i] = r[i] * u[i] - r1[i] * u[i + 1] - r2[i] * u[i + 2];
        e = 0;
        h = 0;
        for (size_t i = 1; i <= n - 1; ++i) {
            g = h;
            h = (u[i + 1] - u[i]) / (x[i + 1] - x[i]);
            v[i] = (h - g) * sd[i] * sd[i];
            e = e + v[i] * (h - g);
        }
        v[n] = -h * sd[n] * sd[n];
        e = e - v[n] * h;
        g = f2;
        f2 = e * p * p;
        if (f2 >= S || f2 <= g) break;
        f = 0;
        h = (v[2] - v[1]) / (x[2] - x[1]);
        for (size_t i = 2; i <= n - 1; ++i) {
            g = h;
            h = (v[i + 1] - v[i]) / (x[i + 1] - x[i]);
            g = h - g - r1[i - 1] * r[i - 1] - r2[i - 2] * r[i - 2];
            f = f + g * r[i] * g;
            r[i] = g;
        }
        h = e - p * f;
        if (h <= 0) break;
        p = p + (S - f2) / ((std::sqrt(S / e) + p) * h);
    }
    out.p = p;
    out.f2 = f2;
    for (size_t i = 1; i <= n; ++i) {
        a[i] = y[i] - p * v[i];
        c[i] = u[i];
    }
    for (size_t i = 1; i <= n - 1; ++i) {
        h = x[i + 1] - x[i];
        d[i] = (c[i + 1] - c[i]) / (3 * h);
        b[i] = (a[i + 1] - a[i]) / h - (h * d[i] + c[i]) * h;
    }
    size_t j = 1;
    for (double xv : dest) {
        if (!(xv < x[1]))
            while (j < n && !(x[j] <= xv && xv < x[j + 1])) ++j;
        double dx;
        if (j < n) {
            dx = xv - x[j];
            out.values.push_back(((d[j] * dx + c[j]) * dx + b[j]) * dx + a[j]);
        } else if (xv == x[n]) {
            out.values.push_back(a[n]);
        } else {
            dx = xv - x[n - 1];
            out.values.push_back(((d[n - 1] * dx + c[n - 1]) * dx + b[n - 1]) * dx + a[n - 1]);
        }
    }
    return out;
}

inline double relativeError(double got, double want) {
    return std::fabs(got - want) / std::fmax(1.0, std::fabs(want));
}

}  // namespace interptest
