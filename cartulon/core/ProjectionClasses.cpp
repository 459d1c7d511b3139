// Makes the loaders' projections from the projection classes.
#include "GridProjection.h"
#include "Projection.h"

namespace cartulon {

namespace {

// Adapts a Projection to the loaders' interface and owns it; the pointer must not be null. The
// const methods can call the non-const conversions because unique_ptr does not pass its constness
// on to the object.
class ClassProjection : public GridProjection {
public:
    explicit ClassProjection(std::unique_ptr<Projection> p) : projection(std::move(p)) {}

    std::unique_ptr<GridProjection> Clone() const override {
        std::unique_ptr<Projection> copy = projection->Clone();
        if (!copy) return nullptr;
        return std::make_unique<ClassProjection>(std::move(copy));
    }
    bool ToGeographic(double x, double y, double* lon, double* lat) const override {
        // The two interfaces order latitude and longitude differently, so the arguments are
        // swapped here and in FromGeographic. The output pointers are dereferenced untested and
        // must be valid.
        return projection->ToGeographic(x, y, *lat, *lon);
    }
    bool FromGeographic(double lon, double lat, double* x, double* y) const override {
        return projection->FromGeographic(lat, lon, *x, *y);
    }

private:
    std::unique_ptr<Projection> projection;
};

}  // namespace

// ProjectionBridge.cpp defines a function with this same signature, so a program can link just one
// of the two.
std::unique_ptr<GridProjection> MakeGridProjection(int kind, int datum, int zone, int units) {
    if (!FindDatum(datum)) return nullptr;
    std::unique_ptr<Projection> p;
    switch (kind) {
    case PROJ_GEOGRAPHIC:
        p = std::make_unique<GeographicProjection>(datum, units, kSameDatum, kUnitDegrees);
        break;
    case PROJ_UTM: {
        if (zone == 0 || zone < -60 || zone > 60) return nullptr;
        auto utm = std::make_unique<UTMProjection>(zone, datum, units, kSameDatum, kUnitDegrees);
        if (utm->Zone() != zone) return nullptr;
        p = std::move(utm);
        break;
    }
    case PROJ_STATE_PLANE: {
        auto sp =
            std::make_unique<StatePlaneProjection>(zone, datum, units, kSameDatum, kUnitDegrees);
        // StatePlaneZone stores 0 for a zone outside its range, so zone 100 fails here, as does a
        // requested 0.
        if (sp->Zone() == 0 || sp->Zone() != zone) return nullptr;
        p = std::move(sp);
        break;
    }
    default: return nullptr;
    }
    return std::make_unique<ClassProjection>(std::move(p));
}

}  // namespace cartulon
