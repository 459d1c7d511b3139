// Cartulon's coordinate systems: geographic, UTM and state plane. Each
// object knows its datum and units and converts points between its own
// coordinates and geographic coordinates in a second ("geographic") datum
// and unit; two objects chained (native -> geographic -> target) reproject.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Datums.h"
#include "Gctp.h"

namespace cartulon {

// Given as the geographic datum, means "the same as the projected datum".
constexpr std::int32_t kSameDatum = -3;

std::string UnitName(std::int32_t code);

// Packed degrees-minutes-seconds numbers as GCTP writes them
// (DDDMMMSSS.SS: degrees x 1,000,000 + minutes x 1000 + seconds).
double PackedDMSToDegrees(double value);
std::string FormatDMS(double value, bool latitude);

// The zone of a projection: a number kept within the kind's range.
class ProjectionZone {
public:
    explicit ProjectionZone(std::int32_t zone = 0) : zone_(zone) {}
    virtual ~ProjectionZone() = default;
    std::int32_t GetZone() const { return zone_; }
    virtual void SetZone(std::int32_t zone) { zone_ = zone; }

protected:
    std::int32_t zone_;
};

// UTM zones -60 to 60 (negative zones are southern); 0 otherwise.
class UTMZone : public ProjectionZone {
public:
    explicit UTMZone(std::int32_t zone = 0) { SetZone(zone); }
    void SetZone(std::int32_t zone) override;
};

// State plane zones 101 to 5400; 0 otherwise.
class StatePlaneZone : public ProjectionZone {
public:
    explicit StatePlaneZone(std::int32_t zone = 0) { SetZone(zone); }
    void SetZone(std::int32_t zone) override;
};

class Projection {
public:
    Projection(std::int32_t datum, std::int32_t units, std::int32_t geographicDatum,
               std::int32_t geographicUnits);
    Projection(const Projection&) = default;
    Projection& operator=(const Projection&) = delete;
    virtual ~Projection() = default;

    virtual std::int32_t ProjectionCode() const = 0;
    virtual std::string Describe() const;
    // x, y in this projection's units to latitude, longitude in the
    // geographic datum and units; false when the point is not valid.
    virtual bool ToGeographic(double x, double y, double& latitude, double& longitude) = 0;
    virtual bool FromGeographic(double latitude, double longitude, double& x, double& y) = 0;
    virtual bool Equals(const Projection& other) const;
    virtual std::unique_ptr<Projection> Clone() const = 0;
    virtual bool IsValidLatLong(double latitude, double longitude) const;

    bool operator==(const Projection& other) const { return Equals(other); }
    bool operator!=(const Projection& other) const { return !Equals(other); }

    std::int32_t Datum() const { return datum_; }
    std::int32_t Units() const { return units_; }
    std::int32_t GeographicDatum() const { return geographicDatum_; }
    void SetGeographicDatum(std::int32_t datum) { geographicDatum_ = datum; }
    std::int32_t GeographicUnits() const { return geographicUnits_; }
    void SetGeographicUnits(std::int32_t units) { geographicUnits_ = units; }

    // Shifts a point given in the geographic units from one datum to
    // another; false when the point is outside this projection's valid
    // range before or after the shift, or a datum is unknown.
    bool DatumShift(double& latitude, double& longitude, std::int32_t fromDatum,
                    std::int32_t toDatum) const;

protected:
    std::int32_t datum_;
    std::int32_t geographicDatum_;
    std::int32_t units_;
    std::int32_t geographicUnits_;
};

// Longitude and latitude as x and y.
class GeographicProjection : public Projection {
public:
    GeographicProjection(std::int32_t datum, std::int32_t units,
                         std::int32_t geographicDatum = kSameDatum,
                         std::int32_t geographicUnits = kUnitDegrees);
    GeographicProjection(const GeographicProjection&) = default;

    std::int32_t ProjectionCode() const override { return kSystemGeographic; }
    std::string Describe() const override;
    bool ToGeographic(double x, double y, double& latitude, double& longitude) override;
    bool FromGeographic(double latitude, double longitude, double& x, double& y) override;
    std::unique_ptr<Projection> Clone() const override;
};

// The projections that GCTP computes.
class GctpProjection : public Projection {
public:
    using Projection::Projection;
    GctpProjection(const GctpProjection&) = default;

    bool ToGeographic(double x, double y, double& latitude, double& longitude) override;
    bool FromGeographic(double latitude, double longitude, double& x, double& y) override;
    // Whether GCTP takes the system, zone and datum: a projection for which
    // it does not converts no point.
    bool Initialises() const { return GctpInitialises(Setup()); }

protected:
    virtual GctpSetup Setup() const = 0;
};

class UTMProjection : public GctpProjection {
public:
    UTMProjection(std::int32_t zone, std::int32_t datum, std::int32_t units,
                  std::int32_t geographicDatum = kSameDatum,
                  std::int32_t geographicUnits = kUnitDegrees);
    // Zone 0: GCTP takes the zone from the reference point (degrees).
    UTMProjection(double referenceLatitude, double referenceLongitude, std::int32_t datum,
                  std::int32_t units, std::int32_t geographicDatum = kSameDatum,
                  std::int32_t geographicUnits = kUnitDegrees);
    UTMProjection(const UTMProjection&) = default;

    std::int32_t ProjectionCode() const override { return kSystemUTM; }
    std::string Describe() const override;
    bool Equals(const Projection& other) const override;
    std::unique_ptr<Projection> Clone() const override;
    bool IsValidLatLong(double latitude, double longitude) const override;

    std::int32_t Zone() const { return zone_.GetZone(); }
    double ReferenceLatitude() const { return referenceLatitude_; }
    double ReferenceLongitude() const { return referenceLongitude_; }

protected:
    GctpSetup Setup() const override;

private:
    UTMZone zone_;
    double referenceLatitude_ = 0.0;
    double referenceLongitude_ = 0.0;
};

class StatePlaneProjection : public GctpProjection {
public:
    StatePlaneProjection(std::int32_t zone, std::int32_t datum, std::int32_t units,
                         std::int32_t geographicDatum = kSameDatum,
                         std::int32_t geographicUnits = kUnitDegrees);
    StatePlaneProjection(const StatePlaneProjection&) = default;

    std::int32_t ProjectionCode() const override { return kSystemStatePlane; }
    std::string Describe() const override;
    bool Equals(const Projection& other) const override;
    std::unique_ptr<Projection> Clone() const override;
    bool IsValidLatLong(double latitude, double longitude) const override;

    std::int32_t Zone() const { return zone_.GetZone(); }

protected:
    GctpSetup Setup() const override;

private:
    StatePlaneZone zone_;
};

// A projection of a system code (kSystemGeographic, kSystemUTM,
// kSystemStatePlane) on a datum, in the units given, whose geographic side
// is the same datum in arc degrees: the form in which the loaders make both
// their native and their target projections. Null when the datum has no row
// in the datum table or when the class would not keep the zone (a UTM zone
// must also be non-zero: zone 0 would take the zone from a reference point).
std::unique_ptr<Projection> MakeProjection(std::int32_t system, std::int32_t datum,
                                           std::int32_t zone, std::int32_t units);

}  // namespace cartulon
