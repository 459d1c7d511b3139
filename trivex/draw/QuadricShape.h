// A GLU quadric with the settings it was given: its draw style, orientation
// and normals. The window draws its spheres, cylinders and disks with GLU;
// while an EPS or PDF export records the scene (a vertexRunGathering lives,
// VertexRun.h), the same shapes are drawn here instead, through the vertex
// runs. GLU gives GL its vertices one by one, and Mesa keeps memory for
// each vertex so drawn in feedback mode; here each of GLU's strips, fans
// and point sets is one run with the same vertices, normals and primitive
// kinds in the same order, so the page shows what the window shows.
//
// No texture coordinates are given: no quadric of this module asks GLU for
// them.
#pragma once

#include <windows.h>

#include <GL/gl.h>

#include <memory>

struct GLUquadric;

namespace trivex {

class quadricShape {
public:
    // Null when GLU cannot make a quadric.
    static std::unique_ptr<quadricShape> make();
    ~quadricShape();
    quadricShape(const quadricShape&) = delete;
    quadricShape& operator=(const quadricShape&) = delete;

    // GLU_FILL, GLU_LINE, GLU_SILHOUETTE or GLU_POINT; GLU_OUTSIDE or
    // GLU_INSIDE; GLU_SMOOTH, GLU_FLAT or GLU_NONE. Another value changes
    // nothing, as GLU ignores it.
    void setDrawStyle(GLenum style);
    void setOrientation(GLenum orientation);
    void setNormals(GLenum normals);

    // GLU's gluSphere, gluCylinder, gluDisk and gluPartialDisk, with their
    // arguments' meanings and limits.
    void sphere(double radius, int slices, int stacks) const;
    void cylinder(double baseRadius, double topRadius, double height, int slices, int stacks) const;
    void disk(double innerRadius, double outerRadius, int slices, int loops) const;
    void partialDisk(double innerRadius, double outerRadius, int slices, int loops,
                     double startAngle, double sweepAngle) const;

private:
    explicit quadricShape(GLUquadric* glu);

    GLUquadric* glu_;
    GLenum style_;
    GLenum orientation_;
    GLenum normals_;
};

}  // namespace trivex
