// The axis entry that axes items and colour scales hold: the placement and
// tick computation of Ticks.h with the settings of the axis line, the tick
// labels and the axis label, and the tick waves. Its drawing and texts are
// the drawing's (AxisEntryDraw.cpp, AxisText.cpp).
#pragma once

#include "Ticks.h"

#include <hostsupport/ZULTypes.h>

#include <cstdint>
#include <memory>

namespace trivex {

class axisEntry;

// The label of one axis, drawn with its own outline font.
struct axisLabel {
    uint32_t roleBits = 0;
    int32_t reserved = 0;
    // Non-zero turns the label of a z axis by 180 degrees about y.
    int32_t flip = 0;
    float centre = 0;
    float distance = 0;
    float scale = 1;
    float tilt = 0;
    float color[4] = {0, 0, 0, 1};
    char text[256] = "";
    char fontName[32] = "Arial";

    // Stores the role bits of the axis; centre -0.1, distance 0.
    void setAxis(uint32_t axisRoleBits);
    void copyFrom(const axisLabel& other) { *this = other; }
    // 0; a name of 32 or more characters writes "Bad font name." to the
    // history and gives ERR_BAD_PARAMETER, the name unchanged.
    int setFontName(const char* name);
    void getFontName(char* buffer) const;
};

class axisEntry : public axisPlacement {
public:
    // The defaults of a new axis; the tick-label font is Arial, 12 units.
    axisEntry();
    ~axisEntry() override;
    axisEntry(const axisEntry&) = delete;
    axisEntry& operator=(const axisEntry&) = delete;

    // ---- fields beyond the placement's ----
    std::unique_ptr<axisLabel> label;
    int32_t reserved1 = 1;
    int32_t visible = 1;
    double axisColor[4] = {0, 0, 0, 1};
    double lineWidth = 1;
    int32_t tickLabelFontBase = 0;
    int32_t axisLabelFontBase = 0;
    // Bit 1 tick marks, bit 2 tick labels.
    int32_t ticks = 0;
    char fontName[32] = "Arial";
    double labelOffset[3] = {0, 0, 0};
    double labelRotationAxis[3] = {0, 0, 0};
    double labelRotationAngle = 0;
    int32_t reserved2 = 0;
    // The tick-label font, a LOGFONTA.
    alignas(4) unsigned char tickLabelFont[60] = {};
    double labelColor[4] = {0, 0, 0, 1};
    double fontScaleFactor = 1;
    // Of "T": black-box width and height, origin x and y; the advance of
    // "m"; the vertical advance of "T".
    float glyphMetrics[6] = {};
    WaveHandle tickLabelWave = nullptr;
    WaveHandle tickLevelWave = nullptr;

    // Validates the entry's tick waves into the record (setTickWaves).
    int loadTickLevels(axisRecord& record) override;

    // Store the wave, make the tick record when there is none, and
    // revalidate the pair (its result is not reported): 0, or 1 without
    // memory for the record.
    int setTickLevelWave(WaveHandle wave);
    int setTickLabelWave(WaveHandle wave);

    // Takes the settings of the other entry, whole or not at all: 0, or
    // ERR_NOMEM (nothing changed) when a record or label cannot be had.
    int copyFrom(const axisEntry& other);

    // 0 deletes the label; any other value makes it when missing and sets
    // its axis to the entry's role bits.
    void setHasLabel(int32_t flag);
};

}  // namespace trivex
