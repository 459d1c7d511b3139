#include "ColorScaleDraw.h"

#include "AxisEntryDraw.h"
#include "ColorTableDraw.h"
#include "ColorTables.h"
#include "DrawContext.h"
#include "DrawObject.h"
#include "GLValues.h"
#include "SmallRoutines.h"
#include "WaveRef.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>

namespace trivex {
namespace {

// Walks from the bar's start point to its end point in colour steps: each
// coordinate stops at the end point's coordinate in the direction it
// travels, and the walk has arrived once any coordinate has stopped there.
struct barWalk {
    float at[3];
    float end[3];
    float step[3];
    bool arrived = false;

    barWalk(const float position[6], const float colorStep[3]) {
        for (int i = 0; i < 3; ++i) {
            at[i] = position[i];
            end[i] = position[3 + i];
            step[i] = colorStep[i];
        }
    }

    // The point k colour steps on, stopped at the end.
    void next(float k, float out[3]) {
        for (int i = 0; i < 3; ++i) {
            out[i] = at[i] + k * step[i];
            const bool passed =
                (step[i] > 0 && out[i] > end[i]) || (step[i] < 0 && out[i] < end[i]);
            if (passed) {
                out[i] = end[i];
                arrived = true;
            }
        }
    }
    void moveTo(const float p[3]) {
        for (int i = 0; i < 3; ++i) at[i] = p[i];
    }
};

// Pushes the modelview matrix and moves, turns (about x, then y, then z)
// and scales the bar into its place in the scene.
void pushPlacement(const float offset[3], const float rotation[3], const float scale[3]) {
    glPushMatrix();
    glTranslatef(offset[0], offset[1], offset[2]);
    glRotatef(rotation[0], 1, 0, 0);
    glRotatef(rotation[1], 0, 1, 0);
    glRotatef(rotation[2], 0, 0, 1);
    glScalef(scale[0], scale[1], scale[2]);
}

void stripVertices(const float p[3], float width) {
    runVertex3f(p[0], p[1], p[2]);
    runVertex3f(p[0] + width, p[1], p[2]);
}

// A box from p0 to p1, width along x and depth along y.
void drawBox(const float p0[3], const float p1[3], float width, float depth, bool normals) {
    auto v = [](const float p[3], float dx, float dy) { runVertex3f(p[0] + dx, p[1] + dy, p[2]); };
    auto normal = [normals](float x, float y, float z) {
        if (normals) runNormal3f(x, y, z);
    };
    runBegin(GL_QUADS);
    normal(0, 1, 0);
    v(p0, 0, depth), v(p1, 0, depth), v(p1, width, depth), v(p0, width, depth);
    normal(0, -1, 0);
    v(p0, 0, 0), v(p1, 0, 0), v(p1, width, 0), v(p0, width, 0);
    normal(1, 0, 0);
    v(p0, width, 0), v(p1, width, 0), v(p1, width, depth), v(p0, width, depth);
    normal(-1, 0, 0);
    v(p0, 0, 0), v(p1, 0, 0), v(p1, 0, depth), v(p0, 0, depth);
    normal(0, 0, -1);
    v(p0, 0, 0), v(p0, 0, depth), v(p0, width, depth), v(p0, width, 0);
    normal(0, 0, 1);
    v(p1, 0, 0), v(p1, 0, depth), v(p1, width, depth), v(p1, width, 0);
    runEnd();
}

}  // namespace

void drawColorScale(colorScale& item, drawContext* context) {
    saveAndEnableColorMaterial(context);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    applyObjectMaterial(item);
    pushPlacement(item.offset, item.rotation, item.scale);

    const bool boxes = item.depth > 0;
    // A frame of width 0 is none.
    const bool frame = !boxes && item.drawFrame && isGLWidth(item.frameLineWidth);
    barWalk walk(item.position, item.colorStep);
    // One coloured piece of the bar, k colour steps long, in the current
    // colour.
    auto piece = [&](float k) {
        float to[3];
        walk.next(k, to);
        if (boxes) {
            drawBox(walk.at, to, item.width, item.depth, item.calcNormals != 0);
        } else {
            stripVertices(walk.at, item.width);
            stripVertices(to, item.width);
        }
        walk.moveTo(to);
    };

    if (frame) {
        // The frame's lines lie on the bar's edges, at the bar's depths:
        // the bar set back a little lets the depth test show the whole
        // frame, where its lines and the bar's faces would fight over each
        // pixel (the window showed one side of four, the page all four).
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
    }
    if (!boxes) runBegin(GL_QUAD_STRIP);
    if (item.mode == 4 && item.colorWave) {
        sampleGrid grid;
        int32_t dims = 0;
        if (openSampleGrid(item.colorWave, grid, &dims) == 0 && dims == 2) {
            grid.selectColorReader(grid.dimSizes[1] == 4, item.alpha);
            for (int32_t row = 0; row < grid.dimSizes[0] && !walk.arrived; ++row) {
                float r, g, b, a;
                grid.readColor(row, r, g, b, a);
                safeColor4f(r, g, b, a);
                piece(1);
            }
        }
    } else {
        const int32_t n = item.colorCount;
        if ((item.scaling.scalingFlags & CTAB_USER_MIN) && item.belowLength >= 0) {
            const float* c = item.scaling.belowColor;
            safeColor4f(c[0], c[1], c[2], c[3]);
            piece(item.belowLength);
        }
        const int32_t from = item.firstColor == -1 ? 1 : item.firstColor;
        const int32_t to = item.lastColor == -1 ? n : item.lastColor;
        for (int32_t i = from; i <= to && !walk.arrived; ++i) {
            if (i < 0 || i > n || !item.colors) {
                ZULHistoryNotice("BUG: Trivex is using a bad color index.\r");
            } else {
                const float* c = item.colors.get() + 3 * i;
                safeColor4f(c[0], c[1], c[2], item.alpha);
            }
            piece(1);
        }
        if ((item.scaling.scalingFlags & CTAB_USER_MAX) && !walk.arrived) {
            const float* c = item.scaling.aboveColor;
            safeColor4f(c[0], c[1], c[2], c[3]);
            piece(item.aboveLength);
        }
    }
    if (!boxes) {
        runEnd();
        if (frame) {
            if (item.frameLineWidth != 1) setLineWidth(item.frameLineWidth);
            const float* s = item.position;
            const float* e = item.position + 3;
            runBegin(GL_LINE_STRIP);
            runColor4f(0, 0, 0, item.alpha);
            runVertex3f(s[0], s[1], s[2]);
            runVertex3f(s[0] + item.width, s[1], s[2]);
            runVertex3f(e[0] + item.width, e[1], e[2]);
            runVertex3f(e[0], e[1], e[2]);
            runVertex3f(e[0], e[1], e[2]);
            runVertex3f(s[0], s[1], s[2]);
            runEnd();
            setLineWidth(1);
        }
    }
    if (item.drawAxis && item.axis) drawAxisEntry(*item.axis);

    glPopMatrix();
    popAttributes();
    restoreColorMaterial(context);
}

void drawColorScaleText(colorScale& item, drawContext* context) {
    if (!item.drawAxis || !item.axis) return;
    pushPlacement(item.offset, item.rotation, item.scale);
    saveAndEnableColorMaterial(context);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    runColor4f(item.axisColor[0], item.axisColor[1], item.axisColor[2], item.axisAlpha);
    item.axis->tickLabelFontBase = item.fontListBase;
    drawAxisEntryText(*item.axis, context);
    restoreColorMaterial(context);
    glPopMatrix();
}

}  // namespace trivex
