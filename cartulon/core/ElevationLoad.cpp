#include "ElevationLoad.h"

#include "CartulonErrors.h"

#include "hostsupport/NumberTypes.h"

#include <cmath>
#include <limits>

namespace cartulon {

int ElevationLoad::CheckWaveType() {
    if (numType & 0x01) return ERR_DEM_COMPLEX;
    if (numType & 0x08) return ERR_DEM_BYTE;
    if (numType & 0x40) return ERR_DEM_UNSIGNED;
    return 0;
}

void HistoryLine(const std::string& text) {
    std::string line(text.c_str());  // up to the first NUL
    line += '\r';
    ZULHistoryNotice(line.c_str());
}

int ElevationLoad::ParseParams(const LoadOperationParams* p) {
    SetNumType(NT_FP32);
    if (p->lPresent) {
        fillValue = p->fillNum;
        hasFillValue = true;
    }
    if (p->vPresent) flipVertical = true;
    if (p->xPresent) transposeRC = true;
    if (p->yPresent) {
        if (int err = ReadNumberTypeFlag(p)) return err;
    }
    if (int err = GISLoad::ParseParams(p)) return err;
    if (int err = CheckFillValue(p)) return err;
    // The number the float wave holds (the largest float for the largest
    // float's own text, a little above it as a double).
    if (numType == NT_FP32 && std::isfinite(fillValue)) fillValue = FloatOf(fillValue);
    return 0;
}

int ElevationLoad::CheckFillValue(const LoadOperationParams* p) const {
    if (!hasFillValue) return 0;
    const double v = fillValue;
    bool fits = true;
    const char* wave = "";
    switch (numType) {
        case NT_FP32:
            // NaN (the void of a float wave already) and the infinities are
            // stored as they are; a finite number must round to a finite
            // float.
            fits = !std::isfinite(v) || FloatKept(v);
            wave = "a 32-bit float wave";
            break;
        case NT_FP64: break;  // every number is stored as it is
        case NT_I16:
            fits = WholeNumberKept<int16_t>(v);
            wave = "a 16-bit integer wave";
            break;
        case NT_I32:
            fits = WholeNumberKept(v);
            wave = "a 32-bit integer wave";
            break;
        default: break;
    }
    if (fits) return 0;
    return RefuseFlag(p, ERR_FILL_VALUE,
                      "/L: " + FlagNumberText(v) + " cannot be stored in " + wave);
}

int ElevationLoad::LegalWaveName(char (&legal)[NAME_BUFFER_SIZE]) const {
    legal[0] = '\0';
    int32_t suffix = 0;
    int changed = 0, willOverwrite = 0;
    return CreateValidDataObjectName(nullptr, baseName.substr(0, MAX_OBJ_NAME).c_str(), legal,
                                     &suffix, OBJ_WAVE, 1, overWrite, 0, 0, &changed,
                                     &willOverwrite);
}

int ElevationLoad::MakeGridWave(const char* legal, int32_t rows, int32_t columns) {
    demWave =
        std::make_unique<DEMWave>(legal, rows, columns, overWrite, numType, flipVertical,
                                  transposeRC, nativeProjection.get(), targetProjection.get());
    if (int err = demWave->MakeWave()) {
        demWave.reset();
        return err;
    }
    if (hasFillValue) demWave->SetFillValue(fillValue);
    waveNameList += std::string(legal) + ";";
    ++waveCount;
    return 0;
}

}  // namespace cartulon
