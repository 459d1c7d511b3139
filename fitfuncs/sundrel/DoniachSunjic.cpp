// The Doniach-Sunjic computations. Every function sums Simpson's rule over
// a grid u_j = -R + j * delta (j = 0 ... M, M even) of the line at x - P - u_j
// times the Gaussian exp(-u_j^2 / (2 sigma^2)), and normalises by
// delta / (sigma * 7.51988): the 1/3 of Simpson's rule and the Gaussian's
// unit area (7.51988 is 3 sqrt(2 pi) rounded, 2.35482 is 2 sqrt(2 ln 2)
// rounded; the line shape is defined with these rounded values, and the
// functions use them as they stand).
//
// The step is a fifth of the narrower width and the range eight sigmas, so
// the grid grows with the ratio of the widths: a Lorentzian width a million
// times below the Gaussian's would take tens of millions of points, seconds
// to minutes for one value. Past kMaxUniformIntervals the same integral over
// the same range is taken instead by Gauss-Legendre panels graded
// geometrically away from the line's centre and the Gaussian's, whose cost
// grows with the logarithm of the ratio only (see graded below).
#include "DoniachSunjic.h"

#include "FitErrors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sundrel {

namespace {

constexpr double kFwhmPerSigma = 2.35482;
constexpr double kSimpsonGaussNorm = 7.51988;
constexpr double kAsymmetryAngle = 1.5708;
constexpr double kStepFraction = 0.2;
constexpr double kRangeInSigmas = 4;
// The most intervals of a uniform grid: up to here (a Gaussian up to about
// 240 times wider than the Lorentzian, far beyond the widths of measured
// lines) the grid is laid; beyond, the graded panels take over.
constexpr double kMaxUniformIntervals = 4096;

enum GridKind {
    OWN_GRID,       // each peak on a grid of its own
    SHARED_WIDTHS,  // one gamma, alpha and G for all peaks, one grid
    SHARED_GAUSS,   // one G, gamma and alpha per peak, one grid
    COMMON_GRID,    // everything per peak, one grid, sigma per peak
};

// Where the coefficients of peak k (from 1) start: base + (k - 1) * group.
// The shared values sit just before base.
struct Layout {
    int base;
    int group;
    bool background;
    bool relative;  // peaks after the first at P1 - offset
    GridKind grid;
    bool single;  // one peak whatever the wave's length
};

constexpr Layout kLayouts[SHAPE_COUNT] = {
    {2, 5, true, false, OWN_GRID, true},         // dsgn
    {0, 5, false, false, OWN_GRID, true},        // dsgnnb
    {5, 2, true, false, SHARED_WIDTHS, false},   // dsgnmBas
    {3, 2, false, false, SHARED_WIDTHS, false},  // dsgnmBasnb
    {5, 2, true, true, SHARED_WIDTHS, false},    // dsgnmEas
    {3, 2, false, true, SHARED_WIDTHS, false},   // dsgnmEasnb
    {3, 4, true, false, SHARED_GAUSS, false},    // dsgnmBgs
    {1, 4, false, false, SHARED_GAUSS, false},   // dsgnmBgsnb
    {3, 4, true, true, SHARED_GAUSS, false},     // dsgnmEgs
    {1, 4, false, true, SHARED_GAUSS, false},    // dsgnmEgsnb
    {2, 5, true, false, COMMON_GRID, false},     // dsgnmBad1
    {0, 5, false, false, COMMON_GRID, false},    // dsgnmBad1nb
    {2, 5, true, true, COMMON_GRID, false},      // dsgnmEad1
    {0, 5, false, true, COMMON_GRID, false},     // dsgnmEad1nb
    {2, 5, true, false, OWN_GRID, false},        // dsgnmBad2
    {3, 7, true, false, OWN_GRID, false},        // dsgnmBad2d
    {0, 5, false, false, OWN_GRID, false},       // dsgnmBad2nb
    {2, 5, true, true, OWN_GRID, false},         // dsgnmEad2
    {0, 5, false, true, OWN_GRID, false},        // dsgnmEad2nb
};

// The line with its constants worked out once.
struct Line {
    double gamma = 1;
    double angle = 0;  // 1.5708 alpha
    double beta = 1;   // 1 - alpha
    double cosAngle = 1;
    double halfBeta = 0.5;

    Line() = default;
    Line(double g, double alpha)
        : gamma(g),
          angle(kAsymmetryAngle * alpha),
          beta(1 - alpha),
          cosAngle(std::cos(angle)),
          halfBeta(beta / 2) {}

    double operator()(double s) const {
        const double t = 2 * s / gamma;
        return std::cos(angle + beta * std::atan(t)) / (cosAngle * std::pow(1 + t * t, halfBeta));
    }

    // The same far out as well: where 1 + t^2 is t^2 to the last bit, or
    // t^2 overflows, (1 + t^2)^(beta / 2) is |t|^beta, taken through
    // logarithms so that the tail of an asymmetric line does not drop to 0.
    double anywhere(double s) const {
        const double t = 2 * s / gamma;
        if (std::fabs(t) < 1e150) return (*this)(s);
        const double power = std::exp(beta * (std::log(2 * std::fabs(s)) - std::log(gamma)));
        return std::cos(angle + beta * std::atan(t)) / (cosAngle * power);
    }
};

struct Peak {
    double gamma, alpha, fwhm, height, position;
    double rate, amplitude;  // dsgnmBad2d only
};

struct Grid {
    double delta;
    double start;  // -R
    int32_t intervals;

    double at(int32_t j) const { return start + j * delta; }
    double weight(int32_t j) const {
        if (j == 0 || j == intervals) return 1;
        return (j & 1) ? 4 : 2;
    }
};

enum GridFit {
    NO_GRID,  // a width of zero or below, a NaN, or an infinite range
    UNIFORM,  // the grid is laid
    GRADED,   // too many intervals: the graded panels over the same range
};

// Lays the grid for a step and a half range.
GridFit layGrid(double delta, double halfRange, Grid& grid) {
    if (!(delta > 0) || !(halfRange > 0)) return NO_GRID;
    const double count = std::ceil(2 * halfRange / delta);
    if (!(count <= kMaxUniformIntervals))
        return halfRange < std::numeric_limits<double>::infinity() ? GRADED : NO_GRID;
    int32_t m = static_cast<int32_t>(count);
    m = m + 2 - (m % 2);
    grid = {delta, -halfRange, m};
    return UNIFORM;
}

// The points c, c +- h, c +- 2h, c +- 4h ... in increasing order, from the
// first one above a start: the ends of panels graded away from a centre c
// at which something of width about h sits. Points that round to the same
// value come one after another; the walk below passes over them.
class Rings {
public:
    Rings(double centre, double scale, double start) : c_(centre), h_(scale) {
        if (start < c_) {
            // The largest k with c - h 2^k above the start, or c itself.
            if (c_ - h_ > start) {
                side_ = -1;
                while (c_ - std::ldexp(h_, k_ + 1) > start) ++k_;
            }
        } else {
            side_ = 1;
            while (!(c_ + std::ldexp(h_, k_) > start)) ++k_;
        }
    }

    double point() const { return side_ == 0 ? c_ : c_ + side_ * std::ldexp(h_, k_); }

    void advance() {
        if (side_ < 0) {
            if (k_ == 0)
                side_ = 0;
            else
                --k_;
        } else if (side_ == 0) {
            side_ = 1;
        } else {
            ++k_;
        }
    }

private:
    double c_, h_;
    int side_ = 0;  // -1: c - h 2^k; 0: c; 1: c + h 2^k
    int k_ = 0;
};

// Gauss-Legendre's 16 nodes on [-1, 1] (the positive half; the rule is
// symmetric) and their weights.
constexpr double kGaussLegendre[8][2] = {
    {0.09501250983763745, 0.18945061045506859}, {0.2816035507792589, 0.1826034150449236},
    {0.45801677765722737, 0.16915651939500262}, {0.6178762444026438, 0.14959598881657676},
    {0.755404408355003, 0.12462897125553403},   {0.8656312023878318, 0.09515851168249259},
    {0.9445750230732326, 0.062253523938647706}, {0.9894009349916499, 0.027152459411754037},
};

// The integral of f over [lo, hi] in panels that end at the points of two
// sets of rings: around 0 (scale h0) and around c (scale hc). On each panel
// f is smooth on the panel's own scale, so the 16-point rule takes it to
// the last bits or so; there are about 2 log2(range / scale) panels per
// ring set.
template <typename F>
double integrateInRings(double lo, double hi, double h0, double c, double hc, F f) {
    Rings own(0, h0, lo), other(c, hc, lo);
    double total = 0;
    double p = lo;
    while (p < hi) {
        while (!(own.point() > p)) own.advance();
        while (!(other.point() > p)) other.advance();
        const double q = std::min({own.point(), other.point(), hi});
        const double mid = p + (q - p) / 2, half = (q - p) / 2;
        double panel = 0;
        for (const auto& node : kGaussLegendre)
            panel += node[1] * (f(mid - half * node[0]) + f(mid + half * node[0]));
        total += panel * half;
        p = q;
    }
    return total;
}

// The integral over u from -R to R of line(a - u) exp(-u^2 / (2 sigma^2)),
// the one that the uniform grid approximates, at any ratio of the widths.
// The range is cut halfway between the Gaussian's centre (u = 0) and the
// line's (u = a). The half around the line is integrated in s = a - u, the
// distance from the line's centre, so that a line narrower than the spacing
// of doubles near a keeps its shape; the half around the Gaussian in u. In
// each half the panels are graded away from both centres: from the line's
// on the scale of its half width, from the Gaussian's on that of half a
// sigma.
double graded(const Line& line, double a, double sigma, double halfRange) {
    if (std::isnan(a)) return a;
    const double lineScale = line.gamma / 2, gaussScale = sigma / 2;
    const auto gauss = [sigma](double u) {
        const double z = u / sigma;
        return std::exp(-0.5 * z * z);
    };
    // The two halves meet at u = a / 2, which is s = a / 2 too.
    const double cut = a / 2;
    double total = 0;
    if (a != 0) {
        // The Gaussian's half, in u: on the side of the cut away from a.
        const double uLo = a > 0 ? -halfRange : std::max(-halfRange, cut);
        const double uHi = a > 0 ? std::min(halfRange, cut) : halfRange;
        if (uLo < uHi)
            total += integrateInRings(uLo, uHi, gaussScale, a, lineScale,
                                      [&](double u) { return line.anywhere(a - u) * gauss(u); });
    }
    // The line's half, in s = a - u (all of the range when a is 0).
    const double sLo = a > 0 ? a - halfRange : a < 0 ? cut : -halfRange;
    const double sHi = a > 0 ? cut : a + halfRange;
    if (sLo < sHi)
        total += integrateInRings(sLo, sHi, lineScale, a, gaussScale,
                                  [&](double s) { return line.anywhere(s) * gauss(a - s); });
    return total;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename T>
class Model {
public:
    Model(const Layout& layout, const T* w, int32_t peaks)
        : layout_(layout), w_(w), peaks_(peaks) {}

    double c(int i) const { return static_cast<double>(w_[i]); }

    // Peak k (from 1), its position absolute.
    Peak peak(int k) const {
        const int g = layout_.base + (k - 1) * layout_.group;
        Peak p{};
        switch (layout_.grid) {
            case SHARED_WIDTHS:
                p.gamma = c(layout_.base - 3);
                p.alpha = c(layout_.base - 2);
                p.fwhm = c(layout_.base - 1);
                p.height = c(g);
                p.position = c(g + 1);
                break;
            case SHARED_GAUSS:
                p.fwhm = c(layout_.base - 1);
                p.gamma = c(g);
                p.alpha = c(g + 1);
                p.height = c(g + 2);
                p.position = c(g + 3);
                break;
            default:
                p.gamma = c(g);
                p.alpha = c(g + 1);
                p.fwhm = c(g + 2);
                p.height = c(g + 3);
                p.position = c(g + 4);
                if (layout_.group == 7) {
                    p.rate = c(g + 5);
                    p.amplitude = c(g + 6);
                }
                break;
        }
        if (layout_.relative && k > 1) p.position = firstPosition() - p.position;
        p.height *= heightScale_;
        return p;
    }

    double firstPosition() const {
        const int offset = layout_.grid == SHARED_WIDTHS ? 1 : layout_.grid == SHARED_GAUSS ? 3 : 4;
        return c(layout_.base + offset);
    }

    // The i-th peak (from 0) in summation order: from the highest number
    // down to 1, or in the relative functions 1 first, then n down to 2.
    int peakInOrder(int i) const {
        if (layout_.relative) return i == 0 ? 1 : peaks_ - i + 1;
        return peaks_ - i;
    }

    double evaluate(double x, double d) const {
        double sum = peaks(x, d);
        // Every value the peaks' sum is made of is a height times factors
        // of the widths, so the sum of heights taken 2^-64 of their size is
        // the sum 2^-64 of its size, to the last bit, until a value of it
        // falls below the normal doubles. When the Simpson sum or the lines'
        // sum at a grid point overflows (heights near the largest doubles),
        // the peaks are summed again at those heights and scaled back: the
        // result is the convolution's own value when that is finite.
        if (!std::isfinite(sum)) {
            Model scaled = *this;
            scaled.heightScale_ = kHeightsDown;
            sum = scaled.peaks(x, d) * kHeightsUp;
        }
        if (!layout_.background) return sum;
        sum = sum + c(0) + c(1) * (x - firstPosition());
        if (layout_.group == 7) sum = sum + c(2) * d;
        return sum;
    }

private:
    static constexpr double kHeightsDown = 0x1p-64;
    static constexpr double kHeightsUp = 0x1p64;

    // The peaks' sum at x, without the background.
    double peaks(double x, double d) const {
        switch (layout_.grid) {
            case SHARED_WIDTHS: return sharedWidths(x);
            case SHARED_GAUSS: return sharedGauss(x);
            case COMMON_GRID: return commonGrid(x);
            default: return ownGrids(x, d);
        }
    }

    // The lines' sum at x - u, linesAt(u), convolved with one Gaussian of
    // that sigma: Simpson's rule over the grid.
    template <typename LinesAt>
    static double convolveShared(const Grid& grid, double sigma, LinesAt linesAt) {
        const double twoSigmaSq = 2 * sigma * sigma;
        double total = 0;
        for (int32_t j = 0; j <= grid.intervals; ++j) {
            const double u = grid.at(j);
            total += grid.weight(j) * linesAt(u) * std::exp(-u * u / twoSigmaSq);
        }
        return total * grid.delta / (sigma * kSimpsonGaussNorm);
    }

    // A line convolved over +-R by the graded panels, with the uniform
    // grid's normalisation.
    static double gradedPeak(const Line& line, double height, double at, double sigma,
                             double halfRange) {
        return height * graded(line, at, sigma, halfRange) * 3 / (sigma * kSimpsonGaussNorm);
    }

    // One peak convolved on its own grid.
    static double ownGridPeak(const Peak& p, double x) {
        const double sigma = p.fwhm / kFwhmPerSigma;
        const double step = kStepFraction * (p.fwhm <= p.gamma ? p.fwhm : p.gamma);
        Grid grid;
        const GridFit fit = layGrid(step, kRangeInSigmas * sigma, grid);
        if (fit == NO_GRID) return kNaN;
        const Line line(p.gamma, p.alpha);
        if (fit == GRADED)
            return gradedPeak(line, std::fabs(p.height), x - p.position, sigma,
                              kRangeInSigmas * sigma);
        const double twoSigmaSq = 2 * sigma * sigma;
        const double height = std::fabs(p.height);
        const double at = x - p.position;
        double s = 0;
        for (int32_t j = 0; j <= grid.intervals; ++j) {
            const double u = grid.at(j);
            s += grid.weight(j) * height * line(at - u) * std::exp(-u * u / twoSigmaSq);
        }
        return s * grid.delta / (sigma * kSimpsonGaussNorm);
    }

    double ownGrids(double x, double d) const {
        double sum = 0;
        for (int i = 0; i < peaks_; ++i) {
            const Peak p = peak(peakInOrder(i));
            double value = ownGridPeak(p, x);
            if (layout_.group == 7)
                value *= p.amplitude * (1 - std::exp(-p.rate * p.amplitude * d));
            sum += value;
        }
        return sum;
    }

    double sharedWidths(double x) const {
        const Peak first = peak(1);
        const double gamma = first.gamma, fwhm = first.fwhm;
        const double sigma = fwhm / kFwhmPerSigma;
        Grid grid;
        const GridFit fit =
            layGrid(kStepFraction * (fwhm <= gamma ? fwhm : gamma), kRangeInSigmas * sigma, grid);
        if (fit == NO_GRID) return kNaN;
        const Line line(gamma, first.alpha);
        if (fit == GRADED) {
            double sum = 0;
            for (int i = 0; i < peaks_; ++i) {
                const Peak p = peak(peakInOrder(i));
                sum += gradedPeak(line, std::fabs(p.height), x - p.position, sigma,
                                  kRangeInSigmas * sigma);
            }
            return sum;
        }
        return convolveShared(grid, sigma, [&](double u) {
            double lines = 0;
            for (int i = 0; i < peaks_; ++i) {
                const Peak p = peak(peakInOrder(i));
                lines += std::fabs(p.height) * line(x - p.position - u);
            }
            return lines;
        });
    }

    // Per-peak tables, indexed by peak number from 1.
    struct Tables {
        Line line[kMaxTabledPeaks + 1];
        double height[kMaxTabledPeaks + 1];
        double position[kMaxTabledPeaks + 1];
        double fwhm[kMaxTabledPeaks + 1];
        double sigma[kMaxTabledPeaks + 1];
        double twoSigmaSq[kMaxTabledPeaks + 1];
        double sum[kMaxTabledPeaks + 1];
    };

    void fillTables(Tables& t) const {
        for (int k = 1; k <= peaks_; ++k) {
            const Peak p = peak(k);
            t.line[k] = Line(p.gamma, p.alpha);
            t.height[k] = std::fabs(p.height);
            t.position[k] = p.position;
            t.fwhm[k] = p.fwhm;
            t.sigma[k] = p.fwhm / kFwhmPerSigma;
            t.twoSigmaSq[k] = 2 * t.sigma[k] * t.sigma[k];
            t.sum[k] = 0;
        }
    }

    // The tabled peaks by the graded panels over +-R, in summation order,
    // each with its sigma (sigmaOf(k)).
    template <typename SigmaOf>
    double gradedTabled(const Tables& t, double x, double halfRange, SigmaOf sigmaOf) const {
        double sum = 0;
        for (int i = 0; i < peaks_; ++i) {
            const int k = peakInOrder(i);
            sum += gradedPeak(t.line[k], t.height[k], x - t.position[k], sigmaOf(k), halfRange);
        }
        return sum;
    }

    double sharedGauss(double x) const {
        Tables t{};
        fillTables(t);
        const double fwhm = c(layout_.base - 1);
        double smallest = fwhm;
        for (int k = 1; k <= peaks_; ++k)
            if (t.line[k].gamma < smallest) smallest = t.line[k].gamma;
        const double sigma = fwhm / kFwhmPerSigma;
        Grid grid;
        const GridFit fit = layGrid(kStepFraction * smallest, kRangeInSigmas * sigma, grid);
        if (fit == NO_GRID) return kNaN;
        if (fit == GRADED)
            return gradedTabled(t, x, kRangeInSigmas * sigma, [sigma](int) { return sigma; });
        return convolveShared(grid, sigma, [&](double u) {
            double lines = 0;
            for (int i = 0; i < peaks_; ++i) {
                const int k = peakInOrder(i);
                lines += t.height[k] * t.line[k](x - t.position[k] - u);
            }
            return lines;
        });
    }

    double commonGrid(double x) const {
        Tables t{};
        fillTables(t);
        double smallest = t.line[1].gamma;
        double widest = t.fwhm[1];
        for (int k = 1; k <= peaks_; ++k) {
            if (t.line[k].gamma < smallest) smallest = t.line[k].gamma;
            if (t.fwhm[k] < smallest) smallest = t.fwhm[k];
            if (t.fwhm[k] > widest) widest = t.fwhm[k];
        }
        // Four full widths of the widest Gaussian, not four of its sigmas.
        Grid grid;
        const GridFit fit = layGrid(kStepFraction * smallest, kRangeInSigmas * widest, grid);
        if (fit == NO_GRID) return kNaN;
        if (fit == GRADED)
            return gradedTabled(t, x, kRangeInSigmas * widest, [&t](int k) { return t.sigma[k]; });
        for (int32_t j = 0; j <= grid.intervals; ++j) {
            const double u = grid.at(j);
            const double weight = grid.weight(j);
            for (int i = 0; i < peaks_; ++i) {
                const int k = peakInOrder(i);
                t.sum[k] += weight * t.height[k] * t.line[k](x - t.position[k] - u) *
                            std::exp(-u * u / t.twoSigmaSq[k]);
            }
        }
        double total = 0;
        for (int i = 0; i < peaks_; ++i) {
            const int k = peakInOrder(i);
            total += t.sum[k] * grid.delta / (t.sigma[k] * kSimpsonGaussNorm);
        }
        return total;
    }

    const Layout& layout_;
    const T* w_;
    int peaks_;
    double heightScale_ = 1;  // every height is taken times this
};

}  // namespace

double LineKernel(double s, double gamma, double alpha) {
    return Line(gamma, alpha)(s);
}

int32_t MinimumCount(Shape shape) {
    const Layout& layout = kLayouts[shape];
    return layout.base + layout.group;
}

template <typename T>
int Evaluate(Shape shape, const T* w, int32_t count, double x, double d, double* value) {
    const Layout& layout = kLayouts[shape];
    if (count < MinimumCount(shape)) return fitshell::FIT_ERR_TOO_FEW_POINTS;
    const int32_t peaks = layout.single ? 1 : (count - layout.base) / layout.group;
    const bool tabled = layout.grid == SHARED_GAUSS || layout.grid == COMMON_GRID;
    if (tabled && peaks > kMaxTabledPeaks) return fitshell::FIT_ERR_TOO_MANY_PEAKS;
    *value = Model<T>(layout, w, peaks).evaluate(x, d);
    return fitshell::FIT_OK;
}

template int Evaluate<float>(Shape, const float*, int32_t, double, double, double*);
template int Evaluate<double>(Shape, const double*, int32_t, double, double, double*);

}  // namespace sundrel
