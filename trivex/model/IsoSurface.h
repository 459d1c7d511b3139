// The isosurface: where the values of a three-dimensional wave pass
// through one value, drawn by marching tetrahedra (the default) or marching
// cubes, with normals from the field's gradient, and saved to a wave of
// triangles. It keeps the surface's colour settings.
#pragma once

#include "Surface.h"

#include <cstdint>

namespace trivex {

struct boxLimits;
struct isoDrawShare;
struct sampleGrid;

class isoSurface : public surface {
public:
    isoSurface();
    // Every setting of the source (the surface's copy, then the iso value,
    // the method, the normal steps and the triangle count).
    isoSurface(const isoSurface& source);
    ~isoSurface() override;

    void draw(drawContext* context) override;
    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(isoSurface)); }
    int parseProperty() override;
    int writeRecreation(recreationText& text) override;

    // Writes the marching-tetrahedra triangles of the current data, in data
    // coordinates, to a 32-bit float wave of 3 x triangles rows and three
    // columns (x, y, z) in the current data folder, replacing one of that
    // name. Without triangles a line goes to the history and nothing is
    // made (0). 0, or the code that stopped it (57 on an abort).
    int saveToWave(const char* waveName);

    // The three passes of a draw. The marching-cubes triangles are
    // extracted once per draw, by the first pass that needs them, into the
    // share that the others read. Each pass: 0, or the code that stopped it.
    int fillPass(drawContext* context, isoDrawShare& share);
    int pointPass(isoDrawShare& share);
    int linePass(isoDrawShare& share);

    // ---- fields, after the surface's ----
    double isoValue = 0;
    // Non-zero: marching cubes for the fill; 0: marching tetrahedra.
    int32_t useCube = 0;
    // Half-widths of the central differences of the normals: 0.01 of the
    // wave's deltas, set by each filled drawing.
    double normalStepX = 0;
    double normalStepY = 0;
    double normalStepZ = 0;
    // Triangles of the last filled drawing.
    int32_t triangleCount = 0;
};

// The bounds of a volume kind (isosurface, voxelgram): the data limits are
// recomputed when the data changed, the view box reaches three times the
// largest limit (scaled by the object's scene scaling under the scaled
// modes) on every axis, and the data limits widen by the wave's range.
void volumeBounds(itemObject& object, boxLimits& limits);

}  // namespace trivex
