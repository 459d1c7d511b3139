// The axes object: box axes (twelve axes on the edges of the box of the
// data limits, six faces that can be filled or ruled, grid lines through
// the volume), triplet axes crossing at the centre, or one custom axis in
// data coordinates.
#pragma once

#include "AxisEntry.h"
#include "Item.h"
#include "OutlineText.h"
#include "PropertyTable.h"

#include <cstdint>
#include <memory>

namespace trivex {

struct boxLimits;

// The most parts a face's grid is drawn cut into: each part is one line,
// and a face cut into more parts than a 4096-pixel window has pixels
// across would be filled with lines, not ruled. A face keeps any count it
// is given; a larger one is drawn as this many.
constexpr int32_t kMaxGridParts = 4096;

// One face of the box, or the lines of one volume grid.

struct planeRecord {
    // Bit 1 fill; bits 2, 4, 8, 0x10 grid lines; bit 4 the first set at
    // the ticks, bit 0x10 the second set at the ticks (else evenly);
    // bit 0x20 colour and counts written for recreation.
    uint32_t gridType = 0;
    double gridPlaneColor[4] = {0.72, 0.72, 0.72, 1};
    double gridLinesColor[4] = {0.375, 0.375, 1, 1};
    int32_t gridPrimaryCount = 0;
    int32_t gridSecondaryCount = 0;
    float gridLineWidth = 1;
};

// A box axes object's faces (its planes) and entries.
constexpr int32_t kFaceCount = 6;
constexpr int32_t kBoxEntries = 12;

class axes : public itemObject, public outlineTextUser {
public:
    axes();
    // Every setting of the source (assign), with entries of its own;
    // incomplete when the assignment fails.
    axes(const axes& source);
    ~axes() override;

    int dataChanged() const override;
    void getBounds(boxLimits& limits) override;
    int32_t objectSize() const override { return 964; }
    int usesWave(WaveHandle wave) const override;
    void getFontName(char* buffer, int32_t element) override;
    void setFontName(const char* fontName) override;
    int getLogFont(tagLOGFONTA* font, int32_t element) override;
    void setFontMetrics(const int32_t metrics[6], int32_t element) override;

    // ---- the font cache's view ----
    int32_t fontElementCount() const override { return entryCount; }
    float fontExtrusion() const override { return extrude; }
    void setFontListBase(int32_t element, int32_t type, uint32_t base) override;
    int32_t fontNeeds(int32_t element) const override;
    void labelFontName(int32_t element, char* buffer) const override;

    // A new set of entries for the family (kAxisFamilyBox, kAxisFamilyTriplet
    // or kAxisFamilyCustom): 0, ERR_UNKNOWN_AXES_TYPE, or ERR_NOMEM.
    int setAxesType(int32_t newFamily);
    // Takes the other item's entries and settings, its volume grids and
    // clipping too: 0 or the first failure.
    int assign(const axes& other);
    // Places every entry on the limits and computes its ticks; automatic
    // ticks widen the limits to their first and last tick.
    void fitToLimits(boxLimits& limitsRecord, int32_t soleItem);
    // Tick marks and labels on the x, y and z main axes.
    void showMainTickLabels();
    // Triplet axes as scatter markers: unit ends.
    void resetTripletScale();
    // 1 when any entry draws tick labels or has a label.
    int needsFonts() const;
    // Whether every entry writes the row's line alike: all of them with
    // the same values through the row's getter, or none of them (false
    // without entries or getter, or for a NaN). The values of entries that
    // write no line are not compared: the macro does not carry them.
    bool entriesAgree(const propertyRow<axisEntry>& row) const;
    // Both font bases of every entry -1 (the compiled lists are gone).
    void forgetFontLists();

    // ---- fields, in order ----
    int32_t family = 0;
    std::unique_ptr<axisEntry[]> entries;
    int32_t entryCount = 0;
    const boxLimits* limits = nullptr;
    // 1 turns the tick marks of x and y axes into the other face.
    int32_t axisMode = 0;
    planeRecord planes[6];
    planeRecord volumeGridRecords[3];
    float extrude = 0;
    // The tab of the axes dialog that was current at its last OK.
    int32_t lastDialogTab = 0;
    // Bit 1 lines parallel to x, 2 to y, 4 to z.
    int32_t volumeGrids = 0;
};

}  // namespace trivex
