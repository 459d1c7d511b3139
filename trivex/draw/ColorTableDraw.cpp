/*
 * Sets a vertex's GL colour from a table held as RGB triples. The index route runs from value to
 * index to four checked components to the current colour, while the direct route goes straight
 * from a value to its triple.
 */
#include "ColorTableDraw.h"

#include "DrawContext.h"
#include "VertexRun.h"

#include <windows.h>

#include <GL/gl.h>

namespace trivex {

void setColorByValue(double value, const waveRef* ref, const float* colors, int32_t count,
                     const sceneScaling* scaling) {
    if (!ref || !colors || count <= 0) return;
    // The added 1 passes over the first triple, so the array needs count + 1 triples for an index
    // of count - 1.
    const float* triple = colors + 3 * (colorIndexForValue(value, ref->limits, count, scaling) + 1);
    runColor3f(triple[0], triple[1], triple[2]);
}

void ctabColorValues(const ctabScaling& scaling, int32_t index, const float* colors,
                     float rgba[4]) {
    if (index <= 0) {
        const float* c = scaling.belowColor;
        safeColorValues(c[0], c[1], c[2], c[3], rgba);
    } else if (index > scaling.colorCount) {
        const float* c = scaling.aboveColor;
        safeColorValues(c[0], c[1], c[2], c[3], rgba);
    } else {
        // Indices 1 to colorCount land here, and triple 0 is not read: index 5 takes floats 15 to
        // 17.
        const float* c = colors + 3 * index;
        safeColorValues(c[0], c[1], c[2], scaling.ctabAlpha, rgba);
    }
}

void ctabApplyColor(const ctabScaling& scaling, int32_t index, const float* colors) {
    float rgba[4];
    ctabColorValues(scaling, index, colors, rgba);
    runColor4fv(rgba);
}

void ctabColorVertex(const ctabScaling& scaling, float x, float y, float z, const float* colors) {
    int32_t index = 0;
    ctabIndicesFor(scaling, &x, &y, &z, &index, 1);
    ctabApplyColor(scaling, index, colors);
}

}  // namespace trivex
