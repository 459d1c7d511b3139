// The single-pass isosurface extraction against the cell-by-cell walk it
// replaced: the same triangles, in the same order, with the same bits in
// every coordinate and normal, over volumes of every number type, with NaN,
// values exactly at the iso value, scene scalings and degenerate sizes; and
// its stop on a poll.
#include "IsoExtract.h"
#include "IsoReferenceWalk.h"
#include "TrivexErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace trivex;

// Builds small volumes in memory, extracts their isosurfaces and compares the result with one
// computed cell by cell. makeVolume fills a grid from a value function, expectSameAsReference runs
// the extraction and the walk on one request, and sameBits judges the float arrays. The stop tests
// count polls through a context pointer and check that the triangles found so far are a prefix of
// the whole surface. The sink tests join the blocks that blockLog receives and compare the sum
// with an extraction made without a sink. Triangle order matters throughout, since the arrays are
// compared position by position.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What today's walk gives: the triangles of every cell, cell after cell,
// and each vertex's normal as the drawing gave it (tetrahedra: (0, 0, 1)
// where the gradient has no length; cubes: none, NaN).
isoMesh referenceMesh(const sampleGrid& grid, const isoRequest& request) {
    isoMesh mesh;
    walkIsoGrid(grid, request.scaling, [&](const isoCell& cell) {
        // Twelve is the most one cell can give: six tetrahedra of at most two triangles. A cube
        // row gives at most five.
        isoTriangle found[12];
        const int n = request.method == isoMethod::cubes
                          ? polygoniseCube(cell.corners, cell.values, request.iso, found)
                          : polygoniseCellTetrahedra(cell.corners, cell.values, request.iso, found);
        for (int t = 0; t < n; ++t)
            for (const isoPoint& p : found[t].vertex) {
                mesh.vertices.insert(mesh.vertices.end(), p.xyz, p.xyz + 3);
                if (!request.normals) continue;
                // isoGradientNormal leaves this array alone when it finds no normal and returns 0,
                // so for tetrahedra the preset (0, 0, 1) is what gets stored.
                float normal[3] = {0, 0, 1};
                if (!isoGradientNormal(grid, request.scaling, request.normalSteps, p, normal) &&
                    request.method == isoMethod::cubes) {
                    // All three components become NaN together, which lets blockLog::take test
                    // only the first one.
                    normal[0] = normal[1] = normal[2] = NAN;
                    mesh.everyVertexHasNormal = false;
                }
                mesh.normals.insert(mesh.normals.end(), normal, normal + 3);
            }
        return 0;
    });
    return mesh;
}

// Bit for bit, NaN matching NaN.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b, std::string* where) {
    if (a.size() != b.size()) {
        *where = "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        return false;
    }
    for (size_t n = 0; n < a.size(); ++n) {
        // NaNs can differ in sign and payload, so they are matched here before the byte comparison
        // would tell them apart.
        if (std::isnan(a[n]) && std::isnan(b[n])) continue;
        // Comparing bytes also separates -0 from +0, which == would call equal.
        if (std::memcmp(&a[n], &b[n], sizeof(float)) != 0) {
            *where = "float " + std::to_string(n) + ": " + std::to_string(a[n]) + " and " +
                     std::to_string(b[n]);
            return false;
        }
    }
    return true;
}

// Returns void because ASSERT_EQ needs it. A failed assertion leaves only this function, so the
// caller's loop goes on to its next case.
void expectSameAsReference(const sampleGrid& grid, const isoRequest& request) {
    isoMesh mesh;
    ASSERT_EQ(extractIsoSurface(grid, request, mesh), 0);
    const isoMesh expected = referenceMesh(grid, request);
    std::string where;
    EXPECT_TRUE(sameBits(mesh.vertices, expected.vertices, &where)) << "vertices: " << where;
    EXPECT_TRUE(sameBits(mesh.normals, expected.normals, &where)) << "normals: " << where;
    EXPECT_EQ(mesh.everyVertexHasNormal, expected.everyVertexHasNormal);
}

// A volume of one number type, with its grid.
struct volume {
    // makeVolume sets the grid up on this buffer's address. Moving the vector keeps that address
    // valid; resizing it may not.
    std::vector<unsigned char> bytes;
    sampleGrid grid;
};

// T is the type of one component and has to agree with numType, as in float with 2 or int16_t with
// 16. elementsPerValue is 2 for complex data, whose second component stays 0 from the resize.
template <typename T>
volume makeVolume(int32_t numType, const int32_t sizes[3], int elementsPerValue,
                  double (*valueAt)(int32_t, int32_t, int32_t, std::mt19937&)) {
    volume v;
    // The fixed seed gives the same volume in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    const size_t count = static_cast<size_t>(sizes[0]) * sizes[1] * sizes[2];
    v.bytes.resize(count * sizeof(T) * elementsPerValue);
    size_t n = 0;
    // Rows vary fastest, so n equals i + sizes[0] * (j + sizes[1] * k). The random draws follow
    // the same order, and changing the loops would change the noise volumes.
    for (int32_t k = 0; k < sizes[2]; ++k)
        for (int32_t j = 0; j < sizes[1]; ++j)
            for (int32_t i = 0; i < sizes[0]; ++i, ++n) {
                const T value = static_cast<T>(valueAt(i, j, k, random));
                // For complex float, value 3 goes to byte 3 * 4 * 2 = 24, and bytes 28 to 31
                // remain zero.
                std::memcpy(&v.bytes[n * sizeof(T) * elementsPerValue], &value, sizeof value);
            }
    const int32_t dims[4] = {sizes[0], sizes[1], sizes[2], 0};
    // EXPECT rather than ASSERT, because this function returns a value.
    EXPECT_EQ(v.grid.init(v.bytes.data(), numType, dims), 0);
    // Three different spacings and offsets make swapped axes show. Row i lies at -4 + 0.5 i, so
    // row 2 is at -3.
    v.grid.deltas[0] = 0.5;
    v.grid.deltas[1] = 1.25;
    v.grid.deltas[2] = 3;
    v.grid.offsets[0] = -4;
    v.grid.offsets[1] = 0.1;
    v.grid.offsets[2] = 7;
    return v;
}

// A distance field around a point off the grid.
double sphere(int32_t i, int32_t j, int32_t k, std::mt19937&) {
    // Up to an iso value of 7.25 the ball stays inside a 19 x 17 x 16 volume: its layers run from
    // 0.35 to 14.85, within 0 to 15.
    return std::sqrt((i - 9.3) * (i - 9.3) + (j - 8.1) * (j - 8.1) + (k - 7.6) * (k - 7.6));
}

// Few distinct values, so that many lie exactly at the iso value, with NaN
// scattered among them.
double plateaus(int32_t, int32_t, int32_t, std::mt19937& random) {
    // One draw in 16 is NaN; the other fifteen share out evenly over 0, 0.5, 1, 1.5 and 2. These
    // are exact in binary, so equality with an iso value of 0.5 or 1 is exact too.
    const int draw = static_cast<int>(random() % 16);
    return draw == 0 ? kNaN : (draw % 5) * 0.5;
}

// Noise, with the odd NaN.
double noise(int32_t, int32_t, int32_t, std::mt19937& random) {
    // A single draw decides both NaN, about one in 41, and the value, from -50 to 49.999 in steps
    // of 0.001.
    const uint32_t draw = random();
    return draw % 41 == 0 ? kNaN : (draw % 100000) / 1000.0 - 50;
}

TEST(IsoExtract, SameTrianglesAsTheCellWalk) {
    const int32_t sizes[3] = {19, 17, 16};
    // A coordinate is drawn at (x - origin) * scale - shift. Row 0, at x = -4, goes to (-4 + 1) *
    // 0.37 - 0.9 = -2.01.
    sceneScaling scaling;
    scaling.xOrigin = -1;
    scaling.xScale = 0.37;
    scaling.yOrigin = 2;
    scaling.yScale = 0.11;
    scaling.zOrigin = 20;
    scaling.zScale = 0.05;
    scaling.xShift = 0.9;
    struct fieldCase {
        const char* name;
        volume v;
        double isoValues[3];
    };
    // The iso values mix exact hits with values in between. Integer types truncate, so a uint8
    // sphere holds whole numbers: 5 and 6 meet grid values exactly, while 7.5 falls between 7 and
    // 8.
    fieldCase fields[] = {
        {"float sphere", makeVolume<float>(2, sizes, 1, sphere), {5.5, 6, 7.25}},
        {"double sphere", makeVolume<double>(4, sizes, 1, sphere), {5.5, 6, 7.25}},
        {"float plateaus", makeVolume<float>(2, sizes, 1, plateaus), {0.5, 1, 0.7}},
        {"int16 plateaus", makeVolume<int16_t>(16, sizes, 1, plateaus), {0, 1, 0.5}},
        {"uint8 sphere", makeVolume<uint8_t>(72, sizes, 1, sphere), {5, 6, 7.5}},
        {"complex float noise", makeVolume<float>(3, sizes, 2, noise), {0, 12.5, -3}},
        {"double noise", makeVolume<double>(4, sizes, 1, noise), {0, 12.5, -3}},
    };
    for (const fieldCase& field : fields)
        for (double iso : field.isoValues)
            for (isoMethod method : {isoMethod::tetrahedra, isoMethod::cubes})
                for (const sceneScaling* s : {static_cast<const sceneScaling*>(nullptr),
                                              static_cast<const sceneScaling*>(&scaling)})
                    for (bool normals : {false, true}) {
                        SCOPED_TRACE(std::string(field.name) + " at " + std::to_string(iso) +
                                     (method == isoMethod::cubes ? ", cubes" : ", tetrahedra") +
                                     (s ? ", scaled" : "") + (normals ? ", normals" : ""));
                        isoRequest request;
                        request.iso = iso;
                        request.method = method;
                        request.scaling = s;
                        request.normals = normals;
                        // The steps are a hundredth of the grid spacing in data units, also when a
                        // scene scaling is set, because the normal is sampled after the vertex is
                        // brought back to data coordinates.
                        for (int d = 0; d < 3; ++d)
                            request.normalSteps[d] = 0.01 * field.v.grid.deltas[d];
                        expectSameAsReference(field.v.grid, request);
                    }
}

TEST(IsoExtract, TheNormalsAreThoseOfTheGradient) {
    // A linear field rising along the rows: every normal is (-1, 0, 0).
    const int32_t sizes[3] = {6, 5, 4};
    // Divided by the spacings, the gradient is (2, 0.008, 0.0033), so the unit normal's first
    // component differs from -1 by about 1e-5, well inside the tolerance.
    volume v = makeVolume<float>(2, sizes, 1, [](int32_t i, int32_t j, int32_t k, std::mt19937&) {
        return i + 0.01 * (j + k);
    });
    isoRequest request;
    request.iso = 2.5;
    request.normals = true;
    for (int d = 0; d < 3; ++d) request.normalSteps[d] = 0.01 * v.grid.deltas[d];
    isoMesh mesh;
    ASSERT_EQ(extractIsoSurface(v.grid, request, mesh), 0);
    ASSERT_GT(mesh.triangleCount(), 0);
    // The loop below uses one index for both arrays, so their sizes must agree first.
    ASSERT_EQ(mesh.normals.size(), mesh.vertices.size());
    for (size_t n = 0; n < mesh.normals.size(); n += 3) {
        EXPECT_NEAR(mesh.normals[n], -1, 1e-3);
        // The surface is the plane of rows 2.5 - 0.01 (j + k).
        EXPECT_NEAR((mesh.vertices[n] - v.grid.offsets[0]) / v.grid.deltas[0], 2.5, 0.1);
    }
}

TEST(IsoExtract, SmallAndFlatVolumesGiveWhatTheWalkGives) {
    struct sizeCase {
        int32_t sizes[3];
    };
    // A size of 1 in any direction leaves no cell, and both sides must then be empty; 2 x 2 x 2 is
    // the smallest volume with a cell.
    for (const sizeCase& c : {sizeCase{{2, 2, 2}}, sizeCase{{1, 6, 6}}, sizeCase{{6, 1, 6}},
                              sizeCase{{6, 6, 1}}, sizeCase{{2, 9, 3}}, sizeCase{{9, 2, 2}}}) {
        SCOPED_TRACE(std::to_string(c.sizes[0]) + "x" + std::to_string(c.sizes[1]) + "x" +
                     std::to_string(c.sizes[2]));
        volume v = makeVolume<float>(2, c.sizes, 1, plateaus);
        for (isoMethod method : {isoMethod::tetrahedra, isoMethod::cubes}) {
            isoRequest request;
            request.iso = 0.5;
            request.method = method;
            expectSameAsReference(v.grid, request);
        }
    }
    // A two-dimensional wave has no cells.
    const std::vector<float> flat(16, 0.f);
    const int32_t dims[4] = {4, 4, 0, 0};
    sampleGrid grid;
    ASSERT_EQ(grid.init(flat.data(), 2, dims), 0);
    isoMesh mesh;
    // Nine floats make one leftover triangle, so a count of 0 afterwards shows that the extraction
    // clears the mesh even when there is nothing to walk.
    mesh.vertices.assign(9, 1.f);
    EXPECT_EQ(extractIsoSurface(grid, isoRequest{}, mesh), 0);
    EXPECT_EQ(mesh.triangleCount(), 0);
}

// A ball in a volume of 40^3: a surface of a few thousand triangles.
volume ballVolume() {
    // At iso value 15 the ball spans 4.5 to 35.5 along the rows and stays inside 0 to 39 in each
    // direction, so the surface is closed.
    const int32_t sizes[3] = {40, 40, 40};
    return makeVolume<float>(2, sizes, 1, [](int32_t i, int32_t j, int32_t k, std::mt19937&) {
        return std::sqrt((i - 20.5) * (i - 20.5) + (j - 19.5) * (j - 19.5) +
                         (k - 20.2) * (k - 20.2));
    });
}

TEST(IsoExtract, APollThatAnswersStopsTheExtractionKeepingWhatWasFound) {
    volume v = ballVolume();
    isoRequest request;
    request.iso = 15;
    const isoMesh whole = referenceMesh(v.grid, request);
    ASSERT_GT(whole.triangleCount(), 1000);
    struct pollCase {
        int stopAt;  // the poll that answers, counted from 1
        int answer;
    };
    // The answers 57 and -1 check that either sign is returned unchanged. The last case also needs
    // the extraction to poll at least 12 times on this volume.
    for (const pollCase& c : {pollCase{1, 57}, pollCase{4, 57}, pollCase{12, -1}}) {
        SCOPED_TRACE("stop at poll " + std::to_string(c.stopAt));
        struct counter {
            int polls = 0;
            pollCase c;
        } state{0, c};
        // The lambda captures nothing and reaches its counter through pollContext. It answers once
        // only, so a count equal to stopAt shows that no poll followed the answer.
        request.poll = [](void* context) {
            auto* s = static_cast<counter*>(context);
            return ++s->polls == s->c.stopAt ? s->c.answer : 0;
        };
        request.pollContext = &state;
        isoMesh mesh;
        EXPECT_EQ(extractIsoSurface(v.grid, request, mesh), c.answer);
        EXPECT_EQ(state.polls, c.stopAt);
        // What was found is the beginning of the whole surface.
        ASSERT_LE(mesh.vertices.size(), whole.vertices.size());
        // The first poll has to come before any triangle is stored.
        if (c.stopAt == 1)
            EXPECT_EQ(mesh.triangleCount(), 0);
        else
            EXPECT_LT(mesh.triangleCount(), whole.triangleCount());
        EXPECT_TRUE(std::equal(mesh.vertices.begin(), mesh.vertices.end(), whole.vertices.begin()));
    }
    // A poll that never answers lets the whole surface through, and is
    // asked at least once per few thousand cells.
    int polls = 0;
    request.poll = [](void* context) {
        ++*static_cast<int*>(context);
        return 0;
    };
    // Has to change together with the poll: the new one casts its context to int, and the loop's
    // state no longer exists.
    request.pollContext = &polls;
    isoMesh mesh;
    EXPECT_EQ(extractIsoSurface(v.grid, request, mesh), 0);
    EXPECT_EQ(mesh.vertices, whole.vertices);
    // 39^3 is 59319 cells, and the integer division by 8192 asks for at least 7 polls.
    EXPECT_GE(polls, 39 * 39 * 39 / 8192);
}

}  // namespace

namespace {

// The blocks a sink was handed, joined, and what each block looked like.
struct blockLog {
    isoMesh joined;
    std::vector<int64_t> triangles;
    bool normalsEachTime = true;
    bool flagsRight = true;

    static void take(void* context, const float* v, const float* n, int64_t count,
                     bool everyVertexHasNormal) {
        auto* log = static_cast<blockLog*>(context);
        // count is in vertices of three floats each. The data is copied, so the log does not
        // depend on the caller's buffer after the call.
        log->joined.vertices.insert(log->joined.vertices.end(), v, v + 3 * count);
        if (n) {
            log->joined.normals.insert(log->joined.normals.end(), n, n + 3 * count);
            // Worked out afresh for each block: the flag must describe the block handed over, not
            // the surface so far.
            bool all = true;
            for (int64_t p = 0; p < 3 * count; p += 3)
                if (std::isnan(n[p])) all = false;
            if (all != everyVertexHasNormal) log->flagsRight = false;
        } else {
            log->normalsEachTime = false;
        }
        log->triangles.push_back(count / 3);
    }
};

}  // namespace

TEST(IsoExtract, ASinkIsHandedTheSameSurfaceInWholeBlocks) {
    const int32_t sizes[3] = {30, 26, 22};
    // The NaN column at row 20, column 12 runs through every layer and pierces the ball of radius
    // 8 near layers 4.9 and 16.5, so the surface meets cells with NaN corners.
    volume v = makeVolume<float>(2, sizes, 1, [](int32_t i, int32_t j, int32_t k, std::mt19937&) {
        return std::sqrt((i - 14.5) * (i - 14.5) + (j - 12.2) * (j - 12.2) +
                         (k - 10.7) * (k - 10.7)) +
               (i == 20 && j == 12 ? kNaN : 0);
    });
    struct sinkCase {
        isoMethod method;
        bool normals;
        int64_t blockTriangles;
    };
    // A block size of 1 hands over as often as possible, while 1 << 20 exceeds what 29 * 25 * 21
    // cells can give, so the whole surface arrives as one last block.
    for (const sinkCase& c :
         {sinkCase{isoMethod::tetrahedra, false, 100}, sinkCase{isoMethod::tetrahedra, true, 1},
          sinkCase{isoMethod::cubes, true, 37}, sinkCase{isoMethod::cubes, false, 1 << 20}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " normals " +
                     std::to_string(c.normals) + " block " + std::to_string(c.blockTriangles));
        isoRequest request;
        request.iso = 8;
        request.method = c.method;
        request.normals = c.normals;
        for (int d = 0; d < 3; ++d) request.normalSteps[d] = 0.01 * v.grid.deltas[d];
        // Extracted before the sink is set, so this mesh keeps its triangles and serves as the
        // expected result.
        isoMesh whole;
        ASSERT_EQ(extractIsoSurface(v.grid, request, whole), 0);
        ASSERT_GT(whole.triangleCount(), 500);

        blockLog log;
        isoBlockSink sink;
        sink.take = blockLog::take;
        sink.context = &log;
        sink.triangles = c.blockTriangles;
        request.sink = &sink;
        isoMesh block;
        ASSERT_EQ(extractIsoSurface(v.grid, request, block), 0);
        // Nothing stays behind in the block's buffer.
        EXPECT_EQ(block.triangleCount(), 0);
        std::string where;
        EXPECT_TRUE(sameBits(log.joined.vertices, whole.vertices, &where)) << where;
        EXPECT_TRUE(sameBits(log.joined.normals, whole.normals, &where)) << where;
        EXPECT_EQ(log.normalsEachTime, c.normals);
        EXPECT_TRUE(log.flagsRight);
        // Every block but the last holds at least the asked number of
        // triangles, and at most one cell's more.
        ASSERT_FALSE(log.triangles.empty());
        // Writing b + 1 < size leaves out the last block without subtracting from an unsigned
        // size. For a block size of 100, the others must hold 100 to 112 triangles.
        for (size_t b = 0; b + 1 < log.triangles.size(); ++b) {
            EXPECT_GE(log.triangles[b], c.blockTriangles);
            EXPECT_LE(log.triangles[b], c.blockTriangles + 12);
        }
        EXPECT_GT(log.triangles.back(), 0);
    }
}

TEST(IsoExtract, AStoppedExtractionHandsOnWhatItFound) {
    volume v = ballVolume();
    isoRequest request;
    request.iso = 15;
    const isoMesh whole = referenceMesh(v.grid, request);
    int polls = 0;
    // The increment comes first, so the fifth call returns 57. The triangles gathered by then must
    // still reach the sink, as a prefix of the whole surface.
    request.poll = [](void* context) { return ++*static_cast<int*>(context) == 5 ? 57 : 0; };
    request.pollContext = &polls;
    blockLog log;
    isoBlockSink sink;
    sink.take = blockLog::take;
    sink.context = &log;
    sink.triangles = 1000;
    request.sink = &sink;
    isoMesh block;
    EXPECT_EQ(extractIsoSurface(v.grid, request, block), 57);
    EXPECT_GT(log.joined.triangleCount(), 0);
    EXPECT_LT(log.joined.triangleCount(), whole.triangleCount());
    EXPECT_TRUE(
        std::equal(log.joined.vertices.begin(), log.joined.vertices.end(), whole.vertices.begin()));
}
