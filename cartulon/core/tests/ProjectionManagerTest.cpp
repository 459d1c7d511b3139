// The projection manager: the current projection and its change callback,
// reprojection of points and rectangles, great-circle distances and the
// world/device mapping.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Projection.h"
#include "ProjectionManager.h"

namespace cartulon {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct CallbackLog {
    std::vector<std::int32_t> cookies;
    std::vector<std::string> previous;  // Describe() of each previous projection
};
// The callback receives only a 32-bit cookie and no pointer to a test's data, so the log has to be
// global.
CallbackLog gLog;

// Keeps the description as text and not the pointer, so the checks made later do not depend on how
// long the previous projection lives. A null pointer, when there was none, is logged as "none".
void RecordChange(std::int32_t cookie, const Projection* previous) {
    gLog.cookies.push_back(cookie);
    gLog.previous.push_back(previous ? previous->Describe() : "none");
}

// The current projection, its callback and the mapping outlive a single test, so each test starts
// and ends with all three cleared.
class ProjectionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog = CallbackLog();
        // The callback goes first; otherwise clearing the projection would report a change into
        // the fresh log.
        SetProjectionChangedCallback(nullptr, 0);
        SetCurrentProjection(nullptr);
        SetCurrentMapping(nullptr);
    }
    void TearDown() override {
        SetProjectionChangedCallback(nullptr, 0);
        SetCurrentProjection(nullptr);
        SetCurrentMapping(nullptr);
    }
};

// The manager hands out its own object, equal to the caller's but at another address. Each set
// reports one change, with the projection that was current before it.
TEST_F(ProjectionManagerTest, CurrentProjectionIsAPrivateCopy) {
    SetProjectionChangedCallback(RecordChange, 77);
    UTMProjection utm(13, 13, kUnitMeters);
    SetCurrentProjection(&utm);
    const Projection* first = CurrentProjection();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &utm);
    EXPECT_TRUE(first->Equals(utm));

    SetCurrentProjection(&utm);  // the same object again: a fresh copy
    EXPECT_TRUE(CurrentProjection()->Equals(utm));

    StatePlaneProjection plane(501, 14, kUnitMeters);
    SetCurrentProjection(&plane);
    SetCurrentProjection(nullptr);
    EXPECT_EQ(CurrentProjection(), nullptr);

    // Four sets make four reports, even though the second put an equal projection in place: none
    // to UTM, UTM to UTM, UTM to state plane, and state plane to none.
    ASSERT_EQ(gLog.cookies.size(), 4u);
    for (std::int32_t cookie : gLog.cookies) EXPECT_EQ(cookie, 77);
    EXPECT_EQ(gLog.previous[0], "none");
    EXPECT_EQ(gLog.previous[1], utm.Describe());
    EXPECT_EQ(gLog.previous[2], utm.Describe());
    EXPECT_EQ(gLog.previous[3], plane.Describe());
}

TEST_F(ProjectionManagerTest, GreatCircleDistances) {
    const double r = 6367000.0;
    // This rounded constant must match the one behind GreatCircleDistance. The exact pi / 180
    // would move one degree, about 111125 m, by some 0.0001 m, a hundred times the tolerance.
    const double toRadians = 0.0174532925;
    struct Case {
        double lat1, lon1, lat2, lon2, metres;
    };
    const Case cases[] = {
        {10, 20, 10, 20, 0.0},
        {0, 0, 0, 1, r * toRadians},
        // sin(90 x the constant) rounds to 1: h = 1, c = pi.
        {0, 0, 0, 180, r * kPi},
        {0, 0, 0, -90, r * 90 * toRadians},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GreatCircleDistance(c.lat1, c.lon1, c.lat2, c.lon2), c.metres, 1e-6);

    // Along a meridian the radius depends on the sign of the latitude step.
    const double north = GreatCircleDistance(0, 0, 1, 0);
    const double south = GreatCircleDistance(1, 0, 0, 0);
    // The radius changes by 21000 times the sine of half the latitude step. For one degree that is
    // about 183 m, less going north and more going south, so swapping the end points changes the
    // distance by about 6.4 m.
    const double s = std::sin(toRadians / 2);
    EXPECT_NEAR(north, (r - 21000.0 * s) * toRadians, 1e-6);
    EXPECT_NEAR(south, (r + 21000.0 * s) * toRadians, 1e-6);
    EXPECT_GT(south - north, 3.0);

    // Denver to Boulder: about 39 km.
    EXPECT_NEAR(GreatCircleDistance(39.7392, -104.9903, 40.0150, -105.2705) / 1000.0, 38.9, 0.5);
}

TEST_F(ProjectionManagerTest, ReprojectPointsThroughGeographic) {
    GeographicProjection geographic(14, kUnitDegrees);
    UTMProjection utm(13, 14, kUnitMeters);
    double x = -105.0, y = 40.0;
    // The point is converted in place, with x as longitude and y as latitude on the geographic
    // side. FromGeographic below takes the latitude first.
    ASSERT_TRUE(ReprojectPoint(x, y, geographic, utm));
    double ex, ey;
    ASSERT_TRUE(utm.FromGeographic(40.0, -105.0, ex, ey));
    EXPECT_DOUBLE_EQ(x, ex);
    EXPECT_DOUBLE_EQ(y, ey);
    // The central meridian of zone 13 is 13 x 6 - 183 = -105, where the easting is 500000.
    EXPECT_NEAR(x, 500000.0, 1e-6);  // on the central meridian
    ASSERT_TRUE(ReprojectPoint(x, y, utm, geographic));
    EXPECT_NEAR(x, -105.0, 1e-9);
    EXPECT_NEAR(y, 40.0, 1e-9);

    // A failed first step stops the conversion.
    x = -105.0;
    // The point is set again before each failing call, since x and y still hold what an earlier
    // conversion left.
    y = 95.0;
    GeographicProjection toWgs84(14, kUnitDegrees, 23);
    EXPECT_FALSE(ReprojectPoint(x, y, toWgs84, utm));
    // A failed second step.
    x = -105.0;
    // Latitude 85 is valid as a geographic coordinate, but it lies north of 84, where UTM ends.
    y = 85.0;
    EXPECT_FALSE(ReprojectPoint(x, y, geographic, utm));
}

TEST_F(ProjectionManagerTest, ReprojectRectangles) {
    UTMProjection utm(13, 14, kUnitMeters);
    // Differs from utm only in its geographic side. The rectangle must come back exactly as it
    // was; a real reprojection would also have widened it by the margin.
    UTMProjection same(13, 14, kUnitMeters, 23, kUnitRadians);
    Rectangle2D r(400000, 4400000, 600000, 4500000);
    ReprojectRectangle(r, utm, same);
    EXPECT_EQ(r, Rectangle2D(400000, 4400000, 600000, 4500000));

    // UTM to geographic: the extremes of the sampled edges, plus 1 %.
    GeographicProjection geographic(14, kUnitDegrees);
    ReprojectRectangle(r, utm, geographic);
    double top = -1e9, bottom = 1e9, left = 1e9, right = -1e9;
    // Fifteen samples make 14 equal steps with both corners included. Each edge supplies only its
    // own extreme: the top edge the greatest latitude, the left edge the least longitude, and so
    // on. Corners alone would miss an edge that bulges.
    for (int i = 0; i < 15; ++i) {
        double lat, lon;
        ASSERT_TRUE(utm.ToGeographic(400000 + i * 200000.0 / 14, 4500000, lat, lon));
        top = std::fmax(top, lat);
        ASSERT_TRUE(utm.ToGeographic(400000 + i * 200000.0 / 14, 4400000, lat, lon));
        bottom = std::fmin(bottom, lat);
        ASSERT_TRUE(utm.ToGeographic(400000, 4500000 - i * 100000.0 / 14, lat, lon));
        left = std::fmin(left, lon);
        ASSERT_TRUE(utm.ToGeographic(600000, 4500000 - i * 100000.0 / 14, lat, lon));
        right = std::fmax(right, lon);
    }
    const double w = right - left, h = top - bottom;
    // The margin is a hundredth of the sampled size on each side, taken before any side moves, so
    // the whole grows by 2 %.
    EXPECT_NEAR(r.X1(), left - w / 100, 1e-12);
    EXPECT_NEAR(r.X2(), right + w / 100, 1e-12);
    EXPECT_NEAR(r.Y1(), bottom - h / 100, 1e-12);
    EXPECT_NEAR(r.Y2(), top + h / 100, 1e-12);
    // The top edge bulges north in the middle of the zone.
    double midLat, midLon;
    // Sample 7 of the top edge is 400000 + 7 x 200000 / 14 = 500000, this very point, so the two
    // latitudes can agree to 1e-12.
    ASSERT_TRUE(utm.ToGeographic(500000, 4500000, midLat, midLon));
    EXPECT_NEAR(top, midLat, 1e-12);
    EXPECT_LT(-106.3, r.X1());
    EXPECT_GT(-103.7, r.X2());
}

TEST_F(ProjectionManagerTest, ToAndFromTheCurrentProjection) {
    double x = 1.0, y = 2.0;
    GeographicProjection geographic(13, kUnitDegrees, 13, kUnitDegrees);
    // Without a current projection the point calls return false and leave x and y alone, and the
    // rectangle calls, which return nothing, leave the rectangle alone.
    EXPECT_FALSE(ReprojectPointToCurrent(x, y, geographic));
    EXPECT_FALSE(ReprojectPointFromCurrent(x, y, geographic));
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
    Rectangle2D r(1, 2, 3, 4);
    ReprojectRectangleToCurrent(r, geographic);
    EXPECT_EQ(r, Rectangle2D(1, 2, 3, 4));

    // Current: UTM 13 on NAD 83 with a geographic side in radians on WGS 84.
    UTMProjection current(13, 14, kUnitMeters, 23, kUnitRadians);
    SetCurrentProjection(&current);
    // The source speaks NAD 27 degrees; the current borrows that side.
    x = -105.0;
    y = 40.0;
    ASSERT_TRUE(ReprojectPointToCurrent(x, y, geographic));
    double lat = 40.0, lon = -105.0;
    // The expected point is built in two explicit steps, first the datum shift from 13 to 14 and
    // then the UTM formulas. It would differ if the current projection had used its own WGS 84
    // radians side for the conversion.
    ASSERT_TRUE(MolodenskyShift(lat, lon, 13, 14));
    UTMProjection reference(13, 14, kUnitMeters);
    double ex, ey;
    ASSERT_TRUE(reference.FromGeographic(lat, lon, ex, ey));
    EXPECT_NEAR(x, ex, 1e-6);
    EXPECT_NEAR(y, ey, 1e-6);
    // ... and gives it back afterwards.
    EXPECT_EQ(CurrentProjection()->GeographicDatum(), 23);
    EXPECT_EQ(CurrentProjection()->GeographicUnits(), kUnitRadians);

    ASSERT_TRUE(ReprojectPointFromCurrent(x, y, geographic));
    // The tolerance is a thousandth of an arc second, about 3 cm on the ground.
    EXPECT_NEAR(x, -105.0, 0.001 / 3600);
    EXPECT_NEAR(y, 40.0, 0.001 / 3600);
    EXPECT_EQ(CurrentProjection()->GeographicUnits(), kUnitRadians);

    Rectangle2D area(-105.5, 39.5, -104.5, 40.5);
    ReprojectRectangleToCurrent(area, geographic);
    // One degree near latitude 40 is about 86 km east to west and 111 km north to south. The 2 %
    // margin makes that roughly 88 and 113 km, within both pairs of bounds.
    EXPECT_GT(area.Width(), 80000.0);
    EXPECT_LT(area.Width(), 90000.0);
    EXPECT_GT(area.Height(), 110000.0);
    EXPECT_LT(area.Height(), 115000.0);
    ReprojectRectangleFromCurrent(area, geographic);
    // The way back adds its margin to a rectangle that was already widened, so the result reaches
    // beyond the original sides.
    EXPECT_LT(area.X1(), -105.5);
    EXPECT_GT(area.X2(), -104.5);
    EXPECT_EQ(CurrentProjection()->GeographicDatum(), 23);
}

TEST_F(ProjectionManagerTest, CurrentToGeographicDegrees) {
    double lat = 7.0, lon = 8.0;
    CurrentToGeographicDegrees(500000.0, 4427757.0, lat, lon);
    EXPECT_EQ(lat, 7.0);  // nothing written without a current projection
    EXPECT_EQ(lon, 8.0);

    // The geographic side is in arc seconds, yet the answer must be in degrees: -105 and not
    // -378000. The projection keeps its own units afterwards.
    UTMProjection current(13, 14, kUnitMeters, 14, kUnitArcSeconds);
    SetCurrentProjection(&current);
    CurrentToGeographicDegrees(500000.0, 4427757.0, lat, lon);
    EXPECT_NEAR(lon, -105.0, 1e-9);
    EXPECT_NEAR(lat, 40.0, 0.001);
    EXPECT_EQ(CurrentProjection()->GeographicUnits(), kUnitArcSeconds);
}

TEST_F(ProjectionManagerTest, DeviceMapping) {
    CoordinateMapping2D mapping(true);
    // The kept aspect gives scale 10 and widens the world to -5..15, so device x is 10x + 50 and
    // device y is 10y.
    mapping.deviceRect.Set(0, 0, 200, 100);
    mapping.worldRect.Set(0, 0, 10, 10);
    mapping.Update();
    SetCurrentMapping(&mapping);

    struct Case {
        double x, y, ex, ey;
    };
    // Device values are held within -32618 and 32617. A NaN comes out as the lower limit, and
    // 3261.7 x 10 falls on the upper one.
    const Case cases[] = {
        {5, 5, 100, 50},
        {1e6, -1e6, 32617, -32618},
        {-1e6, 1e6, -32618, 32617},
        {std::nan(""), 3261.7, -32618, 32617},
    };
    for (const Case& c : cases) {
        double x = c.x, y = c.y;
        MapToDeviceClamped(x, y);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
    double x = 100, y = 50;
    // Undoes the mapping: (100 - 50) / 10 = 5 and 50 / 10 = 5. The length below takes only the
    // scale, 20 / 10 = 2.
    MapToWorld(x, y);
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    EXPECT_DOUBLE_EQ(DeviceLengthToWorldCurrent(20), 2);
}

}  // namespace
}  // namespace cartulon
