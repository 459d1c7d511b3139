// The isosurface: where the values of a three-dimensional wave pass
// through one value, drawn by marching tetrahedra (the default) or marching
// cubes, with normals from the field's gradient, and saved to a wave of
// triangles. It keeps the surface's colour settings.
#pragma once

#include "Surface.h"

#include <cstdint>

namespace trivex {

struct boxLimits;
struct sampleGrid;

class isoSurface : public surface {
public:
    isoSurface();
    // Every setting of the source (the surface's copy, then the iso value,
    // the method, the normal steps and the triangle count).
    isoSurface(const isoSurface& source);
    ~isoSurface() override;

    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(isoSurface)); }
    const propertySet& properties() const override;

    // Writes the marching-tetrahedra triangles of the current data, in data
    // coordinates, to a 32-bit float wave of 3 x triangles rows and three
    // columns (x, y, z) in the current data folder, replacing one of that
    // name. Without triangles a line goes to the history and nothing is
    // made (0). 0, or the code that stopped it (57 on an abort).
    int saveToWave(const char* waveName);
    // The wave the last save wrote, or null when it wrote none (not part
    // of the object's settings: a copy starts without one).
    WaveHandle savedWave = nullptr;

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

    // What the last fill by marching tetrahedra found whole (no abort): its
    // triangles (-1: none known), and the iso value and the volume's change
    // stamp it read. A save of the same surface makes its wave at that size
    // and needs no counting pass of its own. Not copied with the object.
    int64_t filledTriangles = -1;
    double filledIsoValue = 0;
    int32_t filledStamp = 0;
};

// The extraction's poll of the abort keys: looks at them at most every
// 100 milliseconds (the first time at once); 57 (Vorn's code for a user
// abort) when the user asked to stop. abortCheckOff as checkAbort takes it.
class abortPoll {
public:
    explicit abortPoll(const int32_t* abortCheckOff) : off_(abortCheckOff) {}
    // The poll routine of an isoRequest, with the poll as its context.
    static int stopped(void* self);

private:
    int look();

    const int32_t* off_;
    bool polled_ = false;
    uint32_t last_ = 0;
};

// The volume of the object's wave; 0 or the sampler's code.
int openVolume(const itemObject& object, sampleGrid& grid);

// The bounds of a volume kind (isosurface, voxelgram): the data limits are
// recomputed when the data changed, the view box reaches three times the
// largest limit (scaled by the object's scene scaling under the scaled
// modes) on every axis, and the data limits widen by the wave's range.
void volumeBounds(itemObject& object, boxLimits& limits);

}  // namespace trivex
