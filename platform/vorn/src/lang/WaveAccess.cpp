// Points of waves for the command language.
#include "Errors.h"
#include "Functions.h"
#include "vorn/Data.h"
#include "vorn/Memory.h"
#include "vorn/WaveHeader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace vorn::lang {
namespace {

// The linear index of a point; -1 when an index lies outside its dimension
// (or the wave has no points).
int64_t linearIndex(WaveHandle h, const std::array<int32_t, 4>& index) {
    if (wavePoints(h) <= 0) return -1;
    int64_t linear = 0, stride = 1;
    const std::array<int32_t, 4> sizes = waveDimSizes(h);
    for (int d = 0; d < 4; ++d) {
        const int32_t size = sizes[static_cast<size_t>(d)];
        const int32_t i = index[static_cast<size_t>(d)];
        if (size == 0) {
            if (i != 0) return -1;
            continue;
        }
        if (i < 0 || i >= size) return -1;
        linear += i * stride;
        stride *= size;
    }
    return linear;
}

template <typename T>
double load(const char* p, int64_t i) {
    T v;
    std::memcpy(&v, p + i * static_cast<int64_t>(sizeof(T)), sizeof v);
    return static_cast<double>(v);
}

// Stores by Vorn's integer rules: truncation toward zero to a 32-bit integer
// (to a 64-bit one for unsigned 32-bit elements), a value outside that range
// or NaN giving its lowest bit pattern, then the low bits.
template <typename T>
void store(char* p, int64_t i, double v) {
    T out;
    const double t = std::trunc(v);
    if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, uint32_t>) {
        const bool inRange = t >= -9223372036854775808.0 && t < 9223372036854775808.0;
        out = static_cast<T>(inRange ? static_cast<int64_t>(t) : INT64_MIN);
    } else {
        const bool inRange = t >= -2147483648.0 && t <= 2147483647.0;
        out = static_cast<T>(inRange ? static_cast<int32_t>(t) : INT32_MIN);
    }
    std::memcpy(p + i * static_cast<int64_t>(sizeof(T)), &out, sizeof out);
}

double loadTyped(int32_t type, const char* p, int64_t i) {
    switch (type) {
        case 2: return load<float>(p, i);
        case 4: return load<double>(p, i);
        case 8: return load<int8_t>(p, i);
        case 16: return load<int16_t>(p, i);
        case 32: return load<int32_t>(p, i);
        case 72: return load<uint8_t>(p, i);
        case 80: return load<uint16_t>(p, i);
        case 96: return load<uint32_t>(p, i);
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

void storeTyped(int32_t type, char* p, int64_t i, double v) {
    switch (type) {
        case 2: store<float>(p, i, v); break;
        case 4: store<double>(p, i, v); break;
        case 8: store<int8_t>(p, i, v); break;
        case 16: store<int16_t>(p, i, v); break;
        case 32: store<int32_t>(p, i, v); break;
        case 72: store<uint8_t>(p, i, v); break;
        case 80: store<uint16_t>(p, i, v); break;
        case 96: store<uint32_t>(p, i, v); break;
        default: break;
    }
}

}  // namespace

int32_t readWavePoint(const data::Wave& w, const std::array<int32_t, 4>& index, double& re,
                      double& im, std::string* text) {
    WaveHandle h = w.handle;
    const int64_t i = linearIndex(h, index);
    if (i < 0) return ERR_INDEX_RANGE;
    const int32_t type = waveNumType(h);
    const char* data = waveData(h);
    re = im = 0;
    if (type == 0) {
        TextHandle t;
        std::memcpy(&t, data + i * static_cast<int64_t>(sizeof t), sizeof t);
        if (text) *text = t ? memory::handleText(t) : std::string();
        return 0;
    }
    if (type & 1) {
        re = loadTyped(type & ~1, data, 2 * i);
        im = loadTyped(type & ~1, data, 2 * i + 1);
    } else {
        re = loadTyped(type, data, i);
    }
    return 0;
}

int32_t writeWavePoint(data::Wave& w, const std::array<int32_t, 4>& index, double re, double im,
                       const std::string* text) {
    WaveHandle h = w.handle;
    const int64_t i = linearIndex(h, index);
    if (i < 0) return ERR_INDEX_RANGE;
    const int32_t type = waveNumType(h);
    char* data = waveData(h);
    if (type == 0) {
        if (!text) return ERR_EXPECTED_STRING;
        TextHandle t;
        std::memcpy(&t, data + i * static_cast<int64_t>(sizeof t), sizeof t);
        memory::disposeHandle(t);
        t = memory::handleFromBytes(text->data(), text->size());
        std::memcpy(waveData(h) + i * static_cast<int64_t>(sizeof t), &t, sizeof t);
        return t ? 0 : VORN_ERR_NOMEM;
    }
    if (type & 1) {
        storeTyped(type & ~1, data, 2 * i, re);
        storeTyped(type & ~1, data, 2 * i + 1, im);
    } else {
        storeTyped(type, data, i, re);
    }
    return 0;
}

}  // namespace vorn::lang
