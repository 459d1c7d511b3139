// Axis placement and tick computation.
#include "Ticks.h"

#include "TrivexErrors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace trivex {

// Places an axis in the scene and works out the tick marks along it. place() turns the data
// limits, or the range the user set, into placedRange, the value range and a tick direction, so it
// has to run before computeTicks(), which reads all three. computeTicks() picks the limits and the
// count for the tickmark type and hands them to axisRecord::compute(), which interpolates a point
// for each tick between the two ends. Automatic types take a round step from niceStep() and a
// power of ten from tickMagnitude(), and tick values are then kept in units of that power.
const char kTooManyTicksNotice[] = "Too many tickmarks; Trivex will reset axis to default.";

niceStepResult niceStep(int32_t n, double x) {
    niceStepResult result;
    // An x of 0 gives minus infinity here, so the test below returns step 0 instead of a
    // meaningless power.
    const double g = std::log10(std::fabs(x) / n);
    if (std::isnan(g) || std::fabs(g) >= 1e30) return result;
    double k = std::trunc(g);
    // Truncation rounds towards zero, so a negative g needs one less to leave f at 0 or above. An
    // exact -1 becomes k = -2 with f = 1, which the 10 branch turns back into a step of 0.1.
    if (g < 0) k -= 1;
    const double f = g - k;
    double mantissa = 1, e = k;
    // The bounds are the logarithms of 7.5, 3.5 and 1.5, the midpoints between 10, 5, 2 and 1. For
    // x = 1 and n = 5 the raw step 0.2 gives k = -1 and f = 0.301, hence mantissa 2, step 0.2 and
    // one decimal.
    if (f > 0.875) {
        mantissa = 10;
        e = k + 1;
    } else if (f > 0.544) {
        mantissa = 5;
    } else if (f > 0.176) {
        mantissa = 2;
    }
    result.step = mantissa * std::pow(10.0, k);
    if (x < 0) result.step = -result.step;
    result.decimals = static_cast<int32_t>(std::fmin(15, std::fmax(0, -e)));
    return result;
}

int32_t engineeringMantissa(double x, double* mantissa) {
    int32_t e = 0;
    if (x != 0) {
        // Works in thousands: 0.05 becomes 50 with exponent -3, and 25000 becomes 25 with exponent
        // 3.
        while (std::fabs(x) < 1) {
            e -= 3;
            x *= 1000;
            if (e < -1000) {
                e = 0;
                break;
            }
        }
        while (std::fabs(x) > 999.999) {
            e += 3;
            x /= 1000;
            // Division never shrinks an infinite x, so this limit is what ends the loop for it.
            if (e > 1000) {
                e = 0;
                break;
            }
        }
    }
    if (mantissa) *mantissa = x;
    return e;
}

int32_t tickMagnitude(double highTrip, double lowTrip, double a, double b) {
    const double m = std::fmax(std::fabs(a), std::fabs(b));
    if (m == 0 || (lowTrip < m && m <= highTrip)) return 0;
    return engineeringMantissa(m, nullptr);
}

// Brings the range into units of 10^power before choosing the step, so first, last and step all
// come out in those units. For 0..250000 with n = 5 and a highTrip of 100000, power is 3, the
// scaled range 250, the step 50, and six ticks run from 0 to 250.
void axisRecord::computeNiceTicks(double a, double b, int32_t n, double highTrip, double lowTrip) {
    double range = b - a;
    logLowTrip = std::log10(lowTrip);
    logHighTrip = std::log10(highTrip);
    power = tickMagnitude(highTrip, lowTrip, a, b);
    if (power != 0) {
        const double p = std::pow(10.0, power);
        range /= p;
        a /= p;
        b /= p;
    }
    const niceStepResult nice = niceStep(n, range);
    digits = nice.decimals;
    // A range of zero width has no nice step; 1 keeps the divisions below defined.
    step = nice.step == 0 ? 1 : nice.step;
    // The floor or ceiling lands on a's side of it but for rounding; the
    // few steps that follow only mend that.
    if (!descending) {
        // The floor may lie below a, and the loop then moves up to the first multiple inside the
        // range: a = 0.3 with step 0.2 starts at 0.2 and ends at 0.4.
        first = std::floor(a / step) * step;
        for (int i = 0; i < 4 && a > first; ++i) first += std::fabs(step);
    } else {
        first = std::ceil(a / step) * step;
        for (int i = 0; i < 4 && a < first; ++i) first -= std::fabs(step);
    }
    // A range that holds a whole number of steps keeps its last tick when
    // rounding (of 10^power above all) leaves the quotient a hair short.
    // An infinite limit gives no count to speak of: no ticks then.
    const double k = std::trunc((b - first) / step + 1e-9);
    // Written as a negated test so that a NaN quotient is caught too. A negative k means that no
    // multiple of the step falls inside the range.
    if (!(k >= 0 && k < 1e6)) {
        count = 0;
        last = first;
        return;
    }
    count = static_cast<int32_t>(k) + 1;
    last = first + k * step;
}

int axisRecord::compute(int32_t tickMode, const double start[3], const double end[3],
                        const sceneScaling& sceneScale, const double tickDirection[3],
                        int32_t tickCount, double min, double max, double* firstInOut,
                        double* lastInOut, double highTrip, double lowTrip, bool isCustom,
                        double increment, int32_t tickPower, int32_t tickDigits,
                        int32_t isDescending) {
    // Keeps the address and not a copy, so the caller's scaling has to outlive the record's use of
    // it.
    scaling = &sceneScale;
    mode = tickMode;
    descending = isDescending;
    if (mode == kTicksFromWaves) {
        // The wave's levels decide the count here; tickCount and the first and last passed in are
        // not used.
        nominalCount = count = static_cast<int32_t>(levels.size());
    } else {
        first = *firstInOut;
        last = *lastInOut;
        count = nominalCount = tickCount;
        if (std::isnan(min) || std::isnan(max)) {
            nominalCount = 0;
            tickPoints.clear();
            return 0;
        }
    }
    if (mode == kTicksAutomatic || mode == kTicksDescending) {
        nominalCount = 5;
        computeNiceTicks(min, max, tickCount, highTrip, lowTrip);
        *firstInOut = first;
        *lastInOut = last;
    } else if (mode != kTicksFromWaves) {
        step = increment;
        digits = tickDigits;
        power = tickPower;
    }

    const double range = max - min;
    // Both divisions below are by range, and a negative count would turn into a huge size in the
    // cast.
    if (range == 0 || count <= 0) {
        tickPoints.clear();
        return 0;
    }
    try {
        tickPoints.assign(static_cast<size_t>(count) * 3, 0.0);
    } catch (const std::bad_alloc&) {
        tickPoints.clear();
        return 1;
    }
    const double d[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
    const double p = std::pow(10.0, power);
    for (int32_t i = 0; i < count; ++i) {
        double* point = &tickPoints[static_cast<size_t>(i) * 3];
        double f;
        if (mode == kTicksFromWaves) {
            f = (levels[static_cast<size_t>(i)] - min) / range;
            // Negated so that a NaN level fails as well. The point stays in the list, marked by a
            // NaN x, so that point i still belongs to level i.
            if (!(f >= 0 && f <= 1)) {
                point[0] = NAN;
                continue;
            }
        } else {
            // The fraction of the way from min to max. With min 0, max 250000, power 3, first 0
            // and step 50 it is 0.2 * i. In descending mode range and step are both negative, so
            // the fraction still grows from 0 at the start.
            f = (p * first - min) / range + (p * step / range) * i;
        }
        for (int c = 0; c < 3; ++c) point[c] = start[c] + f * d[c];
    }
    for (int c = 0; c < 3; ++c) tickVector[c] = tickDirection[c];

    // A custom axis still has its ends in data coordinates, so its points are mapped to the box
    // here. The ends of an axis placed from the data were already mapped by place(), and a second
    // mapping would displace them.
    if (isCustom) {
        const double origin[3] = {sceneScale.xOrigin, sceneScale.yOrigin, sceneScale.zOrigin};
        const double scale[3] = {sceneScale.xScale, sceneScale.yScale, sceneScale.zScale};
        const double shift[3] = {sceneScale.xShift, sceneScale.yShift, sceneScale.zShift};
        for (int32_t i = 0; i < count; ++i) {
            double* point = &tickPoints[static_cast<size_t>(i) * 3];
            if (std::isnan(point[0])) continue;
            for (int c = 0; c < 3; ++c) point[c] = (point[c] - origin[c]) * scale[c] - shift[c];
        }
        for (int c = 0; c < 3; ++c) tickVector[c] *= scale[c];
    }
    return 0;
}

void axisRecord::copyFrom(const axisRecord& other) {
    mode = other.mode;
    nominalCount = other.nominalCount;
    first = other.first;
    last = other.last;
    levelStamp = other.levelStamp;
    labelStamp = other.labelStamp;
    std::memcpy(fontName, other.fontName, sizeof fontName);
    power = other.power;
}

namespace {

// The box axes: per coordinate -1 for its minimum, 1 for its maximum, 0
// along the axis; the tick direction in units of t for an axes item's
// axisMode other than 1 and for axisMode 1.
struct boxAxisPlace {
    int fixed[3];
    double tick[3];
    double tickMode1[3];
};
// Row i belongs to role bit 1 << i, and the kAxisAlong masks rely on the same order, so rows
// cannot be reordered on their own.
const boxAxisPlace kBoxAxes[12] = {
    {{0, -1, -1}, {0, 0, -1}, {0, -1, 0}},    // X0
    {{-1, 0, -1}, {0, 0, -1}, {-1, 0, 0}},    // Y0
    {{-1, -1, 0}, {-1, -1, 0}, {-1, -1, 0}},  // Z0
    {{-1, 1, 0}, {-1, 1, 0}, {-1, 1, 0}},     // Z1
    {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},        // Z2
    {{1, -1, 0}, {1, -1, 0}, {1, -1, 0}},     // Z3
    {{-1, 0, 1}, {0, 0, 1}, {-1, 0, 0}},      // Y1
    {{1, 0, 1}, {0, 0, 1}, {1, 0, 0}},        // Y2
    {{1, 0, -1}, {0, 0, -1}, {1, 0, 0}},      // Y3
    {{0, 1, -1}, {0, 0, -1}, {0, 1, 0}},      // X1
    {{0, 1, 1}, {0, 0, 1}, {0, 1, 0}},        // X2
    {{0, -1, 1}, {0, 0, 1}, {0, -1, 0}},      // X3
};

}  // namespace

void axisPlacement::place(const boxLimits& limits, int32_t axisMode, int32_t soleItem) {
    const bool custom = (axisType & kAxisCustom) != 0;
    const bool fromData = axisScalingMode == 1 && !custom;
    // Works on a copy, so the range the user set survives the draw.
    if (!fromData) std::memcpy(placedRange, axisRange, sizeof placedRange);
    // No limits are read in this case: a custom axis keeps its settings, and others get the values
    // -1 to 1. An axis placed from the data keeps the placedRange found earlier.
    if (soleItem == 1) {
        if (custom) return;
        axisMinValue = -1;
        axisMaxValue = 1;
        tickDirection[0] = tickDirection[1] = tickDirection[2] = 0.05;
        return;
    }
    tickDirection[0] = tickDirection[1] = tickDirection[2] = 0;
    const double scale[3] = {scaling.xScale, scaling.yScale, scaling.zScale};

    if (fromData) {
        const double lo[3] = {limits.data[0], limits.data[2], limits.data[4]};
        const double hi[3] = {limits.data[1], limits.data[3], limits.data[5]};
        double* s = placedRange[0];
        double* e = placedRange[1];
        for (int c = 0; c < 3; ++c) s[c] = e[c] = 0;
        const int along = (axisType & kAxisAlongX)   ? 0
                          : (axisType & kAxisAlongY) ? 1
                          : (axisType & kAxisAlongZ) ? 2
                                                     : -1;
        const double t = 0.03 * tickScaling;
        if (along >= 0) {
            // Data of no extent are widened by 1 on each side, 4..4 becoming 3..5, since compute()
            // makes no ticks for a range of 0.
            const double h = lo[along] == hi[along] ? 1 : 0;
            s[along] = lo[along] - h;
            e[along] = hi[along] + h;
            axisMinValue = s[along];
            axisMaxValue = e[along];
            if (along == 0) {
                tickDirection[axisMode == 1 ? 1 : 2] = -t;
            } else if (along == 1) {
                tickDirection[axisMode == 1 ? 0 : 2] = -t;
            } else {
                tickDirection[0] = -t;
                tickDirection[1] = (axisType & 0x18) ? t : -t;
            }
            if (axisType & kAxisFamilyTriplet) {
                // Puts the axis through the middle of the box in the two other coordinates.
                for (int c = 0; c < 3; ++c)
                    if (c != along) s[c] = e[c] = (lo[c] + hi[c]) / 2;
            }
        }
        if (axisType & kAxisFamilyBox) {
            // The lowest role bit set picks the edge. Its row fixes the two other coordinates and
            // replaces the whole tick direction set above.
            int index = 0;
            while (index < 12 && !(axisType & (1u << index))) ++index;
            if (index < 12) {
                const boxAxisPlace& box = kBoxAxes[index];
                for (int c = 0; c < 3; ++c) {
                    if (box.fixed[c] != 0) s[c] = e[c] = box.fixed[c] < 0 ? lo[c] : hi[c];
                    tickDirection[c] = t * (axisMode == 1 ? box.tickMode1[c] : box.tick[c]);
                }
            }
        }
        const double origin[3] = {scaling.xOrigin, scaling.yOrigin, scaling.zOrigin};
        const double shift[3] = {scaling.xShift, scaling.yShift, scaling.zShift};
        // Only the ends are mapped to box coordinates; axisMinValue and axisMaxValue stay in data
        // units, as the tick values need.
        for (double* point : {s, e})
            for (int c = 0; c < 3; ++c)
                point[c] = (point[c] * axisScale - origin[c]) * scale[c] - shift[c];
        return;
    }

    const double d[3] = {placedRange[1][0] - placedRange[0][0],
                         placedRange[1][1] - placedRange[0][1],
                         placedRange[1][2] - placedRange[0][2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Two components stay 1 and the third is solved so that the dot product with d is 0, making
    // the tick perpendicular to the axis: d = (1, 1, 0) gives (-1, 1, 1). The divisor is a
    // component known not to be 0.
    double dir[3] = {1, 1, 1};
    if (d[0] != 0) {
        dir[0] = -(d[1] + d[2]) / d[0];
    } else if (d[1] != 0) {
        dir[1] = -(d[0] + d[2]) / d[1];
    } else if (d[2] != 0) {
        dir[2] = -(d[0] + d[1]) / d[2];
    } else {
        return;
    }
    const double norm = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    for (int c = 0; c < 3; ++c)
        tickDirection[c] = dir[c] / norm * length * 2 * tickScaling * scale[c];
}

int axisPlacement::computeTicks(double* outFirst, double* outLast) {
    if (!tickRecord) {
        tickRecord.reset(new (std::nothrow) axisRecord);
        if (!tickRecord) return ERR_NOMEM;
    }
    axisRecord& record = *tickRecord;
    const bool custom = (axisType & kAxisCustom) != 0;
    int result = 0;

    if (tickmarkType == kTicksAutomatic || tickmarkType == kTicksDescending) {
        const bool down = tickmarkType == kTicksDescending;
        // Descending ticks pass the limits swapped, which puts the largest value at the start of
        // the axis.
        result = record.compute(tickmarkType, placedRange[0], placedRange[1], scaling,
                                tickDirection, std::clamp(numTicks, int32_t{1}, kMaxTicks),
                                down ? axisMaxValue : axisMinValue,
                                down ? axisMinValue : axisMaxValue, &firstTickValue, &lastTickValue,
                                highTrip, lowTrip, custom, 0, 0, 0, down ? 1 : 0);
    } else if (tickmarkType == kTicksFromWaves) {
        // Has to come before compute(), which takes its count from the levels loaded here.
        if (int err = loadTickLevels(record)) return err;
        double first = firstTickValue, last = lastTickValue;
        result = record.compute(tickmarkType, placedRange[0], placedRange[1], scaling,
                                tickDirection, 0, axisMinValue, axisMaxValue, &first, &last,
                                highTrip, lowTrip, custom, 0, 0, 0, 0);
    } else {
        // The walk counts its ticks itself: numTicks stays what the user
        // set, so that the window's macro does not change with a draw.
        const double p = canonicalPower == 0 ? 1 : std::pow(10.0, canonicalPower);
        const double m = canonicalIncrement * p;
        double v = canonicalTick;
        int32_t count = 0;
        // With the given tick outside the range, a count of 0 makes compute() clear the points.
        // outFirst and outLast are not written on this path.
        if (v < axisMinValue || v > axisMaxValue) {
            double first = firstTickValue, last = lastTickValue;
            return record.compute(tickmarkType, placedRange[0], placedRange[1], scaling,
                                  tickDirection, 0, axisMinValue, axisMaxValue, &first, &last,
                                  highTrip, lowTrip, custom, canonicalIncrement, canonicalPower,
                                  canonicalDigits, 0);
        }
        // An increment of 0 or below would walk forever, and one so small
        // that the range holds more than 40 of them would only be refused
        // after a long walk: both are refused before it. The walk itself
        // stops as soon as the count is too high.
        const double steps = (axisMaxValue - axisMinValue) / m;
        // The allowance of 2 leaves close cases to the walk, which does not step onto the limits:
        // over 0..41 with increment 1 and a tick at 1, steps is 41, yet only 1 to 40 carry ticks,
        // which is accepted.
        bool tooMany = !(m > 0) || steps > kMaxCanonicalTicks + 2;
        if (!tooMany) {
            count = 1;
            // Walks down from the given tick, then up from it again, counting that tick once. For
            // 0..1 with a tick at 0.5 and an increment of 0.25 this gives 0.25, 0.5 and 0.75.
            while (v - m > axisMinValue && count <= kMaxCanonicalTicks) {
                v -= m;
                ++count;
            }
            firstTickValue = v;
            double u = canonicalTick;
            while (u + m < axisMaxValue && count <= kMaxCanonicalTicks) {
                u += m;
                ++count;
            }
            lastTickValue = u;
            tooMany = count > kMaxCanonicalTicks;
        }
        if (tooMany) {
            // Only the settings are reset; no ticks are computed in this call, so the automatic
            // ones appear with the next.
            tickmarkType = kTicksAutomatic;
            numTicks = 5;
            return ERR_TOO_MANY_TICKS;
        }
        // The walk ran in data units, while compute() multiplies by 10^power again: a first tick
        // of 2000 with power 3 is passed as 2.
        double first = firstTickValue / p, last = lastTickValue / p;
        result =
            record.compute(tickmarkType, placedRange[0], placedRange[1], scaling, tickDirection,
                           count, axisMinValue, axisMaxValue, &first, &last, highTrip, lowTrip,
                           custom, canonicalIncrement, canonicalPower, canonicalDigits, 0);
    }
    if (result != 0) return ERR_NOMEM;
    // Automatic ticks keep their first and last in units of 10^power;
    // canonical ones walked in data units already.
    if (outFirst || outLast) {
        const bool automatic = tickmarkType == kTicksAutomatic || tickmarkType == kTicksDescending;
        const double p = automatic ? std::pow(10.0, record.power) : 1;
        if (outFirst) *outFirst = p * firstTickValue;
        if (outLast) *outLast = p * lastTickValue;
    }
    return 0;
}

}  // namespace trivex
