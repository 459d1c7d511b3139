// Datums and ellipsoids of Cartulon's coordinate systems, and the
// three-parameter Molodensky shift between two datums through WGS 84.
#pragma once

#include <cstdint>
#include <string>

namespace cartulon {

// Datum codes used by /M, the loaders and the projections.
enum DatumCode : std::int32_t {
    kDatumNone = -2,
    kDatumNAD27 = 13,
    kDatumNAD83 = 14,
    kDatumPuertoRico = 18,
    kDatumWGS72 = 22,
    kDatumWGS84 = 23,
};

// One datum: its ellipsoid and the shift (meters) from it to WGS 84.
struct DatumRow {
    std::int32_t code;
    std::int32_t ellipsoid;
    double dx;
    double dy;
    double dz;
};

// One ellipsoid: WGS 84's semi-major axis (meters) and flattening minus
// this ellipsoid's.
struct EllipsoidRow {
    std::int32_t code;
    double da;
    double df;
};

constexpr int kDatumCount = 24;
constexpr int kEllipsoidCount = 14;

extern const DatumRow DatumTable[kDatumCount];
extern const EllipsoidRow EllipsoidTable[kEllipsoidCount];

// The row of a code, or null when the table has none.
const DatumRow* FindDatum(std::int32_t code);
const EllipsoidRow* FindEllipsoid(std::int32_t code);

// The ellipsoid code of a datum (GCTP's spheroid code), -1 when unknown.
std::int32_t EllipsoidOfDatum(std::int32_t code);

std::string DatumName(std::int32_t code);

// Latitude and longitude in degrees, shifted in place from one datum to
// another. False when a datum or its ellipsoid is unknown (the point is
// then left as it was, or half-way through WGS 84 when only the target is
// unknown).
bool MolodenskyShift(double& latitude, double& longitude, std::int32_t fromDatum,
                     std::int32_t toDatum);

// One Molodensky step in radians with the height in meters, to or from
// WGS 84. False when the datum or its ellipsoid is unknown.
bool ShiftToWGS84(double& latitude, double& longitude, double& height, std::int32_t datum);
bool ShiftFromWGS84(double& latitude, double& longitude, double& height, std::int32_t datum);

}  // namespace cartulon
