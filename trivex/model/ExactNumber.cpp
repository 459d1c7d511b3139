#include "ExactNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace trivex {

namespace {

// The digits of a finite value's integer part, at least 1 and at most most.
int firstDigits(double value, int most) {
    int digits = 1;
    for (double whole = std::fabs(value); whole >= 10 && digits < most; whole /= 10) ++digits;
    return digits;
}

}  // namespace

exactNumber exactDouble(double value) {
    exactNumber out{};
    if (!std::isfinite(value)) {
        std::snprintf(out.text, sizeof out.text, "%g", value);
        return out;
    }
    // From "%g"'s own six digits up, so that a value "%g" writes exactly
    // keeps that text (90, not 9e+01), and at least as many as the integer
    // part has, so that a whole number is written as one (1000000, not
    // 1e+06).
    for (int digits = std::max(6, firstDigits(value, 17)); digits <= 17; ++digits) {
        std::snprintf(out.text, sizeof out.text, "%.*g", digits, value);
        if (std::strtod(out.text, nullptr) == value) break;
    }
    return out;
}

exactNumber exactFloat(float value) {
    exactNumber out{};
    if (!std::isfinite(value)) {
        std::snprintf(out.text, sizeof out.text, "%g", static_cast<double>(value));
        return out;
    }
    for (int digits = std::max(6, firstDigits(value, 9)); digits <= 9; ++digits) {
        std::snprintf(out.text, sizeof out.text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(out.text, nullptr) == value) break;
    }
    return out;
}

}  // namespace trivex
