// Datums, ellipsoids, the Molodensky shift, units, zones and names, and
// UTM and state-plane conversions through GCTP, checked against references
// computed here without GCTP: a geocentric (ECEF) datum shift, Krueger's
// series for the transverse Mercator and the closed form of the Lambert
// conformal conic, over published zone definitions.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Datums.h"
#include "Gctp.h"
#include "Projection.h"

namespace cartulon {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Multiply degrees by this to get radians and divide radians by it to get degrees; the references
// below take one or the other, so a missing factor shows up as a wildly wrong coordinate.
constexpr double kDeg = kPi / 180.0;
// The US survey foot, 0.3048006096 m, not the international 0.3048 m. Over a false easting of
// 2000000 feet the two differ by about 1.2 m, far beyond the 0.01 tolerances of the state-plane
// tests.
constexpr double kUsFoot = 1200.0 / 3937.0;  // meters

// The sign comes from the degrees alone and covers the minutes and seconds too, so Dms(-105, 30)
// is -105.5 rather than -104.5. Minutes and seconds are passed as positive numbers, and an angle
// between -1 and 0 degrees cannot be written this way.
double Dms(int degrees, int minutes, double seconds = 0.0) {
    const double sign = degrees < 0 ? -1.0 : 1.0;
    return sign * (std::abs(degrees) + minutes / 60.0 + seconds / 3600.0);
}

// Semi-major axis in meters and flattening. The other shape values are derived where needed, for
// example the squared eccentricity as f * (2 - f).
struct Ellipsoid {
    double a;
    double f;
};

// The flattening is derived from the two axes as 1 - b / a, because Clarke 1866 is defined by its
// axes; the result is about 1 / 294.98.
constexpr Ellipsoid kClarke1866{6378206.4, 1.0 - 6356583.8 / 6378206.4};
constexpr Ellipsoid kGrs80{6378137.0, 1.0 / 298.257222101};

// ---- Independent references ----

// Geodetic (radians, meters) to earth-centred coordinates and back.
void ToEcef(const Ellipsoid& el, double lat, double lon, double h, double xyz[3]) {
    const double e2 = el.f * (2.0 - el.f);
    // Radius of curvature in the prime vertical: the distance along the normal from the surface to
    // the polar axis. It equals a at the equator and grows towards the poles.
    const double n = el.a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
    xyz[0] = (n + h) * std::cos(lat) * std::cos(lon);
    xyz[1] = (n + h) * std::cos(lat) * std::sin(lon);
    // The normal meets the polar axis off the centre of the ellipsoid, so the z term takes n
    // shortened by (1 - e2), while x and y take the full n.
    xyz[2] = (n * (1.0 - e2) + h) * std::sin(lat);
}

// Longitude follows directly from x and y, but latitude and height depend on each other, so
// latitude is refined in a loop. The results are in radians and the height is dropped. The
// division by cos(lat) needs points well away from the poles; the callers here stay between 33
// south and 60 north.
void FromEcef(const Ellipsoid& el, const double xyz[3], double& lat, double& lon) {
    const double e2 = el.f * (2.0 - el.f);
    const double p = std::hypot(xyz[0], xyz[1]);
    lon = std::atan2(xyz[1], xyz[0]);
    // This start is already exact for a point on the ellipsoid (h = 0), so the loop has only the
    // effect of the height left to correct.
    lat = std::atan2(xyz[2], p * (1.0 - e2));
    for (int i = 0; i < 10; ++i) {
        const double n = el.a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
        const double h = p / std::cos(lat) - n;
        // With p = (n + h) cos(lat) and z = (n (1 - e2) + h) sin(lat), dividing gives tan(lat) = z
        // / (p (1 - e2 n / (n + h))). Each pass puts the latest n and h into that relation.
        lat = std::atan2(xyz[2], p * (1.0 - e2 * n / (n + h)));
    }
}

// The exact three-parameter shift of a point on a datum to WGS 84 (degrees).
void GeocentricToWgs84(const DatumRow& datum, const EllipsoidRow& ellipsoid, double& lat,
                       double& lon) {
    // The table rows hold WGS 84 minus the datum's ellipsoid, so subtracting gives the source
    // ellipsoid back. For Clarke 1866 da is -69.4, and 6378137 + 69.4 = 6378206.4.
    const Ellipsoid source{6378137.0 - ellipsoid.da, 0.0033528106647474805 - ellipsoid.df};
    const Ellipsoid wgs84{6378137.0, 0.0033528106647474805};
    double xyz[3];
    ToEcef(source, lat * kDeg, lon * kDeg, 0.0, xyz);
    // The row's offsets lead from the datum to WGS 84, hence they are added. Going the other way
    // they would be subtracted.
    xyz[0] += datum.dx;
    xyz[1] += datum.dy;
    xyz[2] += datum.dz;
    FromEcef(wgs84, xyz, lat, lon);
    // FromEcef has just written radians into the caller's variables, which hold degrees by this
    // function's contract.
    lat /= kDeg;
    lon /= kDeg;
}

// Transverse Mercator by Krueger's series in n (to n^4; far below a
// millimetre inside a zone).
struct TransverseMercator {
    Ellipsoid el;
    double lon0;  // degrees
    double lat0;  // degrees
    // Scale on the central meridian. It multiplies the projected lengths but not the false
    // offsets, which are added afterwards in meters.
    double k0;
    double falseEasting;
    double falseNorthing;

    // Yields the uncorrected coordinates xi (north) and eta (east) on a unit sphere, the radius
    // bigA that scales them to meters, and the correction coefficients. alpha is used from index 1
    // to 4 to match the series; alpha[0] stays unset and must not be read.
    void Series(double lat, double lon, double& xi, double& eta, double& bigA,
                double alpha[5]) const {
        // The third flattening, (a - b) / (a + b) expressed through f. At about 0.0017 its powers
        // shrink so fast that stopping at the fourth is enough.
        const double n = el.f / (2.0 - el.f);
        const double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
        bigA = el.a / (1.0 + n) * (1.0 + n2 / 4.0 + n4 / 64.0);
        alpha[1] = n / 2.0 - 2.0 * n2 / 3.0 + 5.0 * n3 / 16.0 + 41.0 * n4 / 180.0;
        alpha[2] = 13.0 * n2 / 48.0 - 3.0 * n3 / 5.0 + 557.0 * n4 / 1440.0;
        alpha[3] = 61.0 * n3 / 240.0 - 103.0 * n4 / 140.0;
        alpha[4] = 49561.0 * n4 / 161280.0;
        const double e = std::sqrt(el.f * (2.0 - el.f));
        const double phi = lat * kDeg;
        const double dl = (lon - lon0) * kDeg;
        // t is the tangent of the conformal latitude, the latitude on a sphere that preserves
        // angles from the ellipsoid. At a pole sin(phi) is 1 or -1 and atanh becomes infinite, so
        // the latitude must stay short of 90 degrees.
        const double t = std::sinh(std::atanh(std::sin(phi)) - e * std::atanh(e * std::sin(phi)));
        xi = std::atan2(t, std::cos(dl));
        eta = std::atanh(std::sin(dl) / std::sqrt(1.0 + t * t));
    }

    // Corrects xi and eta with the four series terms, then measures the northing from lat0 by
    // running the same series at the origin.
    void Forward(double lat, double lon, double& x, double& y) const {
        double xi, eta, bigA, alpha[5];
        Series(lat, lon, xi, eta, bigA, alpha);
        double sx = eta, sy = xi;
        for (int j = 1; j <= 4; ++j) {
            sx += alpha[j] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
            sy += alpha[j] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
        }
        double xi0, eta0, bigA0, alpha0[5];
        // At the origin the longitude difference is zero, so eta0 is 0 and each cosh factor is 1.
        // That is why the sum for sy0 has sine terms alone. For UTM lat0 is 0 and sy0 vanishes.
        Series(lat0, lon0, xi0, eta0, bigA0, alpha0);
        double sy0 = xi0;
        for (int j = 1; j <= 4; ++j) sy0 += alpha0[j] * std::sin(2 * j * xi0);
        x = falseEasting + k0 * bigA * sx;
        y = falseNorthing + k0 * bigA * (sy - sy0);
    }
};

// The central meridian follows from the zone number: zone 13 gives -183 + 78 = -105 and zone 17
// gives -81. A negative zone means south, where the false northing of 10000000 m keeps northings
// positive.
TransverseMercator Utm(const Ellipsoid& el, int zone) {
    const int z = std::abs(zone);
    return {el, -183.0 + 6.0 * z, 0.0, 0.9996, 500000.0, zone < 0 ? 10000000.0 : 0.0};
}

// Lambert conformal conic with two standard parallels, closed form.
struct LambertConic {
    Ellipsoid el;
    double lat1, lat2, lat0, lon0;  // degrees
    double falseEasting, falseNorthing;

    double E() const { return std::sqrt(el.f * (2.0 - el.f)); }
    // Radius of the parallel at this latitude divided by the semi-major axis: 1 at the equator,
    // falling to 0 at the poles.
    double M(double lat) const {
        const double s = std::sin(lat * kDeg);
        return std::cos(lat * kDeg) / std::sqrt(1.0 - E() * E() * s * s);
    }
    // The conformal latitude term of the cone radius. It is 1 at the equator and shrinks to 0 at
    // the north pole, so a larger latitude gives a smaller radius.
    double T(double lat) const {
        const double s = std::sin(lat * kDeg);
        return std::tan(kPi / 4.0 - lat * kDeg / 2.0) /
               std::pow((1.0 - E() * s) / (1.0 + E() * s), E() / 2.0);
    }
    // The cone is unrolled into a sector: rho is the distance from its apex and theta the angle
    // from the central meridian. The constants are worked out afresh on each call, which costs
    // time but leaves no state behind.
    void Forward(double lat, double lon, double& x, double& y) const {
        // The cone constant, chosen so that both standard parallels come out true to scale.
        // Swapping lat1 and lat2 flips the sign of both differences and changes nothing, but equal
        // parallels would give 0 / 0.
        const double n =
            (std::log(M(lat1)) - std::log(M(lat2))) / (std::log(T(lat1)) - std::log(T(lat2)));
        const double bigF = M(lat1) / (n * std::pow(T(lat1), n));
        const double rho = el.a * bigF * std::pow(T(lat), n);
        // Radius at the latitude of origin. Because y is measured from it, the point (lat0, lon0)
        // lands exactly on the false easting and false northing.
        const double rho0 = el.a * bigF * std::pow(T(lat0), n);
        const double theta = n * (lon - lon0) * kDeg;
        x = falseEasting + rho * std::sin(theta);
        y = falseNorthing + rho0 - rho * std::cos(theta);
    }
};

// ---- Tables, names, zones ----

TEST(DatumTables, EveryDatumHasItsEllipsoid) {
    for (int code = 0; code < kDatumCount; ++code) {
        const DatumRow* row = FindDatum(code);
        // ASSERT ends the test on null, since the next lines read through the pointer.
        ASSERT_NE(row, nullptr) << code;
        EXPECT_EQ(row->code, code);
        EXPECT_NE(FindEllipsoid(row->ellipsoid), nullptr) << code;
        EXPECT_EQ(EllipsoidOfDatum(code), row->ellipsoid);
    }
    EXPECT_EQ(FindDatum(-1), nullptr);
    EXPECT_EQ(FindDatum(24), nullptr);
    EXPECT_EQ(EllipsoidOfDatum(-1), -1);
    EXPECT_EQ(EllipsoidOfDatum(24), -1);
    // Ellipsoid numbers have gaps: 4, 7 and 13 have no row although 14 and 15 are in use. A number
    // is therefore a key to look up, and callers have to expect null.
    EXPECT_EQ(FindEllipsoid(4), nullptr);
    EXPECT_EQ(FindEllipsoid(7), nullptr);
    EXPECT_EQ(FindEllipsoid(13), nullptr);
}

TEST(DatumTables, SelectedRows) {
    struct Case {
        int code, ellipsoid;
        double dx, dy, dz;
    };
    const Case cases[] = {
        {0, 1, -162, -12, -206}, {3, 14, -133, -48, 148}, {12, 6, 289, 734, 257},
        {13, 0, -8, 160, 176},   {14, 8, 0, 0, 0},        {17, 9, 375, -111, 431},
        {18, 0, 11, 72, -101},   {19, 15, 27, -135, -89}, {21, 2, -128, 481, 664},
        {22, 5, 0, 0, -4.5},     {23, 12, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DatumRow* row = FindDatum(c.code);
        ASSERT_NE(row, nullptr);
        // Exact comparison is right here because the values are looked up, not computed.
        EXPECT_EQ(row->ellipsoid, c.ellipsoid) << c.code;
        EXPECT_EQ(row->dx, c.dx) << c.code;
        EXPECT_EQ(row->dy, c.dy) << c.code;
        EXPECT_EQ(row->dz, c.dz) << c.code;
    }
    // WGS 84's axis and flattening minus Clarke 1866's.
    const EllipsoidRow* clarke = FindEllipsoid(0);
    ASSERT_NE(clarke, nullptr);
    // The sign matters as much as the size: the axis difference is 6378137 - 6378206.4 = -69.4,
    // negative because Clarke 1866 is larger. GeocentricToWgs84 relies on the same direction.
    EXPECT_NEAR(clarke->da, 6378137.0 - kClarke1866.a, 1e-9);
    EXPECT_NEAR(clarke->df, 0.0033528106647474805 - kClarke1866.f, 1e-10);
    const EllipsoidRow* wgs72 = FindEllipsoid(5);
    ASSERT_NE(wgs72, nullptr);
    EXPECT_NEAR(wgs72->da, 6378137.0 - 6378135.0, 1e-9);
    EXPECT_NEAR(wgs72->df, 1.0 / 298.257223563 - 1.0 / 298.26, 1e-12);
}

TEST(Names, Datums) {
    EXPECT_EQ(DatumName(0), "ADINDAN");
    EXPECT_EQ(DatumName(13), "NAD27");
    EXPECT_EQ(DatumName(14), "NAD83");
    EXPECT_EQ(DatumName(17), "ORDNANCE SURVEY 1936");
    EXPECT_EQ(DatumName(20), "PROVISIONAL SOUTH AMERICAN 1956");
    EXPECT_EQ(DatumName(23), "WGS84");
    // Datum 18 has a row in the shift table and yet prints as unknown, so a name does not tell
    // whether a code can be shifted. Likewise -2 has a text of its own while -1 has none.
    EXPECT_EQ(DatumName(18), "Unknown Datum");
    EXPECT_EQ(DatumName(99), "Unknown Datum");
    EXPECT_EQ(DatumName(-1), "Unknown Datum");
    EXPECT_EQ(DatumName(-2), "NO DATUM");
}

TEST(Names, Units) {
    // The position in the array is the unit code, so the order is part of the test.
    const char* const names[] = {"radians",
                                 "feet",
                                 "meters",
                                 "arc seconds",
                                 "arc degrees",
                                 "international feet",
                                 "state zone table units"};
    for (int code = 0; code < 7; ++code) EXPECT_EQ(UnitName(code), names[code]) << code;
    EXPECT_EQ(UnitName(7), "unknown units");
    EXPECT_EQ(UnitName(-1), "unknown units");
}

TEST(Units, FactorsBetweenCodes) {
    struct Case {
        int from, to;
        double factor;
    };
    const Case cases[] = {
        {kUnitMeters, kUnitFeet, 1.0 / kUsFoot},
        {kUnitFeet, kUnitMeters, kUsFoot},
        {kUnitMeters, kUnitInternationalFeet, 1.0 / 0.3048},
        {kUnitInternationalFeet, kUnitMeters, 0.3048},
        {kUnitDegrees, kUnitRadians, kDeg},
        {kUnitRadians, kUnitDegrees, 1.0 / kDeg},
        {kUnitArcSeconds, kUnitDegrees, 1.0 / 3600.0},
        {kUnitDegrees, kUnitArcSeconds, 3600.0},
        {kUnitMeters, kUnitMeters, 1.0},
    };
    for (const Case& c : cases) {
        double f = 0.0;
        ASSERT_TRUE(UnitFactor(c.from, c.to, f)) << c.from << "->" << c.to;
        // The ratio is compared with 1 to make the tolerance relative, as the factors run from 1 /
        // 3600 to 3600 and one absolute limit would not suit both ends.
        EXPECT_NEAR(f / c.factor, 1.0, 1e-11) << c.from << "->" << c.to;
    }
    double f = 0.0;
    EXPECT_FALSE(UnitFactor(kUnitMeters, kUnitDegrees, f));  // length to angle
    EXPECT_FALSE(UnitFactor(kUnitRadians, kUnitFeet, f));
    EXPECT_FALSE(UnitFactor(7, kUnitMeters, f));
    EXPECT_FALSE(UnitFactor(kUnitMeters, -1, f));
}

TEST(Zones, UtmAndStatePlaneRanges) {
    // The number given, and what the UTM rule and the state-plane rule make of it.
    struct Case {
        int given, utm, plane;
    };
    // The pairs straddle the limits: 60 and 61, 100 and 101, 5400 and 5401. UTM keeps -60 to 60
    // and state plane 101 to 5400; a number out of range becomes 0 and is not clamped to the
    // nearest limit.
    const Case cases[] = {
        {0, 0, 0},   {1, 1, 0},     {60, 60, 0},     {61, 0, 0},   {-60, -60, 0}, {-61, 0, 0},
        {100, 0, 0}, {101, 0, 101}, {5400, 0, 5400}, {5401, 0, 0}, {-101, 0, 0},  {3104, 0, 3104},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UTMZone(c.given).GetZone(), c.utm) << c.given;
        EXPECT_EQ(StatePlaneZone(c.given).GetZone(), c.plane) << c.given;
        // The projections must apply the same rule to the zone given to their constructors as the
        // zone classes do.
        EXPECT_EQ(UTMProjection(c.given, 13, kUnitMeters).Zone(), c.utm) << c.given;
        EXPECT_EQ(StatePlaneProjection(c.given, 13, kUnitMeters).Zone(), c.plane) << c.given;
    }
    // Starting from a valid 12 shows that a refused number replaces the old zone with 0 instead of
    // leaving it in place.
    UTMZone zone(12);
    ProjectionZone& base = zone;
    base.SetZone(70);  // through the base: the UTM rule still holds
    EXPECT_EQ(zone.GetZone(), 0);
}

TEST(Projections, DescribeTexts) {
    // The texts are compared byte for byte. The geographic one ends with a line break, while the
    // two with a zone line end right after the number.
    EXPECT_EQ(GeographicProjection(23, kUnitDegrees).Describe(),
              "Geographic Projection\r\nDATUM: WGS84\r\nUNIT: arc degrees\r\n");
    EXPECT_EQ(UTMProjection(17, 13, kUnitMeters).Describe(),
              "UTM Projection\r\nDATUM: NAD27\r\nUNIT: meters\r\nUTM ZONE: 17");
    EXPECT_EQ(UTMProjection(-33, 23, kUnitFeet).Describe(),
              "UTM Projection\r\nDATUM: WGS84\r\nUNIT: feet\r\nUTM ZONE: -33");
    EXPECT_EQ(StatePlaneProjection(3104, 14, kUnitStateZoneTable).Describe(),
              "State Plane Projection\r\nDATUM: NAD83\r\nUNIT: state zone table units\r\n"
              "STATE PLANE ZONE: 3104");
    // Describe still works on codes that no conversion could use: -2 prints as no datum and 9 as
    // unknown units.
    EXPECT_EQ(GeographicProjection(-2, 9).Describe(),
              "Geographic Projection\r\nDATUM: NO DATUM\r\nUNIT: unknown units\r\n");
}

// Equality covers the kind of projection, its zone, datum and units, but not the geographic side.
// Two equal projections can therefore give different latitudes and longitudes for the same x and
// y, as utm10 and utm10b would.
TEST(Projections, EqualityRules) {
    const UTMProjection utm10(10, 13, kUnitMeters);
    const UTMProjection utm10b(10, 13, kUnitMeters, 23, kUnitRadians);  // other geographic side
    const UTMProjection utm11(11, 13, kUnitMeters);
    const UTMProjection utm10Feet(10, 13, kUnitFeet);
    const UTMProjection utm10Nad83(10, 14, kUnitMeters);
    const StatePlaneProjection plane(10 + 100, 13, kUnitMeters);
    const StatePlaneProjection plane110(110, 13, kUnitMeters);
    const StatePlaneProjection plane111(111, 13, kUnitMeters);
    const GeographicProjection geo(13, kUnitMeters);

    EXPECT_TRUE(utm10.Equals(utm10b));
    EXPECT_TRUE(utm10 == utm10b);
    EXPECT_FALSE(utm10.Equals(utm11));
    EXPECT_TRUE(utm10 != utm11);
    EXPECT_FALSE(utm10.Equals(utm10Feet));
    EXPECT_FALSE(utm10.Equals(utm10Nad83));
    // Asked from both sides, because the answer must not depend on which class's Equals runs.
    EXPECT_FALSE(utm10.Equals(plane));
    EXPECT_FALSE(plane.Equals(utm10));
    EXPECT_TRUE(plane.Equals(plane110));
    EXPECT_FALSE(plane.Equals(plane111));
    EXPECT_FALSE(geo.Equals(utm10));
    EXPECT_TRUE(geo.Equals(GeographicProjection(13, kUnitMeters, 23, kUnitRadians)));

    // A clone is equal, of the same kind, and keeps the geographic side.
    std::unique_ptr<Projection> copy = utm10b.Clone();
    // Equals ignores the geographic side, so this check alone would pass a clone that lost it.
    // That is why its datum and units are read separately below.
    EXPECT_TRUE(copy->Equals(utm10b));
    EXPECT_EQ(copy->ProjectionCode(), kSystemUTM);
    EXPECT_EQ(copy->GeographicDatum(), 23);
    EXPECT_EQ(copy->GeographicUnits(), kUnitRadians);
    EXPECT_EQ(plane111.Clone()->Describe(), plane111.Describe());
}

TEST(Projections, GeographicSideDefaultsToTheDatum) {
    // kSameDatum is replaced by the projection's own datum, so the getter returns 13 and callers
    // never have to handle the marker.
    const UTMProjection same(12, 13, kUnitMeters, kSameDatum, kUnitDegrees);
    EXPECT_EQ(same.GeographicDatum(), 13);
    const UTMProjection other(12, 13, kUnitMeters, 23, kUnitDegrees);
    EXPECT_EQ(other.GeographicDatum(), 23);
    // The zone stays 0 with a reference point. Here the point is just stored and read back; for a
    // conversion it has to be in packed DMS, as in the FeetAndReferencePoint test.
    const UTMProjection reference(45.0, -93.0, 14, kUnitMeters);
    EXPECT_EQ(reference.Zone(), 0);
    EXPECT_EQ(reference.ReferenceLatitude(), 45.0);
    EXPECT_EQ(reference.ReferenceLongitude(), -93.0);
}

TEST(Projections, ValidLatitudeRanges) {
    const GeographicProjection geo(23, kUnitDegrees);
    const UTMProjection utm(17, 23, kUnitMeters);
    const StatePlaneProjection plane(3104, 14, kUnitMeters);
    struct Case {
        double lat, lon;
        bool geo, utm, plane;
    };
    // The limits themselves are valid: 90 and 180 for geographic, 84 north and 80 south for UTM.
    // State plane accepts 89 but refuses -89.5 and both poles, where the cone formulas break down.
    // The longitude limit is the same for all three.
    const Case cases[] = {
        {0, 0, true, true, true},        {90, 0, true, false, false},
        {-90, 180, true, false, false},  {91, 0, false, false, false},
        {0, 180.5, false, false, false}, {0, -181, false, false, false},
        {84, 10, true, true, true},      {85, 10, true, false, true},
        {-80, 10, true, true, true},     {-81, 10, true, false, true},
        {89, 0, true, false, true},      {-89.5, 0, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(geo.IsValidLatLong(c.lat, c.lon), c.geo) << c.lat << "," << c.lon;
        EXPECT_EQ(utm.IsValidLatLong(c.lat, c.lon), c.utm) << c.lat << "," << c.lon;
        EXPECT_EQ(plane.IsValidLatLong(c.lat, c.lon), c.plane) << c.lat << "," << c.lon;
    }
}

TEST(PackedDms, DecodeAndFormat) {
    // The packed form is degrees * 1000000 + minutes * 1000 + seconds, so 40030030 splits into 40,
    // 30 and 30. The sign applies to the whole value, and a bare 12.5 is seconds alone.
    EXPECT_NEAR(PackedDMSToDegrees(40030030.0), 40.0 + 30.0 / 60.0 + 30.0 / 3600.0, 1e-12);
    EXPECT_NEAR(PackedDMSToDegrees(-105015000.0), -105.25, 1e-12);
    EXPECT_NEAR(PackedDMSToDegrees(12.5), 12.5 / 3600.0, 1e-15);
    EXPECT_EQ(PackedDMSToDegrees(0.0), 0.0);
    // The flag picks N or S when true and E or W when false, with the sign moving into the letter.
    // Minutes and seconds are padded to two digits but degrees are not. \260 is the degree sign as
    // one Latin-1 byte, not UTF-8.
    EXPECT_EQ(FormatDMS(40030030.5, true), "40\260 30' 30.50\" N");
    EXPECT_EQ(FormatDMS(-33005007.25, true), "33\260 05' 07.25\" S");
    EXPECT_EQ(FormatDMS(-105015000.0, false), "105\260 15' 00.00\" W");
    EXPECT_EQ(FormatDMS(2000001.0, false), "2\260 00' 01.00\" E");
}

// ---- Molodensky ----

TEST(Molodensky, Nad27ToWgs84NearDenver) {
    double lat = 40.0, lon = -105.0;
    ASSERT_TRUE(MolodenskyShift(lat, lon, kDatumNAD27, kDatumWGS84));
    const double dLatSeconds = (lat - 40.0) * 3600.0;
    const double dLonSeconds = (lon + 105.0) * 3600.0;
    // In meters this is about 1.3 to the south and, with -2.07 seconds of longitude at 40 north,
    // about 49 to the west. A swapped or negated offset would miss both by far more than the
    // tolerance.
    EXPECT_NEAR(dLatSeconds, -0.043, 0.0015);
    EXPECT_NEAR(dLonSeconds, -2.07, 0.005);

    // And back: the start within a thousandth of a second.
    ASSERT_TRUE(MolodenskyShift(lat, lon, kDatumWGS84, kDatumNAD27));
    EXPECT_NEAR(lat, 40.0, 0.001 / 3600.0);
    EXPECT_NEAR(lon, -105.0, 0.001 / 3600.0);
}

TEST(Molodensky, AgreesWithTheGeocentricShift) {
    // The abridged formulas stay within a few decimetres of the exact
    // earth-centred shift for shifts of a few hundred metres.
    struct Case {
        int datum;
        double lat, lon;
    };
    const Case cases[] = {
        {13, 40.0, -105.0}, {13, 25.0, -80.0}, {13, 60.0, -150.0}, {7, 48.0, 2.0},
        {17, 52.0, -1.0},   {21, 35.0, 139.0}, {3, -33.0, 151.0},  {12, 20.0, 78.0},
        {19, 55.0, 37.0},   {0, 15.0, 32.0},   {22, -10.0, 20.0},  {18, 18.0, -66.0},
    };
    for (const Case& c : cases) {
        // The rows are used without a null check, so a code added to the cases must exist in the
        // table.
        const DatumRow* datum = FindDatum(c.datum);
        const EllipsoidRow* ellipsoid = FindEllipsoid(datum->ellipsoid);
        double refLat = c.lat, refLon = c.lon;
        GeocentricToWgs84(*datum, *ellipsoid, refLat, refLon);
        double lat = c.lat, lon = c.lon;
        ASSERT_TRUE(MolodenskyShift(lat, lon, c.datum, kDatumWGS84)) << c.datum;
        const double metresPerDegree = 111000.0;
        EXPECT_NEAR(lat, refLat, 0.5 / metresPerDegree) << c.datum;
        // A degree of longitude shrinks with the cosine of the latitude. At 60 degrees it is half
        // as long, so the same half meter allows twice as many degrees.
        EXPECT_NEAR(lon, refLon, 0.5 / metresPerDegree / std::cos(c.lat * kDeg)) << c.datum;
        // The shift is real: a few metres at least.
        EXPECT_GT(std::hypot(lat - c.lat, lon - c.lon) * metresPerDegree, 1.0) << c.datum;

        ASSERT_TRUE(MolodenskyShift(lat, lon, kDatumWGS84, c.datum));
        // About 0.3 m, ten times looser than near Denver; the shift of datum 21 alone is some 830
        // m long.
        EXPECT_NEAR(lat, c.lat, 0.01 / 3600.0) << c.datum;
        EXPECT_NEAR(lon, c.lon, 0.01 / 3600.0) << c.datum;
    }
}

TEST(Molodensky, BetweenTwoDatumsGoesThroughWgs84) {
    // OSGB 36 to ED 50 and Tokyo to WGS 72: against the exact earth-centred
    // shift by the difference of the two datums' shifts.
    struct Case {
        int from, to;
        // Both ellipsoids are spelled out instead of being rebuilt from the table, so wrong da or
        // df values cannot cancel out between the reference and the tested code.
        Ellipsoid source, target;
        double lat, lon;
    };
    const Case cases[] = {
        {17, 7, {6377563.396, 1.0 / 299.3249646}, {6378388.0, 1.0 / 297.0}, 51.5, 0.0},
        {21, 22, {6377397.155, 1.0 / 299.1528128}, {6378135.0, 1.0 / 298.26}, 35.0, 139.0},
    };
    for (const Case& c : cases) {
        const DatumRow* from = FindDatum(c.from);
        const DatumRow* to = FindDatum(c.to);
        double xyz[3];
        ToEcef(c.source, c.lat * kDeg, c.lon * kDeg, 0.0, xyz);
        // Adding the first datum's offset reaches WGS 84 and subtracting the second's leaves it
        // again. From 21 to 22 the z part is 664 - (-4.5) = 668.5 m.
        xyz[0] += from->dx - to->dx;
        xyz[1] += from->dy - to->dy;
        xyz[2] += from->dz - to->dz;
        double refLat, refLon;
        FromEcef(c.target, xyz, refLat, refLon);
        double lat = c.lat, lon = c.lon;
        ASSERT_TRUE(MolodenskyShift(lat, lon, c.from, c.to));
        EXPECT_NEAR(lat, refLat / kDeg, 0.5 / 111000.0) << c.from;
        EXPECT_NEAR(lon, refLon / kDeg, 0.5 / 111000.0 / std::cos(c.lat * kDeg)) << c.from;
        // A shift that did nothing, or an expected value equal to the start, would fail here.
        EXPECT_GT(std::hypot(lat - c.lat, lon - c.lon) * 111000.0, 50.0) << c.from;
    }
}

TEST(Molodensky, UnknownDatumsFail) {
    double lat = 40.0, lon = -105.0;
    EXPECT_TRUE(MolodenskyShift(lat, lon, 99, 99));  // same datum: nothing to do
    EXPECT_EQ(lat, 40.0);
    EXPECT_FALSE(MolodenskyShift(lat, lon, -1, kDatumWGS84));
    // What a failed MolodenskyShift leaves in lat and lon is not tested, so they are set again.
    // The two one-way functions below are held to more: they must leave the angles untouched.
    lat = 40.0;
    lon = -105.0;
    EXPECT_FALSE(MolodenskyShift(lat, lon, kDatumWGS84, 24));
    double h = 0.0, phi = 0.7, lambda = -1.8;
    EXPECT_FALSE(ShiftToWGS84(phi, lambda, h, 30));
    EXPECT_FALSE(ShiftFromWGS84(phi, lambda, h, -2));
    EXPECT_EQ(phi, 0.7);
    EXPECT_EQ(lambda, -1.8);
}

TEST(Molodensky, HeightChangesOnTheWay) {
    // Going to WGS 84 from NAD 27 near Denver: the geoid-free height moves
    // by the shift's radial part (tens of metres).
    double phi = 40.0 * kDeg, lambda = -105.0 * kDeg, h = 0.0;
    ASSERT_TRUE(ShiftToWGS84(phi, lambda, h, kDatumNAD27));
    double xyz[3];
    ToEcef(kClarke1866, 40.0 * kDeg, -105.0 * kDeg, 0.0, xyz);
    xyz[0] += -8.0;
    xyz[1] += 160.0;
    xyz[2] += 176.0;
    const Ellipsoid wgs84{6378137.0, 0.0033528106647474805};
    double refLat, refLon;
    FromEcef(wgs84, xyz, refLat, refLon);
    // FromEcef drops the height, so it is recovered here: the point with the same latitude and
    // longitude at height 0 is subtracted, and the difference is projected on the outward normal
    // at that place.
    double back[3];
    ToEcef(wgs84, refLat, refLon, 0.0, back);
    const double refH = (xyz[0] - back[0]) * std::cos(refLat) * std::cos(refLon) +
                        (xyz[1] - back[1]) * std::cos(refLat) * std::sin(refLon) +
                        (xyz[2] - back[2]) * std::sin(refLat);
    EXPECT_NEAR(h, refH, 0.5);
    // h starts at 0, so this fails if the shift never writes a height.
    EXPECT_GT(std::fabs(h), 10.0);
}

// ---- Projections with datum shifts and units ----

TEST(GeographicConversions, UnitsAloneOnTheSameDatum) {
    GeographicProjection seconds(23, kUnitArcSeconds, 23, kUnitDegrees);
    double lat = 0, lon = 0;
    // Plane coordinates go in as x, y, which is longitude first, and come out latitude first:
    // -378000 / 3600 = -105 and 144000 / 3600 = 40. FromGeographic has the orders reversed.
    ASSERT_TRUE(seconds.ToGeographic(-378000.0, 144000.0, lat, lon));
    EXPECT_NEAR(lat, 40.0, 1e-12);
    EXPECT_NEAR(lon, -105.0, 1e-12);
    double x = 0, y = 0;
    ASSERT_TRUE(seconds.FromGeographic(40.0, -105.0, x, y));
    EXPECT_NEAR(x, -378000.0, 1e-7);
    EXPECT_NEAR(y, 144000.0, 1e-7);

    // Same datum and units: the coordinates pass unchanged, even outside
    // the valid range.
    GeographicProjection plain(13, kUnitDegrees);
    ASSERT_TRUE(plain.ToGeographic(200.0, 95.0, lat, lon));
    EXPECT_EQ(lat, 95.0);
    EXPECT_EQ(lon, 200.0);
}

TEST(GeographicConversions, DatumShiftAndValidity) {
    GeographicProjection nad27(13, kUnitDegrees, 23, kUnitDegrees);
    double lat = 0, lon = 0;
    ASSERT_TRUE(nad27.ToGeographic(-105.0, 40.0, lat, lon));
    double refLat = 40.0, refLon = -105.0;
    MolodenskyShift(refLat, refLon, 13, 23);
    // Nearly bit for bit, because the projection has to go through the same shift and add no
    // rounding of its own when both sides are in degrees.
    EXPECT_DOUBLE_EQ(lat, refLat);
    EXPECT_DOUBLE_EQ(lon, refLon);
    double x = 0, y = 0;
    ASSERT_TRUE(nad27.FromGeographic(lat, lon, x, y));
    EXPECT_NEAR(x, -105.0, 0.001 / 3600.0);
    EXPECT_NEAR(y, 40.0, 0.001 / 3600.0);

    // Geographic side in radians: the shift is made in degrees in between.
    GeographicProjection radians(13, kUnitDegrees, 23, kUnitRadians);
    ASSERT_TRUE(radians.ToGeographic(-105.0, 40.0, lat, lon));
    EXPECT_NEAR(lat, refLat * kDeg, 1e-12);
    EXPECT_NEAR(lon, refLon * kDeg, 1e-12);

    // Outside the range: refused before any shift.
    EXPECT_FALSE(nad27.ToGeographic(-105.0, 91.0, lat, lon));
    // Unknown datum: refused.
    GeographicProjection unknown(40, kUnitDegrees, 23, kUnitDegrees);
    EXPECT_FALSE(unknown.ToGeographic(-105.0, 40.0, lat, lon));
    // Length units cannot be geographic.
    GeographicProjection metres(23, kUnitMeters, 13, kUnitDegrees);
    EXPECT_FALSE(metres.ToGeographic(1.0, 1.0, lat, lon));
}

// ---- UTM through GCTP ----

struct UtmCase {
    int datum;
    int zone;
    double lat, lon;
};

// Covers NAD 27 and NAD 83. Other codes also fall through to GRS 80, so a case on another datum
// needs its ellipsoid added here.
const Ellipsoid& EllipsoidFor(int datum) {
    return datum == kDatumNAD27 ? kClarke1866 : kGrs80;
}

TEST(UtmConversions, MatchTransverseMercatorAndRoundTrip) {
    const UtmCase cases[] = {
        {13, 13, 40.0, -105.0},  {13, 13, 39.5, -107.4},  {13, 17, 35.2, -81.3},
        {13, 11, 47.9, -118.6},  {13, 17, 28.0, -78.6},   {14, 13, 40.0, -105.0},
        {14, 18, 42.65, -73.75}, {14, 10, 37.8, -122.4},  {14, 4, 21.3, -157.9},
        {14, -19, -33.4, -70.6}, {14, -55, -37.8, 144.9}, {13, 16, 62.0, -89.0},
    };
    for (const UtmCase& c : cases) {
        UTMProjection utm(c.zone, c.datum, kUnitMeters);
        double x = 0, y = 0;
        ASSERT_TRUE(utm.FromGeographic(c.lat, c.lon, x, y)) << c.zone;
        double refX, refY;
        // The reference takes the same latitude and longitude with no datum shift, which is right
        // because a projection built without a geographic side uses its own datum in degrees.
        Utm(EllipsoidFor(c.datum), c.zone).Forward(c.lat, c.lon, refX, refY);
        EXPECT_NEAR(x, refX, 0.01) << "datum " << c.datum << " zone " << c.zone;
        EXPECT_NEAR(y, refY, 0.01) << "datum " << c.datum << " zone " << c.zone;

        double lat = 0, lon = 0;
        // The inverse starts from the reference coordinates and not from x and y, so an error in
        // the forward direction cannot be undone by a matching one on the way back. 2e-8 degrees
        // is about 2 mm.
        ASSERT_TRUE(utm.ToGeographic(refX, refY, lat, lon)) << c.zone;
        EXPECT_NEAR(lat, c.lat, 2e-8) << c.zone;
        EXPECT_NEAR(lon, c.lon, 2e-8) << c.zone;
    }
}

TEST(UtmConversions, ZonesAlternatingInOneRun) {
    // Two projections used in turn (a reprojection between zones) each get
    // their own set-up.
    UTMProjection zone16(16, 14, kUnitMeters);
    UTMProjection zone17(17, 14, kUnitMeters);
    for (int i = 0; i < 3; ++i) {
        const double lat = 35.0 + i, lon = -84.0 + 0.2 * i;
        double x16, y16, x17, y17, ref16x, ref16y, ref17x, ref17y;
        // The point lies between the zones: at -84 it is 3 degrees east of zone 16's central
        // meridian and 3 degrees west of zone 17's. x16 is thus above 500000 and x17 below, and a
        // set-up left over from the other zone would be off by hundreds of kilometers.
        ASSERT_TRUE(zone16.FromGeographic(lat, lon, x16, y16));
        ASSERT_TRUE(zone17.FromGeographic(lat, lon, x17, y17));
        Utm(kGrs80, 16).Forward(lat, lon, ref16x, ref16y);
        Utm(kGrs80, 17).Forward(lat, lon, ref17x, ref17y);
        EXPECT_NEAR(x16, ref16x, 0.01);
        EXPECT_NEAR(y16, ref16y, 0.01);
        EXPECT_NEAR(x17, ref17x, 0.01);
        EXPECT_NEAR(y17, ref17y, 0.01);
        double lat16, lon16, lat17, lon17;
        ASSERT_TRUE(zone16.ToGeographic(x16, y16, lat16, lon16));
        ASSERT_TRUE(zone17.ToGeographic(x17, y17, lat17, lon17));
        EXPECT_NEAR(lat16, lat, 2e-8);
        EXPECT_NEAR(lon17, lon, 2e-8);
    }
}

TEST(UtmConversions, FeetAndReferencePoint) {
    UTMProjection feet(13, 13, kUnitFeet);
    double x, y, refX, refY;
    ASSERT_TRUE(feet.FromGeographic(40.0, -105.0, x, y));
    Utm(kClarke1866, 13).Forward(40.0, -105.0, refX, refY);
    EXPECT_NEAR(x, refX / kUsFoot, 0.04);
    EXPECT_NEAR(y, refY / kUsFoot, 0.04);

    // Zone 0 with a reference point (packed DMS) in zone 13, north.
    UTMProjection reference(40000000.0, -105000000.0, 14, kUnitMeters);
    // 40000000.0 unpacks to 40 degrees and -105000000.0 to -105, which falls in zone 13. The point
    // picks the zone and nothing else: origin and false easting stay those of UTM, so the plain
    // zone 13 reference applies.
    ASSERT_TRUE(reference.FromGeographic(40.0, -105.0, x, y));
    Utm(kGrs80, 13).Forward(40.0, -105.0, refX, refY);
    EXPECT_NEAR(x, refX, 0.01);
    EXPECT_NEAR(y, refY, 0.01);
}

TEST(UtmConversions, WithADatumShiftToWgs84) {
    // NAD 27 UTM coordinates, geographic side WGS 84.
    UTMProjection utm(13, 13, kUnitMeters, kDatumWGS84, kUnitDegrees);
    double shiftedLat = 40.0, shiftedLon = -105.0;
    ASSERT_TRUE(MolodenskyShift(shiftedLat, shiftedLon, 13, 23));
    double x, y, refX, refY;
    // The input is on WGS 84, so the projection first has to shift it back to NAD 27, landing at
    // 40, -105 again. The tolerance is twice the usual one to leave room for that shift back.
    ASSERT_TRUE(utm.FromGeographic(shiftedLat, shiftedLon, x, y));
    Utm(kClarke1866, 13).Forward(40.0, -105.0, refX, refY);
    EXPECT_NEAR(x, refX, 0.02);
    EXPECT_NEAR(y, refY, 0.02);
    double lat, lon;
    ASSERT_TRUE(utm.ToGeographic(refX, refY, lat, lon));
    EXPECT_NEAR(lat, shiftedLat, 1e-8);
    EXPECT_NEAR(lon, shiftedLon, 1e-8);

    // Outside UTM's latitudes: refused.
    EXPECT_FALSE(utm.FromGeographic(85.0, -105.0, x, y));
    EXPECT_FALSE(utm.FromGeographic(-81.0, -105.0, x, y));
}

// ---- State plane through GCTP ----

// The zone's plane coordinates of (lat, lon) are those of the reference
// projection in the zone's units, and they lead back to (lat, lon).
template <typename Reference>
void expectPlaneMatchesReference(int zone, int datum, int units, const Reference& reference,
                                 double lat, double lon) {
    // Adds zone and datum to a failure message, which would otherwise point at this shared helper
    // without telling which case failed.
    SCOPED_TRACE(std::to_string(zone) + "/" + std::to_string(datum));
    StatePlaneProjection plane(zone, datum, units);
    // The references work in meters. Anything but US feet is taken as meters, so the cases are
    // limited to these two units.
    const double toUnits = units == kUnitFeet ? 1.0 / kUsFoot : 1.0;
    double refX, refY;
    reference.Forward(lat, lon, refX, refY);
    double x, y;
    ASSERT_TRUE(plane.FromGeographic(lat, lon, x, y));
    EXPECT_NEAR(x, refX * toUnits, 0.01);
    EXPECT_NEAR(y, refY * toUnits, 0.01);
    double backLat, backLon;
    ASSERT_TRUE(plane.ToGeographic(refX * toUnits, refY * toUnits, backLat, backLon));
    EXPECT_NEAR(backLat, lat, 2e-8);
    EXPECT_NEAR(backLon, lon, 2e-8);
}

TEST(StatePlaneConversions, TransverseMercatorZones) {
    struct Case {
        int zone, datum, units;
        // The initializers follow the member order, with the central meridian before the latitude
        // of origin. LambertConic takes its latitudes first and the central meridian last, so the
        // two lists are not interchangeable.
        TransverseMercator tm;
        double lat, lon;
    };
    const double k25000 = 1.0 - 1.0 / 25000.0;
    const double k11000 = 1.0 - 1.0 / 11000.0;
    // False eastings are entered in meters even for zones defined in feet: 500000 feet is
    // 152400.3048 m, which the helper turns back into feet. The NAD 27 and NAD 83 eastings of a
    // zone differ, so using the wrong definition would be off by kilometers.
    const Case cases[] = {
        // Alabama East
        {101,
         13,
         kUnitFeet,
         {kClarke1866, Dms(-85, 50), Dms(30, 30), k25000, 500000.0 * kUsFoot, 0.0},
         32.4,
         -85.9},
        {101,
         14,
         kUnitMeters,
         {kGrs80, Dms(-85, 50), Dms(30, 30), k25000, 200000.0, 0.0},
         33.1,
         -86.2},
        // New Mexico East
        {3001,
         13,
         kUnitFeet,
         {kClarke1866, Dms(-104, 20), Dms(31, 0), k11000, 500000.0 * kUsFoot, 0.0},
         35.0,
         -103.5},
        {3001,
         14,
         kUnitMeters,
         {kGrs80, Dms(-104, 20), Dms(31, 0), k11000, 165000.0, 0.0},
         33.5,
         -104.9},
    };
    for (const Case& c : cases)
        expectPlaneMatchesReference(c.zone, c.datum, c.units, c.tm, c.lat, c.lon);
}

TEST(StatePlaneConversions, LambertZones) {
    struct Case {
        int zone, datum, units;
        LambertConic lcc;
        double lat, lon;
    };
    // The two datums differ in more than the ellipsoid. Long Island's origin moves from 40 30 to
    // 40 10, about 37 km in northing, and its false northing drops to 0, so each datum needs its
    // own full definition.
    const Case cases[] = {
        // Colorado North
        {501,
         13,
         kUnitFeet,
         {kClarke1866, Dms(40, 47), Dms(39, 43), Dms(39, 20), Dms(-105, 30), 2000000.0 * kUsFoot,
          0.0},
         40.0,
         -105.0},
        {501,
         14,
         kUnitMeters,
         {kGrs80, Dms(40, 47), Dms(39, 43), Dms(39, 20), Dms(-105, 30), 914401.8289, 304800.6096},
         40.5,
         -106.2},
        // New York Long Island
        {3104,
         13,
         kUnitFeet,
         {kClarke1866, Dms(41, 2), Dms(40, 40), Dms(40, 30), Dms(-74, 0), 2000000.0 * kUsFoot,
          100000.0 * kUsFoot},
         40.75,
         -73.5},
        {3104,
         14,
         kUnitMeters,
         {kGrs80, Dms(41, 2), Dms(40, 40), Dms(40, 10), Dms(-74, 0), 300000.0, 0.0},
         40.8,
         -72.9},
    };
    for (const Case& c : cases)
        expectPlaneMatchesReference(c.zone, c.datum, c.units, c.lcc, c.lat, c.lon);
}

TEST(StatePlaneConversions, NeedsANadSpheroidAndAKnownZone) {
    double x, y, lat, lon;
    StatePlaneProjection wgs84(501, kDatumWGS84, kUnitMeters);
    EXPECT_FALSE(wgs84.FromGeographic(40.0, -105.0, x, y));
    EXPECT_FALSE(wgs84.ToGeographic(900000.0, 300000.0, lat, lon));
    // 5399 lies inside the accepted range of 101 to 5400, so it survives construction; the failure
    // comes when a conversion looks for its definition.
    StatePlaneProjection noZone(5399, kDatumNAD27, kUnitMeters);
    EXPECT_FALSE(noZone.FromGeographic(40.0, -105.0, x, y));
    // 2500 exists on NAD 83 only, 2501 on NAD 27 only (Montana).
    EXPECT_FALSE(StatePlaneProjection(2500, 13, kUnitMeters).FromGeographic(46.5, -110, x, y));
    EXPECT_TRUE(StatePlaneProjection(2500, 14, kUnitMeters).FromGeographic(46.5, -110, x, y));
    EXPECT_TRUE(StatePlaneProjection(2501, 13, kUnitMeters).FromGeographic(47.5, -110, x, y));
    EXPECT_FALSE(StatePlaneProjection(2501, 14, kUnitMeters).FromGeographic(47.5, -110, x, y));
    // A zone that failed does not spoil the next good one.
    StatePlaneProjection good(501, 14, kUnitMeters);
    // The same zone number was refused above on WGS 84, so a remembered failure keyed on the zone
    // alone would show here. The point is 0.7 degrees west of the central meridian, some 59 km
    // below the false easting of 914401.8, hence the check against 800000.
    ASSERT_TRUE(good.FromGeographic(40.5, -106.2, x, y));
    EXPECT_GT(x, 800000.0);
}

TEST(StatePlaneConversions, ZoneTablesAreFoundBesideTheProgram) {
    const std::string folder = ZoneTableFolder();
    // Without this a shorter name would make size() - 5 wrap around, as the type is unsigned, and
    // substr would throw.
    ASSERT_GE(folder.size(), 5u);
    EXPECT_EQ(folder.substr(folder.size() - 5), "\\gctp");
    double x, y;
    StatePlaneProjection plane(501, 14, kUnitMeters);
    ASSERT_TRUE(plane.FromGeographic(40.5, -106.2, x, y));
    const double goodX = x;

    // Without the tables no state-plane zone can be set up.
    SetZoneTableFolder("C:\\no such folder");
    // The folder is a setting shared by the whole program: plane was built and used while the
    // tables were there, and still has to fail now. A set-up kept from the earlier call must not
    // hide the change.
    EXPECT_FALSE(plane.FromGeographic(40.5, -106.2, x, y));
    EXPECT_FALSE(plane.ToGeographic(goodX, y, x, y));
    // UTM needs no tables.
    EXPECT_TRUE(UTMProjection(13, 14, kUnitMeters).FromGeographic(40.5, -106.2, x, y));

    // The state-plane test that follows needs the tables, so the folder must be put back. The
    // checks in between are EXPECTs, which carry on after a failure; an ASSERT there could leave
    // the test before this line.
    SetZoneTableFolder(folder);
    ASSERT_TRUE(plane.FromGeographic(40.5, -106.2, x, y));
    EXPECT_EQ(x, goodX);
}

TEST(StatePlaneConversions, ReprojectNad27PlaneToNad83Utm) {
    // A chain as the loaders make it: native state plane (NAD 27 feet) to
    // geographic to UTM on NAD 83, against the references of each leg.
    StatePlaneProjection native(501, 13, kUnitFeet);
    // The geographic side is NAD 27 in degrees, the same as what native delivers, so the two join
    // without a conversion between them. The shift to NAD 83 then happens inside target.
    UTMProjection target(13, 14, kUnitMeters, 13, kUnitDegrees);
    const LambertConic colorado{kClarke1866,   Dms(40, 47),         Dms(39, 43), Dms(39, 20),
                                Dms(-105, 30), 2000000.0 * kUsFoot, 0.0};
    double px, py;
    colorado.Forward(40.2, -105.3, px, py);
    double lat, lon;
    ASSERT_TRUE(native.ToGeographic(px / kUsFoot, py / kUsFoot, lat, lon));
    EXPECT_NEAR(lat, 40.2, 2e-8);
    EXPECT_NEAR(lon, -105.3, 2e-8);
    double x, y;
    ASSERT_TRUE(target.FromGeographic(lat, lon, x, y));
    double shiftedLat = 40.2, shiftedLon = -105.3;
    // The expected point goes through the library's own shift, so this checks that the chain
    // applies it once and in the right direction; the accuracy of the shift is tested in the
    // Molodensky cases.
    ASSERT_TRUE(MolodenskyShift(shiftedLat, shiftedLon, 13, 14));
    double refX, refY;
    Utm(kGrs80, 13).Forward(shiftedLat, shiftedLon, refX, refY);
    EXPECT_NEAR(x, refX, 0.01);
    EXPECT_NEAR(y, refY, 0.01);
}

}  // namespace
}  // namespace cartulon

namespace cartulon {
namespace {

TEST(UtmConversions, PlaneToGeographicAndBackIsTight) {
    // GCTP's forward and inverse series are not exact inverses: away from
    // the central meridian x comes back a few hundredths of a millimetre
    // off (y exactly). Resampling a grid into its own projection must allow
    // for that when it picks a cell.
    struct Case {
        int zone, datum, units;
        double x, y;
    };
    // The meter cases lie 150 to 200 km from the central meridian, where the series differ most
    // among these points. The one in feet, 1640000 or about 499873 m, sits almost on the meridian.
    const Case cases[] = {
        {17, 13, kUnitMeters, 300000.0, 3900000.0},
        {17, 13, kUnitMeters, 650123.25, 4100000.5},
        {13, 14, kUnitFeet, 1640000.0, 14500000.0},
        {-19, 14, kUnitMeters, 350000.0, 6300000.0},
    };
    for (const Case& c : cases) {
        UTMProjection utm(c.zone, c.datum, c.units);
        double lat, lon, x, y;
        ASSERT_TRUE(utm.ToGeographic(c.x, c.y, lat, lon));
        ASSERT_TRUE(utm.FromGeographic(lat, lon, x, y));
        // The limits are in the projection's own units, so feet in the third case. x is allowed a
        // hundred times more than y, as the mismatch of the two series shows up in x.
        EXPECT_NEAR(x, c.x, 1e-4) << c.zone;
        EXPECT_NEAR(y, c.y, 1e-6) << c.zone;
    }
}

}  // namespace
}  // namespace cartulon
