// Points of waves for the command language.
#include "Errors.h"
#include "Functions.h"
#include "vorn/Data.h"
#include "vorn/Memory.h"
#include "vorn/WaveHeader.h"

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
        // A size of 0 marks an unused dimension: it accepts only index 0 and leaves the stride
        // alone, so a point of a one-dimensional wave is {i, 0, 0, 0}.
        if (size == 0) {
            if (i != 0) return -1;
            continue;
        }
        if (i < 0 || i >= size) return -1;
        // The first dimension varies fastest: with sizes {3, 4, 0, 0}, index {2, 1, 0, 0} gives 2
        // + 1 * 3 = 5.
        linear += i * stride;
        stride *= size;
    }
    return linear;
}

}  // namespace

// An index out of range leaves the outputs as they were. A text wave sets re and im to 0; a
// numeric wave leaves *text alone.
int32_t readWavePoint(const data::Wave& w, const std::array<int32_t, 4>& index, double& re,
                      double& im, std::string* text) {
    WaveHandle h = w.handle;
    const int64_t i = linearIndex(h, index);
    if (i < 0) return ERR_INDEX_RANGE;
    const int32_t type = waveNumType(h);
    const char* data = waveData(h);
    re = im = 0;
    if (type == 0) {
        const TextHandle t = waveTextSlot(h, i);
        if (text) *text = t ? memory::handleText(t) : std::string();
        return 0;
    }
    // Bit 0 of the type marks complex data, stored in pairs: point 5 is elements 10 and 11.
    // Masking the bit off gives the type of one element.
    if (type & 1) {
        re = readWaveValue(type & ~1, data, 2 * i);
        im = readWaveValue(type & ~1, data, 2 * i + 1);
    } else {
        re = readWaveValue(type, data, i);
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
        memory::disposeHandle(waveTextSlot(h, i));
        const TextHandle t = memory::handleFromBytes(text->data(), text->size());
        // The old handle is already disposed, so the slot is set even when t is null; otherwise it
        // would keep a dead handle.
        setWaveTextSlot(h, i, t);
        return t ? 0 : VORN_ERR_NOMEM;
    }
    if (type & 1) {
        writeWaveValue(type & ~1, data, 2 * i, re);
        writeWaveValue(type & ~1, data, 2 * i + 1, im);
    } else {
        // A real wave has no place for im, which is dropped.
        writeWaveValue(type, data, i, re);
    }
    return 0;
}

}  // namespace vorn::lang
