// Plane and space geometry of Cartulon: points, rectangles, the view
// transform between a world rectangle and a device rectangle, and the
// transformations of points (as objects or as loose coordinates). All in
// 64-bit floats; angles in radians.
#pragma once

namespace cartulon {

// A point or vector of the plane, the origin by default. Its virtual members make it more than a
// bare pair of doubles in memory, so an array of points cannot be passed as an array of
// coordinates.
class Point2D {
public:
    Point2D() = default;
    Point2D(double x, double y) : x_(x), y_(y) {}
    Point2D(const Point2D& other) = default;
    virtual ~Point2D() = default;

    virtual bool operator==(const Point2D& other) const;
    virtual bool operator<(const Point2D& other) const;
    virtual bool operator!=(const Point2D& other) const;
    // A derived class's own copy assignment takes another parameter type and so does not override
    // this one.
    virtual Point2D& operator=(const Point2D& other);
    // The arithmetic operators return a new Point2D by value and leave both operands as they were.
    virtual Point2D operator+(const Point2D& other) const;
    virtual Point2D operator-() const;
    virtual Point2D operator-(const Point2D& other) const;
    virtual Point2D operator*(double s) const;

    double X() const { return x_; }
    double Y() const { return y_; }
    // The setters return the point itself, so calls can be chained, as in p.SetX(1).SetY(2).
    Point2D& SetX(double x);
    Point2D& SetY(double y);
    Point2D& Set(double x, double y);
    void Get(double& x, double& y) const;

private:
    double x_ = 0.0;
    double y_ = 0.0;
};

// The counterpart of Point2D in space, with the same exact equality, coordinate-by-coordinate
// order and chained setters.
class Point3D {
public:
    Point3D() = default;
    Point3D(double x, double y, double z) : x_(x), y_(y), z_(z) {}
    Point3D(const Point3D& other) = default;
    virtual ~Point3D() = default;

    virtual bool operator==(const Point3D& other) const;
    virtual bool operator<(const Point3D& other) const;
    virtual bool operator!=(const Point3D& other) const;
    virtual Point3D& operator=(const Point3D& other);
    virtual Point3D operator+(const Point3D& other) const;
    virtual Point3D operator-() const;
    virtual Point3D operator-(const Point3D& other) const;
    virtual Point3D operator*(double s) const;

    double X() const { return x_; }
    double Y() const { return y_; }
    double Z() const { return z_; }
    Point3D& SetX(double x);
    Point3D& SetY(double y);
    Point3D& SetZ(double z);
    void Get(double& x, double& y, double& z) const;

private:
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
};

// An axis-aligned rectangle; its corners need not be ordered.
class Rectangle2D {
public:
    // All corners at 0: it contains just the origin, and a mapping that still has such a rectangle
    // is not changed by Update.
    Rectangle2D() = default;
    Rectangle2D(double x1, double y1, double x2, double y2) : x1_(x1), y1_(y1), x2_(x2), y2_(y2) {}
    Rectangle2D(const Rectangle2D& other) = default;

    virtual Rectangle2D& operator=(const Rectangle2D& other);
    virtual bool operator==(const Rectangle2D& other) const;

    double X1() const { return x1_; }
    double Y1() const { return y1_; }
    double X2() const { return x2_; }
    double Y2() const { return y2_; }
    // The corner as stored, which has the smallest coordinates only when the rectangle is ordered.
    Point2D Corner1() const { return Point2D(x1_, y1_); }
    void Get(double& x1, double& y1, double& x2, double& y2) const;
    void Set(double x1, double y1, double x2, double y2);

    // Signed: negative when the second corner lies before the first. The view transform uses this
    // to mirror an axis, for example a device whose y runs downwards.
    double Width() const { return x2_ - x1_; }
    double Height() const { return y2_ - y1_; }
    Point2D Centre() const;

    void Inflate(double dx, double dy);
    void Translate(const Point2D& d);
    void Translate(double dx, double dy);
    void ScaleAboutCentre(double sx, double sy);
    // Exchanges coordinates within each axis until the first is not above the second; the area
    // covered stays the same.
    void Normalize();
    // The flips mirror about the coordinate axes, not about the rectangle's own centre, so they
    // usually move it as well. This one leaves the corners ordered; the other two do not reorder
    // them.
    void FlipVertical();
    void FlipHorizontal();
    void FlipBoth();
    bool Contains(const Point2D& p) const;
    bool Contains(double x, double y) const;
    // Becomes the common part of a and b (taken as ordered); all 0 and
    // false when they do not meet.
    bool Intersect(const Rectangle2D& a, const Rectangle2D& b);

    // Rectangles are values, never deleted through a base: the destructor
    // is not virtual.
    ~Rectangle2D() = default;

private:
    // Two opposite corners, (x1_, y1_) and (x2_, y2_). No method but Normalize, and FlipVertical
    // through it, puts them in order.
    double x1_ = 0.0;
    double y1_ = 0.0;
    double x2_ = 0.0;
    double y2_ = 0.0;
};

// World <-> device view transform. Set the two rectangles, then Update.
class CoordinateMapping2D {
public:
    // The choice holds for the life of the mapping, as nothing changes it later. When true, Update
    // may enlarge worldRect to fit the device's shape.
    explicit CoordinateMapping2D(bool keepAspect);

    // Needed after each direct change of deviceRect or worldRect. Running it again without a
    // change keeps the result, up to rounding.
    void Update();
    void WorldToDevice(Point2D& p) const;
    void DeviceToWorld(Point2D& p) const;
    void WorldToDeviceXY(double& x, double& y) const;
    void DeviceToWorldXY(double& x, double& y) const;
    // The length conversions act only on a mapping that keeps the aspect; without it there is no
    // single scale and the value stays as given.
    void WorldLengthToDevice(double& length) const;
    void DeviceLengthToWorld(double& length) const;
    bool ContainsWorldPoint(const Point2D& p) const;
    void Zoom(double factor);
    // Moves the world rectangle without resizing it, so that p becomes its centre, and updates the
    // mapping.
    void CentreOn(const Point2D& p);
    void ZoomAndCentre(double factor, const Point2D& p);

    // Device coordinate = world coordinate * scale + offset on each axis. A scale is negative when
    // just one of the two rectangles is reversed on that axis.
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    double OffsetX() const { return offsetX_; }
    double OffsetY() const { return offsetY_; }
    bool KeepAspect() const { return keepAspect_; }

    // Open to direct writes, which the mapping does not notice. Until Update has run,
    // WorldToDevice still answers for the old rectangles while DeviceToWorld already uses the new
    // ones.
    Rectangle2D deviceRect;
    Rectangle2D worldRect;

private:
    bool keepAspect_;
    // Scales of 1 and offsets of 0 leave points unchanged until the first successful Update.
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
};

// ---- Transformations ----

void TranslatePoint(Point2D& p, const Point2D& d);
void TranslatePoint(Point2D& p, double dx, double dy);
// The pointer forms change the values in place and do not check for null.
void TranslateXY(double* x, double* y, double dx, double dy);
void TranslatePoint3D(Point3D& p, const Point3D& d);
void TranslateXYZ(double* x, double* y, double* z, double dx, double dy, double dz);

// Positive angles turn x towards y. In space the turns follow the right-hand rule: y towards z
// about X, z towards x about Y, x towards y about Z.
void RotatePoint(Point2D& p, double angle, const Point2D& centre);
void RotateXY(double* x, double* y, double angle, double cx, double cy);
void RotatePointAboutX(Point3D& p, double angle, const Point3D& centre);
void RotateXYZAboutX(double* x, double* y, double* z, double angle, double cx, double cy,
                     double cz);
void RotatePointAboutY(Point3D& p, double angle, const Point3D& centre);
void RotateXYZAboutY(double* x, double* y, double* z, double angle, double cx, double cy,
                     double cz);
void RotatePointAboutZ(Point3D& p, double angle, const Point3D& centre);
void RotateXYZAboutZ(double* x, double* y, double* z, double angle, double cx, double cy,
                     double cz);

// Each axis has its own factor, and the centre is the one point that stays put whatever the
// factors.
void ScalePoint(Point2D& p, double sx, double sy, const Point2D& centre);
void ScaleXY(double* x, double* y, double sx, double sy, double cx, double cy);
void ScalePoint3D(Point3D& p, double sx, double sy, double sz, const Point3D& centre);
void ScaleXYZ(double* x, double* y, double* z, double sx, double sy, double sz, double cx,
              double cy, double cz);

// Reflection through a point, which in the plane equals a half turn about it.
void ReflectPoint(Point2D& p, const Point2D& centre);
void ReflectXY(double* x, double* y, double cx, double cy);
void NegateX(Point2D& p);
void NegateFirst(double* x, double* y);
void NegateY(Point2D& p);
void NegateSecond(double* x, double* y);
void NegatePoint(Point2D& p);
void NegateBoth(double* x, double* y);
void SwapXY(Point2D& p);
void SwapValues(double* a, double* b);
void NegateX3D(Point3D& p);
void NegateY3D(Point3D& p);
void NegateZ3D(Point3D& p);
void NegateX3DValue(double* x);
// Changes only the last coordinate in its list; the pointers before it are ignored.
void NegateY3DValue(double* x, double* y);
void NegateZ3DValue(double* x, double* y, double* z);

// Oblique parallel projection of a space point onto the plane.
Point2D ObliqueProject(const Point3D& p, double k, double angle);

}  // namespace cartulon
