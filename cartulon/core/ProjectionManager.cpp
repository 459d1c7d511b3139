/*
 * Keeps one current projection and one view mapping for the module and converts points and
 * rectangles through them. Points travel from the source to latitude and longitude and on to the
 * destination; rectangles are sampled along their edges and rebuilt from the results. When the
 * current projection takes part, it borrows the other side's geographic datum and units for the
 * call, so it is changed and restored during conversions. The projection is an owned copy, while
 * the mapping is a borrowed pointer.
 */
#include "ProjectionManager.h"

#include <cmath>
#include <memory>

namespace cartulon {

namespace {

std::unique_ptr<Projection> gCurrentProjection;
ProjectionChangedCallback gChangedCallback = nullptr;
std::int32_t gChangedCookie = 0;
CoordinateMapping2D* gCurrentMapping = nullptr;

constexpr double kDeviceMax = 32617.0;
constexpr double kDeviceMin = -32618.0;
// Fifteen samples make 14 steps, so both ends of an edge are included.
constexpr int kEdgeSamples = 15;

// Gives the current projection the other projection's geographic datum
// and units for one conversion, and its own back afterwards, so that the
// geographic coordinates passed between them mean the same on both sides.
class BorrowedGeographicSide {
public:
    // ReprojectPoint hands latitude and longitude over as bare numbers. If one side wrote degrees
    // and the other read arc seconds, 45 degrees would be taken for 45 arc seconds.
    BorrowedGeographicSide(Projection& current, const Projection& other)
        : current_(current), datum_(current.GeographicDatum()), units_(current.GeographicUnits()) {
        current_.SetGeographicDatum(other.GeographicDatum());
        current_.SetGeographicUnits(other.GeographicUnits());
    }
    // Restoring in the destructor covers each return path of the calling function.
    ~BorrowedGeographicSide() {
        current_.SetGeographicDatum(datum_);
        current_.SetGeographicUnits(units_);
    }
    BorrowedGeographicSide(const BorrowedGeographicSide&) = delete;
    BorrowedGeographicSide& operator=(const BorrowedGeographicSide&) = delete;

private:
    Projection& current_;
    std::int32_t datum_;
    std::int32_t units_;
};

double Clamp(double value) {
    if (value > kDeviceMax) return kDeviceMax;
    if (!(value >= kDeviceMin))  // below the range, or NaN
        return kDeviceMin;
    return value;
}

}  // namespace

void SetProjectionChangedCallback(ProjectionChangedCallback callback, std::int32_t cookie) {
    gChangedCallback = callback;
    gChangedCookie = cookie;
}

void SetCurrentMapping(CoordinateMapping2D* mapping) {
    gCurrentMapping = mapping;
}

void SetCurrentProjection(const Projection* p) {
    // The old object is kept until the end, so p may even point to the current projection itself.
    // During the callback CurrentProjection() already returns the new one; pointers obtained from
    // it earlier become invalid when this function returns.
    std::unique_ptr<Projection> old = std::move(gCurrentProjection);
    gCurrentProjection = p ? p->Clone() : nullptr;
    if (gChangedCallback) gChangedCallback(gChangedCookie, old.get());
    // old is deleted here, after the callback has seen it.
}

const Projection* CurrentProjection() {
    return gCurrentProjection.get();
}

void CurrentToGeographicDegrees(double x, double y, double& latitude, double& longitude) {
    if (!gCurrentProjection) return;
    const std::int32_t units = gCurrentProjection->GeographicUnits();
    // Just the units are switched for the call; the datum of the result stays the projection's
    // geographic datum.
    gCurrentProjection->SetGeographicUnits(kUnitDegrees);
    gCurrentProjection->ToGeographic(x, y, latitude, longitude);
    gCurrentProjection->SetGeographicUnits(units);
}

void MapToDeviceClamped(double& x, double& y) {
    // Without a mapping the point is neither converted nor clamped.
    if (!gCurrentMapping) return;
    gCurrentMapping->WorldToDeviceXY(x, y);
    x = Clamp(x);
    y = Clamp(y);
}

double DeviceLengthToWorldCurrent(double length) {
    // Updates the local copy in place; with no mapping the length comes back unchanged.
    if (gCurrentMapping) gCurrentMapping->DeviceLengthToWorld(length);
    return length;
}

void MapToWorld(double& x, double& y) {
    if (gCurrentMapping) gCurrentMapping->DeviceToWorldXY(x, y);
}

double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2) {
    // Degrees to radians with the constant the distances have always used.
    const double toRadians = 0.0174532925;
    lat1 *= toRadians;
    lon1 *= toRadians;
    lat2 *= toRadians;
    lon2 *= toRadians;
    const double s = std::sin((lat2 - lat1) / 2.0);
    const double t = std::sin((lon2 - lon1) / 2.0);
    // This is the haversine formula. From (0, 0) to (0, 90), s is 0 and t squared is 0.5, so h is
    // 0.5, the angle is a quarter turn and the distance is about 10,001 km.
    const double h = s * s + std::cos(lat1) * std::cos(lat2) * t * t;
    const double root = std::sqrt(h);
    // Rounding can lift the root slightly above 1, where asin would return NaN.
    const double c = 2.0 * std::asin(root < 1.0 ? root : 1.0);
    // An earth radius that depends on the latitudes.
    const double radius = 6367000.0 - 21000.0 * s;
    return radius * c;
}

bool ReprojectPoint(double& x, double& y, Projection& source, Projection& destination) {
    // The source writes latitude into y and longitude into x.
    if (!source.ToGeographic(x, y, y, x)) return false;
    const double latitude = y;
    const double longitude = x;
    return destination.FromGeographic(latitude, longitude, x, y);
}

void ReprojectRectangle(Rectangle2D& r, Projection& source, Projection& destination) {
    // Equal projections leave the rectangle exactly as it was, without the margin added at the
    // end.
    if (source.Equals(destination)) return;
    double x1, y1, x2, y2;
    r.Get(x1, y1, x2, y2);
    // Straight edges can become curves, so the corners alone could miss the extremes. A width of
    // 140 gives samples at 0, 10, 20 and so on up to 140.
    const double dx = (x2 - x1) / (kEdgeSamples - 1);
    const double dy = (y2 - y1) / (kEdgeSamples - 1);

    double top = 0.0, bottom = 0.0, left = 0.0, right = 0.0;
    for (int i = 0; i < kEdgeSamples; ++i) {
        // Top and bottom edges decide y; left and right edges decide x. A
        // failed sample contributes what it left.
        double x = x1 + i * dx, y = y2;
        ReprojectPoint(x, y, source, destination);
        top = i == 0 ? y : std::fmax(top, y);

        x = x1 + i * dx;
        y = y1;
        ReprojectPoint(x, y, source, destination);
        bottom = i == 0 ? y : std::fmin(bottom, y);

        x = x1;
        y = y2 - i * dy;
        ReprojectPoint(x, y, source, destination);
        left = i == 0 ? x : std::fmin(left, x);

        x = x2;
        y = y2 - i * dy;
        ReprojectPoint(x, y, source, destination);
        right = i == 0 ? x : std::fmax(right, x);
    }
    r.Set(left, bottom, right, top);
    // Adds a margin based on one percent of the new size, as the true extreme may fall between two
    // samples.
    r.Inflate(r.Width() / 100.0, r.Height() / 100.0);
}

bool ReprojectPointToCurrent(double& x, double& y, Projection& source) {
    if (!gCurrentProjection) return false;
    // Must stay in scope until the conversion is done, since its destructor puts the current
    // projection's own geographic side back.
    BorrowedGeographicSide borrow(*gCurrentProjection, source);
    return ReprojectPoint(x, y, source, *gCurrentProjection);
}

bool ReprojectPointFromCurrent(double& x, double& y, Projection& destination) {
    if (!gCurrentProjection) return false;
    BorrowedGeographicSide borrow(*gCurrentProjection, destination);
    return ReprojectPoint(x, y, *gCurrentProjection, destination);
}

void ReprojectRectangleToCurrent(Rectangle2D& r, Projection& source) {
    // Without a current projection the rectangle stays unchanged and, unlike with the point
    // versions, the caller gets no signal.
    if (!gCurrentProjection) return;
    BorrowedGeographicSide borrow(*gCurrentProjection, source);
    ReprojectRectangle(r, source, *gCurrentProjection);
}

void ReprojectRectangleFromCurrent(Rectangle2D& r, Projection& destination) {
    if (!gCurrentProjection) return;
    BorrowedGeographicSide borrow(*gCurrentProjection, destination);
    ReprojectRectangle(r, *gCurrentProjection, destination);
}

}  // namespace cartulon
