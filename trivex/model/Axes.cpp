// The axes object: its families of entries, the copy, the fit to the
// scene's limits and the fonts its entries draw with. Its property commands
// and recreation lines go through the rows of AxesProperties.h; its drawing
// (entries, faces of the box, volume grids) is in AxesDraw.cpp.
#include "Axes.h"

#include "AxesProperties.h"
#include "BoxLimits.h"
#include "NameRules.h"
#include "ObjectKinds.h"
#include "TrivexErrors.h"
#include "WaveRef.h"

#include <hostsupport/ZULHost.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>

namespace trivex {

// ---- lifetime -----------------------------------------------------------

axes::axes() {
    kind = KIND_AXES;
    clipped = 0;
}

axes::axes(const axes& source) : itemObject(), outlineTextUser() {
    kind = KIND_AXES;
    clipped = 0;
    // A constructor has no return code, so a failed assign shows only in incomplete. Both bases
    // start from their defaults, and assign then carries the settings over.
    if (assign(source) != 0) incomplete = true;
}

axes::~axes() = default;

// The new set is built aside and moved in only when it is complete, so an unknown family or a
// failed allocation leaves the present entries, count and family as they were.
int axes::setAxesType(int32_t newFamily) {
    int32_t count = 0;
    switch (newFamily) {
        case kAxisFamilyCustom: count = 1; break;
        case kAxisFamilyTriplet: count = 3; break;
        case kAxisFamilyBox: count = kBoxEntries; break;
        default: return ERR_UNKNOWN_AXES_TYPE;
    }
    std::unique_ptr<axisEntry[]> made(new (std::nothrow) axisEntry[static_cast<size_t>(count)]);
    if (!made) return ERR_NOMEM;
    static const double kTripletColors[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int32_t j = 0; j < count; ++j) {
        axisEntry& e = made[j];
        if (newFamily == kAxisFamilyCustom) {
            e.axisType = kAxisFamilyCustom | kAxisCustom;
            continue;
        }
        // Entry j gets role bit j beside its family bits: in a box, entry 0 has bit 1 and entry 4
        // has bit 0x10. keepsBoxRoles in AxesCommands.cpp rebuilds the same value to decide
        // whether the role bits must be written, so the two have to change together.
        e.axisType = (1u << j) | static_cast<uint32_t>(newFamily);
        // Triplet axes are red, green and blue; box axes keep their black.
        if (newFamily == kAxisFamilyTriplet)
            for (int c = 0; c < 4; ++c) e.axisColor[c] = kTripletColors[j][c];
    }
    entries = std::move(made);
    entryCount = count;
    family = newFamily;
    return 0;
}

int axes::assign(const axes& other) {
    // An array that is long enough is reused, so it may hold more entries than entryCount says;
    // loops must stop at entryCount. A source without entries still gives an object that had none
    // an array of one.
    if (entryCount < other.entryCount || !entries) {
        std::unique_ptr<axisEntry[]> made(
            new (std::nothrow)
                axisEntry[static_cast<size_t>(other.entryCount > 0 ? other.entryCount : 1)]);
        if (!made) return ERR_NOMEM;
        entries = std::move(made);
    }
    entryCount = other.entryCount;
    for (int32_t i = 0; i < entryCount; ++i)
        if (int err = entries[i].copyFrom(other.entries[i])) return err;
    family = other.family;
    savedDataStamp = other.savedDataStamp;
    kind = other.kind;
    copyName(name, other.name);
    scalingMode = other.scalingMode;
    sceneScaling = other.sceneScaling;
    // Cleared even when the source has no attributes, so that none of the old ones survive the
    // assignment.
    clearObjectAttributes();
    if (other.attributeNames)
        if (int err = copyObjectAttributes(other)) return err;
    if (vertices) {
        ZULHistoryNotice("Axes should not have data.\r");
        return ERR_BAD_VALUE;
    }
    if (other.waveRef) {
        // The copy is made before the old reference is deleted, so a failed allocation leaves the
        // object with the one it had.
        auto* copy = new (std::nothrow) struct waveRef(*other.waveRef);
        if (!copy) return ERR_NOMEM;
        delete waveRef;
        waveRef = copy;
    }
    // The limits pointer is not among the settings taken over: it refers to the record of this
    // object's own last fit.
    axisMode = other.axisMode;
    for (int32_t f = 0; f < kFaceCount; ++f) planes[f] = other.planes[f];
    for (int32_t g = 0; g < 3; ++g) volumeGridRecords[g] = other.volumeGridRecords[g];
    volumeGrids = other.volumeGrids;
    clipped = other.clipped;
    extrude = other.extrude;
    lastDialogTab = other.lastDialogTab;
    return 0;
}

// ---- item operations -------------------------------------------------------

int axes::dataChanged() const {
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].tickRecord && entries[i].tickRecord->tickWavesChanged()) return 1;
    return 0;
}

void axes::getBounds(boxLimits& record) {
    (void)record;
    // The record is left untouched, because axes add no extent of their own. The call serves to
    // revalidate the tick waves, and only once one of them has changed.
    if (!dataChanged()) return;
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].tickRecord) entries[i].tickRecord->revalidateTickWaves();
}

int axes::usesWave(WaveHandle wave) const {
    // An entry without a tick wave gives a null wave through its row, so null is answered before
    // the rows are asked.
    if (!wave) return 0;
    if (itemObject::usesWave(wave)) return 1;
    for (int32_t i = 0; i < entryCount; ++i)
        if (rowsReferTo(kAxisEntryProperties, entries[i], wave)) return 1;
    return 0;
}

// ---- fitting --------------------------------------------------------------------

void axes::fitToLimits(boxLimits& limitsRecord, int32_t soleItem) {
    for (int32_t i = 0; i < entryCount; ++i) {
        axisEntry& e = entries[i];
        e.scaling = sceneScaling;
        // The entries share one record: what an automatic axis widens below is already in force
        // when the next entry is placed.
        e.place(limitsRecord, axisMode, soleItem);
        double first = 0, last = 0;
        if (const int err = e.computeTicks(&first, &last)) {
            // The entry has been reset to automatic ticks; the next fit
            // computes them.
            if (err == ERR_TOO_MANY_TICKS) {
                char line[96];
                std::snprintf(line, sizeof line, "%s\r", kTooManyTicksNotice);
                ZULHistoryNotice(line);
            }
            continue;
        }
        if (e.tickmarkType != kTicksAutomatic) continue;
        int32_t c = -1;
        if (e.axisType & kAxisAlongX)
            c = 0;
        else if (e.axisType & kAxisAlongY)
            c = 1;
        else if (e.axisType & kAxisAlongZ)
            c = 2;
        if (c < 0) continue;
        // The first tick may be the higher one, so the two are put in order before they are
        // compared. With x limits of 0.3 to 9.7 and ticks running from 10 to 0, data[0] becomes 0
        // and data[1] becomes 10; limits that already reach further stay.
        const double low = first < last ? first : last;
        const double high = first < last ? last : first;
        if (limitsRecord.data[2 * c] > low) limitsRecord.data[2 * c] = low;
        if (limitsRecord.data[2 * c + 1] < high) limitsRecord.data[2 * c + 1] = high;
    }
    // Only the address is kept, so the caller's record must outlive its use through this object.
    limits = &limitsRecord;
}

void axes::showMainTickLabels() {
    // The mask 0x7 picks the role bits of the first three entries that setAxesType makes. The
    // value 3 includes bit 2, which needsFonts reads as tick labels.
    for (int32_t i = 0; i < entryCount; ++i)
        if (entries[i].axisType & 0x7) entries[i].ticks = 3;
}

void axes::resetTripletScale() {
    if (family != kAxisFamilyTriplet || entryCount < 3) return;
    // Drawn where they are set: such axes are not placed on data.
    for (int32_t i = 0; i < 3; ++i) {
        // Component i of the end of axis i becomes 1, so the x axis ends at x = 1; its start and
        // other components stay.
        entries[i].axisRange[1][i] = 1;
        std::memcpy(entries[i].placedRange, entries[i].axisRange, sizeof entries[i].placedRange);
    }
}

// ---- fonts ------------------------------------------------------------------------

int axes::needsFonts() const {
    for (int32_t i = 0; i < entryCount; ++i)
        if ((entries[i].ticks & 2) || entries[i].label) return 1;
    return 0;
}

int32_t axes::fontNeeds(int32_t element) const {
    if (element < 0 || element >= entryCount) return 0;
    const axisEntry& e = entries[element];
    // The result is a set of bits, 1 for the tick label font and 2 for the axis label font. Any
    // nonzero ticks counts here, while needsFonts looks for bit 2: ticks of 1 with a label gives
    // 3.
    return (e.ticks != 0 ? 1 : 0) + (e.label ? 2 : 0);
}

void axes::labelFontName(int32_t element, char* buffer) const {
    buffer[0] = 0;
    if (element < 0 || element >= entryCount || !entries[element].label) return;
    entries[element].label->getFontName(buffer);
}

void axes::setFontListBase(int32_t element, int32_t type, uint32_t base) {
    if (element < 0 || element >= entryCount) return;
    // The type follows the bits of fontNeeds: 2 is the axis label's font, 1 the tick labels'.
    if (type >= 2)
        entries[element].axisLabelFontBase = static_cast<int32_t>(base);
    else
        entries[element].tickLabelFontBase = static_cast<int32_t>(base);
}

void axes::forgetFontLists() {
    for (int32_t i = 0; i < entryCount; ++i) {
        entries[i].tickLabelFontBase = -1;
        entries[i].axisLabelFontBase = -1;
    }
}

void axes::getFontName(char* buffer, int32_t element) {
    buffer[0] = 0;
    if (element < 0 || element >= entryCount) return;
    copyName(buffer, entries[element].fontName);
}

void axes::setFontName(const char* fontName) {
    // This sets the tick labels' face in every entry; an axis label keeps its own font name, and
    // the tickLabelFont record that getLogFont hands out is not changed.
    for (int32_t i = 0; i < entryCount; ++i) copyName(entries[i].fontName, fontName);
}

int axes::getLogFont(tagLOGFONTA* font, int32_t element) {
    if (element < 0 || element >= entryCount) return 0;
    std::memcpy(font, entries[element].tickLabelFont, sizeof(LOGFONTA));
    return 1;
}

void axes::setFontMetrics(const int32_t metrics[6], int32_t element) {
    if (element < 0 || element >= entryCount) return;
    unpackFontMetrics(metrics, entries[element].glyphMetrics);
}

// ---- recreation comparison ---------------------------------------------------------

bool axes::entriesAgree(const propertyRow<axisEntry>& row) const {
    // Rows without a getter, such as FONTNAME, can only be set, so there is nothing to compare.
    if (entryCount <= 0 || !row.get) return false;
    const bool written = writesLine(row, entries[0]);
    for (int32_t i = 1; i < entryCount; ++i)
        if (writesLine(row, entries[i]) != written) return false;
    // Twelve axes of line width 1 all leave the line out, so they agree and writeEntryLines writes
    // nothing for that row.
    if (!written) return true;
    propertyValue first;
    row.get(entries[0], first);
    for (int32_t i = 1; i < entryCount; ++i) {
        // Each entry gets a fresh value, since a getter fills only its own part, such as the text
        // or the wave.
        propertyValue value;
        row.get(entries[i], value);
        if (value.count != first.count || value.text != first.text || value.wave != first.wave)
            return false;
        // A NaN equals nothing, not even another NaN, so such entries are each written on their
        // own line.
        for (int32_t k = 0; k < value.count; ++k)
            if (!(value.numbers[k] == first.numbers[k])) return false;
    }
    return true;
}

}  // namespace trivex
