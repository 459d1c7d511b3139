// The surface: a wave shown as a shaded surface, a grid of lines, a cloud of
// points or a mix of them, read from one of nine source layouts and
// coloured by constant colours, a Vorn colour table or a colour wave. The
// isosurface and the voxelgram derive from it.
#pragma once

#include "FieldRows.h"
#include "Item.h"
#include "PropertyTable.h"
#include "WaveRef.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>
#include <memory>
#include <string>

namespace trivex {

// How the fill, or the grid lines and points, take their colour.
enum : int32_t {
    COLOR_TYPE_NONE = 0,      // the current GL colour
    COLOR_TYPE_CONSTANT = 1,  // frontColor and backColor (lines: lineColor)
    COLOR_TYPE_TABLE = 2,     // a Vorn colour table over a value range
    COLOR_TYPE_WAVE = 3,      // one RGBA colour per data element
};

// fillMode bits.
enum : int32_t {
    FILL_GRID_LINES = 1,
    FILL_SURFACE = 2,
    FILL_POINTS = 4,
};

// The source layouts (srcMode).
enum : int32_t {
    SRC_MATRIX = 0,
    SRC_TRIANGLES = 1,
    SRC_VOLUME = 2,
    SRC_PARAMETRIC = 4,
    SRC_QUADS = 8,
    SRC_DISJOINT_QUADS = 16,
    SRC_VOLUME_Z_PLANE = 32,
    SRC_VOLUME_Y_PLANE = 64,
    SRC_VOLUME_X_PLANE = 128,
};

// Whether a number is one of the source layouts.
constexpr bool isSourceMode(int32_t mode) {
    return mode == SRC_MATRIX || mode == SRC_TRIANGLES || mode == SRC_VOLUME ||
           mode == SRC_PARAMETRIC || mode == SRC_QUADS || mode == SRC_DISJOINT_QUADS ||
           mode == SRC_VOLUME_Z_PLANE || mode == SRC_VOLUME_Y_PLANE || mode == SRC_VOLUME_X_PLANE;
}

// The limits layout (GridLimits.h) of a source layout.
int32_t limitsLayoutOf(int32_t sourceMode);

class itemObject;
// The limits layout of an object's data wave, whenever its limits are
// computed (appended, reloaded, changed): a surface's follows its source
// layout, every other kind's the wave's shape.
int32_t reloadLayoutOf(const itemObject* object);

class surface : public itemObject {
public:
    surface();
    // Every setting of the source, with colour-wave references of its own
    // and no loaded colours; incomplete when they cannot be had.
    surface(const surface& source);
    ~surface() override;

    int openDialog(objectNameSpace* names) override;
    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return static_cast<int32_t>(sizeof(surface)); }
    const propertySet& properties() const override;
    void getColorScaleRange(char* nameBuffer, double* first, double* step,
                            int32_t colorCount) override;
    void getColorTableScaling(ctabScaling* scaling) const override;
    void getColorTableName(char* buffer) const override;
    int32_t otherWavesChanged() const override;

    // The size GL draws the points in: lineWidth when lineWidthType is 1,
    // else 1. 0 (a lineWidth of 0 given as their size) draws no points, as
    // a lineWidth of 0 draws no grid lines.
    float pointSize() const { return lineWidthType == 1 ? static_cast<float>(lineWidth) : 1.0f; }

    // ---- fields, in order ----
    int32_t surfaceColorType = COLOR_TYPE_TABLE;
    int32_t lineColorType = COLOR_TYPE_NONE;
    // 1: lines use lineWidth and points use it as their size; else 1.
    int32_t lineWidthType = 0;
    int32_t fillMode = FILL_SURFACE;
    int32_t srcMode = SRC_MATRIX;
    double lineWidth = 1;
    double frontColor[4] = {1, 0, 0, 1};
    double backColor[4] = {0, 0, 1, 1};
    double lineColor[4] = {0, 0, 0, 1};
    // The scene's data z range at the last draw (1 and -1 without a draw
    // context): the fallback range of a colour table.
    double colorRangeMax = 1;
    double colorRangeMin = -1;
    std::unique_ptr<struct waveRef> surfaceColorWave;
    std::unique_ptr<struct waveRef> lineColorWave;
    char surfaceCTab[32] = "Rainbow";
    char lineCTab[32] = "Rainbow";
    // Loaded colour tables (n + 2 RGB triples), loaded on first use and
    // dropped when the table changes.
    std::unique_ptr<float[]> surfaceColors;
    std::unique_ptr<float[]> lineColors;
    int32_t surfaceColorCount = 0;
    int32_t lineColorCount = 0;
    int32_t xStep = 1;
    int32_t yStep = 1;
    int32_t plane = 0;
    ctabScaling surfaceScaling;
    ctabScaling lineScaling;
};

// Setters and readers of property rows that the surface and the kinds
// derived from it share; each setter answers 0 or a code.
// A colour wave of the given shape (see makeWaveReference): the old
// reference goes in any case; a refused wave, or none, leaves none and
// gives ERR_BAD_WAVE_SPEC.
int setColorWave(std::unique_ptr<struct waveRef>& ref, WaveHandle wave, int32_t dims,
                 int32_t lastSize, int32_t altDims, int32_t altLastSize);
// A colour-table name that Vorn knows; the loaded colours of the old one
// are dropped.
int setColorTableName(char (&name)[32], const std::string& text, std::unique_ptr<float[]>& colors,
                      int32_t& count);

// A reference to the wave: the wave must have `dims` dimensions (or
// `altDims` when that is 0 or more) and, when `lastSize` is above 0,
// dimension dims - 1 of that size (or dimension altDims - 1 of altLastSize
// when altLastSize is above 0); dims below 1 takes any wave. Null on any
// failure, and for no wave.
std::unique_ptr<waveRef> makeWaveReference(WaveHandle wave, int32_t dims, int32_t lastSize,
                                           int32_t altDims, int32_t altLastSize);

// The rows that the surface and the kinds derived from it share: keyword,
// value, setter, reader and line, and the condition of the line where the
// kinds agree on it. Each kind takes them into its table with sharedRow,
// with its own condition where it has one and what it redoes whenever one
// of them is set.
namespace surfaceRow {

inline constexpr propertyRow<surface> surfaceColorType{
    "SURFACECOLORTYPE",
    valueShape::listNumbers,
    1,
    setNumberAtLeast<&surface::surfaceColorType, 0>,
    getNumber<&surface::surfaceColorType>,
    " property={ surfaceColorType,",
    valueFormat::integer};
inline constexpr propertyRow<surface> lineColorType{"LINECOLORTYPE",
                                                    valueShape::listNumbers,
                                                    1,
                                                    setNumberAtLeast<&surface::lineColorType, 0>,
                                                    getNumber<&surface::lineColorType>,
                                                    " property={ lineColorType,",
                                                    valueFormat::integer};
inline constexpr propertyRow<surface> lineWidthType{"LINEWIDTHTYPE",
                                                    valueShape::listNumbers,
                                                    1,
                                                    setNumberAtLeast<&surface::lineWidthType, 0>,
                                                    getNumber<&surface::lineWidthType>,
                                                    " property={ lineWidthType,",
                                                    valueFormat::integer};
inline constexpr propertyRow<surface> fillMode{"FILLMODE",
                                               valueShape::listNumbers,
                                               1,
                                               setNumberAtLeast<&surface::fillMode, 0>,
                                               getNumber<&surface::fillMode>,
                                               " property={ fillMode,",
                                               valueFormat::integer};
// A width of 0 draws no grid lines, and no points where it is their size.
inline constexpr propertyRow<surface> lineWidth{
    "LINEWIDTH",
    valueShape::listNumbers,
    1,
    setWidthNotNegative<&surface::lineWidth, isGLWidthOrNone, kLineWidthName>,
    getNumber<&surface::lineWidth>,
    " property={ lineWidth,",
    valueFormat::exactDouble};

inline bool constantSurfaceColor(const surface& item) {
    return item.surfaceColorType == COLOR_TYPE_CONSTANT;
}
inline constexpr propertyRow<surface> frontColor{"FRONTCOLOR",
                                                 valueShape::listNumbers,
                                                 4,
                                                 setNumbers<&surface::frontColor>,
                                                 getNumbers<&surface::frontColor>,
                                                 " property={ frontColor,",
                                                 valueFormat::exactDouble,
                                                 constantSurfaceColor};
inline constexpr propertyRow<surface> backColor{"BACKCOLOR",
                                                valueShape::listNumbers,
                                                4,
                                                setNumbers<&surface::backColor>,
                                                getNumbers<&surface::backColor>,
                                                " property={ backColor,",
                                                valueFormat::exactDouble,
                                                constantSurfaceColor};
inline constexpr propertyRow<surface> lineColor{
    "LINECOLOR",
    valueShape::listNumbers,
    4,
    setNumbers<&surface::lineColor>,
    getNumbers<&surface::lineColor>,
    " property={ lineColor,",
    valueFormat::exactDouble,
    [](const surface& item) { return item.lineColorType == COLOR_TYPE_CONSTANT; }};

inline constexpr propertyRow<surface> surfaceCTab{
    "SURFACECTAB",
    valueShape::colorTableName,
    0,
    [](surface& item, const propertyValue& value) -> int {
        return setColorTableName(item.surfaceCTab, value.text, item.surfaceColors,
                                 item.surfaceColorCount);
    },
    getText<&surface::surfaceCTab>,
    " property={ surfaceCTab,",
    valueFormat::plainText,
    [](const surface& item) { return item.surfaceColorType == COLOR_TYPE_TABLE; }};
inline constexpr propertyRow<surface> lineCTab{
    "LINECTAB",
    valueShape::colorTableName,
    0,
    [](surface& item, const propertyValue& value) -> int {
        return setColorTableName(item.lineCTab, value.text, item.lineColors, item.lineColorCount);
    },
    getText<&surface::lineCTab>,
    " property={ lineCTab,",
    valueFormat::plainText,
    [](const surface& item) { return item.lineColorType == COLOR_TYPE_TABLE; }};

// Clipping, written for an unclipped object after the kind's own lines.
inline constexpr propertyRow<surface> clipped = inheritedRow<surface, baseRow::clipped>(
    getNumber<&surface::clipped>, " property={ CLIPPED,", valueFormat::integer,
    [](const surface& item) { return item.clipped == 0; });

}  // namespace surfaceRow

}  // namespace trivex
