// The path: the rows of a wave of x, y, z triplets drawn as one line in row
// order, broken where a row holds a NaN. The ribbon: the same rows drawn as
// a band of quadrilaterals, consecutive rows taken in pairs as the band's
// two edges. Both colour their vertices by a fixed colour, a colour wave,
// a Vorn colour table or not at all.
#pragma once

#include "Item.h"
#include "WaveRef.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>
#include <memory>

namespace trivex {

// How a path takes its colour (pathColorType).
enum : int32_t {
    PATH_COLOR_NONE = 0,   // the colour in force stays
    PATH_COLOR_FIXED = 1,  // pathColor
    PATH_COLOR_WAVE = 2,   // one RGBA row of pathColorWave per vertex
    PATH_COLOR_TABLE = 3,  // pathCTab through pathScaling
};

class path : public itemObject {
public:
    path();
    // Every setting of the source, with a colour-wave reference and loaded
    // colours of its own; incomplete when they cannot be had.
    path(const path& source);
    ~path() override;

    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(path)); }
    // The rows through which commands set the path's properties and its
    // recreation lines write them (the creation line is the scene's).
    const propertySet& properties() const override;
    void getColorTableScaling(ctabScaling* scaling) const override { *scaling = pathScaling; }
    void getColorTableName(char* buffer) const override;
    int32_t otherWavesChanged() const override;

    // ---- fields, in order ----
    int32_t pathColorType = PATH_COLOR_FIXED;
    // 1: the line width is set to lineWidth before drawing.
    int32_t lineWidthType = 0;
    double lineWidth = 1;
    double pathColor[4] = {0, 0, 0, 1};
    // A two-dimensional wave of RGBA rows; its rows repeat when it is
    // shorter than the data.
    std::unique_ptr<struct waveRef> pathColorWave;
    char pathCTab[32] = "Rainbow";
    // The loaded colours of pathCTab (pathColorCount + 2 RGB triples),
    // loaded on first use and dropped when the table changes.
    std::unique_ptr<float[]> colorTable;
    int32_t pathColorCount = 0;
    // Rows are compositions placed on a tetrahedron.
    int32_t quaternary = 0;
    ctabScaling pathScaling;
};

class ribbon : public path {
public:
    ribbon();
    ribbon(const ribbon& source) = default;

    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(ribbon)); }
};

}  // namespace trivex
