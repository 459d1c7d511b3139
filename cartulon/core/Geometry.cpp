/*
 * Does the arithmetic of points, rectangles and the world-to-device view, and moves, turns, scales
 * and mirrors points. Rotation and scaling work on the offset from a centre and add the centre
 * back; their loose-coordinate forms wrap the values in a point and call the object form, so each
 * formula stands in one place. CoordinateMapping2D::Update turns the two rectangles into scales
 * and offsets, which WorldToDevice applies, while DeviceToWorld computes from the rectangles
 * themselves. Zoom and CentreOn change the world rectangle and run Update; code that sets a
 * rectangle directly has to call it.
 */
#include "Geometry.h"

#include <cmath>
#include <utility>

namespace cartulon {

// ---- Point2D ----

bool Point2D::operator==(const Point2D& other) const {
    // Exact comparison without tolerance, so points that differ only by rounding are unequal.
    return x_ == other.x_ && y_ == other.y_;
}

// Orders by x and lets y decide between equal x: (1, 9) comes before (2, 0), and (1, 2) before (1,
// 3).
bool Point2D::operator<(const Point2D& other) const {
    return x_ < other.x_ || (x_ == other.x_ && y_ < other.y_);
}

bool Point2D::operator!=(const Point2D& other) const {
    return !(*this == other);
}

Point2D& Point2D::operator=(const Point2D& other) {
    if (this != &other) {
        x_ = other.x_;
        y_ = other.y_;
    }
    return *this;
}

Point2D Point2D::operator+(const Point2D& other) const {
    return Point2D(x_ + other.x_, y_ + other.y_);
}

Point2D Point2D::operator-() const {
    return Point2D(-x_, -y_);
}

Point2D Point2D::operator-(const Point2D& other) const {
    return Point2D(x_ - other.x_, y_ - other.y_);
}

Point2D Point2D::operator*(double s) const {
    return Point2D(s * x_, s * y_);
}

Point2D& Point2D::SetX(double x) {
    x_ = x;
    return *this;
}

Point2D& Point2D::SetY(double y) {
    y_ = y;
    return *this;
}

Point2D& Point2D::Set(double x, double y) {
    x_ = x;
    y_ = y;
    return *this;
}

void Point2D::Get(double& x, double& y) const {
    x = x_;
    y = y_;
}

// ---- Point3D ----

bool Point3D::operator==(const Point3D& other) const {
    return x_ == other.x_ && y_ == other.y_ && z_ == other.z_;
}

// Orders by x, then y, then z; a later coordinate counts only when the earlier ones are equal.
bool Point3D::operator<(const Point3D& other) const {
    if (x_ != other.x_) return x_ < other.x_;
    if (y_ != other.y_) return y_ < other.y_;
    return z_ < other.z_;
}

bool Point3D::operator!=(const Point3D& other) const {
    return !(*this == other);
}

Point3D& Point3D::operator=(const Point3D& other) {
    if (this != &other) {
        x_ = other.x_;
        y_ = other.y_;
        z_ = other.z_;
    }
    return *this;
}

Point3D Point3D::operator+(const Point3D& other) const {
    return Point3D(x_ + other.x_, y_ + other.y_, z_ + other.z_);
}

Point3D Point3D::operator-() const {
    return Point3D(-x_, -y_, -z_);
}

Point3D Point3D::operator-(const Point3D& other) const {
    return Point3D(x_ - other.x_, y_ - other.y_, z_ - other.z_);
}

Point3D Point3D::operator*(double s) const {
    return Point3D(s * x_, s * y_, s * z_);
}

Point3D& Point3D::SetX(double x) {
    x_ = x;
    return *this;
}

Point3D& Point3D::SetY(double y) {
    y_ = y;
    return *this;
}

Point3D& Point3D::SetZ(double z) {
    z_ = z;
    return *this;
}

void Point3D::Get(double& x, double& y, double& z) const {
    x = x_;
    y = y_;
    z = z_;
}

// ---- Rectangle2D ----

Rectangle2D& Rectangle2D::operator=(const Rectangle2D& other) {
    if (this != &other) {
        x1_ = other.x1_;
        y1_ = other.y1_;
        x2_ = other.x2_;
        y2_ = other.y2_;
    }
    return *this;
}

bool Rectangle2D::operator==(const Rectangle2D& other) const {
    return x1_ == other.x1_ && y1_ == other.y1_ && x2_ == other.x2_ && y2_ == other.y2_;
}

void Rectangle2D::Get(double& x1, double& y1, double& x2, double& y2) const {
    x1 = x1_;
    y1 = y1_;
    x2 = x2_;
    y2 = y2_;
}

void Rectangle2D::Set(double x1, double y1, double x2, double y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
}

Point2D Rectangle2D::Centre() const {
    return Point2D((x1_ + x2_) / 2.0, (y1_ + y2_) / 2.0);
}

// Moves each side by the amount given, so the width grows by twice dx: x from 0 to 10 with dx 2
// becomes -2 to 12. Negative amounts shrink. With reversed corners the effect is the opposite.
void Rectangle2D::Inflate(double dx, double dy) {
    x1_ -= dx;
    x2_ += dx;
    y1_ -= dy;
    y2_ += dy;
}

void Rectangle2D::Translate(const Point2D& d) {
    Translate(d.X(), d.Y());
}

void Rectangle2D::Translate(double dx, double dy) {
    x1_ += dx;
    x2_ += dx;
    y1_ += dy;
    y2_ += dy;
}

void Rectangle2D::ScaleAboutCentre(double sx, double sy) {
    // Taken once before either corner moves; both must be scaled about the same point. With factor
    // 2, x from 0 to 10 becomes -5 to 15. A negative factor exchanges the sides.
    const Point2D centre = Centre();
    ScaleXY(&x1_, &y1_, sx, sy, centre.X(), centre.Y());
    ScaleXY(&x2_, &y2_, sx, sy, centre.X(), centre.Y());
}

void Rectangle2D::Normalize() {
    // The two tests differ only for NaN: an x pair with a NaN is swapped, a y pair is left as it
    // is.
    if (!(x2_ >= x1_)) std::swap(x1_, x2_);
    if (y1_ > y2_) std::swap(y1_, y2_);
}

// Mirrors about y = 0. Negation reverses the order of the corners, so y from 2 to 5 passes through
// -2, -5 and is put back as -5 to -2. Normalize orders the x pair as well.
void Rectangle2D::FlipVertical() {
    y1_ = -y1_;
    y2_ = -y2_;
    Normalize();
}

// Mirrors about x = 0 and leaves the corners as they fall: 2 to 5 becomes -2 to -5, with a width
// of -3. Call Normalize before using Contains on the result.
void Rectangle2D::FlipHorizontal() {
    x1_ = -x1_;
    x2_ = -x2_;
}

void Rectangle2D::FlipBoth() {
    x1_ = -x1_;
    x2_ = -x2_;
    y1_ = -y1_;
    y2_ = -y2_;
}

bool Rectangle2D::Contains(const Point2D& p) const {
    return Contains(p.X(), p.Y());
}

// The edges belong to the rectangle. The corners must be ordered: with x1 above x2 no x can pass
// both tests.
bool Rectangle2D::Contains(double x, double y) const {
    return x1_ <= x && x <= x2_ && y1_ <= y && y <= y2_;
}

// The inner edges win: x from 0 to 10 and from 5 to 20 share 5 to 10. Rectangles that only touch
// still meet and give a zero width or height. All four edges are read before Set, so a or b may be
// this rectangle itself.
bool Rectangle2D::Intersect(const Rectangle2D& a, const Rectangle2D& b) {
    const double left = a.x1_ > b.x1_ ? a.x1_ : b.x1_;
    const double right = a.x2_ < b.x2_ ? a.x2_ : b.x2_;
    const double bottom = a.y1_ > b.y1_ ? a.y1_ : b.y1_;
    const double top = a.y2_ < b.y2_ ? a.y2_ : b.y2_;
    if (left > right || bottom > top) {
        Set(0.0, 0.0, 0.0, 0.0);
        return false;
    }
    Set(left, bottom, right, top);
    return true;
}

// ---- CoordinateMapping2D ----

CoordinateMapping2D::CoordinateMapping2D(bool keepAspect) : keepAspect_(keepAspect) {}

// Finds the scales and offsets that put the first world corner on the first device corner and the
// second on the second. If any extent is 0, nothing changes and the earlier scales and offsets
// stay in force.
void CoordinateMapping2D::Update() {
    const double wD = deviceRect.Width();
    const double hD = deviceRect.Height();
    double wW = worldRect.Width();
    double hW = worldRect.Height();
    if (hD == 0.0 || hW == 0.0 || wD == 0.0 || wW == 0.0) return;
    if (keepAspect_) {
        // Grow the world rectangle about its centre to the device's aspect.
        const double e = std::fabs(wD / hD);
        const double f = std::fabs(wW / hW);
        // A relatively wider device widens the world, otherwise the world gets taller, so nothing
        // that was in view is lost. Device 200 by 100 and world 10 by 10 give e = 2 and f = 1:
        // each side moves by (10 * 2 - 10) / 2 = 5, the world becomes 20 by 10 and both scales are
        // 10. The world corners are taken as ordered; the device's may be reversed.
        if (e > f)
            worldRect.Inflate((hW * e - wW) / 2.0, 0.0);
        else
            worldRect.Inflate(0.0, (wW / e - hW) / 2.0);
        // Inflate has changed one of the extents, and the scales must come from the new ones.
        wW = worldRect.Width();
        hW = worldRect.Height();
    }
    scaleX_ = wD / wW;
    scaleY_ = hD / hW;
    // With device x from 0 to 200 and world x from -5 to 15, the scale is 10 and the offset 0 -
    // 200 * -5 / 20 = 50, so world 0 lands on 50 and world 15 on 200.
    offsetX_ = deviceRect.X1() - wD * worldRect.X1() / wW;
    offsetY_ = deviceRect.Y1() - hD * worldRect.Y1() / hW;
}

// Uses the scales and offsets of the last Update. An axis on which the world rectangle has no
// extent passes through unchanged.
void CoordinateMapping2D::WorldToDevice(Point2D& p) const {
    double x = p.X();
    double y = p.Y();
    if (worldRect.Width() != 0.0) x = x * scaleX_ + offsetX_;
    if (worldRect.Height() != 0.0) y = y * scaleY_ + offsetY_;
    p.Set(x, y);
}

// Reads the current rectangles, not the stored scales, so it undoes WorldToDevice only while
// Update has been run for them. An axis without device extent gives 0.
void CoordinateMapping2D::DeviceToWorld(Point2D& p) const {
    const double wD = deviceRect.Width();
    const double hD = deviceRect.Height();
    double x = 0.0;
    double y = 0.0;
    if (wD != 0.0) x = (worldRect.Width() / wD) * (p.X() - deviceRect.X1()) + worldRect.X1();
    if (hD != 0.0) y = (worldRect.Height() / hD) * (p.Y() - deviceRect.Y1()) + worldRect.Y1();
    p.Set(x, y);
}

void CoordinateMapping2D::WorldToDeviceXY(double& x, double& y) const {
    Point2D p(x, y);
    WorldToDevice(p);
    p.Get(x, y);
}

void CoordinateMapping2D::DeviceToWorldXY(double& x, double& y) const {
    Point2D p(x, y);
    DeviceToWorld(p);
    p.Get(x, y);
}

// A length has no direction, so it converts only when both axes share one scale, which keepAspect_
// ensures through Update. Otherwise it is left unchanged. The absolute value keeps the sign of the
// length when a rectangle is reversed.
void CoordinateMapping2D::WorldLengthToDevice(double& length) const {
    const double wW = worldRect.Width();
    if (keepAspect_ && wW != 0.0) length *= std::fabs(deviceRect.Width() / wW);
}

void CoordinateMapping2D::DeviceLengthToWorld(double& length) const {
    const double wD = deviceRect.Width();
    if (keepAspect_ && wD != 0.0) length *= std::fabs(worldRect.Width() / wD);
}

bool CoordinateMapping2D::ContainsWorldPoint(const Point2D& p) const {
    return worldRect.Contains(p);
}

// A positive factor magnifies by shrinking the world: 2 turns x from 0 to 20 into 5 to 15. A
// negative one enlarges it by its size: -2 gives -10 to 30. The scale v is positive either way, so
// the order of the corners is kept. 0 is ignored.
void CoordinateMapping2D::Zoom(double factor) {
    if (factor == 0.0) return;
    const double v = factor > 0.0 ? 1.0 / factor : -factor;
    worldRect.ScaleAboutCentre(v, v);
    Update();
}

void CoordinateMapping2D::CentreOn(const Point2D& p) {
    worldRect.Translate(p - worldRect.Centre());
    Update();
}

// Zoom keeps the present centre and CentreOn keeps the size, so the two do not disturb each other.
// With factor 0 the view still moves.
void CoordinateMapping2D::ZoomAndCentre(double factor, const Point2D& p) {
    Zoom(factor);
    CentreOn(p);
}

// ---- Transformations ----

void TranslatePoint(Point2D& p, const Point2D& d) {
    p = p + d;
}

void TranslatePoint(Point2D& p, double dx, double dy) {
    TranslatePoint(p, Point2D(dx, dy));
}

void TranslateXY(double* x, double* y, double dx, double dy) {
    *x += dx;
    *y += dy;
}

void TranslatePoint3D(Point3D& p, const Point3D& d) {
    p = p + d;
}

void TranslateXYZ(double* x, double* y, double* z, double dx, double dy, double dz) {
    *x += dx;
    *y += dy;
    *z += dz;
}

// Turns from the x axis towards the y axis: (1, 0) by a quarter turn about the origin gives (0,
// 1), up to rounding. Both new coordinates come from q, so the new x never enters the new y.
void RotatePoint(Point2D& p, double angle, const Point2D& centre) {
    Point2D q;
    q = p + (-centre);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const Point2D turned(q.X() * c - q.Y() * s, q.Y() * c + q.X() * s);
    p = turned + centre;
}

void RotateXY(double* x, double* y, double angle, double cx, double cy) {
    Point2D p(*x, *y);
    RotatePoint(p, angle, Point2D(cx, cy));
    p.Get(*x, *y);
}

// The axis runs through centre parallel to x, and y turns towards z: a quarter turn takes (0, 1,
// 0) to (0, 0, 1) about the origin.
void RotatePointAboutX(Point3D& p, double angle, const Point3D& centre) {
    Point3D q;
    q = p + (-centre);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const Point3D turned(q.X(), q.Y() * c - q.Z() * s, q.Z() * c + q.Y() * s);
    p = turned + centre;
}

void RotateXYZAboutX(double* x, double* y, double* z, double angle, double cx, double cy,
                     double cz) {
    Point3D p(*x, *y, *z);
    RotatePointAboutX(p, angle, Point3D(cx, cy, cz));
    p.Get(*x, *y, *z);
}

// Here z turns towards x, so the signs of the sine terms are the reverse of those for the other
// two axes: a quarter turn takes (0, 0, 1) to (1, 0, 0).
void RotatePointAboutY(Point3D& p, double angle, const Point3D& centre) {
    Point3D q;
    q = p + (-centre);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const Point3D turned(q.X() * c + q.Z() * s, q.Y(), q.Z() * c - q.X() * s);
    p = turned + centre;
}

void RotateXYZAboutY(double* x, double* y, double* z, double angle, double cx, double cy,
                     double cz) {
    Point3D p(*x, *y, *z);
    RotatePointAboutY(p, angle, Point3D(cx, cy, cz));
    p.Get(*x, *y, *z);
}

// The same formula as RotatePoint, with z kept.
void RotatePointAboutZ(Point3D& p, double angle, const Point3D& centre) {
    Point3D q;
    q = p + (-centre);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const Point3D turned(q.X() * c - q.Y() * s, q.Y() * c + q.X() * s, q.Z());
    p = turned + centre;
}

void RotateXYZAboutZ(double* x, double* y, double* z, double angle, double cx, double cy,
                     double cz) {
    Point3D p(*x, *y, *z);
    RotatePointAboutZ(p, angle, Point3D(cx, cy, cz));
    p.Get(*x, *y, *z);
}

// Scaling (3, 4) by 2 and 0.5 about (1, 1) takes the offset (2, 3) to (4, 1.5) and the point to
// (5, 2.5). A factor of 0 puts that coordinate on the centre; a negative one also mirrors it.
void ScalePoint(Point2D& p, double sx, double sy, const Point2D& centre) {
    const Point2D q = p - centre;
    p = Point2D(q.X() * sx, q.Y() * sy) + centre;
}

void ScaleXY(double* x, double* y, double sx, double sy, double cx, double cy) {
    Point2D p(*x, *y);
    ScalePoint(p, sx, sy, Point2D(cx, cy));
    p.Get(*x, *y);
}

void ScalePoint3D(Point3D& p, double sx, double sy, double sz, const Point3D& centre) {
    const Point3D q = p - centre;
    p = Point3D(q.X() * sx, q.Y() * sy, q.Z() * sz) + centre;
}

void ScaleXYZ(double* x, double* y, double* z, double sx, double sy, double sz, double cx,
              double cy, double cz) {
    Point3D p(*x, *y, *z);
    ScalePoint3D(p, sx, sy, sz, Point3D(cx, cy, cz));
    p.Get(*x, *y, *z);
}

// Makes centre the midpoint of the old and new point: (1, 2) about (3, 3) gives (5, 4).
void ReflectPoint(Point2D& p, const Point2D& centre) {
    p = centre * 2.0 - p;
}

void ReflectXY(double* x, double* y, double cx, double cy) {
    Point2D p(*x, *y);
    ReflectPoint(p, Point2D(cx, cy));
    p.Get(*x, *y);
}

void NegateX(Point2D& p) {
    p.SetX(-p.X());
}

// The second pointer is never read, so it may be null.
void NegateFirst(double* x, double* /*y*/) {
    *x = -*x;
}

void NegateY(Point2D& p) {
    p.SetY(-p.Y());
}

void NegateSecond(double* /*x*/, double* y) {
    *y = -*y;
}

void NegatePoint(Point2D& p) {
    p = -p;
}

void NegateBoth(double* x, double* y) {
    *x = -*x;
    *y = -*y;
}

// Both values are passed by copy before Set writes, so no temporary is needed.
void SwapXY(Point2D& p) {
    p.Set(p.Y(), p.X());
}

void SwapValues(double* a, double* b) {
    std::swap(*a, *b);
}

void NegateX3D(Point3D& p) {
    p.SetX(-p.X());
}

void NegateY3D(Point3D& p) {
    p.SetY(-p.Y());
}

void NegateZ3D(Point3D& p) {
    p.SetZ(-p.Z());
}

void NegateX3DValue(double* x) {
    *x = -*x;
}

void NegateY3DValue(double* /*x*/, double* y) {
    *y = -*y;
}

void NegateZ3DValue(double* /*x*/, double* /*y*/, double* z) {
    *z = -*z;
}

Point2D ObliqueProject(const Point3D& p, double k, double angle) {
    return Point2D(p.X() - p.Z() * (k * std::cos(angle)), p.Y() - p.Z() * (k * std::sin(angle)));
}

}  // namespace cartulon
