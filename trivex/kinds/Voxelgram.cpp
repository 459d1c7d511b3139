// The voxelgram: its levels, properties and recreation lines, and its
// drawing as points or cubes.
#include "Voxelgram.h"

#include "ArgReaders.h"
#include "CubeFaces.h"
#include "DrawContext.h"
#include "ExactNumber.h"
#include "IsoSurface.h"
#include "ObjectKinds.h"
#include "RecreationText.h"
#include "SampleGrid.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace trivex {
namespace {

// The positions must match voxelKeyword, since parseProperty switches on the index found in this
// table.
const char* const kVoxelKeywords[] = {"VALUERGBA", "MODE", "CALCNORMALS", "TOLERANCE", "POINTSIZE",
                                      "CLIPPED",   ""};

enum voxelKeyword : int32_t {
    VK_VALUERGBA,
    VK_MODE,
    VK_CALCNORMALS,
    VK_TOLERANCE,
    VK_POINTSIZE,
    VK_CLIPPED
};

constexpr int32_t kUnscaled = 0x1;

}  // namespace

voxelgram::voxelgram() {
    kind = KIND_VOXELGRAM;
    srcMode = SRC_VOLUME;
    // NaN marks a level as unset, and levelCount counts the set levels from 0 up to the first
    // unset one.
    for (double& value : levelValue) value = std::nan("");
}

// The cube list and its ownership are not copied: with a shared list, both destructors could
// delete it.
voxelgram::voxelgram(const voxelgram& source)
    : surface(source),
      levelCount(source.levelCount),
      mode(source.mode),
      tolerance(source.tolerance) {
    std::memcpy(levelValue, source.levelValue, sizeof levelValue);
    std::memcpy(levelRed, source.levelRed, sizeof levelRed);
    std::memcpy(levelGreen, source.levelGreen, sizeof levelGreen);
    std::memcpy(levelBlue, source.levelBlue, sizeof levelBlue);
    std::memcpy(levelAlpha, source.levelAlpha, sizeof levelAlpha);
}

// Deletes the list only when draw made it; one named through compileExtraList is the caller's to
// delete. -1 stands for no list.
voxelgram::~voxelgram() {
    if (ownsCubeList && cubeList != -1 && glIsList(static_cast<GLuint>(cubeList)))
        glDeleteLists(static_cast<GLuint>(cubeList), 1);
}

int voxelgram::parseProperty() {
    int32_t index = -1;
    int err = beginProperty(kVoxelKeywords, &index);
    if (err) return err;
    double value;
    switch (index) {
        case VK_VALUERGBA: {
            if ((err = readPropertyNumber(&value))) break;
            // Written so that NaN fails. The lower bound of -1 suits the truncation: -0.5 becomes
            // level 0.
            if (!(value > -1 && value < kVoxelLevels)) {
                err = ERR_BAD_VALUE;
                break;
            }
            const int32_t level = TruncateToInt32(value);
            double* fields[5] = {&levelValue[level], &levelRed[level], &levelGreen[level],
                                 &levelBlue[level], &levelAlpha[level]};
            // The break leaves only this loop, so after an error the fields already read keep
            // their new values and levelCount is still brought up to date.
            for (double* field : fields)
                if ((err = parseDouble(field))) break;
            // Counts the unbroken run of set levels: with 0, 1 and 3 set the count is 2, and level
            // 3 is neither drawn nor written until level 2 is set.
            levelCount = 0;
            while (levelCount < kVoxelLevels && !std::isnan(levelValue[levelCount])) ++levelCount;
            break;
        }
        case VK_MODE:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value))
                mode = TruncateToInt32(value);
            break;
        case VK_CALCNORMALS:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value))
                calcNormals = TruncateToInt32(value);
            break;
        case VK_TOLERANCE:
            if ((err = readPropertyNumber(&value)) == 0 && value >= 0) tolerance = value;
            break;
        case VK_POINTSIZE:
            // The point size is kept in lineWidth, which draw passes to glPointSize.
            if ((err = readPropertyNumber(&value)) == 0 && value >= 0) lineWidth = value;
            break;
        case VK_CLIPPED:
            if ((err = readPropertyNumber(&value)) == 0 && !std::isnan(value)) clipped = value > 0;
            break;
        default: err = ERR_UNKNOWN_PROPERTY; break;
    }
    if (err == 0) endProperty();
    return err;
}

// Levels are written from 0 up without gaps, so reading the lines back rebuilds the same count.
// The mode line is written whatever its value; the settings after it get a line just where they
// differ from the value tested.
int voxelgram::writeRecreation(recreationText& text) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex ModifyObject=%s property={", name);
    for (int32_t l = 0; l < levelCount; ++l)
        if (int err = text.appendLineFormatted(
                "%s valueRGBA,%d,%s,%s,%s,%s,%s}", prefix, l, exactDouble(levelValue[l]).text,
                exactDouble(levelRed[l]).text, exactDouble(levelGreen[l]).text,
                exactDouble(levelBlue[l]).text, exactDouble(levelAlpha[l]).text))
            return err;
    if (int err = text.appendLineFormatted("%s mode,%d}", prefix, mode)) return err;
    if (tolerance != 0.00001)
        if (int err =
                text.appendLineFormatted("%s tolerance,%s}", prefix, exactDouble(tolerance).text))
            return err;
    if (lineWidth != 1)
        if (int err =
                text.appendLineFormatted("%s pointSize,%s}", prefix, exactDouble(lineWidth).text))
            return err;
    if (calcNormals != 0)
        if (int err = text.appendLineFormatted("%s calcNormals,%d}", prefix, calcNormals))
            return err;
    if (clipped == 0)
        if (int err = text.appendLineFormatted("%s CLIPPED,0}", prefix)) return err;
    return 0;
}

void voxelgram::getBounds(boxLimits& limits) {
    volumeBounds(*this, limits);
}

int voxelgram::compileExtraList(uint32_t listName) {
    // A list of the object's own making goes: the display list's replaces it.
    if (ownsCubeList && cubeList != -1 && glIsList(static_cast<GLuint>(cubeList)))
        glDeleteLists(static_cast<GLuint>(cubeList), 1);
    // Cleared so that neither the destructor nor a later call deletes a list the caller owns.
    ownsCubeList = 0;
    compileCube(listName);
    return 1;
}

// Leaves ownsCubeList alone: the two callers set it, draw to 1 and compileExtraList to 0.
void voxelgram::compileCube(uint32_t listName) {
    cubeList = static_cast<int32_t>(listName);
    glNewList(listName, GL_COMPILE);
    drawCube();
    glEndList();
}

void voxelgram::drawCube() const {
    for (const cubeFace& face : kCubeFaces) {
        // calcNormals is read while the list is compiled, so the list keeps the choice made at
        // that time.
        if (calcNormals) glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
        glBegin(GL_QUADS);
        for (const auto& v : face.corners) glVertex3f(v[0], v[1], v[2]);
        glEnd();
    }
}

// Gives a cell's centre and half widths in scene coordinates. With 4 rows, offset 10 and delta 2
// the grid runs from 10 to 16, the cell width is 3 * 2 / 4 = 1.5, and row 0 has its centre at
// 10.75. With a single row the cell runs from 9 to 11 around 10. Origin 13, scale 0.5 and shift 0
// then put 10.75 at -1.125 with a half width of 0.375.
void voxelgram::cellPlacement(const sampleGrid& grid, int32_t i, int32_t j, int32_t k,
                              double centre[3], double halfWidth[3]) const {
    const int32_t index[3] = {i, j, k};
    if (scalingMode & kUnscaled) {
        for (int d = 0; d < 3; ++d) {
            centre[d] = index[d];
            halfWidth[d] = 0.5;
        }
        return;
    }
    // The member has the same name as its type and hides it, so the type needs the word struct.
    const struct sceneScaling& s = sceneScaling;
    const double origins[3] = {s.xOrigin, s.yOrigin, s.zOrigin};
    const double scales[3] = {s.xScale, s.yScale, s.zScale};
    const double shifts[3] = {s.xShift, s.yShift, s.zShift};
    for (int d = 0; d < 3; ++d) {
        // An absent dimension has size 0 and is treated as a single line.
        const int32_t n = grid.dimSizes[d] > 0 ? grid.dimSizes[d] : 1;
        // The extent from the first grid line to the last, in n equal
        // cells; a single line has a cell of one delta around it.
        const double width = n > 1 ? (n - 1) * grid.deltas[d] / n : grid.deltas[d];
        const double first = grid.offsets[d] + (n > 1 ? 0 : -0.5 * grid.deltas[d]);
        const double data = first + (index[d] + 0.5) * width;
        centre[d] = (data - origins[d]) * scales[d] - shifts[d];
        halfWidth[d] = 0.5 * width * scales[d];
    }
}

void voxelgram::draw(drawContext* context) {
    (void)context;
    if (!waveRef || !waveRef->wave) return;
    sampleGrid grid;
    if (openSampleGrid(waveRef->wave, grid)) return;
    // Made before the point pass, since GL refuses glGenLists and glNewList between glBegin and
    // glEnd. If no list can be had, the cubes are left out.
    if (cubeList == -1 || !glIsList(static_cast<GLuint>(cubeList))) {
        const GLuint made = glGenLists(1);
        if (made) {
            compileCube(made);
            ownsCubeList = 1;
        }
    }
    if (mode != 0 && mode != 1) return;
    if (mode == 0) {
        glPointSize(static_cast<GLfloat>(lineWidth));
        glBegin(GL_POINTS);
    }
    const bool haveCube = cubeList != -1 && glIsList(static_cast<GLuint>(cubeList));
    const int32_t rows = grid.dimSizes[0], columns = grid.dimSizes[1], layers = grid.dimSizes[2];
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < columns; ++j)
            for (int32_t k = 0; k < layers; ++k) {
                const double v = grid.getValue(i, j, k);
                if (std::isnan(v)) continue;
                for (int32_t l = 0; l < levelCount; ++l) {
                    // A value within tolerance of several levels is drawn once for each. The
                    // comparison is strict, so a tolerance of 0 draws nothing.
                    if (!(std::fabs(v - levelValue[l]) < tolerance)) continue;
                    safeColor4d(levelRed[l], levelGreen[l], levelBlue[l], levelAlpha[l]);
                    double centre[3], half[3];
                    cellPlacement(grid, i, j, k, centre, half);
                    if (mode == 0) {
                        glVertex3d(centre[0], centre[1], centre[2]);
                    } else if (haveCube) {
                        // Each cell starts from the same matrix; without the push and pop, the
                        // moves and scales would pile up from cell to cell.
                        glPushMatrix();
                        glTranslated(centre[0], centre[1], centre[2]);
                        glScaled(half[0], half[1], half[2]);
                        glCallList(static_cast<GLuint>(cubeList));
                        glPopMatrix();
                    }
                }
            }
    if (mode == 0) glEnd();
}

}  // namespace trivex
