/*
 * Stateless checks and name builders for an interpolation run. The checks return 0 or an error
 * code and leave the decision to stop to the caller. The name builders assemble each result in a
 * local buffer and copy it to the output last, so a refused name leaves the output as it was.
 */
#include "RunRules.h"

#include "InterpolateErrors.h"

#include "hostsupport/NumberRule.h"
#include "hostsupport/NumberTypes.h"

#include <cmath>
#include <cstring>

namespace interp {
namespace {

constexpr std::size_t kMaxName = 31;

// Cuts the input to 31 characters and terminates it, so out needs 32 bytes.
void copyName(const char* in, char* out) {
    std::size_t n = std::strlen(in);
    if (n > kMaxName) n = kMaxName;
    std::memmove(out, in, n);
    out[n] = '\0';
}

}  // namespace

int CheckSmoothingFactor(double f) {
    return (f >= 0.0 && f <= 1e6) ? 0 : ERR_BAD_SMOOTHING_FACTOR;
}

int CheckOutputPoints(double value, int32_t* points) {
    int32_t whole = 0;
    // When the conversion fails, the sign of the excess picks the code: -1e12 counts as too few
    // points, 1e12 as out of range. *points is written only on success.
    if (!WholeNumberOf(value, &whole))
        return value < 2 ? ERR_TOO_FEW_DEST_POINTS : ERR_POINTS_OUT_OF_RANGE;  // NaN: out of range
    if (whole < 2) return ERR_TOO_FEW_DEST_POINTS;
    *points = whole;
    return 0;
}

int CheckRunStdDev(double sd) {
    return std::isinf(sd) ? ERR_NO_STD_DEV_CONSTANT : 0;
}

int CheckStdDevConstant(double sd) {
    return std::isfinite(sd) ? 0 : ERR_NO_STD_DEV_CONSTANT;
}

int CheckEndNode(double x, double y) {
    return (std::isfinite(x) && std::isfinite(y)) ? 0 : ERR_BAD_END_NODE;
}

int CheckSourceNumType(int32_t numType) {
    // Complex is a flag bit, so it is tested first and wins whatever other bits are set.
    if (numType & NT_CMPLX) return ERR_COMPLEX_WAVE;
    if (numType == NT_TEXT) return VORN_TEXT_WAVE;
    return isRealNumberType(numType) ? 0 : ERR_BAD_NUMBER_TYPE;
}

int32_t MinInputPoints(int32_t type) {
    return type == INTERP_LINEAR ? 2 : 4;
}

int CheckAveragingNodes(int32_t type, int32_t count) {
    if (count == 0) return 0;
    if (type == INTERP_LINEAR)
        return (count >= 2 && count <= 10000) ? 0 : ERR_LINEAR_AVERAGING_NODES;
    return (count >= 4 && count <= 10000) ? 0 : ERR_SPLINE_AVERAGING_NODES;
}

const char* TypeSuffix(int32_t type) {
    switch (type) {
        case INTERP_LINEAR: return "_L";
        case INTERP_CUBIC_SPLINE: return "_CS";
        // Every type other than linear and cubic ends up here, unknown values included.
        default: return "_SS";
    }
}

bool AppendTypeSuffix(int32_t type, char* name) {
    const char* suffix = TypeSuffix(type);
    // Testing before appending keeps the name intact on refusal; 31 characters and the terminator
    // just fill 32 bytes.
    if (std::strlen(name) + std::strlen(suffix) > kMaxName) return false;
    std::strcat(name, suffix);
    return true;
}

int MakeYDestName(int32_t type, const char* ySourceName, char* out) {
    char name[kMaxName + 1];
    copyName(ySourceName, name);
    if (std::strlen(ySourceName) > kMaxName || !AppendTypeSuffix(type, name))
        return ERR_Y_DEST_NAME_TOO_LONG;
    std::strcpy(out, name);
    return 0;
}

int MakeXDestName(int32_t type, const char* xSourceName, const char* yDestName, char* out) {
    char name[kMaxName + 1];
    if (xSourceName) {
        copyName(xSourceName, name);
        if (std::strlen(xSourceName) > kMaxName || !AppendTypeSuffix(type, name))
            return ERR_X_DEST_NAME_TOO_LONG;
    } else {
        // One character is reserved for the "x", so 30 is the longest name accepted.
        if (std::strlen(yDestName) > kMaxName - 1) return ERR_X_DEST_NAME_TOO_LONG;
        std::strcpy(name, yDestName);
        std::strcat(name, "x");
    }
    std::strcpy(out, name);
    return 0;
}

void MakeNodeWaveName(const char* base, const char* suffix, char* out) {
    const std::size_t len = std::strlen(base);
    const std::size_t suffixLen = std::strlen(suffix);
    char name[2 * kMaxName + 2];
    // With a 3-character suffix, a 30-character base exceeds 28: 20 leading and 8 trailing
    // characters plus the suffix make 31. The suffix may have at most 11 characters, because tail
    // is unsigned.
    if (len > kMaxName - suffixLen) {
        const std::size_t tail = 11 - suffixLen;
        std::memcpy(name, base, 20);
        std::memcpy(name + 20, base + len - tail, tail);
        name[20 + tail] = '\0';
    } else {
        std::strcpy(name, base);
    }
    std::strcat(name, suffix);
    std::strcpy(out, name);
}

}  // namespace interp
