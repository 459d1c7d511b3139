// The whole isosurface of a volume in one pass: the triangles (and, when
// asked, the vertex normals) of marching tetrahedra or marching cubes,
// extracted into a buffer that the drawing passes, the save to a wave and
// the benchmark read. Host-free.
//
// The walk visits the cells with layers outermost and rows innermost, the
// storage order of a wave, and yields the triangles of each cell in the
// order of the tables (IsoTables.h): exactly the triangles, in exactly the
// order and with exactly the coordinates that polygoniseCube and
// polygoniseCellTetrahedra give cell by cell. What makes it fast:
//  - every grid value is read and classified (below the iso value, at or
//    below it) once per row of cells, in storage order, by a reader chosen
//    once for the number type; a cell's corners come from four row buffers
//    shared with its neighbours;
//  - a cell that the surface does not cross is told from the classes of its
//    corners alone, with no coordinate or value of it formed;
//  - in a crossed cell each directed edge's vertex, and its normal, is
//    computed once, however many tetrahedra or triangles use it (the vertex
//    formulas depend on the direction of the edge in their last bits, so a
//    vertex is shared exactly where the direction agrees);
//  - the normals sample the field through the same typed reader, without a
//    call through a pointer per element;
//  - nothing is allocated per cell: the output grows geometrically, or,
//    handed on in blocks as it is made, stays the size of one block.
#pragma once

#include "IsoTables.h"
#include "SampleGrid.h"
#include "SceneScaling.h"

#include <cstdint>
#include <vector>

namespace trivex {

enum class isoMethod : int32_t {
    tetrahedra,  // six tetrahedra per cell, a corner at or below the value inside
    cubes,       // one marching cube per cell, a corner below the value inside
};

// The triangles of an isosurface, three vertices each, in the order of
// extraction.
struct isoMesh {
    // x, y, z of each vertex.
    std::vector<float> vertices;
    // x, y, z of each vertex's normal when normals were asked for, else
    // empty. Marching cubes give a vertex where the gradient has no length
    // no normal: it holds NaN (the drawing keeps the current normal there).
    std::vector<float> normals;
    // False when some vertex has no normal.
    bool everyVertexHasNormal = true;

    int64_t vertexCount() const { return static_cast<int64_t>(vertices.size() / 3); }
    int64_t triangleCount() const { return static_cast<int64_t>(vertices.size() / 9); }
};

// Where the triangles go a block at a time when they are not all kept: the
// block's vertices (x, y, z each), their normals when normals were asked
// for (else null), the number of vertices (a multiple of three), and
// whether every vertex of the block has a normal. The blocks come in the
// order of extraction; the last one may be short.
struct isoBlockSink {
    void (*take)(void* context, const float* vertices, const float* normals, int64_t count,
                 bool everyVertexHasNormal) = nullptr;
    void* context = nullptr;
    // Triangles a block holds at least before it is handed on (a cell's
    // triangles are never split between two blocks).
    int64_t triangles = 4096;
};

struct isoRequest {
    double iso = 0;
    isoMethod method = isoMethod::tetrahedra;
    // Vertices in the scene through this scaling; none: data coordinates.
    const sceneScaling* scaling = nullptr;
    // Normals from the gradient of the interpolated field, sampled this far
    // either side of a vertex along x, y and z (data units): see
    // gradientNormal. Marching tetrahedra take (0, 0, 1) where the gradient
    // has no length.
    bool normals = false;
    double normalSteps[3] = {};
    // Asked before the first cell and then after every few thousand cells;
    // a non-zero answer ends the extraction, keeping the triangles found so
    // far, and is returned.
    int (*poll)(void* context) = nullptr;
    void* pollContext = nullptr;
    // When given, the triangles go to the sink block by block and the mesh
    // serves as the block's buffer; it holds nothing afterwards.
    const isoBlockSink* sink = nullptr;
};

// Replaces mesh's contents by the isosurface of the grid's first three
// dimensions (chunk 0), or hands it to the request's sink. A dimension of
// fewer than 2 points gives no triangle. 0, the poll's answer, or
// ERR_NOMEM (the triangles found so far kept, or handed on).
int extractIsoSurface(const sampleGrid& grid, const isoRequest& request, isoMesh& mesh);

}  // namespace trivex
