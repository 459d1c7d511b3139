// The isosurface: its properties and recreation lines, its bounds, the
// three drawing passes over the cells of the volume and the save of its
// triangles to a wave.
#include "IsoSurface.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "DrawContext.h"
#include "DrawObject.h"
#include "ExactNumber.h"
#include "IsoExtract.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

// The position of a keyword in this list is the number that parseProperty switches on, so it has
// to match its constant in isoKeyword: CALCNORMALS, for instance, is at index 13 in both.
const char* const kIsoKeywords[] = {"SURFACECOLORTYPE",   "LINECOLORTYPE",     "LINEWIDTHTYPE",
                                    "FILLMODE",           "LINEWIDTH",         "FRONTCOLOR",
                                    "BACKCOLOR",          "LINECOLOR",         "SURFACECOLORWAVE",
                                    "LINECOLORWAVE",      "SURFACECTAB",       "LINECTAB",
                                    "ISOVALUE",           "CALCNORMALS",       "USECUBE",
                                    "COLORMATERIALFRONT", "COLORMATERIALBACK", "SHININESS",
                                    "SAVETOWAVE",         "CLIPPED",           ""};

// A new keyword goes at the same place here and in kIsoKeywords; adding it to just one of them
// shifts every later property onto its neighbour's case.
enum isoKeyword : int32_t {
    IK_SURFACECOLORTYPE,
    IK_LINECOLORTYPE,
    IK_LINEWIDTHTYPE,
    IK_FILLMODE,
    IK_LINEWIDTH,
    IK_FRONTCOLOR,
    IK_BACKCOLOR,
    IK_LINECOLOR,
    IK_SURFACECOLORWAVE,
    IK_LINECOLORWAVE,
    IK_SURFACECTAB,
    IK_LINECTAB,
    IK_ISOVALUE,
    IK_CALCNORMALS,
    IK_USECUBE,
    IK_COLORMATERIALFRONT,
    IK_COLORMATERIALBACK,
    IK_SHININESS,
    IK_SAVETOWAVE,
    IK_CLIPPED,
};

// Vorn's code for a user abort.
constexpr int kAborted = 57;
// Milliseconds between two looks at the abort keys: a look spins the
// cursor, which costs far more than the cells between two polls of the
// extraction.
constexpr DWORD kPollInterval = 100;

// The extraction's poll of the abort keys: looks at them at most every
// kPollInterval milliseconds (the first time at once); kAborted when the
// user asked to stop.
class abortPoll {
public:
    // Keeps the pointer and not the value behind it, so the context it points into must outlive
    // the poll. saveToWave, which has no context, passes null.
    explicit abortPoll(const int32_t* abortCheckOff) : off_(abortCheckOff) {}
    // Static because the extraction request takes a plain function and a separate context pointer;
    // self must therefore be the abortPoll stored as pollContext.
    static int stopped(void* self) { return static_cast<abortPoll*>(self)->look(); }

private:
    int look() {
        const DWORD now = GetTickCount();
        // The unsigned subtraction stays right when the tick count wraps: with last_ at 0xFFFFFFF0
        // and now at 0x20 the difference is 48, still under the interval.
        if (polled_ && now - last_ < kPollInterval) return 0;
        polled_ = true;
        last_ = now;
        return checkAbort(off_) ? kAborted : 0;
    }

    const int32_t* off_;
    // Makes the first look happen at once; last_ alone could not tell "never looked" from a look
    // at tick 0.
    bool polled_ = false;
    DWORD last_ = 0;
};

// Draws triangles (three vertices each), with their normals when the mesh
// has them. Vertex arrays, which a display list compiles like the calls
// one by one; call by call where some vertex has no normal, so that it
// keeps the one before it.
void drawTriangles(const isoMesh& mesh) {
    const int64_t count = mesh.vertexCount();
    if (count == 0) return;
    const bool normals = !mesh.normals.empty();
    // A vertex without a normal is marked by a NaN in its first component. Vertex arrays cannot
    // skip one normal, hence the slower path for such meshes.
    if (normals && !mesh.everyVertexHasNormal) {
        const float* v = mesh.vertices.data();
        const float* n = mesh.normals.data();
        // Here t counts vertices and p counts floats: the second triangle has t = 3 and takes p =
        // 9, 12 and 15.
        for (int64_t t = 0; t < count; t += 3) {
            glBegin(GL_TRIANGLES);
            for (int64_t p = 3 * t; p < 3 * t + 9; p += 3) {
                if (!std::isnan(n[p])) glNormal3fv(n + p);
                glVertex3fv(v + p);
            }
            glEnd();
        }
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    if (normals) glEnableClientState(GL_NORMAL_ARRAY);
    // In batches whose counts a GLsizei holds.
    constexpr int64_t kBatch = int64_t{3} << 24;
    // The batch is a multiple of three, 50331648 vertices or 16777216 triangles, so no triangle is
    // split between two calls. The offset into the arrays is 3 * first because each vertex has
    // three floats.
    for (int64_t first = 0; first < count; first += kBatch) {
        glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data() + 3 * first);
        if (normals) glNormalPointer(GL_FLOAT, 0, mesh.normals.data() + 3 * first);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(std::min(kBatch, count - first)));
    }
    // Client state is global to the GL context: an array left enabled would be read through these
    // mesh pointers by a later glDrawArrays, after the mesh has gone.
    if (normals) glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The volume of the object's wave; 0 or the sampler's code.
int openVolume(const itemObject& object, sampleGrid& grid) {
    // An object without a reference and a reference without a wave give the same code, so each
    // pass and the save can call this without checking first.
    if (!object.waveRef || !object.waveRef->wave) return ERR_NO_WAVE;
    return openSampleGrid(object.waveRef->wave, grid);
}

}  // namespace

// The marching-cubes triangles of one draw.
struct isoDrawShare {
    // Shared by the passes of one draw, so that fill, points and lines show the same triangles and
    // the volume is walked once for them.
    isoMesh cubes;
    // Set before the extraction starts, so an extraction that was stopped early is not started
    // again by the next pass.
    bool extracted = false;
    // Whether the fill draws them: then they carry its normals, and the
    // extraction looks at the abort keys.
    bool forFill = false;
    // Gives the poll its abort setting; may be null.
    drawContext* context = nullptr;
};

namespace {

// The triangles of the object's volume in the scene; 0 or the code that
// stopped the extraction (an abort when a poll is given).
int extractScene(isoSurface& object, const sampleGrid& grid, isoMethod method, bool normals,
                 abortPoll* poll, isoMesh& mesh) {
    isoRequest request;
    request.iso = object.isoValue;
    request.method = method;
    // The request points at the object's own scaling, so the vertices come out in scene
    // coordinates. saveToWave leaves this out to get data coordinates.
    request.scaling = &object.sceneScaling;
    request.normals = normals;
    // The gradient is sampled one hundredth of a cell to either side of a vertex, in data units: a
    // spacing of 0.5 gives a step of 0.005. fillPass stores the same steps in the object.
    for (int d = 0; d < 3; ++d) request.normalSteps[d] = 0.01 * grid.deltas[d];
    if (poll) {
        request.poll = abortPoll::stopped;
        request.pollContext = poll;
    }
    return extractIsoSurface(grid, request, mesh);
}

// The share's cubes, extracted when no pass has yet.
const isoMesh& cubesOf(isoSurface& object, const sampleGrid& grid, isoDrawShare& share) {
    // The first pass to ask decides nothing by itself: normals and polling depend on forFill,
    // which draw sets beforehand. When the lines are drawn before the fill, the line pass
    // therefore already extracts the normals the fill will need.
    if (!share.extracted) {
        share.extracted = true;
        abortPoll poll(share.context ? &share.context->abortCheckOff : nullptr);
        // The returned code is dropped on purpose of the design seen in fillPass: after an abort
        // the share holds the triangles found so far, and the passes that follow draw those.
        extractScene(object, grid, isoMethod::cubes, share.forFill && object.calcNormals != 0,
                     share.forFill ? &poll : nullptr, share.cubes);
    }
    return share.cubes;
}

}  // namespace

// Takes any itemObject, not just an isosurface. The limits are cached in the wave reference and
// worked out again only when the data has changed, since that means reading the whole volume.
void volumeBounds(itemObject& object, boxLimits& limits) {
    struct waveRef* ref = object.waveRef;
    if (!ref || !ref->wave) return;
    if (object.dataChanged()) {
        computeWaveLimits(ref, kLayoutByShape);
        // Without the new stamp dataChanged would go on comparing with the old one, and the limits
        // would be recomputed at each call.
        object.savedDataStamp = GetWaveChangeStamp(ref->wave);
    }
    const gridLimits& g = ref->limits;
    // Minimum and maximum alternate, so i / 2 is the axis: index 3, yMax, uses origin and scale 1,
    // those of y.
    double v[6] = {g.xMin, g.xMax, g.yMin, g.yMax, g.zMin, g.zMax};
    // With any of these mode bits set the limits are moved to scene coordinates: a limit of 14
    // with origin 10 and scale 0.5 becomes 2. Otherwise the data values are used as they are.
    if (object.scalingMode & (2 | 4 | 8)) {
        const struct sceneScaling& s = object.sceneScaling;
        const double origins[3] = {s.xOrigin, s.yOrigin, s.zOrigin};
        const double scales[3] = {s.xScale, s.yScale, s.zScale};
        for (int i = 0; i < 6; ++i) v[i] = (v[i] - origins[i / 2]) * scales[i / 2];
    }
    double m = 0;
    for (double value : v) {
        // A NaN limit returns before anything is passed on, leaving the caller's box untouched.
        if (std::isnan(value)) return;
        m = std::fmax(m, std::fabs(value));
    }
    // Three times the largest distance from zero: limits of -1 to 2 on every axis give m = 2 and b
    // = 6.
    const double b = 3 * m;
    limits.reachViewBox(b);
    ref->extendLimits(limits);
}

isoSurface::isoSurface() {
    kind = KIND_ISOSURFACE;
    srcMode = SRC_VOLUME;
}

// Written by hand, so a field added to the class must be added here too or the copy gets its
// default. The normal steps and the triangle count are results of the source's last fill and hold
// until the copy is drawn itself.
isoSurface::isoSurface(const isoSurface& source)
    : surface(source),
      isoValue(source.isoValue),
      useCube(source.useCube),
      normalStepX(source.normalStepX),
      normalStepY(source.normalStepY),
      normalStepZ(source.normalStepZ),
      triangleCount(source.triangleCount) {}

isoSurface::~isoSurface() = default;

// beginProperty turns the keyword into an index, the matching case reads the value, and
// endProperty runs only if that went without an error. SAVETOWAVE is the exception in kind: it
// carries out a save at once and stores nothing in the object.
int isoSurface::parseProperty() {
    int32_t index = -1;
    int err = beginProperty(kIsoKeywords, &index);
    if (err) return err;
    double value;
    switch (index) {
        case IK_SURFACECOLORTYPE: err = readIntAtLeast(&surfaceColorType, 0); break;
        case IK_LINECOLORTYPE: err = readIntAtLeast(&lineColorType, 0); break;
        case IK_LINEWIDTHTYPE: err = readIntAtLeast(&lineWidthType, 0); break;
        case IK_FILLMODE: err = readIntAtLeast(&fillMode, 0); break;
        case IK_LINEWIDTH:
            // A negative or NaN width fails the comparison and is passed over without an error.
            // Zero is accepted, and linePass then draws nothing.
            if ((err = readPropertyNumber(&value)) == 0 && value >= 0) lineWidth = value;
            break;
        case IK_FRONTCOLOR: err = readColorProperty(frontColor); break;
        case IK_BACKCOLOR: err = readColorProperty(backColor); break;
        case IK_LINECOLOR: err = readColorProperty(lineColor); break;
        case IK_SURFACECOLORWAVE: err = readColorWaveProperty(surfaceColorWave, 3, 4, 2, 4); break;
        case IK_LINECOLORWAVE: err = readColorWaveProperty(lineColorWave, 2, 4, -1, -1); break;
        case IK_SURFACECTAB:
            err = readColorTableProperty(surfaceCTab, surfaceColors, surfaceColorCount);
            break;
        case IK_LINECTAB: err = readColorTableProperty(lineCTab, lineColors, lineColorCount); break;
        case IK_ISOVALUE: err = parseDouble(&isoValue); break;
        case IK_CALCNORMALS:
            // Any positive number turns the normals on; zero and negative numbers turn them off,
            // and NaN leaves the setting alone.
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value))
                calcNormals = value > 0;
            break;
        case IK_USECUBE:
            // The integer itself is kept, unlike the flags around it. Any nonzero value selects
            // the cubes in fillPass, and writeRecreation writes it as 1.
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value))
                useCube = TruncateToInt32(value);
            break;
        case IK_COLORMATERIALFRONT: err = readIntAtLeast(&colorMaterialFront, 0); break;
        case IK_COLORMATERIALBACK: err = readIntAtLeast(&colorMaterialBack, 0); break;
        case IK_SHININESS: err = readIntAtLeast(&shininess, 0); break;
        case IK_SAVETOWAVE: {
            // The comma between the keyword and the wave name is optional.
            if (PeekCmdChar() == ',') TakeCmdChar();
            char text[TEXT_BUFFER_SIZE] = "";
            if ((err = ParseCmdString(text))) break;
            char waveName[NAME_BUFFER_SIZE] = "";
            // A name longer than 31 bytes is cut to fit, without an error.
            std::snprintf(waveName, sizeof waveName, "%.31s", text);
            // A name that something else holds becomes a free one.
            if (CheckNameConflict(nullptr, OBJ_WAVE, waveName)) {
                char valid[NAME_BUFFER_SIZE] = "";
                int32_t suffix = 0;
                int changed = 0, overwrite = 0;
                // An error here leaves the switch with err set, so nothing is saved under the
                // conflicting name.
                if ((err = CreateValidDataObjectName(nullptr, waveName, valid, &suffix, OBJ_WAVE, 0,
                                                     0, 0, 0, &changed, &overwrite)))
                    break;
                std::memcpy(waveName, valid, sizeof waveName);
            }
            err = saveToWave(waveName);
            break;
        }
        case IK_CLIPPED:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value)) clipped = value > 0;
            break;
        default: err = ERR_UNKNOWN_PROPERTY; break;
    }
    if (err == 0) endProperty();
    return err;
}

// Writes one command per property in the form parseProperty reads. The prefix opens the brace and
// each format closes it; the first append that fails ends the writing and its code is returned.
int isoSurface::writeRecreation(recreationText& text) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex ModifyObject=%s property={", name);
    auto color = [&](const char* keyword, const double c[4]) {
        // The exactDouble temporaries live until the end of the whole call expression, so their
        // text can be handed straight to the formatter but must not be kept.
        return text.appendLineFormatted("%s %s,%s,%s,%s,%s}", prefix, keyword,
                                        exactDouble(c[0]).text, exactDouble(c[1]).text,
                                        exactDouble(c[2]).text, exactDouble(c[3]).text);
    };
    auto wave = [&](const char* keyword, const struct waveRef* ref) {
        // A wave that is not there is no error: the line is left out and the recreation goes on.
        if (!ref || !ref->wave) return 0;
        char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
        if (int err = getWavePath(ref->wave, path)) return err;
        return text.appendLineFormatted("%s %s,%s}", prefix, keyword, path);
    };
    if (int err = text.appendLineFormatted("%s surfaceColorType,%d}", prefix, surfaceColorType))
        return err;
    if (int err = text.appendLineFormatted("%s lineColorType,%d}", prefix, lineColorType))
        return err;
    if (int err = text.appendLineFormatted("%s lineWidthType,%d}", prefix, lineWidthType))
        return err;
    if (int err = text.appendLineFormatted("%s fillMode,%d}", prefix, fillMode)) return err;
    if (int err = text.appendLineFormatted("%s lineWidth,%s}", prefix, exactDouble(lineWidth).text))
        return err;
    if (int err = text.appendLineFormatted("%s isoValue,%s}", prefix, exactDouble(isoValue).text))
        return err;
    // From here on a property is written only when its type uses it: with a constant surface
    // colour the front and back colours appear, but neither the colour wave nor the colour table.
    if (surfaceColorType == COLOR_TYPE_CONSTANT) {
        if (int err = color("frontColor", frontColor)) return err;
        if (int err = color("backColor", backColor)) return err;
    }
    if (lineColorType == COLOR_TYPE_CONSTANT)
        if (int err = color("lineColor", lineColor)) return err;
    if (surfaceColorType == COLOR_TYPE_WAVE)
        if (int err = wave("surfaceColorWave", surfaceColorWave.get())) return err;
    if (lineColorType == COLOR_TYPE_WAVE)
        if (int err = wave("lineColorWave", lineColorWave.get())) return err;
    if (surfaceColorType == COLOR_TYPE_TABLE)
        if (int err = text.appendLineFormatted("%s surfaceCTab,%s}", prefix, surfaceCTab))
            return err;
    if (lineColorType == COLOR_TYPE_TABLE)
        if (int err = text.appendLineFormatted("%s lineCTab,%s}", prefix, lineCTab)) return err;
    if (useCube)
        if (int err = text.appendLineFormatted("%s useCube,1}", prefix)) return err;
    if (!clipped)
        if (int err = text.appendLineFormatted("%s CLIPPED,0}", prefix)) return err;
    return 0;
}

void isoSurface::getBounds(boxLimits& limits) {
    volumeBounds(*this, limits);
}

void isoSurface::draw(drawContext* context) {
    // An object still waiting for its wave (made in the info window before
    // its dialog chose one) draws nothing.
    if (!waveRef || !waveRef->wave) return;
    isoDrawShare share;
    // Only a fill made from cubes needs their normals and the abort poll. A tetrahedra fill builds
    // its own mesh, and cubes extracted for points or lines alone are then plain vertices.
    share.forFill = useCube != 0 && (fillMode == 3 || (fillMode & FILL_SURFACE));
    share.context = context;
    // The first pass that fails (its volume cannot be read, or no memory
    // for its triangles) ends the drawing; its code goes to the caller
    // through the context.
    auto failed = [context](auto&& pass) {
        int code = 0;
        // Running out of memory inside a pass becomes a code here, so that no exception leaves
        // draw through its caller.
        try {
            code = pass();
        } catch (const std::bad_alloc&) {
            code = ERR_NOMEM;
        }
        // A failure already in the context is kept; a later one does not replace it.
        if (code && context && !context->failure) context->failure = code;
        return code != 0;
    };
    // Mode 3 is handled whole, lines first and then the surface, and never reaches the bit tests
    // below.
    if (fillMode == 3) {
        if (failed([&] { return linePass(share); })) return;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Moves the filled triangles slightly away from the viewer. They share their vertices with
        // the outlines when both come from the cubes, and without the offset the two would compete
        // for the same depth.
        glPolygonOffset(1, 1);
        // The result is not tested, because the polygon offset has to be switched off again
        // whether or not the fill succeeded.
        failed([&] { return fillPass(context, share); });
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_POLYGON_OFFSET_FILL);
        return;
    }
    // The bit is tested before the pass runs, so a pass that is not wanted cannot end the drawing.
    if ((fillMode & FILL_POINTS) && failed([&] { return pointPass(share); })) return;
    if ((fillMode & FILL_SURFACE) && failed([&] { return fillPass(context, share); })) return;
    if (fillMode & FILL_GRID_LINES) failed([&] { return linePass(share); });
}

int isoSurface::fillPass(drawContext* context, isoDrawShare& share) {
    sampleGrid grid;
    if (int err = openVolume(*this, grid)) return err;
    if (surfaceColorType == COLOR_TYPE_CONSTANT) {
        // glColorMaterial chooses which face the following colour goes to. Setting the front, then
        // switching to the back, lets the front material keep its own colour while the back gets
        // another.
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        safeColor4d(frontColor[0], frontColor[1], frontColor[2], frontColor[3]);
        glColorMaterial(GL_BACK, GL_AMBIENT_AND_DIFFUSE);
        safeColor4d(backColor[0], backColor[1], backColor[2], backColor[3]);
    } else {
        applyObjectMaterial(*this);
    }
    normalStepX = 0.01 * grid.deltas[0];
    normalStepY = 0.01 * grid.deltas[1];
    normalStepZ = 0.01 * grid.deltas[2];
    triangleCount = 0;
    isoMesh tetrahedra;
    // Points at the local mesh or at the share's, so that counting and drawing are the same for
    // both methods without copying the vertices.
    const isoMesh* mesh = &tetrahedra;
    if (useCube) {
        mesh = &cubesOf(*this, grid, share);
    } else {
        // An abort ends the extraction; what was found is drawn.
        abortPoll poll(context ? &context->abortCheckOff : nullptr);
        extractScene(*this, grid, isoMethod::tetrahedra, calcNormals != 0, &poll, tetrahedra);
    }
    // The field has 32 bits, so a larger count is stored as 2147483647 instead of wrapping to a
    // negative number.
    triangleCount = static_cast<int32_t>(std::min<int64_t>(mesh->triangleCount(), INT32_MAX));
    drawTriangles(*mesh);
    // Looking at the abort keys spins the cursor, so the arrow is put back once the fill is done.
    ArrowCursor();
    return 0;
}

int isoSurface::pointPass(isoDrawShare& share) {
    sampleGrid grid;
    if (int err = openVolume(*this, grid)) return err;
    glPointSize(static_cast<GLfloat>(lineWidthType == 1 ? lineWidth : 1));
    // Points always come from the cubes, even when the fill uses tetrahedra. The mesh holds three
    // vertices per triangle, so a vertex that several triangles share is drawn once for each.
    const isoMesh& mesh = cubesOf(*this, grid, share);
    if (mesh.vertexCount() == 0) return 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
    glDrawArrays(GL_POINTS, 0,
                 static_cast<GLsizei>(std::min<int64_t>(mesh.vertexCount(), INT32_MAX)));
    glDisableClientState(GL_VERTEX_ARRAY);
    return 0;
}

int isoSurface::linePass(isoDrawShare& share) {
    // Written as a negation so that NaN is caught as well as zero and negative widths. It returns
    // 0, not a failure, so in mode 3 the fill still follows and extracts the cubes itself.
    if (!(lineWidth > 0)) return 0;
    sampleGrid grid;
    if (int err = openVolume(*this, grid)) return err;
    glLineWidth(static_cast<GLfloat>(lineWidthType == 1 ? lineWidth : 1));
    if (lineColorType == COLOR_TYPE_CONSTANT) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        safeColor4d(lineColor[0], lineColor[1], lineColor[2], lineColor[3]);
        glColorMaterial(GL_BACK, GL_AMBIENT_AND_DIFFUSE);
        safeColor4d(lineColor[0], lineColor[1], lineColor[2], lineColor[3]);
    } else {
        applyObjectMaterial(*this);
    }
    // Each triangle's outline, closed.
    const isoMesh& mesh = cubesOf(*this, grid, share);
    const float* v = mesh.vertices.data();
    // p counts floats, nine per triangle: two triangles have six vertices, so p takes the values 0
    // and 9. An empty mesh gives no step at all.
    for (int64_t p = 0; p < 3 * mesh.vertexCount(); p += 9) {
        glBegin(GL_LINE_LOOP);
        glVertex3fv(v + p);
        glVertex3fv(v + p + 3);
        glVertex3fv(v + p + 6);
        glEnd();
    }
    return 0;
}

int isoSurface::saveToWave(const char* waveName) {
    try {
        sampleGrid grid;
        if (int err = openVolume(*this, grid)) return err;
        // The save takes its triangles from the data as they are now,
        // whatever the last drawing showed, in data coordinates.
        abortPoll poll(nullptr);
        isoRequest request;
        request.iso = isoValue;
        request.poll = abortPoll::stopped;
        request.pollContext = &poll;
        isoMesh mesh;
        const int stop = extractIsoSurface(grid, request, mesh);
        ArrowCursor();
        // Unlike a drawing, which shows what an aborted fill had found, a stopped save writes
        // nothing and returns the code.
        if (stop) return stop;
        const int64_t count = mesh.triangleCount();
        // An empty surface is reported in the history and returns 0, so the command does not fail;
        // a wave already under that name stays as it is.
        if (count <= 0) {
            ZULHistoryNotice("A valid isosurface is needed for this command.\r");
            return 0;
        }
        // Three rows per triangle must fit a 32-bit row count, which allows 715827882 triangles.
        // The product is taken in 64 bits, so the test itself cannot overflow.
        if (3 * count > INT32_MAX) return ERR_WAVE_TOO_LARGE;
        const int32_t rows = static_cast<int32_t>(3 * count);
        // The volume itself is never the destination: it is being read.
        if (FindWaveByName(waveName) == waveRef->wave) return ERR_NAME_EXISTS;
        const int32_t sizes[4] = {rows, 3, 0, 0};
        WaveHandle out = nullptr;
        if (int err = CreateWaveDims(&out, waveName, nullptr, sizes, NT_FP32, 1)) return err;
        if (!out) return ERR_NOMEM;
        auto* data = static_cast<float*>(GetWaveDataPtr(out));
        if (!data) return ERR_NOMEM;
        // Columns x, y and z, a row per vertex.
        const float* v = mesh.vertices.data();
        float* x = data;
        float* y = data + rows;
        // Waves store column after column, so y begins after rows values and z after twice that.
        // The factor is widened first because 2 * rows can pass the 32-bit range, as with
        // 1200000000 rows.
        float* z = data + 2 * static_cast<int64_t>(rows);
        for (int32_t row = 0; row < rows; ++row, v += 3) {
            x[row] = v[0];
            y[row] = v[1];
            z[row] = v[2];
        }
        // Marked as modified only after all three columns are filled.
        NoteWaveModified(out);
        return 0;
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
}

}  // namespace trivex
