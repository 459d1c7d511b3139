#include "GlimseyCore.h"

#include "GlimseyErrors.h"

#include <hostsupport/NumberRule.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace glimsey {

// ---- paths and file records (FSSpec) ------------------------------------------

bool EndsInMov(std::string_view path) {
    return path.size() > kMovieExtension.size() && path.ends_with(kMovieExtension);
}

int32_t WorkingMoviePath(std::string_view path, bool flatten, std::string* working) {
    if (path.size() > kMaxMoviePath) return GLM_PATH_TOO_LONG;
    std::string out(path);
    if (flatten) {
        if (EndsInMov(out)) out.resize(out.size() - kMovieExtension.size());
        // The flattened file is the working path with ".mov": a name the
        // flatten cannot make is refused now, not found out at the end.
        if (out.size() + kMovieExtension.size() > kMaxMoviePath) return GLM_PATH_TOO_LONG;
    } else if (!EndsInMov(out) && out.size() + kMovieExtension.size() <= kMaxMoviePath) {
        out += kMovieExtension;
    }
    *working = std::move(out);
    return GLM_OK;
}

bool MakeFileSpec(std::string_view path, FSSpec* spec) {
    if (path.size() > kMaxSpecPath) return false;
    std::memset(spec, 0, sizeof *spec);
    spec->name[0] = static_cast<uint8_t>(path.size());
    std::memcpy(spec->name + 1, path.data(), path.size());
    return true;
}

std::string TitleOfPath(std::string_view path) {
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) return {};
    return std::string(path.substr(cut + 1));
}

// ---- frame rates ----------------------------------------------------------------

int32_t ClampFramesPerSecond(int32_t framesPerSecond) {
    return std::clamp(framesPerSecond, 1, 60);
}

VideoTiming TimingOfRate(Fixed frameRate) {
    if (frameRate <= 0) return {1, 1};
    if ((frameRate & 0xFFFF) == 0) return {frameRate >> 16, 1};
    const double perThousandSeconds = std::round(frameRate / 65536.0 * 1000.0);
    return {static_cast<TimeScale>(std::max(1.0, perThousandSeconds)), 1000};
}

// ---- number types ---------------------------------------------------------------

bool IsImageNumberType(int32_t numberType) {
    return isRealNumberType(numberType);
}

bool IsByteType(int32_t numberType) {
    return numberType == NT_I8 || numberType == NT_U8;
}

namespace {

template <typename T>
T Load(const void* data, size_t index) {
    T v;
    std::memcpy(&v, static_cast<const char*>(data) + index * sizeof(T), sizeof(T));
    return v;
}

// The value at an index of data of a supported number type.
double ValueAt(const void* data, int32_t numberType, size_t index) {
    switch (numberType) {
        case NT_FP32: return Load<float>(data, index);
        case NT_FP64: return Load<double>(data, index);
        case NT_I8: return Load<int8_t>(data, index);
        case NT_I16: return Load<int16_t>(data, index);
        case NT_I32: return Load<int32_t>(data, index);
        case NT_U8: return Load<uint8_t>(data, index);
        case NT_U16: return Load<uint16_t>(data, index);
        case NT_U32: return Load<uint32_t>(data, index);
        default: return 0;
    }
}

// A colour component of a 32-bit integer or float plane: bits 8-15 of a
// value on the 16-bit scale 0..65535. A value below that scale gives 0 and
// one above it 255, where its bits 8-15 would wrap around (70000 would
// give 17, -5 would give 255).
constexpr uint8_t HeldHighByte(int64_t whole) {
    if (whole <= 0) return 0;
    if (whole > 0xFFFF) return 255;
    return static_cast<uint8_t>(whole >> 8);
}

// One colour component of a value of each number type: 8-bit values are
// the component itself, 16-bit values give their high byte (both by their
// bits as stored, so -1 gives 255), 32-bit integers give HeldHighByte, and
// floats are first cut toward zero by the suite's rule (NaN its lowest, so
// 0; the infinities the nearer end).
template <typename T>
uint8_t ComponentOf(T v) {
    if constexpr (sizeof(T) == 1)
        return static_cast<uint8_t>(v);
    else if constexpr (sizeof(T) == 2)
        return static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    else if constexpr (std::is_integral_v<T>)
        return HeldHighByte(v);
    else
        return HeldHighByte(WholeNumberClamped(v));
}

void PutARGB(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b) {
    pixel[0] = 255;
    pixel[1] = r;
    pixel[2] = g;
    pixel[3] = b;
}

// The three planes of values of one type into a 32-bit ARGB picture.
template <typename T>
void PackPlanesOf(const void* data, int32_t width, int32_t height, uint8_t* base,
                  int32_t rowBytes) {
    const size_t plane = size_t(width) * size_t(height);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = base + size_t(y) * size_t(rowBytes);
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            PutARGB(row + 4 * size_t(x), ComponentOf(Load<T>(data, i)),
                    ComponentOf(Load<T>(data, plane + i)),
                    ComponentOf(Load<T>(data, 2 * plane + i)));
        }
    }
}

}  // namespace

// ---- pixels ---------------------------------------------------------------------

uint8_t ScaledByte(double value, double min, double max) {
    // Multiplied before dividing, so that max itself gives exactly 255
    // (255 / 100 * 100 falls an ulp short of it).
    const double scaled = (value - min) * 255.0 / (max - min);
    // Cut toward zero by the suite's rule, then kept to a byte: NaN (the
    // rule's lowest) gives 0.
    return static_cast<uint8_t>(std::clamp(WholeNumberClamped(scaled), 0, 255));
}

void CopyGrayBytes(const void* data, int32_t width, int32_t height, uint8_t* base,
                   int32_t rowBytes) {
    const auto* src = static_cast<const uint8_t*>(data);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(base + size_t(y) * size_t(rowBytes), src + size_t(y) * size_t(width),
                    size_t(width));
}

void PackGrayPixels(const void* data, int32_t numberType, int32_t width, int32_t height, double min,
                    double max, uint8_t* base, int32_t rowBytes) {
    if (max == min) {
        std::memset(base, 100, size_t(rowBytes) * size_t(height));
        return;
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = base + size_t(y) * size_t(rowBytes);
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            const uint8_t g = ScaledByte(ValueAt(data, numberType, i), min, max);
            PutARGB(row + 4 * size_t(x), g, g, g);
        }
    }
}

void PackRGBPixels(const void* data, int32_t numberType, int32_t width, int32_t height,
                   uint8_t* base, int32_t rowBytes) {
    switch (numberType) {
        case NT_FP32: return PackPlanesOf<float>(data, width, height, base, rowBytes);
        case NT_FP64: return PackPlanesOf<double>(data, width, height, base, rowBytes);
        case NT_I8: return PackPlanesOf<int8_t>(data, width, height, base, rowBytes);
        case NT_I16: return PackPlanesOf<int16_t>(data, width, height, base, rowBytes);
        case NT_I32: return PackPlanesOf<int32_t>(data, width, height, base, rowBytes);
        case NT_U8: return PackPlanesOf<uint8_t>(data, width, height, base, rowBytes);
        case NT_U16: return PackPlanesOf<uint16_t>(data, width, height, base, rowBytes);
        case NT_U32: return PackPlanesOf<uint32_t>(data, width, height, base, rowBytes);
        default: return;  // the picture stays as it was made
    }
}

void UnpackARGBPlanes(const uint8_t* base, int32_t rowBytes, int32_t width, int32_t height,
                      uint8_t* planes) {
    const size_t plane = size_t(width) * size_t(height);
    for (size_t c = 0; c < 3; ++c) {
        uint8_t* out = planes + c * plane;
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = base + size_t(y) * size_t(rowBytes) + 1 + c;
            for (int32_t x = 0; x < width; ++x) *out++ = row[4 * size_t(x)];
        }
    }
}

void FillGrayColorTable(ColorTable* table, int32_t seed) {
    table->ctSeed = seed;
    table->ctFlags = 0;
    table->ctSize = kGrayTableEntries - 1;
    for (int32_t i = 0; i < kGrayTableEntries; ++i) {
        ColorSpec& entry = table->ctTable[i];
        entry.value = static_cast<int16_t>(i);
        const auto level = static_cast<uint16_t>(i * 256);
        entry.rgb = {level, level, level};
    }
}

// ---- export settings ------------------------------------------------------------

OSType CodeOfText(const char* text) {
    if (!text || !*text) return 0;
    OSType code = 0;
    bool ended = false;
    for (int i = 0; i < 4; ++i) {
        ended = ended || text[i] == '\0';
        code = (code << 8) | (ended ? uint8_t(' ') : static_cast<uint8_t>(text[i]));
    }
    return code;
}

void TextOfCode(OSType code, char out[5]) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    out[4] = '\0';
}

CodecQ QualityCode(double quality) {
    // The exporter keeps the code to its own range; only a product that no
    // 32-bit code can hold is kept to the nearest one that can (the rule's
    // clamped form). NaN, which has no integer part, gives 0.
    if (std::isnan(quality)) return 0;
    return static_cast<CodecQ>(WholeNumberClamped(quality * 1024.0));
}

int32_t ExportDepth(int32_t depth) {
    return (depth >= 1 && depth <= 40) ? depth : 32;
}

}  // namespace glimsey
