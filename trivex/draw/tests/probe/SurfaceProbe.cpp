// The surface's hold on its data wave inside the probe: a reference made
// as AppendToTrivex makes it, with the limits of the surface's source
// layout computed.
#include "Item.h"
#include "Surface.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <new>

using namespace trivex;

// Gives the surface a reference to the wave, its limits computed for the
// surface's source layout, and the wave's stamp as its own; 0 or a code.
extern "C" __declspec(dllexport) int ProbeSurfaceData(itemObject* object, WaveHandle wave) {
    auto* ref = new (std::nothrow) waveRef;
    if (!ref) return ERR_NOMEM;
    ref->wave = wave;
    int err = GetWaveFolder(wave, &ref->folder);
    if (err == 0)
        err = computeWaveLimits(ref, limitsLayoutOf(static_cast<surface*>(object)->srcMode));
    if (err) {
        delete ref;
        return err;
    }
    delete object->waveRef;
    object->waveRef = ref;
    object->savedDataStamp = GetWaveChangeStamp(wave);
    return 0;
}
