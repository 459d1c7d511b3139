/*
 * Binds a numeric wave to a scene object that hands out sixteen doubles, and keeps an axis cue's
 * place and length in four vertex values. setWave stores the handle and its change stamp;
 * readMatrix goes back to the wave on each call, so edits to the wave show up without another
 * setWave.
 */
#include "Matrix4x4.h"

#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SampleGrid.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <new>

namespace trivex {

// ---- matrix4x4 -----------------------------------------------------------

matrix4x4::matrix4x4() {
    kind = KIND_MATRIX;
}

matrix4x4::~matrix4x4() = default;

int matrix4x4::setWave(WaveHandle newWave) {
    if (!newWave) return ERR_NO_WAVE;
    if (!waveRef) {
        // The word struct is needed: inside the class the member waveRef hides the type of the
        // same name.
        waveRef = new (std::nothrow) struct waveRef;
        if (!waveRef) return ERR_NOMEM;
    }
    waveRef->wave = newWave;
    int32_t sizes[10] = {};
    int32_t count = 0;
    // When the sizes cannot be had, the dimensions recorded before stay, but the handle is already
    // the new one.
    if (GetWaveDimSizes(newWave, &count, sizes) == 0) {
        waveRef->dimCount = count;
        for (int i = 0; i < 10; ++i) waveRef->dimSizes[i] = sizes[i];
    }
    waveRef->stamp = GetWaveChangeStamp(newWave);
    savedDataStamp = waveRef->stamp;
    return 0;
}

WaveHandle matrix4x4::wave() const {
    return waveRef ? waveRef->wave : nullptr;
}

int matrix4x4::readMatrix(double values[16]) const {
    WaveHandle source = wave();
    // Each return of 0 comes before the first write, so the caller's sixteen values stay as they
    // were.
    if (!source || GetWavePointCount(source) < 16) return 0;
    sampleGrid grid;
    if (openSampleGrid(source, grid) != 0 || !grid.getter || !grid.data) return 0;
    // Any number type is read through its own element reader, element by
    // element, never past the wave's data.
    for (int p = 0; p < 16; ++p) values[p] = grid.getter(grid.data + p * grid.stride);
    return 1;
}

// ---- freeAxesCue ---------------------------------------------------------

freeAxesCue::freeAxesCue() {
    kind = KIND_FREE_AXES_CUE;
    if (allocateVertices(4) != 0) {
        incomplete = true;
        return;
    }
    vertices[3] = 1;
}

freeAxesCue::~freeAxesCue() = default;

void freeAxesCue::place(double atX, double atY, double atZ, double newLength) {
    vertices[0] = atX;
    vertices[1] = atY;
    vertices[2] = atZ;
    vertices[3] = newLength;
}

int freeAxesCue::writeRecreation(recreationText& text) {
    // The exactDouble temporaries live until the whole call ends, so their text pointers stay
    // valid while the line is formatted.
    return text.appendLineFormatted("\tAppendToTrivex freeAxesCue={%s,%s,%s,%s},name=%s",
                                    exactDouble(x()).text, exactDouble(y()).text,
                                    exactDouble(z()).text, exactDouble(length()).text, name);
}

}  // namespace trivex
