/*
 * Moves latitude and longitude between geodetic datums and looks up datum rows, ellipsoid rows and
 * datum names by code. A conversion goes through WGS 84: one Molodensky step from the source
 * datum, then one to the target, with either step left out when that side already is WGS 84. For
 * each step a datum code finds its row, the row's ellipsoid code finds the size differences, and
 * both feed the same formula. The tables are constant, and points are changed in place.
 */
#include "Datums.h"

#include <cmath>

namespace cartulon {

// Row n holds code n, the order in which DatumName lists its names, so a new datum needs its row,
// its name and kDatumCount changed together. The ellipsoid column must hold a code present in
// EllipsoidTable, or the shifts return false for that datum.
const DatumRow DatumTable[kDatumCount] = {
    {0, 1, -162.0, -12.0, -206.0},    // Adindan
    {1, 1, -143.0, -90.0, -294.0},    // Arc 1950
    {2, 1, -160.0, -8.0, -300.0},     // Arc 1960
    {3, 14, -133.0, -48.0, 148.0},    // Australian Geodetic 1966
    {4, 14, -134.0, -48.0, 149.0},    // Australian Geodetic 1984
    {5, 3, -104.0, -129.0, 239.0},    // Camp Area Astro
    {6, 1, -136.0, -108.0, -292.0},   // Cape
    {7, 3, -87.0, -98.0, -121.0},     // European 1950
    {8, 3, -86.0, -98.0, -119.0},     // European 1979
    {9, 3, 84.0, -22.0, 209.0},       // Geodetic Datum 1949
    {10, 3, -156.0, -271.0, -189.0},  // Hong Kong 1963
    {11, 3, -634.0, -549.0, -201.0},  // Hu Tzu Shan
    {12, 6, 289.0, 734.0, 257.0},     // Indian
    {13, 0, -8.0, 160.0, 176.0},      // NAD 27
    {14, 8, 0.0, 0.0, 0.0},           // NAD 83
    {15, 0, 89.0, -279.0, -183.0},    // Old Hawaiian mean
    {16, 1, -346.0, -1.0, 224.0},     // Oman
    {17, 9, 375.0, -111.0, 431.0},    // Ordnance Survey 1936
    {18, 0, 11.0, 72.0, -101.0},      // Puerto Rico
    {19, 15, 27.0, -135.0, -89.0},    // Pulkovo 1942
    {20, 3, -288.0, 175.0, -376.0},   // Provisional South American 1956
    {21, 2, -128.0, 481.0, 664.0},    // Tokyo
    {22, 5, 0.0, 0.0, -4.5},          // WGS 72
    {23, 12, 0.0, 0.0, 0.0},          // WGS 84
};

// Codes 4, 7 and 13 are absent, so a code is not an index: code 5 sits at index 4. Rows have to be
// found through FindEllipsoid.
const EllipsoidRow EllipsoidTable[kEllipsoidCount] = {
    {0, -69.4, -3.7264639e-05},     // Clarke 1866
    {1, -112.145, -5.4750714e-05},  // Clarke 1880
    {2, 739.845, 1.0037483e-05},    // Bessel
    {3, -251.0, -1.4192702e-05},    // International
    {5, 2.0, 3.121057e-08},         // WGS 72
    {6, 860.655, 2.8361368e-05},    // Everest
    {8, 0.0, -1.6e-11},             // GRS 1980
    {9, 573.604, 1.1960023e-05},    // Airy
    {10, 832.937, 2.8361368e-05},   // Modified Everest
    {11, 796.811, 1.1960023e-05},   // Modified Airy
    {12, 0.0, 0.0},                 // WGS 84
    {14, -23.0, -8.1204e-08},       // Australian National
    {15, -108.0, 4.80795e-07},      // Krassovsky
    {16, -133.0, -1.4192702e-05},   // Hough
};

namespace {

constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 0.0033528106647474805;

// Degrees and radians with pi taken as 3.1415926535, as the datum shift
// has always used them.
constexpr double kDegreesToRadians = 0.017453292519444445;
constexpr double kRadiansToDegrees = 57.29577951471995;

// Moves (latitude, longitude, height) from an ellipsoid with semi-major
// axis a and flattening f by the shift (dx, dy, dz) and the axis and
// flattening differences (da, df).
void MolodenskyStep(double& latitude, double& longitude, double& height, double a, double f,
                    double dx, double dy, double dz, double da, double df) {
    // Squared eccentricity from the flattening; it enters both radii of curvature below.
    const double e2 = f * (2.0 - f);
    const double s = std::sin(latitude);
    const double c = std::cos(latitude);
    const double sl = std::sin(longitude);
    const double cl = std::cos(longitude);
    const double w = 1.0 - e2 * s * s;
    // rn is the radius of curvature in the prime vertical, rm the one in the meridian. At the
    // equator w is 1, so rn equals a and rm equals a * (1 - e2).
    const double rn = a / std::sqrt(w);
    const double rm = a * (1.0 - e2) / std::pow(w, 1.5);

    // Angles are in radians and lengths in meters: a north-south displacement in meters divided by
    // the meridian radius plus height gives radians.
    const double dLat = (-dx * s * cl - dy * s * sl + dz * c + da * rn * e2 * s * c / a +
                         df * (rm / (1.0 - f) + rn * (1.0 - f)) * s * c) /
                        (rm + height);
    // The divisor is the radius of the parallel, which shrinks with the cosine of latitude, so the
    // same eastward displacement turns through more longitude farther from the equator.
    const double dLon = (-dx * sl + dy * cl) / ((rn + height) * c);
    const double dH =
        dx * c * cl + dy * c * sl + dz * s - da * a / rn + df * (1.0 - f) * rn * s * s;

    // Applied only after all three changes are computed, since each formula needs the starting
    // position.
    latitude += dLat;
    longitude += dLon;
    height += dH;
}

}  // namespace

const DatumRow* FindDatum(std::int32_t code) {
    for (const DatumRow& row : DatumTable)
        if (row.code == code) return &row;
    return nullptr;
}

const EllipsoidRow* FindEllipsoid(std::int32_t code) {
    for (const EllipsoidRow& row : EllipsoidTable)
        if (row.code == code) return &row;
    return nullptr;
}

// The -1 for an unknown datum is no code in EllipsoidTable, so passing it on to FindEllipsoid
// gives null.
std::int32_t EllipsoidOfDatum(std::int32_t code) {
    const DatumRow* row = FindDatum(code);
    return row ? row->ellipsoid : -1;
}

std::string DatumName(std::int32_t code) {
    static const char* const kNames[kDatumCount] = {
        "ADINDAN",
        "ARC1950",
        "ARC1960",
        "AUSTRALIAN GEODETIC 1966",
        "AUSTRALIAN GEODETIC 1984",
        "CAMP AREA ASTRO",
        "CAPE",
        "EUROPEAN DATUM 1950",
        "EUROPEAN DATUM 1979",
        "GEODETIC DATUM 1949",
        "HONG KONG 1963",
        "HU TZU SHAN",
        "INDIAN",
        "NAD27",
        "NAD83",
        "OLD HAWAIIAN MEAN",
        "OMAN",
        "ORDNANCE SURVEY 1936",
        "Unknown Datum",  // 18: Puerto Rico has no name of its own here
        "PULKOVO 1942",
        "PROVISIONAL SOUTH AMERICAN 1956",
        "TOKYO",
        "WGS72",
        "WGS84",
    };
    // Tested before the range check, since kDatumNone is negative and would otherwise come out as
    // "Unknown Datum".
    if (code == kDatumNone) return "NO DATUM";
    if (code >= 0 && code < kDatumCount) return kNames[code];
    return "Unknown Datum";
}

bool ShiftToWGS84(double& latitude, double& longitude, double& height, std::int32_t datum) {
    const DatumRow* d = FindDatum(datum);
    if (!d) return false;
    const EllipsoidRow* e = FindEllipsoid(d->ellipsoid);
    if (!e) return false;
    // The step starts on the datum's own ellipsoid, recovered by subtracting the stored
    // differences from WGS 84. For NAD 27 (Clarke 1866) the axis is 6378137 - (-69.4) = 6378206.4
    // m.
    MolodenskyStep(latitude, longitude, height, kWgs84A - e->da, kWgs84F - e->df, d->dx, d->dy,
                   d->dz, e->da, e->df);
    return true;
}

bool ShiftFromWGS84(double& latitude, double& longitude, double& height, std::int32_t datum) {
    const DatumRow* d = FindDatum(datum);
    if (!d) return false;
    const EllipsoidRow* e = FindEllipsoid(d->ellipsoid);
    if (!e) return false;
    // Here the step starts on WGS 84, so shifts and differences change sign. The formula is a
    // first-order approximation evaluated at the starting point, so going there and back returns
    // nearly, not exactly, the same coordinates.
    MolodenskyStep(latitude, longitude, height, kWgs84A, kWgs84F, -d->dx, -d->dy, -d->dz, -e->da,
                   -e->df);
    return true;
}

bool MolodenskyShift(double& latitude, double& longitude, std::int32_t fromDatum,
                     std::int32_t toDatum) {
    // Equal codes return true before any lookup, even for a code without a row such as kDatumNone,
    // and the point escapes rounding through radians.
    if (fromDatum == toDatum) return true;
    // Starts on the source ellipsoid; the height that the first step produces is carried into the
    // second and then dropped.
    double height = 0.0;
    latitude *= kDegreesToRadians;
    longitude *= kDegreesToRadians;
    bool ok = true;
    if (fromDatum != kDatumWGS84) ok = ShiftToWGS84(latitude, longitude, height, fromDatum);
    if (ok && toDatum != kDatumWGS84) ok = ShiftFromWGS84(latitude, longitude, height, toDatum);
    // Runs after a failed step too, so the caller gets degrees back either way.
    latitude *= kRadiansToDegrees;
    longitude *= kRadiansToDegrees;
    return ok;
}

}  // namespace cartulon
