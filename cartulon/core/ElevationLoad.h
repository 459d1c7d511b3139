// What the two elevation-model loaders share: the flags that shape the
// elevation grid (/L fill value, /V, /X, /Y number type), the number types
// an elevation wave may not have, and the way their history lines end.
#pragma once

#include "DEMWave.h"
#include "GISLoad.h"

#include <memory>
#include <string>

namespace cartulon {

class ElevationLoad : public GISLoad {
public:
    int ParseParams(const LoadOperationParams* params) override;
    // Complex, 8-bit and unsigned types are refused.
    int CheckWaveType() override;
    // The /L number must be one the wave's number type holds as it is
    // (truncated for an integer type): not an infinity, not NaN in an
    // integer wave, within the type's range. 0 or ERR_FILL_VALUE.
    int CheckFillValue(const LoadOperationParams* params) const;

protected:
    // The wave name made of baseName (its first 31 characters) that is legal
    // and free in the current data folder, or taken when overwriting:
    // CreateValidDataObjectName's result.
    int LegalWaveName(char (&legal)[NAME_BUFFER_SIZE]) const;
    // Makes the elevation grid's wave of that name, rows x columns, with the
    // grid flags, the /L fill value and the projections, and names it in the
    // outputs. 0, or the grid's error (no grid is kept then).
    int MakeGridWave(const char* legal, int32_t rows, int32_t columns);

    std::unique_ptr<DEMWave> demWave;
    bool transposeRC = false;
    bool flipVertical = false;
    double fillValue = 0;
    bool hasFillValue = false;
};

// Writes text and a carriage return to the history. Text from a file ends at
// its first NUL; the line still ends there.
void HistoryLine(const std::string& text);

}  // namespace cartulon
