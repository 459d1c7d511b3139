#include "CtabScaling.h"

#include "ColorTables.h"
#include "SampleGrid.h"
#include "SceneScaling.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace trivex {
namespace {

constexpr uint32_t kRadii = CTAB_XY_RADIUS | CTAB_XYZ_RADIUS;

double scaledX(const sceneScaling& s, double v) {
    return (v - s.xOrigin) * s.xScale - s.xShift;
}
double scaledY(const sceneScaling& s, double v) {
    return (v - s.yOrigin) * s.yScale - s.yShift;
}
double scaledZ(const sceneScaling& s, double v) {
    return (v - s.zOrigin) * s.zScale - s.zShift;
}

// A user limit in the coordinate its value is compared in: radii and
// volume data as given, x and y through their scaling, anything else as z.
double userLimit(uint32_t flags, double value, const sceneScaling& s) {
    if (flags & kRadii) return value;
    if (flags & CTAB_X_RANGE) return scaledX(s, value);
    if (flags & CTAB_Y_RANGE) return scaledY(s, value);
    if (flags & CTAB_VOLUME_DATA) return value;
    return scaledZ(s, value);
}

void copyTriple(float* to, const float* from) {
    to[0] = from[0], to[1] = from[1], to[2] = from[2];
}

// The radius in single precision: the sum of squares and the root each
// rounded to a float.
float radius(float a, float b, float c = 0) {
    const float sum = a * a + b * b + c * c;
    return static_cast<float>(std::sqrt(sum));
}

// The index of one value. A range without extent has no scale: a value on
// it takes the first table colour and values off it the guard colours, so
// that no division by zero reaches the index.
int32_t indexOf(const ctabScaling& s, double value) {
    if (std::isnan(value)) return 0;
    if (s.indexScale == 0) {
        if (value < s.rangeMin) return 0;
        if (value > s.rangeMax) return s.colorLimit;
        return 1;
    }
    const int32_t index = TruncateToInt32((value - s.rangeMin) * s.indexScale + 1);
    if (index < 0) return 0;
    if (index > s.colorLimit) return s.colorLimit;
    return index;
}

// Shared by the builders: the values of the source, the output's sizes and
// the loaded table.
struct colorWaveJob {
    std::vector<double> values;
    int32_t rows = 0;
    int32_t columns = 1;
    int32_t outSizes[5] = {};
    std::unique_ptr<float[]> colors;
    int32_t colorCount = 0;
};

// The output name: the source's name cut to 28 characters, then "_C".
int outputName(WaveHandle wave, char* name) {
    char source[NAME_BUFFER_SIZE] = "";
    if (int err = GetWaveNameText(wave, source)) return err;
    source[28] = 0;
    std::strcpy(name, source);
    std::strcat(name, "_C");
    return 0;
}

// Fills the output from the job: element (r, c) of the source gives layer
// (or column) q of the output its q-th component.
int writeColorWave(WaveHandle source, colorWaveJob& job) {
    char name[NAME_BUFFER_SIZE + 4] = "";
    if (int err = outputName(source, name)) return err;
    double low = NAN, high = NAN;
    for (double v : job.values) {
        if (std::isnan(v)) continue;
        if (std::isnan(low) || v < low) low = v;
        if (std::isnan(high) || v > high) high = v;
    }
    const int32_t n = job.colorCount;
    const double f = high == low ? (n - 1) * 0.5 : (n - 1) / (high - low);
    // The source's values are all read: the output may replace it.
    WaveHandle out = nullptr;
    if (int err = CreateWaveDims(&out, name, nullptr, job.outSizes, NT_FP32, 1)) return err;
    if (!out) return ERR_NOMEM;
    auto* data = static_cast<float*>(GetWaveDataPtr(out));
    const int64_t plane = static_cast<int64_t>(job.rows) * job.columns;
    for (int32_t c = 0; c < job.columns; ++c)
        for (int32_t r = 0; r < job.rows; ++r) {
            const int64_t at = r + static_cast<int64_t>(job.rows) * c;
            const double v = job.values[static_cast<size_t>(at)];
            float rgba[4] = {1, 1, 1, 0};
            if (!std::isnan(v)) {
                int32_t k = TruncateToInt32((v - low) * f) + 1;
                if (k < 1) k = 1;
                if (k > n) k = n;
                copyTriple(rgba, job.colors.get() + 3 * k);
                rgba[3] = 1;
            }
            for (int q = 0; q < 4; ++q) data[at + plane * q] = rgba[q];
        }
    return NoteWaveModified(out);
}

// The source's type and dimensions, and the table. 0 or the code.
int checkSource(WaveHandle wave, const char* tableName, int32_t inverse, int32_t* dims,
                int32_t sizes[WAVE_SIZE_ARRAY_LENGTH], colorWaveJob& job) {
    if (!wave) return ERR_NO_WAVE;
    const int numType = GetWaveNumType(wave);
    if (int err = GetWaveDimSizes(wave, dims, sizes)) return err;
    if (numType == NT_TEXT || (numType & NT_CMPLX)) return ERR_WAVE_TYPE;
    job.colors.reset(loadColorTable(tableName, &job.colorCount, inverse));
    if (!job.colors || job.colorCount <= 0) return ERR_UNKNOWN_COLOR_TABLE;
    return 0;
}

// Reads column `column` (or all columns) of the source into the job.
int readSource(WaveHandle wave, colorWaveJob& job, int32_t firstColumn, int32_t columns) {
    sampleGrid grid;
    if (int err = openSampleGrid(wave, grid)) return err;
    job.values.resize(static_cast<size_t>(job.rows) * static_cast<size_t>(columns));
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < job.rows; ++r)
            job.values[static_cast<size_t>(r) + static_cast<size_t>(job.rows) * c] =
                grid.getValue(r, firstColumn + c);
    return 0;
}

}  // namespace

void prepareCtabScaling(ctabScaling& scaling, const waveRef* ref, const sceneScaling& s,
                        double fallbackMin, double fallbackMax, int32_t n, float* colors) {
    const uint32_t flags = scaling.scalingFlags;
    scaling.colorCount = n;
    scaling.colorLimit = n + 1;
    const gridLimits* limits = ref ? &ref->limits : nullptr;

    if (flags & CTAB_USER_MIN) {
        scaling.rangeMin = userLimit(flags, scaling.userMin, s);
        if (colors) copyTriple(colors, scaling.belowColor);
    } else {
        if (flags & kRadii)
            scaling.rangeMin = 0;
        else if ((flags & CTAB_X_RANGE) && limits)
            scaling.rangeMin = scaledX(s, limits->xMin);
        else if ((flags & CTAB_Y_RANGE) && limits)
            scaling.rangeMin = scaledY(s, limits->yMin);
        else if ((flags & CTAB_OBJECT_Z_RANGE) && limits)
            scaling.rangeMin = scaledZ(s, limits->zMin);
        else
            scaling.rangeMin = scaledZ(s, fallbackMin);
        if (colors && n > 0) copyTriple(colors, colors + 3);
    }

    if (flags & CTAB_USER_MAX) {
        scaling.rangeMax = userLimit(flags, scaling.userMax, s);
        if (colors) copyTriple(colors + 3 * (n + 1), scaling.aboveColor);
    } else {
        if ((flags & CTAB_XY_RADIUS) && limits) {
            scaling.rangeMax = radius(static_cast<float>(scaledX(s, limits->xMax)),
                                      static_cast<float>(scaledY(s, limits->yMax)));
        } else if ((flags & CTAB_XYZ_RADIUS) && limits) {
            scaling.rangeMax = radius(static_cast<float>(scaledX(s, limits->xMax)),
                                      static_cast<float>(scaledY(s, limits->yMax)),
                                      static_cast<float>(scaledZ(s, limits->zMax)));
        } else if ((flags & CTAB_X_RANGE) && limits) {
            scaling.rangeMax = scaledX(s, limits->xMax);
        } else if ((flags & CTAB_Y_RANGE) && limits) {
            scaling.rangeMax = scaledY(s, limits->yMax);
        } else if ((flags & CTAB_OBJECT_Z_RANGE) && limits) {
            scaling.rangeMax = scaledZ(s, limits->zMax);
        } else {
            scaling.rangeMax = scaledZ(s, fallbackMax);
        }
        if (colors && n > 0) copyTriple(colors + 3 * (n + 1), colors + 3 * n);
    }

    // A range without extent (or one too wide for a finite scale) gets no
    // scale: indexOf then separates values by the limits alone.
    const double extent = scaling.rangeMax - scaling.rangeMin;
    const double scale = (n - 1) / extent;
    scaling.indexScale = extent != 0 && std::isfinite(scale) ? scale : 0;
}

void ctabIndicesFor(const ctabScaling& scaling, const float* x, const float* y, const float* z,
                    int32_t* indices, int32_t count) {
    const uint32_t flags = scaling.scalingFlags;
    if (flags & CTAB_XY_RADIUS) {
        if (!x || !y) return;
        for (int32_t i = 0; i < count; ++i) indices[i] = indexOf(scaling, radius(x[i], y[i]));
        return;
    }
    if (flags & CTAB_XYZ_RADIUS) {
        if (!x || !y || !z) return;
        for (int32_t i = 0; i < count; ++i) indices[i] = indexOf(scaling, radius(x[i], y[i], z[i]));
        return;
    }
    const float* values = (flags & CTAB_X_RANGE) ? x : (flags & CTAB_Y_RANGE) ? y : z;
    if (!values) return;
    for (int32_t i = 0; i < count; ++i) indices[i] = indexOf(scaling, values[i]);
}

void defaultCtabIndices(const float* z, int32_t* indices, int32_t count, int32_t itemFlags,
                        const waveRef* ref, int32_t n) {
    if (!z || !indices) return;
    if ((itemFlags & 1) && ref) {
        // Drawn unscaled: the data z range spread over the n colours, the
        // top value in colour n; only values off the range take a guard.
        const double low = ref->limits.zMin, high = ref->limits.zMax;
        double r = high - low;
        if (r == 0) r = 2;
        for (int32_t i = 0; i < count; ++i) {
            const double v = z[i];
            if (std::isnan(v) || v < low) {
                indices[i] = 0;
            } else if (v > high) {
                indices[i] = n + 1;
            } else {
                const int32_t k = TruncateToInt32((v - low) * n / r) + 1;
                indices[i] = k > n ? n : k;
            }
        }
        return;
    }
    // The scene keeps z within -1..1.
    const int32_t h = n / 2;
    for (int32_t i = 0; i < count; ++i) {
        int32_t k = std::isnan(z[i]) ? 1 : TruncateToInt32((z[i] + 1.0) * h + 1);
        if (k < 1) k = 1;
        if (k > n) k = n;
        indices[i] = k;
    }
}

char* colorTableNameList() {
    size_t total = 0;
    char name[NAME_BUFFER_SIZE] = "";
    int32_t count = 0;
    while (GetColorTableName(count, name) == 0) {
        total += std::strlen(name) + 1;
        ++count;
    }
    char* list = new (std::nothrow) char[total + 1];
    if (!list) return nullptr;
    list[0] = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (GetColorTableName(i, name) != 0) break;
        if (i) std::strcat(list, ";");
        std::strcat(list, name);
    }
    return list;
}

int makeColorWave(WaveHandle wave, const char* tableName, int32_t inverse) {
    colorWaveJob job;
    int32_t dims = 0;
    int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
    if (int err = checkSource(wave, tableName, inverse, &dims, sizes, job)) return err;
    if (dims == 1) {
        job.rows = sizes[0];
        job.columns = 1;
        job.outSizes[0] = sizes[0], job.outSizes[1] = 4;
    } else if (dims == 2) {
        job.rows = sizes[0];
        job.columns = sizes[1];
        job.outSizes[0] = sizes[0], job.outSizes[1] = sizes[1], job.outSizes[2] = 4;
    } else {
        return ERR_WAVE_DIMENSIONS;
    }
    if (int err = readSource(wave, job, 0, job.columns)) return err;
    return writeColorWave(wave, job);
}

int makeTripletColorWave(WaveHandle wave, const char* tableName, int32_t inverse) {
    colorWaveJob job;
    int32_t dims = 0;
    int32_t sizes[WAVE_SIZE_ARRAY_LENGTH] = {};
    if (int err = checkSource(wave, tableName, inverse, &dims, sizes, job)) return err;
    int32_t column = 0;
    if (dims == 2 && sizes[1] == 3)
        column = 2;
    else if (dims != 1)
        return ERR_WAVE_DIMENSIONS;
    job.rows = sizes[0];
    job.columns = 1;
    job.outSizes[0] = sizes[0], job.outSizes[1] = 4;
    if (int err = readSource(wave, job, column, 1)) return err;
    return writeColorWave(wave, job);
}

}  // namespace trivex
