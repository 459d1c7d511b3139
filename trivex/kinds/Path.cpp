#include "Path.h"

#include "BoxLimits.h"
#include "ColorTables.h"
#include "CtabScaling.h"
#include "CtabScalingRows.h"
#include "DrawContext.h"
#include "FieldRows.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "PathStrips.h"
#include "PropertyTable.h"
#include "SmallRoutines.h"
#include "Surface.h"
#include "TrivexErrors.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <new>

namespace trivex {
namespace {

// The scene's data z range kept with the scaling of the display list being
// drawn: the origin is the minimum, and the maximum lies where the scaled
// value reaches the positive aspect factor. 0 to 1 without a context.
void fallbackRange(const drawContext* context, double* low, double* high) {
    *low = 0;
    *high = 1;
    if (!context || !context->scaling) return;
    const sceneScaling& s = *context->scaling;
    *low = s.zOrigin;
    *high = s.zScale != 0 ? s.zOrigin + 2 * s.zShift / s.zScale : s.zOrigin;
}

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
    Color color;

    void begin() { glBegin(mode); }
    void end() { glEnd(); }
    void vertex(int32_t row, const double p[3], const double* normal) {
        color(row, p);
        if (normal) glNormal3dv(normal);
        glVertex3dv(p);
    }
};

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
    if (copyWaveRef(source.pathColorWave.get(), pathColorWave)) incomplete = true;
    if (source.colorTable) {
        colorTable.reset(copyColors(source.colorTable.get(), source.pathColorCount));
        if (!colorTable) incomplete = true;
    }
}

path::~path() = default;

ribbon::ribbon() {
    kind = KIND_RIBBON;
    pathColor[0] = pathColor[1] = pathColor[2] = 0.5;
}

// ---- questions -----------------------------------------------------------

int path::usesWave(WaveHandle wave) const {
    if (!wave) return 0;
    if (waveRef && waveRef->wave == wave) return 1;
    return pathColorWave && pathColorWave->wave == wave ? 1 : 0;
}

void path::getColorTableName(char* buffer) const {
    std::strcpy(buffer, pathCTab);
}

int32_t path::otherWavesChanged() const {
    return takeWaveChange(pathColorWave.get());
}

// ---- properties ----------------------------------------------------------

namespace {

using field = fieldRows<path>;
using pathScaling = ctabScalingRows<path, &path::pathScaling>;

// In the order of the recreation lines.
constexpr propertyRow<path> kPathRows[] = {
    {"PATHCOLORTYPE", valueShape::listNumbers, 1, field::count<&path::pathColorType>,
     field::number<&path::pathColorType>, " property={ pathColorType,", valueFormat::integer},
    {"LINEWIDTHTYPE", valueShape::listNumbers, 1, field::count<&path::lineWidthType>,
     field::number<&path::lineWidthType>, " property={ lineWidthType,", valueFormat::integer},
    {"LINEWIDTH", valueShape::listNumbers, 1, field::nonNegative<&path::lineWidth>,
     field::number<&path::lineWidth>, " property={ lineWidth,", valueFormat::exactDouble,
     [](const path& item) { return item.lineWidth != 1; }},
    {"PATHCOLOR", valueShape::listNumbers, 4, field::setRGBA<&path::pathColor>,
     field::rgba<&path::pathColor>, " property={ pathColor,", valueFormat::exactDouble,
     [](const path& item) { return item.pathColorType == PATH_COLOR_FIXED; }},
    {"PATHCOLORWAVE", valueShape::waveOrNone, 0,
     [](path& item, const propertyValue& value) -> int {
         std::unique_ptr<waveRef> colors = makeWaveReference(value.wave, 2, 4, -1, 0);
         // A wave without rows has no colour for any vertex.
         if (colors && colors->dimSizes[0] < 1) colors.reset();
         item.pathColorWave = std::move(colors);
         if (!item.pathColorWave) return ERR_BAD_WAVE_SPEC;
         item.pathColorWave->stamp = GetWaveChangeStamp(item.pathColorWave->wave);
         return 0;
     },
     [](const path& item, propertyValue& value) {
         value.wave = item.pathColorWave ? item.pathColorWave->wave : nullptr;
     },
     " property={ pathColorWave,", valueFormat::wavePath,
     [](const path& item) { return item.pathColorType == PATH_COLOR_WAVE && item.pathColorWave; }},
    {"PATHCTAB", valueShape::colorTableName, 0,
     field::colorTable<&path::pathCTab, &path::colorTable>, field::text<&path::pathCTab>,
     " property={ pathCTab,", valueFormat::plainText,
     [](const path& item) { return item.pathColorType == PATH_COLOR_TABLE; }},
    pathScaling::inverse("INVERSECTAB", " property={ inverseCTAB,"),
    pathScaling::flags("CTABSCALING", " property={ CTABScaling,"),
    pathScaling::minimum("MINRGBA", " property={ MinRGBA,"),
    pathScaling::maximum("MAXRGBA", " property={ MaxRGBA,"),
    pathScaling::alpha("CTABALPHA", " property={ CTABAlpha,"),
    {"QUATERNARY", valueShape::listNumbers, 1, field::nonZeroFlag<&path::quaternary>,
     field::number<&path::quaternary>, " property={ quaternary,", valueFormat::integer,
     [](const path& item) { return item.quaternary != 0; }},
    {"CLIPPED", valueShape::listNumbers, 1, field::positiveFlag<&path::clipped>,
     field::number<&path::clipped>, " property={ CLIPPED,", valueFormat::integer,
     [](const path& item) { return item.clipped == 0; }},
    // Settings that the object's common lines write.
    {"CALCNORMALS", valueShape::listNumbers, 1, field::positiveFlag<&path::calcNormals>, nullptr},
    {"COLORMATERIALFRONT", valueShape::listNumbers, 1,
     field::nonNegative<&path::colorMaterialFront>, nullptr},
    {"COLORMATERIALBACK", valueShape::listNumbers, 1, field::nonNegative<&path::colorMaterialBack>,
     nullptr},
    {"SHININESS", valueShape::listNumbers, 1, field::nonNegative<&path::shininess>, nullptr},
};
constexpr propertyTable kPathProperties(kPathRows);

}  // namespace

const propertySet* path::properties() const {
    return &kPathProperties;
}

// ---- bounds --------------------------------------------------------------

void path::getBounds(boxLimits& limits) {
    if (!waveRef) return;
    if (dataChanged()) {
        computeWaveLimits(waveRef, kLayoutByShape);
        savedDataStamp = dataStamp();
    }
    gridLimits& cached = waveRef->limits;
    if (quaternary) {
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
        const double r = 1.5 * largest;
        limits.reachViewBox(r);
    }
    waveRef->extendLimits(limits);
}

// ---- drawing -------------------------------------------------------------

void path::draw(drawContext* context) {
    drawStrips(context, GL_LINE_STRIP, false);
}

void ribbon::draw(drawContext* context) {
    drawStrips(context, GL_QUAD_STRIP, true);
}

void path::drawStrips(drawContext* context, unsigned int mode, bool band) {
    if (!waveRef) return;
    double rangeLow = 0, rangeHigh = 1;
    fallbackRange(context, &rangeLow, &rangeHigh);
    sampleGrid data;
    if (openSampleGrid(waveRef->wave, data) != 0 || !data.getter || !data.data) return;
    data.scaling = &sceneScaling;
    if (!band && data.dimSizes[1] < 3) return;
    const int32_t rows = data.dimSizes[0];
    const bool composition = quaternary && !band;
    auto position = [&](int32_t row, double p[3]) {
        const double a = data.getValue(row, 0), b = data.getValue(row, 1),
                     c = data.getValue(row, 2);
        if (composition) {
            compositionPosition(a, b, c, p);
        } else {
            p[0] = data.sceneX(a);
            p[1] = data.sceneY(b);
            p[2] = data.sceneZ(c);
        }
    };
    const int withNormals = band && calcNormals;

    applyMaterial();
    if (lineWidthType == 1) glLineWidth(static_cast<GLfloat>(lineWidth));

    switch (pathColorType) {
        case PATH_COLOR_NONE:
            drawRows(rows, withNormals, mode, position, [](int32_t, const double*) {});
            break;
        case PATH_COLOR_FIXED: {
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
            colors.selectColorReader(colors.dimSizes[1] == 4 ? 1 : 0, 1);
            drawRows(rows, withNormals, mode, position, [&](int32_t row, const double*) {
                float r, g, b, a;
                colors.readColor(row % colorRows, r, g, b, a);
                safeColor4f(r, g, b, a);
            });
            break;
        }
        case PATH_COLOR_TABLE: {
            if (!colorTable) {
                colorTable.reset(loadColorTable(pathCTab, &pathColorCount, pathScaling.inverse));
                if (!colorTable) return;
            }
            const float* table = colorTable.get();
            prepareCtabScaling(pathScaling, waveRef, sceneScaling, rangeLow, rangeHigh,
                               pathColorCount, colorTable.get());
            glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
            if (band) {
                // A band takes its colour from the row's own z value.
                drawRows(rows, withNormals, mode, position, [&](int32_t row, const double*) {
                    setColorByValue(data.getValue(row, 2), waveRef, table, pathColorCount,
                                    &sceneScaling);
                });
            } else {
                drawRows(rows, withNormals, mode, position, [&](int32_t, const double* p) {
                    ctabColorVertex(pathScaling, static_cast<float>(p[0]), static_cast<float>(p[1]),
                                    static_cast<float>(p[2]), table);
                });
            }
            break;
        }
        default: break;
    }
}

}  // namespace trivex
