// Quillon's shapes. A peak contributes H G(u), a Gaussian-plus-step
// component also Hs (1 + slope (x - P)) S(u), with u = (x - P) / W.
#include "QuillonShapes.h"

#include <cmath>

namespace quillon {

namespace {

// 4 ln 2 to seven digits: G(1/2) = 1/2, so W is the full width at half maximum.
constexpr double kHalfWidthFactor = 2.772589;
// Abramowitz and Stegun 7.1.25 with p scaled by sqrt(4 ln 2) and a1 to a3
// halved, so that the polynomial gives 1/2 erfc(u sqrt(4 ln 2)) directly.
constexpr double kStepP = 0.783384;
// The three coefficients add up to 0.5. At u = 0, where t and the Gaussian are both 1, Step
// therefore gives 1/2 from either side and has no jump there.
constexpr double kStepA1 = 0.1740121;
constexpr double kStepA2 = -0.0479399;
constexpr double kStepA3 = 0.3739278;

// In the order of Shape. Each entry is the highest index that the matching case of Evaluate reads,
// plus one: GAUSSTEP3A reads up to w(13), hence 14. A case that reads further needs a larger entry
// here, because Evaluate itself tests no index.
constexpr int32_t kMinimum[SHAPE_COUNT] = {4, 6, 5, 6, 11, 9, 16, 14, 9, 12, 11, 14, 14, 17};

double peak(double x, double height, double position, double width) {
    return height * Gaussian((x - position) / width);
}

// A Gaussian-plus-step component; the step has the slope factor when
// sloped is set.
double gaussStep(double x, double height, double position, double width, double stepHeight,
                 bool sloped, double slope) {
    // A negative width leaves the Gaussian as it is, because u is squared there, but mirrors the
    // step.
    const double u = (x - position) / width;
    const double g = Gaussian(u);
    const double s = Step(u, g);
    // The slope multiplies the plain distance x - position and not u, so it is per unit of x and
    // does not change with the width. At the position itself the factor is 1.
    const double step = sloped ? stepHeight * (1 + slope * (x - position)) * s : stepHeight * s;
    return height * g + step;
}

}  // namespace

int32_t MinimumCount(Shape shape) {
    return kMinimum[shape];
}

double Gaussian(double u) {
    return std::exp(-kHalfWidthFactor * u * u);
}

double Step(double u, double gaussian) {
    if (u >= 0) {
        const double t = 1 / (1 + kStepP * u);
        return t * (kStepA1 + t * (kStepA2 + t * kStepA3)) * gaussian;
    }
    // The approximation holds for u >= 0 only, so the negative side uses S(u) = 1 - S(-u); the
    // Gaussian is the same for both signs. For u = 1, t is about 0.5607 and the Gaussian 0.0625,
    // which gives about 0.0093; u = -1 gives about 0.9907.
    const double t = 1 / (1 - kStepP * u);
    return 1 - t * (kStepA1 + t * (kStepA2 + t * kStepA3)) * gaussian;
}

template <typename T>
double Evaluate(Shape shape, const T* coefficients, double x) {
    // Float coefficients are widened first, so both wave types go through the same double
    // arithmetic.
    auto w = [coefficients](int i) { return static_cast<double>(coefficients[i]); };
    const double p1 = w(2);
    switch (shape) {
        case GAUS1: return peak(x, w(1), p1, w(3));
        // w(5) is the second peak's distance from the first, not its position, and both peaks
        // share the width w(3).
        case GAUS2: return peak(x, w(1), p1, w(3)) + peak(x, w(4), p1 + w(5), w(3));
        case STEP1: {
            const double u = (x - p1) / w(3);
            return w(1) * (1 + w(4) * (x - p1)) * Step(u, Gaussian(u));
        }
        case GAUSSTEP1: return gaussStep(x, w(1), p1, w(3), w(4), true, w(5));
        case GAUSSTEP2: {
            const double p2 = p1 + w(7);
            return gaussStep(x, w(1), p1, w(3), w(4), true, w(5)) +
                   gaussStep(x, w(6), p2, w(8), w(9), true, w(10));
        }
        // The second component borrows width w(3) and slope w(5) from the first, so its step
        // height moves up to w(8).
        case GAUSSTEP2A: {
            const double p2 = p1 + w(7);
            return gaussStep(x, w(1), p1, w(3), w(4), true, w(5)) +
                   gaussStep(x, w(6), p2, w(3), w(8), true, w(5));
        }
        case GAUSSTEP3: {
            const double p2 = p1 + w(7);
            // The third position counts from the second here, whereas the GAUSSTEP1GAUS3 and
            // GAUSSTEP2 cases with added peaks count theirs from p1.
            const double p3 = p2 + w(12);
            return gaussStep(x, w(1), p1, w(3), w(4), true, w(5)) +
                   gaussStep(x, w(6), p2, w(8), w(9), true, w(10)) +
                   gaussStep(x, w(11), p3, w(13), w(14), true, w(15));
        }
        case GAUSSTEP3A: {
            const double p2 = p1 + w(7);
            const double p3 = p2 + w(11);
            // Only the first component is sloped. The second has no slope coefficient, so the
            // third one starts at w(10) instead of w(11).
            return gaussStep(x, w(1), p1, w(3), w(4), true, w(5)) +
                   gaussStep(x, w(6), p2, w(8), w(9), false, 0) +
                   gaussStep(x, w(10), p3, w(12), w(13), false, 0);
        }
        case GAUSSTEP1GAUS1:
        case GAUSSTEP1GAUS2:
        case GAUSSTEP1GAUS2A:
        case GAUSSTEP1GAUS3: {
            const double p2 = p1 + w(7);
            double sum = gaussStep(x, w(1), p1, w(3), w(4), true, w(5)) + peak(x, w(6), p2, w(8));
            if (shape == GAUSSTEP1GAUS2) sum += peak(x, w(9), p2 + w(10), w(11));
            // This variant reuses the first plain peak's width w(8), which is why it needs one
            // point fewer than GAUSSTEP1GAUS2.
            if (shape == GAUSSTEP1GAUS2A) sum += peak(x, w(9), p2 + w(10), w(8));
            if (shape == GAUSSTEP1GAUS3) {
                const double p3 = p1 + w(10);
                sum += peak(x, w(9), p3, w(11)) + peak(x, w(12), p3 + w(13), w(11));
            }
            return sum;
        }
        case GAUSSTEP2GAUS1:
        case GAUSSTEP2GAUS2: {
            const double p2 = p1 + w(7);
            const double p3 = p1 + w(12);
            double sum = gaussStep(x, w(1), p1, w(3), w(4), true, w(5)) +
                         gaussStep(x, w(6), p2, w(8), w(9), true, w(10)) +
                         peak(x, w(11), p3, w(13));
            if (shape == GAUSSTEP2GAUS2) sum += peak(x, w(14), p3 + w(15), w(16));
            return sum;
        }
        default: return 0;
    }
}

// The template's body is visible in this source only, so another coefficient type needs its own
// instantiation here.
template double Evaluate<float>(Shape, const float*, double);
template double Evaluate<double>(Shape, const double*, double);

}  // namespace quillon
