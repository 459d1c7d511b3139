// The surface's drawing: the point, fill and grid-line passes over the
// nine source layouts, each with its own colouring (none, constant colours,
// a colour table through the object's colour-table scaling, or a colour
// wave with one colour per data element). Every coordinate is read through
// a sampler that applies the object's scene scaling.
#include "SurfaceDraw.h"

#include "ColorTableDraw.h"
#include "ColorTables.h"
#include "CtabScaling.h"
#include "DrawContext.h"
#include "DrawObject.h"
#include "Normals.h"
#include "RetainedVertices.h"
#include "SmallRoutines.h"
#include "TrivexErrors.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace trivex {
namespace {

// The texture-type value of generated texture coordinates.
constexpr int32_t kGeneratedTexture = 1;
// The texture type of a texture read from a wave.
constexpr int32_t kWaveTexture = 2;

constexpr int32_t kSliceModes = SRC_VOLUME_Z_PLANE | SRC_VOLUME_Y_PLANE | SRC_VOLUME_X_PLANE;

// ---- stepping of matrix layouts -----------------------------------------

// The row bands [i, i + di] of a matrix of `rows` rows with the row step:
// the last bands shrink so that the last row is reached.
template <typename Band>
void forEachBand(int32_t rows, int32_t step, Band band) {
    int32_t di = step < 1 ? 1 : step;
    for (int32_t i = 0; i < rows - 1; i += di) {
        if (i + di >= rows - 1) di = std::max(rows - i - 2, 1);
        band(i, di);
    }
}

// The column step to take from column j: shortened so that it ends on the
// last column at most.
inline int32_t columnStep(int32_t j, int32_t dj, int32_t columns) {
    if (j + dj >= columns) dj = std::max(columns - j - 1, 1);
    return dj;
}

// ---- colours -----------------------------------------------------------

// The colour of a table colouring for groups of corners.
struct tableColoring {
    const ctabScaling* scaling = nullptr;
    const float* colors = nullptr;
    // Whether the scaling flags choose the value (else the default
    // mapping of the data z range).
    bool byFlags = false;
    int32_t itemFlags = 0;
    const waveRef* ref = nullptr;
    int32_t n = 0;

    void indices(const float* x, const float* y, const float* z, int32_t* out,
                 int32_t count) const {
        if (byFlags)
            ctabIndicesFor(*scaling, x, y, z, out, count);
        else
            defaultCtabIndices(z, out, count, itemFlags, ref, n);
    }
    void apply(int32_t index) const { ctabApplyColor(*scaling, index, colors); }
};

// The colours of a colour wave: the wave opened as a sampler and how many
// components its elements hold.
struct waveColoring {
    sampleGrid grid;
    int32_t rows = 0, columns = 0, layers = 0;

    // 0 or the sampler's code.
    int open(const waveRef* ref) {
        if (!ref || !ref->wave) return ERR_NO_WAVE;
        if (int err = openSampleGrid(ref->wave, grid)) return err;
        rows = grid.dimSizes[0];
        columns = grid.dimSizes[1];
        layers = grid.dimSizes[2];
        grid.selectGridColorReader(layers >= 4, 1);
        grid.selectColorReader(columns >= 4, 1);
        return 0;
    }
    // The colour of grid element (i, j), when it lies inside the wave (or
    // always, with `nearest`, from the nearest element).
    void gridColor(int32_t i, int32_t j, bool nearest = false) const {
        if (!nearest && (i >= rows || j >= columns)) return;
        float r, g, b, a;
        grid.readGridColor(i, j, r, g, b, a);
        safeColor4f(r, g, b, a);
    }
    // The colour of row i of a two-dimensional colour wave.
    void rowColor(int32_t i, bool nearest = false) const {
        if (!nearest && i >= rows) return;
        float r, g, b, a;
        grid.readColor(i, r, g, b, a);
        safeColor4f(r, g, b, a);
    }
};

// ---- the drawing state of one pass ------------------------------------

struct corners4 {
    float x[4], y[4], z[4];
};

class surfacePass {
public:
    explicit surfacePass(surface& s) : s_(s) {}

    // Opens the data wave: 0, ERR_NO_WAVE or the sampler's code.
    int open() {
        if (!s_.waveRef || !s_.waveRef->wave) return ERR_NO_WAVE;
        if (int err = openSampleGrid(s_.waveRef->wave, grid_)) return err;
        grid_.scaling = &s_.sceneScaling;
        rows_ = grid_.dimSizes[0];
        columns_ = grid_.dimSizes[1];
        layers_ = grid_.dimSizes[2];
        return 0;
    }

    int fill();
    void gridLines();
    void points();

private:
    // The vertex of grid element (i, j) of the parametric layout.
    void parametric(int32_t i, int32_t j, float& x, float& y, float& z) const {
        x = static_cast<float>(grid_.sceneX(grid_.getValue(i, j, 0)));
        y = static_cast<float>(grid_.sceneY(grid_.getValue(i, j, 1)));
        z = static_cast<float>(grid_.sceneZ(grid_.getValue(i, j, 2)));
    }
    void normal(const float* n) const {
        if (s_.calcNormals) runNormal3fv(n);
    }
    void texture(int32_t i, int32_t j) const {
        if (s_.textureType != kGeneratedTexture) return;
        const float s = rows_ > 1 ? static_cast<float>(i) / static_cast<float>(rows_ - 1) : 0;
        const float t = columns_ > 1 ? static_cast<float>(j) / static_cast<float>(columns_ - 1) : 0;
        runTexCoord2f(s, t);
    }
    bool tableFor(bool lines, tableColoring& coloring);
    bool lineColoring(tableColoring& table, waveColoring& colorWave);

    int matrixStrips(const tableColoring* table);
    int matrixCells(const waveColoring& colorWave);
    void triangles(const tableColoring* table, const waveColoring* colorWave);
    void parametricStrips(const tableColoring* table, const waveColoring* colorWave);
    void quads(const tableColoring* table, const waveColoring* colorWave);
    void slice(const tableColoring& table);

    void cellLines(const tableColoring* table, const waveColoring* colorWave);
    void triangleLines(const tableColoring* table, const waveColoring* colorWave);
    void parametricLines(const tableColoring* table, const waveColoring* colorWave);
    void quadLines(const tableColoring* table, const waveColoring* colorWave);

    surface& s_;
    sampleGrid grid_;
    int32_t rows_ = 0, columns_ = 0, layers_ = 0;
    // A corner's normal stays what it was when a normal routine cannot
    // form it.
    float normals_[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
};

// The loaded colour table of the fill or of the lines, loaded when none is
// there, and the scaling prepared for it; false when no table can be had.
bool surfacePass::tableFor(bool lines, tableColoring& coloring) {
    std::unique_ptr<float[]>& colors = lines ? s_.lineColors : s_.surfaceColors;
    int32_t& count = lines ? s_.lineColorCount : s_.surfaceColorCount;
    ctabScaling& scaling = lines ? s_.lineScaling : s_.surfaceScaling;
    if (!colors) {
        colors.reset(loadColorTable(lines ? s_.lineCTab : s_.surfaceCTab, &count, scaling.inverse));
        if (!colors) return false;
    }
    prepareCtabScaling(scaling, s_.waveRef, s_.sceneScaling, s_.colorRangeMin, s_.colorRangeMax,
                       count, colors.get());
    coloring.scaling = &scaling;
    coloring.colors = colors.get();
    coloring.byFlags = scaling.scalingFlags != 0;
    coloring.itemFlags = s_.scalingMode;
    coloring.ref = s_.waveRef;
    coloring.n = count;
    return true;
}

// ---- fill --------------------------------------------------------------

// Quad strips along each row band; a pair with NaN is stepped over and the
// strip goes on from the next readable pair.
int surfacePass::matrixStrips(const tableColoring* table) {
    const int32_t layer = s_.plane;
    forEachBand(rows_, s_.xStep, [&](int32_t i, int32_t di) {
        runBegin(GL_QUAD_STRIP);
        float lx[2], ly[2], lz[2];
        int32_t j = 0;
        while (j < columns_ && grid_.readRowSegment(i, j, layer, di, lx, ly, lz) != 0) ++j;
        if (j < columns_) {
            bool restart = true;
            int32_t dj = columnStep(j, s_.yStep < 1 ? 1 : s_.yStep, columns_);
            j += dj;
            while (j < columns_) {
                dj = columnStep(j, dj, columns_);
                float ry[2], rz[2];
                if (grid_.readRowSegmentYZ(i, j, layer, di, ry, rz) != 0) {
                    // Over the gap to the next readable pair, which starts
                    // the strip again.
                    for (j += dj; j < columns_; j += dj) {
                        dj = columnStep(j, dj, columns_);
                        if (grid_.readRowSegmentYZ(i, j, layer, di, ly, lz) == 0) break;
                    }
                    if (j >= columns_) break;
                    restart = true;
                    j += dj;
                    continue;
                }
                // L0, L1, R0, R1
                const corners4 c{{lx[0], lx[1], lx[0], lx[1]},
                                 {ly[0], ly[1], ry[0], ry[1]},
                                 {lz[0], lz[1], rz[0], rz[1]}};
                if (s_.calcNormals) cellCornerNormals(c.x, c.y, c.z, normals_);
                int32_t index[4] = {};
                if (table) table->indices(c.x, c.y, c.z, index, 4);
                for (int k = restart ? 0 : 2; k < 4; ++k) {
                    if (table) table->apply(index[k]);
                    normal(&normals_[3 * k]);
                    runVertex3f(c.x[k], c.y[k], c.z[k]);
                }
                restart = false;
                ly[0] = ry[0], ly[1] = ry[1], lz[0] = rz[0], lz[1] = rz[1];
                j += dj;
            }
        }
        runEnd();
    });
    return 0;
}

// Each cell its own polygon, coloured by the colour wave; cells with NaN
// are left out.
int surfacePass::matrixCells(const waveColoring& colorWave) {
    if (colorWave.layers < 3) return ERR_COLOR_WAVE_SIZE;
    const int32_t layer = s_.plane;
    forEachBand(rows_, s_.xStep, [&](int32_t i, int32_t di) {
        int32_t dj = s_.yStep < 1 ? 1 : s_.yStep;
        for (int32_t j = 0; j < columns_ - 1; j += dj) {
            dj = columnStep(j, dj, columns_);
            corners4 c;
            if (grid_.readCellQuad(i, j, layer, di, dj, c.x, c.y, c.z) != 0) continue;
            if (s_.calcNormals) cellCornerNormalsReversed(c.x, c.y, c.z, normals_);
            const int32_t ci[4] = {i, i, i + di, i + di};
            const int32_t cj[4] = {j, j + dj, j + dj, j};
            runBegin(GL_POLYGON);
            for (int k = 0; k < 4; ++k) {
                colorWave.gridColor(ci[k], cj[k]);
                normal(&normals_[3 * k]);
                runVertex3f(c.x[k], c.y[k], c.z[k]);
            }
            runEnd();
        }
    });
    return 0;
}

void surfacePass::triangles(const tableColoring* table, const waveColoring* colorWave) {
    const bool colored = table || colorWave;
    for (int32_t k = 0; k < rows_ / 3; ++k) {
        float x[3], y[3], z[3];
        if (grid_.readTriangle(3 * k, x, y, z) != 0) continue;
        int32_t index[3] = {};
        if (table) table->indices(x, y, z, index, 3);
        // Coloured triangles carry no normal.
        if (!colored && s_.calcNormals) triangleNormalFloat(x, y, z, normals_);
        runBegin(GL_TRIANGLES);
        for (int v = 0; v < 3; ++v) {
            if (table) table->apply(index[v]);
            if (colorWave) colorWave->rowColor(3 * k + v);
            if (!colored) normal(normals_);
            runVertex3f(x[v], y[v], z[v]);
        }
        runEnd();
    }
}

// Quad strips along each pair of rows, two columns a step; the last
// column of an odd count is a step of its own.
void surfacePass::parametricStrips(const tableColoring* table, const waveColoring* colorWave) {
    for (int32_t i = 0; i < rows_ - 1; ++i) {
        runBegin(GL_QUAD_STRIP);
        for (int32_t j = 0; j < columns_; j += 2) {
            const bool full = j <= columns_ - 2;
            // The cell whose corners give the normals: this step's, or for
            // the last column the cell that ends there.
            const int32_t jc = full ? j : columns_ - 2;
            const int32_t ci[4] = {i, i + 1, i, i + 1};
            const int32_t cj[4] = {jc, jc, jc + 1, jc + 1};
            corners4 c;
            for (int k = 0; k < 4; ++k) parametric(ci[k], cj[k], c.x[k], c.y[k], c.z[k]);
            if (s_.calcNormals) cellCornerNormalsFlipped(c.x, c.y, c.z, normals_);
            const int first = full ? 0 : 2;
            int32_t index[4] = {};
            if (table) table->indices(c.x, c.y, c.z, index, 4);
            for (int k = first; k < 4; ++k) {
                texture(ci[k], cj[k]);
                normal(&normals_[3 * k]);
                if (table) table->apply(index[k]);
                if (colorWave) colorWave->gridColor(ci[k], cj[k]);
                runVertex3f(c.x[k], c.y[k], c.z[k]);
            }
        }
        runEnd();
    }
}

void surfacePass::quads(const tableColoring* table, const waveColoring* colorWave) {
    const bool layered = s_.srcMode == SRC_QUADS;
    // Uncoloured quads of twelve columns go into one run of quads.
    const bool oneRun = !layered && !table && !colorWave;
    if (oneRun) runBegin(GL_QUADS);
    for (int32_t k = 0; k < rows_; ++k) {
        corners4 c;
        const int read =
            layered ? grid_.readQuad3D(k, c.x, c.y, c.z) : grid_.readQuad12(k, c.x, c.y, c.z);
        if (read != 0) continue;
        if (s_.calcNormals) cellCornerNormals(c.x, c.y, c.z, normals_);
        int32_t index[4] = {};
        if (table) table->indices(c.x, c.y, c.z, index, 4);
        if (!oneRun) runBegin(GL_POLYGON);
        for (int v = 0; v < 4; ++v) {
            if (table) table->apply(index[v]);
            if (colorWave) colorWave->gridColor(k, v);
            normal(&normals_[3 * v]);
            runVertex3f(c.x[v], c.y[v], c.z[v]);
        }
        if (!oneRun) runEnd();
    }
    if (oneRun) runEnd();
}

// A plane of a volume as a flat sheet coloured by its element values over
// the range of the values.
void surfacePass::slice(const tableColoring& table) {
    const ctabScaling& scaling = *table.scaling;
    const gridLimits& limits = s_.waveRef->limits;
    double bottom = limits.valueMin, top = limits.valueMax;
    if (scaling.scalingFlags & CTAB_VOLUME_DATA) {
        if (scaling.scalingFlags & CTAB_USER_MIN) bottom = scaling.userMin;
        if (scaling.scalingFlags & CTAB_USER_MAX) top = scaling.userMax;
    }
    const int32_t n = table.n;
    const double span = top - bottom == 0 ? 2 : top - bottom;
    const double f = n / span;
    // n equal bins over the range take the table's colours 1..n; values
    // below and above it take the guard colours.
    auto color = [&](double value) {
        if (std::isnan(value)) {
            runColor4f(1, 1, 1, 0);
            return;
        }
        int32_t index;
        if (value < bottom)
            index = 0;
        else if (value > top)
            index = n + 1;
        else
            index = std::min(static_cast<int32_t>((value - bottom) * f) + 1, n);
        table.apply(index);
    };
    const int32_t mode = s_.srcMode;
    const int32_t size = mode == SRC_VOLUME_Z_PLANE   ? layers_
                         : mode == SRC_VOLUME_Y_PLANE ? columns_
                                                      : rows_;
    s_.plane = std::max(0, std::min(s_.plane, size - 1));
    const int32_t p = s_.plane;
    if (s_.calcNormals) {
        if (mode == SRC_VOLUME_Z_PLANE) runNormal3f(0, 0, 1);
        if (mode == SRC_VOLUME_Y_PLANE) runNormal3f(0, 1, 0);
        if (mode == SRC_VOLUME_X_PLANE) runNormal3f(1, 0, 0);
    }
    // Strips across a (rows, or columns for the x plane) and along b.
    const int32_t across = mode == SRC_VOLUME_X_PLANE ? columns_ : rows_;
    const int32_t along = mode == SRC_VOLUME_Z_PLANE ? columns_ : layers_;
    for (int32_t a = 0; a < across - 1; ++a) {
        runBegin(GL_QUAD_STRIP);
        for (int32_t b = 0; b < along; ++b) {
            for (int32_t side = 0; side < 2; ++side) {
                const int32_t at = a + side;
                if (mode == SRC_VOLUME_Z_PLANE) {
                    color(grid_.getValue(at, b, p));
                    runVertex3f(grid_.rowToSceneX(at), grid_.columnToSceneY(b),
                                grid_.layerToSceneZ(p));
                } else if (mode == SRC_VOLUME_Y_PLANE) {
                    color(grid_.getValue(at, p, b));
                    runVertex3f(grid_.rowToSceneX(at), grid_.columnToSceneY(p),
                                grid_.layerToSceneZ(b));
                } else {
                    color(grid_.getValue(p, at, b));
                    runVertex3f(grid_.rowToSceneX(p), grid_.columnToSceneY(at),
                                grid_.layerToSceneZ(b));
                }
            }
        }
        runEnd();
    }
}

int surfacePass::fill() {
    const int32_t mode = s_.srcMode;
    const bool matrix = mode == SRC_MATRIX || mode == SRC_VOLUME;
    const bool sliceMode =
        mode == SRC_VOLUME_Z_PLANE || mode == SRC_VOLUME_Y_PLANE || mode == SRC_VOLUME_X_PLANE;
    switch (s_.surfaceColorType) {
        case COLOR_TYPE_NONE:
        case COLOR_TYPE_CONSTANT: {
            if (s_.surfaceColorType == COLOR_TYPE_CONSTANT) {
                setFaceColors(s_.frontColor, s_.backColor);
            }
            if (matrix) return matrixStrips(nullptr);
            if (mode == SRC_TRIANGLES)
                triangles(nullptr, nullptr);
            else if (mode == SRC_PARAMETRIC)
                parametricStrips(nullptr, nullptr);
            else if (mode == SRC_QUADS || mode == SRC_DISJOINT_QUADS)
                quads(nullptr, nullptr);
            else if (mode & kSliceModes)
                ZULHistoryNotice(
                    "You must associated a colortable or colorwave with this object.\r");
            return 0;
        }
        case COLOR_TYPE_TABLE: {
            tableColoring table;
            if (!tableFor(false, table)) return ERR_NOMEM;
            applyObjectMaterial(s_);
            if (matrix) return matrixStrips(&table);
            if (mode == SRC_TRIANGLES)
                triangles(&table, nullptr);
            else if (mode == SRC_PARAMETRIC)
                parametricStrips(&table, nullptr);
            else if (mode == SRC_QUADS || mode == SRC_DISJOINT_QUADS)
                quads(&table, nullptr);
            else if (sliceMode)
                slice(table);
            else if (mode & kSliceModes) {
                ZULHistoryNotice("Bad surface source mode.\r");
                return ERR_UNSPECIFIED;
            }
            return 0;
        }
        case COLOR_TYPE_WAVE: {
            if (!s_.surfaceColorWave || !s_.surfaceColorWave->wave) return 0;
            applyObjectMaterial(s_);
            waveColoring colorWave;
            if (int err = colorWave.open(s_.surfaceColorWave.get())) return err;
            colorWave.grid.scaling = &s_.sceneScaling;
            if (matrix) return matrixCells(colorWave);
            if (mode == SRC_TRIANGLES)
                triangles(nullptr, &colorWave);
            else if (mode == SRC_PARAMETRIC)
                parametricStrips(nullptr, &colorWave);
            else if (mode == SRC_QUADS || mode == SRC_DISJOINT_QUADS) {
                if (colorWave.rows < rows_ || colorWave.columns < 4) return ERR_COLOR_WAVE_SIZE;
                quads(nullptr, &colorWave);
            }
            return 0;
        }
        default: return 0;
    }
}

// ---- grid lines --------------------------------------------------------

// One line strip round each cell that reads without NaN; without a
// colouring the cells at column 0 close their strip.
void surfacePass::cellLines(const tableColoring* table, const waveColoring* colorWave) {
    const bool plain = !table && !colorWave;
    const int32_t layer = s_.plane;
    forEachBand(rows_, s_.xStep, [&](int32_t i, int32_t di) {
        int32_t dj = s_.yStep < 1 ? 1 : s_.yStep;
        for (int32_t j = 0; j < columns_ - 1; j += dj) {
            dj = columnStep(j, dj, columns_);
            corners4 c;
            if (grid_.readCellQuad(i, j, layer, di, dj, c.x, c.y, c.z) != 0) continue;
            const int32_t ci[4] = {i, i, i + di, i + di};
            const int32_t cj[4] = {j, j + dj, j + dj, j};
            int32_t index[4] = {};
            if (table) table->indices(c.x, c.y, c.z, index, 4);
            runBegin(GL_LINE_STRIP);
            for (int k = 0; k < 4; ++k) {
                if (table) table->apply(index[k]);
                if (colorWave) colorWave->gridColor(ci[k], cj[k]);
                runVertex3f(c.x[k], c.y[k], c.z[k]);
            }
            if (plain && j == 0) runVertex3f(c.x[0], c.y[0], c.z[0]);
            runEnd();
        }
    });
}

// Each triangle closed, except with a colour wave; the repeated first
// corner keeps the colour of the third.
void surfacePass::triangleLines(const tableColoring* table, const waveColoring* colorWave) {
    for (int32_t k = 0; k < rows_ / 3; ++k) {
        float x[3], y[3], z[3];
        if (grid_.readTriangle(3 * k, x, y, z) != 0) continue;
        int32_t index[3] = {};
        if (table) table->indices(x, y, z, index, 3);
        runBegin(GL_LINE_STRIP);
        for (int v = 0; v < 3; ++v) {
            if (table) table->apply(index[v]);
            if (colorWave) colorWave->rowColor(3 * k + v);
            runVertex3f(x[v], y[v], z[v]);
        }
        if (!colorWave) runVertex3f(x[0], y[0], z[0]);
        runEnd();
    }
}

// A line along every row and every column of the parametric grid.
void surfacePass::parametricLines(const tableColoring* table, const waveColoring* colorWave) {
    auto vertex = [&](int32_t i, int32_t j) {
        float x, y, z;
        parametric(i, j, x, y, z);
        if (table) {
            int32_t index = 0;
            table->indices(&x, &y, &z, &index, 1);
            table->apply(index);
        }
        if (colorWave) colorWave->gridColor(i, j);
        runVertex3f(x, y, z);
    };
    for (int32_t i = 0; i < rows_; ++i) {
        runBegin(GL_LINE_STRIP);
        for (int32_t j = 0; j < columns_; ++j) vertex(i, j);
        runEnd();
    }
    for (int32_t j = 0; j < columns_; ++j) {
        runBegin(GL_LINE_STRIP);
        for (int32_t i = 0; i < rows_; ++i) vertex(i, j);
        runEnd();
    }
}

// The quads' outlines: those of twelve columns closed unless coloured by a
// colour wave (the repeated corner keeps the fourth corner's colour), the
// others open.
void surfacePass::quadLines(const tableColoring* table, const waveColoring* colorWave) {
    const bool layered = s_.srcMode == SRC_QUADS;
    const bool closed = !layered && !colorWave;
    for (int32_t k = 0; k < rows_; ++k) {
        corners4 c;
        const int read =
            layered ? grid_.readQuad3D(k, c.x, c.y, c.z) : grid_.readQuad12(k, c.x, c.y, c.z);
        if (read != 0) continue;
        int32_t index[4] = {};
        if (table) table->indices(c.x, c.y, c.z, index, 4);
        runBegin(GL_LINE_STRIP);
        for (int v = 0; v < 4; ++v) {
            if (table) table->apply(index[v]);
            if (colorWave) colorWave->gridColor(k, v);
            runVertex3f(c.x[v], c.y[v], c.z[v]);
        }
        if (closed) runVertex3f(c.x[0], c.y[0], c.z[0]);
        runEnd();
    }
}

// The colouring of grid lines and points as the line colour type sets it:
// constant colours set now, a loaded table or an opened colour wave for the
// vertices; false when the pass has nothing to draw with.
bool surfacePass::lineColoring(tableColoring& table, waveColoring& colorWave) {
    switch (s_.lineColorType) {
        case COLOR_TYPE_NONE: return true;
        case COLOR_TYPE_CONSTANT: {
            setFaceColors(s_.lineColor, s_.lineColor);
            return true;
        }
        case COLOR_TYPE_TABLE: applyObjectMaterial(s_); return tableFor(true, table);
        case COLOR_TYPE_WAVE:
            if (!s_.lineColorWave || !s_.lineColorWave->wave) return false;
            applyObjectMaterial(s_);
            return colorWave.open(s_.lineColorWave.get()) == 0;
        default: return false;
    }
}

void surfacePass::gridLines() {
    const int32_t mode = s_.srcMode;
    tableColoring tableState;
    waveColoring waveState;
    if (!lineColoring(tableState, waveState)) return;
    const tableColoring* table = s_.lineColorType == COLOR_TYPE_TABLE ? &tableState : nullptr;
    const waveColoring* colorWave = s_.lineColorType == COLOR_TYPE_WAVE ? &waveState : nullptr;
    const bool quadModes = mode == SRC_QUADS || mode == SRC_DISJOINT_QUADS;
    if (colorWave && quadModes && (colorWave->rows < rows_ || colorWave->columns < 4)) return;
    if (mode == SRC_MATRIX || mode == SRC_VOLUME)
        cellLines(table, colorWave);
    else if (mode == SRC_TRIANGLES)
        triangleLines(table, colorWave);
    else if (mode == SRC_PARAMETRIC)
        parametricLines(table, colorWave);
    else if (quadModes)
        quadLines(table, colorWave);
}

// ---- points ------------------------------------------------------------

void surfacePass::points() {
    const int32_t mode = s_.srcMode;
    if (mode & kSliceModes) return;
    tableColoring table;
    waveColoring colorWave;
    const bool byTable = s_.lineColorType == COLOR_TYPE_TABLE;
    const bool byWave = s_.lineColorType == COLOR_TYPE_WAVE;
    if (!lineColoring(table, colorWave)) return;
    // One point with its colour: from the table by its position, or from
    // the colour wave's element (i, j) (a row of a two-dimensional one when
    // j is negative).
    auto point = [&](float x, float y, float z, int32_t i, int32_t j, bool nearest) {
        if (byTable) ctabColorVertex(*table.scaling, x, y, z, table.colors);
        if (byWave) {
            if (j < 0)
                colorWave.rowColor(i, nearest);
            else
                colorWave.gridColor(i, j, nearest);
        }
        runVertex3f(x, y, z);
    };
    runBegin(GL_POINTS);
    if (byWave) {
        const double* c = s_.lineColor;
        safeColor4d(c[0], c[1], c[2], c[3]);
    }
    if (mode == SRC_MATRIX || mode == SRC_VOLUME) {
        for (int32_t i = 0; i < rows_; ++i)
            for (int32_t j = 0; j < columns_; ++j) {
                double x, y, z;
                if (grid_.readGridPoint(i, j, s_.plane, x, y, z) != 0) continue;
                point(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), i, j,
                      false);
            }
    } else if (mode == SRC_TRIANGLES) {
        for (int32_t k = 0; k < rows_ / 3; ++k) {
            double x[3], y[3], z[3];
            if (grid_.readTriangle(3 * k, x, y, z) != 0) continue;
            for (int v = 0; v < 3; ++v)
                point(static_cast<float>(x[v]), static_cast<float>(y[v]), static_cast<float>(z[v]),
                      3 * k + v, -1, true);
        }
    } else if (mode == SRC_PARAMETRIC) {
        for (int32_t i = 0; i < rows_; ++i)
            for (int32_t j = 0; j < columns_; ++j) {
                float x, y, z;
                parametric(i, j, x, y, z);
                point(x, y, z, i, j, true);
            }
    } else if (mode == SRC_QUADS || mode == SRC_DISJOINT_QUADS) {
        for (int32_t k = 0; k < rows_; ++k) {
            double x[4], y[4], z[4];
            const int read =
                mode == SRC_QUADS ? grid_.readQuad3D(k, x, y, z) : grid_.readQuad12(k, x, y, z);
            if (read != 0) continue;
            for (int v = 0; v < 4; ++v)
                point(static_cast<float>(x[v]), static_cast<float>(y[v]), static_cast<float>(z[v]),
                      k, v, true);
        }
    }
    runEnd();
}

// The failure of a fill in the history: the line that says the fill
// stopped (the sampler and the slice write their own messages first).
void reportFillFailure() {
    ZULHistoryNotice("Trivex error caught in surface fill.\r");
}

}  // namespace

void drawSurface(surface& item, drawContext* context) {
    item.colorRangeMax = 1;
    item.colorRangeMin = -1;
    if (context && context->scaling) {
        // The scene's data z range is what its scaling maps onto -shift..shift.
        const struct sceneScaling& s = *context->scaling;
        item.colorRangeMin = s.zOrigin;
        item.colorRangeMax = s.zScale != 0 ? s.zOrigin + 2 * s.zShift / s.zScale : s.zOrigin;
    }
    if (item.fillMode == (FILL_GRID_LINES | FILL_SURFACE)) {
        drawSurfaceGridLines(item);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
        drawSurfaceFill(item);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
        if (item.fillMode & FILL_POINTS) drawSurfacePoints(item);
        if (item.fillMode & FILL_SURFACE) drawSurfaceFill(item);
        if (item.fillMode & FILL_GRID_LINES) drawSurfaceGridLines(item);
    }
    if (item.textureType == kWaveTexture && item.textureCoordWave)
        item.textureCoordStamp = GetWaveChangeStamp(item.textureCoordWave);
}

void drawSurfacePoints(surface& item) {
    if (!(item.pointSize() > 0)) return;
    surfacePass pass(item);
    if (pass.open() != 0) return;
    setPointSize(item.pointSize());
    pass.points();
}

void drawSurfaceFill(surface& item) {
    surfacePass pass(item);
    int err = pass.open();
    if (err == 0) {
        // While the object's list compiles, the fill's runs go into a
        // vertex buffer.
        const retainedRuns retained(&item);
        err = pass.fill();
    }
    if (err) reportFillFailure();
}

void drawSurfaceGridLines(surface& item) {
    if (!(item.lineWidth > 0)) return;
    surfacePass pass(item);
    if (pass.open() != 0) return;
    setLineWidth(item.lineWidthType == 1 ? static_cast<GLfloat>(item.lineWidth) : 1.0f);
    pass.gridLines();
}

}  // namespace trivex
