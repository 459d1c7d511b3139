/*
 * Draws a path or ribbon wave as strips of GL vertices. Both entry points end in one routine,
 * which opens the wave, builds a function giving each row's position, applies the material and
 * then picks a colouring by the object's colour type. Position and colour are handed as callables
 * to the strip walk, which calls back into a small sink that issues the GL vertices. Setup that
 * fails draws nothing. A colour table, once loaded, stays on the object for later draws.
 */
#include "PathDraw.h"

#include "ColorTableDraw.h"
#include "ColorTables.h"
#include "CtabScaling.h"
#include "DrawContext.h"
#include "DrawObject.h"
#include "GLValues.h"
#include "PathStrips.h"
#include "SceneScaling.h"
#include "WaveRef.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <windows.h>

#include <GL/gl.h>

namespace trivex {
namespace {

// The scene's data z range kept with the scaling of the display list being
// drawn: the origin is the minimum, and the maximum lies where the scaled
// value reaches the positive aspect factor. 0 to 1 without a context.
void fallbackRange(const drawContext* context, double* low, double* high) {
    *low = 0;
    *high = 1;
    if (!context || !context->scaling) return;
    // With origin 10, shift 1 and scale 0.5 the maximum is 10 + 2 * 1 / 0.5 = 14. A zero scale
    // gives an empty range at the origin instead of a division by zero.
    const sceneScaling& s = *context->scaling;
    *low = s.zOrigin;
    *high = s.zScale != 0 ? s.zOrigin + 2 * s.zShift / s.zScale : s.zOrigin;
}

// What the strip walk does with GL: each strip a glBegin/glEnd pair, and
// each vertex its colour, its normal and itself.
template <typename Color>
struct glStripSink {
    unsigned int mode;
    Color color;

    void begin() { runBegin(mode); }
    void end() { runEnd(); }
    void vertex(int32_t row, const double p[3], const double* normal) {
        // Colour and normal go first: GL gives a vertex the values current when it is issued.
        color(row, p);
        if (normal) runNormal3dv(normal);
        runVertex3dv(p);
    }
};

template <typename Position, typename Color>
void drawRows(int32_t rows, int withNormals, unsigned int mode, Position&& position, Color color) {
    // The sink holds its own copy of the colour callable, so state that must last between vertices
    // has to be captured by reference.
    glStripSink<Color> sink{mode, color};
    walkStrips(rows, withNormals, position, sink);
}

}  // namespace

void drawPath(path& item, drawContext* context) {
    drawPathStrips(item, context, GL_LINE_STRIP, false);
}

// In a quad strip each pair of rows is one edge across the band: six valid rows in a run make two
// quads.
void drawRibbon(ribbon& item, drawContext* context) {
    drawPathStrips(item, context, GL_QUAD_STRIP, true);
}

void drawPathStrips(path& item, drawContext* context, unsigned int mode, bool band) {
    if (!item.waveRef) return;
    double rangeLow = 0, rangeHigh = 1;
    fallbackRange(context, &rangeLow, &rangeHigh);
    sampleGrid data;
    if (openSampleGrid(item.waveRef->wave, data) != 0 || !data.getter || !data.data) return;
    data.scaling = &item.sceneScaling;
    if (!band && data.dimSizes[1] < 3) return;
    const int32_t rows = data.dimSizes[0];
    // A ribbon ignores the quaternary setting and is placed by the scene's axes.
    const bool composition = item.quaternary && !band;
    auto position = [&](int32_t row, double p[3]) {
        const double a = data.getValue(row, 0), b = data.getValue(row, 1),
                     c = data.getValue(row, 2);
        if (composition) {
            compositionPosition(a, b, c, p);
        } else {
            p[0] = data.sceneX(a);
            p[1] = data.sceneY(b);
            p[2] = data.sceneZ(c);
        }
    };
    const int withNormals = band && item.calcNormals;

    // A path's line of width 0 is none; a ribbon's band is drawn whatever
    // its width.
    const bool widthTaken = isGLWidth(item.lineWidth);
    if (item.lineWidthType == 1 && !widthTaken && !band) return;
    applyObjectMaterial(item);
    if (item.lineWidthType == 1 && widthTaken) setLineWidth(static_cast<GLfloat>(item.lineWidth));

    switch (item.pathColorType) {
        case PATH_COLOR_NONE:
            drawRows(rows, withNormals, mode, position, [](int32_t, const double*) {});
            break;
        case PATH_COLOR_FIXED: {
            // The colour is sent once, with the first vertex, and stays current in GL for the
            // later strips.
            bool set = false;
            drawRows(rows, withNormals, mode, position, [&](int32_t, const double*) {
                if (!set)
                    safeColor4d(item.pathColor[0], item.pathColor[1], item.pathColor[2],
                                item.pathColor[3]);
                set = true;
            });
            break;
        }
        case PATH_COLOR_WAVE: {
            if (!item.pathColorWave) return;
            sampleGrid colors;
            if (openSampleGrid(item.pathColorWave->wave, colors) != 0 || !colors.getter ||
                !colors.data)
                return;
            // Without a row there is no colour to repeat: nothing is drawn.
            const int32_t colorRows = colors.dimSizes[0];
            // This also keeps the modulo below from dividing by zero.
            if (colorRows < 1) return;
            colors.selectColorReader(colors.dimSizes[1] == 4 ? 1 : 0, 1);
            drawRows(rows, withNormals, mode, position, [&](int32_t row, const double*) {
                float r, g, b, a;
                // Colours repeat when their wave is shorter: with 3 colour rows, row 7 takes
                // colour row 1.
                colors.readColor(row % colorRows, r, g, b, a);
                safeColor4f(r, g, b, a);
            });
            break;
        }
        case PATH_COLOR_TABLE: {
            // The table is loaded only while the object holds none, so a change of table name or
            // direction shows only after the held one is reset. A failed load leaves it null, and
            // the next draw tries again.
            if (!item.colorTable) {
                item.colorTable.reset(
                    loadColorTable(item.pathCTab, &item.pathColorCount, item.pathScaling.inverse));
                if (!item.colorTable) return;
            }
            const float* table = item.colorTable.get();
            prepareCtabScaling(item.pathScaling, item.waveRef, item.sceneScaling, rangeLow,
                               rangeHigh, item.pathColorCount, item.colorTable.get());
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            if (band) {
                // A band takes its colour from the row's own z value.
                drawRows(rows, withNormals, mode, position, [&](int32_t row, const double*) {
                    setColorByValue(data.getValue(row, 2), item.waveRef, table, item.pathColorCount,
                                    &item.sceneScaling);
                });
            } else {
                // A path is coloured by its drawn position, after scaling or the composition
                // mapping, not by the wave's raw values.
                drawRows(rows, withNormals, mode, position, [&](int32_t, const double* p) {
                    ctabColorVertex(item.pathScaling, static_cast<float>(p[0]),
                                    static_cast<float>(p[1]), static_cast<float>(p[2]), table);
                });
            }
            break;
        }
        default: break;
    }
}

}  // namespace trivex
