// Two placing kinds: a 4x4 matrix taken from a 16-point wave, which the
// display list's matrix operations use; and a free axis cue, the three
// labelled unit axes placed and scaled anywhere in the scene.
#pragma once

#include "Item.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>

namespace trivex {

class matrix4x4 : public itemObject {
public:
    matrix4x4();
    matrix4x4(const matrix4x4& source) = default;
    ~matrix4x4() override;

    // Takes the wave (any numeric type) as the matrix; its change stamp
    // and dimensions are recorded. 0, ERR_NO_WAVE without a wave, ERR_NOMEM.
    int setWave(WaveHandle wave);
    WaveHandle wave() const;

    // The matrix as 16 doubles, point p into element p of GL's
    // column-major order; 0 when the wave holds fewer than 16 numbers (or
    // none), else 1.
    int readMatrix(double values[16]) const;

    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(matrix4x4)); }
};

class freeAxesCue : public itemObject {
public:
    // At the origin, length 1.
    freeAxesCue();
    freeAxesCue(const freeAxesCue& source) = default;
    ~freeAxesCue() override;

    void place(double x, double y, double z, double length);
    double x() const { return vertices[0]; }
    double y() const { return vertices[1]; }
    double z() const { return vertices[2]; }
    double length() const { return vertices[3]; }

    int dataChanged() const override { return 0; }
    void getBounds(boxLimits& limits) override { (void)limits; }
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(freeAxesCue)); }
    // The creation line, with the place and the length.
    int writeRecreation(recreationText& text) override;
};

}  // namespace trivex
