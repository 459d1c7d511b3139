// Cartulon: the GIS loaders of Vorn. Four template operations share one
// template and one parameter block; each call builds its loader on the
// stack, runs it and destroys it. No menus, windows or functions.
#include "CartulonErrors.h"
#include "DEMLoad.h"
#include "DLGOLoad.h"
#include "LoadParams.h"
#include "SDTSDEMLoad.h"
#include "SDTSDLGLoad.h"

#include "hostsupport/ZULHost.h"

namespace cartulon {

namespace {

// The first Vorn with template operations.
constexpr int kMinimumHostVersion = 500;

void ZUL_CDECL ZULEntry() {
    GetZULMessage();
    SetZULResult(0);
}

// Runs one load on a loader of its own. Nothing may cross into Vorn: a
// failure the loader did not catch itself (no memory while parsing or while
// setting the outputs) ends the call as a failed load, with the starting data
// folder current again.
template <class Loader>
int RunLoader(void* block) {
    ScopedCurrentFolder start;
    try {
        Loader loader;
        return loader.Execute(static_cast<const LoadOperationParams*>(block));
    } catch (...) {
        return ERR_LOADER_FAILED;
    }
}

int ZUL_CDECL ExecuteDEMLoadWave(void* block) {
    return RunLoader<DEMLoad>(block);
}

int ZUL_CDECL ExecuteDLGOLoadWave(void* block) {
    return RunLoader<DLGOLoad>(block);
}

int ZUL_CDECL ExecuteDEMSDTSLoadWave(void* block) {
    return RunLoader<SDTSDEMLoad>(block);
}

int ZUL_CDECL ExecuteDLGSDTSLoadWave(void* block) {
    return RunLoader<SDTS_DLGLoad>(block);
}

int Register(const char* templateText, ZULOperationProc execute) {
    return RegisterOperation(templateText, kLoadNumOutputs, kLoadStrOutputs,
                             static_cast<int32_t>(sizeof(LoadOperationParams)), execute, 0);
}

int RegisterDEMLoadWave() {
    return Register(kDEMLoadWaveTemplate, ExecuteDEMLoadWave);
}

int RegisterDEMSDTSLoadWave() {
    return Register(kDEMSDTSLoadWaveTemplate, ExecuteDEMSDTSLoadWave);
}

int RegisterDLGOLoadWave() {
    return Register(kDLGOLoadWaveTemplate, ExecuteDLGOLoadWave);
}

int RegisterDLGSDTSLoadWave() {
    return Register(kDLGSDTSLoadWaveTemplate, ExecuteDLGSDTSLoadWave);
}

int RegisterOperations() {
    if (int err = RegisterDEMLoadWave()) return err;
    if (int err = RegisterDEMSDTSLoadWave()) return err;
    if (int err = RegisterDLGOLoadWave()) return err;
    return RegisterDLGSDTSLoadWave();
}

}  // namespace

}  // namespace cartulon

ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(cartulon::ZULEntry);
    if (hostVersion < cartulon::kMinimumHostVersion) {
        SetZULResult(cartulon::ERR_VORN_TOO_OLD);
        return 0;
    }
    SetZULResult(cartulon::RegisterOperations());
    return 0;
}
