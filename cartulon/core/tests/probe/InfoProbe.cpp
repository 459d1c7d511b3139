// A test module for what no load calls: the SDTS raster DEM loader's
// DumpInfo and ElevationRange. Its operation SDTSDEMInfo takes the flags and
// file of DEMSDTSLoadWave, reads the transfer's modules as the load does,
// then writes the information to the history and sets V_minElevation and
// V_maxElevation from the elevation range. It makes no wave.
#include "CartulonErrors.h"
#include "LoadParams.h"
#include "SDTSDEMLoad.h"

#include "hostsupport/ZULHost.h"

#include <cstring>
#include <string>

namespace {

using namespace cartulon;

class InfoProbe : public SDTSDEMLoad {
public:
    int Load() override {
        if (CheckFileName() != 0) return WrongFileError();
        if (!ReadCatalog() || !ReadRasterDefinition() || !ReadInternalSpatialReference() ||
            !ReadExternalSpatialReference() || !ReadDomain() || !ReadSchema() ||
            !ReadSpatialDomain() || !ReadIdentification())
            return ERR_LOADER_FAILED;
        DumpInfo();
        float low = 0, high = 0;
        ElevationRange(&low, &high);
        if (int err = SetOutputNumVar("V_minElevation", low)) return err;
        return SetOutputNumVar("V_maxElevation", high);
    }
};

int ZUL_CDECL ExecuteSDTSDEMInfo(void* block) {
    try {
        InfoProbe probe;
        return probe.Execute(static_cast<const LoadOperationParams*>(block));
    } catch (...) {
        return ERR_LOADER_FAILED;
    }
}

void ZUL_CDECL Entry() {
    SetZULResult(0);
}

}  // namespace

ZUL_MAIN(record) {
    ZULInit(record);
    SetZULEntry(Entry);
    // DEMSDTSLoadWave's template under the probe's own name.
    static const std::string kTemplate =
        "SDTSDEMInfo" + std::string(kDEMSDTSLoadWaveTemplate + std::strlen("DEMSDTSLoadWave"));
    SetZULResult(RegisterOperation(
        kTemplate.c_str(), "V_flag;V_minElevation;V_maxElevation;", kLoadStrOutputs,
        static_cast<int32_t>(sizeof(LoadOperationParams)), ExecuteSDTSDEMInfo, 0));
    return 0;
}
