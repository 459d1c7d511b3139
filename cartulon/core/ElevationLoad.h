// What the two elevation-model loaders share: the flags that shape the
// elevation grid (/L fill value, /V, /X, /Y number type) and the number
// types an elevation wave may not have.
#pragma once

#include "GISLoad.h"

namespace cartulon {

class ElevationLoad : public GISLoad {
public:
    int ParseParams(const LoadOperationParams* params) override;
    // Complex, 8-bit and unsigned types are refused.
    int CheckWaveType() override;

protected:
    bool transposeRC = false;
    bool flipVertical = false;
    double fillValue = 0;
    bool hasFillValue = false;
};

}  // namespace cartulon
