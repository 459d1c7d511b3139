/*
 * Draws a path or a ribbon through the rows of a wave, and handles its properties, recreation
 * lines and bounds. Both kinds draw through drawStrips, which path calls for a line strip and
 * ribbon for a quad strip. There one function turns a row into a point and another, chosen by
 * pathColorType, sets the vertex colour; walkStrips calls both through a glStripSink. The colour
 * table is loaded by the first draw that needs it and dropped when a new table name is parsed. The
 * data limits are cached in the wave reference, where getBounds refreshes them after a change of
 * data.
 */
#include "Path.h"

#include "ArgReaders.h"
#include "BoxLimits.h"
#include "ColorTableDraw.h"
#include "ColorTables.h"
#include "CtabScaling.h"
#include "DrawContext.h"
#include "ObjectKinds.h"
#include "PathStrips.h"
#include "RecreationText.h"
#include "SmallRoutines.h"
#include "Surface.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace trivex {
namespace {

// These constants are indices into kPathKeywords, so both lists must keep the same order;
// QUATERNARY, for example, is entry 15 in each.
enum {
    PATH_PATHCOLORTYPE,
    PATH_LINEWIDTHTYPE,
    PATH_LINEWIDTH,
    PATH_PATHCOLOR,
    PATH_PATHCOLORWAVE,
    PATH_PATHCTAB,
    PATH_CALCNORMALS,
    PATH_INVERSECTAB,
    PATH_CTABSCALING,
    PATH_MINRGBA,
    PATH_MAXRGBA,
    PATH_CTABALPHA,
    PATH_COLORMATERIALFRONT,
    PATH_COLORMATERIALBACK,
    PATH_SHININESS,
    PATH_QUATERNARY,
    PATH_CLIPPED,
};
const char* const kPathKeywords[] = {"PATHCOLORTYPE",
                                     "LINEWIDTHTYPE",
                                     "LINEWIDTH",
                                     "PATHCOLOR",
                                     "PATHCOLORWAVE",
                                     "PATHCTAB",
                                     "CALCNORMALS",
                                     "INVERSECTAB",
                                     "CTABSCALING",
                                     "MINRGBA",
                                     "MAXRGBA",
                                     "CTABALPHA",
                                     "COLORMATERIALFRONT",
                                     "COLORMATERIALBACK",
                                     "SHININESS",
                                     "QUATERNARY",
                                     "CLIPPED",
                                     ""};

// The scene's data z range kept with the scaling of the display list being
// drawn: the origin is the minimum, and the maximum lies where the scaled
// value reaches the positive aspect factor. 0 to 1 without a context.
void fallbackRange(const drawContext* context, double* low, double* high) {
    *low = 0;
    *high = 1;
    if (!context || !context->scaling) return;
    // With zOrigin 10, zShift 1 and zScale 0.5 the range is 10 to 14. A zero scale would divide by
    // zero, so the range then shrinks to the origin alone.
    const sceneScaling& s = *context->scaling;
    *low = s.zOrigin;
    *high = s.zScale != 0 ? s.zOrigin + 2 * s.zShift / s.zScale : s.zOrigin;
}

// The source must hold count + 2 colours of three floats each, since the two entries past the
// count are copied as well: a count of 100 copies 306 floats. The caller owns the result, which is
// null for a null source and also when memory runs out.
float* copyColors(const float* colors, int32_t count) {
    if (!colors) return nullptr;
    const size_t floats = 3 * static_cast<size_t>(count + 2);
    float* copy = new (std::nothrow) float[floats];
    if (copy) std::memcpy(copy, colors, floats * sizeof(float));
    return copy;
}

// What the strip walk does with GL: each strip a glBegin/glEnd pair, and
// each vertex its colour, its normal and itself.
template <typename Color>
struct glStripSink {
    unsigned int mode;
    // Held by value, so a colour function that has to remember something between vertices must
    // capture it by reference.
    Color color;

    void begin() { glBegin(mode); }
    void end() { glEnd(); }
    void vertex(int32_t row, const double p[3], const double* normal) {
        // The colour and the normal come first because glVertex takes whatever is current at that
        // moment. A null normal leaves the current one in force.
        color(row, p);
        if (normal) glNormal3dv(normal);
        glVertex3dv(p);
    }
};

// The colour function receives the row besides the point: colours from a wave and those of a band
// are looked up by row, while a path's table colours depend on the point.
template <typename Position, typename Color>
void drawRows(int32_t rows, int withNormals, unsigned int mode, Position&& position, Color color) {
    glStripSink<Color> sink{mode, color};
    walkStrips(rows, withNormals, position, sink);
}

}  // namespace

// ---- life ----------------------------------------------------------------

path::path() {
    kind = KIND_PATH;
    pathScaling.present = 1;
}

path::path(const path& source)
    : itemObject(source),
      pathColorType(source.pathColorType),
      lineWidthType(source.lineWidthType),
      lineWidth(source.lineWidth),
      pathColorCount(source.pathColorCount),
      quaternary(source.quaternary),
      pathScaling(source.pathScaling) {
    std::memcpy(pathColor, source.pathColor, sizeof pathColor);
    std::memcpy(pathCTab, source.pathCTab, sizeof pathCTab);
    // A constructor cannot return a code, so a reference or table that could not be copied is
    // recorded in incomplete for whoever made the copy to check.
    if (copyWaveRef(source.pathColorWave.get(), pathColorWave)) incomplete = true;
    if (source.colorTable) {
        // The length comes from the same source as the table, so table and count agree in the
        // copy. If the source has no table yet, the copy loads its own when first drawn.
        colorTable.reset(copyColors(source.colorTable.get(), source.pathColorCount));
        if (!colorTable) incomplete = true;
    }
}

path::~path() = default;

ribbon::ribbon() {
    kind = KIND_RIBBON;
    // The path constructor has already run, so this replaces only red, green and blue; the alpha
    // stays as path set it.
    pathColor[0] = pathColor[1] = pathColor[2] = 0.5;
}

// ---- questions -----------------------------------------------------------

int path::usesWave(WaveHandle wave) const {
    // Without this test a null handle would match a reference whose wave is null.
    if (!wave) return 0;
    if (waveRef && waveRef->wave == wave) return 1;
    return pathColorWave && pathColorWave->wave == wave ? 1 : 0;
}

void path::getColorTableName(char* buffer) const {
    // Copies without a length check, so the buffer must be at least as large as pathCTab.
    std::strcpy(buffer, pathCTab);
}

int32_t path::otherWavesChanged() const {
    // Covers just the colour wave; changes to the wave that holds the points are noticed through
    // dataChanged in getBounds.
    return takeWaveChange(pathColorWave.get());
}

// ---- keywords ------------------------------------------------------------

int path::parseProperty() {
    int32_t index = -1;
    if (int err = beginProperty(kPathKeywords, &index)) return err;
    int err = 0;
    switch (index) {
        case PATH_PATHCOLORTYPE:
        case PATH_LINEWIDTHTYPE: {
            int32_t value = -1;
            if ((err = parseInt(&value))) break;
            // The conditional picks which of the two members is assigned. A negative number is
            // passed over without an error and leaves the member as it was.
            if (value >= 0) (index == PATH_PATHCOLORTYPE ? pathColorType : lineWidthType) = value;
            break;
        }
        case PATH_LINEWIDTH: {
            double value = -1;
            if ((err = parseDouble(&value))) break;
            if (value >= 0) lineWidth = value;
            break;
        }
        case PATH_PATHCOLOR:
            // The components go straight into the object and the loop stops at the first error, so
            // those read before it have already taken effect.
            for (int i = 0; i < 4 && !err; ++i) err = parseDouble(&pathColor[i]);
            break;
        case PATH_PATHCOLORWAVE: {
            skipComma();
            // The old reference is replaced before the new one is checked: after a bad wave the
            // object has no colour wave, and drawStrips draws nothing while the colour type asks
            // for one.
            pathColorWave = parseWaveReference(2, 4, -1, 0);
            // A wave without rows has no colour for any vertex.
            if (pathColorWave && pathColorWave->dimSizes[0] < 1) pathColorWave.reset();
            if (!pathColorWave) return ERR_BAD_WAVE_SPEC;
            // Records the wave's state at this moment as the starting point for later checks for
            // changes.
            pathColorWave->stamp = GetWaveChangeStamp(pathColorWave->wave);
            break;
        }
        case PATH_PATHCTAB:
            skipComma();
            if ((err = parseColorTableName(pathCTab))) break;
            // The table belongs to the old name; with it gone, the next draw that uses table
            // colours loads the new one.
            colorTable.reset();
            break;
        case PATH_CALCNORMALS: err = parseFlag(&calcNormals, flagRule::positive); break;
        case PATH_INVERSECTAB: err = parseFlag(&pathScaling.inverse, flagRule::nonZero); break;
        case PATH_CTABSCALING: {
            // The field is unsigned but the parser reads a signed number, so the flags pass
            // through an int32_t; writeRecreation casts them the same way.
            int32_t flags = static_cast<int32_t>(pathScaling.scalingFlags);
            if ((err = parseInt(&flags))) break;
            pathScaling.scalingFlags = static_cast<uint32_t>(flags);
            break;
        }
        case PATH_MINRGBA:
            if ((err = parseLimitColor(&pathScaling.userMin, pathScaling.belowColor))) break;
            // Giving a limit also switches it on, but only after it was read without error.
            // CTABSCALING replaces all the flags at once, so sent after MINRGBA it can switch the
            // limit off again.
            pathScaling.scalingFlags |= CTAB_USER_MIN;
            break;
        case PATH_MAXRGBA:
            if ((err = parseLimitColor(&pathScaling.userMax, pathScaling.aboveColor))) break;
            pathScaling.scalingFlags |= CTAB_USER_MAX;
            break;
        case PATH_CTABALPHA: err = parseFloat(&pathScaling.ctabAlpha); break;
        case PATH_COLORMATERIALFRONT: err = parseNonNegative(&colorMaterialFront); break;
        case PATH_COLORMATERIALBACK: err = parseNonNegative(&colorMaterialBack); break;
        case PATH_SHININESS: err = parseNonNegative(&shininess); break;
        case PATH_QUATERNARY: err = parseFlag(&quaternary, flagRule::nonZero); break;
        case PATH_CLIPPED: err = parseFlag(&clipped, flagRule::positive); break;
        default: return ERR_UNKNOWN_PROPERTY;
    }
    if (!err) endProperty();
    return err;
}

// ---- recreation ----------------------------------------------------------

int path::writeRecreation(recreationText& text) {
    char prefix[96];
    std::snprintf(prefix, sizeof prefix, "\tModifyTrivex ModifyObject=%s property={", name);
    // Supplies the prefix as the first value every time, so each format must begin with a %s for
    // it and the values listed in a call start at the second.
    auto add = [&](const char* format, auto... values) {
        return text.appendLineFormatted(format, prefix, values...);
    };
    if (int err = add("%s pathColorType,%d}", pathColorType)) return err;
    if (int err = add("%s lineWidthType,%d}", lineWidthType)) return err;
    if (lineWidth != 1)
        if (int err = add("%s lineWidth,%s}", exactDouble(lineWidth).text)) return err;
    // Of the fixed colour, the colour wave and the colour table, only the one that pathColorType
    // selects is written.
    if (pathColorType == PATH_COLOR_FIXED)
        if (int err = add("%s pathColor,%s,%s,%s,%s}", exactDouble(pathColor[0]).text,
                          exactDouble(pathColor[1]).text, exactDouble(pathColor[2]).text,
                          exactDouble(pathColor[3]).text))
            return err;
    if (pathColorType == PATH_COLOR_WAVE && pathColorWave) {
        char wavePath[FOLDER_PATH_BUFFER_SIZE + NAME_BUFFER_SIZE + 8];
        if (int err = getWavePath(pathColorWave->wave, wavePath)) return err;
        if (int err = add("%s pathColorWave,%s}", wavePath)) return err;
    }
    if (pathColorType == PATH_COLOR_TABLE)
        if (int err = add("%s pathCTab,%s}", pathCTab)) return err;
    if (pathScaling.inverse)
        if (int err = add("%s inverseCTAB,1}")) return err;
    const ctabScaling& s = pathScaling;
    // CTABScaling is written ahead of the limits because reading it back replaces all the flags,
    // while each limit only adds its own.
    if (s.scalingFlags != 0) {
        if (int err = add("%s CTABScaling,%d}", static_cast<int>(s.scalingFlags))) return err;
        const struct {
            uint32_t flag;
            const char* keyword;
            double limit;
            const float* color;
        } limits[] = {{CTAB_USER_MIN, "MinRGBA", s.userMin, s.belowColor},
                      {CTAB_USER_MAX, "MaxRGBA", s.userMax, s.aboveColor}};
        for (const auto& l : limits) {
            // With just CTAB_USER_MIN set, the MinRGBA line is written and MaxRGBA is skipped.
            if (!(s.scalingFlags & l.flag)) continue;
            if (int err = add("%s %s,%s,%s,%s,%s,%s}", l.keyword, exactDouble(l.limit).text,
                              exactFloat(l.color[0]).text, exactFloat(l.color[1]).text,
                              exactFloat(l.color[2]).text, exactFloat(l.color[3]).text))
                return err;
        }
    }
    if (s.ctabAlpha != 1)
        if (int err = add("%s CTABAlpha,%s}", exactFloat(s.ctabAlpha).text)) return err;
    if (quaternary)
        if (int err = add("%s quaternary,1}")) return err;
    if (clipped == 0)
        if (int err = add("%s CLIPPED,0}")) return err;
    return 0;
}

// ---- bounds --------------------------------------------------------------

void path::getBounds(boxLimits& limits) {
    if (!waveRef) return;
    // The whole wave is read for its limits only after a change; the new stamp then makes the next
    // call use the cached ones.
    if (dataChanged()) {
        computeWaveLimits(waveRef, kLayoutByShape);
        savedDataStamp = dataStamp();
    }
    gridLimits& cached = waveRef->limits;
    if (quaternary) {
        // Overwrites the limits in the wave reference itself with a cube from -1 to 1, whatever
        // the data holds, and does not ask for a larger view box.
        cached.xMin = cached.yMin = cached.zMin = -1;
        cached.xMax = cached.yMax = cached.zMax = 1;
    } else {
        double values[6];
        boundsValues(cached, scalingMode, sceneScaling, values);
        // A limit without a number leaves the box alone.
        double largest = 0;
        for (double v : values) {
            if (std::isnan(v)) return;
            largest = std::fmax(largest, std::fabs(v));
        }
        // One and a half times the largest distance from zero: limits of -4 to 2 give 6.
        const double r = 1.5 * largest;
        limits.reachViewBox(r);
    }
    waveRef->extendLimits(limits);
}

// ---- drawing -------------------------------------------------------------

void path::draw(drawContext* context) {
    // With band false the strip has no normals, and the wave must have at least three columns.
    drawStrips(context, GL_LINE_STRIP, false);
}

void ribbon::draw(drawContext* context) {
    // With band true normals are passed along when calcNormals is on, and the quaternary setting
    // does not affect the positions.
    drawStrips(context, GL_QUAD_STRIP, true);
}

void path::drawStrips(drawContext* context, unsigned int mode, bool band) {
    if (!waveRef) return;
    double rangeLow = 0, rangeHigh = 1;
    // Needed only for table colours, where prepareCtabScaling receives it.
    fallbackRange(context, &rangeLow, &rangeHigh);
    sampleGrid data;
    if (openSampleGrid(waveRef->wave, data) != 0 || !data.getter || !data.data) return;
    // Must be set before a position is computed, since sceneX, sceneY and sceneZ work through this
    // pointer.
    data.scaling = &sceneScaling;
    if (!band && data.dimSizes[1] < 3) return;
    const int32_t rows = data.dimSizes[0];
    const bool composition = quaternary && !band;
    auto position = [&](int32_t row, double p[3]) {
        const double a = data.getValue(row, 0), b = data.getValue(row, 1),
                     c = data.getValue(row, 2);
        if (composition) {
            // Here a point depends on all three columns together, so the separate scaling of each
            // axis is not applied.
            compositionPosition(a, b, c, p);
        } else {
            p[0] = data.sceneX(a);
            p[1] = data.sceneY(b);
            p[2] = data.sceneZ(c);
        }
    };
    const int withNormals = band && calcNormals;

    applyMaterial();
    // For any other width type the width that GL already has stays in use.
    if (lineWidthType == 1) glLineWidth(static_cast<GLfloat>(lineWidth));

    switch (pathColorType) {
        case PATH_COLOR_NONE:
            // Sets no colour at all, so the strip takes the one current when the draw begins.
            drawRows(rows, withNormals, mode, position, [](int32_t, const double*) {});
            break;
        case PATH_COLOR_FIXED: {
            // Captured by reference because the sink works on a copy of the lambda. The colour is
            // set at the first vertex, and the later ones keep it as GL's current colour.
            bool set = false;
            drawRows(rows, withNormals, mode, position, [&](int32_t, const double*) {
                if (!set) safeColor4d(pathColor[0], pathColor[1], pathColor[2], pathColor[3]);
                set = true;
            });
            break;
        }
        case PATH_COLOR_WAVE: {
            if (!pathColorWave) return;
            sampleGrid colors;
            if (openSampleGrid(pathColorWave->wave, colors) != 0 || !colors.getter || !colors.data)
                return;
            // Without a row there is no colour to repeat: nothing is drawn.
            const int32_t colorRows = colors.dimSizes[0];
            if (colorRows < 1) return;
            // The first argument says whether the colour wave has a fourth column.
            colors.selectColorReader(colors.dimSizes[1] == 4 ? 1 : 0, 1);
            drawRows(rows, withNormals, mode, position, [&](int32_t row, const double*) {
                float r, g, b, a;
                // Colours repeat when the colour wave is shorter than the path: with 3 colour
                // rows, row 7 takes colour 1. The test for an empty wave above also keeps this
                // from dividing by zero.
                colors.readColor(row % colorRows, r, g, b, a);
                safeColor4f(r, g, b, a);
            });
            break;
        }
        case PATH_COLOR_TABLE: {
            if (!colorTable) {
                // Loading also sets pathColorCount, which the calls below need, so it has to come
                // first. If it fails nothing is drawn, and the next draw tries again.
                colorTable.reset(loadColorTable(pathCTab, &pathColorCount, pathScaling.inverse));
                if (!colorTable) return;
            }
            const float* table = colorTable.get();
            // Runs once before the first vertex, as ctabColorVertex reads pathScaling for each
            // point.
            prepareCtabScaling(pathScaling, waveRef, sceneScaling, rangeLow, rangeHigh,
                               pathColorCount, colorTable.get());
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            if (band) {
                // A band takes its colour from the row's own z value.
                drawRows(rows, withNormals, mode, position, [&](int32_t row, const double*) {
                    // The value is the raw one from the third column, not yet scaled, which is why
                    // the scaling goes along with it.
                    setColorByValue(data.getValue(row, 2), waveRef, table, pathColorCount,
                                    &sceneScaling);
                });
            } else {
                // A path is coloured by the point as drawn, so with quaternary on the colours
                // follow the composed position and not the columns.
                drawRows(rows, withNormals, mode, position, [&](int32_t, const double* p) {
                    ctabColorVertex(pathScaling, static_cast<float>(p[0]), static_cast<float>(p[1]),
                                    static_cast<float>(p[2]), table);
                });
            }
            break;
        }
        // The parser accepts any number from zero up as a colour type; one without a case here
        // draws nothing.
        default: break;
    }
}

}  // namespace trivex
