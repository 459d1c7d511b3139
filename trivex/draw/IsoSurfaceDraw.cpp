#include "IsoSurfaceDraw.h"

#include "DrawContext.h"
#include "DrawObject.h"
#include "IsoExtract.h"
#include "SampleGrid.h"
#include "TrivexErrors.h"
#include "WaveRef.h"
#include "VectorRecord.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace trivex {

namespace {

// Draws triangles (three vertices each), with their normals when the mesh
// has them. Vertex arrays, which a display list compiles like the calls
// one by one; call by call where some vertex has no normal, so that it
// keeps the one before it.
void drawTriangles(const isoMesh& mesh) {
    const int64_t count = mesh.vertexCount();
    if (count == 0) return;
    const bool normals = !mesh.normals.empty();
    if (normals && !mesh.everyVertexHasNormal) {
        const float* v = mesh.vertices.data();
        const float* n = mesh.normals.data();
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
    for (int64_t first = 0; first < count; first += kBatch) {
        glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data() + 3 * first);
        if (normals) glNormalPointer(GL_FLOAT, 0, mesh.normals.data() + 3 * first);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(std::min(kBatch, count - first)));
    }
    if (normals) glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The marching-cubes triangles of one draw.
struct isoDrawShare {
    isoMesh cubes;
    bool extracted = false;
    // Whether the fill draws them: then they carry its normals, and the
    // extraction looks at the abort keys.
    bool forFill = false;
    drawContext* context = nullptr;
};

// The triangles of the object's volume in the scene; 0 or the code that
// stopped the extraction (an abort when a poll is given).
int extractScene(isoSurface& object, const sampleGrid& grid, isoMethod method, bool normals,
                 abortPoll* poll, isoMesh& mesh) {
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
    return extractIsoSurface(grid, request, mesh);
}

// The share's cubes, extracted when no pass has yet.
const isoMesh& cubesOf(isoSurface& object, const sampleGrid& grid, isoDrawShare& share) {
    if (!share.extracted) {
        share.extracted = true;
        abortPoll poll(share.context ? &share.context->abortCheckOff : nullptr);
        extractScene(object, grid, isoMethod::cubes, share.forFill && object.calcNormals != 0,
                     share.forFill ? &poll : nullptr, share.cubes);
    }
    return share.cubes;
}

// The three passes of a draw. The marching-cubes triangles are
// extracted once per draw, by the first pass that needs them, into the
// share that the others read. Each pass: 0, or the code that stopped it.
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
    item.triangleCount = 0;
    isoMesh tetrahedra;
    const isoMesh* mesh = &tetrahedra;
    if (item.useCube) {
        mesh = &cubesOf(item, grid, share);
    } else {
        // An abort ends the extraction; what was found is drawn.
        abortPoll poll(context ? &context->abortCheckOff : nullptr);
        extractScene(item, grid, isoMethod::tetrahedra, item.calcNormals != 0, &poll, tetrahedra);
    }
    item.triangleCount = static_cast<int32_t>(std::min<int64_t>(mesh->triangleCount(), INT32_MAX));
    drawTriangles(*mesh);
    ArrowCursor();
    return 0;
}

int isoPointPass(isoSurface& item, isoDrawShare& share) {
    sampleGrid grid;
    if (int err = openVolume(item, grid)) return err;
    setPointSize(static_cast<GLfloat>(item.lineWidthType == 1 ? item.lineWidth : 1));
    const isoMesh& mesh = cubesOf(item, grid, share);
    if (mesh.vertexCount() == 0) return 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
    glDrawArrays(GL_POINTS, 0,
                 static_cast<GLsizei>(std::min<int64_t>(mesh.vertexCount(), INT32_MAX)));
    glDisableClientState(GL_VERTEX_ARRAY);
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
    const isoMesh& mesh = cubesOf(item, grid, share);
    const float* v = mesh.vertices.data();
    for (int64_t p = 0; p < 3 * mesh.vertexCount(); p += 9) {
        glBegin(GL_LINE_LOOP);
        glVertex3fv(v + p);
        glVertex3fv(v + p + 3);
        glVertex3fv(v + p + 6);
        glEnd();
    }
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
