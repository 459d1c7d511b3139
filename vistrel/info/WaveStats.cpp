/*
 * Computes the counts, extremes, mean and central moments of a wave's data in place and writes
 * them as lines of text. A caller repeats step with the same data, type and count: the first call
 * makes the whole first pass, and later calls add slices of the moments around the mean it left in
 * parts. The data must not change in between, or the moments refer to a stale mean. firstText can
 * be used after the first pass, momentsText only once state is STATS_MOMENTS_DONE, because until
 * then the same fields hold raw sums. Setting state back to STATS_START begins again.
 */
#include "WaveStats.h"

#include "hostsupport/NumberTypes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace vistrel {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Element i of data of a real number type, as a double; false for a type
// code that is not a number.
bool elementAt(const void* data, int32_t type, int64_t i, double* value) {
    // The index counts stored elements, not points, so the caller allows for complex pairs.
    // Integers of up to 32 bits convert to double exactly.
    switch (type) {
        case NT_FP32: *value = static_cast<const float*>(data)[i]; return true;
        case NT_FP64: *value = static_cast<const double*>(data)[i]; return true;
        case NT_I8: *value = static_cast<const int8_t*>(data)[i]; return true;
        case NT_I16: *value = static_cast<const int16_t*>(data)[i]; return true;
        case NT_I32: *value = static_cast<const int32_t*>(data)[i]; return true;
        case NT_U8: *value = static_cast<const uint8_t*>(data)[i]; return true;
        case NT_U16: *value = static_cast<const uint16_t*>(data)[i]; return true;
        case NT_U32: *value = static_cast<const uint32_t*>(data)[i]; return true;
        default: return false;
    }
}

// A line of the text with "%g" of the value; a NaN is written "NaN".
void appendLine(std::string& text, const char* format, double value) {
    char line[64];
    if (std::isnan(value)) {
        std::string nan(format);
        // The format must contain "%g": otherwise find returns npos and replace throws. Writing
        // the word here keeps it independent of how the C library spells a NaN.
        nan.replace(nan.find("%g"), 2, "NaN");
        text += nan;
        return;
    }
    std::snprintf(line, sizeof line, format, value);
    text += line;
}

}  // namespace

const waveStats::statLine waveStats::kFirstPassLines[3] = {
    {"average", &waveStatsRecord::mean, "(I)"},
    {"minVal", &waveStatsRecord::minValue, "(I)"},
    {"maxVal", &waveStatsRecord::maxValue, "(I)"}};
// The order here is the order of the lines in the text. The suffix of sdev is in lower case,
// unlike the others, and the tests compare it literally.
const waveStats::statLine waveStats::kMomentLines[5] = {{"sdev", &waveStatsRecord::sdev, "(i)"},
                                                        {"adev", &waveStatsRecord::adev, "(I)"},
                                                        {"var", &waveStatsRecord::variance, "(I)"},
                                                        {"skew", &waveStatsRecord::skew, "(I)"},
                                                        {"kurt", &waveStatsRecord::kurt, "(I)"}};

namespace {

void appendCount(std::string& text, const char* format, int32_t value) {
    char line[64];
    std::snprintf(line, sizeof line, format, static_cast<long long>(value));
    text += line;
}

}  // namespace

void waveStats::step(const void* data, int32_t numType, int32_t n) {
    // The lowest bit of the type code marks complex data and the rest is the element type, so 3
    // means complex pairs of type 2.
    isComplex = numType & 1;
    const int32_t type = numType & ~1;
    const int parts_ = isComplex ? 2 : 1;
    const int stride = isComplex ? 2 : 1;
    // Null data or an unknown type skips the reading loops, yet state still advances, so a caller
    // stepping until the end does finish.
    const bool readable = data && isRealNumberType(type);
    if (state < STATS_FIRST_PASS_DONE) {
        for (waveStatsRecord& r : parts) {
            // These fields serve as running sums during the moments pass and must start from zero.
            r.adev = r.sdev = r.variance = r.skew = r.kurt = 0;
        }
        for (int p = 0; p < parts_ && readable; ++p) {
            waveStatsRecord& r = parts[p];
            r.validCount = r.nanCount = 0;
            // A part without a valid value shows NaN extremes, not those of
            // a wave described before.
            r.minValue = r.maxValue = kNaN;
            double sum = 0;
            for (int32_t i = 0; i < n; ++i) {
                double v = 0;
                // Complex points lie as pairs, so point 4 has its parts at elements 8 and 9.
                // Widening i before the multiplication keeps the index of a very long wave from
                // overflowing.
                elementAt(data, type, static_cast<int64_t>(i) * stride + p, &v);
                if (std::isnan(v)) {
                    ++r.nanCount;
                    continue;
                }
                // The first valid value has to set both extremes, since comparisons with their
                // initial NaN are false and would never replace it.
                if (r.validCount++ == 0) {
                    r.minValue = r.maxValue = v;
                } else if (v < r.minValue) {
                    r.minValue = v;
                } else if (v > r.maxValue) {
                    r.maxValue = v;
                }
                sum += v;
            }
            r.mean = r.validCount ? sum / r.validCount : kNaN;
        }
        nextPoint = 0;
        state = STATS_FIRST_PASS_DONE;
        return;
    }
    // Further calls change nothing; otherwise the finished results would be divided a second time.
    if (state >= STATS_MOMENTS_DONE) return;
    state = STATS_MOMENTS;
    const int32_t first = nextPoint;
    // Comparing the remainder avoids overflow in first + kStatsPointsPerStep. For 12001 points the
    // slices end at 5000, 10000 and 12001.
    const int32_t last = n - first > kStatsPointsPerStep ? first + kStatsPointsPerStep : n;
    for (int p = 0; p < parts_ && readable; ++p) {
        waveStatsRecord& r = parts[p];
        for (int32_t i = first; i < last; ++i) {
            double v = 0;
            elementAt(data, type, static_cast<int64_t>(i) * stride + p, &v);
            if (std::isnan(v)) continue;
            const double d = v - r.mean;
            const double d2 = d * d;
            r.adev += std::fabs(d);
            r.variance += d2;
            r.skew += d2 * d;
            r.kurt += d2 * d2;
        }
    }
    nextPoint = last;
    if (last < n) return;
    state = STATS_MOMENTS_DONE;
    for (int p = 0; p < parts_; ++p) {
        waveStatsRecord& r = parts[p];
        const double count = r.validCount;
        // The order matters: sdev needs the finished variance, and skew and kurt need both. For 1,
        // 2, 3 the squares sum to 2, so the variance is 2 / 2 = 1 and kurt is 2 / (3 * 1) - 3 =
        // -2.33333. A single valid value makes the variance 0 / 0, a NaN that carries into sdev,
        // skew and kurt.
        r.adev /= count;
        r.variance /= count - 1;
        r.sdev = std::sqrt(r.variance);
        // Equal values have no spread to divide by, so both become NaN and a real wave's text
        // omits them.
        if (r.variance == 0) {
            r.skew = r.kurt = kNaN;
        } else {
            r.skew /= count * r.variance * r.sdev;
            r.kurt = r.kurt / (count * r.variance * r.variance) - 3;
        }
    }
}

std::string waveStats::firstText(const char* waveName) const {
    std::string text = "Wave: ";
    text += waveName;
    text += "    ";
    // Points counts the valid values of the real part; NaNs are not included.
    appendCount(text, "Points=%lld\r\n", parts[0].validCount);
    if (isComplex) {
        appendCount(text, "\rNaNs(R)=%lld\r\n", parts[0].nanCount);
        appendCount(text, "NaNs(I)=%lld\r\n", parts[1].nanCount);
    } else {
        appendCount(text, "NaNs=%lld\r\n", parts[0].nanCount);
    }
    appendLines(text, kFirstPassLines, false);
    return text;
}

std::string waveStats::momentsText() const {
    std::string text;
    // A complex wave shows every line; a real wave leaves out a NaN value.
    appendLines(text, kMomentLines, !isComplex);
    return text;
}

// Each statistic's line; a complex wave has one for each part, "(R)" and
// the part's own suffix.
void waveStats::appendLines(std::string& text, std::span<const statLine> lines,
                            bool skipNaN) const {
    for (const statLine& line : lines) {
        for (int p = 0; p < (isComplex ? 2 : 1); ++p) {
            const double value = parts[p].*line.field;
            if (skipNaN && std::isnan(value)) continue;
            // The name and suffix become part of a printf format, so neither may contain a percent
            // sign.
            std::string format = line.name;
            if (isComplex) format += p == 0 ? "(R)" : line.imaginary;
            appendLine(text, (format + "=%g\r\n").c_str(), value);
        }
    }
}

}  // namespace vistrel
