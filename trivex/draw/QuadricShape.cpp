#include "QuadricShape.h"

#include "VertexRun.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace trivex {
namespace {

constexpr double kPi = 3.14159265358979323846;

// GLU draws at most this many slices, and a sphere at most this many
// stacks; more are drawn as this many.
constexpr int kGluMostSubdivisions = 239;

// The sines and cosines of count + 1 angles: first + step * (i + offset)
// for i from 0 to count; with wrap, the last repeats the first exactly, as
// a full turn closes on its first point.
struct angleTable {
    std::vector<double> sin, cos;

    angleTable(int count, double first, double step, double offset, bool wrap) {
        sin.resize(count + 1);
        cos.resize(count + 1);
        for (int i = 0; i <= count; ++i) {
            const double angle = first + step * (i + offset);
            sin[i] = std::sin(angle);
            cos[i] = std::cos(angle);
        }
        if (wrap) {
            sin[count] = sin[0];
            cos[count] = cos[0];
        }
    }
};

void normal(double x, double y, double z) {
    runNormal3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

void vertex(double x, double y, double z) {
    runVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}

// The side of a cylinder or cone along z: ring j (0 to stacks) at height
// height * j / stacks and of radius base - (base - top) * j / stacks, each
// ring's point i (0 to slices) at angle 2 pi i / slices from the y axis
// towards the x axis.
void drawCylinderSide(double base, double top, double height, int slices, int stacks, GLenum style,
                      bool inside, GLenum normals) {
    const double delta = base - top;
    const double length = std::sqrt(delta * delta + height * height);
    if (length == 0) return;
    // The side's normal leans towards z as the radius shrinks; turned
    // inside, GLU turns its part across the axis only.
    const double normalZ = delta / length;
    const double normalXY = height / length * (inside ? -1 : 1);
    const double step = 2 * kPi / slices;
    const angleTable at(slices, 0, step, 0, true);
    // A flat facet's normal, on the strips and the rings, points half a
    // slice back, to the facet's middle.
    const angleTable facet(slices, 0, step, normals == GLU_FLAT ? -0.5 : 0, true);
    auto sliceNormal = [&](int i) {
        if (normals != GLU_NONE) normal(normalXY * facet.sin[i], normalXY * facet.cos[i], normalZ);
    };
    // The points take the normal at their own angle; the lines along the
    // side its part across the axis alone.
    auto pointNormal = [&](int i, double z) {
        if (normals != GLU_NONE) normal(normalXY * at.sin[i], normalXY * at.cos[i], z);
    };
    auto point = [&](int i, int j) {
        const double f = static_cast<double>(j) / stacks;
        const double r = base - delta * f;
        vertex(r * at.sin[i], r * at.cos[i], height * f);
    };
    switch (style) {
        case GLU_FILL:
            for (int j = 0; j < stacks; ++j) {
                runBegin(GL_QUAD_STRIP);
                for (int i = 0; i <= slices; ++i) {
                    sliceNormal(i);
                    point(i, inside ? j + 1 : j);
                    point(i, inside ? j : j + 1);
                }
                runEnd();
            }
            break;
        case GLU_POINT:
            runBegin(GL_POINTS);
            for (int i = 0; i < slices; ++i) {
                pointNormal(i, normalZ);
                for (int j = 0; j <= stacks; ++j) point(i, j);
            }
            runEnd();
            break;
        case GLU_LINE:
        case GLU_SILHOUETTE: {
            // The wire's rings between the ends; then, as the silhouette,
            // the two end rings and the lines along the side.
            auto ring = [&](int j) {
                runBegin(GL_LINE_STRIP);
                for (int i = 0; i <= slices; ++i) {
                    sliceNormal(i);
                    point(i, j);
                }
                runEnd();
            };
            if (style == GLU_LINE)
                for (int j = 1; j < stacks; ++j) ring(j);
            ring(0);
            ring(stacks);
            for (int i = 0; i < slices; ++i) {
                pointNormal(i, 0);
                runBegin(GL_LINE_STRIP);
                for (int j = 0; j <= stacks; ++j) point(i, j);
                runEnd();
            }
            break;
        }
        default: break;
    }
}

// A disk in the plane z = 0 between two radii: loop j (0 to loops) of
// radius outer - (outer - inner) * j / loops, its point i (0 to slices) at
// angle sweep * i / slices on from the start, from the y axis towards the
// x axis, in degrees.
void drawDiskFace(double inner, double outer, int slices, int loops, double start, double sweep,
                  GLenum style, bool inside, GLenum normals) {
    const bool whole = sweep == 360;
    const double degree = kPi / 180;
    const angleTable at(slices, start * degree, sweep * degree / slices, 0, whole);
    const double delta = outer - inner;
    auto radius = [&](int j) { return outer - delta * (static_cast<double>(j) / loops); };
    auto point = [&](int i, double r) { vertex(r * at.sin[i], r * at.cos[i], 0); };
    // A whole disk's last radial line would lie on its first.
    const int radials = whole ? slices : slices + 1;
    if (normals != GLU_NONE) normal(0, 0, inside ? -1 : 1);
    switch (style) {
        case GLU_FILL: {
            // Without a hole the innermost loop is a fan about the centre,
            // turning so that its front faces the normal's side.
            int rings = loops;
            if (inner == 0) {
                rings = loops - 1;
                const double r = radius(loops - 1);
                runBegin(GL_TRIANGLE_FAN);
                vertex(0, 0, 0);
                for (int k = 0; k <= slices; ++k) point(inside ? k : slices - k, r);
                runEnd();
            }
            for (int j = 0; j < rings; ++j) {
                runBegin(GL_QUAD_STRIP);
                for (int i = 0; i <= slices; ++i) {
                    point(i, radius(inside ? j + 1 : j));
                    point(i, radius(inside ? j : j + 1));
                }
                runEnd();
            }
            break;
        }
        case GLU_POINT:
            runBegin(GL_POINTS);
            for (int i = 0; i < radials; ++i)
                for (int j = 0; j <= loops; ++j) point(i, radius(j));
            runEnd();
            break;
        case GLU_LINE:
            if (inner == outer) {
                runBegin(GL_LINE_STRIP);
                for (int i = 0; i <= slices; ++i) point(i, inner);
                runEnd();
                break;
            }
            for (int j = 0; j <= loops; ++j) {
                runBegin(GL_LINE_STRIP);
                for (int i = 0; i <= slices; ++i) point(i, radius(j));
                runEnd();
            }
            for (int i = 0; i < radials; ++i) {
                runBegin(GL_LINE_STRIP);
                for (int j = 0; j <= loops; ++j) point(i, radius(j));
                runEnd();
            }
            break;
        case GLU_SILHOUETTE:
            // A part of a disk shows its two straight edges, then the outer
            // and the inner arc.
            if (!whole) {
                for (int i = 0; i <= slices; i += slices) {
                    runBegin(GL_LINE_STRIP);
                    for (int j = 0; j <= loops; ++j) point(i, radius(j));
                    runEnd();
                }
            }
            for (int j = 0; j <= loops; j += loops) {
                runBegin(GL_LINE_STRIP);
                for (int i = 0; i <= slices; ++i) point(i, radius(j));
                runEnd();
                if (inner == outer) break;
            }
            break;
        default: break;
    }
}

// A sphere about the origin: ring j (0 to stacks) at polar angle
// pi * j / stacks from the +z pole, its point i (0 to slices) at angle
// 2 pi i / slices from the y axis towards the x axis.
void drawSphereSurface(double radius, int slices, int stacks, GLenum style, bool inside,
                       GLenum normals) {
    const angleTable around(slices, 0, 2 * kPi / slices, 0, true);
    const angleTable down(stacks, 0, kPi / stacks, 0, false);
    // A flat facet's normal points half a slice and half a stack back.
    const angleTable facetAround(slices, 0, 2 * kPi / slices, -0.5, true);
    const angleTable facetDown(stacks, 0, kPi / stacks, -0.5, false);
    const double side = inside ? -1 : 1;
    // The poles lie on the axis exactly.
    auto ringRadius = [&](int j) { return j == 0 || j == stacks ? 0.0 : radius * down.sin[j]; };
    auto point = [&](int i, int j) {
        const double r = ringRadius(j);
        vertex(r * around.sin[i], r * around.cos[i], radius * down.cos[j]);
    };
    auto smoothNormal = [&](int i, int j) {
        normal(side * around.sin[i] * down.sin[j], side * around.cos[i] * down.sin[j],
               side * down.cos[j]);
    };
    // The normal at slice angle i and polar angle j, each at the facet's
    // middle or not.
    auto normalAt = [&](const angleTable& slice, int i, const angleTable& stack, int j) {
        normal(side * slice.sin[i] * stack.sin[j], side * slice.cos[i] * stack.sin[j],
               side * stack.cos[j]);
    };
    auto flatNormal = [&](int i, int j) { normalAt(facetAround, i, facetDown, j); };
    switch (style) {
        case GLU_FILL: {
            // A fan about each pole, turning so that its front faces the
            // normal's side, and quad strips between.
            runBegin(GL_TRIANGLE_FAN);
            if (normals == GLU_SMOOTH) smoothNormal(0, 0);
            vertex(0, 0, radius);
            for (int k = 0; k <= slices; ++k) {
                const int i = inside ? k : slices - k;
                if (normals == GLU_SMOOTH) smoothNormal(i, 1);
                if (normals == GLU_FLAT && (k != 0 || inside)) flatNormal(inside ? i : i + 1, 1);
                point(i, 1);
            }
            runEnd();
            runBegin(GL_TRIANGLE_FAN);
            if (normals == GLU_SMOOTH) smoothNormal(0, stacks);
            vertex(0, 0, -radius);
            for (int k = 0; k <= slices; ++k) {
                const int i = inside ? slices - k : k;
                if (normals == GLU_SMOOTH) smoothNormal(i, stacks - 1);
                if (normals == GLU_FLAT && (k != 0 || !inside))
                    flatNormal(inside ? i + 1 : i, stacks);
                point(i, stacks - 1);
            }
            runEnd();
            for (int j = 1; j < stacks - 1; ++j) {
                runBegin(GL_QUAD_STRIP);
                for (int i = 0; i <= slices; ++i) {
                    const int first = inside ? j : j + 1;
                    const int second = inside ? j + 1 : j;
                    if (normals == GLU_SMOOTH) smoothNormal(i, first);
                    point(i, first);
                    // A flat facet's normal comes with the second point of
                    // the pair that ends it.
                    if (normals == GLU_SMOOTH) smoothNormal(i, second);
                    if (normals == GLU_FLAT) flatNormal(i, j + 1);
                    point(i, second);
                }
                runEnd();
            }
            break;
        }
        case GLU_POINT:
            runBegin(GL_POINTS);
            for (int j = 0; j <= stacks; ++j) {
                for (int i = 0; i < slices; ++i) {
                    if (normals != GLU_NONE) smoothNormal(i, j);
                    point(i, j);
                }
            }
            runEnd();
            break;
        case GLU_LINE:
        case GLU_SILHOUETTE: {
            // The rings between the poles, then the meridians from pole to
            // pole. Flat, a ring's segment takes the normal of the facets'
            // middle across, a meridian's that of their middle down.
            const bool flat = normals == GLU_FLAT;
            for (int j = 1; j < stacks; ++j) {
                runBegin(GL_LINE_STRIP);
                for (int i = 0; i <= slices; ++i) {
                    if (normals != GLU_NONE) normalAt(flat ? facetAround : around, i, down, j);
                    point(i, j);
                }
                runEnd();
            }
            for (int i = 0; i < slices; ++i) {
                runBegin(GL_LINE_STRIP);
                for (int j = 0; j <= stacks; ++j) {
                    if (normals != GLU_NONE) normalAt(around, i, flat ? facetDown : down, j);
                    point(i, j);
                }
                runEnd();
            }
            break;
        }
        default: break;
    }
}

}  // namespace

std::unique_ptr<quadricShape> quadricShape::make() {
    GLUquadric* glu = gluNewQuadric();
    if (!glu) return nullptr;
    return std::unique_ptr<quadricShape>(new quadricShape(glu));
}

quadricShape::quadricShape(GLUquadric* glu)
    : glu_(glu), style_(GLU_FILL), orientation_(GLU_OUTSIDE), normals_(GLU_SMOOTH) {}

quadricShape::~quadricShape() {
    gluDeleteQuadric(glu_);
}

void quadricShape::setDrawStyle(GLenum style) {
    gluQuadricDrawStyle(glu_, style);
    if (style == GLU_FILL || style == GLU_LINE || style == GLU_SILHOUETTE || style == GLU_POINT)
        style_ = style;
}

void quadricShape::setOrientation(GLenum orientation) {
    gluQuadricOrientation(glu_, orientation);
    if (orientation == GLU_OUTSIDE || orientation == GLU_INSIDE) orientation_ = orientation;
}

void quadricShape::setNormals(GLenum normals) {
    gluQuadricNormals(glu_, normals);
    if (normals == GLU_SMOOTH || normals == GLU_FLAT || normals == GLU_NONE) normals_ = normals;
}

void quadricShape::sphere(double radius, int slices, int stacks) const {
    if (!runsGathered()) {
        gluSphere(glu_, radius, slices, stacks);
        return;
    }
    if (slices < 2 || stacks < 1 || radius < 0) return;
    drawSphereSurface(radius, std::min(slices, kGluMostSubdivisions),
                      std::min(stacks, kGluMostSubdivisions), style_, orientation_ == GLU_INSIDE,
                      normals_);
}

void quadricShape::cylinder(double baseRadius, double topRadius, double height, int slices,
                            int stacks) const {
    if (!runsGathered()) {
        gluCylinder(glu_, baseRadius, topRadius, height, slices, stacks);
        return;
    }
    if (slices < 2 || stacks < 1 || baseRadius < 0 || topRadius < 0 || height < 0) return;
    drawCylinderSide(baseRadius, topRadius, height, std::min(slices, kGluMostSubdivisions), stacks,
                     style_, orientation_ == GLU_INSIDE, normals_);
}

void quadricShape::disk(double innerRadius, double outerRadius, int slices, int loops) const {
    if (!runsGathered()) {
        gluDisk(glu_, innerRadius, outerRadius, slices, loops);
        return;
    }
    partialDisk(innerRadius, outerRadius, slices, loops, 0, 360);
}

void quadricShape::partialDisk(double innerRadius, double outerRadius, int slices, int loops,
                               double startAngle, double sweepAngle) const {
    if (!runsGathered()) {
        gluPartialDisk(glu_, innerRadius, outerRadius, slices, loops, startAngle, sweepAngle);
        return;
    }
    if (slices < 2 || loops < 1 || outerRadius <= 0 || innerRadius < 0 || innerRadius > outerRadius)
        return;
    // More than a turn either way is a whole turn; a sweep backwards is
    // the same part swept forwards from its other end.
    if (sweepAngle < -360 || sweepAngle > 360) sweepAngle = 360;
    if (sweepAngle < 0) {
        startAngle += sweepAngle;
        sweepAngle = -sweepAngle;
    }
    drawDiskFace(innerRadius, outerRadius, std::min(slices, kGluMostSubdivisions), loops,
                 startAngle, sweepAngle, style_, orientation_ == GLU_INSIDE, normals_);
}

}  // namespace trivex
