// An object's hold on a wave: the wave, the folder it was found in, and the
// limits of its data as last computed; and the opening of a wave's storage
// for one pass of reading.
#pragma once

#include "GridLimits.h"
#include "SampleGrid.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>
#include <memory>

namespace trivex {

struct boxLimits;

struct waveRef {
    WaveHandle wave = nullptr;
    FolderHandle folder = nullptr;
    gridLimits limits;
    int32_t dimCount = 0;
    // rows, columns, layers, chunks as the binder copied them, then zeros.
    int32_t dimSizes[10] = {};
    // Vorn's change stamp of the wave as last seen by its owner.
    int32_t stamp = 0xBBBB;
    // Set while the cached limits are the box a plot of compositions spans
    // (-1..1 on every axis), not the wave's.
    bool compositionBox = false;

    // Widens the data limits of the record by the cached data range; on
    // each axis a limit that is NaN, or narrower, is replaced.
    void extendLimits(boxLimits& limits) const;
};

// Opens the wave's storage for reading, with each dimension's delta and
// offset; the grid is valid while the wave is neither resized nor moved.
// dimCount (when given) receives the wave's dimension count. ERR_NO_WAVE
// without a wave; ERR_WAVE_TOO_LARGE, after a line in the history, for a
// wave too large to show.
int openSampleGrid(WaveHandle wave, sampleGrid& grid, int32_t* dimCount = nullptr);

// The text of one element of a text wave into buffer (256 bytes: at most
// 255 bytes of the text and a zero byte). 0, ERR_NOMEM without a handle for
// the text, or Vorn's code for indices outside the wave (buffer untouched).
int getWaveText(WaveHandle wave, char* buffer, int32_t i0, int32_t i1 = 0, int32_t i2 = 0,
                int32_t i3 = 0);

// Recomputes the limits of the reference's wave for the given layout (see
// GridLimits.h); 0 or the code that stopped it, with what was written so
// far kept.
int computeWaveLimits(waveRef* ref, int32_t layout);

// The cached limits of a path or scatter of compositions (its quaternary
// flag set): -1..1 on every axis, whatever the wave holds.
void holdCompositionBox(waveRef& ref);

// Stores a path's or scatter's quaternary flag (any number but 0 sets it);
// cleared, the cached limits that held the composition box are the wave's
// again, as a plot that never had the flag holds them.
int setQuaternaryFlag(int32_t& flag, waveRef* ref, double value);

// A copy of a reference (the same wave, folder and cached limits) into
// copy; null for none. 0, or ERR_NOMEM (copy null) when it cannot be had.
int copyWaveRef(const waveRef* source, std::unique_ptr<waveRef>& copy);

// 1 when the reference's wave changed since its stamp was taken, the new
// stamp being kept; 0 otherwise and without a wave.
int32_t takeWaveChange(waveRef* ref);

}  // namespace trivex
