// Drawing a scatter: one marker per row of its wave, in the normal pass
// (recorded in the object's compiled list) and, for text markers, in the
// text pass that runs at every redraw. In the compiled list a marker of the
// scatter's one shape is a call of a list that holds it once, so the list
// grows by a few bytes per marker, not by the marker's geometry; point
// markers of one size are one run of points.
#include "ScatterDraw.h"

#include "AxesDraw.h"
#include "ColorTableDraw.h"
#include "ColorTables.h"
#include "CtabScaling.h"
#include "DrawContext.h"
#include "DrawObject.h"
#include "GLValues.h"
#include "NameRules.h"
#include "OutlineFonts.h"
#include "ObjectKinds.h"
#include "PathStrips.h"
#include "PrimitivesDraw.h"
#include "QuadricShape.h"
#include "SampleGrid.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace trivex {
namespace {

// Vorn's code for a drawing that the user stopped.
constexpr int kDrawAborted = 57;
// The abort keys are polled at every this many rows.
constexpr int32_t kAbortCheckRows = 25;
// Glyph blocks hold characters 0 to 127: a byte above them would call a
// list of whatever block follows.
constexpr unsigned char kMissingGlyph = '?';

const char kErrorText[] = "Error";

// A sampler on a wave that the draw reads; open is 0 until it is made.
struct waveReader {
    sampleGrid grid;
    int32_t dims = 0;
    bool open = false;

    int openOn(const waveRef* ref) {
        if (!ref || !ref->wave) return ERR_NO_WAVE;
        if (int err = openSampleGrid(ref->wave, grid, &dims)) return err;
        open = true;
        return 0;
    }
};

// What one draw makes and releases: the samplers, the quadric, the box and
// axes markers, and which of the history lines the draw has written already.
struct drawState {
    waveReader main, colors, sizes, rotations, types;
    WaveHandle text = nullptr;
    std::unique_ptr<quadricShape> quadric;
    std::unique_ptr<box> boxMarker;
    std::unique_ptr<axes> axesMarker;
    bool reportedUnknownMarker = false;
    bool reportedLoop = false;
    bool reportedMissingText = false;
    bool reportedBadText = false;
    bool reportedMissingInverse = false;
    // A compiled marker of the scatter's shape, called in place of drawing
    // each marker anew; 0 when there is none.
    GLuint markerList = 0;
};

// The shapes whose markers a compiled list can hold: every marker the same
// geometry, drawn without a draw context.
bool listableShape(int32_t code) {
    switch (code) {
        case MARKER_SPHERE:
        case MARKER_CYLINDER:
        case MARKER_DISK:
        case MARKER_BOX:
        case MARKER_CONE:
        case MARKER_DOUBLE_CONE:
        case MARKER_CONE_AND_DISK:
        case MARKER_RING:
        case MARKER_DOUBLE_RINGS:
        case MARKER_SPHERE_SHELL:
        case MARKER_CYLINDER_SHELL:
        case MARKER_CONE_SHELL: return true;
        default: return false;
    }
}

// Every marker of the scatter is `shape` (no type wave chooses among
// shapes), and that shape's geometry is the same at every row: the quadric
// state a marker leaves behind is the state the next one starts from.
bool sharesOneMarker(const scatter& item) {
    return item.markerType != 1 && listableShape(item.shape);
}

// Point markers of one size, without drop lines or the crystal's inverse
// matrix (neither moves a point at the marker's origin, but they cannot be
// issued between glBegin and glEnd): all of them go into one run of
// points, each at its place in its colour.
bool drawsOnePointRun(const scatter& item, const drawContext* context) {
    const bool oneShape = item.markerType != 1 && item.shape == MARKER_POINT;
    const bool oneSize = item.sizeType == 0;
    const bool crystal = crystalTurnsMarkers(context);
    return oneShape && oneSize && item.dropLines == 0 && !crystal;
}

// The colour current in GL while the markers are drawn: a marker whose
// colour is current already is drawn without giving it again, which spares
// a call per marker in the compile and the list a colour change at each
// marker it plays.
class currentColor {
public:
    void set(const float rgba[4]) {
        if (known_ && std::memcmp(rgba, rgba_, sizeof rgba_) == 0) return;
        std::memcpy(rgba_, rgba, sizeof rgba_);
        known_ = true;
        runColor4fv(rgba);
    }
    // After a drawing that may have set a colour of its own.
    void forget() { known_ = false; }

private:
    float rgba_[4] = {};
    bool known_ = false;
};

// Markers that set no colour of their own: the quadric shapes, the box
// and the point.
bool keepsColor(int32_t code) {
    return code == MARKER_POINT || listableShape(code);
}

int drawRows(scatter& item, drawState& state, int32_t pass, drawContext* context);
bool sharesOneMarker(const scatter& item);
void drawMarker(scatter& item, drawState& state, int32_t code, const char* text, int32_t pass,
                drawContext* context);
void drawDropLines(const scatter& item, double x, double y, double z);

}  // namespace

void drawScatter(scatter& item, int32_t pass, drawContext* context) {
    if (!item.waveRef || !item.waveRef->wave) return;
    // A marker that leads back here would draw this scatter inside itself
    // without end; the keyword refuses such markers, and this stops any
    // that came another way.
    if (item.drawing) return;
    item.drawing = 1;
    drawState state;
    // The marker list serves only the compile it was made for, and only
    // there: a direct draw (picking, the export's feedback pass) draws each
    // marker itself.
    const int32_t markerList = item.markerList;
    item.markerList = -1;
    GLint compiling = 0;
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (compiling != 0 && markerList != -1 && pass == 0 && sharesOneMarker(item) &&
        glIsList(static_cast<GLuint>(markerList)))
        state.markerList = static_cast<GLuint>(markerList);
    glPushMatrix();
    int err = 0;
    try {
        err = drawRows(item, state, pass, context);
    } catch (const std::bad_alloc&) {
        err = ERR_NOMEM;
    }
    glPopMatrix();
    if (err) MessageBeep(0);
    item.drawing = 0;
}

namespace {

int drawRows(scatter& item, drawState& state, int32_t pass, drawContext* context) {
    if (int err = state.main.openOn(item.waveRef)) return err;
    sampleGrid& points = state.main.grid;
    points.scaling = &item.sceneScaling;
    // The scene's data z range: the fallback range of a colour table.
    double zMin = 0, zMax = 1;
    if (context && context->scaling && context->scaling->zScale != 0) {
        const struct sceneScaling& s = *context->scaling;
        zMin = s.zOrigin;
        zMax = s.zOrigin + 2 * s.zShift / s.zScale;
    }
    state.quadric = quadricShape::make();
    state.boxMarker.reset(new box);
    // Triplet axes with unit ends: a red, a green and a blue line from the
    // marker's origin along x, y and z.
    state.axesMarker.reset(new axes);
    if (int err = state.axesMarker->setAxesType(kAxisFamilyTriplet)) return err;
    state.axesMarker->resetTripletScale();

    if (points.dimSizes[1] < 3) return ERR_WAVE_DIMENSIONS;
    const int32_t rows = points.dimSizes[0];
    applyObjectMaterial(item);

    if (item.scatterColorType == SCATTER_COLOR_WAVE && item.colorWave) {
        if (int err = state.colors.openOn(item.colorWave.get())) return err;
        state.colors.grid.selectColorReader(state.colors.grid.dimSizes[1] >= 4, 1);
        if (state.colors.grid.dimSizes[0] != rows) return ERR_COLOR_WAVE_SIZE;
    }
    if (item.scatterColorType == SCATTER_COLOR_TABLE) {
        if (!item.colorTable) {
            int32_t count = 0;
            item.colorTable.reset(
                loadColorTable(item.markerCTab, &count, item.markerScaling.inverse));
            item.markerColorCount = item.colorTable ? count : 0;
            if (!item.colorTable) return ERR_NOMEM;
        }
        prepareCtabScaling(item.markerScaling, item.waveRef, item.sceneScaling, zMin, zMax,
                           item.markerColorCount, item.colorTable.get());
    }

    // Auxiliary waves that are missing switch their selectors back, for good.
    if (item.scatterColorType == SCATTER_COLOR_WAVE && !item.colorWave)
        item.scatterColorType = SCATTER_COLOR_FIXED;
    if (item.sizeType == 1 && !item.sizeWave) item.sizeType = 0;
    if (item.rotationType == 1 && !item.rotationWave) item.rotationType = 0;
    if (item.markerType == 1 && !item.typeWave) item.markerType = 0;
    if (item.sizeType == 1)
        if (int err = state.sizes.openOn(item.sizeWave.get())) return err;
    if (item.rotationType == 1)
        if (int err = state.rotations.openOn(item.rotationWave.get())) return err;
    if (item.markerType == 1)
        if (int err = state.types.openOn(item.typeWave.get())) return err;
    if (item.usesTextMarkers()) {
        state.text = item.textWave ? item.textWave->wave : nullptr;
        if (!state.text) item.markerType = 0;
    }

    if (pass == 1 && item.usesTextMarkers()) {
        // The glyphs come from the font step of the redraw; until they exist
        // the text markers wait.
        if (item.textFontList == 0) {
            if (context && context->debug) ZULHistoryNotice("ListBase=0 for scatter text\r");
            return 0;
        }
        if (!glIsList(item.textFontList)) ZULHistoryNotice("Missing specified font list\r");
    }

    // One run of points is one glBegin and glEnd; it ends on every way out.
    // Points of a size GL refuses (0, and one single precision holds as 0)
    // are no points: there is nothing to draw.
    const bool pointRun = pass == 0 && drawsOnePointRun(item, context);
    if (pointRun && !isGLWidth(item.size)) return 0;
    struct pointRunEnd {
        bool open;
        ~pointRunEnd() {
            if (open) runEnd();
        }
    } closeRun{pointRun};
    if (pointRun) {
        setPointSize(static_cast<float>(item.size));
        runBegin(GL_POINTS);
    }

    const int32_t* abortOff = context ? &context->abortCheckOff : nullptr;
    currentColor color;
    for (int32_t i = 0; i < rows; ++i) {
        if (i % kAbortCheckRows == 0 && checkAbort(abortOff)) return kDrawAborted;
        double x, y, z;
        if (item.quaternary) {
            double p[3];
            compositionPosition(points.getValue(i, 0), points.getValue(i, 1), points.getValue(i, 2),
                                p);
            x = p[0];
            y = p[1];
            z = p[2];
        } else {
            x = points.sceneX(points.getValue(i, 0));
            y = points.sceneY(points.getValue(i, 1));
            z = points.sceneZ(points.getValue(i, 2));
        }
        if (std::isnan(x) || std::isnan(y) || std::isnan(z)) continue;

        if (!pointRun) glPushMatrix();
        float rgba[4];
        switch (item.scatterColorType) {
            case SCATTER_COLOR_WAVE: {
                float r, g, b, a;
                state.colors.grid.readColor(i, r, g, b, a);
                safeColorValues(r, g, b, a, rgba);
                color.set(rgba);
                break;
            }
            case SCATTER_COLOR_FIXED:
                safeColorValues(item.color[0], item.color[1], item.color[2], item.color[3], rgba);
                color.set(rgba);
                break;
            case SCATTER_COLOR_TABLE: {
                const float at[3] = {static_cast<float>(x), static_cast<float>(y),
                                     static_cast<float>(z)};
                int32_t index = 0;
                ctabIndicesFor(item.markerScaling, &at[0], &at[1], &at[2], &index, 1);
                ctabColorValues(item.markerScaling, index, item.colorTable.get(), rgba);
                color.set(rgba);
                break;
            }
            default: break;
        }
        if (pointRun) {
            runVertex3d(x, y, z);
            continue;
        }
        glTranslated(x, y, z);
        // With the window's crystal setting each marker is turned back by
        // the scene's "inverseM"; a missing matrix is reported once a draw.
        if (crystalTurnsMarkers(context) && context->applyInverseMatrix &&
            !state.reportedMissingInverse && context->applyInverseMatrix(context) == 0)
            state.reportedMissingInverse = true;

        auto rotate = [&] {
            if (item.rotationType == 0) return;
            const sampleGrid& w = state.rotations.grid;
            if (state.rotations.open)
                glRotated(w.getValue(i, 0), w.getValue(i, 1), w.getValue(i, 2), w.getValue(i, 3));
        };
        auto scale = [&] {
            if (item.sizeType != 0 && state.sizes.open) {
                const sampleGrid& w = state.sizes.grid;
                glScaled(w.getValue(i, 0), w.getValue(i, 1), w.getValue(i, 2));
            } else if (item.sizeType == 0 && item.size != 1) {
                glScaled(item.size, item.size, item.size);
            }
        };
        if (item.rotateFirst) {
            rotate();
            scale();
        } else {
            scale();
            rotate();
        }

        int32_t code = item.shape;
        if (item.markerType == 1 && state.types.open) {
            code = state.types.grid.getInt(i);
            if (code == MARKER_OBJECT) code = MARKER_SPHERE;
        }
        // A point of a size GL refuses is no point; its drop lines are drawn.
        bool sizeTaken = true;
        if (code == MARKER_POINT) {
            const float size = item.sizeType != 0 && state.sizes.open
                                   ? state.sizes.grid.getFloat(i, 0)
                                   : static_cast<float>(item.size);
            sizeTaken = isGLWidth(size);
            if (sizeTaken) setPointSize(size);
        }

        char text[256] = "";
        if (item.usesTextMarkers()) {
            code = MARKER_TEXT;
            if (!state.text) {
                if (!state.reportedMissingText) ZULHistoryNotice("Missing Text Wave.\r");
                state.reportedMissingText = true;
                std::strcpy(text, kErrorText);
            } else if (getWaveText(state.text, text, i) != 0) {
                if (!state.reportedBadText) {
                    char line[64];
                    std::snprintf(line, sizeof line, "Bad Text Wave point %d\r",
                                  static_cast<int>(i));
                    ZULHistoryNotice(line);
                }
                state.reportedBadText = true;
                std::strcpy(text, kErrorText);
            }
        }
        if (code != MARKER_POINT || sizeTaken) drawMarker(item, state, code, text, pass, context);
        glPopMatrix();
        if (!keepsColor(code)) color.forget();
        if (item.dropLines != 0) {
            drawDropLines(item, x, y, z);
            if (item.dropLineColorType != 0) color.forget();
        }
    }
    return 0;
}

void drawMarker(scatter& item, drawState& state, int32_t code, const char* text, int32_t pass,
                drawContext* context) {
    quadricShape* q = state.quadric.get();
    const bool quadricShape = code != MARKER_POINT && code != MARKER_BOX && code != MARKER_AXES &&
                              code != MARKER_OBJECT && code != MARKER_TEXT &&
                              code != MARKER_PENDING_OBJECT;
    if (quadricShape && !q) return;
    if (state.markerList != 0 && code == item.shape) {
        glCallList(state.markerList);
        return;
    }
    switch (code) {
        case MARKER_POINT:
            runBegin(GL_POINTS);
            runVertex3d(0, 0, 0);
            runEnd();
            break;
        case MARKER_SPHERE:
            q->setDrawStyle(GLU_FILL);
            q->setNormals(GLU_FLAT);
            q->sphere(0.1, 10, 10);
            break;
        case MARKER_CYLINDER: q->cylinder(0.1, 0.1, 1.0, 10, 10); break;
        case MARKER_DISK: q->disk(0, 0.1, 10, 10); break;
        case MARKER_BOX:
            if (state.boxMarker) drawBox(*state.boxMarker, nullptr);
            break;
        case MARKER_AXES:
            if (state.axesMarker) drawAxes(*state.axesMarker, context);
            break;
        case MARKER_OBJECT:
            if (item.markerObject && item.compilingList)
                compileObject(*item.markerObject, 0, item.compilingList, 0, nullptr);
            break;
        case MARKER_TEXT: {
            if (pass != 1 || !text[0]) break;
            unsigned char shown[256];
            GLsizei length = 0;
            for (const char* c = text; *c && length < 255; ++c) {
                const auto byte = static_cast<unsigned char>(*c);
                shown[length++] = byte < 128 ? byte : kMissingGlyph;
            }
            callGlyphLists(item.textFontList, shown, length);
            break;
        }
        case MARKER_CONE:
            q->setDrawStyle(GLU_FILL);
            q->cylinder(0.1, 0, 0.75, 10, 10);
            break;
        case MARKER_DOUBLE_CONE:
            q->cylinder(0.1, 0, 0.75, 10, 10);
            glRotatef(180, 1, 0, 0);
            q->cylinder(0.1, 0, 0.75, 10, 10);
            break;
        case MARKER_CONE_AND_DISK:
            q->cylinder(0.1, 0, 0.75, 10, 10);
            glTranslatef(0, 0, 0.75f);
            q->disk(0, 0.1, 10, 10);
            break;
        case MARKER_RING: q->disk(0.05, 0.1, 10, 10); break;
        case MARKER_DOUBLE_RINGS:
            q->disk(0.05, 0.1, 10, 10);
            glRotatef(90, 1, 0, 0);
            q->disk(0.05, 0.1, 10, 10);
            break;
        case MARKER_SPHERE_SHELL:
            q->setDrawStyle(GLU_LINE);
            q->sphere(0.1, 6, 6);
            break;
        case MARKER_CYLINDER_SHELL:
            q->setDrawStyle(GLU_LINE);
            q->cylinder(0.1, 0.1, 1.0, 7, 7);
            break;
        case MARKER_CONE_SHELL:
            q->setDrawStyle(GLU_LINE);
            q->cylinder(0.1, 0, 0.75, 7, 7);
            break;
        case MARKER_PENDING_OBJECT: {
            if (!item.pendingName || !context) break;
            itemObject* found =
                item.scene ? item.scene->findByName(item.pendingName.get()) : nullptr;
            if (found && !item.markerLeadsBack(found)) {
                // This row's marker is passed over; the following rows draw
                // the object.
                item.markerObject = found;
                item.pendingName.reset();
                item.shape = MARKER_OBJECT;
                break;
            }
            char line[128];
            if (found) {
                if (state.reportedLoop) break;
                state.reportedLoop = true;
                std::snprintf(line, sizeof line,
                              "Scatter object %s would draw %s inside itself: not drawn\r",
                              item.pendingName.get(), item.name);
            } else {
                if (state.reportedUnknownMarker) break;
                state.reportedUnknownMarker = true;
                std::snprintf(line, sizeof line, "Uknown scatter object %s assinged to %s\r",
                              item.pendingName.get(), item.name);
            }
            ZULHistoryNotice(line);
            break;
        }
        default: break;
    }
}

void drawDropLines(const scatter& item, double x, double y, double z) {
    // Lines of width 0 are none.
    if (!isGLWidth(item.dropLineWidth)) return;
    const struct sceneScaling& s = item.sceneScaling;
    if (item.dropLineWidth != 1) setLineWidth(static_cast<GLfloat>(item.dropLineWidth));
    runBegin(GL_LINES);
    if (item.dropLineColorType != 0)
        runColor4d(item.dropLineRGBA[0], item.dropLineRGBA[1], item.dropLineRGBA[2],
                   item.dropLineRGBA[3]);
    const struct {
        int32_t bit;
        double end[3];
    } kEnds[] = {
        {DROP_MIN_X, {-s.xShift, y, z}},
        {DROP_MAX_X, {s.xShift, y, z}},
        {DROP_MIN_Y, {x, -s.yShift, z}},
        {DROP_MAX_Y, {x, s.yShift, z}},
        {DROP_MIN_Z, {x, y, -s.zShift}},
        {DROP_MAX_Z, {x, y, s.zShift}},
        {DROP_X_AXIS, {x, 0, 0}},
        {DROP_Y_AXIS, {0, y, 0}},
        {DROP_Z_AXIS, {0, 0, z}},
        {DROP_CENTER, {0, 0, 0}},
        {DROP_ORIGIN,
         {-s.xShift - s.xScale * s.xOrigin, -s.yShift - s.yScale * s.yOrigin,
          -s.zShift - s.zScale * s.zOrigin}},
    };
    for (const auto& e : kEnds) {
        if (!(item.dropLines & e.bit)) continue;
        runVertex3d(x, y, z);
        runVertex3d(e.end[0], e.end[1], e.end[2]);
    }
    runEnd();
}

}  // namespace

void drawScatterText(scatter& item, drawContext* context) {
    (void)context;
    // The text pass is drawn without a context: it never resolves a
    // pending marker name.
    if (item.usesTextMarkers()) drawScatter(item, 1, nullptr);
}

void drawScatterObject(scatter& item, drawContext* context) {
    drawScatter(item, 0, context);
}

int compileScatterMarkerList(scatter& item, uint32_t listName) {
    item.markerList = -1;
    if (!sharesOneMarker(item)) return 0;
    // A fresh quadric and box, as the draw's own: the list holds exactly
    // the marker that the draw would make at every row.
    drawState state;
    state.quadric = quadricShape::make();
    state.boxMarker.reset(new (std::nothrow) box);
    if (!state.quadric || !state.boxMarker) return 0;
    glNewList(listName, GL_COMPILE);
    drawMarker(item, state, item.shape, "", 0, nullptr);
    glEndList();
    item.markerList = static_cast<int32_t>(listName);
    return 1;
}

void releaseScatterResources(scatter& item) {
    if (item.shape == MARKER_OBJECT && item.markerObject && !item.drawing) {
        // The marker's own resources; the flag keeps a loop from coming back.
        item.drawing = 1;
        releaseObjectResources(*item.markerObject);
        item.drawing = 0;
    }
}

}  // namespace trivex
