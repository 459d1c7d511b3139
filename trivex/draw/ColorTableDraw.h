// The GL side of colour tables: the current GL colour of a vertex from a
// table's colours, by its value or by its colour index.
#pragma once

#include "CtabScaling.h"
#include "SampleGrid.h"
#include "WaveRef.h"

#include <cstdint>

namespace trivex {

// Sets the GL colour of a vertex from an array of loadColorTable by its value (see
// colorIndexForValue); nothing without a reference or colours.
void setColorByValue(double value, const waveRef* ref, const float* colors, int32_t count,
                     const sceneScaling* scaling);

// The GL colour of an index: 0 belowColor, above n aboveColor, else the
// table colour with ctabAlpha.
void ctabApplyColor(const ctabScaling& scaling, int32_t index, const float* colors);
// The four values that ctabApplyColor gives GL for an index.
void ctabColorValues(const ctabScaling& scaling, int32_t index, const float* colors, float rgba[4]);
// ctabIndicesFor for one vertex, then ctabApplyColor.
void ctabColorVertex(const ctabScaling& scaling, float x, float y, float z, const float* colors);

}  // namespace trivex
