// The one view of a map projection that the loaders and the elevation grid
// need: copy it, and carry a point to and from geographic coordinates.
#pragma once

#include <memory>

namespace cartulon {

class GridProjection {
public:
    virtual ~GridProjection() = default;
    virtual std::unique_ptr<GridProjection> Clone() const = 0;
    // False when the point cannot be converted.
    virtual bool ToGeographic(double x, double y, double* lon, double* lat) const = 0;
    virtual bool FromGeographic(double lon, double lat, double* x, double* y) const = 0;
};

// Projection kinds of the classes (the /M codes are one higher).
enum GridProjectionKind { PROJ_GEOGRAPHIC = 0, PROJ_UTM = 1, PROJ_STATE_PLANE = 2 };

// A projection of the kind on the datum (0-23) with the zone and units code;
// its geographic side is the same datum in arc degrees. Null when it cannot
// be made.
std::unique_ptr<GridProjection> MakeGridProjection(int kind, int datum, int zone, int units);

}  // namespace cartulon
