// The colour scale: a colour bar (a strip, or a row of boxes when it has a
// depth) coloured by a Vorn colour table, a colour wave or the colour
// scaling of another object, with a frame and an axis with tick labels.
#pragma once

#include "AxisEntry.h"
#include "Item.h"
#include "OutlineText.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>
#include <memory>

namespace trivex {

struct boxLimits;

class colorScale : public itemObject, public outlineTextUser {
public:
    // The defaults: "Rainbow", mode 1, a strip 0.1 wide from (0, 0, -1) to
    // (0, 0, 1), ticks 0 to 5.
    colorScale();
    // Every setting of the source with colours and an axis of its own;
    // incomplete when they cannot be had.
    colorScale(const colorScale& source);
    ~colorScale() override;

    int32_t objectSize() const override { return 604; }
    const propertySet& properties() const override;
    // The creation line; the property lines follow from the rows.
    int writeRecreation(recreationText& text) override;
    int32_t otherWavesChanged() const override;
    void getFontName(char* buffer, int32_t element) override;
    void setFontMetrics(const int32_t metrics[6], int32_t element) override;

    // ---- the font cache's view: one font while the axis is drawn ----
    int32_t fontElementCount() const override { return drawAxis ? 1 : 0; }
    float fontExtrusion() const override { return extrude; }
    void setFontListBase(int32_t element, int32_t type, uint32_t base) override;

    // Loads the named table (with the inverse setting): 0 or
    // ERR_UNKNOWN_COLOR_TABLE (no colours then).
    int setColorTable(const char* tableName);
    // A 2D wave of 3 or 4 columns: 0, ERR_NO_WAVE, ERR_BAD_WAVE_SPEC, or the
    // code of its dimensions. The scale lets go of the wave it had first, so
    // that after a refusal it holds none.
    int setColorWave(WaveHandle wave);
    // The colour step and the axis from the current settings; outside
    // modes 2 and 3 the bar is placed at the first value and increment set.
    void updateGeometry();
    // Refreshes colours and value range by the mode before a redraw.
    void updateFromSource(const boxLimits& limits);

    // ---- fields, in order ----
    int32_t colorCount = 0;
    std::unique_ptr<float[]> colors;
    float colorStep[3] = {0, 0, 0};
    itemObject* dependentObject = nullptr;
    std::unique_ptr<axisEntry> axis;
    // Where dependsOn is looked up: the object list of the scene that the
    // colour scale was added to.
    objectNameSpace* scene = nullptr;
    char colorTable[32] = "Rainbow";
    char dependsOn[32] = "";
    int32_t drawFrame = 1;
    // 1 colour table, 2 colours of another object, 3 table over the
    // scene's z range, 4 colour wave.
    int32_t mode = 1;
    int32_t inverse = 0;
    int32_t drawAxis = 1;
    int32_t fontListBase = 0;
    float extrude = 0.01f;
    float glyphMetrics[6] = {};
    float alpha = 1;
    float width = 0.1f;
    float depth = 0;
    // Kept by otherWavesChanged, which compares and stores it.
    mutable int32_t colorWaveStamp = 0;
    // The first value, increment and tick count that the user set (the
    // macro writes them).
    int32_t tickCount = 5;
    double firstValue = 0;
    // The last value the bar is drawn to: placedFirst + tickCount *
    // placedIncrement.
    double lastValue = 0;
    double increment = 1;
    // The first value and increment the bar is drawn with: those the user
    // set, or in modes 2 and 3 those the last update took from the object
    // depended on or the scene's z range.
    double placedFirst = 0;
    double placedIncrement = 1;
    float axisColor[3] = {0, 0, 0};
    float axisAlpha = 1;
    float fontScale = 2;
    float frameLineWidth = 1;
    float tickLength = 0.02f;
    float offset[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    float position[6] = {0, 0, -1, 0, 0, 1};
    ctabScaling scaling;
    float belowLength = 2;
    float aboveLength = 2;
    WaveHandle colorWave = nullptr;
    int32_t firstColor = -1;
    int32_t lastColor = -1;
    // Set when the history was told that no object of the name in
    // missingName is there to depend on; cleared once one is found.
    int32_t missingSaid = 0;
    char missingName[32] = "";
};

}  // namespace trivex
