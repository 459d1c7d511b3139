// The isosurface: its properties and recreation lines, its bounds, the
// three drawing passes over the cells of the volume and the save of its
// triangles to a wave.
#include "IsoSurface.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "DrawContext.h"
#include "ExactNumber.h"
#include "IsoTables.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

const char* const kIsoKeywords[] = {
    "SURFACECOLORTYPE", "LINECOLORTYPE", "LINEWIDTHTYPE", "FILLMODE", "LINEWIDTH",
    "FRONTCOLOR", "BACKCOLOR", "LINECOLOR", "SURFACECOLORWAVE", "LINECOLORWAVE",
    "SURFACECTAB", "LINECTAB", "ISOVALUE", "CALCNORMALS", "USECUBE",
    "COLORMATERIALFRONT", "COLORMATERIALBACK", "SHININESS", "SAVETOWAVE", "CLIPPED", ""};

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
// Cells between two looks at the clock, and milliseconds between two polls
// of the abort keys: a poll spins the cursor, which costs far more than a
// cell.
constexpr int32_t kCellsPerClockCheck = 4096;
constexpr DWORD kPollInterval = 100;

// Polls the abort keys at most every kPollInterval milliseconds (the first
// time at once): 1 when the user asked to stop.
class abortPoll {
public:
    explicit abortPoll(const int32_t* abortCheckOff) : off_(abortCheckOff) {}
    int stopped() {
        if (++cells_ < kCellsPerClockCheck) return 0;
        cells_ = 0;
        const DWORD now = GetTickCount();
        if (polled_ && now - last_ < kPollInterval) return 0;
        polled_ = true;
        last_ = now;
        return checkAbort(off_);
    }

private:
    const int32_t* off_;
    int32_t cells_ = kCellsPerClockCheck - 1;
    bool polled_ = false;
    DWORD last_ = 0;
};

// The volume of the object's wave; 0 or the sampler's code.
int openVolume(const itemObject& object, sampleGrid& grid) {
    if (!object.waveRef || !object.waveRef->wave) return ERR_NO_WAVE;
    return openSampleGrid(object.waveRef->wave, grid);
}

}  // namespace

void volumeBounds(itemObject& object, boxLimits& limits) {
    struct waveRef* ref = object.waveRef;
    if (!ref || !ref->wave) return;
    if (object.dataChanged()) {
        computeWaveLimits(ref, kLayoutByShape);
        object.savedDataStamp = GetWaveChangeStamp(ref->wave);
    }
    const gridLimits& g = ref->limits;
    double v[6] = {g.xMin, g.xMax, g.yMin, g.yMax, g.zMin, g.zMax};
    if (object.scalingMode & (2 | 4 | 8)) {
        const struct sceneScaling& s = object.sceneScaling;
        const double origins[3] = {s.xOrigin, s.yOrigin, s.zOrigin};
        const double scales[3] = {s.xScale, s.yScale, s.zScale};
        for (int i = 0; i < 6; ++i) v[i] = (v[i] - origins[i / 2]) * scales[i / 2];
    }
    double m = 0;
    for (double value : v) {
        if (std::isnan(value)) return;
        m = std::fmax(m, std::fabs(value));
    }
    const double b = 3 * m;
    limits.reachViewBox(b);
    ref->extendLimits(limits);
}

isoSurface::isoSurface() {
    kind = KIND_ISOSURFACE;
    srcMode = SRC_VOLUME;
}

isoSurface::isoSurface(const isoSurface& source)
    : surface(source),
      isoValue(source.isoValue),
      useCube(source.useCube),
      normalStepX(source.normalStepX),
      normalStepY(source.normalStepY),
      normalStepZ(source.normalStepZ),
      triangleCount(source.triangleCount) {}

isoSurface::~isoSurface() = default;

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
            if ((err = readPropertyNumber(&value)) == 0 && value >= 0) lineWidth = value;
            break;
        case IK_FRONTCOLOR: err = readColorProperty(frontColor); break;
        case IK_BACKCOLOR: err = readColorProperty(backColor); break;
        case IK_LINECOLOR: err = readColorProperty(lineColor); break;
        case IK_SURFACECOLORWAVE: err = readColorWaveProperty(surfaceColorWave, 3, 4, 2, 4); break;
        case IK_LINECOLORWAVE: err = readColorWaveProperty(lineColorWave, 2, 4, -1, -1); break;
        case IK_SURFACECTAB: err = readColorTableProperty(surfaceCTab, surfaceColors, surfaceColorCount); break;
        case IK_LINECTAB: err = readColorTableProperty(lineCTab, lineColors, lineColorCount); break;
        case IK_ISOVALUE: err = parseDouble(&isoValue); break;
        case IK_CALCNORMALS:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value)) calcNormals = value > 0;
            break;
        case IK_USECUBE:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value)) useCube = TruncateToInt32(value);
            break;
        case IK_COLORMATERIALFRONT: err = readIntAtLeast(&colorMaterialFront, 0); break;
        case IK_COLORMATERIALBACK: err = readIntAtLeast(&colorMaterialBack, 0); break;
        case IK_SHININESS: err = readIntAtLeast(&shininess, 0); break;
        case IK_SAVETOWAVE: {
            if (PeekCmdChar() == ',') TakeCmdChar();
            char text[TEXT_BUFFER_SIZE] = "";
            if ((err = ParseCmdString(text))) break;
            char waveName[NAME_BUFFER_SIZE] = "";
            std::snprintf(waveName, sizeof waveName, "%.31s", text);
            // A name that something else holds becomes a free one.
            if (CheckNameConflict(nullptr, OBJ_WAVE, waveName)) {
                char valid[NAME_BUFFER_SIZE] = "";
                int32_t suffix = 0;
                int changed = 0, overwrite = 0;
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

int isoSurface::writeRecreation(recreationText& text) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex ModifyObject=%s property={", name);
    auto color = [&](const char* keyword, const double c[4]) {
        return text.appendLineFormatted("%s %s,%s,%s,%s,%s}", prefix, keyword,
                                        exactDouble(c[0]).text, exactDouble(c[1]).text,
                                        exactDouble(c[2]).text, exactDouble(c[3]).text);
    };
    auto wave = [&](const char* keyword, const struct waveRef* ref) {
        if (!ref || !ref->wave) return 0;
        char path[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
        if (int err = getWavePath(ref->wave, path)) return err;
        return text.appendLineFormatted("%s %s,%s}", prefix, keyword, path);
    };
    if (int err = text.appendLineFormatted("%s surfaceColorType,%d}", prefix, surfaceColorType)) return err;
    if (int err = text.appendLineFormatted("%s lineColorType,%d}", prefix, lineColorType)) return err;
    if (int err = text.appendLineFormatted("%s lineWidthType,%d}", prefix, lineWidthType)) return err;
    if (int err = text.appendLineFormatted("%s fillMode,%d}", prefix, fillMode)) return err;
    if (int err = text.appendLineFormatted("%s lineWidth,%s}", prefix, exactDouble(lineWidth).text))
        return err;
    if (int err = text.appendLineFormatted("%s isoValue,%s}", prefix, exactDouble(isoValue).text))
        return err;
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
        if (int err = text.appendLineFormatted("%s surfaceCTab,%s}", prefix, surfaceCTab)) return err;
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
    // The first pass that fails (its volume cannot be read, or no memory
    // for its coordinates) ends the drawing; its code goes to the caller
    // through the context.
    auto failed = [context](auto&& pass) {
        int code = 0;
        try {
            code = pass();
        } catch (const std::bad_alloc&) {
            code = ERR_NOMEM;
        }
        if (code && context && !context->failure) context->failure = code;
        return code != 0;
    };
    if (fillMode == 3) {
        if (failed([&] { return linePass(); })) return;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
        failed([&] { return fillPass(context); });
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_POLYGON_OFFSET_FILL);
        return;
    }
    if ((fillMode & FILL_POINTS) && failed([&] { return pointPass(); })) return;
    if ((fillMode & FILL_SURFACE) && failed([&] { return fillPass(context); })) return;
    if (fillMode & FILL_GRID_LINES) failed([&] { return linePass(); });
}

int isoSurface::fillPass(drawContext* context) {
    sampleGrid grid;
    if (int err = openVolume(*this, grid)) return err;
    if (surfaceColorType == COLOR_TYPE_CONSTANT) {
        glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
        safeColor4d(frontColor[0], frontColor[1], frontColor[2], frontColor[3]);
        glColorMaterial(GL_BACK, GL_AMBIENT_AND_DIFFUSE);
        safeColor4d(backColor[0], backColor[1], backColor[2], backColor[3]);
    } else {
        applyMaterial();
    }
    normalStepX = 0.01 * grid.deltas[0];
    normalStepY = 0.01 * grid.deltas[1];
    normalStepZ = 0.01 * grid.deltas[2];
    const double steps[3] = {normalStepX, normalStepY, normalStepZ};
    triangleCount = 0;
    abortPoll poll(context ? &context->abortCheckOff : nullptr);
    const bool normals = calcNormals != 0;
    const bool cubes = useCube != 0;
    walkIsoGrid(grid, &sceneScaling, [&](const isoCell& cell) {
        if (poll.stopped()) return 1;
        isoTriangle found[5];
        if (cubes) {
            const int n = polygoniseCube(cell.corners, cell.values, isoValue, found);
            for (int t = 0; t < n; ++t) {
                ++triangleCount;
                glBegin(GL_TRIANGLES);
                for (const isoPoint& p : found[t].vertex) {
                    float normal[3];
                    if (normals && isoGradientNormal(grid, &sceneScaling, steps, p, normal))
                        glNormal3fv(normal);
                    glVertex3fv(p.xyz);
                }
                glEnd();
            }
            return 0;
        }
        if (!cellCrossesTetrahedra(cell.values, isoValue)) return 0;
        for (int tetra = 0; tetra < 6; ++tetra) {
            isoPoint corners[4];
            double values[4];
            tetrahedronCorners(tetra, cell.corners, cell.values, corners, values);
            const int n = polygoniseTetrahedron(corners, values, isoValue, found);
            if (n == 0) continue;
            glBegin(GL_TRIANGLES);
            for (int t = 0; t < n; ++t) {
                ++triangleCount;
                for (const isoPoint& p : found[t].vertex) {
                    if (normals) {
                        float normal[3] = {0, 0, 1};
                        isoGradientNormal(grid, &sceneScaling, steps, p, normal);
                        glNormal3fv(normal);
                    }
                    glVertex3fv(p.xyz);
                }
            }
            glEnd();
        }
        return 0;
    });
    ArrowCursor();
    return 0;
}

int isoSurface::pointPass() {
    sampleGrid grid;
    if (int err = openVolume(*this, grid)) return err;
    glPointSize(static_cast<GLfloat>(lineWidthType == 1 ? lineWidth : 1));
    walkIsoGrid(grid, &sceneScaling, [&](const isoCell& cell) {
        isoTriangle found[5];
        const int n = polygoniseCube(cell.corners, cell.values, isoValue, found);
        for (int t = 0; t < n; ++t) {
            glBegin(GL_POINTS);
            for (const isoPoint& p : found[t].vertex) glVertex3fv(p.xyz);
            glEnd();
        }
        return 0;
    });
    return 0;
}

int isoSurface::linePass() {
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
        applyMaterial();
    }
    // Each triangle's outline, closed.
    walkIsoGrid(grid, &sceneScaling, [&](const isoCell& cell) {
        isoTriangle found[5];
        const int n = polygoniseCube(cell.corners, cell.values, isoValue, found);
        for (int t = 0; t < n; ++t) {
            glBegin(GL_LINE_LOOP);
            for (const isoPoint& p : found[t].vertex) glVertex3fv(p.xyz);
            glEnd();
        }
        return 0;
    });
    return 0;
}

int isoSurface::saveToWave(const char* waveName) {
    try {
        sampleGrid grid;
        if (int err = openVolume(*this, grid)) return err;
        // The save takes its triangles from the data as they are now,
        // whatever the last drawing showed: count them first, then make a
        // wave of exactly that many rows and fill it.
        abortPoll poll(nullptr);
        int64_t count = 0;
        if (walkIsoGrid(grid, nullptr, [&](const isoCell& cell) {
                if (poll.stopped()) return 1;
                isoTriangle found[12];
                count += polygoniseCellTetrahedra(cell.corners, cell.values, isoValue, found);
                return 0;
            }))
            return kAborted;
        if (count <= 0) {
            ZULHistoryNotice("A valid isosurface is needed for this command.\r");
            return 0;
        }
        if (3 * count > INT32_MAX) return ERR_WAVE_TOO_LARGE;
        const int32_t rows = static_cast<int32_t>(3 * count);
        // The volume itself is never the destination: it is being read.
        if (FindWaveByName(waveName) == waveRef->wave) return ERR_NAME_EXISTS;
        const int32_t sizes[4] = {rows, 3, 0, 0};
        WaveHandle out = nullptr;
        if (int err = CreateWaveDims(&out, waveName, nullptr, sizes, NT_FP32, 1)) return err;
        if (!out) return ERR_NOMEM;
        // Making a wave may move others: open the volume again.
        if (int err = openVolume(*this, grid)) return err;
        auto* data = static_cast<float*>(GetWaveDataPtr(out));
        if (!data) return ERR_NOMEM;
        int32_t row = 0;
        const int stop = walkIsoGrid(grid, nullptr, [&](const isoCell& cell) {
            if (poll.stopped()) return kAborted;
            isoTriangle found[12];
            const int n = polygoniseCellTetrahedra(cell.corners, cell.values, isoValue, found);
            for (int t = 0; t < n; ++t)
                for (const isoPoint& p : found[t].vertex) {
                    if (row >= rows) return static_cast<int>(ERR_UNSPECIFIED);
                    for (int q = 0; q < 3; ++q)
                        data[row + static_cast<int64_t>(q) * rows] = p.xyz[q];
                    ++row;
                }
            return 0;
        });
        NoteWaveModified(out);
        ArrowCursor();
        if (stop == ERR_UNSPECIFIED || (stop == 0 && row != rows)) {
            ZULHistoryNotice("Isosurface must be updated before saving to wave.\r");
            return ERR_UNSPECIFIED;
        }
        return stop;
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
}

}  // namespace trivex
