#include "AxesDraw.h"

#include "AxisEntryDraw.h"
#include "DrawContext.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace trivex {
namespace {

void drawPlane(const axes& item, int32_t face);
void drawPlaneGrid(const axes& item, int32_t face);

void drawPlanes(const axes& item) {
    // The filled faces lie in the box's faces, where its edge lines and the
    // grid lines of other faces lie too: set back behind them, as a
    // surface's fill is behind its grid lines. Drawn level, which of the
    // two won each pixel of an edge depended on how GL took the primitives
    // (from a compiled list or one by one). The axes' drawing pops the
    // offset with the rest of its state.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    for (int32_t f = 0; f < kFaceCount; ++f) {
        const uint32_t type = item.planes[f].gridType;
        if (type == 0) continue;
        if (type & 1) drawPlane(item, f);
        if (type & (2 | 4 | 8 | 0x10)) drawPlaneGrid(item, f);
    }
}

// The four corners of each face: entry and end (0 start, 1 end), in the
// order the quad is drawn.
struct corner {
    int32_t entry;
    int32_t end;
};
const corner kFaceCorners[6][4] = {
    {{0, 0}, {0, 1}, {9, 1}, {9, 0}},   {{11, 0}, {11, 1}, {10, 1}, {10, 0}},
    {{0, 0}, {0, 1}, {11, 1}, {11, 0}}, {{10, 0}, {10, 1}, {9, 1}, {9, 0}},
    {{1, 0}, {1, 1}, {6, 1}, {6, 0}},   {{7, 0}, {7, 1}, {8, 1}, {8, 0}},
};

// One set of grid lines of a face: the coordinate the lines run along, the
// two entries whose starts give their length, the entries whose tick
// points start them.
struct lineSet {
    int32_t along;
    int32_t lengthTo, lengthFrom;
    int32_t firstEntry, secondEntry;
};
struct faceGrid {
    int32_t normal;   // the coordinate across the face
    double offset;    // +0.01 for a minimum face, -0.01 for a maximum face
    lineSet sets[2];  // first set (bit 4, primary count), second (bit 0x10)
};
const faceGrid kFaceGrids[6] = {
    {2, 0.01, {{1, 9, 0, 0, 9}, {0, 8, 1, 1, 8}}},
    {2, -0.01, {{1, 11, 10, 10, 11}, {0, 7, 6, 6, 7}}},
    {1, 0.01, {{2, 11, 0, 0, 11}, {0, 5, 2, 2, 5}}},
    {1, -0.01, {{2, 10, 9, 9, 10}, {0, 4, 3, 3, 4}}},
    {0, 0.01, {{2, 6, 1, 1, 6}, {1, 3, 2, 2, 3}}},
    {0, -0.01, {{2, 8, 7, 7, 8}, {1, 5, 4, 4, 5}}},
};

void gridLine(const double from[3], int32_t along, double length, const planeRecord& p) {
    double to[3] = {from[0], from[1], from[2]};
    to[along] += length;
    setLineWidth(p.gridLineWidth);
    runBegin(GL_LINES);
    runColor4dv(p.gridLinesColor);
    runVertex3dv(from);
    runVertex3dv(to);
    runEnd();
}

void drawPlane(const axes& item, int32_t face) {
    runColor4dv(item.planes[face].gridPlaneColor);
    runBegin(GL_QUADS);
    for (const corner& c : kFaceCorners[face])
        runVertex3dv(item.entries[c.entry].placedRange[c.end]);
    runEnd();
}

void drawPlaneGrid(const axes& item, int32_t face) {
    const planeRecord& p = item.planes[face];
    const faceGrid& g = kFaceGrids[face];
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (int32_t s = 0; s < 2; ++s) {
        const lineSet& set = g.sets[s];
        const double delta = item.entries[set.lengthTo].placedRange[0][set.along] -
                             item.entries[set.lengthFrom].placedRange[0][set.along];
        const bool atTicks = (p.gridType & (s == 0 ? 4u : 0x10u)) != 0;
        if (atTicks) {
            const int32_t named[2] = {set.firstEntry, set.secondEntry};
            for (int32_t k = 0; k < 2; ++k) {
                const axisRecord* r = item.entries[named[k]].tickRecord.get();
                if (!r) continue;
                const double length = k == 0 ? delta : -delta;
                for (size_t t = 0; t + 2 < r->tickPoints.size(); t += 3) {
                    double from[3] = {r->tickPoints[t], r->tickPoints[t + 1], r->tickPoints[t + 2]};
                    if (std::isnan(from[0])) continue;
                    from[g.normal] += g.offset;
                    gridLine(from, set.along, length, p);
                }
            }
        } else {
            const int32_t parts =
                std::min(s == 0 ? p.gridPrimaryCount : p.gridSecondaryCount, kMaxGridParts);
            if (parts <= 1) continue;
            const axisEntry& e = item.entries[set.firstEntry];
            for (int32_t i = 1; i < parts; ++i) {
                const double f = static_cast<double>(i) / parts;
                double from[3];
                for (int c = 0; c < 3; ++c)
                    from[c] = e.placedRange[0][c] + f * (e.placedRange[1][c] - e.placedRange[0][c]);
                from[g.normal] += g.offset;
                gridLine(from, set.along, delta, p);
            }
        }
    }
    popAttributes();
}

void drawVolumeGrids(const axes& item) {
    auto ticksOf = [&item](std::initializer_list<int32_t> candidates) -> const axisRecord* {
        for (int32_t i : candidates) {
            const axisRecord* r = item.entries[i].tickRecord.get();
            if (r && r->count > 0 && !r->tickPoints.empty()) return r;
        }
        return nullptr;
    };
    const axisRecord* ticks[3] = {ticksOf({0, 9, 10, 11}), ticksOf({1, 6, 7, 8}),
                                  ticksOf({2, 3, 4, 5})};
    // Lines parallel to coordinate c run from the start of one entry to the
    // start of another along c, at every pair of ticks of the other two.
    struct span {
        int32_t fromEntry, toEntry;
    };
    const span spans[3] = {{1, 8}, {0, 9}, {0, 11}};
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    for (int32_t c = 0; c < 3; ++c) {
        if (!(item.volumeGrids & (1 << c))) continue;
        const int32_t a = (c + 1) % 3, b = (c + 2) % 3;
        if (!ticks[a] || !ticks[b]) continue;
        const planeRecord& p = item.volumeGridRecords[c];
        setLineWidth(p.gridLineWidth);
        const double low = item.entries[spans[c].fromEntry].placedRange[0][c];
        const double high = item.entries[spans[c].toEntry].placedRange[0][c];
        const auto& pa = ticks[a]->tickPoints;
        const auto& pb = ticks[b]->tickPoints;
        for (size_t i = 0; i + 2 < pa.size(); i += 3) {
            if (std::isnan(pa[i])) continue;
            for (size_t j = 0; j + 2 < pb.size(); j += 3) {
                if (std::isnan(pb[j])) continue;
                double from[3], to[3];
                from[a] = to[a] = pa[i + a];
                from[b] = to[b] = pb[j + b];
                from[c] = low;
                to[c] = high;
                runBegin(GL_LINES);
                runColor4dv(p.gridLinesColor);
                runVertex3dv(from);
                runVertex3dv(to);
                runEnd();
            }
        }
    }
    popAttributes();
}

}  // namespace

void drawAxes(axes& item, drawContext* context) {
    if (!item.entries || item.entryCount <= 0) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    saveAndEnableColorMaterial(context);
    for (int32_t i = 0; i < item.entryCount; ++i)
        if (item.entries[i].visible) drawAxisEntry(item.entries[i]);
    if (item.family == kAxisFamilyBox && item.entryCount == kBoxEntries) {
        if (item.volumeGrids > 0) drawVolumeGrids(item);
        drawPlanes(item);
    }
    restoreColorMaterial(context);
    popAttributes();
}

void drawAxesText(axes& item, drawContext* context) {
    if (!item.entries || item.entryCount <= 0) return;
    saveAndEnableColorMaterial(context);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    for (int32_t i = 0; i < item.entryCount; ++i)
        if (item.entries[i].axisType != 0 && item.entries[i].visible)
            drawAxisEntryText(item.entries[i], context);
    restoreColorMaterial(context);
}

}  // namespace trivex
