#include "VoxelgramDraw.h"

#include "CubeFaces.h"
#include "DrawContext.h"
#include "GLValues.h"
#include "SampleGrid.h"
#include "WaveRef.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <windows.h>

#include <GL/gl.h>

#include <cmath>

namespace trivex {

void drawVoxelCube(const voxelgram& item) {
    for (const cubeFace& face : kCubeFaces) {
        if (item.calcNormals) runNormal3f(face.normal[0], face.normal[1], face.normal[2]);
        runBegin(GL_QUADS);
        for (const auto& v : face.corners) runVertex3f(v[0], v[1], v[2]);
        runEnd();
    }
}

namespace {

void compileCubeInto(const voxelgram& item, GLuint listName) {
    glNewList(listName, GL_COMPILE);
    drawVoxelCube(item);
    glEndList();
}

// The list of the unit cube that the cells of one drawing call. Compiled
// into the display list, the cube that the display list compiled for it
// just before (cubeList, taken once). Drawn directly, a list of this
// drawing's own, deleted when it ends: a name kept from an earlier drawing
// may since have been deleted and given to another list (the display
// list's, which erases and reserves its names at each compilation) or
// belong to another context (a capture's), and the cells would call that
// list. 0 while a list compiles without a cube of the display list's (the
// cells then hold the cube itself) or when GL gives no name.
class cubeForDrawing {
public:
    cubeForDrawing(voxelgram& item, bool wanted) {
        GLint compiling = 0;
        glGetIntegerv(GL_LIST_INDEX, &compiling);
        if (compiling != 0) {
            if (item.cubeList != -1) name = static_cast<GLuint>(item.cubeList);
            item.cubeList = -1;
            return;
        }
        if (!wanted) return;
        name = glGenLists(1);
        if (name == 0) return;
        own = true;
        compileCubeInto(item, name);
    }
    ~cubeForDrawing() {
        if (own) glDeleteLists(name, 1);
    }
    cubeForDrawing(const cubeForDrawing&) = delete;
    cubeForDrawing& operator=(const cubeForDrawing&) = delete;

    GLuint name = 0;

private:
    bool own = false;
};

}  // namespace

int compileVoxelCubeList(voxelgram& item, uint32_t listName) {
    item.cubeList = static_cast<int32_t>(listName);
    compileCubeInto(item, listName);
    return 1;
}

void drawVoxelgram(voxelgram& item, drawContext* context) {
    (void)context;
    if (!item.waveRef || !item.waveRef->wave) return;
    sampleGrid grid;
    if (openSampleGrid(item.waveRef->wave, grid)) return;
    if (item.mode != 0 && item.mode != 1) return;
    // Points of size 0 are none.
    if (item.mode == 0 && !isGLWidth(item.lineWidth)) return;
    // Made before glBegin: between glBegin and glEnd no GL call but the
    // vertex and its attributes is allowed.
    const cubeForDrawing cube(item, item.mode == 1);
    if (item.mode == 0) {
        setPointSize(static_cast<GLfloat>(item.lineWidth));
        runBegin(GL_POINTS);
    }
    const int32_t rows = grid.dimSizes[0], columns = grid.dimSizes[1], layers = grid.dimSizes[2];
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j)
            for (int32_t k = 0; k < layers; ++k) {
                const double v = grid.getValue(i, j, k);
                if (std::isnan(v)) continue;
                for (int32_t l = 0; l < item.levelCount; ++l) {
                    if (!(std::fabs(v - item.levelValue[l]) < item.tolerance)) continue;
                    safeColor4d(item.levelRed[l], item.levelGreen[l], item.levelBlue[l],
                                item.levelAlpha[l]);
                    double centre[3], half[3];
                    item.cellPlacement(grid, i, j, k, centre, half);
                    if (item.mode == 0) {
                        runVertex3d(centre[0], centre[1], centre[2]);
                    } else {
                        glPushMatrix();
                        glTranslated(centre[0], centre[1], centre[2]);
                        glScaled(half[0], half[1], half[2]);
                        if (cube.name)
                            glCallList(cube.name);
                        else
                            drawVoxelCube(item);
                        glPopMatrix();
                    }
                }
            }
    if (item.mode == 0) runEnd();
}

}  // namespace trivex
