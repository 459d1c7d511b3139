// The marching-cubes and marching-tetrahedra tables, the triangles of one
// cell, the grid walk and the gradient normal.
#include "IsoTables.h"
#include "IsoReferenceWalk.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace {

using namespace trivex;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

int edgeMaskOf(const int8_t* row) {
    int mask = 0;
    for (int t = 0; row[t] != -1; ++t) mask |= 1 << row[t];
    return mask;
}

int crossingEdges(int index, const int8_t (*edges)[2], int edgeCount) {
    int mask = 0;
    for (int e = 0; e < edgeCount; ++e)
        if (((index >> edges[e][0]) & 1) != ((index >> edges[e][1]) & 1)) mask |= 1 << e;
    return mask;
}

TEST(IsoTables, EveryRowUsesExactlyTheEdgesThatSeparateInsideFromOutside) {
    for (int m = 0; m < 256; ++m) {
        const int crossing = crossingEdges(m, kCubeEdgeCorners, 12);
        EXPECT_EQ(kCubeEdgeTable[m], crossing) << "cube index " << m;
        EXPECT_EQ(edgeMaskOf(kCubeTriangleTable[m]), crossing) << "cube index " << m;
        int length = 0;
        while (kCubeTriangleTable[m][length] != -1) ++length;
        EXPECT_EQ(length % 3, 0) << "cube index " << m;
        EXPECT_LE(length, 15) << "cube index " << m;
    }
    for (int t = 0; t < 16; ++t) {
        const int crossing = crossingEdges(t, kTetraEdges, 6);
        EXPECT_EQ(kTetraEdgeFlags[t], crossing) << "tetrahedron index " << t;
        EXPECT_EQ(edgeMaskOf(kTetraTriangleTable[t]), crossing) << "tetrahedron index " << t;
    }
    // The six tetrahedra share the diagonal from corner 0 to corner 6.
    for (const auto& tetra : kCubeTetrahedra) {
        EXPECT_EQ(tetra[0], 0);
        EXPECT_EQ(tetra[3], 6);
    }
}

// Corner n of the unit cell at its row, column and layer offsets.
void unitCell(isoPoint corners[8]) {
    for (int n = 0; n < 8; ++n)
        corners[n] = {{float(kCubeCornerOffsets[n][0]), float(kCubeCornerOffsets[n][1]),
                       float(kCubeCornerOffsets[n][2])}};
}

isoPoint midpoint(int a, int b) {
    isoPoint corners[8];
    unitCell(corners);
    isoPoint p;
    for (int c = 0; c < 3; ++c) p.xyz[c] = (corners[a].xyz[c] + corners[b].xyz[c]) / 2;
    return p;
}

bool samePoint(const isoPoint& a, const isoPoint& b, float tolerance = 1e-6f) {
    for (int c = 0; c < 3; ++c)
        if (!(std::fabs(a.xyz[c] - b.xyz[c]) <= tolerance)) return false;
    return true;
}

// A volume of 2 x 2 x 2 elements whose corner 0 holds 1 and the others 0,
// walked at iso value 0.5 (also through a sampled float wave).
TEST(IsoTables, OneCornerAboveTheIsoValue) {
    const std::vector<float> stored = {1, 0, 0, 0, 0, 0, 0, 0};
    const int32_t sizes[4] = {2, 2, 2, 0};
    sampleGrid grid;
    ASSERT_EQ(grid.init(stored.data(), 2, sizes), 0);
    std::vector<isoTriangle> cubes, tetrahedra;
    int cells = 0;
    walkIsoGrid(grid, nullptr, [&](const isoCell& cell) {
        ++cells;
        isoTriangle found[12];
        cubes.insert(cubes.end(), found,
                     found + polygoniseCube(cell.corners, cell.values, 0.5, found));
        tetrahedra.insert(tetrahedra.end(), found,
                          found + polygoniseCellTetrahedra(cell.corners, cell.values, 0.5, found));
        return 0;
    });
    EXPECT_EQ(cells, 1);
    ASSERT_EQ(cubes.size(), 1u);
    // Cube index 254: edges 0 (corners 0-1), 3 (3-0) and 8 (0-4), in the
    // table's order.
    EXPECT_TRUE(samePoint(cubes[0].vertex[0], midpoint(0, 1)));
    EXPECT_TRUE(samePoint(cubes[0].vertex[1], midpoint(0, 3)));
    EXPECT_TRUE(samePoint(cubes[0].vertex[2], midpoint(0, 4)));
    ASSERT_EQ(tetrahedra.size(), 6u);
    for (size_t t = 0; t < tetrahedra.size(); ++t) {
        // Each vertex is the midpoint of an edge from corner 0 of the
        // tetrahedron, which is the cell's corner 0.
        for (int t4 = 0; t4 < 3; ++t4) {
            const int8_t* tetra = kCubeTetrahedra[t];
            bool onEdgeFromCorner0 = false;
            for (int n = 1; n < 4; ++n)
                onEdgeFromCorner0 |= samePoint(tetrahedra[t].vertex[t4], midpoint(0, tetra[n]));
            EXPECT_TRUE(onEdgeFromCorner0) << "tetrahedron " << t << " vertex " << t4;
        }
    }
}

TEST(IsoTables, ACornerAtTheIsoValue) {
    isoPoint corners[8];
    unitCell(corners);
    // Cubes: a corner at the iso value is outside, and a vertex next to it
    // snaps onto it.
    const double atIso[8] = {0.5, 0, 0, 0, 0, 0, 0, 0};
    isoTriangle found[12];
    ASSERT_EQ(polygoniseCube(corners, atIso, 0.5, found), 1);
    for (const isoPoint& p : found[0].vertex) EXPECT_TRUE(samePoint(p, corners[0]));
    const double othersAbove[8] = {0.5, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(polygoniseCube(corners, othersAbove, 0.5, found), 0);
    // Tetrahedra: the same corner is inside.
    isoPoint tetra[4] = {corners[0], corners[1], corners[2], corners[6]};
    const double tetraAtIso[4] = {0.5, 1, 1, 1};
    ASSERT_EQ(polygoniseTetrahedron(tetra, tetraAtIso, 0.5, found), 1);
    for (const isoPoint& p : found[0].vertex) EXPECT_TRUE(samePoint(p, corners[0]));
    const double tetraBelow[4] = {0.5, 0, 0, 0};
    EXPECT_EQ(polygoniseTetrahedron(tetra, tetraBelow, 0.5, found), 0);
}

TEST(IsoTables, EqualValuesInSinglePrecisionGiveTheMidpoint) {
    isoPoint corners[8];
    unitCell(corners);
    isoPoint tetra[4] = {corners[0], corners[1], corners[2], corners[6]};
    // Corner 0 inside, the others beyond the iso value by less than single
    // precision resolves.
    const double values[4] = {0.1, 0.1 + 1e-12, 0.1 + 1e-12, 0.1 + 1e-12};
    isoTriangle found[2];
    ASSERT_EQ(polygoniseTetrahedron(tetra, values, 0.1 + 5e-13, found), 1);
    for (const isoPoint& p : found[0].vertex) {
        bool isMidpoint = false;
        for (int n : {1, 2, 6}) isMidpoint |= samePoint(p, midpoint(0, n));
        EXPECT_TRUE(isMidpoint);
    }
}

TEST(IsoTables, NaNValuesGiveNoTrianglesAndNoNaNVertices) {
    isoPoint corners[8];
    unitCell(corners);
    isoTriangle found[12];
    const double allNaN[8] = {kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN};
    EXPECT_EQ(polygoniseCube(corners, allNaN, 0.5, found), 0);
    EXPECT_EQ(polygoniseCellTetrahedra(corners, allNaN, 0.5, found), 0);
    // One NaN corner beside a crossing: whatever is drawn has numbers only.
    const double oneNaN[8] = {1, kNaN, 0, 0, 0, 0, 0, 0};
    const int cubes = polygoniseCube(corners, oneNaN, 0.5, found);
    for (int t = 0; t < cubes; ++t)
        for (const isoPoint& p : found[t].vertex)
            for (float c : p.xyz) EXPECT_FALSE(std::isnan(c));
    const int tetrahedra = polygoniseCellTetrahedra(corners, oneNaN, 0.5, found);
    EXPECT_GT(tetrahedra, 0);
    for (int t = 0; t < tetrahedra; ++t)
        for (const isoPoint& p : found[t].vertex)
            for (float c : p.xyz) EXPECT_FALSE(std::isnan(c));
}

// Merges vertices closer than a tolerance and counts, for each directed
// edge between merged vertices, how often triangles use it.
struct meshEdges {
    std::vector<isoPoint> points;
    std::map<std::array<int64_t, 3>, std::vector<int>> buckets;
    std::map<std::pair<int, int>, int> directed;
    int degenerate = 0;

    int indexOf(const isoPoint& p) {
        const float cell = 1e-3f;
        std::array<int64_t, 3> key;
        for (int c = 0; c < 3; ++c) key[c] = static_cast<int64_t>(std::floor(p.xyz[c] / cell));
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto found = buckets.find({key[0] + dx, key[1] + dy, key[2] + dz});
                    if (found == buckets.end()) continue;
                    for (int index : found->second)
                        if (samePoint(points[index], p, 1e-4f)) return index;
                }
        points.push_back(p);
        buckets[key].push_back(static_cast<int>(points.size()) - 1);
        return static_cast<int>(points.size()) - 1;
    }

    void add(const isoTriangle& triangle) {
        int v[3];
        for (int n = 0; n < 3; ++n) v[n] = indexOf(triangle.vertex[n]);
        if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) {
            ++degenerate;
            return;
        }
        for (int n = 0; n < 3; ++n) ++directed[{v[n], v[(n + 1) % 3]}];
    }
};

// The distance from a centre off the grid points on a 64^3 grid: every
// vertex lies within half a cell of the sphere, and the triangles close up
// into one surface, each edge met by two triangles in opposite directions.
TEST(IsoTables, SphereOfADistanceField) {
    const double centre[3] = {31.7, 32.3, 31.9}, radius = 20.3;
    isoGridPlacement placement;
    for (int d = 0; d < 3; ++d) placement.sizes[d] = 64;
    auto distance = [&](int32_t i, int32_t j, int32_t k) {
        return std::sqrt((i - centre[0]) * (i - centre[0]) + (j - centre[1]) * (j - centre[1]) +
                         (k - centre[2]) * (k - centre[2]));
    };
    for (const bool cubes : {true, false}) {
        meshEdges mesh;
        int triangles = 0;
        double worst = 0;
        walkIsoGrid(placement, distance, [&](const isoCell& cell) {
            isoTriangle found[12];
            const int n = cubes
                              ? polygoniseCube(cell.corners, cell.values, radius, found)
                              : polygoniseCellTetrahedra(cell.corners, cell.values, radius, found);
            for (int t = 0; t < n; ++t) {
                mesh.add(found[t]);
                for (const isoPoint& p : found[t].vertex) {
                    double r2 = 0;
                    for (int c = 0; c < 3; ++c)
                        r2 += (p.xyz[c] - centre[c]) * (p.xyz[c] - centre[c]);
                    worst = std::max(worst, std::fabs(std::sqrt(r2) - radius));
                }
            }
            triangles += n;
            return 0;
        });
        SCOPED_TRACE(cubes ? "cubes" : "tetrahedra");
        EXPECT_GT(triangles, 1000);
        EXPECT_LT(worst, 0.5);
        int open = 0, doubled = 0;
        for (const auto& [edge, count] : mesh.directed) {
            const auto back = mesh.directed.find({edge.second, edge.first});
            if (back == mesh.directed.end() || back->second != 1) ++open;
            if (count != 1) ++doubled;
        }
        EXPECT_EQ(open, 0);
        EXPECT_EQ(doubled, 0);
        EXPECT_EQ(mesh.degenerate, 0);
    }
}

TEST(IsoTables, GradientNormalPointsTowardLowerValues) {
    // Values rise with the row index: the normal points along -x, also
    // through a scene scaling that the vertex is brought back from.
    std::vector<double> stored(4 * 4 * 4);
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t j = 0; j < 4; ++j)
            for (int32_t i = 0; i < 4; ++i) stored[i + 4 * (j + 4 * k)] = 2.0 * i;
    const int32_t sizes[4] = {4, 4, 4, 0};
    sampleGrid grid;
    ASSERT_EQ(grid.init(stored.data(), 4, sizes), 0);
    const double steps[3] = {0.01, 0.01, 0.01};
    sceneScaling scaling;
    scaling.xOrigin = 1.5;
    scaling.xScale = 2.0 / 3;
    float normal[3] = {};
    for (const sceneScaling* s :
         {static_cast<const sceneScaling*>(nullptr), static_cast<const sceneScaling*>(&scaling)}) {
        const isoPoint data = {{1.3f, 1.5f, 1.5f}};
        isoPoint at = data;
        if (s) at.xyz[0] = static_cast<float>((data.xyz[0] - s->xOrigin) * s->xScale - s->xShift);
        ASSERT_EQ(isoGradientNormal(grid, s, steps, at, normal), 1);
        EXPECT_NEAR(normal[0], -1, 1e-5);
        EXPECT_NEAR(normal[1], 0, 1e-5);
        EXPECT_NEAR(normal[2], 0, 1e-5);
    }
    // Outside the volume every sample is NaN: no normal.
    const isoPoint outside = {{-10, -10, -10}};
    normal[2] = 7;
    EXPECT_EQ(isoGradientNormal(grid, nullptr, steps, outside, normal), 0);
    EXPECT_EQ(normal[2], 7);
}

TEST(IsoTables, FieldsOfAnyMagnitudeGiveFiniteVerticesAndUnitNormals) {
    // Values far beyond single precision's range, or so small that their
    // differences square to nothing in it: the vertex lies where the
    // iso value falls on the edge, and the normal is the gradient's
    // direction, as at magnitude 1.
    const isoPoint pa = {{0, 0, 0}}, pb = {{1, 2, 4}};
    const double steps[3] = {0.01, 0.01, 0.01};
    const float expected[3] = {-1 / std::sqrt(14.0f), -2 / std::sqrt(14.0f), -3 / std::sqrt(14.0f)};
    for (double scale : {1.0, 1e-25, 1e-40, 1e25, 1e39, 1e300}) {
        SCOPED_TRACE(scale);
        const isoPoint quarter = tetraEdgeVertex(scale, pa, pb, 0, 4 * scale);
        const isoPoint middle = tetraEdgeVertex(0, pa, pb, -scale, scale);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(quarter.xyz[c], 0.25 * pb.xyz[c], 1e-6);
            EXPECT_NEAR(middle.xyz[c], 0.5 * pb.xyz[c], 1e-6);
        }
        const auto field = [scale](double x, double y, double z) {
            return scale * (x + 2 * y + 3 * z);
        };
        float normal[3] = {7, 7, 7};
        EXPECT_EQ(gradientNormal(field, nullptr, steps, quarter, normal), 1);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(normal[c], expected[c], 1e-6);
    }
}

}  // namespace
