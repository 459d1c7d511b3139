// What the two elevation-model loaders share: the flags that shape the
// elevation grid (/L fill value, /V, /X, /Y number type), the number types
// an elevation wave may not have, and the way their history lines end.
#pragma once

#include "GISLoad.h"

#include <string>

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

// Writes text and a carriage return to the history. Text from a file ends at
// its first NUL; the line still ends there.
void HistoryLine(const std::string& text);

}  // namespace cartulon
