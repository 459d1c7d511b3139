#include "PrimitivesDraw.h"

#include "CubeFaces.h"
#include "DrawContext.h"
#include "DrawObject.h"
#include "Normals.h"
#include "QuadricShape.h"
#include "VertexRun.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace trivex {
namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- drawing -----------------------------------------------------------

// The texture-coordinate pairs for an object of textureType 2 that needs
// pointCount values: the data of its single-precision wave, or null when
// the object draws without them. A missing wave drops the texture type
// quietly; an unusable one is dropped with a line in the history.
const float* textureCoordinates(itemObject& item, int32_t pointCount) {
    if (item.textureType != 2) return nullptr;
    if (!item.textureCoordWave) {
        item.textureType = 0;
        return nullptr;
    }
    if (GetWavePointCount(item.textureCoordWave) < pointCount ||
        GetWaveNumType(item.textureCoordWave) != NT_FP32) {
        ZULHistoryNotice("Bad texture coordinate wave assignment.\r");
        item.textureCoordWave = nullptr;
        item.textureType = 0;
        return nullptr;
    }
    return static_cast<const float*>(GetWaveDataPtr(item.textureCoordWave));
}

// The texture coordinate of the k-th corner of a face: generated, or the
// next pair of the wave.
void faceTextureCoordinate(const itemObject& item, int corner, const float*& pairs) {
    static constexpr float kCorner[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    if (item.textureType == 1) {
        runTexCoord2fv(kCorner[corner]);
    } else if (pairs) {
        runTexCoord2fv(pairs);
        pairs += 2;
    }
}

void noteTextureStamp(itemObject& item) {
    if (item.textureType == 2 && item.textureCoordWave)
        item.textureCoordStamp = GetWaveChangeStamp(item.textureCoordWave);
}

// The angles of a wedge's steps, accumulated in single precision, with
// their sines and cosines rounded to it.
struct wedgeSteps {
    float start, step;
    int32_t count;

    wedgeSteps(float startDegrees, float endDegrees, int32_t slices) {
        const float toRadians = static_cast<float>(kPi / 180);
        start = startDegrees * toRadians;
        const float end = endDegrees * toRadians;
        count = std::min(slices, kMaxWedgeSlices);
        step = count > 0 ? (end - start) / static_cast<float>(count) : 0.0f;
    }
    // Calls visit(cos, sin) for the angles from step first to step count.
    template <typename Visit>
    void each(int32_t first, Visit visit) const {
        float angle = start;
        for (int32_t i = 0; i < first; ++i) angle += step;
        for (int32_t i = first; i <= count; ++i) {
            visit(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
            angle += step;
        }
    }
};

// The bottom or the top face: a strip between the radii, or a fan closed
// at the centre when the inner radius is 0.
void wedgeFace(const wedgeSteps& steps, float r0, float r1, float z) {
    if (r0 != 0) {
        runBegin(GL_QUAD_STRIP);
        steps.each(0, [&](float c, float s) {
            runVertex3f(r0 * c, r0 * s, z);
            runVertex3f(r1 * c, r1 * s, z);
        });
    } else {
        runBegin(GL_POLYGON);
        runVertex3f(0, 0, z);
        runVertex3f(r1 * static_cast<float>(std::cos(steps.start)),
                    r1 * static_cast<float>(std::sin(steps.start)), z);
        steps.each(1, [&](float c, float s) { runVertex3f(r1 * c, r1 * s, z); });
        runVertex3f(0, 0, z);
    }
    runEnd();
}

// A flat side at one angle, from the inner to the outer radius.
void wedgeSide(float angle, float r0, float r1, float zLow, float zHigh, bool normals) {
    const float c = static_cast<float>(std::cos(angle));
    const float s = static_cast<float>(std::sin(angle));
    runBegin(GL_POLYGON);
    if (normals) runNormal3f(-s, c, 0);
    runVertex3f(r0 * c, r0 * s, zHigh);
    runVertex3f(r0 * c, r0 * s, zLow);
    runVertex3f(r1 * c, r1 * s, zLow);
    runVertex3f(r1 * c, r1 * s, zHigh);
    runEnd();
}

// The curved side on one radius, its normals pointing away from the axis
// (outward 1) or towards it (-1).
void wedgeCurve(const wedgeSteps& steps, float r, float zLow, float zHigh, bool normals,
                float outward) {
    runBegin(GL_QUAD_STRIP);
    steps.each(0, [&](float c, float s) {
        if (normals) runNormal3f(outward * c, outward * s, 0);
        runVertex3f(r * c, r * s, zLow);
        runVertex3f(r * c, r * s, zHigh);
    });
    runEnd();
}

}  // namespace

void drawLine(line& item, drawContext* context) {
    (void)context;
    if (!item.vertices) return;
    applyObjectMaterial(item);
    runBegin(GL_LINES);
    if (item.colorType != 0) runColor4fv(item.colors[0]);
    runVertex3dv(item.vertices);
    if (item.colorType == 2) runColor4fv(item.colors[1]);
    runVertex3dv(item.vertices + 3);
    runEnd();
}

void drawTriangle(triangle& item, drawContext* context) {
    (void)context;
    if (!item.vertices) return;
    applyObjectMaterial(item);
    runBegin(GL_TRIANGLES);
    if (item.calcNormals) {
        // Oriented as the quad's corner normals: (V1 - V0) x (V0 - V2).
        double u[3], v[3], normal[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = item.vertices[3 + i] - item.vertices[i];
            v[i] = item.vertices[i] - item.vertices[6 + i];
        }
        if (crossNormal(u, v, normal) == 0) runNormal3dv(normal);
    }
    if (item.colorType == 1) runColor4fv(item.colors[0]);
    for (int k = 0; k < 3; ++k) {
        if (item.colorType == 2) runColor4fv(item.colors[k]);
        runVertex3dv(item.vertices + 3 * k);
    }
    runEnd();
}

void drawQuad(quad& item, drawContext* context) {
    (void)context;
    if (!item.vertices) return;
    applyObjectMaterial(item);
    const float* pairs = textureCoordinates(item, 8);
    glShadeModel(GL_SMOOTH);
    // Corners after a degenerate one keep the zero vector.
    double normals[12] = {};
    if (item.calcNormals) quadCornerNormals(item.vertices, normals);
    // The run splits the quad into the same two triangles with lists and
    // without (VertexRun.h), and keeps the fourth corner's colour under
    // flat shading.
    runBegin(GL_QUADS);
    if (item.colorType == 1) runColor4fv(item.colors[0]);
    for (int k = 0; k < 4; ++k) {
        if (item.calcNormals) runNormal3dv(normals + 3 * k);
        if (item.colorType == 2) runColor4fv(item.colors[k]);
        faceTextureCoordinate(item, k, pairs);
        runVertex3dv(item.vertices + 3 * k);
    }
    runEnd();
    noteTextureStamp(item);
}

void drawBox(box& item, drawContext* context) {
    (void)context;
    if (!item.vertices || item.vertexCount < 3) return;
    const float* pairs = textureCoordinates(item, 48);
    const double h[3] = {item.vertices[0] / 2, item.vertices[1] / 2, item.vertices[2] / 2};
    // Each face's corners are signs of the half sizes.
    for (const cubeFace& face : kCubeFaces) {
        runBegin(GL_QUADS);
        if (item.calcNormals) runNormal3d(face.normal[0], face.normal[1], face.normal[2]);
        for (int k = 0; k < 4; ++k) {
            faceTextureCoordinate(item, k, pairs);
            const int* s = face.corners[k];
            runVertex3d(s[0] * h[0], s[1] * h[1], s[2] * h[2]);
        }
        runEnd();
    }
    noteTextureStamp(item);
}

void drawTetrahedron(tetrahedron& item, drawContext* context) {
    (void)context;
    if (!item.vertices) return;
    const double* at[4] = {item.vertices, item.vertices + 3, item.vertices + 6, item.vertices + 9};
    enum { A, B, C, D };
    static constexpr int kStrip[8] = {A, B, C, A, D, C, B, D};
    if (item.style & TETRA_EDGES) {
        runBegin(GL_LINE_STRIP);
        for (int k : kStrip) {
            runColor4fv(item.vertexColors[k]);
            runVertex3dv(at[k]);
        }
        runEnd();
    }
    if (item.style & TETRA_WIRE) {
        runColor4fv(item.wireColor);
        runBegin(GL_LINE_STRIP);
        for (int k : kStrip) runVertex3dv(at[k]);
        runEnd();
    }
    if (item.style & TETRA_FACES) {
        static constexpr int kFaces[4][3] = {{A, B, D}, {B, C, D}, {C, A, D}, {A, C, B}};
        // Each face's normal comes from its corners taken as (p, r, q).
        static constexpr int kNormalOf[4][3] = {{A, D, B}, {B, D, C}, {C, D, A}, {A, B, C}};
        runBegin(GL_TRIANGLES);
        for (int f = 0; f < 4; ++f) {
            if (item.calcNormals) {
                const double* p = at[kNormalOf[f][0]];
                const double* q = at[kNormalOf[f][1]];
                const double* r = at[kNormalOf[f][2]];
                double u[3], v[3];
                for (int i = 0; i < 3; ++i) {
                    u[i] = r[i] - p[i];
                    v[i] = p[i] - q[i];
                }
                float normal[3];
                if (crossNormalFloat(u, v, normal) == 0) runNormal3fv(normal);
            }
            for (int k : kFaces[f]) {
                runColor4fv(item.vertexColors[k]);
                runVertex3dv(at[k]);
            }
        }
        runEnd();
    }
    if (item.style & TETRA_SPHERES) {
        const std::unique_ptr<quadricShape> sphere = quadricShape::make();
        if (!sphere) return;
        glFrontFace(GL_CW);
        for (int k = 0; k < 4; ++k) {
            glPushMatrix();
            runColor4fv(item.vertexColors[k]);
            glTranslated(at[k][0], at[k][1], at[k][2]);
            sphere->sphere(item.radii[k], 25, 25);
            glPopMatrix();
        }
        glFrontFace(GL_CCW);
    }
}

void drawPieWedge(pieWedge& item, drawContext* context) {
    saveAndEnableColorMaterial(context);
    applyObjectMaterial(item);
    if (item.colorMode == 1 || item.colorMode == 2)
        safeColor4d(item.topColor[0], item.topColor[1], item.topColor[2], item.topColor[3]);
    glPushMatrix();
    glTranslatef(item.translation[0], item.translation[1], item.translation[2]);
    const bool normals = item.calcNormals != 0;
    if (normals) runNormal3f(0, 0, -1);
    const wedgeSteps steps(item.startAngle, item.endAngle, item.slices);
    wedgeFace(steps, item.rMin, item.rMax, item.zMin);
    wedgeFace(steps, item.rMin, item.rMax, item.zMax);
    if (item.colorMode == 2)
        safeColor4d(item.sidesColor[0], item.sidesColor[1], item.sidesColor[2], item.sidesColor[3]);
    const float toRadians = static_cast<float>(kPi / 180);
    wedgeSide(item.endAngle * toRadians, item.rMin, item.rMax, item.zMin, item.zMax, normals);
    wedgeSide(steps.start, item.rMin, item.rMax, item.zMin, item.zMax, normals);
    wedgeCurve(steps, item.rMax, item.zMin, item.zMax, normals, 1);
    if (item.rMin != 0) wedgeCurve(steps, item.rMin, item.zMin, item.zMax, normals, -1);
    glPopMatrix();
    restoreColorMaterial(context);
}

}  // namespace trivex
