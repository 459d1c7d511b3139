/*
 * Converts points between map coordinates and latitude and longitude, for geographic, UTM and
 * state plane systems. ToGeographic scales the input units, runs the inverse projection where
 * there is one, then moves the result to the geographic datum with DatumShift; FromGeographic
 * takes the same steps backwards. The GCTP-based classes share that path and differ in the Setup
 * they supply, which is rebuilt for each conversion. DatumShift also tests the range through the
 * virtual IsValidLatLong, so each class's own latitude limits decide which points pass.
 * MakeProjection builds these objects and refuses unknown datums and zones that would not be kept.
 */
#include "Projection.h"

#include <cmath>
#include <cstdio>

namespace cartulon {

std::string UnitName(std::int32_t code) {
    switch (code) {
        case kUnitRadians: return "radians";
        case kUnitFeet: return "feet";
        case kUnitMeters: return "meters";
        case kUnitArcSeconds: return "arc seconds";
        case kUnitDegrees: return "arc degrees";
        case kUnitInternationalFeet: return "international feet";
        case kUnitStateZoneTable: return "state zone table units";
        default: return "unknown units";
    }
}

// The sign is taken off first because floor would push negative values to the next lower degree.
// Example: -75030015.5 gives 75 degrees, 30 minutes and 15.5 seconds, so the result is -(75 +
// 30/60 + 15.5/3600), about -75.5043.
double PackedDMSToDegrees(double value) {
    const double sign = value < 0.0 ? -1.0 : 1.0;
    const double magnitude = std::fabs(value);
    const double degrees = std::floor(magnitude / 1000000.0);
    const double minutes = std::floor((magnitude - degrees * 1000000.0) / 1000.0);
    const double seconds = magnitude - degrees * 1000000.0 - minutes * 1000.0;
    return sign * (degrees + minutes / 60.0 + seconds / 3600.0);
}

// Takes a packed number, not decimal degrees. The hemisphere letter replaces the sign, and zero
// counts as N or E. Example: -75030015.5 as a longitude prints 75 degrees, 30' 15.50" W.
std::string FormatDMS(double value, bool latitude) {
    const bool negative = value < 0.0;
    const double magnitude = std::fabs(value);
    const int degrees = static_cast<int>(magnitude / 1000000.0);
    const int minutes = static_cast<int>((magnitude - degrees * 1000000.0) / 1000.0);
    const double seconds = magnitude - degrees * 1000000.0 - minutes * 1000.0;
    const char hemisphere = latitude ? (negative ? 'S' : 'N') : (negative ? 'W' : 'E');
    char text[64];
    // Octal 260 is the degree sign in Latin-1, a single byte, so the text is not UTF-8.
    std::snprintf(text, sizeof text, "%d\260 %02d' %05.2f\" %c", degrees, minutes, seconds,
                  hemisphere);
    return text;
}

void UTMZone::SetZone(std::int32_t zone) {
    // An out-of-range zone turns into 0 without an error; MakeProjection notices this by comparing
    // the stored zone with the requested one.
    zone_ = (zone >= -60 && zone <= 60) ? zone : 0;
}

void StatePlaneZone::SetZone(std::int32_t zone) {
    // The lower bound is exclusive and the upper one inclusive: 100 becomes 0, while 101 and 5400
    // are kept.
    zone_ = (zone > 100 && zone <= 5400) ? zone : 0;
}

// ---- Projection ----

Projection::Projection(std::int32_t datum, std::int32_t units, std::int32_t geographicDatum,
                       std::int32_t geographicUnits)
    : datum_(datum),
      geographicDatum_(geographicDatum == kSameDatum ? datum : geographicDatum),
      units_(units),
      geographicUnits_(geographicUnits) {}

// Subclasses put their title in front of this text, and those with zones append the zone line.
std::string Projection::Describe() const {
    return "DATUM: " + DatumName(datum_) + "\r\nUNIT: " + UnitName(units_) + "\r\n";
}

// The geographic datum and units are left out, so two projections that differ just in their
// geographic side compare equal.
bool Projection::Equals(const Projection& other) const {
    return datum_ == other.datum_ && units_ == other.units_ &&
           ProjectionCode() == other.ProjectionCode();
}

// Expects degrees. NaN fails the comparisons and is therefore rejected.
bool Projection::IsValidLatLong(double latitude, double longitude) const {
    return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

// Works in place: scales to degrees, tests the range, shifts, tests again and scales back. With
// geographic units of arc seconds, 162000 becomes 45 degrees for the tests and the shift. The
// first test runs even when both datums are the same, so this call is also the range check of the
// conversions.
bool Projection::DatumShift(double& latitude, double& longitude, std::int32_t fromDatum,
                            std::int32_t toDatum) const {
    double f = 1.0;
    if (!UnitFactor(geographicUnits_, kUnitDegrees, f)) return false;
    latitude *= f;
    longitude *= f;
    bool ok = IsValidLatLong(latitude, longitude);
    if (ok && fromDatum != toDatum) {
        ok = MolodenskyShift(latitude, longitude, fromDatum, toDatum);
        if (ok) ok = IsValidLatLong(latitude, longitude);
    }
    // Scaling back also happens after a failed test, so the caller's values stay in geographic
    // units.
    latitude /= f;
    longitude /= f;
    return ok;
}

// ---- GeographicProjection ----

GeographicProjection::GeographicProjection(std::int32_t datum, std::int32_t units,
                                           std::int32_t geographicDatum,
                                           std::int32_t geographicUnits)
    : Projection(datum, units, geographicDatum, geographicUnits) {}

std::string GeographicProjection::Describe() const {
    return "Geographic Projection\r\n" + Projection::Describe();
}

bool GeographicProjection::ToGeographic(double x, double y, double& latitude, double& longitude) {
    // With the same datum and units on both sides the numbers are handed over exactly, without
    // scaling or a range test. x is the longitude and y the latitude.
    if (datum_ == geographicDatum_ && units_ == geographicUnits_) {
        latitude = y;
        longitude = x;
        return true;
    }
    double f = 1.0;
    // Units come first because DatumShift reads its point in geographic units. The outputs are
    // already written when the shift fails, so a false return can leave them changed.
    if (!UnitFactor(units_, geographicUnits_, f)) return false;
    latitude = y * f;
    longitude = x * f;
    return DatumShift(latitude, longitude, datum_, geographicDatum_);
}

bool GeographicProjection::FromGeographic(double latitude, double longitude, double& x, double& y) {
    if (datum_ == geographicDatum_ && units_ == geographicUnits_) {
        x = longitude;
        y = latitude;
        return true;
    }
    // The shift has to come before the unit change, as the point is still in geographic units
    // here. The arguments are copies, so x and y keep their values on failure.
    if (!DatumShift(latitude, longitude, geographicDatum_, datum_)) return false;
    double f = 1.0;
    if (!UnitFactor(geographicUnits_, units_, f)) return false;
    y = latitude * f;
    x = longitude * f;
    return true;
}

std::unique_ptr<Projection> GeographicProjection::Clone() const {
    return std::make_unique<GeographicProjection>(*this);
}

// ---- GctpProjection ----

bool GctpProjection::ToGeographic(double x, double y, double& latitude, double& longitude) {
    // The GCTP calls work in meters and radians, so one factor brings the map units to meters and
    // the other takes radians to the geographic units.
    double toMeters = 1.0;
    double toGeographic = 1.0;
    if (!UnitFactor(units_, kUnitMeters, toMeters) ||
        !UnitFactor(kUnitRadians, geographicUnits_, toGeographic))
        return false;
    // Results go to locals first, so a failed inverse leaves the caller's outputs alone.
    double lon = 0.0;
    double lat = 0.0;
    if (!GctpInverse(Setup(), x * toMeters, y * toMeters, lon, lat)) return false;
    latitude = lat * toGeographic;
    longitude = lon * toGeographic;
    return DatumShift(latitude, longitude, datum_, geographicDatum_);
}

bool GctpProjection::FromGeographic(double latitude, double longitude, double& x, double& y) {
    // The point must be on this projection's own datum before the forward call, since Setup
    // describes that datum's ellipsoid.
    if (!DatumShift(latitude, longitude, geographicDatum_, datum_)) return false;
    double toRadians = 1.0;
    double toUnits = 1.0;
    if (!UnitFactor(geographicUnits_, kUnitRadians, toRadians) ||
        !UnitFactor(kUnitMeters, units_, toUnits))
        return false;
    double px = 0.0;
    double py = 0.0;
    if (!GctpForward(Setup(), longitude * toRadians, latitude * toRadians, px, py)) return false;
    x = px * toUnits;
    y = py * toUnits;
    return true;
}

// ---- UTMProjection ----

UTMProjection::UTMProjection(std::int32_t zone, std::int32_t datum, std::int32_t units,
                             std::int32_t geographicDatum, std::int32_t geographicUnits)
    : GctpProjection(datum, units, geographicDatum, geographicUnits), zone_(zone) {}

// The zone stays 0, which makes Setup pass the reference point. Give that point as doubles: a call
// with four or five int32_t arguments picks the zone constructor instead.
UTMProjection::UTMProjection(double referenceLatitude, double referenceLongitude,
                             std::int32_t datum, std::int32_t units, std::int32_t geographicDatum,
                             std::int32_t geographicUnits)
    : GctpProjection(datum, units, geographicDatum, geographicUnits),
      zone_(0),
      referenceLatitude_(referenceLatitude),
      referenceLongitude_(referenceLongitude) {}

std::string UTMProjection::Describe() const {
    return "UTM Projection\r\n" + Projection::Describe() +
           "UTM ZONE: " + std::to_string(zone_.GetZone());
}

// The system code is compared before the cast, and the base class then compares datum and units.
bool UTMProjection::Equals(const Projection& other) const {
    if (other.ProjectionCode() != kSystemUTM) return false;
    const auto* utm = dynamic_cast<const UTMProjection*>(&other);
    return utm && utm->zone_.GetZone() == zone_.GetZone() && Projection::Equals(other);
}

std::unique_ptr<Projection> UTMProjection::Clone() const {
    return std::make_unique<UTMProjection>(*this);
}

// DatumShift calls this through the virtual, so the limits hold for conversions in both
// directions: latitude 85 fails here although the base class accepts it.
bool UTMProjection::IsValidLatLong(double latitude, double longitude) const {
    return Projection::IsValidLatLong(latitude, longitude) && latitude >= -80.0 && latitude <= 84.0;
}

GctpSetup UTMProjection::Setup() const {
    GctpSetup setup;
    setup.system = kSystemUTM;
    setup.zone = zone_.GetZone();
    if (setup.zone == 0) {
        // Longitude goes first here, the opposite of the constructor's argument order.
        setup.parameters[0] = referenceLongitude_;
        setup.parameters[1] = referenceLatitude_;
    }
    // The ellipsoid comes from the projected datum, not the geographic one; DatumShift handles the
    // difference between them.
    setup.spheroid = EllipsoidOfDatum(datum_);
    return setup;
}

// ---- StatePlaneProjection ----

StatePlaneProjection::StatePlaneProjection(std::int32_t zone, std::int32_t datum,
                                           std::int32_t units, std::int32_t geographicDatum,
                                           std::int32_t geographicUnits)
    : GctpProjection(datum, units, geographicDatum, geographicUnits), zone_(zone) {}

std::string StatePlaneProjection::Describe() const {
    return "State Plane Projection\r\n" + Projection::Describe() +
           "STATE PLANE ZONE: " + std::to_string(zone_.GetZone());
}

bool StatePlaneProjection::Equals(const Projection& other) const {
    if (other.ProjectionCode() != kSystemStatePlane) return false;
    const auto* plane = dynamic_cast<const StatePlaneProjection*>(&other);
    return plane && plane->zone_.GetZone() == zone_.GetZone() && Projection::Equals(other);
}

std::unique_ptr<Projection> StatePlaneProjection::Clone() const {
    return std::make_unique<StatePlaneProjection>(*this);
}

// Narrower than the base range by one degree at each pole, and applied through DatumShift in both
// directions.
bool StatePlaneProjection::IsValidLatLong(double latitude, double longitude) const {
    return Projection::IsValidLatLong(latitude, longitude) && latitude >= -89.0 && latitude <= 89.0;
}

GctpSetup StatePlaneProjection::Setup() const {
    GctpSetup setup;
    setup.system = kSystemStatePlane;
    setup.zone = zone_.GetZone();
    setup.spheroid = EllipsoidOfDatum(datum_);
    return setup;
}

// The zone is ignored for geographic systems. The units code is passed on unchecked; conversions
// return false if UnitFactor rejects it.
std::unique_ptr<Projection> MakeProjection(std::int32_t system, std::int32_t datum,
                                           std::int32_t zone, std::int32_t units) {
    if (!FindDatum(datum)) return nullptr;
    switch (system) {
        case kSystemGeographic:
            return std::make_unique<GeographicProjection>(datum, units, kSameDatum, kUnitDegrees);
        case kSystemUTM: {
            auto utm =
                std::make_unique<UTMProjection>(zone, datum, units, kSameDatum, kUnitDegrees);
            // UTM zone 75 is stored as 0, which differs from 75, so the result is null. A
            // requested 0 would match its stored value and therefore needs its own test.
            if (zone == 0 || utm->Zone() != zone) return nullptr;
            return utm;
        }
        case kSystemStatePlane: {
            auto plane = std::make_unique<StatePlaneProjection>(zone, datum, units, kSameDatum,
                                                                kUnitDegrees);
            if (zone == 0 || plane->Zone() != zone) return nullptr;
            return plane;
        }
        default: return nullptr;
    }
}

}  // namespace cartulon
