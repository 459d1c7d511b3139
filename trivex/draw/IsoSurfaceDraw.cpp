#include "IsoSurfaceDraw.h"

#include "DrawContext.h"
#include "DrawObject.h"
#include "IsoExtract.h"
#include "RetainedVertices.h"
#include "SampleGrid.h"
#include "TrivexErrors.h"
#include "WaveRef.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <new>

namespace trivex {

namespace {

// The vertex arrays of one pass, enabled and pointed at their buffers once
// for all its draws and disabled at its end. A display list compiles draws
// from unchanged arrays into one run, which it compiles and plays several
// times faster than one array of the whole surface, or runs broken by an
// array setting between the draws; what it holds is the same.
class passArrays {
public:
    passArrays() = default;
    passArrays(const passArrays&) = delete;
    passArrays& operator=(const passArrays&) = delete;
    ~passArrays() {
        if (normals_) glDisableClientState(GL_NORMAL_ARRAY);
        if (vertices_) glDisableClientState(GL_VERTEX_ARRAY);
    }

    // Draws `count` vertices from vertex `first` of the buffers (three
    // floats a vertex; normals null for none).
    void draw(GLenum mode, const float* vertices, const float* normals, int64_t first,
              int64_t count) {
        if (count <= 0) return;
        if (vertices != vertices_) {
            if (!vertices_) glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, vertices);
            vertices_ = vertices;
        }
        if (normals != normals_) {
            if (!normals) {
                glDisableClientState(GL_NORMAL_ARRAY);
            } else {
                if (!normals_) glEnableClientState(GL_NORMAL_ARRAY);
                glNormalPointer(GL_FLOAT, 0, normals);
            }
            normals_ = normals;
        }
        glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
    }

private:
    const float* vertices_ = nullptr;
    const float* normals_ = nullptr;
};

// Draws `count` vertices from `first` as triangles, with their normals when
// given. Call by call where some vertex has no normal, so that it keeps the
// one before it.
void drawTriangles(passArrays& arrays, const float* v, const float* n, int64_t first, int64_t count,
                   bool everyVertexHasNormal) {
    if (count == 0) return;
    if (n && !everyVertexHasNormal) {
        for (int64_t p = 3 * first; p < 3 * (first + count); p += 9) {
            runBegin(GL_TRIANGLES);
            for (int64_t q = p; q < p + 9; q += 3) {
                if (!std::isnan(n[q])) runNormal3fv(n + q);
                runVertex3fv(v + q);
            }
            runEnd();
        }
        return;
    }
    if (!retainArrays(GL_TRIANGLES, v, n, first, count))
        arrays.draw(GL_TRIANGLES, v, n, first, count);
}

// What a pass does with a block of triangles: the buffers that hold it
// (vertices, normals or null), its first vertex and its number of vertices
// in them, and whether each of its vertices has a normal.
using blockDrawer = std::function<void(const float*, const float*, int64_t, int64_t, bool)>;

// Triangles go to GL in blocks of this many: a display list compiles and
// plays a run of small blocks far faster than one array of the whole
// surface, and the extraction needs room for one block only.
constexpr int64_t kBlockTriangles = 4096;

// Hands the extraction's blocks to a pass.
void takeBlock(void* context, const float* vertices, const float* normals, int64_t count,
               bool everyVertexHasNormal) {
    (*static_cast<const blockDrawer*>(context))(vertices, normals, 0, count, everyVertexHasNormal);
}

// The triangles of the object's volume in the scene, block by block to
// `draw`; 0 or the code that stopped the extraction (an abort when a poll
// is given). Without `draw` they all go into the mesh.
int extractScene(isoSurface& object, const sampleGrid& grid, isoMethod method, bool normals,
                 abortPoll* poll, isoMesh& mesh, const blockDrawer* draw) {
    isoRequest request;
    request.iso = object.isoValue;
    request.method = method;
    request.scaling = &object.sceneScaling;
    request.normals = normals;
    for (int d = 0; d < 3; ++d) request.normalSteps[d] = 0.01 * grid.deltas[d];
    if (poll) {
        request.poll = abortPoll::stopped;
        request.pollContext = poll;
    }
    isoBlockSink sink;
    if (draw) {
        sink.take = takeBlock;
        sink.context = const_cast<blockDrawer*>(draw);
        sink.triangles = kBlockTriangles;
        request.sink = &sink;
    }
    return extractIsoSurface(grid, request, mesh);
}

// The marching-cubes triangles of one draw: extracted once into the share
// when more than one pass reads them, else by the pass that reads them,
// block by block.
struct isoDrawShare {
    isoMesh cubes;
    bool shared = false;
    bool extracted = false;
    // Whether the fill draws them: then they carry its normals, and the
    // extraction looks at the abort keys.
    bool forFill = false;
    drawContext* context = nullptr;
};

// Hands the marching-cubes triangles to `draw` in blocks.
void withCubes(isoSurface& object, const sampleGrid& grid, isoDrawShare& share,
               const blockDrawer& draw) {
    abortPoll poll(share.context ? &share.context->abortCheckOff : nullptr);
    const bool normals = share.forFill && object.calcNormals != 0;
    abortPoll* fillPoll = share.forFill ? &poll : nullptr;
    if (!share.shared) {
        isoMesh block;
        extractScene(object, grid, isoMethod::cubes, normals, fillPoll, block, &draw);
        return;
    }
    if (!share.extracted) {
        share.extracted = true;
        extractScene(object, grid, isoMethod::cubes, normals, fillPoll, share.cubes, nullptr);
    }
    const isoMesh& mesh = share.cubes;
    const int64_t count = mesh.vertexCount();
    const float* n = mesh.normals.empty() ? nullptr : mesh.normals.data();
    for (int64_t first = 0; first < count; first += 3 * kBlockTriangles) {
        const int64_t size = std::min(3 * kBlockTriangles, count - first);
        bool everyVertexHasNormal = true;
        if (n)
            for (int64_t p = 3 * first; p < 3 * (first + size); p += 3)
                if (std::isnan(n[p])) everyVertexHasNormal = false;
        draw(mesh.vertices.data(), n, first, size, everyVertexHasNormal);
    }
}

// The three passes of a draw. Each pass: 0, or the code that stopped it.
int isoFillPass(isoSurface& item, drawContext* context, isoDrawShare& share) {
    sampleGrid grid;
    if (int err = openVolume(item, grid)) return err;
    if (item.surfaceColorType == COLOR_TYPE_CONSTANT) {
        setFaceColors(item.frontColor, item.backColor);
    } else {
        applyObjectMaterial(item);
    }
    item.normalStepX = 0.01 * grid.deltas[0];
    item.normalStepY = 0.01 * grid.deltas[1];
    item.normalStepZ = 0.01 * grid.deltas[2];
    item.filledTriangles = -1;
    int64_t triangles = 0;
    passArrays arrays;
    // While the object's list compiles, the triangles go into a vertex
    // buffer.
    const retainedRuns retained(&item);
    const blockDrawer draw = [&](const float* v, const float* n, int64_t first, int64_t count,
                                 bool everyVertexHasNormal) {
        triangles += count / 3;
        drawTriangles(arrays, v, n, first, count, everyVertexHasNormal);
    };
    if (item.useCube) {
        withCubes(item, grid, share, draw);
    } else {
        // An abort ends the extraction; what was found is drawn.
        abortPoll poll(context ? &context->abortCheckOff : nullptr);
        isoMesh block;
        const int stop = extractScene(item, grid, isoMethod::tetrahedra, item.calcNormals != 0,
                                      &poll, block, &draw);
        // A whole surface's number serves a save of it.
        if (stop == 0) {
            item.filledTriangles = triangles;
            item.filledIsoValue = item.isoValue;
            item.filledStamp = GetWaveChangeStamp(item.waveRef->wave);
        }
    }
    item.triangleCount = static_cast<int32_t>(std::min<int64_t>(triangles, INT32_MAX));
    ArrowCursor();
    return 0;
}

int isoPointPass(isoSurface& item, isoDrawShare& share) {
    if (!(item.pointSize() > 0)) return 0;
    sampleGrid grid;
    if (int err = openVolume(item, grid)) return err;
    setPointSize(item.pointSize());
    passArrays arrays;
    withCubes(item, grid, share,
              [&arrays](const float* v, const float*, int64_t first, int64_t count, bool) {
                  arrays.draw(GL_POINTS, v, nullptr, first, count);
              });
    return 0;
}

int isoLinePass(isoSurface& item, isoDrawShare& share) {
    if (!(item.lineWidth > 0)) return 0;
    sampleGrid grid;
    if (int err = openVolume(item, grid)) return err;
    setLineWidth(static_cast<GLfloat>(item.lineWidthType == 1 ? item.lineWidth : 1));
    if (item.lineColorType == COLOR_TYPE_CONSTANT) {
        setFaceColors(item.lineColor, item.lineColor);
    } else {
        applyObjectMaterial(item);
    }
    // Each triangle's outline, closed.
    withCubes(item, grid, share,
              [](const float* v, const float*, int64_t first, int64_t count, bool) {
                  for (int64_t p = 3 * first; p < 3 * (first + count); p += 9) {
                      runBegin(GL_LINE_LOOP);
                      runVertex3fv(v + p);
                      runVertex3fv(v + p + 3);
                      runVertex3fv(v + p + 6);
                      runEnd();
                  }
              });
    return 0;
}

}  // namespace

void drawIsoSurface(isoSurface& item, drawContext* context) {
    // An object still waiting for its wave (made in the info window before
    // its dialog chose one) draws nothing.
    if (!item.waveRef || !item.waveRef->wave) return;
    isoDrawShare share;
    share.forFill = item.useCube != 0 && (item.fillMode == 3 || (item.fillMode & FILL_SURFACE));
    share.context = context;
    // Points and lines always read the cubes, the fill with useCube.
    const bool lines = item.fillMode == 3 || (item.fillMode & FILL_GRID_LINES);
    const bool points = item.fillMode != 3 && (item.fillMode & FILL_POINTS);
    share.shared = int(lines) + int(points) + int(share.forFill) > 1;
    // The first pass that fails (its volume cannot be read, or no memory
    // for its triangles) ends the drawing; its code goes to the caller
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
    if (item.fillMode == 3) {
        if (failed([&] { return isoLinePass(item, share); })) return;
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
        failed([&] { return isoFillPass(item, context, share); });
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_POLYGON_OFFSET_FILL);
        return;
    }
    if ((item.fillMode & FILL_POINTS) && failed([&] { return isoPointPass(item, share); })) return;
    if ((item.fillMode & FILL_SURFACE) && failed([&] { return isoFillPass(item, context, share); }))
        return;
    if (item.fillMode & FILL_GRID_LINES) failed([&] { return isoLinePass(item, share); });
}

}  // namespace trivex
