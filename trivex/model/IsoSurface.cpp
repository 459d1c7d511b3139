// The isosurface: its properties and recreation lines, its bounds, the
// abort poll of its extraction and the save of its triangles to a wave (its
// drawing passes are in IsoSurfaceDraw.cpp).
#include "IsoSurface.h"

#include "BoxLimits.h"
#include "IsoExtract.h"
#include "ObjectKinds.h"
#include "PropertyTable.h"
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

namespace {

// The name a save writes: the text's first 31 characters, or a free name
// in its place when something else holds it. 0 or the naming code.
int saveWaveName(const std::string& text, char (&waveName)[NAME_BUFFER_SIZE]) {
    std::snprintf(waveName, sizeof waveName, "%.31s", text.c_str());
    if (!CheckNameConflict(nullptr, OBJ_WAVE, waveName)) return 0;
    char valid[NAME_BUFFER_SIZE] = "";
    int32_t suffix = 0;
    int changed = 0, overwrite = 0;
    if (int err = CreateValidDataObjectName(nullptr, waveName, valid, &suffix, OBJ_WAVE, 0, 0, 0, 0,
                                            &changed, &overwrite))
        return err;
    std::memcpy(waveName, valid, sizeof waveName);
    return 0;
}

// Every line but the colours' is written for each isosurface.
constexpr propertyRow<isoSurface> kIsoRows[] = {
    sharedRow<isoSurface, surfaceRow::surfaceColorType>(),
    sharedRow<isoSurface, surfaceRow::lineColorType>(),
    sharedRow<isoSurface, surfaceRow::lineWidthType>(),
    sharedRow<isoSurface, surfaceRow::fillMode>(),
    sharedRow<isoSurface, surfaceRow::lineWidth>(),
    {"ISOVALUE", valueShape::listNumbers, 1, setNumber<&isoSurface::isoValue>,
     getNumber<&isoSurface::isoValue>, " property={ isoValue,", valueFormat::exactDouble},
    sharedRow<isoSurface, surfaceRow::frontColor>(),
    sharedRow<isoSurface, surfaceRow::backColor>(),
    sharedRow<isoSurface, surfaceRow::lineColor>(),
    // A volume of colours, or a matrix of them.
    {"SURFACECOLORWAVE", valueShape::wave, 0,
     [](isoSurface& item, const propertyValue& value) -> int {
         return setColorWave(item.surfaceColorWave, value.wave, 3, 4, 2, 4);
     },
     [](const isoSurface& item, propertyValue& value) {
         value.wave = item.surfaceColorWave ? item.surfaceColorWave->wave : nullptr;
     },
     " property={ surfaceColorWave,", valueFormat::wavePath,
     [](const isoSurface& item) {
         return item.surfaceColorType == COLOR_TYPE_WAVE && item.surfaceColorWave &&
                item.surfaceColorWave->wave;
     }},
    {"LINECOLORWAVE", valueShape::wave, 0,
     [](isoSurface& item, const propertyValue& value) -> int {
         return setColorWave(item.lineColorWave, value.wave, 2, 4, -1, -1);
     },
     [](const isoSurface& item, propertyValue& value) {
         value.wave = item.lineColorWave ? item.lineColorWave->wave : nullptr;
     },
     " property={ lineColorWave,", valueFormat::wavePath,
     [](const isoSurface& item) {
         return item.lineColorType == COLOR_TYPE_WAVE && item.lineColorWave &&
                item.lineColorWave->wave;
     }},
    sharedRow<isoSurface, surfaceRow::surfaceCTab>(),
    sharedRow<isoSurface, surfaceRow::lineCTab>(),
    // Any method but the tetrahedra is written as the cubes.
    {"USECUBE", valueShape::listNumbers, 1,
     [](isoSurface& item, const propertyValue& value) -> int {
         if (!std::isnan(value.numbers[0])) item.useCube = TruncateToInt32(value.numbers[0]);
         return 0;
     },
     [](const isoSurface& item, propertyValue& value) {
         value = oneNumber(item.useCube);
         value.text = "1";
     },
     " property={ useCube,", valueFormat::plainText,
     [](const isoSurface& item) { return item.useCube != 0; }},
    sharedRow<isoSurface, surfaceRow::clipped>(),
    inheritedRow<isoSurface, baseRow::calcNormals>(),
    inheritedRow<isoSurface, baseRow::colorMaterialFront>(),
    inheritedRow<isoSurface, baseRow::colorMaterialBack>(),
    inheritedRow<isoSurface, baseRow::shininess>(),
    // Writes the triangles to a wave of the given name; nothing drawn
    // changes.
    writingWave<isoSurface>([](const isoSurface& item) { return item.savedWave; },
                            {"SAVETOWAVE", valueShape::text, 0,
                             [](isoSurface& item, const propertyValue& value) -> int {
                                 char waveName[NAME_BUFFER_SIZE] = "";
                                 item.savedWave = nullptr;
                                 if (int err = saveWaveName(value.text, waveName)) return err;
                                 return item.saveToWave(waveName);
                             },
                             nullptr}),
};
constexpr propertyTable kIsoProperties(kIsoRows);

}  // namespace

const propertySet& isoSurface::properties() const {
    return kIsoProperties;
}

void isoSurface::getBounds(boxLimits& limits) {
    volumeBounds(*this, limits);
}

namespace {

// The vertices of a save's first pass, counted block by block as the
// extraction hands them on; the block's buffer serves every block.
struct vertexTally {
    int64_t vertices = 0;

    static void take(void* context, const float*, const float*, int64_t count, bool) {
        static_cast<vertexTally*>(context)->vertices += count;
    }
};

// The second pass: each block's vertices straight into the wave's columns
// x, y and z, a row per vertex. Rows past the wave's are not written.
struct columnWriter {
    float* x = nullptr;
    float* y = nullptr;
    float* z = nullptr;
    int64_t rows = 0;
    int64_t row = 0;
    bool overflow = false;

    static void take(void* context, const float* v, const float*, int64_t count, bool) {
        auto* self = static_cast<columnWriter*>(context);
        if (count > self->rows - self->row) {
            self->overflow = true;
            count = self->rows - self->row;
        }
        float* __restrict x = self->x + self->row;
        float* __restrict y = self->y + self->row;
        float* __restrict z = self->z + self->row;
        for (int64_t r = 0; r < count; ++r) {
            x[r] = v[3 * r];
            y[r] = v[3 * r + 1];
            z[r] = v[3 * r + 2];
        }
        self->row += count;
    }
};

}  // namespace

int isoSurface::saveToWave(const char* waveName) {
    savedWave = nullptr;
    try {
        sampleGrid grid;
        if (int err = openVolume(*this, grid)) return err;
        // The extraction spins the cursor; the arrow comes back however the
        // save ends.
        struct arrowAtEnd {
            ~arrowAtEnd() { ArrowCursor(); }
        } arrow;
        // The save takes its triangles from the data as they are now, in
        // data coordinates. It makes the wave at their number and writes
        // them where they stay, so that no copy of the surface is held on
        // the way. The number is the last fill's, when that fill took the
        // same method and iso value from the same data; else a first pass
        // counts them (the pass a user's abort stops, with nothing made).
        isoRequest request;
        request.iso = isoValue;
        isoMesh block;
        isoBlockSink sink;
        request.sink = &sink;
        const bool filled = filledTriangles >= 0 && filledIsoValue == isoValue &&
                            filledStamp == GetWaveChangeStamp(waveRef->wave);
        int64_t vertices = 3 * filledTriangles;
        if (!filled) {
            abortPoll poll(nullptr);
            vertexTally tally;
            sink.take = vertexTally::take;
            sink.context = &tally;
            request.poll = abortPoll::stopped;
            request.pollContext = &poll;
            if (const int stop = extractIsoSurface(grid, request, block)) return stop;
            vertices = tally.vertices;
        }
        if (vertices <= 0) {
            ZULHistoryNotice("A valid isosurface is needed for this command.\r");
            return 0;
        }
        if (vertices > INT32_MAX) return ERR_WAVE_TOO_LARGE;
        const auto rows = static_cast<int32_t>(vertices);
        // The volume itself is never the destination: it is being read.
        if (FindWaveByName(waveName) == waveRef->wave) return ERR_NAME_EXISTS;
        const int32_t sizes[4] = {rows, 3, 0, 0};
        WaveHandle out = nullptr;
        if (int err = CreateWaveDims(&out, waveName, nullptr, sizes, NT_FP32, 1)) return err;
        if (!out) return ERR_NOMEM;
        auto* data = static_cast<float*>(GetWaveDataPtr(out));
        if (!data) return ERR_NOMEM;
        // A wave once made is filled to its end: a stop now would leave the
        // wave that was replaced half written. The block's buffer from the
        // first pass serves again.
        columnWriter columns;
        columns.x = data;
        columns.y = data + rows;
        columns.z = data + 2 * static_cast<int64_t>(rows);
        columns.rows = rows;
        sink.take = columnWriter::take;
        sink.context = &columns;
        request.poll = nullptr;
        const int err = extractIsoSurface(grid, request, block);
        NoteWaveModified(out);
        savedWave = out;
        if (err) return err;
        if (columns.overflow || columns.row != rows) {
            // A number taken from the fill that does not hold: counted
            // again, and the wave made anew at the count.
            if (filled) {
                filledTriangles = -1;
                return saveToWave(waveName);
            }
            // The same data give the same triangles; should they not, the
            // rows written stay and the save says so.
            ZULHistoryNotice("Isosurface must be updated before saving to wave.\r");
            return ERR_UNSPECIFIED;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return ERR_NOMEM;
    }
}

}  // namespace trivex
