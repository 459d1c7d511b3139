/*
 * Draws one axis entry as GL lines: the axis line first, then its tick marks. Ticks are recomputed
 * on each draw before their record is read, and drawTickMarks sets neither colour nor width, so it
 * inherits the current GL state.
 */
#include "AxisEntryDraw.h"

#include "DrawContext.h"
#include "TrivexErrors.h"
#include "VectorRecord.h"
#include "VertexRun.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace trivex {

void drawTickMarks(const axisRecord& item) {
    // Limits the loop to whole triples: 12 doubles with a count of 5 give 4 points. A negative
    // count becomes 0 instead of wrapping to a huge size_t.
    const size_t points =
        std::min(item.tickPoints.size() / 3, static_cast<size_t>(item.count > 0 ? item.count : 0));
    runBegin(GL_LINES);
    for (size_t i = 0; i < points; ++i) {
        const double* p = &item.tickPoints[i * 3];
        // A NaN x marks a point without a tick; skipping both vertices keeps the GL_LINES pairs
        // aligned.
        if (std::isnan(p[0])) continue;
        runVertex3dv(p);
        runVertex3d(p[0] + item.tickVector[0], p[1] + item.tickVector[1],
                    p[2] + item.tickVector[2]);
    }
    runEnd();
}

void drawAxisEntry(axisEntry& item) {
    if (std::fabs(item.lineWidth) > 0.01) {
        setLineWidth(static_cast<GLfloat>(item.lineWidth));
        safeColor4d(item.axisColor[0], item.axisColor[1], item.axisColor[2], item.axisColor[3]);
        double ends[2][3];
        // Work on a copy, or the custom transform would compound in placedRange at every redraw.
        std::memcpy(ends, item.placedRange, sizeof ends);
        if (item.axisType & kAxisCustom) {
            // A custom axis lies in data coordinates.
            const double origin[3] = {item.scaling.xOrigin, item.scaling.yOrigin,
                                      item.scaling.zOrigin};
            const double scale[3] = {item.scaling.xScale, item.scaling.yScale, item.scaling.zScale};
            const double shift[3] = {item.scaling.xShift, item.scaling.yShift, item.scaling.zShift};
            // With origin 2, scale 3 and shift 1, 4 becomes (4 - 2) * 3 - 1 = 5.
            for (auto& end : ends)
                for (int c = 0; c < 3; ++c) end[c] = (end[c] - origin[c]) * scale[c] - shift[c];
        }
        runBegin(GL_LINES);
        runVertex3dv(ends[0]);
        runVertex3dv(ends[1]);
        runEnd();
    }
    if (item.ticks & 1) {
        if (item.computeTicks(nullptr, nullptr) == ERR_TOO_MANY_TICKS) {
            char line[128];
            std::snprintf(line, sizeof line, "%s\r", kTooManyTicksNotice);
            ZULHistoryNotice(line);
        }
        if (item.tickRecord) drawTickMarks(*item.tickRecord);
    }
    setLineWidth(1);
}

}  // namespace trivex
