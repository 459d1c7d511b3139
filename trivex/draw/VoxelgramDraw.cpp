#include "VoxelgramDraw.h"

#include "CubeFaces.h"
#include "DrawContext.h"
#include "SampleGrid.h"
#include "WaveRef.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <windows.h>

#include <GL/gl.h>

#include <cmath>

namespace trivex {

void deleteVoxelCubeList(voxelgram& item) {
    if (item.ownsCubeList && item.cubeList != -1 && glIsList(static_cast<GLuint>(item.cubeList)))
        glDeleteLists(static_cast<GLuint>(item.cubeList), 1);
}

void drawVoxelCube(const voxelgram& item) {
    for (const cubeFace& face : kCubeFaces) {
        if (item.calcNormals) runNormal3f(face.normal[0], face.normal[1], face.normal[2]);
        runBegin(GL_QUADS);
        for (const auto& v : face.corners) runVertex3f(v[0], v[1], v[2]);
        runEnd();
    }
}

void compileVoxelCube(voxelgram& item, uint32_t listName) {
    item.cubeList = static_cast<int32_t>(listName);
    glNewList(listName, GL_COMPILE);
    drawVoxelCube(item);
    glEndList();
}

int compileVoxelCubeList(voxelgram& item, uint32_t listName) {
    // A list of the object's own making goes: the display list's replaces it.
    if (item.ownsCubeList && item.cubeList != -1 && glIsList(static_cast<GLuint>(item.cubeList)))
        glDeleteLists(static_cast<GLuint>(item.cubeList), 1);
    item.ownsCubeList = 0;
    compileVoxelCube(item, listName);
    return 1;
}

void drawVoxelgram(voxelgram& item, drawContext* context) {
    (void)context;
    if (!item.waveRef || !item.waveRef->wave) return;
    sampleGrid grid;
    if (openSampleGrid(item.waveRef->wave, grid)) return;
    if (item.cubeList == -1 || !glIsList(static_cast<GLuint>(item.cubeList))) {
        const GLuint made = glGenLists(1);
        if (made) {
            compileVoxelCube(item, made);
            item.ownsCubeList = 1;
        }
    }
    if (item.mode != 0 && item.mode != 1) return;
    // Asked before glBegin: between glBegin and glEnd no GL call but the
    // vertex and its attributes is allowed.
    const bool haveCube = item.cubeList != -1 && glIsList(static_cast<GLuint>(item.cubeList));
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
                    } else if (haveCube) {
                        glPushMatrix();
                        glTranslated(centre[0], centre[1], centre[2]);
                        glScaled(half[0], half[1], half[2]);
                        glCallList(static_cast<GLuint>(item.cubeList));
                        glPopMatrix();
                    }
                }
            }
    if (item.mode == 0) runEnd();
}

}  // namespace trivex
