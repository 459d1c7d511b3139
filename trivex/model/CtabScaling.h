// The colouring of vertices through a colour-table scaling record (Item.h):
// preparing the record for a loaded table, the colour index of each vertex,
// the default mapping of surfaces, the names of Vorn's colour tables, and
// the two colour-wave builders of ModifyTrivex.
#pragma once

#include "Item.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>

namespace trivex {

struct waveRef;

// Sets the range, the index scale and the guard colours (triples 0 and
// n + 1 of the array) for a table of n colours. ref gives the object's data
// limits (may be null: the fallback range then); the fallback range is the
// scene's data z range that the object kept from its last draw.
void prepareCtabScaling(ctabScaling& scaling, const waveRef* ref,
                        const struct sceneScaling& sceneScale, double fallbackMin,
                        double fallbackMax, int32_t n, float* colors);
// One colour index per vertex from parallel arrays of scene coordinates (a
// null array: the coordinate is not given); nothing is written when the
// array of the value's coordinate is missing.
void ctabIndicesFor(const ctabScaling& scaling, const float* x, const float* y, const float* z,
                    int32_t* indices, int32_t count);
// The surface's mapping when no scaling flag is set: every value within the
// data range takes a table colour 1..n. itemFlags is the item's scaling
// mode (bit 1: drawn unscaled, the data z range of ref counts).
void defaultCtabIndices(const float* z, int32_t* indices, int32_t count, int32_t itemFlags,
                        const waveRef* ref, int32_t n);

// Vorn's colour-table names joined by ";" (no trailing separator), in a
// new[] array the caller deletes; null without memory.
char* colorTableNameList();

// The RGBA colour wave "<name cut to 28>_C" (32-bit float, in the current
// data folder, replacing one of that name) of a 1D or 2D real wave through
// the named table: 0, ERR_WAVE_TYPE, ERR_UNKNOWN_COLOR_TABLE,
// ERR_WAVE_DIMENSIONS, or Vorn's code.
int makeColorWave(WaveHandle wave, const char* tableName, int32_t inverse);
// The same with one RGBA row per source row, from a 1D wave's values or the
// third column of a three-column 2D wave.
int makeTripletColorWave(WaveHandle wave, const char* tableName, int32_t inverse);

}  // namespace trivex
