// The isosurface: its properties and recreation lines, its bounds, the
// abort poll of its extraction and the save of its triangles to a wave (its
// drawing passes are in IsoSurfaceDraw.cpp).
#include "IsoSurface.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "ExactNumber.h"
#include "IsoExtract.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

const char* const kIsoKeywords[] = {"SURFACECOLORTYPE",   "LINECOLORTYPE",     "LINEWIDTHTYPE",
                                    "FILLMODE",           "LINEWIDTH",         "FRONTCOLOR",
                                    "BACKCOLOR",          "LINECOLOR",         "SURFACECOLORWAVE",
                                    "LINECOLORWAVE",      "SURFACECTAB",       "LINECTAB",
                                    "ISOVALUE",           "CALCNORMALS",       "USECUBE",
                                    "COLORMATERIALFRONT", "COLORMATERIALBACK", "SHININESS",
                                    "SAVETOWAVE",         "CLIPPED",           ""};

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
constexpr uint32_t kPollInterval = 100;

}  // namespace

// The volume of the object's wave; 0 or the sampler's code.
int openVolume(const itemObject& object, sampleGrid& grid) {
    if (!object.waveRef || !object.waveRef->wave) return ERR_NO_WAVE;
    return openSampleGrid(object.waveRef->wave, grid);
}

int abortPoll::stopped(void* self) {
    return static_cast<abortPoll*>(self)->look();
}

int abortPoll::look() {
    const uint32_t now = GetTickCount();
    if (polled_ && now - last_ < kPollInterval) return 0;
    polled_ = true;
    last_ = now;
    return checkAbort(off_) ? kAborted : 0;
}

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
        case IK_SURFACECTAB:
            err = readColorTableProperty(surfaceCTab, surfaceColors, surfaceColorCount);
            break;
        case IK_LINECTAB: err = readColorTableProperty(lineCTab, lineColors, lineColorCount); break;
        case IK_ISOVALUE: err = parseDouble(&isoValue); break;
        case IK_CALCNORMALS:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value))
                calcNormals = value > 0;
            break;
        case IK_USECUBE:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value))
                useCube = TruncateToInt32(value);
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
        if (stop) return stop;
        const int64_t count = mesh.triangleCount();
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
        auto* data = static_cast<float*>(GetWaveDataPtr(out));
        if (!data) return ERR_NOMEM;
        // Columns x, y and z, a row per vertex.
        const float* v = mesh.vertices.data();
        float* x = data;
        float* y = data + rows;
        float* z = data + 2 * static_cast<int64_t>(rows);
        for (int32_t row = 0; row < rows; ++row, v += 3) {
            x[row] = v[0];
            y[row] = v[1];
            z[row] = v[2];
        }
        NoteWaveModified(out);
        return 0;
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
}

}  // namespace trivex
