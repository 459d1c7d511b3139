// Points, rectangles, the world/device mapping and the point
// transformations.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Geometry.h"

namespace cartulon {
namespace {

// The point transformations take their angles in radians, so a quarter turn is kPi / 2. Standard
// C++ has no M_PI to use instead.
constexpr double kPi = 3.14159265358979323846;

// Checks the corners as stored, without sorting them, so a rectangle whose x1 lies right of x2
// does not pass for its normalized form. The comparison allows only a few units in the last place,
// and -0 counts as 0.
void ExpectRect(const Rectangle2D& r, double x1, double y1, double x2, double y2) {
    EXPECT_DOUBLE_EQ(r.X1(), x1);
    EXPECT_DOUBLE_EQ(r.Y1(), y1);
    EXPECT_DOUBLE_EQ(r.X2(), x2);
    EXPECT_DOUBLE_EQ(r.Y2(), y2);
}

TEST(Points, ArithmeticAndOrder) {
    const Point3D origin;
    EXPECT_EQ(origin, Point3D(0, 0, 0));
    EXPECT_EQ(Point3D(1, 2, 3) * 2.0, Point3D(2, 4, 6));
    EXPECT_EQ(Point3D(1, 2, 3) + Point3D(1, 1, 1), Point3D(2, 3, 4));
    EXPECT_EQ(Point3D(1, 2, 3) - Point3D(1, 1, 1), Point3D(0, 1, 2));
    EXPECT_EQ(-Point3D(1, -2, 3), Point3D(-1, 2, -3));
    EXPECT_TRUE(Point3D(1, 2, 3) != Point3D(1, 2, 4));

    EXPECT_EQ(Point2D(1, 2) * 3.0, Point2D(3, 6));
    EXPECT_EQ(-Point2D(1, -2), Point2D(-1, 2));
    EXPECT_EQ(Point2D(5, 1) - Point2D(2, 3), Point2D(3, -2));

    struct Case {
        Point2D a, b;
        bool less;
    };
    // X decides first and Y only breaks ties: (1, 5) is less than (2, 0) although 5 > 0. A point
    // is not less than itself, as sorting and ordered containers need from a strict order.
    const Case cases[] = {
        {{1, 5}, {2, 0}, true},  {{1, 1}, {1, 2}, true},  {{1, 2}, {1, 2}, false},
        {{2, 0}, {1, 5}, false}, {{1, 2}, {1, 1}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a < c.b, c.less) << c.a.X() << "," << c.a.Y();

    EXPECT_TRUE(Point3D(1, 2, 3) < Point3D(1, 2, 4));
    // Y outranks Z: 2 < 3 settles it before 9 and 0 are looked at.
    EXPECT_TRUE(Point3D(1, 2, 9) < Point3D(1, 3, 0));
    EXPECT_FALSE(Point3D(1, 2, 3) < Point3D(1, 2, 3));
    EXPECT_FALSE(Point3D(2, 0, 0) < Point3D(1, 9, 9));

    Point2D p;
    // SetX gives back the point itself, which lets the setters chain.
    p.SetX(4).SetY(5);
    double x, y;
    p.Get(x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 5);
    // Self-assignment must leave both coordinates as they were.
    p = p;
    EXPECT_EQ(p, Point2D(4, 5));
}

TEST(Rectangles, NormalizeFlipAndMeasure) {
    // Width and height are signed differences, 2 - 5 = -3 here. Normalize then swaps the x pair
    // alone, because 1 and 7 are already in order.
    Rectangle2D r(5, 1, 2, 7);
    EXPECT_DOUBLE_EQ(r.Width(), -3);
    EXPECT_DOUBLE_EQ(r.Height(), 6);
    r.Normalize();
    ExpectRect(r, 2, 1, 5, 7);

    Rectangle2D v(0, 1, 4, 3);
    // The flips negate coordinates but differ in order. FlipVertical also swaps the y pair, so
    // 1..3 becomes -3..-1 and stays ascending; FlipHorizontal and FlipBoth leave the negated
    // corners in place, as in 0..4 to 0..-4, and the result is not normalized.
    v.FlipVertical();
    ExpectRect(v, 0, -3, 4, -1);
    Rectangle2D h(0, 1, 4, 3);
    h.FlipHorizontal();
    ExpectRect(h, 0, 1, -4, 3);
    Rectangle2D b(0, 1, 4, 3);
    b.FlipBoth();
    ExpectRect(b, 0, -1, -4, -3);

    Rectangle2D c(0, 0, 10, 4);
    EXPECT_EQ(c.Centre(), Point2D(5, 2));
    // Each step works on the last result. Inflate moves every side out by its amount, so the width
    // grows by twice 1, from 10 to 12.
    c.Inflate(1, 2);
    ExpectRect(c, -1, -2, 11, 6);
    c.Translate(Point2D(1, 2));
    ExpectRect(c, 0, 0, 12, 8);
    // The centre is now (6, 4). The half width 6 becomes 3 and the half height 4 becomes 8, which
    // gives 3..9 and -4..12.
    c.ScaleAboutCentre(0.5, 2);
    ExpectRect(c, 3, -4, 9, 12);
    EXPECT_EQ(c.Corner1(), Point2D(3, -4));
}

// Containment includes the edges and both corners. A NaN coordinate is outside, since a comparison
// with NaN is false.
TEST(Rectangles, ContainsAndIntersect) {
    const Rectangle2D r(0, 0, 2, 2);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(Point2D(2, 2)));
    EXPECT_TRUE(r.Contains(1, 1.5));
    EXPECT_FALSE(r.Contains(2.0001, 1));
    EXPECT_FALSE(r.Contains(std::numeric_limits<double>::quiet_NaN(), 1));

    Rectangle2D out;
    // Rectangles that share only an edge do intersect: the result has zero width at x = 2 and the
    // call still returns true.
    EXPECT_TRUE(out.Intersect(r, Rectangle2D(2, 0, 4, 2)));
    ExpectRect(out, 2, 0, 2, 2);
    EXPECT_TRUE(out.Intersect(r, Rectangle2D(1, -1, 3, 1)));
    ExpectRect(out, 1, 0, 2, 1);
    EXPECT_FALSE(out.Intersect(r, Rectangle2D(3, 0, 4, 2)));
    ExpectRect(out, 0, 0, 0, 0);
    // Intersect zeroes its target on a miss. Ones are put in first because the target already
    // holds zeros from the miss before, which would hide a call that wrote nothing.
    out.Set(1, 1, 1, 1);
    EXPECT_FALSE(out.Intersect(r, Rectangle2D(0, 3, 2, 4)));
    ExpectRect(out, 0, 0, 0, 0);
}

// With the aspect kept, both axes use the smaller of the two scales, 200/10 = 20 and 100/10 = 10.
// At scale 10 the device shows 200/10 = 20 world units across, so the world's width grows from 10
// to 20 about its centre 5, giving -5..15. World x then maps to 10x + 50.
TEST(Mapping, KeepAspectGrowsTheWorld) {
    CoordinateMapping2D m(true);
    m.deviceRect.Set(0, 0, 200, 100);
    m.worldRect.Set(0, 0, 10, 10);
    m.Update();
    ExpectRect(m.worldRect, -5, 0, 15, 10);
    EXPECT_DOUBLE_EQ(m.ScaleX(), 10);
    EXPECT_DOUBLE_EQ(m.ScaleY(), 10);
    EXPECT_DOUBLE_EQ(m.OffsetX(), 50);
    EXPECT_DOUBLE_EQ(m.OffsetY(), 0);
    double x = 5, y = 5;
    m.WorldToDeviceXY(x, y);
    EXPECT_DOUBLE_EQ(x, 100);
    EXPECT_DOUBLE_EQ(y, 50);
    m.DeviceToWorldXY(x, y);
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    double length = 2;
    // A length takes the scale but not the offset: 2 x 10 = 20.
    m.WorldLengthToDevice(length);
    EXPECT_DOUBLE_EQ(length, 20);
    m.DeviceLengthToWorld(length);
    EXPECT_DOUBLE_EQ(length, 2);

    // A tall device grows the world's height instead.
    CoordinateMapping2D tall(true);
    tall.deviceRect.Set(0, 0, 100, 200);
    tall.worldRect.Set(0, 0, 10, 10);
    tall.Update();
    ExpectRect(tall.worldRect, 0, -5, 10, 15);
}

// Without the aspect kept, the world rectangle stays as set and each axis has its own scale, 20
// and 10. No single factor then fits a length, so the length conversions leave it unchanged.
TEST(Mapping, WithoutAspectAndDegenerate) {
    CoordinateMapping2D m(false);
    m.deviceRect.Set(0, 0, 200, 100);
    m.worldRect.Set(0, 0, 10, 10);
    m.Update();
    ExpectRect(m.worldRect, 0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(m.ScaleX(), 20);
    EXPECT_DOUBLE_EQ(m.ScaleY(), 10);
    double length = 3;
    m.WorldLengthToDevice(length);
    EXPECT_DOUBLE_EQ(length, 3);
    m.DeviceLengthToWorld(length);
    EXPECT_DOUBLE_EQ(length, 3);
    Point2D p(2.5, 7);
    m.WorldToDevice(p);
    EXPECT_EQ(p, Point2D(50, 70));
    EXPECT_TRUE(m.ContainsWorldPoint(Point2D(10, 0)));
    EXPECT_FALSE(m.ContainsWorldPoint(Point2D(10.5, 0)));

    // A device of zero height gives no usable scale, so Update falls back to scale 1 and offset 0,
    // and world points pass to the device unchanged.
    CoordinateMapping2D flat(true);
    flat.deviceRect.Set(0, 0, 200, 0);
    flat.worldRect.Set(0, 0, 10, 10);
    flat.Update();
    EXPECT_EQ(flat.ScaleX(), 1);
    EXPECT_EQ(flat.ScaleY(), 1);
    EXPECT_EQ(flat.OffsetX(), 0);
    EXPECT_EQ(flat.OffsetY(), 0);
    Point2D q(3, 4);
    flat.WorldToDevice(q);
    EXPECT_EQ(q, Point2D(3, 4));
    // Device to world with a zero device height gives y 0.
    flat.DeviceToWorld(q);
    // The way back goes by the ratio of the rectangles and not by the fallback scale of 1, so x is
    // 3 x 10/200 = 0.15 and not 3.
    EXPECT_DOUBLE_EQ(q.X(), 10.0 / 200.0 * 3);
    EXPECT_EQ(q.Y(), 0);
}

TEST(Mapping, ZoomAndCentre) {
    struct Case {
        double factor;
        double x1, y1, x2, y2;
    };
    // A positive factor divides the world's size about its centre, so 2 shows 5 units and 0.5
    // shows 20. A negative factor multiplies by its magnitude, which makes -2 the same as 0.5, and
    // 0 changes nothing.
    const Case cases[] = {
        {2, 2.5, 2.5, 7.5, 7.5},
        {-2, -5, -5, 15, 15},
        {0, 0, 0, 10, 10},
        {0.5, -5, -5, 15, 15},
    };
    for (const Case& c : cases) {
        CoordinateMapping2D m(false);
        m.deviceRect.Set(0, 0, 100, 100);
        m.worldRect.Set(0, 0, 10, 10);
        m.Update();
        m.Zoom(c.factor);
        ExpectRect(m.worldRect, c.x1, c.y1, c.x2, c.y2);
        // The transform follows the new world.
        double x = c.x2, y = c.y2;
        // Zoom must refresh the scales and offsets itself, as no Update follows it here; with the
        // old ones the new upper corner would miss device (100, 100).
        m.WorldToDeviceXY(x, y);
        EXPECT_NEAR(x, 100, 1e-12);
        EXPECT_NEAR(y, 100, 1e-12);
    }
    CoordinateMapping2D m(false);
    m.deviceRect.Set(0, 0, 100, 100);
    m.worldRect.Set(0, 0, 10, 10);
    m.Update();
    // The world shrinks to 5 units and moves its centre to (20, -4): 20 - 2.5 = 17.5 and -4 - 2.5
    // = -6.5. That centre must then land at the middle of the device.
    m.ZoomAndCentre(2, Point2D(20, -4));
    ExpectRect(m.worldRect, 17.5, -6.5, 22.5, -1.5);
    double x = 20, y = -4;
    m.WorldToDeviceXY(x, y);
    EXPECT_NEAR(x, 50, 1e-12);
    EXPECT_NEAR(y, 50, 1e-12);
}

TEST(Transforms, PlaneRotationsScalesAndReflections) {
    Point2D p(1, 0);
    // Positive angles turn from +x towards +y. kPi / 2 is not exact and its cosine is about 6e-17,
    // hence the tolerance.
    RotatePoint(p, kPi / 2, Point2D(0, 0));
    EXPECT_NEAR(p.X(), 0, 1e-15);
    EXPECT_NEAR(p.Y(), 1, 1e-15);

    struct Case {
        double x, y, angle, cx, cy, ex, ey;
    };
    const Case cases[] = {
        {2, 1, kPi / 2, 1, 1, 1, 2},
        {2, 1, kPi, 1, 1, 0, 1},
        {3, 4, -kPi / 2, 0, 0, 4, -3},
        {5, 5, 2 * kPi, 1, 2, 5, 5},
    };
    // The turn acts on the offset from the centre: (2, 1) about (1, 1) has offset (1, 0), which
    // becomes (0, 1) and so the point (1, 2).
    for (const Case& c : cases) {
        double x = c.x, y = c.y;
        RotateXY(&x, &y, c.angle, c.cx, c.cy);
        EXPECT_NEAR(x, c.ex, 1e-12);
        EXPECT_NEAR(y, c.ey, 1e-12);
    }

    double x = 3, y = 5;
    // The calls below form a chain, each starting from the last result. Scaling about (1, 1) gives
    // 1 + 2 x 2 = 5 and 1 - 4 = -3; reflecting gives 2 - 5 = -3 and 2 + 3 = 5.
    ScaleXY(&x, &y, 2, -1, 1, 1);
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, -3);
    ReflectXY(&x, &y, 1, 1);
    EXPECT_DOUBLE_EQ(x, -3);
    EXPECT_DOUBLE_EQ(y, 5);
    TranslateXY(&x, &y, 1, -1);
    EXPECT_DOUBLE_EQ(x, -2);
    EXPECT_DOUBLE_EQ(y, 4);
    NegateFirst(&x, &y);
    EXPECT_DOUBLE_EQ(x, 2);
    EXPECT_DOUBLE_EQ(y, 4);
    NegateSecond(&x, &y);
    EXPECT_DOUBLE_EQ(y, -4);
    NegateBoth(&x, &y);
    EXPECT_DOUBLE_EQ(x, -2);
    EXPECT_DOUBLE_EQ(y, 4);
    SwapValues(&x, &y);
    EXPECT_DOUBLE_EQ(x, 4);
    EXPECT_DOUBLE_EQ(y, -2);

    Point2D q(1, 2);
    NegateX(q);
    EXPECT_EQ(q, Point2D(-1, 2));
    NegateY(q);
    EXPECT_EQ(q, Point2D(-1, -2));
    NegatePoint(q);
    EXPECT_EQ(q, Point2D(1, 2));
    SwapXY(q);
    EXPECT_EQ(q, Point2D(2, 1));
    TranslatePoint(q, 1, 1);
    EXPECT_EQ(q, Point2D(3, 2));
    // From (3, 2), the offsets 2 and 1 from the centre become 4 and 3, which gives (5, 4).
    ScalePoint(q, 2, 3, Point2D(1, 1));
    EXPECT_EQ(q, Point2D(5, 4));
    ReflectPoint(q, Point2D(0, 0));
    EXPECT_EQ(q, Point2D(-5, -4));
}

TEST(Transforms, SpaceRotationsAndScales) {
    struct Case {
        int axis;
        double x, y, z, ex, ey, ez;
    };
    // A quarter turn about each axis through (1, 1, 1).
    const Case cases[] = {
        {0, 1, 2, 1, 1, 1, 2},  // about x: y and z turn
        {1, 1, 1, 2, 2, 1, 1},  // about y: z and x turn
        {2, 2, 1, 1, 1, 2, 1},  // about z: x and y turn
        {0, 5, 1, 2, 5, 0, 1}, {2, 1, 1, 7, 1, 1, 7},
    };
    // The last two cases hold a negative result of the turn, where the z offset 1 becomes the y
    // offset -1, and a point on the axis itself, which stays put.
    for (const Case& c : cases) {
        double x = c.x, y = c.y, z = c.z;
        if (c.axis == 0)
            RotateXYZAboutX(&x, &y, &z, kPi / 2, 1, 1, 1);
        else if (c.axis == 1)
            RotateXYZAboutY(&x, &y, &z, kPi / 2, 1, 1, 1);
        else
            RotateXYZAboutZ(&x, &y, &z, kPi / 2, 1, 1, 1);
        EXPECT_NEAR(x, c.ex, 1e-12) << c.axis;
        EXPECT_NEAR(y, c.ey, 1e-12) << c.axis;
        EXPECT_NEAR(z, c.ez, 1e-12) << c.axis;
    }
    // A turn keeps the distance from the axis.
    Point3D p(3, -2, 7);
    // The offsets from the axis are 2 in x and 6 in z. The centre's y plays no part, and the
    // point's y is kept.
    RotatePointAboutY(p, 0.7, Point3D(1, 0, 1));
    EXPECT_NEAR(std::hypot(p.X() - 1, p.Z() - 1), std::hypot(2.0, 6.0), 1e-12);
    EXPECT_DOUBLE_EQ(p.Y(), -2);

    double x = 2, y = 3, z = 4;
    // Each offset from (1, 1, 1) is scaled alone: 1 x 2, 2 x 3 and 3 x -1 give (3, 7, -2).
    ScaleXYZ(&x, &y, &z, 2, 3, -1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 7);
    EXPECT_DOUBLE_EQ(z, -2);
    TranslateXYZ(&x, &y, &z, 1, 1, 1);
    EXPECT_DOUBLE_EQ(z, -1);
    // In each call the last pointer names the coordinate that changes sign, taking (4, 8, -1) to
    // (-4, -8, 1).
    NegateX3DValue(&x);
    NegateY3DValue(&x, &y);
    NegateZ3DValue(&x, &y, &z);
    EXPECT_DOUBLE_EQ(x, -4);
    EXPECT_DOUBLE_EQ(y, -8);
    EXPECT_DOUBLE_EQ(z, 1);

    Point3D q(1, 2, 3);
    NegateX3D(q);
    NegateY3D(q);
    NegateZ3D(q);
    EXPECT_EQ(q, Point3D(-1, -2, -3));
    TranslatePoint3D(q, Point3D(1, 2, 3));
    EXPECT_EQ(q, Point3D(0, 0, 0));
}

// Depth shifts the point by z times the factor, against the direction of the angle: x - z f cos a
// and y - z f sin a. Here 4 x 0.5 = 2 comes off x at angle 0 and off y at a quarter turn, and a
// point with z = 0 keeps its x and y.
TEST(Transforms, ObliqueProjection) {
    const Point2D p = ObliqueProject(Point3D(1, 2, 4), 0.5, 0.0);
    EXPECT_DOUBLE_EQ(p.X(), -1);
    EXPECT_DOUBLE_EQ(p.Y(), 2);
    const Point2D q = ObliqueProject(Point3D(1, 2, 4), 0.5, kPi / 2);
    EXPECT_NEAR(q.X(), 1, 1e-15);
    EXPECT_DOUBLE_EQ(q.Y(), 0);
    const Point2D flat = ObliqueProject(Point3D(3, -1, 0), 0.7, 1.0);
    EXPECT_EQ(flat, Point2D(3, -1));
}

}  // namespace
}  // namespace cartulon
