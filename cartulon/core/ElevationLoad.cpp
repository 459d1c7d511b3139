#include "ElevationLoad.h"

#include "CartulonErrors.h"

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
    SetNumType(2);
    if (p->lPresent) {
        fillValue = p->fillNum;
        hasFillValue = true;
    }
    if (p->vPresent) flipVertical = true;
    if (p->xPresent) transposeRC = true;
    if (p->yPresent) {
        numType = TruncateToInt32(p->numType);
        if (int err = CheckWaveType()) return err;
    }
    return GISLoad::ParseParams(p);
}

}  // namespace cartulon
